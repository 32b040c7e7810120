// Opening and releasing the editor, its messages and commands, and the
// selection.
#include "text/TEEditModality.h"

#include "foundation/VCommandCenter.h"
#include "foundation/imgPort.h"
#include "text/TETextAttrCommands.h"

#include <algorithm>
#include <cstring>

namespace {

// Takes an editor from empty stores to a text of one paragraph mark, then routes messages and
// command ids to it and moves its selection. Open sets geometry and flags first, because the first
// style and run built after them read the text rectangle, and joins a window's message list and
// starts a caret timer only when shown. Messages become key codes, timer ticks, mouse calls or
// command ids, and DoCommand passes on ids it does not know. Edits mainly mark runs for layout,
// which Update later works off. Release undoes all this, with the stores going after the timer and
// port.
constexpr int16_t kSmallestTabWidth = 5;
constexpr int16_t kLargestTabWidth = 144;

uint16_t AlignmentBitsOf(uint16_t justification)
{
    switch (justification & OVTextAttr::kHorizontalMask) {
    case OVTextAttr::kCenter: return kAlignCentreBits;
    case OVTextAttr::kRight: return kAlignRightBits;
    case OVTextAttr::kFull: return kAlignFullBits;
    default: return kAlignLeftBits;
    }
}

VRect Inset(const VRect& rect, int by)
{
    return VRect(int16_t(rect.top + by), int16_t(rect.left + by), int16_t(rect.bottom - by), int16_t(rect.right - by));
}

} // namespace

bool TEEditModality::Open(VModalityHost* view, const OVTextAttr* attr, const VRect& frame, int16_t tabWidth,
                          uint16_t mode)
{
    // Lets an editor be opened again: old stores go first, and m_open stays false until the first
    // style and run exist.
    ClearStores();
    m_displayFlags = mode;
    if (attr) {
        // The attributes replace the vertical alignment of the mode and leave its other bits: mode
        // 0x21 with kMiddle becomes 0x01, then 0x41.
        m_displayFlags &= uint16_t(~kVerticalMask);
        const uint16_t vertical = attr->justification & OVTextAttr::kVerticalMask;
        m_displayFlags |= vertical == OVTextAttr::kMiddle ? kAlignMiddle
                          : vertical == OVTextAttr::kBottom ? kAlignBottom
                                                            : kAlignTop;
        // Transparency is only added here, so a mode that already asks for it keeps it whatever
        // the background.
        if (attr->background == OVTextAttr::kTransparent)
            m_displayFlags |= kTransparent;
    }
    m_frame = frame;
    m_textRect = Inset(frame, 1);
    m_state = 0;
    m_measureDirectly = 0;
    m_verticalOffset = 0;
    m_textHeight = 0;
    m_rotation = 0;
    m_rotationCentre = VPoint(int16_t((m_textRect.top + m_textRect.bottom) / 2),
                              int16_t((m_textRect.left + m_textRect.right) / 2));
    m_selectionStart = m_selectionEnd = 0;
    m_firstToLayout = m_stopRun = 0;
    m_earlyStop = false;
    m_verticalShift = 0;
    m_pendingStyle = 0;
    m_caretRect = VRect();
    m_wordAnchor = 0;
    m_rememberedColumn = 0;
    m_outerFlags = 0;
    // Clamped to 5 through 144: a width of 0 becomes 5, and 200 becomes 144.
    m_tabWidth = std::max(kSmallestTabWidth, std::min(kLargestTabWidth, tabWidth));

    // A shown editor needs a view and room for text; an unshown one may have neither.
    if (IsShown() && (!view || m_textRect.IsEmpty()))
        return false;
    m_view = view;

    if (!m_pool.Init())
        return false;
    m_runs.Init(uint16_t(sizeof(TERun)));
    if (!m_styles.Init(uint16_t(sizeof(TEStyle))) || !m_rulers.Init(uint16_t(sizeof(TERuler)))) {
        ClearStores();
        return false;
    }
    m_offsetCache.Clear(m_pool);
    // The blink time is read only for a caret: the call costs more than
    // opening an unshown editor.
    m_blinkTime = IsShown() ? ::GetCaretBlinkTime() : 0;
    // Virtual, and dependent on the text rectangle and all four stores being ready.
    if (!InitialStyle(attr)) {
        ClearStores();
        return false;
    }
    m_open = true;
    if (!IsShown())
        return true;

    // From here messages can arrive, so the editor is already complete. UpdateWindow then paints
    // at once, before the blink timer starts.
    Install(view, VModalityHost::kMessageList, kMessagePriority);
    InvalidateText(&m_frame);
    ::UpdateWindow(view->WindowHandle());
    // A blink time of 0 means the system call failed, and half a second is used instead.
    m_caretTimer = GetCommandCenter().StartTimer(view->WindowHandle(), m_blinkTime ? m_blinkTime : 500);
    return true;
}

void TEEditModality::Release()
{
    if (m_caretTimer)
        GetCommandCenter().StopTimer(m_caretTimer);
    m_caretTimer = 0;
    // Only a port that came from the view goes back to it; a lent one is merely forgotten.
    if (m_port && m_portFromView && m_view)
        m_view->ReleasePort(m_port);
    m_port = nullptr;
    m_portUses = 0;
    ClearStores();
    // Must stay last, as it may free the object; no member may be used after it.
    VModality::Release();
}

void TEEditModality::ClearStores()
{
    // The cache is cleared through the pool, so this has to happen before the pool is destroyed.
    m_offsetCache.Clear(m_pool);
    m_pool.Destroy();
    m_styles.Destroy();
    m_runs.Destroy();
    m_rulers.Destroy();
    m_open = false;
}

// On failure a style record may already be allocated; the caller drops it by clearing the stores.
bool TEEditModality::InitialStyle(const OVTextAttr* attr)
{
    const uint16_t styleHandle = m_styles.Allocate();
    TEStyle* style = Style(styleHandle);
    if (!style)
        return false;
    if (attr) {
        style->font = int16_t(attr->font);
        style->size = int16_t(attr->size);
        // One word holds both the style bits and the horizontal alignment bits.
        style->styleWord = uint16_t((attr->style & kStyleBitsMask) | AlignmentBitsOf(attr->justification));
        style->color = attr->color;
    } else {
        style->font = 0;
        style->size = 12;
        style->styleWord = kAlignLeftBits;
        style->color = VColor(VColor::kColor, 0, 0, 0);
    }
    style->ruler = 0;

    // Two bytes: the paragraph mark and the terminating zero. The run's count of 1 leaves the zero
    // out.
    const uint32_t block = m_pool.NewBlock(2);
    char* text = static_cast<char*>(m_pool.Lock(block));
    if (!text)
        return false;
    text[0] = kParagraphMark;
    text[1] = 0;
    const uint16_t handle = m_runs.InsertBefore(0);
    TERun* run = Run(handle);
    if (!run) {
        // No run refers to the block yet, so it has to be freed here.
        m_pool.DisposeBlock(block);
        return false;
    }
    std::memset(run, 0, sizeof *run);
    run->top = m_textRect.top;
    run->left = m_textRect.left;
    // A provisional box of zero width, as high as the font size: top 1 and size 12 give bottom 13.
    run->bottom = int16_t(m_textRect.top + style->size);
    run->right = m_textRect.left;
    run->count = 1;
    run->style = styleHandle;
    run->SetOrder(1);
    run->SetFlags(kRunCarried | kRunVisible);
    run->text = block;
    // Offset 1 puts the caret behind the mark, where typed text belongs.
    m_selectionStart = m_selectionEnd = MakePosition(handle, 1);
    return true;
}

const char* TEEditModality::RunText(uint16_t run) const
{
    const TERun* record = Run(run);
    return record ? static_cast<const char*>(m_pool.Lock(record->text)) : nullptr;
}

bool TEEditModality::IsMarkRun(uint16_t run) const
{
    const char* text = RunText(run);
    return text && text[0] == kParagraphMark;
}

bool TEEditModality::HandleMessage(const VMessage& message)
{
    switch (message.message) {
    case WM_COMMAND:
        // The high word of wParam tells where the command came from and is cut off to leave the
        // id.
        return DoMessageCommand(int32_t(LOWORD(message.wParam)), intptr_t(message.lParam));
    case WM_KEYDOWN:
    case WM_CHAR: {
        // Key-downs go in the high half and characters in the low half, so DoKey can tell them
        // apart: key 0x25 arrives as 0x250000, the character 0x61 as 0x61.
        const uint32_t key = message.message == WM_KEYDOWN ? uint32_t(message.wParam) << 16
                                                           : uint32_t(message.wParam & 0xFFFF);
        return DoKey(key, KeyModifiers(), &message);
    }
    case WM_TIMER:
        return BlinkCaret(uint32_t(message.wParam));
    // lParam names the window that gains the mouse; when it is this same window, the selection in
    // progress goes on.
    case WM_CAPTURECHANGED:
        // Noted, and left to the view as well.
        if (reinterpret_cast<HWND>(message.lParam) != message.window)
            CaptureLost();
        return false;
    default:
        if (VMessage::IsMouseMessage(message.message))
            return HandleMouse(message);
        return false;
    }
}

bool TEEditModality::Draw(imgPort* port, const VRect& update)
{
    EraseText(port, &update, false);
    return Update(port, &update, true);
}

bool TEEditModality::DoCommand(int32_t id, intptr_t argument)
{
    // The collected attributes stay valid only until the next command.
    if (id != TEAttrCommand::kCollectAttributes)
        m_attributesValid = false;
    switch (id) {
    case kRelayoutCommand: {
        MarkForLayout(m_runs.First());
        m_firstToLayout = m_runs.First();
        imgPort* port = BorrowPort();
        Update(port, nullptr, true);
        // A first pass can leave runs waiting for layout; one more pass takes them up.
        if (m_firstToLayout)
            Update(port, nullptr, true);
        if (port)
            ReturnPort();
        return true;
    }
    case kSetSelectionStartCommand:
    case kSetSelectionEndCommand: {
        const TEPosition position = PositionFromOffset(uint32_t(argument));
        // The id decides which end moves; the other keeps its present position.
        const TEPosition start = id == kSetSelectionStartCommand ? position : m_selectionStart;
        const TEPosition end = id == kSetSelectionEndCommand ? position : m_selectionEnd;
        if (IsShown()) {
            SetSelection(start, end);
        } else {
            // With no caret or highlight to redraw, the positions are stored as they are, without
            // the adjustments SetSelection makes.
            m_selectionStart = start;
            m_selectionEnd = end;
        }
        return true;
    }
    case kResizeFrameCommand: {
        // Height is in the low half and width in the high half: 0x00C80064 means 100 high and 200
        // wide.
        const int16_t height = int16_t(uint32_t(argument) & 0xFFFF);
        const int16_t width = int16_t(uint32_t(argument) >> 16);
        SetFrame(VRect(m_textRect.top, m_textRect.left, int16_t(m_textRect.top + height),
                       int16_t(m_textRect.left + width)),
                 nullptr);
        return true;
    }
    case kMoveFrameCommand: {
        const VPoint to = VPoint::FromPacked(uint32_t(argument));
        // Run boxes are in the same coordinates as the frame, so each must shift by the same
        // distance: a left edge going from 10 to 25 adds 15 to every run.
        const int16_t dv = int16_t(to.v - m_frame.top), dh = int16_t(to.h - m_frame.left);
        for (uint16_t run = m_runs.First(); run; run = m_runs.Next(run)) {
            TERun* record = Run(run);
            record->top = int16_t(record->top + dv);
            record->bottom = int16_t(record->bottom + dv);
            record->left = int16_t(record->left + dh);
            record->right = int16_t(record->right + dh);
        }
        SetFrame(VRect(to.v, to.h, int16_t(to.v + m_frame.Height()), int16_t(to.h + m_frame.Width())), nullptr);
        return true;
    }
    case kDrawOnceCommand: {
        if (IsShown())
            return true;
        // The flag is on just for this one Update; left set, later commands would treat the editor
        // as one with a window.
        m_displayFlags |= kShown;
        imgPort* port = BorrowPort();
        if (port) {
            Update(port, nullptr, true);
            ReturnPort();
        }
        m_displayFlags &= uint16_t(~kShown);
        return true;
    }
    case kTextHeightCommand: {
        const TERun* last = Run(m_runs.Last());
        // Measured down to the bottom of the last run, so it reflects the latest layout. An empty
        // list gives 0.
        int32_t height = last ? last->bottom - m_textRect.top : 0;
        if (argument)
            std::memcpy(reinterpret_cast<void*>(argument), &height, sizeof height);
        return true;
    }
    case kDeleteSelectionCommand: {
        // Copied first, since the members are overwritten below and the old ends are still needed
        // to choose the caret.
        const TEPosition start = m_selectionStart, end = m_selectionEnd;
        DeleteRange(start, end);
        const uint16_t earlier = EarlierRun(PositionRun(start), PositionRun(end));
        const TEPosition first = earlier == PositionRun(start) ? start : end;
        // The run at the start of the range may have been deleted whole; the caret then falls back
        // to behind the first run's first character.
        if (m_runs.IsUsed(PositionRun(first))) {
            m_selectionStart = m_selectionEnd = first;
            MarkForLayout(PositionRun(first));
        } else {
            m_selectionStart = m_selectionEnd = MakePosition(m_runs.First(), 1);
            MarkForLayout(m_runs.First());
        }
        return true;
    }
    case kInsertStringCommand: {
        if (IsShown() || !argument)
            return false;
        const char* text = reinterpret_cast<const char*>(argument);
        const uint16_t run = InsertText(m_selectionStart, text);
        if (!run)
            return false;
        // Layout restarts at the beginning of the visual line, because new text can change where
        // that whole line breaks.
        MarkForLayout(LineStart(run));
        return true;
    }
    default:
        return DoEditCommand(id, argument);
    }
}

void TEEditModality::SetSelection(TEPosition anchor, TEPosition active, imgPort* port, bool measureDirectly)
{
    // The measuring mode holds for this call only and is restored at the end, so an early return
    // in between would leave it changed.
    const uint16_t savedMeasure = m_measureDirectly;
    m_measureDirectly = measureDirectly ? 1 : 0;
    const uint16_t first = m_runs.First();
    auto settle = [&](TEPosition position) {
        // With a single run, whatever position is asked for becomes the end of that run.
        if (m_runs.Count() <= 1) {
            const TERun* only = Run(first);
            return MakePosition(first, only ? only->count : 0);
        }
        // The very start of the text is expressed as the start of the second run, so the caret
        // does not stand before the leading run.
        if (PositionRun(position) == first && PositionOffset(position) == 0 && m_runs.Next(first))
            return MakePosition(m_runs.Next(first), 0);
        // Catches a position whose run has since been deleted.
        if (!m_runs.IsUsed(PositionRun(position)))
            return MakePosition(first, 1);
        return position;
    };
    anchor = settle(anchor);
    active = settle(active);
    DropPendingStyle();

    bool borrowed = false;
    if (!port && IsShown()) {
        port = BorrowPort();
        borrowed = port != nullptr;
    }
    // The caret goes before anything is inverted or the ends change, while the members still
    // describe where it stands.
    ShowCaret(port, false);
    if (port && IsShown()) {
        // Invert only what differs between the old and the new highlight.
        auto ordered = [this](TEPosition a, TEPosition b) {
            const uint16_t earlier = EarlierRun(PositionRun(a), PositionRun(b));
            if (PositionRun(a) == PositionRun(b))
                return PositionOffset(a) <= PositionOffset(b);
            return earlier == PositionRun(a);
        };
        TEPosition oldFirst = m_selectionStart, oldLast = m_selectionEnd;
        if (!ordered(oldFirst, oldLast))
            std::swap(oldFirst, oldLast);
        TEPosition newFirst = anchor, newLast = active;
        if (!ordered(newFirst, newLast))
            std::swap(newFirst, newLast);
        // Inverting twice restores the pixels, so a shared end needs only the difference: from 3-8
        // to 3-12, just 8-12 is inverted.
        if (oldFirst == newFirst) {
            InvertRange(port, oldLast, newLast);
        } else if (oldLast == newLast) {
            InvertRange(port, oldFirst, newFirst);
        } else {
            // With no shared end both ranges are inverted whole. From 3-8 to 5-12, the overlap 5-8
            // is turned off and on again and ends highlighted.
            InvertRange(port, oldFirst, oldLast);
            InvertRange(port, newFirst, newLast);
        }
    }
    m_selectionStart = anchor;
    m_selectionEnd = active;
    // A caret before a paragraph mark stands after it.
    const TERun* run = Run(PositionRun(active));
    // Applies to a caret only; a range that begins at a mark keeps offset 0, so the mark stays
    // inside it.
    if (anchor == active && run && run->Has(kRunMark) && PositionOffset(active) == 0)
        m_selectionStart = m_selectionEnd = MakePosition(PositionRun(active), 1);
    if (anchor == active && IsShown())
        ShowCaret(port, true);
    // A port passed in by the caller is not returned here; that remains the caller's task.
    if (borrowed)
        ReturnPort();
    m_measureDirectly = savedMeasure;
}

// Reports growth downward only; h stays 0. A last run ending at 130 in a rectangle ending at 100
// gives v = 30. When the text fits, growth is zeroed and the answer is false.
bool TEEditModality::GrowToFit(VPoint* growth)
{
    const TERun* last = Run(m_runs.Last());
    if (!growth)
        return false;
    *growth = VPoint();
    if (!last || last->bottom <= m_textRect.bottom)
        return false;
    growth->v = int16_t(last->bottom - m_textRect.bottom);
    return true;
}

bool TEEditModality::WriteAll(VStream* stream)
{
    // Starting at offset 1 passes over the mark that InitialStyle puts at the head of the text.
    return WriteStyledText(1, TotalCharCount(), stream, kWriteStored);
}

uint32_t TEEditModality::WriteAllPlain(VStream* stream)
{
    return WritePlain(1, TotalCharCount(), stream, 0);
}

// Writes nothing and reports 0; being virtual, an override is what WriteAllPlain reaches.
uint32_t TEEditModality::WritePlain(uint32_t, uint32_t, VStream*, uint16_t)
{
    return 0;
}

bool TEEditModality::FrameChanged(const VRect*)
{
    return true;
}
