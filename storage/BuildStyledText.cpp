/*
 * Packs text and its style runs into one little-endian byte block: a fixed opening, the text, some
 * flag words, then the runs as tagged records and a closing tag. ReadRuns checks the stored run
 * table first and gives an empty list if any entry is unfit, in which case the whole text goes out
 * as one run with no style records. Otherwise each run writes only the attributes that differ from
 * the run before it, so a reader has to carry the others forward.
 */
#include "storage/BuildStyledText.h"

#include "storage/OVByteOrder.h"

#include <cstring>

namespace {

struct StyleRun {
    int32_t start;
    uint16_t font;
    uint8_t style;
    uint16_t size;
    uint16_t red, green, blue;
};

class BlockWriter {
public:
    explicit BlockWriter(std::vector<uint8_t>* out) : out_(out) {}
    void Byte(uint8_t value) { out_->push_back(value); }
    // Low byte first, whatever the machine's own order; Long builds on this.
    void Word(uint16_t value)
    {
        Byte(uint8_t(value));
        Byte(uint8_t(value >> 8));
    }
    void Long(uint32_t value)
    {
        Word(uint16_t(value));
        Word(uint16_t(value >> 16));
    }
    void Bytes(const uint8_t* bytes, uint32_t length) { out_->insert(out_->end(), bytes, bytes + length); }

private:
    std::vector<uint8_t>* out_;
};

// The runs of a section, or none when they do not describe the text.
std::vector<StyleRun> ReadRuns(const uint8_t* runs, uint32_t runsLength, uint32_t textLength)
{
    std::vector<StyleRun> list;
    if (!runs || runsLength < 2)
        return list;
    const uint32_t count = OVByteOrder::ReadLittle16(runs);
    // The table is a 2-byte count and 20 bytes a run, so 42 bytes allow at most (42 - 2) / 20 = 2
    // runs. Bytes beyond the counted runs are ignored.
    if (count == 0 || count > (runsLength - 2) / 20)
        return list;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* run = runs + 2 + 20 * i;
        StyleRun entry;
        entry.start = int32_t(OVByteOrder::ReadLittle32(run));
        entry.font = OVByteOrder::ReadLittle16(run + 8);
        entry.style = run[10];
        entry.size = OVByteOrder::ReadLittle16(run + 12);
        entry.red = OVByteOrder::ReadLittle16(run + 14);
        entry.green = OVByteOrder::ReadLittle16(run + 16);
        entry.blue = OVByteOrder::ReadLittle16(run + 18);
        const int32_t previous = list.empty() ? -1 : list.back().start;
        const bool rises = list.empty() ? entry.start == 0 : entry.start > previous;
        // The first run must start at 0 and each later one further on, inside the text; this also
        // rules out negative starts. Empty text allows just one run, at 0. One bad entry drops the
        // whole list, including the runs already read.
        if (!rises || (textLength > 0 && uint32_t(entry.start) >= textLength) || (textLength == 0 && entry.start != 0))
            return {};
        list.push_back(entry);
    }
    return list;
}

} // namespace

bool BuildStyledText(const uint8_t* text, uint32_t length, const uint8_t* runs, uint32_t runsLength,
                     uint16_t justification, bool transparent, uint16_t vertical, std::vector<uint8_t>* block)
{
    // A refused call leaves the caller's vector untouched. Past this point it is cleared and grown
    // while the inputs are still being read, so text and runs must not point into it.
    if (!block || (!text && length > 0))
        return false;
    block->clear();
    BlockWriter out(block);
    out.Bytes(reinterpret_cast<const uint8_t*>("teVQ"), 4);
    out.Long(0x00010000);
    out.Long(length);
    if (length)
        out.Bytes(text, length);
    out.Byte(0); // no line information
    // Bit 1 of this word carries transparency and is combined with the caller's vertical value.
    out.Word(uint16_t(vertical | (transparent ? 2 : 0)));
    for (int i = 0; i < 4; ++i)
        out.Word(0);
    const std::vector<StyleRun> list = ReadRuns(runs, runsLength, length);
    if (list.empty()) {
        out.Word(1);
        out.Byte(253);
        out.Word(uint16_t(length));
        out.Byte(0x43);
    } else {
        // Counts runs, not tagged records: a run writes between one and five of those.
        out.Word(uint16_t(list.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            const StyleRun& run = list[i];
            // The first run has none before it, so it writes all its attributes and gives the
            // later ones something to differ from.
            const StyleRun* before = i ? &list[i - 1] : nullptr;
            if (!before || before->font != run.font) {
                out.Byte(252);
                out.Word(run.font);
            }
            if (!before || before->style != run.style) {
                out.Byte(251);
                // Justification shares the word with the style, so it goes out with the first run
                // and again only when the style changes.
                out.Word(uint16_t(justification | run.style));
            }
            if (!before || before->size != run.size) {
                out.Byte(250);
                out.Word(run.size);
            }
            if (!before || before->red != run.red || before->green != run.green || before->blue != run.blue) {
                out.Byte(249);
                out.Byte(0);
                out.Word(run.red);
                out.Word(run.green);
                out.Word(run.blue);
            }
            // A run lasts until the next one starts, the last until the end of the text: with
            // length 10 and starts 0 and 4 the lengths are 4 and 6.
            const uint32_t end = i + 1 < list.size() ? uint32_t(list[i + 1].start) : length;
            out.Byte(253);
            out.Word(uint16_t(end - uint32_t(run.start)));
            out.Byte(0x43);
        }
    }
    out.Byte(247);
    out.Word(0);
    return true;
}
