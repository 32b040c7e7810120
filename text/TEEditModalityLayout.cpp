// Positions in a text, measuring, and laying the runs out into visual lines.
#include "text/TEEditModality.h"

#include "foundation/imgPort.h"
#include "text/TETextPainter.h"

#include <algorithm>
#include <cstring>

// Maps positions to offsets and points, measures characters and breaks the runs into visual lines.
// A position is a run and an offset in it, so the end of one run and the start of the next name
// the same place, and the walking methods allow for that. Relayout starts at the line of
// m_firstToLayout and calls LayoutLine until the text ends or the lines match the screen again;
// LayoutLine splits, places and merges runs. Measuring relies on the boxes that layout sets, so
// layout drops a run's cached offsets when its width changes.
struct TEEditModality::LineResult {
    std::vector<uint16_t> runs;
    int16_t bottom = 0;
    // Where the line's last run ended on the screen; Relayout takes it from bottom to get the
    // shift for the lines below.
    int16_t drawnBottom = 0;
    // Compares widths, edges and height but not the vertical place, so a line that merely moved up
    // or down still matches.
    bool matchesDrawn = false;
};

namespace {

// Rounds towards minus infinity, where plain division would round towards zero: -5 by 4 gives -2.
// The divisor must be positive.
int32_t FloorDiv(int32_t value, int32_t by)
{
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

int16_t ClampShort(int32_t value)
{
    return int16_t(std::max<int32_t>(INT16_MIN, std::min<int32_t>(INT16_MAX, value)));
}

} // namespace

bool TEEditModality::IsDelimiter(char character)
{
    switch (character) {
    case 9: case 10: case 13: case ' ': case '!': case ')': case ',': case '-': case '.': case '/': case ':':
    case ';': case '=': case '?': case '\\':
        return true;
    default:
        return false;
    }
}

// ---- Offsets and positions ----

uint32_t TEEditModality::TotalCharCount() const
{
    uint32_t total = 0;
    for (uint16_t run = m_runs.First(); run; run = m_runs.Next(run))
        total += Run(run)->count;
    return total;
}

// Adds the counts of the runs before the position. An unused run gives 0, the same as the start of
// the text.
uint32_t TEEditModality::OffsetFromPosition(TEPosition position) const
{
    const uint16_t target = PositionRun(position);
    if (!m_runs.IsUsed(target))
        return 0;
    uint32_t offset = PositionOffset(position);
    for (uint16_t run = m_runs.Prev(target); run; run = m_runs.Prev(run))
        offset += Run(run)->count;
    return offset;
}

// An offset on a boundary stays at the end of the earlier run. With runs of 5 and 3 characters, 5
// gives the first run at 5 and 6 gives the second at 1. Offsets past the text give its end.
TEPosition TEEditModality::PositionFromOffset(uint32_t offset) const
{
    uint32_t remaining = offset;
    for (uint16_t run = m_runs.First(); run; run = m_runs.Next(run)) {
        const uint16_t count = Run(run)->count;
        if (count >= remaining)
            return MakePosition(run, uint16_t(remaining));
        remaining -= count;
    }
    const uint16_t last = m_runs.Last();
    return last ? MakePosition(last, Run(last)->count) : 0;
}

// Crossing into the next run goes to offset 1, because offset 0 is the place just left. Where the
// next run begins a line, 0 is used, as the caret then shows in a different place.
TEPosition TEEditModality::NextPosition(TEPosition position) const
{
    const uint16_t run = PositionRun(position);
    const TERun* record = Run(run);
    if (!record)
        return position;
    if (PositionOffset(position) < record->count)
        return MakePosition(run, uint16_t(PositionOffset(position) + 1));
    for (uint16_t next = m_runs.Next(run); next; next = m_runs.Next(next)) {
        const TERun* following = Run(next);
        if (following->count == 0)
            continue;
        if (following->Has(kRunLineStart) && !IsMarkRun(next))
            return MakePosition(next, 0);
        return MakePosition(next, 1);
    }
    return position;
}

// Offset 0 equals the end of the run before, so stepping back from it lands one short of that
// run's count. The place before a paragraph mark is the end of the run ahead of it; the first mark
// of the text has none, and the position stays after it.
TEPosition TEEditModality::PrevPosition(TEPosition position) const
{
    const uint16_t run = PositionRun(position);
    const uint16_t offset = PositionOffset(position);
    if (!m_runs.IsUsed(run))
        return position;
    if (offset >= 2)
        return MakePosition(run, uint16_t(offset - 1));
    const bool mark = IsMarkRun(run);
    if (offset == 1 && !mark)
        return MakePosition(run, 0);
    const uint16_t previous = m_runs.Prev(run);
    if (!previous)
        return position;
    const TERun* before = Run(previous);
    if (offset == 1) {
        if (IsMarkRun(previous))
            return MakePosition(previous, 1);
        return MakePosition(previous, before->count);
    }
    if (!IsMarkRun(previous))
        return MakePosition(previous, uint16_t(before->count ? before->count - 1 : 0));
    const uint16_t earlier = m_runs.Prev(previous);
    if (earlier)
        return MakePosition(earlier, Run(earlier)->count);
    return MakePosition(previous, 1);
}

uint16_t TEEditModality::LineEnd(uint16_t run) const
{
    if (!m_runs.IsUsed(run))
        return 0;
    for (uint16_t next = m_runs.Next(run); next && !Run(next)->Has(kRunLineStart); next = m_runs.Next(next))
        run = next;
    return run;
}

// The first run of the text counts as a line start even without the flag, so the walk ends there.
uint16_t TEEditModality::LineStart(uint16_t run) const
{
    if (!m_runs.IsUsed(run))
        return 0;
    while (!Run(run)->Has(kRunLineStart) && m_runs.Prev(run))
        run = m_runs.Prev(run);
    return run;
}

// Makes the position name an existing character: the end of a run becomes the start of the next,
// and the end of the text becomes its last character.
TEPosition TEEditModality::NormalizePosition(TEPosition position) const
{
    const uint16_t run = PositionRun(position);
    const TERun* record = Run(run);
    if (!record || PositionOffset(position) < record->count)
        return position;
    if (const uint16_t next = m_runs.Next(run))
        return MakePosition(next, 0);
    return MakePosition(run, uint16_t(record->count ? record->count - 1 : 0));
}

// Goes back over delimiters, then over the word, and returns the place after the delimiter that
// stopped it. In the single run "ab cd", offset 5 becomes 4, steps to 3 and meets the space at 2,
// giving 3.
TEPosition TEEditModality::PrevWordStart(TEPosition position, bool stepFirst) const
{
    position = NormalizePosition(position);
    if (stepFirst)
        position = NormalizePosition(PrevPosition(position));
    uint16_t run = PositionRun(position);
    int32_t index = PositionOffset(position);
    if (!m_runs.IsUsed(run))
        return position;
    // Steps one character back across runs; false at the start of the text.
    auto stepBack = [&]() {
        // The index is set to the run's count and lowered again by the loop test, so it lands on
        // the last character. An empty run falls below zero at once and is passed over.
        while (--index < 0) {
            run = m_runs.Prev(run);
            if (!run)
                return false;
            index = Run(run)->count;
        }
        return true;
    };
    auto at = [&]() {
        const char* text = RunText(run);
        // Zero is not a delimiter, so an index outside the run's characters passes as part of a
        // word.
        return text && index < Run(run)->count ? text[index] : char(0);
    };
    while (IsDelimiter(at()))
        if (!stepBack())
            return MakePosition(m_runs.First(), 0);
    while (!IsDelimiter(at()))
        if (!stepBack())
            return MakePosition(m_runs.First(), 0);
    return MakePosition(run, uint16_t(index + 1));
}

// Passes the rest of the word and then the delimiters, so it stops at the start of the next word:
// from 0 in "ab cd" it returns 3. Reaching the end of the text gives the end of the last run.
TEPosition TEEditModality::NextWordEnd(TEPosition position) const
{
    position = NormalizePosition(position);
    uint16_t run = PositionRun(position);
    int32_t index = PositionOffset(position);
    if (!m_runs.IsUsed(run))
        return position;
    auto stepOn = [&]() {
        while (++index >= Run(run)->count) {
            const uint16_t next = m_runs.Next(run);
            if (!next)
                return false;
            run = next;
            // The loop test raises this to 0, the first character of the next run, and passes over
            // an empty run.
            index = -1;
        }
        return true;
    };
    auto at = [&]() {
        const char* text = RunText(run);
        return text && index >= 0 && index < Run(run)->count ? text[index] : char(0);
    };
    const uint16_t last = m_runs.Last();
    const TEPosition end = MakePosition(last, Run(last)->count);
    while (!IsDelimiter(at()))
        if (!stepOn())
            return end;
    while (IsDelimiter(at()))
        if (!stepOn())
            return end;
    return MakePosition(run, uint16_t(index));
}

// ---- Measuring ----

int32_t TEEditModality::MeasureChars(imgPort* port, uint16_t run, uint32_t count, int16_t* height)
{
    const TERun* record = Run(run);
    const TEStyle* style = record ? Style(record->style) : nullptr;
    const char* text = RunText(run);
    if (!style || !text)
        return 0;
    count = std::min<uint32_t>(count, record->count);
    const VPoint extent = TETextPainter::Measure(port, style->font, style->size, style->styleWord & kStyleBitsMask,
                                                 text, int(count));
    if (height)
        *height = extent.v;
    return extent.h;
}

// Returns count + 1 offsets from the run's left edge, from the cache or newly computed. The result
// may lie in m_scratchOffsets, which the next computed table overwrites, so it is for use at once.
const uint16_t* TEEditModality::CharOffsets(imgPort* port, uint16_t run)
{
    const TERun* record = Run(run);
    if (!record)
        return nullptr;
    const uint32_t cached = m_offsetCache.Find(run, TELineOffsetCache::kOffsetsKind);
    if (cached)
        return static_cast<const uint16_t*>(m_pool.Lock(cached));
    const TEStyle* style = Style(record->style);
    const char* text = RunText(run);
    const uint32_t count = record->count;
    m_scratchOffsets.assign(count + 1, 0);
    if (!style || !text || count == 0)
        return m_scratchOffsets.data();
    std::vector<int32_t> widths(count);
    const int32_t total = TETextPainter::CharWidths(port, style->font, style->size, style->styleWord & kStyleBitsMask,
                                                    text, int(count), widths.data());
    const int32_t boxWidth = record->right - record->left;
    // The difference between the laid out and the natural width, as full alignment leaves it. A
    // run with no box width yet gets none.
    const int32_t spread = boxWidth > 0 && total > 0 ? boxWidth - total : 0;
    int32_t sum = 0;
    for (uint32_t i = 0; i <= count; ++i) {
        // The difference is dealt out evenly by index. For 4 characters of 10 in a box of 48 the
        // spread is 8, so offset 2 lies at 20 + 4 = 24. The product is taken in 64 bits so that it
        // cannot overflow.
        m_scratchOffsets[i] = uint16_t(std::max<int32_t>(0, sum + int32_t(int64_t(spread) * i / int32_t(count))));
        if (i < count)
            sum += widths[i];
    }
    // Tables for single characters or zero widths are not kept. If no block can be had, the
    // scratch copy still answers.
    if (count > 1 && total != 0) {
        const uint32_t block = m_pool.NewBlock((count + 1) * sizeof(uint16_t));
        void* address = m_pool.Lock(block);
        if (address) {
            std::memcpy(address, m_scratchOffsets.data(), (count + 1) * sizeof(uint16_t));
            m_offsetCache.Insert(m_pool, run, TELineOffsetCache::kOffsetsKind, block);
        }
    }
    return m_scratchOffsets.data();
}

// Gives the distance of a position from its run's left edge. The optional height serves as
// fallback on the way in and holds the font's height on the way out.
uint16_t TEEditModality::MeasureOffset(imgPort* port, TEPosition position, uint16_t* heightInOut)
{
    const uint16_t run = PositionRun(position);
    const TERun* record = Run(run);
    if (!record)
        return 0;
    if (heightInOut)
        *heightInOut = MeasureFontHeight(port, record->style, *heightInOut);
    const uint16_t offset = PositionOffset(position);
    // The end of the run comes from its box, so a caret or highlight there meets the laid out edge
    // exactly.
    if (offset >= record->count)
        return uint16_t(std::max(0, record->right - record->left));
    if (offset == 0)
        return 0;
    // Uses the same spreading as CharOffsets, but measures afresh and leaves the cache alone.
    if (m_measureDirectly) {
        const int32_t natural = MeasureChars(port, run, offset);
        const int32_t total = MeasureChars(port, run, record->count);
        const int32_t boxWidth = record->right - record->left;
        const int32_t spread = boxWidth > 0 && total > 0 ? boxWidth - total : 0;
        return uint16_t(std::max<int32_t>(0, natural + int32_t(int64_t(spread) * offset / record->count)));
    }
    const uint16_t* offsets = CharOffsets(port, run);
    return offsets ? offsets[offset] : 0;
}

uint16_t TEEditModality::MeasureFontHeight(imgPort* port, uint16_t style, uint16_t fallback)
{
    const TEStyle* record = Style(style);
    if (!record)
        return fallback;
    const VPoint extent = TETextPainter::Measure(port, record->font, record->size,
                                                 record->styleWord & kStyleBitsMask, " ", 1);
    return extent.v > 0 ? uint16_t(extent.v) : fallback;
}

void TEEditModality::GetStyleMetrics(imgPort* port, uint16_t style, int16_t* descent, int16_t* ascent)
{
    const TEStyle* record = Style(style);
    TEFontMetrics metrics;
    if (record)
        metrics = TETextPainter::Metrics(port, record->font, record->size, record->styleWord & kStyleBitsMask);
    if (descent)
        *descent = metrics.descent;
    if (ascent)
        *ascent = metrics.ascent;
}

// Finds the character boundary nearest to a horizontal place, counted from 0 to the run's count.
// It starts from an estimate and walks to the right boundary, which saves testing them from the
// start.
uint16_t TEEditModality::OffsetInRun(imgPort* port, uint16_t run, int16_t h)
{
    const TERun* record = Run(run);
    if (!record || record->count == 0)
        return 0;
    const int32_t d = h - record->left;
    if (d <= 0)
        return 0;
    const uint16_t count = record->count;
    const TEStyle* style = Style(record->style);
    const int32_t step = style ? std::max(1, style->size / 2) : 4;
    // With size 12 the step is 6, so a distance of 25 guesses 4. If boundaries 3 and 4 lie at 21
    // and 28, the guess falls back to 3.
    int32_t guess = std::min<int32_t>(d / step, count);
    auto offsetOf = [&](int32_t index) { return int32_t(MeasureOffset(port, MakePosition(run, uint16_t(index)))); };
    while (guess > 0 && offsetOf(guess) > d)
        --guess;
    while (guess < count && offsetOf(guess + 1) <= d)
        ++guess;
    if (guess < count) {
        const int32_t start = offsetOf(guess), end = offsetOf(guess + 1);
        // Past the middle of a character the later boundary wins: for 25 between 21 and 28, 8 is
        // at least 7, so the result is 4.
        if ((d - start) * 2 >= end - start)
            ++guess;
    }
    return uint16_t(std::min<int32_t>(guess, count));
}

// Finds the run whose box holds the point, in layout coordinates. A point above the text gives the
// end of the first run, and one that meets no box gives the end of the text.
TEPosition TEEditModality::PositionFromPoint(imgPort* port, VPoint point, int16_t* runOffset)
{
    const uint16_t first = m_runs.First();
    const TERun* firstRun = Run(first);
    if (runOffset)
        *runOffset = 0;
    if (!firstRun)
        return 0;
    const int16_t v = int16_t(point.v);
    if (v < firstRun->top || (v < firstRun->bottom && point.h < firstRun->left))
        return MakePosition(first, firstRun->count);
    for (uint16_t run = first; run; run = m_runs.Next(run)) {
        const TERun* record = Run(run);
        int16_t h = point.h;
        // Points beside a line are pulled to its nearest edge, so a click in the margin still
        // finds that line.
        if (record->Has(kRunLineStart) && h < record->left)
            h = record->left;
        const uint16_t next = m_runs.Next(run);
        if ((!next || Run(next)->Has(kRunLineStart)) && h > record->right)
            h = record->right;
        // The bottom is exclusive, so a point between two lines belongs to the lower one. The
        // right edge is inclusive, so the line's end can be hit.
        if (v < record->top || v >= record->bottom || h < record->left || h > record->right)
            continue;
        if (IsMarkRun(run))
            return MakePosition(run, 1);
        const uint16_t offset = OffsetInRun(port, run, h);
        const TEPosition position = MakePosition(run, offset);
        if (runOffset)
            *runOffset = int16_t(MeasureOffset(port, position));
        return position;
    }
    const uint16_t last = m_runs.Last();
    return MakePosition(last, Run(last)->count);
}

// Gives the box of the character after the position, in layout coordinates. At the end of a run it
// has no width.
VRect TEEditModality::GetCharRect(imgPort* port, TEPosition position)
{
    const TERun* record = Run(PositionRun(position));
    if (!record)
        return VRect();
    VRect box(record->top, record->left, record->bottom, record->right);
    const uint16_t offset = PositionOffset(position);
    box.left = int16_t(record->left + MeasureOffset(port, position));
    const uint16_t further = uint16_t(std::min<int32_t>(offset + 1, record->count));
    box.right = int16_t(record->left + MeasureOffset(port, MakePosition(PositionRun(position), further)));
    return box;
}

VRect TEEditModality::GetLineRect(TEPosition position) const
{
    const uint16_t first = LineStart(PositionRun(position));
    const uint16_t last = LineEnd(PositionRun(position));
    if (!first || !last)
        return VRect();
    const TERun* record = Run(first);
    VRect box(record->top, record->left, record->bottom, record->right);
    for (uint16_t run = first; run && run != last;) {
        run = m_runs.Next(run);
        if (const TERun* next = run ? Run(run) : nullptr) {
            box.top = std::min(box.top, next->top);
            box.left = std::min(box.left, next->left);
            box.bottom = std::max(box.bottom, next->bottom);
            box.right = std::max(box.right, next->right);
        }
    }
    return box;
}

// ---- Layout ----

uint16_t TEEditModality::ParagraphMarkOf(uint16_t run) const
{
    while (run && !IsMarkRun(run) && m_runs.Prev(run))
        run = m_runs.Prev(run);
    return run;
}

// A style without a ruler gives a ruler of zeros: no margins, no indents and no tab stops.
TERuler TEEditModality::RulerOfStyle(uint16_t style) const
{
    TERuler ruler = {};
    const TEStyle* record = Style(style);
    if (record && record->ruler) {
        if (const TERuler* held = Ruler(record->ruler))
            ruler = *held;
    }
    return ruler;
}

// Takes the first listed stop beyond x, or else the next multiple of the default width. With a
// width of 36, 50 goes to 72 and 72 to 108, so a tab at a stop still advances.
bool TEEditModality::NextTabStop(const TERuler& ruler, int32_t x, int32_t* stop, int32_t* kind)
{
    if (ruler.tabCount && ruler.tabs) {
        const TETabStop* stops = static_cast<const TETabStop*>(m_pool.Lock(ruler.tabs));
        // The count in the ruler is checked against the block's real size, so reading stays inside
        // the block.
        const uint32_t held = m_pool.BlockSize(ruler.tabs) / sizeof(TETabStop);
        for (uint32_t i = 0; stops && i < ruler.tabCount && i < held; ++i) {
            if (stops[i].position > x) {
                *stop = stops[i].position;
                *kind = stops[i].kind;
                return true;
            }
        }
    }
    const int32_t width = std::max<int32_t>(1, m_tabWidth);
    *stop = (FloorDiv(x, width) + 1) * width;
    *kind = 1;
    return true;
}

// Sets the left, right and top of a run and raises the line's height and ascent to the run's. The
// bottom is left to LayoutLine, which knows the height only when the line is complete.
void TEEditModality::PlaceRun(imgPort* port, uint16_t run, int16_t x, int16_t width, int16_t top, int16_t* height,
                              int16_t* ascent)
{
    TERun* record = Run(run);
    record->left = x;
    record->right = ClampShort(x + width);
    record->top = top;
    const TEStyle* style = Style(record->style);
    if (style) {
        const TEFontMetrics metrics =
            TETextPainter::Metrics(port, style->font, style->size, style->styleWord & kStyleBitsMask);
        *height = std::max(*height, metrics.height);
        *ascent = std::max(*ascent, metrics.ascent);
    }
}

// Joins neighbouring runs of one style, such as pieces split at an earlier line break. The index
// stays put after a join, so the grown run is tried against the next one.
void TEEditModality::MergeLineRuns(std::vector<uint16_t>& line)
{
    for (size_t i = 1; i < line.size();) {
        const uint16_t first = line[i - 1], second = line[i];
        TERun* a = Run(first);
        TERun* b = Run(second);
        const bool plain = !a->Has(kRunTab | kRunMark) && !b->Has(kRunTab | kRunMark);
        // Tabs and marks stay runs of their own, the pair must be adjacent in the list, and the
        // joined length must fit the 16-bit count.
        if (!plain || a->style != b->style || m_runs.Next(first) != second ||
            uint32_t(a->count) + b->count > 0xFFFF) {
            ++i;
            continue;
        }
        const char* textA = RunText(first);
        const char* textB = RunText(second);
        const uint32_t length = uint32_t(a->count) + b->count;
        const uint32_t block = m_pool.NewBlock(length + 1);
        char* joined = static_cast<char*>(m_pool.Lock(block));
        if (!joined || !textA || !textB) {
            ++i;
            continue;
        }
        std::memcpy(joined, textA, a->count);
        std::memcpy(joined + a->count, textB, b->count);
        joined[length] = 0;
        // Both offset tables describe the old texts, so they go before the text blocks are
        // replaced.
        m_offsetCache.Drop(m_pool, first);
        m_offsetCache.Drop(m_pool, second);
        m_pool.DisposeBlock(a->text);
        m_pool.DisposeBlock(b->text);
        // Kept from before the count grows: a selection end at 2 in the second run belongs at 5 +
        // 2 = 7 after a first run of 5.
        const uint16_t firstCount = a->count;
        a->text = block;
        a->right = b->right;
        a->count = uint16_t(length);
        if (b->Has(kRunChanged))
            a->AddFlags(kRunChanged);
        MoveSelectionEnds(second, 0, first, firstCount);
        // Layout marks that name the second run are moved to the first, because the second leaves
        // the list just below.
        if (m_stopRun == second)
            m_stopRun = first;
        if (m_firstToLayout == second)
            m_firstToLayout = first;
        m_runs.Remove(second);
        line.erase(line.begin() + long(i));
    }
}

// Fills one line from the start run, splitting runs at marks, tabs and the break, then aligns,
// merges and compares it with what is drawn. Returns the first run of the next line, or 0 at the
// end of the text.
uint16_t TEEditModality::LayoutLine(imgPort* port, uint16_t start, int16_t top, LineResult* result)
{
    const uint16_t mark = ParagraphMarkOf(start);
    const TERun* markRun = Run(mark);
    const TEStyle* paragraphStyle = markRun ? Style(markRun->style) : nullptr;
    uint16_t alignment =
        paragraphStyle ? uint16_t(paragraphStyle->styleWord & kAlignmentMask) : uint16_t(kAlignLeftBits);
    // The paragraph mark's style decides the alignment, and left is used when it names none.
    if (!(alignment & (kAlignRightBits | kAlignCentreBits | kAlignFullBits)))
        alignment = kAlignLeftBits;
    // Right and centred lines are shifted as a whole after filling, which would move text off its
    // tab stops, so their tabs are placed as plain spaces.
    const bool tabsAsSpaces = (alignment & (kAlignRightBits | kAlignCentreBits)) && !(alignment & kAlignFullBits);
    const TERuler ruler = RulerOfStyle(markRun ? markRun->style : 0);
    const bool firstLine = IsMarkRun(start);
    const int32_t marginLeft = m_textRect.left + ruler.leftMargin;
    // A line that begins with the mark is the paragraph's first and takes the first indent; later
    // lines take the other.
    int32_t x = marginLeft + (firstLine ? ruler.firstIndent : ruler.otherIndent);
    const int32_t limit = m_textRect.right - ruler.rightMargin;
    int16_t height = 0, ascent = 0;
    std::vector<uint16_t>& line = result->runs;
    bool endedParagraph = false;
    bool holdsText = false; // anything but the paragraph mark
    uint16_t run = start;
    std::vector<int32_t> widths;

    while (run) {
        TERun* record = Run(run);
        const char* text = RunText(run);
        if (!text || record->count == 0 || text[0] == 0) {
            const uint16_t next = m_runs.Next(run);
            // Empty runs are removed in passing, but the last remaining run stays, so the list
            // does not become empty here.
            if (m_runs.Count() <= 1)
                break;
            m_pool.DisposeBlock(record->text);
            record->text = 0;
            DeleteRun(run);
            run = next;
            continue;
        }
        // Line start, tab and mark flags are worked out anew, since a run may have been in another
        // place in its line before.
        uint8_t flags = uint8_t(record->Flags() & ~(kRunLineStart | kRunTab | kRunMark));
        if (line.empty())
            flags |= kRunLineStart;
        record->SetFlags(flags);

        if (text[0] == kParagraphMark) {
            // A mark may only open a line. Met later, it ends the line and the paragraph and
            // becomes the start of the next line.
            if (!line.empty() || !firstLine) {
                endedParagraph = true;
                break;
            }
            if (record->count > 1)
                SplitRun(MakePosition(run, 1), nullptr, false);
            PlaceRun(port, run, ClampShort(x), 0, top, &height, &ascent);
            Run(run)->AddFlags(kRunLineStart | kRunMark);
            line.push_back(run);
            run = m_runs.Next(run);
            continue;
        }

        if (text[0] == kTabCharacter) {
            if (record->count > 1)
                SplitRun(MakePosition(run, 1), nullptr, false);
            record = Run(run);
            record->AddFlags(kRunTab);
            line.push_back(run);
            holdsText = true;
            const uint16_t next = m_runs.Next(run);
            if (tabsAsSpaces) {
                const TEStyle* style = Style(record->style);
                const int32_t space = style ? TETextPainter::Measure(port, style->font, style->size,
                                                                     style->styleWord & kStyleBitsMask, " ", 1).h
                                            : 0;
                PlaceRun(port, run, ClampShort(x), ClampShort(space), top, &height, &ascent);
                x += space;
                run = next;
                if (x >= limit)
                    break;
                continue;
            }
            PlaceRun(port, run, ClampShort(x), 0, top, &height, &ascent);
            int32_t stop = 0, kind = 1;
            NextTabStop(ruler, x, &stop, &kind);
            // A stop past the right limit stretches the tab to the limit and ends the line. The
            // tab's right edge is not put left of x, so its width cannot be negative.
            if (stop > limit) {
                record->right = ClampShort(std::max(x, std::min(limit, stop)));
                x = record->right;
                run = next;
                break;
            }
            if (kind == 2 || kind == 3 || kind == 4) {
                // The text up to the next tab or paragraph mark, measured whole.
                int32_t extent = 0;
                // Adds up the following text across runs, counting only the characters before a
                // tab or mark in the run where one occurs.
                for (uint16_t after = next; after; after = m_runs.Next(after)) {
                    const char* characters = RunText(after);
                    const TERun* following = Run(after);
                    if (!characters || following->count == 0)
                        continue;
                    if (characters[0] == kTabCharacter || characters[0] == kParagraphMark)
                        break;
                    uint32_t length = 1;
                    while (length < following->count && characters[length] != kTabCharacter &&
                           characters[length] != kParagraphMark)
                        ++length;
                    extent += MeasureChars(port, after, length);
                    if (length < following->count)
                        break;
                }
                // For a stop at 200 and text 60 wide, kind 2 ends the tab at 170, so the text is
                // centred on the stop from 170 to 230. The other two kinds end it at 140, so the
                // text finishes at 200.
                const int32_t shifted = kind == 2 ? extent / 2 : extent;
                const int32_t ends = kind == 2 ? stop + shifted : stop;
                // The text must fit between the tab's left edge and its stop, and must not pass
                // the limit. Otherwise the tab gets a small fixed width and the text simply
                // follows.
                if (shifted < stop - record->left && ends <= limit) {
                    record->right = ClampShort(stop - shifted);
                } else {
                    record->right = ClampShort(x + 5);
                }
            } else {
                record->right = ClampShort(stop);
            }
            x = record->right;
            run = next;
            if (x >= limit)
                break;
            continue;
        }

        // A text run: its characters up to the next paragraph mark or tab.
        uint32_t candidate = 1;
        // The search starts at 1 because the first character is known to be neither tab nor mark.
        // Splitting there leaves a run of plain text.
        while (candidate < record->count && text[candidate] != kParagraphMark && text[candidate] != kTabCharacter)
            ++candidate;
        if (candidate < record->count) {
            SplitRun(MakePosition(run, uint16_t(candidate)), nullptr, false);
            record = Run(run);
            text = RunText(run);
        }
        const uint32_t count = record->count;
        const int32_t space = limit - x;
        const TEStyle* style = Style(record->style);
        widths.assign(count, 0);
        int32_t total = 0;
        if (style)
            total = TETextPainter::CharWidths(port, style->font, style->size, style->styleWord & kStyleBitsMask, text,
                                              int(count), widths.data());
        if (total <= space) {
            PlaceRun(port, run, ClampShort(x), ClampShort(total), top, &height, &ascent);
            x += total;
            line.push_back(run);
            holdsText = true;
            run = m_runs.Next(run);
            if (x >= limit)
                break;
            continue;
        }
        // Too wide: break after the last word that fits.
        std::vector<int32_t> prefix(count + 1, 0);
        // prefix[i] is the width of the first i characters, so a break can be tested without
        // measuring again.
        for (uint32_t i = 0; i < count; ++i)
            prefix[i + 1] = prefix[i] + widths[i];
        uint32_t placed = 0;
        int32_t placedWidth = 0;
        // Searches backwards for a delimiter followed by a word character. For "one two three" at
        // 10 a character and 95 free, place 8 needs 80 and fits, so "three" goes to the next line
        // and the space stays on this one.
        for (uint32_t b = count - 1; b >= 1; --b) {
            if (IsDelimiter(text[b - 1]) && !IsDelimiter(text[b]) && prefix[b] <= space) {
                placed = b;
                placedWidth = prefix[b];
                break;
            }
        }
        if (!placed && !holdsText) {
            // Nothing else on the line: cut the first word after what fits,
            // and place one character even when it does not fit.
            uint32_t wordEnd = 1;
            while (wordEnd < count && !(IsDelimiter(text[wordEnd - 1]) && !IsDelimiter(text[wordEnd])))
                ++wordEnd;
            placed = 1;
            // A first character wider than the space gets only the space as its box. The loop
            // below replaces this when at least one character fits.
            placedWidth = std::min(prefix[1], std::max<int32_t>(space, 0));
            for (uint32_t k = wordEnd; k >= 1; --k) {
                if (prefix[k] <= space) {
                    placed = k;
                    placedWidth = prefix[k];
                    break;
                }
            }
        }
        if (!placed)
            break; // begins the next line
        // The rest becomes a run of its own and opens the next line. PlaceRun then looks the run
        // up again after the split.
        if (placed < count)
            SplitRun(MakePosition(run, uint16_t(placed)), nullptr, false);
        PlaceRun(port, run, ClampShort(x), ClampShort(placedWidth), top, &height, &ascent);
        x += placedWidth;
        line.push_back(run);
        holdsText = true;
        run = m_runs.Next(run);
        break;
    }

    // No run could be placed, which tells Relayout to stop.
    if (line.empty()) {
        result->bottom = top;
        return 0;
    }
    // Read before merging, which only removes runs inside this line, so the next line's first run
    // stays valid.
    const uint16_t after = m_runs.Next(line.back());

    // Horizontal alignment.
    if (tabsAsSpaces) {
        // The free space moves the whole line: 50 units free shift a right aligned line by 50 and
        // a centred one by 25.
        int32_t shift = limit - x;
        if (alignment & kAlignCentreBits)
            shift >>= 1;
        if (shift > 0) {
            for (uint16_t placedRun : line) {
                TERun* record = Run(placedRun);
                record->left = ClampShort(record->left + shift);
                record->right = ClampShort(record->right + shift);
            }
        }
    } else if ((alignment & kAlignFullBits) && !endedParagraph && after) {
        const int32_t free = limit - x;
        const int32_t available = limit - marginLeft;
        const int32_t used = available - free;
        if (used > 0 && free > 0) {
            int32_t shift = 0;
            for (uint16_t placedRun : line) {
                TERun* record = Run(placedRun);
                const int32_t width = record->right - record->left;
                if (record->Has(kRunMark) && width == 0)
                    continue;
                record->left = ClampShort(record->left + shift);
                // Each run takes free space in proportion to its width. With 30 free and runs of
                // 80 and 40 using 120, they gain 20 and 10, and the second also moves right by 20.
                // CharOffsets later spreads the gain over the characters.
                float share = float(free) * (float(width) / float(used));
                share = std::min(share, float(available - shift));
                record->right = ClampShort(int32_t(float(record->right) + float(shift) + share));
                shift = int32_t(float(shift) + share);
            }
        }
    }

    // Comes after alignment, so that joined runs keep the outer edges already set, and before the
    // comparison with the drawn boxes.
    MergeLineRuns(line);

    // Heights, ascents, and the runs to draw again.
    const TERun* last = Run(line.back());
    const int16_t bottom = ClampShort(top + height);
    result->bottom = bottom;
    result->drawnBottom = last->drawnBottom;
    // Judged before the loop below flags moved runs as changed, because a line that differs only
    // in height on the page must still match.
    result->matchesDrawn = !last->Has(kRunChanged) && last->left == last->drawnLeft &&
                           last->right == last->drawnRight && height == last->drawnBottom - last->drawnTop;
    bool anyChanged = false;
    for (uint16_t placedRun : line) {
        TERun* record = Run(placedRun);
        record->bottom = bottom;
        record->ascent = ascent;
        if (!record->BoxEqualsDrawn()) {
            // Drawn edges of zero at both top and bottom are taken as never drawn, so there is
            // nothing to erase.
            if (IsShown() && !(record->drawnTop == 0 && record->drawnBottom == 0)) {
                if (imgPort* drawing = BorrowPort()) {
                    RedrawMoved(drawing, VRect(record->drawnTop, record->drawnLeft, record->drawnBottom,
                                               record->drawnRight),
                                VRect(record->top, record->left, record->bottom, record->right));
                    ReturnPort();
                }
            }
            // Cached offsets include the spread for the old width. They count from the run's left
            // edge, so a run that merely moved keeps them.
            if (record->right - record->left != record->drawnRight - record->drawnLeft)
                m_offsetCache.Drop(m_pool, placedRun);
            record->AddFlags(kRunChanged);
        }
        if (record->Has(kRunChanged))
            anyChanged = true;
    }
    // One changed run marks the whole line for redrawing.
    if (anyChanged)
        for (uint16_t placedRun : line)
            Run(placedRun)->AddFlags(kRunChanged);
    return after;
}

// Moves the boxes of the later runs and, with them, their drawn boxes, because ScrollText moves
// the pixels by the same amount. Without that the next layout would find all these runs out of
// place. Line starts and marks are still flagged for redrawing.
void TEEditModality::ShiftRunsAfter(uint16_t run, int16_t shift)
{
    for (uint16_t later = m_runs.Next(run); later; later = m_runs.Next(later)) {
        TERun* record = Run(later);
        record->top = ClampShort(record->top + shift);
        record->bottom = ClampShort(record->bottom + shift);
        record->drawnTop = ClampShort(record->drawnTop + shift);
        record->drawnBottom = ClampShort(record->drawnBottom + shift);
        if (record->Has(kRunLineStart) || IsMarkRun(later))
            record->AddFlags(kRunChanged);
    }
}

// Lays out from the marked line and returns the area of the lines it went through. Without a valid
// mark it clears both marks and returns an empty rectangle. Otherwise both marks are cleared at
// the end, so a second call does nothing until something is marked again.
VRect TEEditModality::Relayout(imgPort* port)
{
    m_earlyStop = false;
    m_verticalShift = 0;
    if (!m_firstToLayout || !m_runs.IsUsed(m_firstToLayout)) {
        m_firstToLayout = 0;
        m_stopRun = 0;
        return VRect();
    }
    // Layout restarts at a whole line, whose top is the bottom of the run before it or the top of
    // the text rectangle.
    const uint16_t start = LineStart(m_firstToLayout);
    const uint16_t previous = m_runs.Prev(start);
    int16_t top = previous ? Run(previous)->bottom : m_textRect.top;
    VRect changed(top, m_textRect.left, top, m_textRect.right);
    const uint16_t stop = m_stopRun;
    bool reachedStop = false;
    uint16_t run = start;
    LineResult line; // one list of runs for every line
    while (run) {
        // Resets the results but carries the vector over, so its storage serves for the following
        // lines.
        line = LineResult{std::move(line.runs)};
        line.runs.clear();
        const uint16_t next = LayoutLine(port, run, top, &line);
        if (line.runs.empty())
            break;
        // Once the stop run has been met this stays set, so a later line may end the layout too.
        if (stop && std::find(line.runs.begin(), line.runs.end(), stop) != line.runs.end())
            reachedStop = true;
        changed.bottom = std::max(changed.bottom, line.bottom);
        top = line.bottom;
        // From here on the old line breaks hold, and the lines below need only a shift: a line
        // that ended at 140 and now ends at 160 moves them down by 20.
        if (reachedStop && line.matchesDrawn && next) {
            m_earlyStop = true;
            m_verticalShift = int16_t(line.bottom - line.drawnBottom);
            if (m_verticalShift != 0) {
                ShiftRunsAfter(line.runs.back(), m_verticalShift);
                if (IsShown() && port) {
                    // What lies below the line on the screen, where the text is drawn.
                    VRect below = m_textRect;
                    // The scrolled area is in screen terms, so the vertical offset is added to its
                    // top. The two bottoms passed on need none, as only their difference counts.
                    below.top = int16_t(line.drawnBottom + m_verticalOffset);
                    ScrollText(port, line.drawnBottom, line.bottom, &below);
                }
            }
            break;
        }
        run = next;
    }
    m_firstToLayout = 0;
    m_stopRun = 0;
    return changed;
}
