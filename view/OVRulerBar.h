// A ruler along the chart view: a child bar of the view's frame that paints a
// scale in the document's measurement unit at the view's zoom and follows its
// scrolling. The horizontal bar lies along the top edge, the vertical one
// along the left. It only displays; mouse presses are ignored.
#pragma once

#include "framework/CWnd.h"

#include <cstdint>
#include <string>

class CFrameWnd;
class OVRulerHost;
class OVWindow;

class OVRulerBar : public CWnd {
    DECLARE_RUNTIME_CLASS(OVRulerBar)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr int kThickness = 18;
    static constexpr UINT kControlId = 108;
    static constexpr COLORREF kFace = RGB(192, 192, 192);

    // One major division of the scale for a unit and zoom. `valid` is false
    // for a unit other than 1 inches, 2 centimetres, 3 pixels: the ruler is
    // then blank.
    struct Scale {
        bool valid = false;
        double division = 0; // pixels
        double step = 0;     // label value per division
        bool decimals = false;
    };
    static Scale ScaleFor(int unit, int zoom);
    // The label of division `index`: "%d" of index x step, or "%.1f".
    static std::string Label(const Scale& scale, int index);

    OVRulerBar();
    ~OVRulerBar() override;

    // The bar's window inside `frame`, not yet shown.
    bool Create(CFrameWnd* frame, bool horizontal);
    // Records the view and the orientation and shows the bar on top; the
    // frame's layout gives it its place.
    void Place(OVWindow* view, bool vertical);
    OVWindow* GetView() const { return view_; }
    bool IsHorizontal() const { return horizontal_ != 0; }

    // Paints the scale into `dc` over `client`; what WM_PAINT does.
    void PaintScale(HDC dc, const RECT& client);
    // The cached picture of one division, and what it was made for.
    HBITMAP TickBitmap() const { return tickBitmap_; }
    int16_t BitmapUnit() const { return bitmapUnit_; }
    int32_t BitmapZoom() const { return bitmapZoom_; }

    // Makes the pair in the view's frame (nothing when it has one; a pair
    // that cannot be finished is removed again). False when a bar could
    // not be made.
    static bool CreatePair(OVWindow* view, OVRulerHost* host, CFrameWnd* frame);
    // Destroys both bars of the frame and lays it out again.
    static void RemovePair(OVRulerHost* host);

protected:
    void OnPaint() override;
    bool OnEraseBkgnd(HDC) override { return true; }
    void OnSize(UINT, int, int) override {}
    LRESULT OnIgnoredMouse(WPARAM, LPARAM) { return 0; }
    // A bar whose window was made goes with its window.
    void PostNcDestroy() override
    {
        if (deleteWithWindow_)
            delete this;
    }

private:
    bool BuildTickBitmap(HDC dc, int16_t unit, int32_t zoom, double division);

    uint8_t horizontal_ = 1;
    HBITMAP tickBitmap_ = nullptr;
    int32_t bitmapWidth_ = 0;
    int32_t bitmapHeight_ = 0;
    int16_t bitmapUnit_ = 0;
    int32_t bitmapZoom_ = 0;
    OVWindow* view_ = nullptr;
    bool deleteWithWindow_ = false;
};
