// How a field's numbers look: the negative style, thousands separators,
// decimal places (-1 as computed) and the prefix and suffix of currency and
// percent values. 39 bytes inside a field definition.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct OVNumberFormat {
    enum NegativeStyle : uint8_t { kLeadingMinus = 1, kParentheses = 2, kRed = 3 };

    uint16_t reserved1;
    uint16_t reserved2;
    uint8_t negativeStyle;
    uint8_t thousandsSeparators;
    int8_t decimalPlaces;
    char prefix[16];
    char suffix[16];
};
#pragma pack(pop)
static_assert(sizeof(OVNumberFormat) == 39, "a number format is 39 bytes");
