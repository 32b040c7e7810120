// Windows bitmap files: the reader takes 1, 4, 8, 16, 24 and 32 bits a
// pixel, RLE8 and RLE4, colour masks and top-down rows, under any of the
// usual info headers; the writer writes 8 bits with a colour table (RLE8 when
// compressed) or 24 bits, which have no compressed form.
#pragma once

#include "imaging/ImageInfo.h"

#include <cstddef>
#include <cstdint>

class ImageBuffer;
class ImageRowSource;

namespace BmpCodec {

// ImageResult codes.
int ReadInfo(const uint8_t* data, size_t size, ImageInfo* info);
// Fills an image allocated with ReadInfo's size and depth.
int Decode(const uint8_t* data, size_t size, ImageBuffer& image);
int Write(const char* path, ImageRowSource& source, bool compress);

} // namespace BmpCodec
