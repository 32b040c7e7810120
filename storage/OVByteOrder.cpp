/*
 * Converts records between big-endian and little-endian order in place, and reads single values
 * from bytes. SwapByTemplate walks a whole record by one of the layouts here, while Swap16At and
 * Swap32At turn one field. The readers build values by shifts, so they need no alignment and work
 * the same on any host, but they check no length: the caller must have 2 or 4 bytes there.
 */
#include "storage/OVByteOrder.h"

#include <algorithm>

namespace OVByteOrder {

const char kFileHeader140[] = {'d', 6, 'b', 26, 'd', 1, 'b', 4, 'd', 48, 0};
const char kPreferences286[] = {'b', 24, 'd', 6, 'l', 2, 'd', 12, 'b', 96, 'X', 2, 'b', 4, 'l', 1, 'b', 10, 'd', 1,
                                'l', 1, 'b', 4, 'l', 2, 'b', 4, 'l', 2, 'b', 14, 'l', 2, 'b', 6, 'l', 2, 'd', 9, 0};
const char kDrawing118[] = {'d', 1, 'd', 1, 'c', 2, 'c', 2, 'd', 2, 'l', 1, 'd', 7, 'l', 1, 'd', 3, 'l', 2, 'd', 3,
                            'l', 2, 'd', 3, 'l', 2, 'd', 8, 'l', 1, 'd', 1, 'l', 3, 'd', 4, 0};
// Covers the first 70 bytes of a 74-byte object; each of the three tails below covers the last 4,
// so the object's type decides which tail follows.
const char kObject74Head[] = {'d', 5, 'c', 8, 'l', 1, 'c', 2, 'l', 2, 'd', 6, 'l', 2, 'd', 6, 'l', 1, 'c', 2, 0};
const char kObjectTailLineOrGroup[] = {'d', 1, 'c', 1, 'c', 1, 0};
const char kObjectTailConnector[] = {'d', 2, 0};
const char kObjectTailPicture[] = {'l', 1, 0};
const char kCustomShape44[] = {'d', 7, 'b', 18, 'd', 2, 'd', 4, 0};
const char kLineEnd20[] = {'d', 5, 'b', 2, 'd', 3, 'b', 2, 0};
const char kLine28[] = {'d', 7, 'b', 2, 'l', 1, 'b', 4, 'l', 1, 0};
const char kLinePoint12[] = {'d', 3, 'b', 2, 'd', 2, 0};
// Traced: 4 bytes, then 3 × 2 to offset 10, 2 plain bytes to 12, then 4 × 2 to 20, the size in the
// name.
const char kStyleRun20[] = {'l', 1, 'd', 3, 'b', 2, 'd', 4, 0};

bool SwapByTemplate(uint8_t* record, uint32_t length, const char* layout)
{
    uint32_t at = 0;
    for (const char* step = layout; step[0] != 0; step += 2) {
        // The cast makes counts above 127 negative, and so skipped, whether plain char is signed
        // or not.
        const int count = static_cast<signed char>(step[1]);
        if (count <= 0)
            continue;
        uint32_t width = 1;
        bool reverse = false;
        switch (step[0]) {
        case 'd': case 'D': width = 2; reverse = true; break;
        case 'l': case 'L': width = 4; reverse = true; break;
        case 'p': case 'P': width = 4; break;
        case 'X': width = 10; break;
        default: break;
        }
        const uint32_t span = width * uint32_t(count);
        // Tested before the step touches anything, so a field group that would cross the end is
        // left wholly unswapped, though earlier groups stay swapped.
        if (span > length - at || at > length)
            return false;
        if (reverse)
            for (uint32_t field = 0; field < uint32_t(count); ++field)
                std::reverse(record + at + field * width, record + at + (field + 1) * width);
        at += span;
    }
    return true;
}

bool Swap16At(uint8_t* record, uint32_t length, uint32_t offset)
{
    // Comparing by subtraction after the first test keeps a huge offset from wrapping round, as
    // offset + 2 could.
    if (offset > length || length - offset < 2)
        return false;
    std::swap(record[offset], record[offset + 1]);
    return true;
}

bool Swap32At(uint8_t* record, uint32_t length, uint32_t offset)
{
    if (offset > length || length - offset < 4)
        return false;
    std::reverse(record + offset, record + offset + 4);
    return true;
}

uint16_t ReadBig16(const uint8_t* at) { return uint16_t((at[0] << 8) | at[1]); }
uint32_t ReadBig32(const uint8_t* at) { return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3]; }
uint16_t ReadLittle16(const uint8_t* at) { return uint16_t(at[0] | (at[1] << 8)); }
uint32_t ReadLittle32(const uint8_t* at) { return at[0] | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24); }

} // namespace OVByteOrder
