// What the JPEG reader and writer share: the zigzag order of an 8 x 8 block
// and the 8-point cosine transform each way, split into its even and odd
// halves.
#pragma once

#include <cstdint>

namespace JpegBlocks {

// The natural (row-major) index of the k-th coefficient in zigzag order.
extern const uint8_t kZigzag[64];

// In place, on 64 samples less 128: rows then columns.
void Forward(float block[64]);
// From dequantised coefficients in natural order to samples, level shift
// and clamping to 0-255 included.
void Inverse(const float coefficients[64], uint8_t* out, int stride);

} // namespace JpegBlocks
