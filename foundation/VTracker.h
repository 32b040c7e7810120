// The modality of one mouse drag. It captures the mouse, decides when a press
// has become a drag, shows exclusive-or outlines of what is dragged, keeps
// them inside limits and on the grid, scrolls the window while the mouse is
// outside it, and on release hands over to Apply, where a subclass builds the
// command for the change. Escape, other keys, characters and a new left press
// abort the drag.
#pragma once

#include "foundation/VDragOutline.h"
#include "foundation/VModality.h"

#include <cstdint>

class VTracker : public VModality {
    V_DECLARE_CLASS(VTracker, VModality)
    V_DECLARE_NEW(VTracker)

    // Event flags, built from each mouse message (and from the keyboard on
    // timer ticks).
    enum EventFlags : uint32_t {
        kLeftDown = 0x0001,
        kMiddleDown = 0x0002,
        kRightDown = 0x0004,
        kControl = 0x0010,
        kAlt = 0x0020,
        kShift = 0x0080,
        kPressed = 0x0100,
        kReleased = 0x0200,
        kDoubleClicked = 0x0400,
        kMovedNoButton = 0x0800,
        kMovedLeftDown = 0x1000,
        kRightButton = 0x2000,
    };
    // Mode bit 0: SetLimits may set limits.
    enum Mode : uint16_t { kModeLimits = 0x0001 };

    static constexpr uint32_t kAutoScrollInterval = 10; // milliseconds
    static constexpr VRect kNoLimits = VRect(-32768, -32768, 32767, 32767);

    VTracker() { RegisterOwnClass(); }
    ~VTracker() override;
    // Aborts a drag in progress and frees the outlines.
    void Release() override;

    void Abort() override;
    bool HandleMessage(const VMessage& message) override;
    // Redraws shown outlines after the window has repainted.
    bool Draw(imgPort* port, const VRect& update) override;

    // Whether the press at the anchor has become a drag.
    virtual bool HasMovedEnough(VPoint point, uint32_t flags);
    virtual void PinToLimits(VPoint& offset, uint32_t flags);
    virtual void SnapToGrid(VPoint& offset, uint32_t flags);
    // The offset that a drag to `point` would have in `window` with those
    // limits, step and snap setting, without tracking; with `draw` the
    // outlines are toggled there once.
    virtual VPoint ConstrainPoint(VModalityHost* window, VPoint point, uint32_t flags, bool draw,
                                  const VRect& limits, VPoint step, bool snap);
    virtual void TrackTo(VPoint point, uint32_t flags);
    // In window pixels (x across, y down), 32-bit like the scroll position.
    virtual POINT GetAutoScrollDelta(VPoint point);
    virtual void AutoScroll(POINT delta);
    // Ends the drag normally: Apply, then End.
    virtual void Finish(uint32_t flags);
    // The subclass's action at the end of a drag; by default nothing.
    virtual void Apply(uint32_t flags);

    // Begins the drag at `anchor` (document coordinates): captures the
    // mouse, installs the tracker on the window and starts its timer.
    bool Start(VModalityHost* window, VPoint anchor, uint16_t mode);
    // Only when the mode allows it.
    void SetLimits(const VRect& limits);
    void SetGrid(VPoint origin, VPoint step, bool snap);
    // The tracker owns an outline once added. Refused for null and while
    // outlines are shown.
    bool AddOutline(VDragOutline* outline);
    bool AddOutlineShape(const VRect& rect, uint16_t kind, int32_t penWidth, const VColor& penColor,
                         int32_t penKind, const VColor& fillColor, int32_t fillKind);

    // The event flags of a mouse message.
    static uint32_t EventFlagsFor(const VMessage& message);
    // Control, Shift and Alt from the keyboard.
    static uint32_t KeyboardFlags();

    bool IsShown() const { return fShown; }
    // Whether the outlines were shown at any time since Start: the press
    // became a drag.
    bool WasShown() const { return fEverShown; }
    VPoint Anchor() const { return fAnchor; }
    VPoint ShownDelta() const { return fShownDelta; }
    uint32_t ShownFlags() const { return fShownFlags; }
    VPoint LastWhere() const { return fLastWhere; }
    const VRect& Limits() const { return fLimits; }
    VPoint Step() const { return fStep; }
    VPoint GridOrigin() const { return fGridOrigin; }
    bool Snaps() const { return fSnap != 0; }
    uint16_t Mode() const { return fMode; }
    uint32_t TimerId() const { return fTimerID; }
    VDragOutline* Outlines() const { return fOutlines; }

protected:
    void SetEraseOld(bool on) { fEraseOld = on; }
    // Gives the mouse capture back without the abort that a lost capture
    // causes, erases shown outlines and stops the autoscroll timer: what a
    // drag leaving for another modal loop needs.
    void ReleaseMouse();
    void EraseShown();
    void StopDragTimer();
    void SetDrawNew(bool on) { fDrawNew = on; }
    // Shows the outlines moved by `offset`, erasing them where they were
    // shown: what TrackTo does once the threshold, limits and grid are passed.
    void ShowAt(VPoint offset, uint32_t flags);

    void OnButtonUp(VPoint point, uint32_t flags);
    void OnMouseMove(VPoint point, uint32_t flags);
    bool OnTimer(uint32_t timerId);

private:
    void DeleteOutlines();

    bool fShown = false;
    bool fEverShown = false;
    bool fEraseOld = false;
    bool fDrawNew = false;
    VRect fLimits = kNoLimits;
    VPoint fStep = VPoint(1, 1);
    VPoint fGridOrigin;
    int16_t fSnap = 0;
    uint16_t fMode = 0;
    VPoint fLastWhere;
    VPoint fAnchor;
    VPoint fShownDelta;
    uint32_t fTimerID = 0;
    VDragOutline* fOutlines = nullptr;
    uint32_t fShownFlags = 0;
    uint32_t fStartTicks = 0;
    HWND fCaptureWindow = nullptr;
};
