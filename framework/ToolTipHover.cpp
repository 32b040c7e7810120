/*
 * Drives one tooltip from a window's mouse messages and a single timer. Filter notices a change of
 * tool and arms the wait; OnTimer turns the wait into a shown tip and, on the next firing, hides
 * it. The phase tells which of the two the timer stands for, and the remembered hit keeps moves
 * within one tool from starting over.
 */
#include "framework/ToolTipHover.h"

namespace {

// The tip sits this far below the pointer, clear of the arrow cursor.
constexpr int kBelowPointer = 20;

bool IsPress(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

} // namespace

void ToolTipHover::Arm(HWND window, UINT delay, Phase phase)
{
    phase_ = phase;
    ::SetTimer(window, kTimerId, delay, nullptr);
}

void ToolTipHover::Cancel(HWND window)
{
    if (phase_ != Phase::kNone)
        ::KillTimer(window, kTimerId);
    phase_ = Phase::kNone;
    tip_.Hide();
}

void ToolTipHover::Filter(HWND window, const MSG& message, const HitTest& hitTest)
{
    if (IsPress(message.message)) {
        // The tool stays the one under the mouse: no tip until another.
        Cancel(window);
        return;
    }
    if (message.message != WM_MOUSEMOVE)
        return;
    if (message.wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) {
        Cancel(window);
        return;
    }
    // The halves are signed: under mouse capture a point left of the window, say 0xFFFB, must read
    // as -5, not 65531.
    const POINT point = {short(LOWORD(message.lParam)), short(HIWORD(message.lParam))};
    CToolTipCtrl::Tool tool;
    const int hit = hitTest(point, &tool);
    if (hit == hit_)
        return;
    // Read before Cancel clears the phase: when a tip was up, the next tool's tip shows at once.
    const bool wasShown = phase_ == Phase::kShown;
    Cancel(window);
    // Stored before the exits below, so a tool without text is not tried again on every move.
    hit_ = hit;
    if (hit == -1 || tool.text.empty())
        return;
    if (!tip_.Create(window))
        return;
    tool.window = window;
    tool.id = UINT_PTR(hit);
    if (!tip_.SetTool(tool))
        return;
    at_ = {point.x, point.y + kBelowPointer};
    ::ClientToScreen(window, &at_);
    // The pointer leaving the window takes the tip away.
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
    ::TrackMouseEvent(&track);
    if (wasShown) {
        tip_.Show(at_);
        // A double-click time of 500 ms keeps the tip up for 5 seconds.
        Arm(window, 10 * ::GetDoubleClickTime(), Phase::kShown);
    } else {
        Arm(window, ::GetDoubleClickTime(), Phase::kWaiting);
    }
}

bool ToolTipHover::OnTimer(HWND window, UINT_PTR id)
{
    if (id != kTimerId)
        return false;
    ::KillTimer(window, kTimerId);
    if (phase_ == Phase::kWaiting) {
        tip_.Show(at_);
        Arm(window, 10 * ::GetDoubleClickTime(), Phase::kShown);
    } else {
        // Shown long enough: it comes back on another tool.
        phase_ = Phase::kNone;
        tip_.Hide();
    }
    return true;
}

void ToolTipHover::OnMouseLeave(HWND window)
{
    Cancel(window);
    // Forgetting the tool lets the same one start a new wait when the pointer returns.
    hit_ = -1;
}

void ToolTipHover::Reset(HWND window)
{
    Cancel(window);
    hit_ = -1;
    tip_.DestroyWindow();
}
