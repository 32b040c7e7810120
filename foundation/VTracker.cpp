/*
 * Runs a mouse drag as a modality installed on a window. Start takes the mouse capture and a
 * timer; HandleMessage then passes moves and timer ticks to TrackTo, which turns the point into an
 * offset from the anchor, pins it to the limits, snaps it to the grid and has ShowAt draw the
 * outlines there. Releasing the button ends in Finish, which applies the drag, while most keys, a
 * new press or a lost capture end in Abort. Outlines are erased by drawing them a second time in
 * the same place, so fShown and the outline positions must match the screen.
 */
#include "foundation/VTracker.h"

#include "foundation/VCommandCenter.h"
#include "foundation/imgPort.h"
#include "framework/Clock.h"
#include "framework/KeyState.h"

#include <cstdlib>

namespace {

constexpr int kArrowCursor = 1;

VPoint Difference(VPoint a, VPoint b)
{
    return VPoint(int16_t(a.v - b.v), int16_t(a.h - b.h));
}

// Rounds an offset to the nearest grid line, on both sides of zero alike.
int16_t SnapAxis(int16_t offset, int16_t step, int16_t origin)
{
    // The origin shifts the grid: with step 10 and origin 3, offset 13 gives 21, so 2 lines and
    // the answer 17, which puts offset plus origin on a multiple of 10. The step must not be 0.
    int value = step / 2 + offset + origin;
    int lines = value / step;
    // Division truncates toward zero. Offset -13 with step 10 and origin 0 gives -8 and 0 lines;
    // the correction makes it -1 line, so -10.
    if (value % step != 0 && value < 0)
        --lines; // round toward minus infinity
    return int16_t(lines * step - origin);
}

bool IsUnlimited(const VRect& limits)
{
    return limits == VTracker::kNoLimits;
}

} // namespace

VTracker::~VTracker()
{
    if (BeginDestructorRelease())
        VTracker::Release();
}

void VTracker::Release()
{
    if (!IsReleaseUnderWay()) {
        // Abort goes first, because erasing draws the outlines once more and they must still
        // exist.
        Abort();
        DeleteOutlines();
    }
    VModality::Release();
}

void VTracker::DeleteOutlines()
{
    VDragOutline* outline = fOutlines;
    fOutlines = nullptr;
    while (outline) {
        // Read before the delete, which takes the link with it.
        VDragOutline* next = outline->next_;
        delete outline;
        outline = next;
    }
}

bool VTracker::Start(VModalityHost* window, VPoint anchor, uint16_t mode)
{
    // A drag in progress keeps its state: reset, its shown outlines would
    // never be erased.
    if (!window || Owner())
        return false;
    // Limits and steps from before the start are dropped here, so SetLimits and SetGrid have to be
    // called after Start.
    fLimits = kNoLimits;
    fStep = VPoint(1, 1);
    fMode = mode;
    fStartTicks = Clock::TickCount();
    fEraseOld = true;
    fDrawNew = true;
    fShown = false;
    fEverShown = false;
    fAnchor = anchor;
    // A zero point marks that the mouse has not moved yet; OnTimer tests for it.
    fLastWhere = VPoint();
    if (!Install(window, VModalityHost::kMessageList, kModalPriority))
        return false;
    // Capture and timer are taken only once Install has succeeded, so a failed start has neither
    // to give back.
    fCaptureWindow = window->WindowHandle();
    ::SetCapture(fCaptureWindow);
    // A mouse held still outside the window sends no moves; the timer keeps the scrolling going.
    fTimerID = GetCommandCenter().StartTimer(fCaptureWindow, kAutoScrollInterval);
    return true;
}

void VTracker::SetLimits(const VRect& limits)
{
    // Without kModeLimits in the mode given to Start, the limits are ignored.
    if (fMode & kModeLimits)
        fLimits = limits;
}

void VTracker::SetGrid(VPoint origin, VPoint step, bool snap)
{
    fGridOrigin = origin;
    // A step of 1 leaves its axis unsnapped, since SnapToGrid rounds only for steps above 1.
    fStep = VPoint(step.v < 1 ? int16_t(1) : step.v, step.h < 1 ? int16_t(1) : step.h);
    fSnap = snap ? 1 : 0;
}

// An accepted outline belongs to the tracker, which deletes it in DeleteOutlines; a refused one
// stays with the caller.
bool VTracker::AddOutline(VDragOutline* outline)
{
    // While the outlines are shown, the erasing redraw would paint a newly added one instead of
    // removing it.
    if (!outline || fShown)
        return false;
    outline->owner_ = this;
    outline->next_ = fOutlines;
    fOutlines = outline;
    return true;
}

bool VTracker::AddOutlineShape(const VRect& rect, uint16_t kind, int32_t penWidth, const VColor& penColor,
                               int32_t penKind, const VColor& fillColor, int32_t fillKind)
{
    // Tested before the allocation, as AddOutline would refuse the new outline and nobody would
    // delete it.
    if (fShown)
        return false;
    auto* outline = new VDragOutline;
    outline->Init(rect, kind);
    outline->SetPenWidth(penWidth);
    outline->SetPenColor(penColor);
    outline->SetPenKind(penKind);
    outline->SetFillColor(fillColor);
    outline->SetFillKind(fillKind);
    return AddOutline(outline);
}

uint32_t VTracker::EventFlagsFor(const VMessage& message)
{
    uint32_t keys = uint32_t(message.wParam);
    uint32_t flags = 0;
    if (keys & MK_LBUTTON)
        flags |= kLeftDown;
    if (keys & MK_MBUTTON)
        flags |= kMiddleDown;
    if (keys & MK_RBUTTON)
        flags |= kRightDown;
    if (keys & MK_CONTROL)
        flags |= kControl;
    if (keys & MK_SHIFT)
        flags |= kShift;
    // The wParam of a mouse message has no bit for Alt, so the key itself is asked.
    if (KeyState::IsDown(VK_MENU))
        flags |= kAlt;
    switch (message.message) {
    case WM_LBUTTONDOWN:
        flags |= kPressed;
        break;
    case WM_LBUTTONUP:
        flags |= kReleased;
        break;
    case WM_LBUTTONDBLCLK:
        flags |= kDoubleClicked;
        break;
    case WM_RBUTTONDOWN:
        flags |= kRightButton | kPressed;
        break;
    case WM_RBUTTONUP:
        flags |= kRightButton | kReleased;
        break;
    case WM_RBUTTONDBLCLK:
        flags |= kRightButton | kDoubleClicked;
        break;
    case WM_MOUSEMOVE:
        // With both buttons held the left one counts. A right-button move uses the same
        // kMovedLeftDown flag, told apart by kRightButton.
        if (keys & MK_LBUTTON)
            flags |= kMovedLeftDown;
        else if (keys & MK_RBUTTON)
            flags |= kRightButton | kMovedLeftDown;
        else
            flags |= kMovedNoButton;
        break;
    default:
        break;
    }
    return flags;
}

// For timer ticks, whose wParam holds the timer id and no key state.
uint32_t VTracker::KeyboardFlags()
{
    uint32_t flags = 0;
    if (KeyState::IsDown(VK_CONTROL))
        flags |= kControl;
    if (KeyState::IsDown(VK_SHIFT))
        flags |= kShift;
    if (KeyState::IsDown(VK_MENU))
        flags |= kAlt;
    return flags;
}

// Keeps a click with a slight shake from becoming a drag, asking for less distance as time passes.
// Up to 500 ticks an axis must differ by more than 16, up to 1000 by more than 2, and after that
// any point will do: 10 units away is refused at 300 ticks and accepted at 600.
bool VTracker::HasMovedEnough(VPoint point, uint32_t)
{
    int dv = std::abs(point.v - fAnchor.v);
    int dh = std::abs(point.h - fAnchor.h);
    uint32_t elapsed = Clock::TickCount() - fStartTicks;
    if (elapsed > 1000)
        return true;
    if (dv <= 2 && dh <= 2)
        return false;
    if (elapsed > 500)
        return true;
    return dv > 16 || dh > 16;
}

void VTracker::PinToLimits(VPoint& offset, uint32_t flags)
{
    if (!fOutlines || IsUnlimited(fLimits))
        return;
    // ConstrainPoint puts its step in place without the minimum that SetGrid applies.
    if (fStep.v < 1)
        fStep.v = 1;
    if (fStep.h < 1)
        fStep.h = 1;
    VRect bounds;
    VDragOutline::GetOutlinesBounds(fOutlines, offset, bounds, flags);
    // Moves the offset back by the overshoot: a top limit of 0 and bounds starting at -5 add 5. If
    // the outlines are larger than the limits, the top and left edges win.
    if (bounds.top < fLimits.top)
        offset.v = int16_t(offset.v + (fLimits.top - bounds.top));
    else if (bounds.bottom > fLimits.bottom)
        offset.v = int16_t(offset.v + (fLimits.bottom - bounds.bottom));
    if (bounds.left < fLimits.left)
        offset.h = int16_t(offset.h + (fLimits.left - bounds.left));
    else if (bounds.right > fLimits.right)
        offset.h = int16_t(offset.h + (fLimits.right - bounds.right));
}

void VTracker::SnapToGrid(VPoint& offset, uint32_t flags)
{
    bool snaps = fSnap != 0;
    // Holding Control reverses the snap setting for as long as it is down.
    if (flags & kControl)
        snaps = !snaps;
    if (snaps) {
        if (fStep.h > 1)
            offset.h = SnapAxis(offset.h, fStep.h, fGridOrigin.h);
        if (fStep.v > 1)
            offset.v = SnapAxis(offset.v, fStep.v, fGridOrigin.v);
    }
    if (!fOutlines)
        return;
    // Keeps a snapped drag inside the limits by whole steps.
    VRect bounds;
    // Rounding can carry a pinned offset past a limit again. With step 10, right edge 50 and limit
    // 97, pinning gives 47, snapping gives 50 with the edge at 100, and one step back gives 40.
    VDragOutline::GetOutlinesBounds(fOutlines, offset, bounds, flags);
    if (fLimits.top > bounds.top)
        offset.v = int16_t(offset.v + fStep.v);
    else if (fLimits.bottom < bounds.bottom)
        offset.v = int16_t(offset.v - fStep.v);
    if (fLimits.left > bounds.left)
        offset.h = int16_t(offset.h + fStep.h);
    else if (fLimits.right < bounds.right)
        offset.h = int16_t(offset.h - fStep.h);
}

void VTracker::TrackTo(VPoint point, uint32_t flags)
{
    VModalityHost* window = Owner();
    if (!window)
        return;
    VPoint offset = Difference(point, fAnchor);
    // The threshold counts only until the outlines appear; after that small moves are followed as
    // well.
    if (!fShown && !HasMovedEnough(point, flags))
        return;
    // Pinning goes first, as the one-step correction in SnapToGrid expects an offset that is
    // already within the limits.
    PinToLimits(offset, flags);
    SnapToGrid(offset, flags);
    ShowAt(offset, flags);
}

void VTracker::ShowAt(VPoint offset, uint32_t flags)
{
    VModalityHost* window = Owner();
    if (!window)
        return;
    imgPort* port = window->AcquirePort();
    // Unchanged outlines are left alone. The erase must come before OffsetOutlines, while the
    // outlines still hold the position they were drawn at; if it fails, fShown stays true and
    // nothing new is drawn.
    if (fEraseOld && fShown && (flags != fShownFlags || offset != fShownDelta)) {
        if (VDragOutline::DrawOutlines(fOutlines, port))
            fShown = false;
    }
    if (fDrawNew && !fShown) {
        if (VDragOutline::OffsetOutlines(fOutlines, offset, flags)) {
            fShown = VDragOutline::DrawOutlines(fOutlines, port);
            if (fShown) {
                fEverShown = true;
                // Remembers what is on the screen, for the comparison above and for ConstrainPoint
                // to return to.
                fShownFlags = flags;
                fShownDelta = offset;
            }
        }
    }
    if (port)
        window->ReleasePort(port);
}

POINT VTracker::GetAutoScrollDelta(VPoint point)
{
    VModalityHost* window = Owner();
    if (!window)
        return POINT{0, 0};
    RECT client;
    ::GetClientRect(window->WindowHandle(), &client);
    const POINT scroll = window->GetScrollPoint();
    const SIZE total = window->GetTotalSize();
    const long zoom = window->GetZoom();
    const long left = client.left + scroll.x, right = client.right + scroll.x;
    const long top = client.top + scroll.y, bottom = client.bottom + scroll.y;
    // Brings the document point to the scale of the scroll position. At zoom 200, 300 becomes 600;
    // with a client width of 500 scrolled by 50 the right edge is 550, so the delta is 50. The
    // further out the mouse is, the larger the scroll.
    const long ph = point.h * zoom / 100;
    const long pv = point.v * zoom / 100;

    POINT delta = {0, 0};
    if (total.cx != 0) {
        // Scrolling back is asked for only when the window is already scrolled; the delta is then
        // negative.
        if (scroll.x > 0 && ph < left)
            delta.x = ph - left;
        else if (total.cx > scroll.x && ph > right)
            delta.x = ph - right;
    }
    if (total.cy != 0) {
        if (scroll.y > 0 && pv < top)
            delta.y = pv - top;
        else if (total.cy > scroll.y && pv > bottom)
            delta.y = pv - bottom;
    }
    return delta;
}

void VTracker::AutoScroll(POINT delta)
{
    VModalityHost* window = Owner();
    if (!window || (delta.x == 0 && delta.y == 0))
        return;
    const POINT scroll = window->GetScrollPoint();
    window->ScrollToPoint(POINT{scroll.x + delta.x, scroll.y + delta.y});
}

bool VTracker::HandleMessage(const VMessage& message)
{
    switch (message.message) {
    case WM_LBUTTONUP:
        OnButtonUp(message.MousePoint(), EventFlagsFor(message));
        return true;
    case WM_MOUSEMOVE:
        // Only moves with the left button held drive the drag.
        if (!(message.wParam & MK_LBUTTON))
            return false;
        OnMouseMove(message.MousePoint(), EventFlagsFor(message));
        return true;
    case WM_TIMER:
        return OnTimer(uint32_t(message.wParam));
    case WM_KEYDOWN:
        switch (LOWORD(message.wParam)) {
        // These keys do not end the drag; Control, for one, switches snapping while it runs.
        case VK_SPACE:
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
            break;
        default:
            Abort();
            break;
        }
        return false;
    case WM_CHAR:
    case WM_LBUTTONDOWN:
        Abort();
        return false;
    case WM_CAPTURECHANGED:
        // Another window took the mouse (a message box, a switch to another
        // program): the release will never arrive here, and the timer would
        // go on scrolling. A capture the tracker gave up itself is no news.
        if (fCaptureWindow && HWND(message.lParam) != fCaptureWindow) {
            // Forgotten before Abort, so that ReleaseMouse has no capture left to give back.
            fCaptureWindow = nullptr;
            Abort();
        }
        return false;
    default:
        return false;
    }
}

void VTracker::OnButtonUp(VPoint point, uint32_t flags)
{
    // The release point is tracked as well, so the outlines are brought up to it before Finish.
    TrackTo(point, flags);
    Finish(flags);
}

void VTracker::OnMouseMove(VPoint point, uint32_t flags)
{
    if (VModalityHost* window = Owner())
        fLastWhere = window->ConvertPoint(point, VModalityHost::kDocument, VModalityHost::kClient);
    AutoScroll(GetAutoScrollDelta(point));
    TrackTo(point, flags);
}

bool VTracker::OnTimer(uint32_t timerId)
{
    VModalityHost* window = Owner();
    // Other timers of the window arrive here too, so the id must match; 0 means that no timer
    // runs.
    if (!window || timerId == 0 || timerId != fTimerID || !fOutlines)
        return false;
    VPoint point = window->ConvertPoint(fLastWhere, VModalityHost::kClient, VModalityHost::kDocument);
    if (!fShown) {
        if (fLastWhere == VPoint())
            return false; // no movement since the press
        if (!HasMovedEnough(point, KeyboardFlags()))
            return false;
    }
    AutoScroll(GetAutoScrollDelta(point));
    TrackTo(point, KeyboardFlags());
    return true;
}

void VTracker::ReleaseMouse()
{
    // Forgotten first: releasing sends the window a capture change.
    HWND captured = fCaptureWindow;
    fCaptureWindow = nullptr;
    // A capture that has since passed to another window is left alone.
    if (captured && ::GetCapture() == captured)
        ::ReleaseCapture();
}

void VTracker::EraseShown()
{
    VModalityHost* window = Owner();
    if (!fShown || !window)
        return;
    if (imgPort* port = window->AcquirePort()) {
        // This second drawing removes the outlines; the pen then goes back to plain copying before
        // the port is released.
        VDragOutline::DrawOutlines(fOutlines, port);
        port->SetPenMode(kPenCopy);
        window->ReleasePort(port);
    }
    fShown = false;
}

void VTracker::StopDragTimer()
{
    if (fTimerID)
        GetCommandCenter().StopTimer(fTimerID);
    // Zeroed so that a later Abort does not stop the same timer twice.
    fTimerID = 0;
}

void VTracker::Abort()
{
    ReleaseMouse();
    VModalityHost* window = Owner();
    if (!window) {
        StopDragTimer(); // its window went first: the timer slot is still ours
        return;
    }
    // Erasing and the cursor need the owner window, so Remove comes last.
    EraseShown();
    StopDragTimer();
    GetCommandCenter().SetCursor(window->WindowHandle(), kArrowCursor);
    Remove();
}

void VTracker::Finish(uint32_t flags)
{
    ReleaseMouse();
    if (!Owner()) {
        StopDragTimer();
        return;
    }
    // The outlines go before Apply, while the picture beneath them is still the one they were
    // drawn on.
    EraseShown();
    StopDragTimer();
    Apply(flags);
    End();
}

// Does nothing here. Finish calls it before End, with the outlines erased and the timer stopped.
void VTracker::Apply(uint32_t)
{
}

bool VTracker::Draw(imgPort* port, const VRect&)
{
    // Puts the outlines back into a repainted picture, so that the next erase finds them there.
    if (fShown)
        VDragOutline::DrawOutlines(fOutlines, port);
    return true;
}

// Answers the constrained offset from the anchor, not a point. The limits given apply whatever the
// mode, since SetLimits is bypassed.
VPoint VTracker::ConstrainPoint(VModalityHost* window, VPoint point, uint32_t flags, bool draw,
                                const VRect& limits, VPoint step, bool snap)
{
    VPoint offset = Difference(point, fAnchor);
    // PinToLimits and SnapToGrid read these members, so the caller's values stand in for them and
    // the drag's own are put back afterwards.
    VRect savedLimits = fLimits;
    VPoint savedStep = fStep;
    int16_t savedSnap = fSnap;
    fLimits = limits;
    fStep = step;
    fSnap = snap ? 1 : 0;
    PinToLimits(offset, flags);
    SnapToGrid(offset, flags);
    fLimits = savedLimits;
    fStep = savedStep;
    fSnap = savedSnap;

    if (draw && window) {
        imgPort* port = window->AcquirePort();
        if (VDragOutline::OffsetOutlines(fOutlines, offset, flags)) {
            VDragOutline::DrawOutlines(fOutlines, port);
            // Returns the outlines to the position on the screen, so that the next erase of the
            // drag hits what was drawn.
            if (fShown)
                VDragOutline::OffsetOutlines(fOutlines, fShownDelta, fShownFlags);
        }
        if (port)
            window->ReleasePort(port);
    }
    return offset;
}
