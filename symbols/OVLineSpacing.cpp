/*
 * Looks for a form of a connecting line's path that, once routed between its two symbols, can be
 * told apart from the lines already joining them. The drawn routes of those lines are gathered
 * first, and each candidate is then routed and measured against them. The path as given is tried
 * before shifted copies of it, and those before the numbered path templates. The caller's path is
 * replaced only on success and stays in its unrouted form, with the boxes it is drawn against.
 */
#include "symbols/OVLineSpacing.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVObjectFilter.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePath.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVLineRouter.h"
#include "symbols/OVObjectKind.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace OVLineSpacing {

namespace {

// Steps tried to each side of the given path, so up to eight shifted copies. Templates get one
// step to each side.
constexpr int kMostSteps = 4;
constexpr int32_t kLinePaths = 20;
// Two routes that never come this far apart are seen as one line.
constexpr double kApart = 6.0;
// Distance to a route changes no faster than the point moves, and no point of a segment is more
// than 2 from a sample or corner. A gap of 8 is therefore always noticed, while one barely over 6
// may slip between samples.
constexpr double kSampleStep = 2.0;

using Route = std::vector<VPoint>;

// Projects the point onto the segment and clamps to its ends. For a = (0, 0), b = (0, 10) and the
// point (3, 14), t is 1.4, clamped to 1, and the distance is 5.
double DistanceToSegment(double v, double h, VPoint a, VPoint b)
{
    const double dv = b.v - a.v, dh = b.h - a.h;
    const double length = dv * dv + dh * dh;
    // A segment of no length would divide by zero; t = 0 measures to its single point.
    double t = length > 0 ? ((v - a.v) * dv + (h - a.h) * dh) / length : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double pv = a.v + t * dv - v, ph = a.h + t * dh - h;
    return std::sqrt(pv * pv + ph * ph);
}

// An empty route gives the largest double, and a single point is measured as a segment of no
// length.
double DistanceToRoute(double v, double h, const Route& route)
{
    double nearest = std::numeric_limits<double>::max();
    if (route.size() == 1)
        return DistanceToSegment(v, h, route[0], route[0]);
    for (size_t i = 1; i < route.size(); ++i)
        nearest = std::min(nearest, DistanceToSegment(v, h, route[i - 1], route[i]));
    return nearest;
}

// Whether some point of `a` lies at least kApart from every point of `b`:
// measured at the corners and along the segments.
bool ReachesAwayFrom(const Route& a, const Route& b)
{
    if (a.empty() || b.empty())
        return true;
    for (size_t i = 0; i < a.size(); ++i) {
        if (DistanceToRoute(a[i].v, a[i].h, b) >= kApart)
            return true;
        if (i + 1 == a.size())
            break;
        const double dv = a[i + 1].v - a[i].v, dh = a[i + 1].h - a[i].h;
        const double length = std::sqrt(dv * dv + dh * dh);
        // Corners are tested above, so sampling starts one step in; a segment of no length never
        // enters the loop and its division.
        for (double along = kSampleStep; along < length; along += kSampleStep)
            if (DistanceToRoute(a[i].v + dv * along / length, a[i].h + dh * along / length, b) >= kApart)
                return true;
    }
    // This holds for one direction only: a short route lying along part of a long one ends here,
    // though the long one reaches away from it. That is why both directions are asked.
    return false;
}

// Whether the two routes are seen as two lines.
bool SeenApart(const Route& a, const Route& b) { return ReachesAwayFrom(a, b) || ReachesAwayFrom(b, a); }

// Testing the corners is enough, as a straight segment between two points of a rectangle stays
// inside it. The page edges count as inside.
bool OnPage(const Route& route, VPoint size)
{
    for (VPoint point : route)
        if (point.v < 0 || point.h < 0 || point.v > size.v || point.h > size.h)
            return false;
    return true;
}

Route RouteOf(const std::vector<OVLinePoint>& points)
{
    Route route;
    for (const OVLinePoint& point : points)
        route.push_back(point.Point());
    return route;
}

// Keeps the value at least 1 off both edges: between 10 and 20, 25 becomes 19. With a gap under 2
// there is no such whole number and the clamp's bounds would cross, so the middle is used.
int16_t Within(int32_t value, int16_t low, int16_t high)
{
    if (high - low < 2)
        return int16_t((low + high) / 2);
    return int16_t(std::clamp<int32_t>(value, low + 1, high - 1));
}

// The path moved by `distance` diagonally, so that each of its horizontal
// and vertical segments moves across itself; its ends stay inside their
// boxes.
Path Moved(Path path, int32_t distance)
{
    for (OVLinePoint& point : path.points) {
        // The sum is formed in 32 bits and limited before narrowing, so a coordinate cannot wrap
        // round.
        point.v = int16_t(std::clamp<int32_t>(point.v + distance, -32000, 32000));
        point.h = int16_t(std::clamp<int32_t>(point.h + distance, -32000, 32000));
    }
    OVLinePoint& start = path.points.front();
    OVLinePoint& end = path.points.back();
    start.v = Within(start.v, path.startBox.top, path.startBox.bottom);
    start.h = Within(start.h, path.startBox.left, path.startBox.right);
    end.v = Within(end.v, path.endBox.top, path.endBox.bottom);
    end.h = Within(end.h, path.endBox.left, path.endBox.right);
    return path;
}

} // namespace

// Takes 15 percent of the shortest side of both boxes, but at least 4: a side of 40 gives 6, a
// side of 20 gives 4.
int16_t StepFor(const VRect& startBox, const VRect& endBox)
{
    const int32_t side = std::min({startBox.bottom - startBox.top, startBox.right - startBox.left,
                                   endBox.bottom - endBox.top, endBox.right - endBox.left});
    // Routing snaps an end within 3 of the centre onto it.
    return int16_t(std::max<int32_t>(4, side * 15 / 100));
}

std::vector<OVObjectId> LinesJoining(OVDocument& document, OVDrawing& drawing, OVObjectId a, OVObjectId b)
{
    std::vector<OVObjectId> lines;
    for (OVObjectId id = drawing.FirstObject(kFilterListed); id != 0; id = drawing.NextObject(id, kFilterListed)) {
        const OVObjectRecord* record = drawing.GetObject(id);
        OVLineConnection ends;
        if (!record || record->kind != kKindConnectingLine ||
            !OVLineConnection::ReadField(document, record->fieldsRecord, &ends))
            continue;
        // Direction does not matter: a line from b to a occupies the same space as one from a to
        // b.
        if ((ends.startId == a && ends.endId == b) || (ends.startId == b && ends.endId == a))
            lines.push_back(id);
    }
    return lines;
}

bool SpaceFromJoinedLines(OVDocument& document, OVDrawing& drawing, OVObjectId start, OVObjectId end, int16_t step,
                          int32_t bendDistance, Path& path)
{
    if (start == end || path.points.size() < 2)
        return false;
    const std::vector<OVObjectId> joined = LinesJoining(document, drawing, start, end);
    const OVObjectRecord* startRecord = drawing.GetObject(start);
    const OVObjectRecord* endRecord = drawing.GetObject(end);
    if (joined.empty() || !startRecord || !endRecord)
        return false;
    std::vector<Route> taken;
    for (OVObjectId line : joined) {
        OVLinePointBlock drawn;
        // A line whose points cannot be read is left out and blocks no candidate.
        if (OVLinePointBlock::ReadField(document, drawing.GetObject(line)->fieldsRecord,
                                        document.GetDataKeyField(kKeyLinePts), &drawn))
            taken.push_back(RouteOf(drawn.points));
    }
    OVRouteContext context;
    context.newStart = startRecord->bounds;
    context.newEnd = endRecord->bounds;
    context.startManager = document.GetSymbolManager(startRecord->kind);
    context.endManager = document.GetSymbolManager(endRecord->kind);
    context.drawing = drawing.GetNumber();
    context.startId = start;
    context.endId = end;
    // What the route step will make of the path, against the lines there.
    auto routesApart = [&](const Path& candidate) {
        // Each candidate is drawn against its own boxes, so these change per call while the
        // current rectangles stay.
        context.oldStart = candidate.startBox;
        context.oldEnd = candidate.endBox;
        // Routing works in place, so it gets a copy and the candidate keeps its stored form.
        std::vector<OVLinePoint> routed = candidate.points;
        int32_t count = int32_t(routed.size());
        if (!OVLineRouter::RouteLine(routed.data(), &count, context))
            return false;
        routed.resize(size_t(count));
        const Route route = RouteOf(routed);
        if (!OnPage(route, drawing.GetSize()))
            return false;
        for (const Route& other : taken)
            if (!SeenApart(route, other))
                return false;
        return true;
    };
    // One step to one side, then to the other, then two steps, and so on:
    // each further line lies a step farther out.
    auto spaced = [&](const Path& from, int16_t by, int most, Path* out) {
        if (routesApart(from)) {
            *out = from;
            return true;
        }
        for (int steps = 1; steps <= most; ++steps)
            for (int side : {1, -1}) {
                // Every shift starts from the original path, so limits applied to one candidate do
                // not carry into the next. A step of 6 tries 6, -6, 12, -12 and so on to -24.
                Path candidate = Moved(from, side * steps * by);
                if (routesApart(candidate)) {
                    *out = std::move(candidate);
                    return true;
                }
            }
        return false;
    };
    // False here means the path needs no change; the same result at the end means nothing suitable
    // was found.
    if (routesApart(path))
        return false;
    Path found;
    if (spaced(path, step, kMostSteps, &found)) {
        path = std::move(found);
        return true;
    }
    for (int32_t number = 1; number <= kLinePaths; ++number) {
        OVLinePathTemplate pattern = {};
        if (!GetLinePathTemplate(&pattern, number, bendDistance) || pattern.count < 2)
            continue;
        Path candidate;
        candidate.points.assign(pattern.points, pattern.points + pattern.count);
        candidate.startBox = pattern.startBox;
        candidate.endBox = pattern.endBox;
        candidate.pathNumber = number;
        // A template's own shape is tested first, then one fixed step to either side.
        if (spaced(candidate, kTemplateStep, 1, &found)) {
            path = std::move(found);
            return true;
        }
    }
    return false;
}

} // namespace OVLineSpacing
