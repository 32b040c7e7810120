/*
 * Measures DIB rows and refuses image sizes that are out of bounds.
 */
#include "imaging/ImageLimits.h"

#include "imaging/ImageResult.h"

namespace ImageLimits {

uint64_t RowBytes(int64_t width, int bits)
{
    // Five pixels at 24 bits are 120 bits, so 4 words or 16 bytes.
    return ((uint64_t(width) * uint64_t(bits) + 31) / 32) * 4;
}

int Check(int64_t width, int64_t height, int bits)
{
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return ImageResult::kUnsupported;
    if (width <= 0 || height <= 0)
        return ImageResult::kDamaged;
    if (width > kLargestSide || height > kLargestSide)
        return ImageResult::kTooLarge;
    // With both sides capped above, this product cannot overflow.
    if (RowBytes(width, bits) * uint64_t(height) > kLargestImageBytes)
        return ImageResult::kTooLarge;
    return ImageResult::kOk;
}

} // namespace ImageLimits
