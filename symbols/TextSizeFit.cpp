/*
 * Narrows a bracket of two sizes until they are adjacent, then returns the lower one.
 */
#include "symbols/TextSizeFit.h"

#include <algorithm>

int32_t LargestFittingTextSize(int32_t size, int32_t smallest, int32_t width,
                               const std::function<int32_t(int32_t size)>& measure)
{
    if (size <= smallest)
        return size;
    const int32_t measured = measure(size);
    if (measured <= width)
        return size;
    // `fits` is taken when nothing larger fits; `wide` is known too wide.
    int32_t fits = smallest, wide = size;
    // Size 40 measured at 200 for a width of 150 gives 40 * 150 / 200 = 30; the 64-bit product
    // cannot overflow.
    int32_t probe = measured > 0 && width > 0 ? int32_t(int64_t(size) * width / measured) : fits + (wide - fits) / 2;
    while (wide - fits > 1) {
        // Keeping the probe strictly inside the bracket makes every pass shrink it, so the loop
        // ends.
        probe = std::clamp(probe, fits + 1, wide - 1);
        if (measure(probe) <= width)
            fits = probe;
        else
            wide = probe;
        probe = fits + (wide - fits) / 2;
    }
    return fits;
}
