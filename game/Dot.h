// A filled ellipse on a path: own and enemy shots and debris.
#pragma once

#include "game/PathObject.h"

class Dot : public PathObject {
public:
    bool Move(int32_t elapsed, HDC dc) override;
    void Draw(HDC dc, int32_t x, int32_t y) override;

    int32_t halfWidth = 2;
    int32_t halfHeight = 2;
    // Steps left before the dot goes; 0 is unlimited.
    int32_t range = 0;

protected:
    void ClearRange() override { range = 0; }
};
