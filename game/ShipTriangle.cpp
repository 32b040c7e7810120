/*
 * Works out an arrowhead with its tip toward a target and draws it when given a device context.
 * The shape is first built with its tip on the centre point, then shifted so that its bounding box
 * is centred there.
 */
#include "game/ShipTriangle.h"

#include <algorithm>
#include <cmath>

void ComputeShipTriangle(int32_t ax, int32_t ay, int32_t tx, int32_t ty, int32_t size, HDC dc, POINT corners[4])
{
    // Half the base width; the length is twice this. Size 5 gives 7, so 14 by 14 pixels.
    int32_t e = size > 1 ? size + 2 : 3;
    const int32_t dx = ax - tx;
    const int32_t dy = ay - ty;
    POINT tip{ax, ay};
    POINT first, second;
    // Straight directions avoid the rounding of the angle branch. A target equal to the centre
    // lands here and points up.
    if (dx == 0) {
        if (dy < 0)
            e = -e;
        first = POINT{ax - e, ay + 2 * e};
        second = POINT{ax + e, ay + 2 * e};
    } else if (dy == 0) {
        if (dx < 0)
            e = -e;
        first = POINT{ax + 2 * e, ay - e};
        second = POINT{ax + 2 * e, ay + e};
    } else {
        const double angle = std::atan2(double(dy), double(dx));
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const int32_t bx = int32_t(ax + 2 * e * c);
        const int32_t by = int32_t(ay + 2 * e * s);
        first = POINT{int32_t(bx + e * s), int32_t(by - e * c)};
        second = POINT{int32_t(bx - e * s), int32_t(by + e * c)};
    }
    const auto middle = [](int32_t a, int32_t b, int32_t c) {
        const int32_t low = std::min({a, b, c});
        const int32_t high = std::max({a, b, c});
        return low + ((high - low) >> 1);
    };
    // Pointing up from y 80 at size 5, the shape spans 80 to 94; its middle 87 shifts it up by 7.
    const int32_t mx = middle(tip.x, first.x, second.x) - ax;
    const int32_t my = middle(tip.y, first.y, second.y) - ay;
    for (POINT* p : {&tip, &first, &second}) {
        p->x -= mx;
        p->y -= my;
    }
    corners[0] = first;
    corners[1] = second;
    corners[2] = tip;
    corners[3] = first;
    if (dc && (first.x != second.x || first.y != second.y))
        ::Polygon(dc, corners, 4);
}
