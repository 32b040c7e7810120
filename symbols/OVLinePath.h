// Line paths: the twenty point patterns a connecting line can follow, each
// given relative to a start box and an end box on a 0..4000 grid, and the
// Line Path commands that give one to the selected connecting lines.
#pragma once

#include "foundation/VRect.h"
#include "symbols/OVLinePoint.h"

#include <cstdint>

class OVDrawingWindow;
class OVModifyLinePoints;

#pragma pack(push, 1)
struct OVLinePathTemplate {
    static constexpr int kMaxPoints = 6;

    VRect startBox;
    VRect endBox;
    int16_t count;
    OVLinePoint points[kMaxPoints]; // beyond count, and every flag, 0
};
#pragma pack(pop)
static_assert(sizeof(OVLinePathTemplate) == 54, "a path template is 54 bytes");

constexpr int16_t kFirstLinePath = 1;
constexpr int16_t kLastLinePath = 20;
// The Line Path commands: path number = command - 32091.
constexpr int32_t kFirstLinePathCommand = 32092;
constexpr int32_t kLastLinePathCommand = 32111;

// Fills the template of path `pathNumber` with the distance `bend` to the
// first bend; numbers outside 1..20 give path 10. Only the low 16 bits of
// both are used. False only without a template.
bool GetLinePathTemplate(OVLinePathTemplate* path, int32_t pathNumber, int32_t bend);

// For a Line Path command on a chart window, a new command that gives that
// path to the window's selected, unlocked connecting lines; also an empty
// one when the selection has none. Null for another command or window, or
// when the command cannot be built.
OVModifyLinePoints* CreateLinePathCmd(OVDrawingWindow* window, int32_t command);
