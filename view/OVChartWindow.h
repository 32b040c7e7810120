// The chart view: shows one drawing of a document in a document window and
// is where it is edited. Its paint pass draws, in device pixels, the grey
// area outside the drawing, the drawing's background, page breaks and grid
// marks, then the drawing title, the objects through their symbol managers
// and the selection handles, with the modalities drawing under and over it.
// It zooms in steps, to presets and to fit, switches the grid and keeps the
// ruler pair of its frame in step with its zoom and scrolling.
#pragma once

#include "view/OVWindow.h"

class OVRulerBar;
class OVRulerHost;

class OVChartWindow : public OVWindow {
    DECLARE_RUNTIME_CLASS(OVChartWindow)
    DECLARE_MESSAGE_MAP()

public:
    // Steps of Increase View and Decrease View.
    static constexpr int kMinimumStepZoom = 50;
    static constexpr int kMaximumZoom = 400;
    // Below this zoom neither grid marks nor rulers are shown.
    static constexpr int kGridZoom = 50;
    // Reduced To Fit keeps the zoom within these.
    static constexpr int kMinimumFitZoom = 5;
    static constexpr int kMaximumFitZoom = 100;
    // Colours of the pass (channel value 0x8000 and 0xC000).
    static constexpr COLORREF kOutsideGrey = RGB(128, 128, 128);
    static constexpr COLORREF kGridGrey = RGB(192, 192, 192);

    OVChartWindow();
    ~OVChartWindow() override;

    // Binds a drawing: the base attach, the press state cleared, the window
    // text and scroll size from the drawing, and the document's first view.
    bool SetDrawing(OVDocument* document, int32_t number) override;
    // A second window on a drawing (the current view of the creation
    // context is a chart view) shows the same drawing at the same zoom.
    bool Create(CWnd* parent, UINT id, CCreateContext* context) override;
    bool IsChartWindow() const override { return true; }
    bool IsShapeEditing() const override;
    bool IsMasterPage() const override;

    // ---- Painting ------------------------------------------------------

    void OnDraw(HDC dc) override;
    // Each takes the area to draw in document coordinates (null: the
    // window). False without document, drawing or defaults.
    bool DrawBackground(imgPort* port, const VRect* rect);
    bool DrawObjects(imgPort* port, const VRect* rect);
    bool DrawSelection(imgPort* port, const VRect* rect);
    virtual bool AfterDrawObject(imgPort*, OVObjectRecord*) { return true; }
    // Where the drawing title was drawn; (0, 0, 36, 72) without one.
    VRect GetTitleRect() const { return titleRect_; }

    // ---- Zoom and grid ----------------------------------------------------

    // Stores the zoom and shows, repaints or removes the frame's rulers;
    // set the view mode first. Changes neither scroll size nor picture.
    void SetZoom(int percent) override;
    // The scroll size for the drawing at the present zoom.
    void SetScrollSizeForZoom();
    // Scrolls so that document point `p` is at the window's centre at zoom z.
    void CenterOn(VPoint p, int zoom);
    // The steps: the next zoom up (from below 400) and down (from above 50).
    static int NextZoomUp(int zoom, int* mode);
    static int NextZoomDown(int zoom, int* mode);
    void OnIncreaseView();
    void OnDecreaseView();
    // 100 %, 75 %, 200 %, 50 % and Reduced To Fit.
    void OnZoomPreset(UINT id);
    void OnReducedToFit();
    void OnVisibleGrid();
    void OnSnapToGrid();

    // The last press, the anchor of zoom changes (document coordinates).
    VPoint GetLastPress() const { return lastPress_; }
    bool PressSeen() const { return pressSeen_ != 0; }
    void SetLastPress(VPoint point)
    {
        lastPress_ = point;
        pressSeen_ = 1;
    }

    // ---- Rulers -------------------------------------------------------------

    bool CreateRulers() override;
    // The frame's ruler pair, null when it has none.
    OVRulerBar* GetVerticalRuler() const;
    OVRulerBar* GetHorizontalRuler() const;
    // Scrolls the ruler's picture along with the view.
    static void ScrollRulerBy(OVRulerBar* ruler, int dx, int dy);

    bool OnDestroyView() override;
    void UpdateTitle() override;

    // Opens a new document window on a drawing: what a drawing does when it
    // has no window yet.
    static OVDrawingWindow* OpenWindow(OVDocument* document, int32_t drawing, HWND* frame);

protected:
    void OnSize(UINT type, int width, int height) override;
    void OnHScroll(UINT code, UINT position, HWND scrollBar) override;
    void OnVScroll(UINT code, UINT position, HWND scrollBar) override;
    void InvalidateRulers() override;

    void OnUpdateIncreaseView(CCmdUI* ui);
    void OnUpdateDecreaseView(CCmdUI* ui);
    void OnUpdateZoomPreset(CCmdUI* ui);
    void OnUpdateVisibleGrid(CCmdUI* ui);
    void OnUpdateSnapToGrid(CCmdUI* ui);
    void OnZoom100() { OnZoomPreset(kZoom100Command); }
    void OnZoom75() { OnZoomPreset(kZoom75Command); }
    void OnZoom200() { OnZoomPreset(kZoom200Command); }
    void OnZoom50() { OnZoomPreset(kZoom50Command); }

public:
    static constexpr UINT kZoom100Command = 32039;
    static constexpr UINT kZoom75Command = 32044;
    static constexpr UINT kZoom200Command = 32045;
    static constexpr UINT kZoom50Command = 32046;
    static constexpr UINT kReducedToFitCommand = 32047;
    static constexpr UINT kIncreaseViewCommand = 32943;
    static constexpr UINT kDecreaseViewCommand = 32945;
    static constexpr UINT kVisibleGridCommand = 32948;
    static constexpr UINT kSnapToGridCommand = 32949;

private:
    OVRulerHost* RulerHost() const;
    // Whether the frame shows rulers at all (document defaults, not in place).
    bool RulersAllowed() const;
    void FitToWindowOnResize();
    void RedrawNow();
    void AfterZoomChange(VPoint keep, bool redrawNow);

    int32_t backupDrawing_ = 0;
    VRect titleRect_ = VRect(0, 0, 36, 72);
    VPoint lastPress_;
    uint8_t pressSeen_ = 0;
    OVObjectId hoverObject_ = 0;
    int32_t hoverField_ = 0;
};
