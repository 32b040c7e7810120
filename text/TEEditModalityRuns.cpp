// The operations that change the run list: inserting characters, deleting a
// range, splitting and removing runs, and finding a style.
#include "text/TEEditModality.h"

#include "foundation/imgPort.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A new pool block holding `length` characters and a zero.
uint32_t NewTextBlock(TETextPool& pool, const char* text, uint32_t length)
{
    // The extra byte is for the closing zero, which the run's count never includes. A result of 0
    // means failure, so callers test the handle before storing it.
    const uint32_t block = pool.NewBlock(length + 1);
    char* address = static_cast<char*>(pool.Lock(block));
    if (!address)
        return 0;
    // With a length of zero the text pointer is not touched, so an empty run may be made from a
    // null pointer.
    if (length)
        std::memcpy(address, text, length);
    address[length] = 0;
    return block;
}

} // namespace

// Only ever moves the layout start towards the beginning: the earlier of the old mark and this run
// wins, so a later change cannot hide an earlier one. An unused handle counts as the first run,
// and an old mark on an unused run is simply replaced.
void TEEditModality::MarkForLayout(uint16_t run)
{
    if (!m_runs.IsUsed(run))
        run = m_runs.First();
    m_firstToLayout = m_firstToLayout && m_runs.IsUsed(m_firstToLayout) ? EarlierRun(m_firstToLayout, run) : run;
}

// Compares Order values, because a handle says nothing about where a run stands in the list. A
// handle without a record loses to one that has a record; two of them give 0, and equal orders
// give `a`.
uint16_t TEEditModality::EarlierRun(uint16_t a, uint16_t b) const
{
    const TERun* first = Run(a);
    const TERun* second = Run(b);
    if (!first)
        return second ? b : 0;
    if (!second)
        return a;
    return second->Order() < first->Order() ? b : a;
}

uint16_t TEEditModality::LaterRun(uint16_t a, uint16_t b) const
{
    const TERun* first = Run(a);
    const TERun* second = Run(b);
    if (!first)
        return second ? b : 0;
    if (!second)
        return a;
    return second->Order() > first->Order() ? b : a;
}

// Selection ends in run `from` at or beyond `fromOffset` move to run `to`,
// their offsets changed by `delta`.
void TEEditModality::MoveSelectionEnds(uint16_t from, uint16_t fromOffset, uint16_t to, int32_t delta)
{
    // After a split at offset 3 this is called with fromOffset 4 and delta -3: an end at 5 becomes
    // offset 2 of the new run, while an end at 3 stays behind the first part.
    for (TEPosition* end : {&m_selectionStart, &m_selectionEnd}) {
        if (PositionRun(*end) == from && PositionOffset(*end) >= fromOffset) {
            const int32_t offset = std::max<int32_t>(0, int32_t(PositionOffset(*end)) + delta);
            *end = MakePosition(to, uint16_t(offset));
        }
    }
}

// Builds a new block from the old text and the insertion, and returns the run that took the text,
// or 0 when nothing was inserted.
uint16_t TEEditModality::InsertText(TEPosition position, const char* text)
{
    std::string kept;
    // `text` is pointed into `kept` afterwards, so that string has to live until the method
    // returns. A text of nothing but tabs and line ends becomes empty here, not refused.
    if (m_singleLine && text && std::strpbrk(text, "\t\n\r")) {
        for (const char* c = text; *c; ++c)
            if (*c != '\t' && *c != '\n' && *c != '\r')
                kept += *c;
        text = kept.c_str();
    }
    if (m_pendingStyle)
        return InsertWithPendingStyle(position, text);
    const uint16_t handle = PositionRun(position);
    TERun* run = Run(handle);
    if (!run || !text)
        return 0;
    const size_t added = std::strlen(text);
    const uint16_t offset = PositionOffset(position);
    // The count is 16 bits wide: a run of 65530 characters takes 5 more, but 6 would make 65536
    // and are refused.
    if (offset > run->count || added + run->count > 0xFFFF)
        return 0;
    m_offsetCache.Drop(m_pool, handle);
    if (added == 0)
        return handle;
    const char* old = static_cast<const char*>(m_pool.Lock(run->text));
    const uint32_t length = uint32_t(run->count + added);
    const uint32_t block = m_pool.NewBlock(length + 1);
    char* address = static_cast<char*>(m_pool.Lock(block));
    if (!address || !old)
        return 0;
    // Head, insertion, tail: "XY" put into "abcd" at offset 2 gives "ab", "XY", "cd" and a length
    // of 6.
    std::memcpy(address, old, offset);
    std::memcpy(address + offset, text, added);
    std::memcpy(address + offset + added, old + offset, run->count - offset);
    address[length] = 0;
    // The old block goes only after its tail has been copied. The failure returns above leave the
    // run with its text and count unchanged.
    m_pool.DisposeBlock(run->text);
    run->text = block;
    run->count = uint16_t(length);
    run->AddFlags(kRunChanged | kRunVisible);
    return handle;
}

// Splits at the position and puts the new run in front of what follows it, so existing text never
// has to be merged. The characters are copied into a block the run owns.
uint16_t TEEditModality::InsertRun(TEPosition position, const char* text, uint32_t length, uint16_t style)
{
    if (!m_runs.IsUsed(PositionRun(position)) || length > 0xFFFF)
        return 0;
    uint16_t following = SplitRun(position, nullptr, false);
    // SplitRun returns 0 both on failure and when the position is the end of the last run. Only
    // the second is acceptable here, and it is recognised by the offset being equal to the count.
    if (!following && PositionOffset(position) != Run(PositionRun(position))->count)
        return 0;
    const uint32_t block = NewTextBlock(m_pool, text, length);
    if (!block)
        return 0;
    // The block exists before the list is changed, so a failed insertion has only the block to
    // give back. A `following` of 0 puts the run at the end.
    const uint16_t handle = m_runs.InsertBefore(following);
    TERun* run = Run(handle);
    if (!run) {
        m_pool.DisposeBlock(block);
        return 0;
    }
    const TERun* before = Run(m_runs.Prev(handle));
    std::memset(run, 0, sizeof *run);
    // Until layout places it, the run is an empty box at the right edge of the one before. With no
    // run before it, the cleared record leaves its order at 0.
    if (before) {
        run->top = run->bottom = before->top;
        run->left = run->right = before->right;
        run->SetOrder(before->Order() + 1);
    }
    // Orders must keep rising along the list for EarlierRun and LaterRun. With orders 0, 1, 2 and
    // an insertion after 1, the new run gets 2 and the old 2 becomes 3.
    for (uint16_t later = m_runs.Next(handle); later; later = m_runs.Next(later))
        Run(later)->SetOrder(Run(later)->Order() + 1);
    run->count = uint16_t(length);
    run->style = style;
    run->text = block;
    run->SetFlags(kRunChanged | kRunVisible);
    return handle;
}

// Returns the run that begins at the position: the run itself at offset 0, the next one at or past
// its end (0 after the last), otherwise a new run holding the tail.
uint16_t TEEditModality::SplitRun(TEPosition position, imgPort* port, bool geometry)
{
    const uint16_t handle = PositionRun(position);
    TERun* run = Run(handle);
    if (!run)
        return 0;
    const uint16_t offset = PositionOffset(position);
    if (offset == 0)
        return handle;
    if (offset >= run->count)
        return m_runs.Next(handle);

    const char* text = static_cast<const char*>(m_pool.Lock(run->text));
    if (!text)
        return 0;
    const uint16_t added = m_runs.InsertBefore(m_runs.Next(handle));
    TERun* split = Run(added);
    // Fetched again after the insertion, so that no record pointer from before the list changed is
    // used.
    run = Run(handle);
    if (!split)
        return 0;
    const uint32_t block = NewTextBlock(m_pool, text + offset, uint32_t(run->count - offset));
    if (!block) {
        // The original run has not been altered yet, so taking the new one out again restores the
        // list.
        m_runs.Remove(added);
        return 0;
    }
    *split = *run;
    // The copied record brings the style and box along, but the new run has not been drawn and
    // needs a text block of its own; otherwise two runs would own the same one.
    split->drawnTop = split->drawnLeft = split->drawnBottom = split->drawnRight = 0;
    split->count = uint16_t(run->count - offset);
    split->text = block;
    split->SetFlags(kRunChanged | kRunVisible | kRunCarried);
    split->SetOrder(run->Order() + 1);
    for (uint16_t later = m_runs.Next(added); later; later = m_runs.Next(later))
        Run(later)->SetOrder(Run(later)->Order() + 1);

    // Measured while the run still has all its characters. A run from 10 to 60 whose first part
    // measures 20 is divided at 30; without a port the second part gets no width.
    int16_t middle = run->right;
    if (geometry && port)
        middle = int16_t(run->left + MeasureOffset(port, position));
    if (geometry) {
        split->left = middle;
        run->right = middle;
    } else {
        split->left = split->right;
    }
    // Offsets cached for the whole run no longer fit the shortened one.
    m_offsetCache.Drop(m_pool, handle);
    // The first part keeps its characters in its own block, cut short.
    char* kept = static_cast<char*>(m_pool.Lock(run->text));
    kept[offset] = 0;
    run->count = offset;
    run->AddFlags(kRunChanged);
    // The limit is one past the split, so an end exactly at the split stays with the first part.
    MoveSelectionEnds(handle, uint16_t(offset + 1), added, -int32_t(offset));
    if (m_stopRun == handle)
        m_stopRun = added;
    return added;
}

// The last remaining run is refused, so the list never becomes empty. The text block is not
// disposed of here; DeleteRange does that before calling.
void TEEditModality::DeleteRun(uint16_t run)
{
    if (!m_runs.IsUsed(run) || m_runs.Count() <= 1)
        return;
    m_offsetCache.Drop(m_pool, run);
    // Both neighbours are read before the removal. Since more than one run exists, a run without a
    // next one has a previous one for the selection to go to.
    const uint16_t next = m_runs.Next(run);
    const uint16_t previous = m_runs.Prev(run);
    for (TEPosition* end : {&m_selectionStart, &m_selectionEnd}) {
        if (PositionRun(*end) != run)
            continue;
        if (next)
            *end = MakePosition(next, 0);
        else
            *end = MakePosition(previous, Run(previous)->count);
    }
    if (m_firstToLayout == run)
        m_firstToLayout = next ? next : previous;
    // Unlike the layout start, the stop mark does not fall back to the previous run; it becomes 0
    // when the last run goes.
    if (m_stopRun == run)
        m_stopRun = next;
    m_runs.Remove(run);
}

// Cuts the tail of the start run, removes the runs between and closes up the end run; the two
// remaining runs are not joined. False means that an end names an unused run, while an empty range
// succeeds.
bool TEEditModality::DeleteRange(TEPosition a, TEPosition b)
{
    if (!m_runs.IsUsed(PositionRun(a)) || !m_runs.IsUsed(PositionRun(b)))
        return false;
    // Ordered by run, then by offset.
    if (PositionRun(a) == PositionRun(b) ? PositionOffset(b) < PositionOffset(a)
                                         : EarlierRun(PositionRun(a), PositionRun(b)) == PositionRun(b))
        std::swap(a, b);
    if (a == b)
        return true;
    // The first paragraph mark is never deleted.
    if (PositionRun(a) == m_runs.First() && PositionOffset(a) == 0)
        a = MakePosition(PositionRun(a), 1);
    uint16_t startRun = PositionRun(a);
    uint16_t startOffset = PositionOffset(a);
    const uint16_t endRun = PositionRun(b);
    const uint16_t endOffset = PositionOffset(b);
    // Stepping over the first paragraph mark may have used up the range, as when only that mark
    // was to be deleted.
    if (startRun == endRun && startOffset >= endOffset)
        return true;

    // The box is erased while the record still holds it. This is used only when the range spans
    // several runs, so the start run survives and DeleteRun does not refuse.
    auto removeWhole = [this](uint16_t run) {
        TERun* record = Run(run);
        if (IsShown()) {
            imgPort* port = BorrowPort();
            if (port) {
                VRect box(record->top, record->left, record->bottom, record->right);
                EraseText(port, &box, true);
                ReturnPort();
            }
        }
        m_pool.DisposeBlock(record->text);
        record->text = 0;
        DeleteRun(run);
    };

    // From offset 1 of "abc" through "def" to offset 2 of "ghi": "a" stays, "def" is removed and
    // "i" stays.
    if (startRun != endRun) {
        TERun* start = Run(startRun);
        if (startOffset < start->count) {
            char* text = static_cast<char*>(m_pool.Lock(start->text));
            if (text)
                text[startOffset] = 0;
            start->count = startOffset;
            start->AddFlags(kRunChanged);
            m_offsetCache.Drop(m_pool, startRun);
        }
        for (uint16_t run = m_runs.Next(startRun); run && run != endRun;) {
            // Read first, because the run's place in the list is lost with it.
            const uint16_t next = m_runs.Next(run);
            removeWhole(run);
            run = next;
        }
        startOffset = 0;
    }
    TERun* end = Run(endRun);
    // An end run covered completely is removed, but a deletion within a single run keeps that run
    // even when no characters are left.
    if (endOffset < end->count || startRun == endRun) {
        char* text = static_cast<char*>(m_pool.Lock(end->text));
        // The one extra byte carries the closing zero along. Deleting 1 to 3 from "hello" moves
        // "lo" and its zero to offset 1, giving "hlo" and a count of 3; the areas may overlap,
        // hence memmove.
        if (text)
            std::memmove(text + startOffset, text + endOffset, size_t(end->count - endOffset) + 1);
        end->count = uint16_t(end->count - (endOffset - startOffset));
        end->AddFlags(kRunChanged);
        m_offsetCache.Drop(m_pool, endRun);
    } else {
        removeWhole(endRun);
    }
    return true;
}

// Compares the records byte by byte, so any padding must agree too; 0 means that no such style
// exists.
uint16_t TEEditModality::FindStyle(const TEStyle& style) const
{
    for (uint16_t handle = m_styles.FirstUsed(); handle; handle = m_styles.NextUsed(handle))
        if (std::memcmp(m_styles.Record(handle), &style, sizeof style) == 0)
            return handle;
    return 0;
}
