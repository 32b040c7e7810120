// Where the parts of a stored device-independent bitmap lie, checked against
// the size of its block before GDI reads any of it: the header, the colour
// masks and table, and the pixel bits as the published format places them.
#pragma once

#include <cstdint>

struct StoredDibLayout {
    uint32_t headerSize = 0;   // 12 for the old core header, 40 and up otherwise
    int32_t width = 0;
    int32_t height = 0;        // rows; negative for top-down rows
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t colorCount = 0;   // entries of the colour table
    uint32_t bitsOffset = 0;   // from the start of the block
    uint32_t bitsSize = 0;     // bytes of pixel data GDI reads

    int32_t Rows() const { return height < 0 ? -height : height; }

    // False for a header, colour table or bits that do not fit in `size`
    // bytes, or for values the format does not allow.
    static bool Measure(const void* data, uint32_t size, StoredDibLayout* layout);
};
