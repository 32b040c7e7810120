// BIF files: a headerless 640 x 480 grey image, one byte a pixel from the
// top. The writer writes the picture's top-left 640 x 480 in grey, white
// where the picture is smaller.
#pragma once

#include <cstddef>
#include <cstdint>

class ImageBuffer;
class ImageRowSource;

namespace BifCodec {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

// Fills an 8-bit image of 640 x 480 with a grey colour table.
int Decode(const uint8_t* data, size_t size, ImageBuffer& image);
int Write(const char* path, ImageRowSource& source);

} // namespace BifCodec
