// The colour of one pixel of an image of 24 bits or of palette indexes.
#pragma once

#include "imaging/ImageBuffer.h"

#include <cstdint>
#include <vector>

// `rgb` receives red, green and blue.
inline void PixelColour(const ImageBuffer& image, int32_t x, int32_t y, int* rgb)
{
    const uint8_t* row = image.Row(y);
    if (image.Bits() == 24) {
        rgb[0] = row[x * 3 + 2];
        rgb[1] = row[x * 3 + 1];
        rgb[2] = row[x * 3];
        return;
    }
    std::vector<uint8_t> indices(size_t(image.Width()));
    image.GetIndexRow(y, indices.data());
    const RGBQUAD& c = image.Palette()[indices[size_t(x)]];
    rgb[0] = c.rgbRed;
    rgb[1] = c.rgbGreen;
    rgb[2] = c.rgbBlue;
}
