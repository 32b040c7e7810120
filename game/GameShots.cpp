/*
 * Builds a shot with its path, type and size and links it into the object list, which owns it;
 * callers only borrow the returned pointer.
 */
#include "game/GameShots.h"

#include "game/ExplodingShot.h"
#include "game/GameState.h"
#include "game/Ship.h"

Dot* LaunchShot(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF colour, int32_t halfSize, int32_t multiplier,
                int32_t divisor, bool mayExplode)
{
    const Ship* ship = Game().ship;
    Dot* shot = mayExplode && ship && (ship->powers & kExplodeAmmo) ? new ExplodingShot : new Dot;
    // The ray has no step limit, so a miss flies on until it leaves the playfield.
    shot->SetRayPath(x0, y0, x1, y1, colour, multiplier, divisor);
    shot->type = kOwnShotType;
    shot->halfWidth = halfSize;
    shot->halfHeight = halfSize;
    AddGameObject(shot);
    return shot;
}
