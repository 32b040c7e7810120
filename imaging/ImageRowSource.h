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
    // Of a 24-bit source, the rows from `y` that lie together in memory as a
    // bottom-up DIB holds them (padded to 4 bytes, the last row lowest), which
    // a BMP writer writes as they are: how many, with `*lowest` the last of
    // them; 0 when the source holds none so. Taken in place of those rows,
    // they stay as they are through the next call for rows, and may change
    // in the one after, so that they are written while the next are made.
    virtual int32_t BottomUpRows(int32_t /*y*/, const uint8_t** /*lowest*/) { return 0; }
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
