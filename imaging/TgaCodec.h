// Targa files: colour-mapped, true-colour and grey images (types 1, 2, 3)
// and their run-length forms (9, 10, 11), either origin. The writer writes
// 8-bit colour-mapped or 24-bit true-colour rows from the top, run-length
// encoded when asked.
#pragma once

#include "imaging/ImageInfo.h"

#include <cstddef>
#include <cstdint>

class ImageBuffer;
class ImageRowSource;

namespace TgaCodec {

int ReadInfo(const uint8_t* data, size_t size, ImageInfo* info);
int Decode(const uint8_t* data, size_t size, ImageBuffer& image);
int Write(const char* path, ImageRowSource& source, bool compress);

} // namespace TgaCodec
