// The size at which a label fits a width, found in a few measurements
// rather than one per point: widths grow with the size, so the size is
// searched between the smallest allowed and the one that does not fit, the
// first probe where the text would just fit if its width grew in proportion.
#pragma once

#include <cstdint>
#include <functional>

// The largest size from `smallest` to `size` at which `measure` (the width
// at a size) is no more than `width`: `size` itself when it fits or is not
// above `smallest`, `smallest` when no larger size fits (it may be too wide
// itself; `measure` is not asked about it).
int32_t LargestFittingTextSize(int32_t size, int32_t smallest, int32_t width,
                               const std::function<int32_t(int32_t size)>& measure);
