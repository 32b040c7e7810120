/*
 * Works out the built-in colours by formula and moves a whole table to or from a stream. Init
 * relies on BuildColorTable, which derives a colour from its row and column and leaves entries
 * past the 80th as default colours. Write and Read pass the count and then the colours in the same
 * order, so a change to one has to be made in the other.
 */
#include "model/OVColorTable.h"

#include "model/OVRecordTransfer.h"

#include <algorithm>

namespace {

struct Rgb {
    uint32_t red, green, blue;
};

const Rgb kBase[8] = {
    {0xFFFF, 0xFFFF, 0xFFFF},  // white
    {0xFFFF, 0, 0},            // red
    {0, 0xFFFF, 0},            // green
    {0, 0, 0xFFFF},            // blue
    {0xFFFF, 0, 0xFFFF},       // magenta
    {0xFFFF, 0xFFFF, 0},       // yellow
    {0, 0xFFFF, 0xFFFF},       // cyan
    {0xFFFF, 0x8000, 0},       // orange
};

const uint32_t kGreyPercent[10] = {100, 88, 75, 67, 59, 50, 46, 37, 25, 0};
const uint32_t kShadePercent[7] = {100, 85, 75, 62, 50, 35, 20};  // rows 3 to 9

// Tints are added to channels that may already be full, so a sum can pass 16 bits: 0xFFFF + 0xC000
// becomes 0xFFFF here instead of wrapping to 0xBFFF.
uint16_t Limit(uint32_t channel) { return uint16_t(std::min<uint32_t>(channel, 0xFFFF)); }

VColor Make(uint32_t red, uint32_t green, uint32_t blue)
{
    return VColor(VColor::kColor, Limit(red), Limit(green), Limit(blue));
}

VColor BuiltIn(int row, int column)
{
    if (column == 0) {
        uint32_t percent = kGreyPercent[row];
        // Three quarters is the exact half-tone grey, not the rounded-down one.
        uint32_t grey = percent == 75 ? 0xC000 : 0xFFFF * percent / 100;
        return Make(grey, grey, grey);
    }
    const Rgb& base = kBase[column];
    if (row < 3) {
        uint32_t tint = uint32_t(3 - row) * 0x4000;
        VColor color = Make(base.red + tint, base.green + tint, base.blue + tint);
        // Orange's green would clamp to 0xFFFF in these two rows (0x8000 + 0xC000 and 0x8000 +
        // 0x8000), making it equal to the yellow tint of the same row, so it gets a fixed value
        // instead.
        if (column == 7 && row == 0)
            color.green = 0xE000;
        else if (column == 7 && row == 1)
            color.green = 0xC000;
        return color;
    }
    uint32_t percent = kShadePercent[row - 3];
    return Make(base.red * percent / 100, base.green * percent / 100, base.blue * percent / 100);
}

} // namespace

void OVColorTable::Init()
{
    count = kCount;
    BuildColorTable(entries, kCount);
}

void OVColorTable::BuildColorTable(VColor* entries, int count)
{
    if (!entries || count <= 0)
        return;
    std::fill(entries, entries + count, VColor());
    // The cap keeps the row at 9 or below, the last entry the percentage tables have.
    int built = std::min(count, kBuiltInCount);
    for (int index = 0; index < built; ++index)
        entries[index] = BuiltIn(index / kColumns, index % kColumns);
}

bool OVColorTable::Write(VStream& stream) const
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kWrite);
    // Value also fills its argument when reading, so it needs a modifiable object; this const
    // table goes through a copy.
    OVColorTable copy = *this;
    transfer.Value(copy.count);
    for (VColor& color : copy.entries)
        transfer.Value(color);
    return transfer.Ok();
}

bool OVColorTable::Read(VStream& stream)
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kRead);
    OVColorTable read;
    transfer.Value(read.count);
    if (!transfer.Ok() || read.count != kCount)
        return false;
    for (VColor& color : read.entries)
        transfer.Value(color);
    if (!transfer.Ok())
        return false;
    *this = read;
    return true;
}
