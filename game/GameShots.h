// Shots of the ship and of exploding shots.
#pragma once

#include <windows.h>

#include <cstdint>

class Dot;

// Adds an own shot on a ray from (x0, y0) through (x1, y1); an exploding one
// when `mayExplode` and the ship holds ExplodeAmmo.
Dot* LaunchShot(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF colour, int32_t halfSize, int32_t multiplier,
                int32_t divisor, bool mayExplode);
