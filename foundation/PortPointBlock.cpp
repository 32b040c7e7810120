/*
 * Keeps the points in a static vector that only grows, turning a failed resize into null.
 */
#include "foundation/PortPointBlock.h"

#include <exception>
#include <vector>

POINT* SharedPointBlock(size_t count)
{
    static std::vector<POINT> points;
    try {
        if (points.size() < count)
            points.resize(count);
    } catch (const std::exception&) {
        return nullptr;
    }
    return points.data();
}
