// What one run of the play loop keeps between its passes: the thrust-repeat
// and saucer-appearance rates, the point the mouse was last at and whether
// the right button holds the thrust.
#pragma once

#include "game/GameRate.h"

#include <windows.h>

#include <cstdint>

class PlayPass {
public:
    PlayPass();

    // The play loop's own handling of a message; false for those that are
    // translated and dispatched as usual.
    bool Handle(const MSG& msg);
    // Steps the objects by `elapsed` ms, replaces a lost ship (or ends the
    // game), repeats a held thrust and lets a saucer arrive; answers the
    // types of the objects stepped.
    int32_t Step(int32_t elapsed);

    POINT remembered{0, 0};
    bool thrustHeld = false;

private:
    GameRate thrustRepeat_;
    GameRate appearance_;
};
