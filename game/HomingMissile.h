// A saucer's missile that turns toward the ship's present place every move.
#pragma once

#include "game/Dot.h"

class HomingMissile : public Dot {
public:
    bool Move(int32_t elapsed, HDC dc) override;
};
