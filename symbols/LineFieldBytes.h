// Little-endian reading and writing of the fixed-width integers of the line
// fields (point blocks, connections, id lists, crossing lists).
#pragma once

#include "foundation/VPoint.h"
#include "foundation/VRect.h"

#include <cstdint>
#include <vector>

namespace LineFieldBytes {

// Built byte by byte, so any alignment and host byte order will do: 0x34, 0x12 gives 0x1234.
inline uint16_t Get16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

inline uint32_t Get32(const uint8_t* bytes)
{
    // Widened before shifting, as a top byte of 0x80 or more would overflow a signed int.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

inline VRect GetRect(const uint8_t* bytes)
{
    // The signed casts bring back negative coordinates: 0xFFF6 becomes -10.
    return VRect(int16_t(Get16(bytes)), int16_t(Get16(bytes + 2)), int16_t(Get16(bytes + 4)),
                 int16_t(Get16(bytes + 6)));
}

inline void Put16(uint8_t* bytes, uint16_t value)
{
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
}

inline void Put32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

// Writes eight bytes in the order GetRect reads them; the caller provides the room.
inline void PutRect(uint8_t* bytes, const VRect& rect)
{
    Put16(bytes, uint16_t(rect.top));
    Put16(bytes + 2, uint16_t(rect.left));
    Put16(bytes + 4, uint16_t(rect.bottom));
    Put16(bytes + 6, uint16_t(rect.right));
}

} // namespace LineFieldBytes
