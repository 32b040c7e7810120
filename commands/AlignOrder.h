// The order in which Distribute spreads rectangles along one axis: by near
// edge (left, or top when vertical), ties settled as a selection sort settles
// them in which a later rectangle with the same near edge wins when its other
// coordinate is smaller than that of the rectangle at the place being filled.
// That order is kept exactly, since it decides where tied rectangles go, but
// found in O(n log n): a tree of the remaining rectangles answers each step
// of the selection sort in logarithmic time.
#pragma once

#include "foundation/VRect.h"

#include <cstddef>
#include <vector>

class AlignOrder {
public:
    // Positions into `rects`, in distributing order.
    static std::vector<size_t> Along(const std::vector<VRect>& rects, bool vertical);
};
