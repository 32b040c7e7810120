/*
 * Sets up a rock on top of a saucer's path and breaks it into smaller rocks when hit.
 */
#include "game/Rock.h"

#include "game/GameState.h"

void Rock::Init(int32_t rockSize, const POINT* startPoint)
{
    size = rockSize;
    // Comes first, as the lines below replace the rates, half sizes and type it sets.
    Saucer::Init(startPoint, nullptr);
    rate.SetDivisor(rate.Divisor() + Game().level);
    colour = RGB(127, 127, 127);
    shotRate.Init(0, 1);
    colourCycle.Init(0, 1);
    halfWidth = RandomBelow(8) + 8 * size;
    halfHeight = RandomBelow(8) + 8 * size;
    type = kRockType;
}

bool Rock::Hit(GameObject& other)
{
    const int32_t oldSize = size;
    --size;
    if (oldSize >= 2) {
        const POINT here{x, y};
        // Size 3 leaves two of size 2; size 2 leaves three of size 1.
        const int32_t pieces = oldSize == 3 ? 2 : 3;
        for (int32_t i = 0; i < pieces; ++i) {
            auto* piece = new Rock;
            piece->Init(size, &here);
            AddGameObject(piece);
        }
    }
    return Saucer::Hit(other);
}
