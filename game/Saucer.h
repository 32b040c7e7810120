// A saucer: crosses the field, wrapping at its edges, cycles its stripe's
// colour and shoots at the ship now and then.
#pragma once

#include "game/Dot.h"

class Saucer : public Dot {
public:
    // Without a start it enters at a random height of the left or right
    // edge; without a target it heads for a random height of the other.
    void Init(const POINT* start, const POINT* target);

    bool Move(int32_t elapsed, HDC dc) override;
    void Draw(HDC dc, int32_t x, int32_t y) override;
    bool Hit(GameObject& other) override;

    GameRate shotRate;
    GameRate colourCycle;
    int32_t stripe = 0;
    bool homing = false;
};
