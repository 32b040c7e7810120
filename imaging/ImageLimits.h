// The largest image the library makes, checked before anything is allocated:
// width and height above 0 and within 16 bits' range of a picture file, and
// the pixel bytes (computed in 64 bits) within one block a 32-bit process can
// hope to have.
#pragma once

#include <cstdint>

namespace ImageLimits {

constexpr int32_t kLargestSide = 65535;
constexpr uint64_t kLargestImageBytes = 0x10000000;  // 256 MB
constexpr uint64_t kLargestFileBytes = 0x10000000;

// Bytes of one DIB row of `width` pixels at `bits`, padded to 4 bytes.
uint64_t RowBytes(int64_t width, int bits);
// ImageResult::kOk, kTooLarge for dimensions past the limits, kDamaged for
// a width or height of 0 or less, kUnsupported for a depth other than 1, 4,
// 8 or 24.
int Check(int64_t width, int64_t height, int bits);

} // namespace ImageLimits
