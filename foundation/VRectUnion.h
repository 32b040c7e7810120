// The smallest rectangle holding every rectangle added to it: the repaint
// of several objects gathered into one.
#pragma once

#include "foundation/VRect.h"

#include <algorithm>

class VRectUnion {
public:
    void Add(const VRect& rect)
    {
        if (!any_) {
            any_ = true;
            united_ = rect;
            return;
        }
        united_.top = std::min(united_.top, rect.top);
        united_.left = std::min(united_.left, rect.left);
        united_.bottom = std::max(united_.bottom, rect.bottom);
        united_.right = std::max(united_.right, rect.right);
    }
    // False until a rectangle was added.
    bool Any() const { return any_; }
    const VRect& United() const { return united_; }

private:
    bool any_ = false;
    VRect united_;
};
