// How a field's value is drawn: font number, point size, style bits (bit 0
// bold, 1 italic, 2 underline), a fixed 34, the colour and a reserved word.
#pragma once

#include "foundation/VColor.h"

#include <cstdint>

#pragma pack(push, 1)
struct OVFieldStyle {
    static constexpr int16_t kFixed = 34;

    int32_t fontNumber;
    int32_t pointSize;
    int32_t styleBits;
    int16_t fixed;
    VColor color;
    int16_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(OVFieldStyle) == 24, "a field style is 24 bytes");
