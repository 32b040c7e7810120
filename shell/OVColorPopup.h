// The drop-down chooser under a colour well of the shape palette or a colour
// box of a dialog: the document's colour table as a grid of swatches, an
// "Other Color" button that edits the table's last colour through the system
// colour dialog, and for fill, pen and shadow a second grid of patterns or
// shadow styles. It follows the mouse while it holds the capture and on
// release posts an attribute command or writes the chosen colour into the
// dialog or page that opened it. One popup is open at a time.
#pragma once

#include "foundation/VColor.h"
#include "framework/CWnd.h"
#include "model/OVColorTable.h"

#include <cstdint>

class OVDocument;

// A dialog or preference page that shows a chosen colour (and, for a page,
// a pattern) in a colour control of its own.
class OVColorReceiver {
public:
    virtual ~OVColorReceiver() = default;
    virtual VColor GetChosenColor() const = 0;
    virtual void SetChosenColor(const VColor& color) = 0;
    virtual int32_t GetChosenPattern() const { return 0; }
    virtual void SetChosenPattern(int32_t) {}
    virtual void RepaintColorControl() = 0;
};

class OVColorPopup : public CWnd {
public:
    enum Mode { kFill = 1, kPen = 2, kText = 3, kShadow = 4 };
    enum Hover { kHoverNone = 0, kHoverColors = 1, kHoverSecondGrid = 2 };
    static constexpr int kCell = 19;
    static constexpr int kWidth = 277;
    static constexpr int kTextWidth = 196;
    static constexpr int kHeight = 176;
    static constexpr int kNoneIndex = 9;
    static constexpr UINT kNoneText = 35455;
    static constexpr UINT kOtherColorText = 35456;
    static constexpr UINT kFirstShadowBitmap = 531;

    // Which part of the popup a client point lies in, and the cell there.
    enum Area { kOutside, kStrip, kColorArea, kSecondGrid };
    struct Hit {
        Area area;
        int cell; // swatch (the Other Color index for the button), or second-grid cell; 0 none
    };

    // Either receiver may be null; with neither the popup posts commands.
    OVColorPopup(OVDocument* document, OVColorReceiver* owner, OVColorReceiver* target);
    ~OVColorPopup() override;

    // Opens the popup under (or beside) the opener, in screen coordinates.
    // False, with nothing opened, without a document or while another popup
    // is open; the caller then deletes the object. Once open it deletes
    // itself when it closes.
    bool ShowAt(const RECT& opener, const VColor& current, int32_t secondIndex, int mode);
    // The open popup, null when none.
    static OVColorPopup* OpenPopup();
    // Closes the open popup, if any, without a choice.
    static void CloseOpenPopup();
    // A receiver that goes away: when the open popup writes into it, the
    // popup closes without writing or posting anything.
    static void ForgetReceiver(const OVColorReceiver* receiver);
    // The palette now works on `document` (null for none): an open popup of
    // another document closes without a choice, before that document can
    // go away under it.
    static void FollowDocument(const OVDocument* document);
    // Where the commands of a popup for `document` go: the document's
    // in-place frame while it is edited in place, else the main window.
    static HWND CommandWindow(OVDocument* document);

    static int WidthOf(int mode) { return mode == kText ? kTextWidth : kWidth; }
    // Where the popup goes for an opener on a screen of that size.
    static POINT PlaceFor(const RECT& opener, int mode, SIZE screen);
    Hit HitAt(POINT client) const;
    // The command of a colour cell or second-grid cell in `mode`; 0 none.
    static UINT CommandFor(int mode, bool secondGrid, int index);

    int GetMode() const { return mode_; }
    int GetColorColumns() const { return colorColumns_; }
    int GetMarkedColor() const { return markedColor_; }
    int GetMarkedSecond() const { return markedSecond_; }
    int GetHover() const { return hover_; }
    // Paints the whole popup on a device context (also for WM_PRINTCLIENT).
    void Draw(HDC dc);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PostNcDestroy() override;

private:
    void OnMouseMove(POINT client);
    void OnButtonDown(POINT client);
    void OnButtonUp(POINT client);
    void OnCloseRequest();
    bool ChooseOtherColor();
    void Apply(const Hit& hit);
    void DrawSunken(HDC dc, const RECT& cell);
    void DrawButton(HDC dc, const RECT& button, UINT textId, bool pressed);
    void DrawMark(HDC dc, const RECT& cell);
    RECT SwatchRect(int n) const;
    RECT SecondCellRect(int k) const;
    RECT OtherColorRect() const;
    RECT NoneRect() const;
    int AreaWidth() const;

    int hover_ = kHoverNone;
    OVDocument* document_;
    OVColorReceiver* owner_;
    OVColorReceiver* target_;
    int mode_ = kFill;
    RECT opener_ = {};
    int otherColorIndex_ = 0;
    int markedColor_ = -1;
    uint32_t markedWindowsColor_[2] = {0, 3};
    int openingColor_ = -1;
    int markedSecond_ = 0;
    int openingSecond_ = 0;
    int16_t colorColumns_ = 10;
    int16_t totalColumns_ = 14;
    // While a button-up handler runs (the colour dialog's loop may deliver
    // the posted WM_CLOSE), closing waits until it has returned.
    int busy_ = 0;
    OVColorTable table_ = {};
    bool closeWaiting_ = false;
    // Set once a release has made the choice (or closed without one).
    bool chosen_ = false;
    // Set when the owner or target went away while the popup was open.
    bool receiverGone_ = false;
    // Set while the popup holds a focus that came with an activation the
    // system handed it.
    bool handedFocus_ = false;
};
