// PCX files: 1, 2, 4 and 8 bits a pixel in one plane, 1 bit in 3 or 4
// planes (16 colours), and 8 bits in 3 or 4 planes (24-bit colour), with the
// header's 16-colour palette or the 256-colour one at the end. The writer
// writes 8 bits with a 256-colour palette or 24 bits as three planes,
// run-length encoded.
#pragma once

#include "imaging/ImageInfo.h"

#include <cstddef>
#include <cstdint>

class ImageBuffer;
class ImageRowSource;

namespace PcxCodec {

int ReadInfo(const uint8_t* data, size_t size, ImageInfo* info);
int Decode(const uint8_t* data, size_t size, ImageBuffer& image);
int Write(const char* path, ImageRowSource& source);

} // namespace PcxCodec
