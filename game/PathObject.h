// An object that travels a straight path at a rate of its own.
#pragma once

#include "game/GameObject.h"
#include "game/GameRate.h"
#include "game/LineStepper.h"

class PathObject : public GameObject {
public:
    // From (x0, y0) toward (x1, y1); the position becomes the first stepped
    // point at the first move.
    void SetPath(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF colour, int32_t multiplier, int32_t divisor);
    // The same path, going on past its target until it leaves the field.
    void SetRayPath(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF colour, int32_t multiplier, int32_t divisor);

    // Draws itself in black at its position.
    void Erase(HDC dc) override;

    POINT start{0, 0};
    POINT target{0, 0};
    GameRate rate;
    LineStepper stepper;

protected:
    // What SetRayPath does besides the path: a dot clears its range.
    virtual void ClearRange() {}
};
