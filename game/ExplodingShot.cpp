/*
 * Answers a hit by launching three slightly smaller shots from its own place toward random points.
 */
#include "game/ExplodingShot.h"

#include "game/GameShots.h"
#include "game/GameState.h"

#include <algorithm>

bool ExplodingShot::Hit(GameObject& other)
{
    Dot::Hit(other);
    const RECT& field = Game().playfield;
    const int32_t m = rate.Multiplier();
    const int32_t d = rate.Divisor();
    // A rate below one step per ms goes half the way up to one: 1/7 becomes 4/7.
    const int32_t multiplier = m < d ? m + (d - m) / 2 : m;
    for (int i = 0; i < 3; ++i) {
        const int32_t toX = RandomBelow(field.right);
        const int32_t toY = RandomBelow(field.bottom);
        LaunchShot(x, y, toX, toY, colour, std::max<int32_t>(halfWidth - 1, 2), multiplier, d, false);
    }
    return true;
}
