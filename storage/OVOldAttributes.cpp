/*
 * Stateless conversions of old attribute codes, by table or small sums. None reports failure:
 * codes outside the expected range still give a value.
 */
#include "storage/OVOldAttributes.h"

namespace OVOldAttributes {

// Old pattern 12 becomes 3, and 3 to 11 move up by one to make room, so 11 becomes 12. 1, 2 and
// anything above 12 pass unchanged.
int32_t Pattern(int32_t old)
{
    if (old == 12)
        return 3;
    if (old <= 0)
        return 1;
    if (old >= 3 && old <= 11)
        return old + 1;
    return old;
}

int16_t Arrowhead(int32_t code)
{
    static const int16_t table[18] = {1, 4, 6, 20, 5, 24, 21, 7, 22, 23, 2, 8, 22, 13, 10, 12, 9, 15};
    return code >= 0 && code < 18 ? table[code] : 1;
}

// A width of 5 becomes 3; 2 and below become 0.
int32_t PenWidth(int32_t old) { return old > 2 ? old - 2 : 0; }

int16_t Justification(int32_t code)
{
    // Code 6 is in the middle row (32) and the last column (6 % 3 = 0, so 4), giving 36. Codes
    // outside 1 to 9 get the middle row.
    const int16_t vertical = code >= 1 && code <= 3 ? 16 : code >= 7 && code <= 9 ? 64 : 32;
    const int32_t column = code % 3;
    const int16_t horizontal = column == 2 ? 2 : column == 0 ? 4 : 1;
    return int16_t(vertical + horizontal);
}

uint16_t TextEditJustification(int16_t code)
{
    if (code == 1)
        return 16384;
    if (code == -1)
        return 8192;
    return 4096;
}

uint32_t StyleFlags(uint32_t old)
{
    // Bits not listed are dropped: 0x84000000 becomes 0x10 | 0x4 = 0x14.
    static const struct {
        uint32_t from, to;
    } bits[] = {
        {0x80000000u, 0x10}, {0x40000000u, 0x20}, {0x10000000u, 0x100}, {0x00200000u, 0x200},
        {0x08000000u, 0x1},  {0x04000000u, 0x4},  {0x02000000u, 0x2},   {0x01000000u, 0x8},
    };
    uint32_t flags = 0;
    for (const auto& bit : bits)
        if (old & bit.from)
            flags |= bit.to;
    return flags;
}

VColor Colour(uint16_t red, uint16_t green, uint16_t blue) { return VColor(VColor::kColor, red, green, blue); }

VColor ColourCode(uint32_t code)
{
    static const uint16_t named[8][3] = {
        {0, 0, 0},      {0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0},      {0, 0x8000, 0},
        {0, 0, 0xFFFF}, {0, 0xFFFF, 0xFFFF},      {0xFFFF, 0, 0xFFFF}, {0xFFFF, 0xFFFF, 0},
    };
    if (code >= 1 && code <= 8)
        return Colour(named[code - 1][0], named[code - 1][1], named[code - 1][2]);
    // Each byte becomes the high byte of its 16-bit component, so 0xFF gives 0xFF00, not the
    // 0xFFFF of the named colours.
    return Colour(uint16_t(((code >> 8) & 0xFF) << 8), uint16_t(((code >> 16) & 0xFF) << 8),
                  uint16_t(((code >> 24) & 0xFF) << 8));
}

} // namespace OVOldAttributes
