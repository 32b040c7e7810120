// TIFF files of one image in strips: uncompressed, PackBits or LZW (with or
// without horizontal differencing); bilevel, 4- and 8-bit grey or palette,
// and 8-bit RGB with or without an extra sample, either byte order. The
// writer writes uncompressed strips, 8-bit palette or 24-bit RGB; CCITT
// compression (code 2) is for bilevel images only, so it is refused.
#pragma once

#include "imaging/ImageInfo.h"

#include <cstddef>
#include <cstdint>

class ImageBuffer;
class ImageRowSource;

namespace TiffCodec {

int ReadInfo(const uint8_t* data, size_t size, ImageInfo* info);
int Decode(const uint8_t* data, size_t size, ImageBuffer& image);
// `compression` 0 (none) or 2.
int Write(const char* path, ImageRowSource& source, int compression);

} // namespace TiffCodec
