// A rock: drifts like a saucer, never shoots, and splits when hit.
#pragma once

#include "game/Saucer.h"

class Rock : public Saucer {
public:
    // Size 3 is large, 2 medium, 1 small.
    void Init(int32_t size, const POINT* start);

    void Draw(HDC dc, int32_t x, int32_t y) override { Dot::Draw(dc, x, y); }
    bool Hit(GameObject& other) override;

    int32_t size = 0;
};
