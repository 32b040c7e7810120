// Walks the pixels of a line from one point toward another, a few at a time.
#pragma once

#include <windows.h>

#include <cstdint>

class LineStepper {
public:
    void Init(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Up to `count` steps, stopping where the major coordinate reaches the
    // end's; answers the current point.
    POINT Step(int32_t count);
    bool AtEnd() const { return x_ == endX_ && y_ == endY_; }

    POINT Current() const { return POINT{x_, y_}; }
    void SetCurrent(int32_t x, int32_t y) { x_ = x; y_ = y; }
    void SetEnd(int32_t x, int32_t y) { endX_ = x; endY_ = y; }

private:
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t endX_ = 0;
    int32_t endY_ = 0;
    bool steep_ = false;
    int32_t majorDelta_ = 0;
    int32_t minorDelta_ = 0;
    int32_t error_ = 0;
    int32_t majorStep_ = 1;
    int32_t minorStep_ = 1;
};
