// The LZW code of TIFF strips: codes of 9 to 12 bits, most significant bit
// first, with the clear and end codes and the width growing one code early.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TiffLzw {

// Decodes into `out`; true when exactly `wanted` bytes came out (more are
// cut off).
bool Decode(const uint8_t* in, size_t size, uint8_t* out, size_t wanted);
// Encodes `size` bytes, for tests of the decoder.
std::vector<uint8_t> Encode(const uint8_t* in, size_t size);

} // namespace TiffLzw
