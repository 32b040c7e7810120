// Writing a text, or a range of it, as a stored block and reading a block
// into the text at the selection.
#include "text/TEEditModality.h"

#include "foundation/VStream.h"
#include "foundation/imgPort.h"

#include <algorithm>
#include <cstring>

namespace {

// These values are written into stored blocks, so changing one would make existing blocks
// unreadable. The ruler, colour, size, style and font tags set something that holds until it is
// set again; a run tag then takes the next characters of the text under those settings.
enum Tag : uint8_t {
    kEndTag = 247,
    kRulerTag = 248,
    kColourTag = 249,
    kSizeTag = 250,
    kStyleTag = 251,
    kFontTag = 252,
    kRunTag = 253,
    kLineTag = 254,
};

// A ruler by its contents. Two handles with the same margins and stops compare equal here, so
// WriteStyledText does not write the ruler a second time.
struct RulerValues {
    int16_t leftMargin = 0, rightMargin = 0, firstIndent = 0, otherIndent = 0;
    std::vector<TETabStop> stops;

    bool operator==(const RulerValues& other) const
    {
        // The sizes are compared first, which lets the loop below index both lists with one
        // counter.
        if (leftMargin != other.leftMargin || rightMargin != other.rightMargin || firstIndent != other.firstIndent ||
            otherIndent != other.otherIndent || stops.size() != other.stops.size())
            return false;
        for (size_t i = 0; i < stops.size(); ++i)
            if (stops[i].position != other.stops[i].position || stops[i].kind != other.stops[i].kind)
                return false;
        return true;
    }
};

// The block gathered in memory in the stream's byte order and handed to the
// stream in one write: item by item, the stream's calls cost more than all
// the rest of writing a short text.
class BlockWriter {
public:
    explicit BlockWriter(bool swap) : m_swap(swap) { m_bytes.reserve(256); }
    void Byte(uint8_t value) { m_bytes.push_back(value); }
    // Low byte first, or high byte first when swapping: 0x1234 goes out as 34 12, swapped as 12
    // 34.
    void Short(uint16_t value)
    {
        if (m_swap)
            value = uint16_t((value >> 8) | (value << 8));
        m_bytes.push_back(uint8_t(value & 0xFF));
        m_bytes.push_back(uint8_t(value >> 8));
    }
    void Long(uint32_t value)
    {
        // Reverses the four bytes, so that the loop, which sends the lowest first, puts 0x0A0B0C0D
        // out as 0A 0B 0C 0D.
        if (m_swap)
            value = (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(uint8_t(value >> (8 * i)));
    }
    // Seven bytes: one for the kind and two for each channel. ReadRecords takes them back with the
    // stream's own colour operator, so the two layouts must agree.
    void Colour(const VColor& colour)
    {
        Byte(uint8_t(colour.kind & 0xFF));
        Short(colour.red);
        Short(colour.green);
        Short(colour.blue);
    }
    void Raw(const char* data, uint32_t count) { m_bytes.insert(m_bytes.end(), data, data + count); }
    // True when the stream took every byte.
    bool WriteTo(VStream* stream) const
    {
        return m_bytes.empty() || stream->Write(m_bytes.data(), uint32_t(m_bytes.size())) == m_bytes.size();
    }

private:
    std::vector<uint8_t> m_bytes;
    bool m_swap;
};

// What the stream still holds after its position; all of it when unknown.
uint32_t BytesLeft(VStream* stream)
{
    const uint32_t size = stream->GetSize();
    const uint32_t position = stream->GetPosition();
    // A position past the end gives 0, where the plain subtraction would wrap round to a huge
    // count.
    return size >= position ? size - position : 0;
}

} // namespace

// Writes the characters first and then the records that style them, in the order ReadStyledText
// expects. With kWriteCharactersOnly the bare characters are all that goes out. Nothing reaches
// the stream before the final WriteTo, so a range found to be bad on the way leaves it as it was.
bool TEEditModality::WriteStyledText(uint32_t start, uint32_t end, VStream* stream, uint16_t mode)
{
    if (!stream)
        return false;
    if (start > end)
        std::swap(start, end);
    // An empty range succeeds and writes nothing, not even a header.
    if (start == end)
        return true;
    const uint32_t length = end - start;
    BlockWriter out(stream->GetByteSwap());
    if (!(mode & kWriteCharactersOnly)) {
        out.Long(kSignature);
        out.Long(kVersion);
        out.Long(length);
    }

    // Skip the runs that lie wholly before the start.
    uint32_t remaining = start;
    uint16_t run = m_runs.First();
    // A start on the border of two runs belongs to the second: with runs of 5 and 8 characters, a
    // start of 5 gives offset 0 in the second run. Empty runs are stepped over in the same way.
    while (run && Run(run)->count <= remaining) {
        remaining -= Run(run)->count;
        run = m_runs.Next(run);
    }
    if (!run)
        return false;
    const uint16_t startRun = run;
    const uint16_t startOffset = uint16_t(remaining);
    uint16_t endRun = run;
    uint16_t endOffset = startOffset;
    uint32_t written = 0;
    // Gathers the characters and finds where the range ends. In runs of 5 and 8, the range 3 to 10
    // takes 2 characters from the first and 5 from the second, leaving endRun at the second and
    // endOffset at 5.
    for (uint16_t offset = startOffset; run && written < length; run = m_runs.Next(run), offset = 0) {
        const TERun* record = Run(run);
        const char* text = RunText(run);
        const uint32_t count = std::min<uint32_t>(uint32_t(record->count - offset), length - written);
        if (count && text)
            out.Raw(text + offset, count);
        written += count;
        endRun = run;
        endOffset = uint16_t(offset + count);
    }
    // The range reaches past the end of the text.
    if (written < length)
        return false;
    if (mode & kWriteCharactersOnly)
        return out.WriteTo(stream);

    // Positions are worth storing only when no run is waiting for layout and the range starts at
    // the beginning of a run, whose left edge is then the one on record. A part of the last run is
    // measured below instead.
    const bool lineInfo = !(mode & kWriteNoGeometry) && !m_firstToLayout && startOffset == 0;
    // Borrowed until the records are written; ReturnPort near the end is its counterpart, so a
    // return added in between would have to give the port back.
    imgPort* port = lineInfo ? BorrowPort() : nullptr;
    const TERun* endRecord = Run(endRun);
    // The last run's right, when the range ends inside it.
    int16_t endRight = endRecord->right;
    if (lineInfo && endOffset < endRecord->count) {
        // Direct measuring is switched on for this one call and then put back to what it was.
        const uint16_t saved = m_measureDirectly;
        m_measureDirectly = 1;
        endRight = int16_t(endRecord->left + MeasureOffset(port, MakePosition(endRun, endOffset)));
        m_measureDirectly = saved;
    }
    const int16_t frameLeft = m_frame.left, frameTop = m_frame.top;
    // The starting values give way to whatever the runs have: the left begins at the full frame
    // width, the right at 0.
    int32_t smallestLeft = m_frame.Width(), largestRight = 0;
    uint16_t contributing = 0;
    bool inRange = false;
    // The extents take in the runs from the beginning of the text up to the end of the range,
    // while the count covers the range alone.
    for (uint16_t visited = m_runs.First(); visited; visited = m_runs.Next(visited)) {
        const TERun* record = Run(visited);
        const int16_t right = visited == endRun ? endRight : record->right;
        smallestLeft = std::min<int32_t>(smallestLeft, record->left - frameLeft);
        largestRight = std::max<int32_t>(largestRight, right - frameLeft);
        if (visited == startRun)
            inRange = true;
        if (inRange) {
            const uint16_t first = visited == startRun ? startOffset : 0;
            const uint16_t last = visited == endRun ? endOffset : record->count;
            // The same test decides below whether a record is written, so the count in the header
            // matches the records that follow.
            if (last > first)
                ++contributing;
        }
        if (visited == endRun)
            break;
    }

    // Tells the reader whether the three sizes follow and whether line and run records carry
    // positions.
    out.Byte(lineInfo ? 1 : 0);
    if (lineInfo) {
        const TERun* firstRecord = Run(m_runs.First());
        out.Short(uint16_t(m_frame.Width()));
        out.Short(uint16_t(m_frame.Height()));
        out.Short(uint16_t(endRecord->bottom - firstRecord->top));
    }
    out.Short(m_displayFlags);
    // ReadStyledText steps over this value and the next four, so adding or removing one here means
    // changing its count of skipped shorts.
    out.Short(uint16_t(m_verticalOffset));
    out.Short(uint16_t(m_textHeight));
    out.Short(uint16_t(smallestLeft));
    out.Short(uint16_t(largestRight));
    out.Short(contributing);

    // The records hold differences, and ReadRecords begins with the same zero style and colour. A
    // first run that matches these starting values gets no tags, so the two sides have to start
    // alike.
    TEStyle lastStyle = {};
    lastStyle.color = VColor(0, 0, 0, 0);
    RulerValues lastRuler;
    int16_t lastTop = 0, lastBottom = 0, lastAscent = 0;
    uint16_t lastCount = 0;
    for (run = startRun; run; run = m_runs.Next(run)) {
        const TERun* record = Run(run);
        const uint16_t first = run == startRun ? startOffset : 0;
        const uint16_t last = run == endRun ? endOffset : record->count;
        if (last > first) {
            const TEStyle* style = Style(record->style);
            TEStyle current = style ? *style : TEStyle{};
            // A tag is written only when its value changes: a bold run after a plain one in the
            // same font, size, colour and ruler costs a style tag and its run record.
            if (current.font != lastStyle.font) {
                out.Byte(kFontTag);
                out.Short(uint16_t(current.font));
                lastStyle.font = current.font;
            }
            if (current.styleWord != lastStyle.styleWord) {
                out.Byte(kStyleTag);
                out.Short(current.styleWord);
                lastStyle.styleWord = current.styleWord;
            }
            if (current.size != lastStyle.size) {
                out.Byte(kSizeTag);
                out.Short(uint16_t(current.size));
                lastStyle.size = current.size;
            }
            if (current.color != lastStyle.color) {
                out.Byte(kColourTag);
                out.Colour(current.color);
                lastStyle.color = current.color;
            }
            RulerValues ruler;
            if (const TERuler* held = Ruler(current.ruler)) {
                ruler.leftMargin = held->leftMargin;
                ruler.rightMargin = held->rightMargin;
                ruler.firstIndent = held->firstIndent;
                ruler.otherIndent = held->otherIndent;
                const TETabStop* stops = static_cast<const TETabStop*>(m_pool.Lock(held->tabs));
                const uint32_t room = m_pool.BlockSize(held->tabs) / sizeof(TETabStop);
                // The number of stops is held to what the block has room for, even if the ruler's
                // count is larger.
                for (uint32_t i = 0; stops && i < held->tabCount && i < room; ++i)
                    ruler.stops.push_back(stops[i]);
            }
            if (!(ruler == lastRuler)) {
                out.Byte(kRulerTag);
                out.Short(uint16_t(ruler.leftMargin));
                out.Short(uint16_t(ruler.rightMargin));
                out.Short(uint16_t(ruler.firstIndent));
                out.Short(uint16_t(ruler.otherIndent));
                out.Short(uint16_t(ruler.stops.size()));
                for (const TETabStop& stop : ruler.stops) {
                    out.Short(uint16_t(stop.position));
                    out.Short(uint16_t(stop.kind));
                }
                lastRuler = ruler;
            }
            if (lineInfo) {
                const int16_t top = int16_t(record->top - frameTop), bottom = int16_t(record->bottom - frameTop);
                // Runs on the same line share top, bottom and ascent, so one line record serves
                // for all of them.
                if (top != lastTop || bottom != lastBottom || record->ascent != lastAscent) {
                    out.Byte(kLineTag);
                    out.Short(uint16_t(top));
                    out.Short(uint16_t(bottom));
                    out.Short(uint16_t(record->ascent));
                    lastTop = top;
                    lastBottom = bottom;
                    lastAscent = record->ascent;
                }
            }
            out.Byte(kRunTag);
            if (lineInfo) {
                const int16_t right = run == endRun ? endRight : record->right;
                out.Short(uint16_t(record->left - frameLeft));
                out.Short(uint16_t(right - frameLeft));
            }
            // Kept for the end of the block, where the count of the last run written is repeated
            // after kEndTag.
            lastCount = uint16_t(last - first);
            out.Short(lastCount);
            out.Byte(record->Flags());
        }
        if (run == endRun)
            break;
    }
    out.Byte(kEndTag);
    out.Short(lastCount);
    if (port)
        ReturnPort();
    return out.WriteTo(stream);
}

// Replaces the selection with a stored block and leaves the caret after it. Header and characters
// are checked before the text is touched; once the selection has been deleted, a failure further
// on returns false with the runs read so far left in place.
bool TEEditModality::ReadStyledText(VStream* stream)
{
    if (!stream || !m_open)
        return false;
    // Clears what an earlier read may have left, so that the tests below speak of this block
    // alone.
    stream->ClearShortRead();
    const uint32_t signature = stream->ReadLong();
    const uint32_t version = stream->ReadLong();
    const uint32_t length = stream->ReadLong();
    if (stream->ReadCameUpShort() || signature != kSignature || version != kVersion || length == 0)
        return false;
    // A length beyond what the stream holds is refused before anything is made.
    if (length > BytesLeft(stream))
        return false;
    std::vector<char> characters;
    try {
        // One extra zero ends the characters; ReadRecords takes it off again when it works out the
        // length.
        characters.assign(size_t(length) + 1, 0);
    } catch (...) {
        return false;
    }
    if (stream->Read(characters.data(), length) != length)
        return false;

    // Both are noted before the selection is deleted: replacing all of a long text does not make
    // it count as empty. A single character still does.
    const bool wasEmpty = TotalCharCount() <= 1;
    const bool singleRun = m_runs.Count() <= 1;
    if (!SelectionIsEmpty()) {
        TEPosition first = m_selectionStart, last = m_selectionEnd;
        // Puts the ends in text order, by offset within one run and otherwise by which run comes
        // earlier.
        if (PositionRun(first) == PositionRun(last) ? PositionOffset(last) < PositionOffset(first)
                                                    : EarlierRun(PositionRun(first), PositionRun(last)) ==
                                                          PositionRun(last))
            std::swap(first, last);
        DeleteRange(first, last);
        // Deleting may have removed the run the caret was to stand in; offset 1 of the first run
        // takes its place.
        if (!m_runs.IsUsed(PositionRun(first)))
            first = MakePosition(m_runs.First(), 1);
        m_selectionStart = m_selectionEnd = first;
    }
    TEPosition insertion = m_selectionStart;
    // The run at the caret is divided so that the new runs can go between its halves.
    SplitRun(insertion, nullptr, false);

    const uint8_t lineInfo = stream->ReadByte();
    // The three sizes are stepped over, as the text is laid out afresh in this frame.
    if (lineInfo == 1) {
        stream->ReadShort();
        stream->ReadShort();
        stream->ReadShort();
    }
    const uint16_t displayFlags = stream->ReadShort();
    // The block's display settings are taken over only by an empty text; pasting into existing
    // text keeps its own. kShown describes this editor and stays in either case.
    if (wasEmpty)
        m_displayFlags = uint16_t((displayFlags & ~kShown) | (m_displayFlags & kShown));
    for (int i = 0; i < 4; ++i)
        stream->ReadShort();
    stream->ReadShort(); // the run count; the records say it again

    const bool ended = !stream->ReadCameUpShort() && ReadRecords(stream, characters, &insertion, singleRun, lineInfo == 1);

    // Layout starts again from the first run, since none of the stored positions were kept.
    m_firstToLayout = m_runs.First();
    // ReadRecords moves the insertion point along after each run it makes, so this is the end of
    // the new text, or of the part that was read.
    if (m_runs.IsUsed(PositionRun(insertion)))
        m_selectionStart = m_selectionEnd = insertion;
    VRect area = m_frame;
    // Stretched down to the end of the text where that lies below the frame.
    area.bottom = std::max(area.bottom, m_textRect.bottom);
    InvalidateText(&area);
    return ended;
}

// Takes one record after another, collecting attributes until a run record uses them. The
// insertion point moves behind each new run, so the next one follows it in order. True is returned
// only at the end tag with its count present.
bool TEEditModality::ReadRecords(VStream* stream, const std::vector<char>& characters, TEPosition* insertion,
                                 bool singleRun, bool withGeometry)
{
    const uint32_t length = uint32_t(characters.size() - 1);
    TEStyle style = {};
    style.color = VColor(0, 0, 0, 0);
    // Set at the start so that the first run gets a style even when no attribute tag comes before
    // it.
    bool styleChanged = true;
    uint16_t lastStyle = 0;
    bool firstStyleGiven = false;
    uint32_t consumed = 0;
    for (;;) {
        const uint8_t tag = stream->ReadByte();
        if (stream->ReadCameUpShort())
            return false;
        switch (tag) {
        case kFontTag:
            style.font = int16_t(stream->ReadShort());
            styleChanged = true;
            break;
        case kStyleTag:
            style.styleWord = stream->ReadShort();
            styleChanged = true;
            break;
        case kSizeTag:
            style.size = int16_t(stream->ReadShort());
            styleChanged = true;
            break;
        case kColourTag:
            *stream >> style.color;
            styleChanged = true;
            break;
        case kRulerTag: {
            TERuler ruler = {};
            ruler.leftMargin = int16_t(stream->ReadShort());
            ruler.rightMargin = int16_t(stream->ReadShort());
            ruler.firstIndent = int16_t(stream->ReadShort());
            ruler.otherIndent = int16_t(stream->ReadShort());
            const uint16_t count = stream->ReadShort();
            // A stop takes four bytes, so 300 stops need 1200 more in the stream; a larger claim
            // is refused before a ruler or block is allocated.
            if (stream->ReadCameUpShort() || uint32_t(count) * 4 > BytesLeft(stream))
                return false;
            const uint16_t handle = m_rulers.Allocate();
            TERuler* held = Ruler(handle);
            if (!held)
                return false;
            const uint32_t block = count ? m_pool.NewBlock(uint32_t(count) * sizeof(TETabStop)) : 0;
            TETabStop* stops = static_cast<TETabStop*>(m_pool.Lock(block));
            // The stops are read even when there is no memory for them, to leave the stream at the
            // next tag.
            for (uint16_t i = 0; i < count; ++i) {
                const int16_t position = int16_t(stream->ReadShort());
                const int32_t kind = int16_t(stream->ReadShort());
                if (stops) {
                    stops[i].position = position;
                    stops[i].kind = kind;
                }
            }
            *held = ruler;
            held->tabCount = stops ? count : 0;
            held->tabs = stops ? block : 0;
            style.ruler = handle;
            styleChanged = true;
            break;
        }
        // The line's top, bottom and ascent are read past, because layout works them out again.
        case kLineTag:
            stream->ReadShort();
            stream->ReadShort();
            stream->ReadShort();
            break;
        case kRunTag: {
            // These two shorts exist only if the header said so. Reading them at the wrong time
            // would put everything after out of step.
            if (withGeometry) {
                stream->ReadShort();
                stream->ReadShort();
            }
            const uint16_t count = stream->ReadShort();
            const uint8_t flags = stream->ReadByte();
            if (stream->ReadCameUpShort())
                return false;
            // The style is made when a run needs it: five attribute tags in a row cost one style,
            // and runs without tags between them share the last.
            if (styleChanged || !lastStyle) {
                lastStyle = m_styles.Allocate();
                TEStyle* made = Style(lastStyle);
                if (!made)
                    return false;
                *made = style;
                styleChanged = false;
            }
            // When the text had a single run before the reading, that run takes the first style as
            // well.
            if (singleRun && !firstStyleGiven) {
                Run(m_runs.First())->style = lastStyle;
                firstStyleGiven = true;
            }
            // Compared with what is left, not by adding to consumed: with 10 characters and 8
            // used, a count of 3 is more than 2 and is refused.
            if (count > length - consumed)
                return false;
            if (count) {
                const uint16_t made = InsertRun(*insertion, characters.data() + consumed, count, lastStyle);
                if (!made)
                    return false;
                // The stored flags come back with kRunChanged added, since the run is new to this
                // text.
                Run(made)->SetFlags(uint8_t(flags | kRunChanged));
                *insertion = MakePosition(made, count);
                consumed += count;
            }
            break;
        }
        case kEndTag:
            // The count is not used, but it must be there for the block to be complete.
            stream->ReadShort();
            return !stream->ReadCameUpShort();
        // Records carry no length, so an unknown tag cannot be stepped over.
        default:
            return false;
        }
    }
}
