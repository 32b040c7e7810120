/*
 * Gives a saucer its random path, speed, size and shooting rate, then moves, draws and ends it on
 * top of Dot. Move wraps the position at the edges, advances the stripe's colour and fires at the
 * ship, handing new shots to the game's object list. Rocks run through the same Init, Move and
 * Hit, so the type field decides what applies to saucers alone.
 */
#include "game/Saucer.h"

#include "game/SolidPenAndBrush.h"
#include "game/GameState.h"
#include "game/HomingMissile.h"
#include "game/PowerUp.h"
#include "game/Ship.h"

#include <algorithm>

void Saucer::Init(const POINT* startPoint, const POINT* targetPoint)
{
    GameState& game = Game();
    const RECT& field = game.playfield;
    POINT from = startPoint ? *startPoint : POINT{0, RandomBelow(field.bottom)};
    POINT to;
    if (targetPoint) {
        to = *targetPoint;
    } else {
        to.x = startPoint ? RandomBelow(field.right) : field.right;
        to.y = RandomBelow(field.bottom);
    }
    // With neither end given, swapping the x ends makes it enter from the right and fly left.
    if (!startPoint && !targetPoint && Coin())
        std::swap(from.x, to.x);
    const COLORREF pathColour = GameColour(RandomBelow(kGameColourCount));
    // Stays 1 below level 8; level 8 gives 1 or 2, level 12 up to 3.
    const int32_t multiplier = RandomBelow(std::max<int32_t>(game.level, 4) / 4) + 1;
    const int32_t divisor = game.level + RandomBelow(10) + 5;
    SetRayPath(from.x, from.y, to.x, to.y, pathColour, multiplier, divisor);
    halfWidth = 16;
    halfHeight = 4;
    homing = false;
    if (RandomBelow(7) == 4) {
        homing = true;
        shotRate.Init(1, 2500);
        halfWidth = 20;
        halfHeight = 6;
    } else {
        const int32_t shots = RandomBelow(5) == 3 ? RandomBelow(5) + 1 : 0;
        shotRate.Init(shots, 5000);
    }
    colourCycle.Init(RandomBelow(5) + 1, 50);
    stripe = RandomBelow(kGameColourCount);
    type = kSaucerType;
}

bool Saucer::Move(int32_t elapsed, HDC dc)
{
    if (!Dot::Move(elapsed, dc)) {
        // Off one edge, on at the opposite one.
        const RECT& field = Game().playfield;
        POINT p = stepper.Current();
        if (p.x < field.left)
            p.x = field.right;
        else if (p.x > field.right)
            p.x = field.left;
        if (p.y < field.top)
            p.y = field.bottom;
        else if (p.y > field.bottom)
            p.y = field.top;
        stepper.SetCurrent(p.x, p.y);
    }
    if (colourCycle.Steps(elapsed) > 0)
        stripe = (stripe + 1) % kGameColourCount;
    Ship* ship = Game().ship;
    // The order matters: while the ship is missing or cloaked, Steps is not called and the elapsed
    // time is not counted toward a shot.
    if (ship && !(ship->powers & kCloak) && shotRate.Steps(elapsed) > 0) {
        Dot* shot;
        if (homing) {
            shot = new HomingMissile;
        } else {
            shot = new Dot;
        }
        // Aimed at where the ship is now, without allowing for its motion.
        shot->SetRayPath(x, y, ship->x, ship->y, colour, 1, 7);
        if (homing)
            shot->range = Game().playfield.bottom / 2;
        shot->type = kEnemyShotType;
        AddGameObject(shot);
    }
    return true;
}

void Saucer::Draw(HDC dc, int32_t toX, int32_t toY)
{
    Dot::Draw(dc, toX, toY);
    // A black body means the saucer is being wiped, and a coloured stripe would stay behind on the
    // field.
    if (colour == RGB(0, 0, 0))
        return;
    SolidPenAndBrush stripePen(dc, GameColour(stripe));
    ::MoveToEx(dc, toX - halfWidth, toY, nullptr);
    ::LineTo(dc, toX + halfWidth, toY);
}

bool Saucer::Hit(GameObject& other)
{
    Dot::Hit(other);
    // The type test keeps rocks, which also end up here, from leaving a power-up.
    if (type == kSaucerType && Coin()) {
        auto* power = new PowerUp;
        power->Init(x, y);
        AddGameObject(power);
    }
    return true;
}
