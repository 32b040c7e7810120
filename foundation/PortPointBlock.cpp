#include "foundation/PortPointBlock.h"

#include <exception>

POINT* GrowPointBlock(std::vector<POINT>& points, size_t count)
{
    try {
        if (points.size() < count)
            points.resize(count);
    } catch (const std::exception&) {
        return nullptr;
    }
    return points.data();
}
