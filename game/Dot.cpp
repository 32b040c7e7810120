/*
 * Turns elapsed time into whole steps on the line, redraws the ellipse when they change its place,
 * and answers false at the path's end, once the range is used up or outside the playfield.
 */
#include "game/Dot.h"

#include "game/GameState.h"
#include "game/SelectedStock.h"
#include "game/SolidPenAndBrush.h"

bool Dot::Move(int32_t elapsed, HDC dc)
{
    const int32_t n = rate.Steps(elapsed);
    const POINT p = stepper.Step(n);
    if (!drawn || p.x != x || p.y != y) {
        Draw(dc, p.x, p.y);
        drawn = true;
        x = p.x;
        y = p.y;
    }
    if (stepper.AtEnd())
        return false;
    // With a range of 5, a move of 3 steps leaves 2, and the next 3 steps end the dot.
    if (range > 0) {
        if (n >= range) {
            range = 0;
            return false;
        }
        range -= n;
    }
    const RECT& field = Game().playfield;
    return x >= field.left && x <= field.right && y >= field.top && y <= field.bottom;
}

void Dot::Draw(HDC dc, int32_t toX, int32_t toY)
{
    {
        // The old place is blacked out first, because the two ellipses can overlap after a short
        // move.
        SelectedStock black(dc, BLACK_BRUSH, BLACK_PEN);
        ::Ellipse(dc, x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight);
    }
    SolidPenAndBrush paint(dc, colour, colour);
    ::Ellipse(dc, toX - halfWidth, toY - halfHeight, toX + halfWidth, toY + halfHeight);
    bounds = RECT{toX - halfWidth, toY - halfHeight, toX + halfWidth, toY + halfHeight};
}
