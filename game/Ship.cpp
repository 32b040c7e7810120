/*
 * Moves the player's ship and keeps its shields, shot settings and powers. ApplyThrust changes a
 * velocity held as whole pixels plus a fraction; Move turns elapsed time into ticks, adds the
 * velocity to the position, slows it, wraps at the edges and counts down the shields. Move then
 * wipes the old picture and draws the new one through DrawAt. Hit passes a touched power-up to
 * ApplyPower, whose changes stay until Init.
 */
#include "game/Ship.h"

#include "game/SolidPenAndBrush.h"
#include "game/GameState.h"
#include "game/PowerUp.h"
#include "game/ShipTriangle.h"

#include <algorithm>
#include <cstdlib>

void Ship::Init(int32_t atX, int32_t atY, int32_t aimX, int32_t aimY, COLORREF newColour)
{
    wholeX = wholeY = fractionX = fractionY = accumulatorX = accumulatorY = 0;
    aimDrawn = POINT{0, 0};
    forceTime = invulnerableTime = 0;
    shielded = false;
    powers = 0;
    shipColour = newColour;
    colour = newColour;
    shotMultiplier = 10;
    shotDivisor = 20;
    shotHalfSize = 2;
    aim = POINT{aimX, aimY};
    bounds = RECT{atX - 5, atY - 5, atX + 5, atY + 5};
    x = atX;
    y = atY;
    type = kShipType;
    tickRate.Init(1, 3);
}

void Ship::ApplyThrust(int32_t tx, int32_t ty)
{
    // A target on the ship itself has no direction and would divide by zero below.
    if (tx == x && ty == y)
        return;
    const int32_t dx = tx - x;
    const int32_t dy = ty - y;
    // Scales the longer axis to about 4096 units whatever the distance. For a target 100 right and
    // 50 down f is 40, which adds 4000 and 2000 units. Beyond 4096 pixels f is 0 and the thrust
    // does nothing.
    const int32_t f = 4096 / std::max(std::abs(dx), std::abs(dy));
    const auto thrust = [&](int32_t d, int32_t& whole, int32_t& fraction) {
        const int32_t p = d * f;
        whole += p / kFractionUnit;
        fraction += p % kFractionUnit;
        whole += fraction / kFractionUnit;
        fraction %= kFractionUnit;
    };
    thrust(dx, wholeX, fractionX);
    thrust(dy, wholeY, fractionY);
}

bool Ship::Move(int32_t elapsed, HDC dc)
{
    const int32_t n = tickRate.Steps(elapsed);
    // Moves n ticks at once and keeps the leftover fraction for the next call, so slow speeds
    // still add up. A fraction of 65536 moves one pixel on the third tick: 196608 holds one unit
    // of 196607, and 1 is left.
    const auto advance = [n](int32_t at, int32_t whole, int32_t fraction, int32_t& accumulator) {
        accumulator += n * fraction;
        const int32_t moved = at + n * whole + accumulator / kFractionUnit;
        accumulator %= kFractionUnit;
        return moved;
    };
    int32_t newX = advance(x, wholeX, fractionX, accumulatorX);
    int32_t newY = advance(y, wholeY, fractionY, accumulatorY);
    // Changes one whole pixel into fraction units when the fraction is used up, so that drag has
    // something to take from. Whole 2 with fraction 0 becomes 1 and 196607, the same speed.
    const auto borrow = [](int32_t& whole, int32_t& fraction) {
        if (fraction != 0 || whole == 0)
            return;
        if (whole > 0) {
            --whole;
            fraction = kFractionUnit;
        } else {
            ++whole;
            fraction = -kFractionUnit;
        }
    };
    borrow(wholeX, fractionX);
    borrow(wholeY, fractionY);
    const auto drag = [](int32_t& fraction) {
        if (fraction > 0)
            fraction = fraction > 2 ? fraction - 2 : 0;
        else if (fraction < 0)
            fraction = fraction < -2 ? fraction + 2 : 0;
    };
    drag(fractionX);
    drag(fractionY);
    const RECT& field = Game().playfield;
    if (newX < field.left)
        newX = field.right;
    else if (newX > field.right)
        newX = field.left;
    if (newY < field.top)
        newY = field.bottom;
    else if (newY > field.bottom)
        newY = field.top;
    // Invulnerable time runs out first, and force time waits until it is gone. The min keeps
    // either from passing zero.
    if (invulnerableTime > 0) {
        invulnerableTime -= std::min(n, invulnerableTime);
    } else if (forceTime > 0) {
        forceTime -= std::min(n, forceTime);
        if (forceTime == 0)
            Game().forceReserve = 0;
    }
    const bool timesOut = forceTime == 0 && invulnerableTime == 0;
    // Wipes with the aim and ring as last drawn, so this must come before those fields are
    // updated. The last condition removes an expired ring from a ship that stands still.
    if (drawn && (aim.x != aimDrawn.x || aim.y != aimDrawn.y || newX != x || newY != y || (shielded && timesOut)))
        DrawAt(dc, x, y, aimDrawn, RGB(0, 0, 0), shielded);
    x = newX;
    y = newY;
    aimDrawn = aim;
    drawn = true;
    shielded = !timesOut;
    type = timesOut ? kShipType : kShieldedShipType;
    Draw(dc, x, y);
    return true;
}

void Ship::DrawAt(HDC dc, int32_t atX, int32_t atY, POINT aimAt, COLORREF colourNow, bool ring)
{
    // A cloaked ship is filled black and shows as an outline.
    const COLORREF fill = (powers & kCloak) ? RGB(0, 0, 0) : colourNow;
    {
        SolidPenAndBrush paint(dc, colourNow, fill);
        ComputeShipTriangle(atX, atY, aimAt.x, aimAt.y, 5, dc, corners);
    }
    if (ring) {
        // Without a brush the ellipse leaves the ship inside it visible.
        SolidPenAndBrush ringPen(dc, colourNow);
        ::Ellipse(dc, atX - 8, atY - 8, atX + 8, atY + 8);
    }
    bounds = RECT{atX - 5, atY - 5, atX + 5, atY + 5};
}

void Ship::Draw(HDC dc, int32_t atX, int32_t atY)
{
    DrawAt(dc, atX, atY, aim, shipColour, forceTime > 0 || invulnerableTime > 0);
}

void Ship::Erase(HDC dc)
{
    const COLORREF kept = shipColour;
    // Draw takes its colour from this field, so it is black for one call.
    shipColour = RGB(0, 0, 0);
    Draw(dc, x, y);
    shipColour = kept;
}

bool Ship::Collides(const GameObject& other) const
{
    // Objects whose types share a bit pass through each other, power-ups excepted.
    return drawn && other.drawn && ((type & other.type) == 0 || other.type == kPowerUpType) && BoundsMeet(other);
}

bool Ship::Hit(GameObject& other)
{
    if (other.type == kPowerUpType) {
        if (auto* power = dynamic_cast<PowerUp*>(&other))
            ApplyPower(power->kind);
        return false;
    }
    return forceTime == 0 && invulnerableTime == 0 && (other.type & 0xF00) != 0;
}

void Ship::ApplyPower(uint32_t kind)
{
    switch (kind) {
    case kFreeField:
        invulnerableTime += 50;
        break;
    case kForceField:
        Game().forceReserve += 50;
        break;
    case kFastMissle:
        // From the starting 10, ten of these raise the multiplier to 20; the eleventh sets the
        // power bit.
        if (shotMultiplier < shotDivisor)
            ++shotMultiplier;
        else
            powers |= kFastMissle;
        break;
    case kBigMissle:
        if (shotHalfSize < 6)
            ++shotHalfSize;
        else
            powers |= kBigMissle;
        break;
    default:
        powers |= kind;
        break;
    }
}
