/*
 * Sends a power-up from the given point toward a random edge of the playfield and shows it as a
 * text label. Init settles the path, colour and kind; Draw turns the kind into its text, blacks
 * out the last rectangle and stores the new one in bounds. Draw and Erase both wipe by that stored
 * rectangle, so it has to match what was last drawn.
 */
#include "game/PowerUp.h"

#include "game/SelectedStock.h"
#include "game/SolidPenAndBrush.h"
#include "game/GameState.h"

#include <cstring>

void PowerUp::Init(int32_t atX, int32_t atY)
{
    const RECT& field = Game().playfield;
    POINT to{0, 0};
    switch (RandomBelow(4)) {
    case 0:
        to = POINT{RandomBelow(field.right - 100) + 10, 0};
        break;
    case 1:
        to = POINT{0, RandomBelow(field.bottom - 100) + 10};
        break;
    case 2:
        to = POINT{RandomBelow(field.right - 100) + 10, field.bottom};
        break;
    default:
        to = POINT{field.right, RandomBelow(field.bottom - 100) + 10};
        break;
    }
    SetRayPath(atX, atY, to.x, to.y, GameColour(RandomBelow(kGameColourCount)), 1, 15);
    type = kPowerUpType;
    // The level widens the choice: levels 0 to 4 pick from the 6 lowest bits, 5 to 9 from 7, 10 to
    // 14 from 8, and 15 up from all 9.
    const int32_t fifth = Game().level / 5;
    const int32_t kinds = fifth < 3 ? fifth + 6 : 9;
    kind = 1u << RandomBelow(kinds);
    // Empty until the first Draw measures the label.
    bounds = RECT{atX, atY, atX, atY};
}

const char* PowerUp::Label(uint32_t powerKind)
{
    switch (powerKind) {
    case kFreeField: return "FreeField";
    case kForceField: return "ForceField";
    case kTwoGuns: return "TwoGuns";
    case kRapidFire: return "RapidFire";
    case kFastMissle: return "FastMissle";
    case kBigMissle: return "BigMissle";
    case kThreeGuns: return "ThreeGuns";
    case kExplodeAmmo: return "ExplodeAmmo";
    case kCloak: return "Cloak";
    default: return "";
    }
}

void PowerUp::Draw(HDC dc, int32_t toX, int32_t toY)
{
    // Selected before the measuring below, which depends on the font in the device context.
    const HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(SYSTEM_FONT));
    if (drawn && (toX != x || toY != y)) {
        SelectedStock black(dc, BLACK_BRUSH, BLACK_PEN);
        ::Rectangle(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    }
    const char* label = Label(kind);
    const int length = int(std::strlen(label));
    SIZE extent{0, 0};
    ::GetTextExtentPointA(dc, label, length, &extent);
    drawn = true;
    // Replaced only after the wipe above, which needs the old rectangle.
    bounds = RECT{toX - extent.cx, toY - extent.cy, toX + extent.cx, toY + extent.cy};
    const UINT oldAlign = ::SetTextAlign(dc, TA_LEFT | TA_TOP);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, colour);
    ::TextOutA(dc, toX - extent.cx, toY - extent.cy, label, length);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    ::SetTextAlign(dc, oldAlign);
    ::SelectObject(dc, oldFont);
}

void PowerUp::Erase(HDC dc)
{
    SelectedStock black(dc, BLACK_BRUSH, BLACK_PEN);
    ::Rectangle(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
}
