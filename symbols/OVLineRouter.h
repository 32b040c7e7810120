// The right-angle router: fits a connecting line's stored path, drawn against
// two reference rectangles, to the current rectangles of its two end symbols.
// The result keeps the path's character (a straight link, one elbow, a Z or
// a detour) and ends on the symbols' outlines, found through their managers'
// GetConnectionPoint. It works in place on the caller's points and never
// adds any; the count may go down.
#pragma once

#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"
#include "symbols/OVLinePoint.h"

#include <cstdint>

class SymbolManager;

// What the route step knows of the line's two ends.
struct OVRouteContext {
    VRect oldStart;                        // reference rectangles of the path
    VRect oldEnd;
    VRect newStart;                        // the symbols' current rectangles
    VRect newEnd;
    SymbolManager* startManager = nullptr;
    SymbolManager* endManager = nullptr;
    int32_t drawing = 0;
    OVObjectId startId = 0;
    OVObjectId endId = 0;
};

class OVLineRouter {
public:
    // Side bits of a side code, in each half: the low half names the side
    // through which a line leaves the start, the high half the side through
    // which it enters the end.
    enum : uint8_t { kTop = 1, kLeft = 2, kRight = 4, kBottom = 8 };

    // Routes the line. False only for unusable input (fewer than two points,
    // no count or a missing manager); the points are then untouched. Every
    // other case produces a route, at worst a centre-to-centre line.
    static bool RouteLine(OVLinePoint* points, int32_t* count, const OVRouteContext& context);

    // ---- Pieces of the router, open to tests -------------------------------

    // The sides through which a line from `start` to `end` leaves and enters.
    static uint8_t SideCode(const VRect& start, const VRect& end);
    // Centre with the halving of the stored coordinates: top + (bottom - top) / 2.
    static VPoint Centre(const VRect& rect);
    // Maps a point from one rectangle to another keeping each coordinate's
    // relative position; with `snap`, a result within 3 of the new centre
    // becomes the centre. A source rectangle without width (height) maps
    // onto the new rectangle's vertical (horizontal) centre line.
    static VPoint MapPoint(VPoint point, const VRect& from, const VRect& to, bool snap);
    // total x p / 100 with p = trunc(part / whole x 100) within 0..100; 50
    // when `whole` is 0.
    static int32_t PercentFit(int32_t total, int32_t part, int32_t whole);
};
