/*
 * Walks a line in whole pixels: each step goes one along the longer axis and, when the summed
 * error exceeds the longer distance, one along the shorter.
 */
#include "game/LineStepper.h"

#include <cstdlib>

void LineStepper::Init(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    x_ = x0;
    y_ = y0;
    endX_ = x1;
    endY_ = y1;
    const int32_t dx = std::abs(x1 - x0);
    const int32_t dy = std::abs(y1 - y0);
    const int32_t stepX = x1 < x0 ? -1 : 1;
    const int32_t stepY = y1 < y0 ? -1 : 1;
    steep_ = dy >= dx;
    majorDelta_ = steep_ ? dy : dx;
    minorDelta_ = steep_ ? dx : dy;
    majorStep_ = steep_ ? stepY : stepX;
    minorStep_ = steep_ ? stepX : stepY;
    // Starting at half centres the sideways steps: (0,0) to (4,2) passes (1,0), (2,1) and (3,1).
    error_ = majorDelta_ >> 1;
}

POINT LineStepper::Step(int32_t count)
{
    int32_t& major = steep_ ? y_ : x_;
    int32_t& minor = steep_ ? x_ : y_;
    const int32_t endMajor = steep_ ? endY_ : endX_;
    for (int32_t i = 0; i < count && major != endMajor; ++i) {
        error_ += minorDelta_;
        if (error_ > majorDelta_) {
            error_ -= majorDelta_;
            minor += minorStep_;
        }
        major += majorStep_;
    }
    return Current();
}
