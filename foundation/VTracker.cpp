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
    int value = step / 2 + offset + origin;
    int lines = value / step;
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
        Abort();
        DeleteOutlines();
    }
    VModality::Release();
}

void VTracker::DeleteOutlines()
{
    VDragOutline* outline = outlines_;
    outlines_ = nullptr;
    while (outline) {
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
    limits_ = kNoLimits;
    step_ = VPoint(1, 1);
    mode_ = mode;
    startTicks_ = Clock::TickCount();
    eraseOld_ = true;
    drawNew_ = true;
    shown_ = false;
    anchor_ = anchor;
    lastWhere_ = VPoint();
    if (!Install(window, VModalityHost::kMessageList, kModalPriority))
        return false;
    captureWindow_ = window->WindowHandle();
    ::SetCapture(captureWindow_);
    timerId_ = GetCommandCenter().StartTimer(captureWindow_, kAutoScrollInterval);
    return true;
}

void VTracker::SetLimits(const VRect& limits)
{
    if (mode_ & kModeLimits)
        limits_ = limits;
}

void VTracker::SetGrid(VPoint origin, VPoint step, bool snap)
{
    gridOrigin_ = origin;
    step_ = VPoint(step.v < 1 ? int16_t(1) : step.v, step.h < 1 ? int16_t(1) : step.h);
    snap_ = snap ? 1 : 0;
}

bool VTracker::AddOutline(VDragOutline* outline)
{
    if (!outline || shown_)
        return false;
    outline->owner_ = this;
    outline->next_ = outlines_;
    outlines_ = outline;
    return true;
}

bool VTracker::AddOutlineShape(const VRect& rect, uint16_t kind, int32_t penWidth, const VColor& penColor,
                               int32_t penKind, const VColor& fillColor, int32_t fillKind)
{
    if (shown_)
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

bool VTracker::HasMovedEnough(VPoint point, uint32_t)
{
    int dv = std::abs(point.v - anchor_.v);
    int dh = std::abs(point.h - anchor_.h);
    uint32_t elapsed = Clock::TickCount() - startTicks_;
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
    if (!outlines_ || IsUnlimited(limits_))
        return;
    if (step_.v < 1)
        step_.v = 1;
    if (step_.h < 1)
        step_.h = 1;
    VRect bounds;
    VDragOutline::GetOutlinesBounds(outlines_, offset, bounds, flags);
    if (bounds.top < limits_.top)
        offset.v = int16_t(offset.v + (limits_.top - bounds.top));
    else if (bounds.bottom > limits_.bottom)
        offset.v = int16_t(offset.v + (limits_.bottom - bounds.bottom));
    if (bounds.left < limits_.left)
        offset.h = int16_t(offset.h + (limits_.left - bounds.left));
    else if (bounds.right > limits_.right)
        offset.h = int16_t(offset.h + (limits_.right - bounds.right));
}

void VTracker::SnapToGrid(VPoint& offset, uint32_t flags)
{
    bool snaps = snap_ != 0;
    if (flags & kControl)
        snaps = !snaps;
    if (snaps) {
        if (step_.h > 1)
            offset.h = SnapAxis(offset.h, step_.h, gridOrigin_.h);
        if (step_.v > 1)
            offset.v = SnapAxis(offset.v, step_.v, gridOrigin_.v);
    }
    if (!outlines_)
        return;
    // Keeps a snapped drag inside the limits by whole steps.
    VRect bounds;
    VDragOutline::GetOutlinesBounds(outlines_, offset, bounds, flags);
    if (limits_.top > bounds.top)
        offset.v = int16_t(offset.v + step_.v);
    else if (limits_.bottom < bounds.bottom)
        offset.v = int16_t(offset.v - step_.v);
    if (limits_.left > bounds.left)
        offset.h = int16_t(offset.h + step_.h);
    else if (limits_.right < bounds.right)
        offset.h = int16_t(offset.h - step_.h);
}

void VTracker::TrackTo(VPoint point, uint32_t flags)
{
    VModalityHost* window = Owner();
    if (!window)
        return;
    VPoint offset = Difference(point, anchor_);
    if (!shown_ && !HasMovedEnough(point, flags))
        return;
    PinToLimits(offset, flags);
    SnapToGrid(offset, flags);

    imgPort* port = window->AcquirePort();
    if (eraseOld_ && shown_ && (flags != shownFlags_ || offset != shownDelta_)) {
        if (VDragOutline::DrawOutlines(outlines_, port))
            shown_ = false;
    }
    if (drawNew_ && !shown_) {
        if (VDragOutline::OffsetOutlines(outlines_, offset, flags)) {
            shown_ = VDragOutline::DrawOutlines(outlines_, port);
            if (shown_) {
                shownFlags_ = flags;
                shownDelta_ = offset;
            }
        }
    }
    if (port)
        window->ReleasePort(port);
}

VPoint VTracker::GetAutoScrollDelta(VPoint point)
{
    VModalityHost* window = Owner();
    if (!window)
        return VPoint();
    RECT client;
    ::GetClientRect(window->WindowHandle(), &client);
    VPoint scroll = window->GetScrollPoint();
    VPoint total = window->GetTotalSize();
    int zoom = window->GetZoom();
    int left = client.left + scroll.h, right = client.right + scroll.h;
    int top = client.top + scroll.v, bottom = client.bottom + scroll.v;
    int ph = point.h * zoom / 100;
    int pv = point.v * zoom / 100;

    int dh = 0, dv = 0;
    if (total.h != 0) {
        if (scroll.h > 0 && ph < left)
            dh = ph - left;
        else if (total.h > scroll.h && ph > right)
            dh = ph - right;
    }
    if (total.v != 0) {
        if (scroll.v > 0 && pv < top)
            dv = pv - top;
        else if (total.v > scroll.v && pv > bottom)
            dv = pv - bottom;
    }
    return VPoint(int16_t(dv), int16_t(dh));
}

void VTracker::AutoScroll(VPoint delta)
{
    VModalityHost* window = Owner();
    if (!window || (delta.v == 0 && delta.h == 0))
        return;
    VPoint scroll = window->GetScrollPoint();
    window->ScrollToPoint(VPoint(int16_t(scroll.v + delta.v), int16_t(scroll.h + delta.h)));
}

bool VTracker::HandleMessage(const VMessage& message)
{
    switch (message.message) {
    case WM_LBUTTONUP:
        OnButtonUp(message.MousePoint(), EventFlagsFor(message));
        return true;
    case WM_MOUSEMOVE:
        if (!(message.wParam & MK_LBUTTON))
            return false;
        OnMouseMove(message.MousePoint(), EventFlagsFor(message));
        return true;
    case WM_TIMER:
        return OnTimer(uint32_t(message.wParam));
    case WM_KEYDOWN:
        switch (LOWORD(message.wParam)) {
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
        if (captureWindow_ && HWND(message.lParam) != captureWindow_) {
            captureWindow_ = nullptr;
            Abort();
        }
        return false;
    default:
        return false;
    }
}

void VTracker::OnButtonUp(VPoint point, uint32_t flags)
{
    TrackTo(point, flags);
    Finish(flags);
}

void VTracker::OnMouseMove(VPoint point, uint32_t flags)
{
    if (VModalityHost* window = Owner())
        lastWhere_ = window->ConvertPoint(point, VModalityHost::kDocument, VModalityHost::kClient);
    AutoScroll(GetAutoScrollDelta(point));
    TrackTo(point, flags);
}

bool VTracker::OnTimer(uint32_t timerId)
{
    VModalityHost* window = Owner();
    if (!window || timerId == 0 || timerId != timerId_ || !outlines_)
        return false;
    VPoint point = window->ConvertPoint(lastWhere_, VModalityHost::kClient, VModalityHost::kDocument);
    if (!shown_) {
        if (lastWhere_ == VPoint())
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
    HWND captured = captureWindow_;
    captureWindow_ = nullptr;
    if (captured && ::GetCapture() == captured)
        ::ReleaseCapture();
}

void VTracker::EraseShown()
{
    VModalityHost* window = Owner();
    if (!shown_ || !window)
        return;
    if (imgPort* port = window->AcquirePort()) {
        VDragOutline::DrawOutlines(outlines_, port);
        port->SetPenMode(kPenCopy);
        window->ReleasePort(port);
    }
    shown_ = false;
}

void VTracker::StopDragTimer()
{
    if (timerId_)
        GetCommandCenter().StopTimer(timerId_);
    timerId_ = 0;
}

void VTracker::Abort()
{
    ReleaseMouse();
    VModalityHost* window = Owner();
    if (!window) {
        StopDragTimer(); // its window went first: the timer slot is still ours
        return;
    }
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
    EraseShown();
    StopDragTimer();
    Apply(flags);
    End();
}

void VTracker::Apply(uint32_t)
{
}

bool VTracker::Draw(imgPort* port, const VRect&)
{
    if (shown_)
        VDragOutline::DrawOutlines(outlines_, port);
    return true;
}

VPoint VTracker::ConstrainPoint(VModalityHost* window, VPoint point, uint32_t flags, bool draw,
                                const VRect& limits, VPoint step, bool snap)
{
    VPoint offset = Difference(point, anchor_);
    VRect savedLimits = limits_;
    VPoint savedStep = step_;
    int16_t savedSnap = snap_;
    limits_ = limits;
    step_ = step;
    snap_ = snap ? 1 : 0;
    PinToLimits(offset, flags);
    SnapToGrid(offset, flags);
    limits_ = savedLimits;
    step_ = savedStep;
    snap_ = savedSnap;

    if (draw && window) {
        imgPort* port = window->AcquirePort();
        if (VDragOutline::OffsetOutlines(outlines_, offset, flags)) {
            VDragOutline::DrawOutlines(outlines_, port);
            if (shown_)
                VDragOutline::OffsetOutlines(outlines_, shownDelta_, shownFlags_);
        }
        if (port)
            window->ReleasePort(port);
    }
    return offset;
}
