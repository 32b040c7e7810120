// The rows a writer writes, asked for from the top, one after the other, so
// that a picture larger than memory can be made band by band while it is
// written. A row is 8-bit palette indices or blue, green, red triples.
#pragma once

#include <windows.h>

#include <cstdint>

class ImageRowSource {
public:
    virtual ~ImageRowSource() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // 8 (one palette index a pixel, 256 palette entries) or 24.
    virtual int Bits() const = 0;
    virtual const RGBQUAD* Palette() const = 0;
    // Row `y`; each call asks for the row after the one before, from 0. Null
    // when it cannot be produced.
    virtual const uint8_t* Row(int32_t y) = 0;
    // When the whole 24-bit picture is in memory as a bottom-up DIB (rows
    // padded to 4 bytes, the last row first), its bits, which a BMP writer
    // writes as they are; else null.
    virtual const uint8_t* BottomUpBits() { return nullptr; }
};

// A row's pixel `x` as blue, green, red, whatever the source's depth.
inline void SourcePixel(const ImageRowSource& source, const uint8_t* row, int32_t x, uint8_t* bgr)
{
    if (source.Bits() == 24) {
        bgr[0] = row[x * 3];
        bgr[1] = row[x * 3 + 1];
        bgr[2] = row[x * 3 + 2];
        return;
    }
    const RGBQUAD& colour = source.Palette()[row[x]];
    bgr[0] = colour.rgbBlue;
    bgr[1] = colour.rgbGreen;
    bgr[2] = colour.rgbRed;
}
