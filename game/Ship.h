// The player's ship: fixed-point velocity with drag, wrap-around at the
// field's edges, force field and invulnerable times, guns and powers.
#pragma once

#include "game/GameObject.h"
#include "game/GameRate.h"

class Ship : public GameObject {
public:
    // A fraction of velocity is counted in 1/196607 pixel per tick.
    static constexpr int32_t kFractionUnit = 196607;

    void Init(int32_t x, int32_t y, int32_t aimX, int32_t aimY, COLORREF colour);
    // One thrust toward (tx, ty).
    void ApplyThrust(int32_t tx, int32_t ty);
    void SetAim(int32_t aimX, int32_t aimY) { aim = POINT{aimX, aimY}; }

    bool Move(int32_t elapsed, HDC dc) override;
    void Draw(HDC dc, int32_t x, int32_t y) override;
    void Erase(HDC dc) override;
    bool Collides(const GameObject& other) const override;
    bool Hit(GameObject& other) override;

    // What the ship gains from a power-up of `kind`.
    void ApplyPower(uint32_t kind);

    int32_t wholeX = 0, wholeY = 0;
    int32_t fractionX = 0, fractionY = 0;
    int32_t accumulatorX = 0, accumulatorY = 0;
    COLORREF shipColour = 0;
    POINT aim{0, 0};
    POINT aimDrawn{0, 0};
    GameRate tickRate;
    bool shielded = false;
    int32_t forceTime = 0;
    int32_t invulnerableTime = 0;
    int32_t shotMultiplier = 10;
    int32_t shotDivisor = 20;
    int32_t shotHalfSize = 2;
    uint32_t powers = 0;
    POINT corners[4]{};

private:
    void DrawAt(HDC dc, int32_t atX, int32_t atY, POINT aimAt, COLORREF colourNow, bool ring);
};
