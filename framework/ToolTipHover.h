// The tip of a window that names the tool under the mouse: a tool of the
// window's own hit-testing (not a control's), told of each mouse message the
// loop takes for the window. The tip shows once the mouse has rested on a
// tool for the double-click time, at once when it moves on from a shown tip
// to another tool, and goes when the mouse leaves the tool or the window, at
// a button press (until the mouse reaches another tool) and after ten times
// that delay.
#pragma once

#include "framework/CToolTipCtrl.h"

#include <functional>

class ToolTipHover {
public:
    // The tool under a client point of the window (-1 for none), with its
    // rectangle and text.
    using HitTest = std::function<int(POINT point, CToolTipCtrl::Tool* tool)>;

    // The timer id it uses on the window.
    static constexpr UINT_PTR kTimerId = 0xE0F1;

    // A mouse message for `window` as the loop takes it.
    void Filter(HWND window, const MSG& message, const HitTest& hitTest);
    // WM_TIMER and WM_MOUSELEAVE of the window; true when it was the tip's.
    bool OnTimer(HWND window, UINT_PTR id);
    void OnMouseLeave(HWND window);
    // Hides the tip and forgets the tool; the window is going.
    void Reset(HWND window);

    // The tip window, once a tool was found.
    HWND GetToolTipWindow() const { return tip_.GetSafeHwnd(); }
    const CToolTipCtrl& GetToolTip() const { return tip_; }

private:
    enum class Phase { kNone, kWaiting, kShown };
    void Cancel(HWND window);
    void Arm(HWND window, UINT delay, Phase phase);

    CToolTipCtrl tip_;
    int hit_ = -1;
    Phase phase_ = Phase::kNone;
    POINT at_ = {0, 0};
};
