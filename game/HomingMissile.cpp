/*
 * Restarts the line toward the ship before each move, once a first draw has set its position.
 */
#include "game/HomingMissile.h"

#include "game/GameState.h"
#include "game/Ship.h"

bool HomingMissile::Move(int32_t elapsed, HDC dc)
{
    if (drawn)
        if (Ship* ship = Game().ship)
            stepper.Init(x, y, ship->x, ship->y);
    return Dot::Move(elapsed, dc);
}
