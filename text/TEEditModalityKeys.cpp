// Keys and typed characters: moving the caret and the selection, deleting,
// typing, and the drawing pass after an edit.
#include "text/TEEditModality.h"

#include "foundation/imgPort.h"
#include "framework/KeyState.h"

#include <algorithm>

// Turns key presses and typed characters into edits or moves of the selection. DoKey separates key
// codes from characters; deletions and typing change the runs, mark lines for layout and end in
// RedrawAfterEdit, while movement keys end in SetSelection. The selection is a pair of positions,
// the start being the anchor and the end the active side, so it may run backwards. Edits take the
// caret off the screen before they touch the runs, and work on the ordered ends.
uint16_t TEEditModality::KeyModifiers()
{
    uint16_t modifiers = 0;
    if (KeyState::IsDown(VK_CONTROL))
        modifiers |= kControlKey;
    if (KeyState::IsDown(VK_SHIFT))
        modifiers |= kShiftKey;
    if (KeyState::IsDown(VK_MENU))
        modifiers |= kAltKey;
    return modifiers;
}

// Offsets decide within one run, and the list order of the runs decides otherwise. Equal positions
// give false.
bool TEEditModality::PositionBefore(TEPosition a, TEPosition b) const
{
    if (PositionRun(a) == PositionRun(b))
        return PositionOffset(a) < PositionOffset(b);
    return EarlierRun(PositionRun(a), PositionRun(b)) == PositionRun(a);
}

TEPosition TEEditModality::FirstOfSelection() const
{
    return PositionBefore(m_selectionEnd, m_selectionStart) ? m_selectionEnd : m_selectionStart;
}

TEPosition TEEditModality::LastOfSelection() const
{
    return PositionBefore(m_selectionEnd, m_selectionStart) ? m_selectionStart : m_selectionEnd;
}

// A value above 0xFFFF carries a virtual key in its high word, so 0x00250000 is VK_LEFT; anything
// lower is a character. False means the character was not taken.
bool TEEditModality::DoKey(uint32_t key, uint16_t modifiers, const VMessage*)
{
    m_attributesValid = false;
    if (key > 0xFFFF)
        return DoKeyDown(uint16_t(key >> 16), modifiers);
    uint32_t character = key;
    // Enter arrives as 13 and is stored as the paragraph mark.
    if (character == 13)
        character = uint32_t(kParagraphMark);
    if (character > 0xFF || (character < 32 && character != uint32_t(kTabCharacter) &&
                             character != uint32_t(kParagraphMark)))
        return false;
    m_columnRemembered = false;
    TypeCharacter(char(character));
    return true;
}

// Returns true for keys it does nothing with as well. Up and Down alone keep the remembered
// column, so that passing through short lines does not lose it.
bool TEEditModality::DoKeyDown(uint16_t key, uint16_t modifiers)
{
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
        m_columnRemembered = false;
        DeleteForKey(key == VK_DELETE);
        return true;
    case VK_ESCAPE:
        m_columnRemembered = false;
        // The owner releases this editor: nothing of it is touched after.
        if (TEEditOwner* owner = EditOwner())
            owner->EndTextEdit(true);
        return true;
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        if (key != VK_UP && key != VK_DOWN)
            m_columnRemembered = false;
        MoveForKey(key, modifiers);
        return true;
    default:
        return true;
    }
}

// Without a selection, the range is stretched by one position in the key's direction. At the end
// of the text there is nowhere to stretch, and nothing changes.
void TEEditModality::DeleteForKey(bool forward)
{
    TEPosition first = FirstOfSelection(), last = LastOfSelection();
    if (first == last) {
        const TEPosition other = forward ? NextPosition(first) : PrevPosition(first);
        if (other == first)
            return;
        if (forward)
            last = other;
        else
            first = other;
    }
    ShowCaret(nullptr, false);
    // The caret is kept as a character count, because deleting may remove the run its position
    // names.
    const uint32_t caret = OffsetFromPosition(first);
    // Layout is marked from the run before, whose line may now have room for text that follows.
    // This is done while the runs still exist.
    const uint16_t changed = EarlierRun(m_runs.Prev(PositionRun(first)), PositionRun(first));
    MarkForLayout(changed ? LineStart(changed) : m_runs.First());
    DeleteRange(first, last);
    DropPendingStyle();
    m_selectionStart = m_selectionEnd = PositionFromOffset(caret);
    RedrawAfterEdit(PositionRun(m_selectionStart), true);
}

// Replaces the selection with the character, or inserts it at the caret. Replacing, or typing a
// paragraph mark, asks for a full pass; plain typing redraws only the changed runs.
bool TEEditModality::TypeCharacter(char character)
{
    ShowCaret(nullptr, false);
    bool fullPass = character == kParagraphMark;
    const bool atCaret = SelectionIsEmpty();
    if (!atCaret) {
        const TEPosition first = FirstOfSelection(), last = LastOfSelection();
        const uint32_t caret = OffsetFromPosition(first);
        MarkForLayout(LineStart(PositionRun(first)));
        DeleteRange(first, last);
        m_selectionStart = m_selectionEnd = PositionFromOffset(caret);
        fullPass = true;
    }
    const TEPosition at = m_selectionStart;
    // Read before InsertText, as it decides where the caret goes: to the end of the returned run
    // with a pending style, otherwise one past the old offset, so 4 becomes 5.
    const bool pending = m_pendingStyle != 0;
    const char text[2] = {character, 0};
    const uint16_t run = InsertText(at, text);
    if (!run) {
        // The caret is already hidden and a selection may be gone, so the screen is brought up to
        // date even when the insertion fails.
        RedrawAfterEdit(PositionRun(m_selectionStart), fullPass);
        return false;
    }
    m_selectionStart = m_selectionEnd =
        pending ? MakePosition(run, Run(run)->count) : MakePosition(run, uint16_t(PositionOffset(at) + 1));
    // Typing in place seldom affects distant lines, so layout may stop early once it has passed
    // the run three further on. With fewer runs left the stop is 0 and layout goes on to the end.
    if (atCaret && character != kParagraphMark) {
        uint16_t stop = run;
        for (int i = 0; i < 3 && stop; ++i)
            stop = m_runs.Next(stop);
        SetStopRun(stop);
    }
    RedrawAfterEdit(run, fullPass);
    return true;
}

// Marks the line before the changed one too, since its last break depends on the word that
// follows. A hidden text is only marked, not laid out.
void TEEditModality::RedrawAfterEdit(uint16_t changedRun, bool fullPass)
{
    if (!m_runs.IsUsed(changedRun))
        changedRun = m_runs.First();
    const uint16_t line = LineStart(changedRun);
    const uint16_t before = m_runs.Prev(line);
    MarkForLayout(before ? LineStart(before) : line);
    if (!IsShown())
        return;
    Update(nullptr, nullptr, fullPass);
    if (SelectionIsEmpty())
        ShowCaret(nullptr, true);
}

// Finds the target position for the key. Shift keeps the anchor and moves the active end;
// otherwise both ends go to the target.
void TEEditModality::MoveForKey(uint16_t key, uint16_t modifiers)
{
    const bool shift = (modifiers & kShiftKey) != 0;
    const bool control = (modifiers & kControlKey) != 0;
    const TEPosition anchor = m_selectionStart;
    const TEPosition active = m_selectionEnd;
    const uint16_t activeRun = PositionRun(active);
    TEPosition target = active;
    switch (key) {
    case VK_HOME:
        if (control) {
            target = MakePosition(m_runs.First(), 1);
        } else {
            const uint16_t start = LineStart(activeRun);
            // A line that opens a paragraph starts with the mark's run, so the caret goes after
            // the mark.
            target = MakePosition(start, IsMarkRun(start) ? 1 : 0);
        }
        break;
    case VK_END: {
        const uint16_t end = control ? m_runs.Last() : LineEnd(activeRun);
        if (const TERun* record = Run(end))
            target = MakePosition(end, record->count);
        break;
    }
    case VK_LEFT:
        // Without Shift, an arrow key on a selection collapses it to the edge on that side instead
        // of moving by a character.
        if (!shift && !SelectionIsEmpty())
            target = FirstOfSelection();
        else
            target = control ? PrevWordStart(active, true) : PrevPosition(active);
        break;
    case VK_RIGHT:
        if (!shift && !SelectionIsEmpty())
            target = LastOfSelection();
        else
            target = control ? NextWordEnd(active) : NextPosition(active);
        break;
    case VK_UP:
    case VK_DOWN: {
        const TERun* record = Run(activeRun);
        const TERun* first = Run(m_runs.First());
        const TERun* last = Run(m_runs.Last());
        if (!record || !first || !last)
            return;
        imgPort* port = BorrowPort();
        const VRect box = GetCharRect(port, active);
        if (!m_columnRemembered) {
            const uint16_t offset = PositionOffset(active);
            const bool lineStart = record->Has(kRunLineStart) && offset == (IsMarkRun(activeRun) ? 1 : 0);
            const bool lineEnd = offset == record->count && LineEnd(activeRun) == activeRun;
            // From a line's start or end the text rectangle's edge is remembered, so Up and Down
            // stay at that edge on lines of other lengths.
            m_rememberedColumn = lineStart ? m_textRect.left : lineEnd ? m_textRect.right : box.left;
            m_columnRemembered = true;
        }
        // A point one unit beyond the character's box falls in the neighbouring line.
        const VPoint point(int16_t(key == VK_UP ? box.top - 1 : box.bottom + 1), m_rememberedColumn);
        const bool inside = point.v >= first->top && point.v < last->bottom;
        if (inside)
            target = PositionFromPoint(port, point);
        if (port)
            ReturnPort();
        if (!inside)
            return;
        break;
    }
    default:
        return;
    }
    if (shift)
        SetSelection(anchor, target);
    else
        SetSelection(target, target);
}
