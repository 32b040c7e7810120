// A second connecting line between two symbols that lines already join is
// drawn beside them, not over them. Routing puts every line of two points
// through the centres or straight across the middle, and fits the other
// paths to their symbols the same way each time, so two lines of the same
// path would lie exactly on each other: unseen, though the drawing holds
// both. The new line's path is moved across itself instead, step by step,
// or failing that takes the first line path that routes apart: somewhere at
// least 6 units from each of them, and on the page.
#pragma once

#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"
#include "symbols/OVLinePoint.h"

#include <cstdint>
#include <vector>

class OVDocument;
struct OVDrawing;

namespace OVLineSpacing {

// A new line's path: its points against two reference boxes, and the line
// path it follows (0 for a path of the user's own).
struct Path {
    std::vector<OVLinePoint> points;
    VRect startBox;
    VRect endBox;
    int32_t pathNumber = 0;
};

// The distance a path is moved by: 15 % of a line path's box, or of the
// smaller side of the smaller symbol for a path against the symbols.
constexpr int16_t kTemplateStep = 150;
int16_t StepFor(const VRect& startBox, const VRect& endBox);

// The listed connecting lines that join `a` and `b`, either way round.
std::vector<OVObjectId> LinesJoining(OVDocument& document, OVDrawing& drawing, OVObjectId a, OVObjectId b);

// Makes `path`, of a new line from `start` to `end`, route apart from every
// line that joins the two already: moved across itself by `step` (in the
// path's units) a few times each way, else the first line path (with
// `bendDistance`) that does. True when it changed the path; false leaves
// it as it was (nothing joins them yet, a loop, a symbol gone, or nothing
// routes apart).
bool SpaceFromJoinedLines(OVDocument& document, OVDrawing& drawing, OVObjectId start, OVObjectId end, int16_t step,
                          int32_t bendDistance, Path& path);

} // namespace OVLineSpacing
