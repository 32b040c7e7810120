// The mouse: placing the caret, dragging a selection, selecting words by a
// double click, and the event codes of mouse messages.
#include "text/TEEditModality.h"

#include "foundation/VCommandCenter.h"
#include "foundation/imgPort.h"
#include "framework/KeyState.h"

namespace {

constexpr int kIBeamCursor = 2;

} // namespace

// Builds one code from two parts: a bit for each button or modifier held, taken from wParam, and
// at most one action code from the message type. A left press with Shift held gives
// kMouseLeftButton, kMouseShift and kMouseLeftDown together.
uint32_t TEEditModality::MouseEventCode(const VMessage& message)
{
    const uint32_t keys = uint32_t(message.wParam);
    uint32_t code = 0;
    if (keys & MK_LBUTTON)
        code |= kMouseLeftButton;
    if (keys & MK_MBUTTON)
        code |= kMouseMiddleButton;
    if (keys & MK_RBUTTON)
        code |= kMouseRightButton;
    if (keys & MK_CONTROL)
        code |= kMouseControl;
    if (keys & MK_SHIFT)
        code |= kMouseShift;
    // The wParam of a mouse message has no flag for Alt, so its state is asked for separately.
    if (KeyState::IsDown(VK_MENU))
        code |= kMouseAlt;
    switch (message.message) {
    case WM_LBUTTONDOWN: return code | kMouseLeftDown;
    case WM_LBUTTONUP: return code | kMouseLeftUp;
    case WM_LBUTTONDBLCLK: return code | kMouseLeftDoubleClick;
    case WM_RBUTTONDOWN: return code | kMouseRightDown;
    case WM_RBUTTONUP: return code | kMouseRightUp;
    case WM_RBUTTONDBLCLK: return code | kMouseRightDoubleClick;
    // With both buttons held the left one decides the move code. A middle button held alone still
    // reports kMouseMoveNoButton, though its own bit is set.
    case WM_MOUSEMOVE:
        if (keys & MK_LBUTTON)
            return code | kMouseMoveLeft;
        if (keys & MK_RBUTTON)
            return code | kMouseMoveRight;
        return code | kMouseMoveNoButton;
    default:
        return code;
    }
}

VPoint TEEditModality::MousePointInText(const VMessage& message) const
{
    VPoint point = message.MousePoint();
    // Undoes the quarter turns, half turn and mirroring, in reverse order.
    if (m_rotation & imgPort::kMirror)
        imgPort::RotateFlipPoint(point, imgPort::kMirror, m_rotationCentre);
    if (m_rotation & imgPort::kHalfTurn)
        imgPort::RotateFlipPoint(point, imgPort::kHalfTurn, m_rotationCentre);
    // A quarter turn is not its own inverse, unlike the other two steps: adding the half turn
    // makes 270 degrees, which completes the 90 to a full circle.
    if (m_rotation & imgPort::kQuarterTurn)
        imgPort::RotateFlipPoint(point, imgPort::kQuarterTurn | imgPort::kHalfTurn, m_rotationCentre);
    return point;
}

// Returns false only for a point outside the text while no selection is being dragged. A drag in
// progress keeps receiving messages wherever the mouse goes. The right and bottom edges count as
// outside.
bool TEEditModality::HandleMouse(const VMessage& message)
{
    VPoint point = MousePointInText(message);
    const bool inside = point.v >= m_textRect.top && point.v < m_textRect.bottom && point.h >= m_textRect.left &&
                        point.h < m_textRect.right;
    if (!MouseSelecting() && !inside)
        return false;
    if (m_runs.Count() <= 1)
        return true;
    m_attributesValid = false;
    if (message.message == WM_MOUSEMOVE && inside && m_view)
        GetCommandCenter().SetCursor(m_view->WindowHandle(), kIBeamCursor);
    // Shifted only after the test against m_textRect, which needs the unshifted point. With an
    // offset of 20, v = 50 reaches the handlers as 30.
    point.v = int16_t(point.v - m_verticalOffset);
    const bool shift = (message.wParam & MK_SHIFT) != 0;
    switch (message.message) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        MouseUp(point);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        MouseDown(point, shift);
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        DoubleClick(point, shift);
        break;
    case WM_MOUSEMOVE:
        // Moves extend the selection only with the left button down. After a right press, it is
        // MouseUp that extends it, to the point of release.
        if ((message.wParam & MK_LBUTTON) && MouseSelecting())
            MouseMove(point);
        break;
    default:
        break;
    }
    return true;
}

// Skips SetSelection when nothing changes, as many moves in a drag land on the same text position.
void TEEditModality::SetMouseSelection(TEPosition anchor, TEPosition active)
{
    if (anchor != m_selectionStart || active != m_selectionEnd)
        SetSelection(anchor, active);
}

void TEEditModality::MouseDown(VPoint point, bool shift)
{
    imgPort* port = BorrowPort();
    const TEPosition at = PositionFromPoint(port, point);
    if (port)
        ReturnPort();
    // Zero makes MouseMove extend by single positions instead of whole words.
    m_wordAnchor = 0;
    // Shift keeps the existing start as anchor and moves only the active end.
    SetSelection(shift ? m_selectionStart : at, at);
    m_state |= kMouseSelecting;
    // Capture keeps moves and the release coming to this window when the mouse leaves it.
    if (IsShown() && m_view)
        ::SetCapture(m_view->WindowHandle());
}

void TEEditModality::MouseMove(VPoint point)
{
    imgPort* port = BorrowPort();
    const TEPosition at = PositionFromPoint(port, point);
    if (port)
        ReturnPort();
    // In word mode the anchor changes sides so that the anchor's word stays selected. After a
    // double click on "two" in "one two three", dragging back to "one" anchors at the end of
    // "two"; dragging on to "three" anchors at its start.
    if (!m_wordAnchor) {
        SetMouseSelection(m_selectionStart, at);
        return;
    }
    // By whole words: from the anchor's word to the word at the point.
    if (PositionBefore(at, m_wordAnchor))
        SetMouseSelection(NextWordEnd(m_wordAnchor), PrevWordStart(at, false));
    else
        SetMouseSelection(PrevWordStart(m_wordAnchor, false), NextWordEnd(at));
}

void TEEditModality::MouseUp(VPoint point)
{
    if (!MouseSelecting())
        return;
    // Takes in the release point, which may differ from that of the last move.
    MouseMove(point);
    // Cleared before the capture is released, because ReleaseCapture notifies the window at once.
    // The test below leaves alone a capture held by another window.
    m_state &= uint16_t(~kMouseSelecting);
    if (m_view && ::GetCapture() == m_view->WindowHandle())
        ::ReleaseCapture();
}

// Ends the drag but keeps the selection reached so far; a later MouseUp then returns early.
void TEEditModality::CaptureLost()
{
    m_state &= uint16_t(~kMouseSelecting);
}

void TEEditModality::DoubleClick(VPoint point, bool shift)
{
    imgPort* port = BorrowPort();
    const TEPosition at = PositionFromPoint(port, point);
    if (port)
        ReturnPort();
    if (!shift) {
        m_wordAnchor = at;
        SetSelection(PrevWordStart(at, false), NextWordEnd(at));
    } else {
        // The old start becomes the word anchor, and must be read before SetSelection replaces the
        // selection. The two positions are then put in text order, so the selection runs from the
        // start of the earlier word to the end of the later one.
        m_wordAnchor = m_selectionStart;
        const bool atFirst = PositionBefore(at, m_wordAnchor);
        const TEPosition earlier = atFirst ? at : m_wordAnchor;
        const TEPosition later = atFirst ? m_wordAnchor : at;
        SetSelection(PrevWordStart(earlier, false), NextWordEnd(later));
    }
    // The drag goes on after a double click, now by whole words from m_wordAnchor, until MouseUp
    // or CaptureLost.
    m_state |= kMouseSelecting;
    if (IsShown() && m_view)
        ::SetCapture(m_view->WindowHandle());
}
