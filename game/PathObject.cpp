/*
 * Prepares the rate and line of a moving object, and erases it through its own Draw.
 */
#include "game/PathObject.h"

#include <algorithm>

void PathObject::SetPath(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF pathColour, int32_t multiplier,
                         int32_t divisor)
{
    start = POINT{x0, y0};
    target = POINT{x1, y1};
    colour = pathColour;
    bounds = RECT{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    rate.Init(multiplier, divisor);
    stepper.Init(x0, y0, x1, y1);
}

void PathObject::SetRayPath(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF pathColour, int32_t multiplier,
                            int32_t divisor)
{
    // SetPath comes first: its target fixes the slope and direction, which stay when only the end
    // is replaced below.
    SetPath(x0, y0, x1, y1, pathColour, multiplier, divisor);
    ClearRange();
    // The walk halts only where its major coordinate reaches -1.
    stepper.SetEnd(-1, -1);
}

void PathObject::Erase(HDC dc)
{
    // Draw paints in the object's colour, so black is swapped in and the real colour put back
    // afterwards.
    const COLORREF kept = colour;
    colour = RGB(0, 0, 0);
    Draw(dc, x, y);
    drawn = false;
    colour = kept;
}
