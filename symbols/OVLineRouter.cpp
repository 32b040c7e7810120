// The right-angle router and its strategies: straight, two-point, L, Z and
// the general router with its mirrors and frame mapping, then the trimming
// of paths that run into their symbols.
#include "symbols/OVLineRouter.h"

#include "foundation/VGeometry.h"
#include "symbols/SymbolManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Far points of the straight and Z routers lie at the ends of the 16-bit
// range, so that symbols anywhere in a drawing are met from outside.
constexpr int16_t kFarLow = -32768;
constexpr int16_t kFarHigh = 32767;

int16_t Clamp16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

// The shift rounds towards the lower value: 10 and 15 give 12. Centres throughout the router come
// from here, so comparing them for equality is reliable.
int16_t Half(int32_t low, int32_t high)
{
    return Clamp16(low + ((high - low) >> 1));
}

// A value of 30 about centre 50 gives 70. The sum is formed in 32 bits and held at the 16-bit
// limits.
int16_t Reflect(int16_t value, int16_t centre)
{
    return Clamp16(2 * int32_t(centre) - value);
}

VPoint ReflectBoth(VPoint point, VPoint centre)
{
    return VPoint(Reflect(point.v, centre.v), Reflect(point.h, centre.h));
}

int Sign(int32_t value)
{
    return (value > 0) - (value < 0);
}

// A segment of zero length counts as both horizontal and vertical.
bool IsHorizontal(VPoint a, VPoint b)
{
    return a.v == b.v;
}

bool IsVertical(VPoint a, VPoint b)
{
    return a.h == b.h;
}

bool IsAxisParallel(VPoint a, VPoint b)
{
    return IsHorizontal(a, b) || IsVertical(a, b);
}

// The larger coordinate difference.
int32_t LegLength(VPoint a, VPoint b)
{
    return std::max(std::abs(int32_t(a.v) - b.v), std::abs(int32_t(a.h) - b.h));
}

// Tests the box spanned by a and b, edges included, and not whether the point is on the line
// between them.
bool WithinExtent(VPoint point, VPoint a, VPoint b)
{
    return point.v >= std::min(a.v, b.v) && point.v <= std::max(a.v, b.v) && point.h >= std::min(a.h, b.h) &&
           point.h <= std::max(a.h, b.h);
}

VRect UnionOf(const VRect& a, const VRect& b)
{
    return VRect(std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                 std::max(a.right, b.right));
}

// One end of the line: its manager, where it lives, and its rectangles.
struct End {
    SymbolManager* manager;
    int32_t drawing;
    OVObjectId id;
    // The rectangle that the incoming points are relative to; newRect is the one the routed line
    // has to meet.
    VRect oldRect;
    VRect newRect;

    VPoint NewCentre() const { return OVLineRouter::Centre(newRect); }

    // The outline point on the line from `from` through `toward` nearest `from`.
    bool Connect(VPoint from, VPoint toward, VPoint* out) const
    {
        return manager->GetConnectionPoint(drawing, id, from, toward, out);
    }

    // Tries `point`, then its reflections through the centre, while the
    // budget lasts. `firstTry` tells whether the first try found it.
    bool Search(VPoint from, VPoint point, int& budget, VPoint* out, bool* firstTry = nullptr) const
    {
        // The tries are the point itself, its full reflection, then reflections in v only and in h
        // only. About centre (50, 50), the point (20, 60) leads to (20, 60), (80, 40), (80, 60)
        // and (20, 40). Each failure costs one from the budget, so a budget of 1 allows only the
        // first, and what is left stays with the caller for a later search.
        if (firstTry)
            *firstTry = false;
        if (Connect(from, point, out)) {
            if (firstTry)
                *firstTry = true;
            return true;
        }
        const VPoint centre = NewCentre();
        if (--budget <= 0 || point == centre)
            return false;
        const VPoint reflected = ReflectBoth(point, centre);
        if (Connect(from, reflected, out))
            return true;
        if (--budget <= 0)
            return false;
        // On a centre line the two half reflections would only repeat points already tried.
        if (reflected.v == centre.v || reflected.h == centre.h)
            return false;
        if (Connect(from, VPoint(reflected.v, point.h), out))
            return true;
        if (--budget <= 0)
            return false;
        if (Connect(from, VPoint(point.v, reflected.h), out))
            return true;
        --budget;
        return false;
    }
};

class Router {
public:
    // Works directly on the caller's array and count. No route needs more points than came in, so
    // the array never has to grow.
    Router(OVLinePoint* points, int32_t& count, const OVRouteContext& context)
        : points_(points),
          count_(count),
          start_{context.startManager, context.drawing, context.startId, context.oldStart, context.newStart},
          end_{context.endManager, context.drawing, context.endId, context.oldEnd, context.newEnd}
    {
    }

    // Picks the strategy from the shape of the old path: two points, an L, a Z, or the general
    // router for the rest. The old points are the input of each strategy, so one that can fail
    // leaves them alone until it has succeeded.
    void Run()
    {
        const VPoint first = points_[0].Point();
        const VPoint last = points_[count_ - 1].Point();
        if (count_ > 2) {
            // Moving the ends to the diagonal keeps a vertical or horizontal end segment as it is,
            // so the shape tests that follow still recognise an L or a Z.
            points_[0].SetPoint(OntoDiagonal(first, points_[1].Point(), start_.oldRect));
            points_[count_ - 1].SetPoint(OntoDiagonal(last, points_[count_ - 2].Point(), end_.oldRect));
        }
        if (count_ == 2) {
            if (IsAxisParallel(first, last)) {
                if (Straight())
                    return;
            } else {
                // A slanting two-point line is routed as one between the old centres. If that
                // fails too, Fallback leaves it running from centre to centre.
                points_[0].SetPoint(OVLineRouter::Centre(start_.oldRect));
                points_[1].SetPoint(OVLineRouter::Centre(end_.oldRect));
                centreToCentre_ = true;
            }
            if (TwoPoint())
                return;
            // A line along an axis also counts as centre to centre when both of its ends lay on
            // the old centres.
            if (points_[0].Point() == OVLineRouter::Centre(start_.oldRect) &&
                points_[1].Point() == OVLineRouter::Centre(end_.oldRect))
                centreToCentre_ = true;
            Fallback();
            return;
        }
        if (count_ == 3 && IsAxisParallel(points_[0].Point(), points_[1].Point()) &&
            IsAxisParallel(points_[1].Point(), points_[2].Point())) {
            RouteL();
            Finish();
            return;
        }
        if (count_ == 4 && IsZ()) {
            if (!RouteZ())
                Fallback();
            return;
        }
        // The general router maps the original ends, so the move to the diagonal is undone.
        points_[0].SetPoint(first);
        points_[count_ - 1].SetPoint(last);
        General();
        Finish();
    }

private:
    VPoint P(int32_t i) const { return points_[i].Point(); }
    // Changes only the coordinates; the flags of the slot stay.
    void Set(int32_t i, VPoint point) { points_[i].SetPoint(point); }

    // Bits differ where a side relation changed. A start that moves from the left of the end
    // (0x24) to its right (0x42) gives 0x66.
    uint8_t Flips() const
    {
        return uint8_t(OVLineRouter::SideCode(start_.oldRect, end_.oldRect) ^
                       OVLineRouter::SideCode(start_.newRect, end_.newRect));
    }

    // Reflects the coordinates whose side relation flipped through the
    // reference centres.
    void ReflectFlipped(uint8_t flips, VPoint& startPoint, VPoint& endPoint) const
    {
        const VPoint startCentre = OVLineRouter::Centre(start_.oldRect);
        const VPoint endCentre = OVLineRouter::Centre(end_.oldRect);
        // Both bits of a pair must differ. If the centres were level before or after, that code
        // has no bit for the direction, only one bit differs and nothing is reflected. The low
        // four bits concern the start, the high four the end.
        if ((flips & 0x06) == 0x06)
            startPoint.h = Reflect(startPoint.h, startCentre.h);
        if ((flips & 0x09) == 0x09)
            startPoint.v = Reflect(startPoint.v, startCentre.v);
        if ((flips & 0x60) == 0x60)
            endPoint.h = Reflect(endPoint.h, endCentre.h);
        if ((flips & 0x90) == 0x90)
            endPoint.v = Reflect(endPoint.v, endCentre.v);
    }

    // Moves an end point onto the rectangle's top-left to bottom-right
    // diagonal along its segment towards `next`.
    static VPoint OntoDiagonal(VPoint point, VPoint next, const VRect& rect)
    {
        // In a rectangle (0, 0, 100, 200), a point with h 50 is 25 percent across, so its v
        // becomes 25.
        const VPoint centre = OVLineRouter::Centre(rect);
        auto byH = [&] {
            return VPoint(Clamp16(rect.top + OVLineRouter::PercentFit(rect.Height(), point.h - rect.left, rect.Width())),
                          point.h);
        };
        auto byV = [&] {
            return VPoint(point.v,
                          Clamp16(rect.left + OVLineRouter::PercentFit(rect.Width(), point.v - rect.top, rect.Height())));
        };
        if (IsVertical(point, next))
            return byH();
        if (IsHorizontal(point, next))
            return byV();
        // For a slanting segment, the coordinate nearer the centre is kept and the other is worked
        // out from it.
        if (std::abs(point.h - centre.h) <= std::abs(point.v - centre.v))
            return byH();
        return byV();
    }

    bool IsZ() const
    {
        const VPoint a = P(0), b = P(1), c = P(2), d = P(3);
        const bool hvh = IsHorizontal(a, b) && IsVertical(b, c) && IsHorizontal(c, d);
        const bool vhv = IsVertical(a, b) && IsHorizontal(b, c) && IsVertical(c, d);
        // The middle part must lie between the two ends. With a = (0, 0) and d = (100, 100), a
        // turn at h 50 makes a Z; one at h 150 overshoots into a U and goes to the general router.
        return (hvh || vhv) && b.v >= std::min(a.v, d.v) && b.v <= std::max(a.v, d.v) &&
               b.h >= std::min(a.h, d.h) && b.h <= std::max(a.h, d.h);
    }

    // ---- Straight ------------------------------------------------------------

    bool Straight()
    {
        const VRect& ns = start_.newRect;
        const VRect& ne = end_.newRect;
        const int32_t hLow = std::max(ns.left, ne.left), hHigh = std::min(ns.right, ne.right);
        const int32_t vLow = std::max(ns.top, ne.top), vHigh = std::min(ns.bottom, ne.bottom);
        const bool verticalPossible = hHigh - hLow > 0;
        const bool horizontalPossible = vHigh - vLow > 0;
        bool vertical;
        // When the rectangles overlap both ways, the line follows the direction in which the
        // centres are farther apart; a tie gives a horizontal line.
        if (verticalPossible && horizontalPossible) {
            const VPoint cs = OVLineRouter::Centre(ns), ce = OVLineRouter::Centre(ne);
            vertical = std::abs(cs.h - ce.h) < std::abs(cs.v - ce.v);
        } else if (verticalPossible || horizontalPossible) {
            vertical = verticalPossible;
        } else {
            return false;
        }

        // Where the old line sat, measured along it within the reference
        // rectangles' common range; the middle otherwise.
        int32_t position = 5000;
        const VRect& os = start_.oldRect;
        const VRect& oe = end_.oldRect;
        const VPoint first = P(0);
        int32_t low = 0, high = 0, at = 0;
        bool measured = false;
        if (IsHorizontal(first, P(1))) {
            low = std::max(os.left, oe.left), high = std::min(os.right, oe.right), at = first.h;
            measured = true;
        } else if (IsVertical(first, P(1))) {
            low = std::max(os.top, oe.top), high = std::min(os.bottom, oe.bottom), at = first.v;
            measured = true;
        }
        if (measured && high > low && at > low && at < high)
            position = int32_t((int64_t(at) - low) * 10000 / (high - low));

        const int32_t rangeLow = vertical ? hLow : vLow;
        const int32_t rangeLength = vertical ? hHigh - hLow : vHigh - vLow;
        const int16_t across = Clamp16(rangeLow + int32_t(int64_t(position) * rangeLength / 10000));
        const VPoint farLow = vertical ? VPoint(kFarLow, across) : VPoint(across, kFarLow);
        const VPoint farHigh = vertical ? VPoint(kFarHigh, across) : VPoint(across, kFarHigh);

        VPoint startPoint, endPoint;
        // First assumes the start lies above or to the left: its outline is met from the high end
        // and the end symbol's from the low end, which gives the two sides that face each other.
        if (!start_.Connect(farHigh, farLow, &startPoint) || !end_.Connect(farLow, farHigh, &endPoint))
            return false;
        // The points came out in the wrong order, so the start lies on the other side and both
        // outlines are met from the opposite directions. For a start at v 200 to 300 and an end at
        // 0 to 100, the first pass gives 300 and 0, the second 200 and 100.
        if (startPoint.h > endPoint.h || endPoint.v < startPoint.v) {
            if (!start_.Connect(farLow, farHigh, &startPoint) || !end_.Connect(farHigh, farLow, &endPoint))
                return false;
        }
        Set(0, startPoint);
        Set(1, endPoint);
        count_ = 2;
        return true;
    }

    // ---- Two points ----------------------------------------------------------

    bool TwoPoint()
    {
        VPoint startPoint = P(0), endPoint = P(1);
        ReflectFlipped(Flips(), startPoint, endPoint);
        startPoint = OVLineRouter::MapPoint(startPoint, start_.oldRect, start_.newRect, false);
        endPoint = OVLineRouter::MapPoint(endPoint, end_.oldRect, end_.newRect, false);

        int startBudget = 4, endBudget = 4;
        VPoint foundStart, foundEnd;
        bool endFirstTry = false;
        // The start is sought from the mapped end point, the end then from the start point
        // actually found.
        if (!start_.Search(endPoint, startPoint, startBudget, &foundStart) ||
            !end_.Search(foundStart, endPoint, endBudget, &foundEnd, &endFirstTry))
            return false;
        // If the end was found only at a reflected point, or the symbols overlap, the start was
        // aimed at the wrong place and is sought again from the real end. It gets at least two
        // tries; if they fail, the earlier start point stands.
        if (!endFirstTry || RectsIntersect(start_.newRect, end_.newRect)) {
            startBudget = std::max(startBudget, 2);
            VPoint again;
            if (start_.Search(foundEnd, startPoint, startBudget, &again))
                foundStart = again;
        }
        Set(0, foundStart);
        Set(1, foundEnd);
        count_ = 2;
        return true;
    }

    // ---- L -------------------------------------------------------------------

    static VPoint Corner(VPoint first, VPoint last, bool verticalFirst)
    {
        // For first = (10, 20) and last = (80, 90), going vertically first turns at (80, 20),
        // otherwise at (10, 90).
        return verticalFirst ? VPoint(last.v, first.h) : VPoint(first.v, last.h);
    }

    void RouteL()
    {
        const uint8_t flips = Flips();
        VPoint first = P(0), last = P(2);
        ReflectFlipped(flips, first, last);
        // Snapping puts ends within two units of a centre line exactly on it, so small rounding
        // differences do not build up.
        first = OVLineRouter::MapPoint(first, start_.oldRect, start_.newRect, true);
        last = OVLineRouter::MapPoint(last, end_.oldRect, end_.newRect, true);
        bool verticalFirst = P(0).v != P(1).v;
        // The L turns the other way only when the vertical relation flipped for both ends.
        if ((flips & 0x99) == 0x99)
            verticalFirst = !verticalFirst;

        const VPoint startCentre = start_.NewCentre(), endCentre = end_.NewCentre();
        VPoint corner, startPoint, endPoint;
        bool found = false;
        // The first attempt uses the mapped points, the second and third both points reflected
        // through their centres. The order of the legs alternates, so the third has the same order
        // as the first.
        for (int attempt = 1; attempt <= 3 && !found; ++attempt) {
            if (attempt == 2) {
                // Reflecting the centres would change nothing, so the search stops and the corner
                // already tried is kept.
                if (first == startCentre && last == endCentre)
                    break;
                first = ReflectBoth(first, startCentre);
                last = ReflectBoth(last, endCentre);
            }
            corner = Corner(first, last, verticalFirst);
            // A budget of 1 rules out reflections inside Search. The corner was built from exactly
            // these two points, and a reflected one would make its leg slant.
            int startBudget = 1, endBudget = 1;
            found = start_.Search(corner, first, startBudget, &startPoint) &&
                    end_.Search(corner, last, endBudget, &endPoint);
            verticalFirst = !verticalFirst;
        }

        // Keeps the last corner tried and settles each end by itself: on the outline where it can
        // be met, otherwise at the reflected point.
        if (!found) {
            VPoint a = ReflectBoth(first, startCentre), b = ReflectBoth(last, endCentre);
            VPoint met;
            if (start_.Connect(corner, first, &met))
                a = met;
            if (end_.Connect(corner, last, &met))
                b = met;
            Set(0, a);
            Set(1, corner);
            Set(2, b);
            return;
        }
        Set(0, startPoint);
        Set(1, corner);
        Set(2, endPoint);
        if (LegLength(startPoint, corner) > 6 && LegLength(corner, endPoint) > 6)
            return;

        // A short L between symbols that share exactly one range is a
        // straight line through the middle of that range.
        const VRect& ns = start_.newRect;
        const VRect& ne = end_.newRect;
        const int32_t hLow = std::max(ns.left, ne.left), hHigh = std::min(ns.right, ne.right);
        const int32_t vLow = std::max(ns.top, ne.top), vHigh = std::min(ns.bottom, ne.bottom);
        // A 0 stands for no shared range. Horizontal extents 0 to 100 and 60 to 160 share 60 to
        // 100, which gives a middle of 80; if the vertical ranges are apart, the line becomes
        // vertical at h 80.
        const int16_t hMiddle = hHigh > hLow ? Half(hLow, hHigh) : 0;
        const int16_t vMiddle = vHigh > vLow ? Half(vLow, vHigh) : 0;
        if ((hMiddle != 0) == (vMiddle != 0))
            return;
        VPoint a = hMiddle ? VPoint(startCentre.v, hMiddle) : VPoint(vMiddle, startCentre.h);
        VPoint b = hMiddle ? VPoint(endCentre.v, hMiddle) : VPoint(vMiddle, endCentre.h);
        VPoint met;
        // The start is settled first, and the end is then sought from the new start point.
        if (start_.Connect(b, a, &met))
            a = met;
        if (end_.Connect(a, b, &met))
            b = met;
        Set(0, a);
        Set(1, b);
        count_ = 2;
    }

    // ---- Z -------------------------------------------------------------------

    bool RouteZ()
    {
        const bool middleHorizontal = P(1).v == P(2).v;
        const int32_t middle = middleHorizontal ? P(1).v : P(1).h;
        auto edgeDistance = [&](const VRect& r) {
            return middleHorizontal ? std::min(std::abs(middle - r.top), std::abs(middle - r.bottom))
                                    : std::min(std::abs(middle - r.left), std::abs(middle - r.right));
        };
        const int32_t startDistance = edgeDistance(start_.oldRect);
        const int32_t endDistance = edgeDistance(end_.oldRect);
        int32_t allowance = std::min(startDistance, endDistance);
        const int32_t firstCoordinate = middleHorizontal ? P(0).v : P(0).h;
        // Turning the choice round when the old path ran towards lower coordinates makes up for
        // the first attempt assuming a rising one. As each attempt toggles it along with d, the
        // bend stays near the same symbol, or near whichever symbol has taken its place on that
        // side.
        bool measureFromStart = (startDistance < endDistance) != (middle < firstCoordinate);

        const VPoint mappedFirst = OVLineRouter::MapPoint(P(0), start_.oldRect, start_.newRect, true);
        const VPoint mappedLast = OVLineRouter::MapPoint(P(3), end_.oldRect, end_.newRect, true);
        VPoint first = mappedFirst, last = mappedLast;
        int d = 1;
        bool verticalLegs = middleHorizontal;
        VPoint startPoint, endPoint;
        bool found = false;
        // The direction d alternates, and the points are reflected through the new centres from
        // the second attempt on. The third and fourth attempts use legs along the other axis.
        for (int attempt = 1; attempt <= 4; ++attempt) {
            auto onLeg = [&](VPoint through, int16_t at) {
                return verticalLegs ? VPoint(at, through.h) : VPoint(through.v, at);
            };
            // With d above 0 the start's high side and the end's low side are met, the sides
            // facing each other when the start comes first.
            const int16_t startFrom = d > 0 ? kFarHigh : kFarLow;
            const int16_t startToward = d > 0 ? kFarLow : kFarHigh;
            if (start_.Connect(onLeg(first, startFrom), onLeg(first, startToward), &startPoint) &&
                end_.Connect(onLeg(last, startToward), onLeg(last, startFrom), &endPoint)) {
                const int32_t s = verticalLegs ? startPoint.v : startPoint.h;
                const int32_t e = verticalLegs ? endPoint.v : endPoint.h;
                // Rejects legs that would overlap or run backwards: the start side must come
                // strictly before the end side in direction d.
                if (d > 0 ? s < e : s > e) {
                    found = true;
                    break;
                }
            }
            d = -d;
            measureFromStart = !measureFromStart;
            first = ReflectBoth(mappedFirst, start_.NewCentre());
            last = ReflectBoth(mappedLast, end_.NewCentre());
            if (attempt == 2)
                verticalLegs = !verticalLegs;
        }
        if (!found)
            return false;

        const int32_t s = verticalLegs ? startPoint.v : startPoint.h;
        const int32_t e = verticalLegs ? endPoint.v : endPoint.h;
        // Limits the distance to half the gap so that the bend stays between the symbols. With s =
        // 100, e = 160 and an old distance of 50, it becomes 30 and the bend lies at 130.
        allowance = std::min(allowance, std::abs(s - e) >> 1);
        const int16_t bend = Clamp16(measureFromStart ? s + d * allowance : e - d * allowance);
        Set(0, startPoint);
        Set(1, verticalLegs ? VPoint(bend, startPoint.h) : VPoint(startPoint.v, bend));
        Set(2, verticalLegs ? VPoint(bend, endPoint.h) : VPoint(endPoint.v, bend));
        Set(3, endPoint);
        return true;
    }

    // ---- General -------------------------------------------------------------

    // Maps one coordinate from an old frame to a new one; beyond the frame it
    // keeps its distance from the nearest edge.
    static int16_t FrameCoordinate(int32_t value, int32_t oldLow, int32_t oldHigh, int32_t newLow, int32_t newHigh)
    {
        if (value < oldLow)
            return Clamp16(newLow - (oldLow - value));
        if (value > oldHigh)
            return Clamp16(newHigh + (value - oldHigh));
        const int32_t oldSize = oldHigh - oldLow, newSize = newHigh - newLow;
        if (oldSize == newSize)
            return Clamp16(value - oldLow + newLow);
        return Clamp16(int32_t(std::trunc((value - oldLow) * (double(newSize) / oldSize) + newLow)));
    }

    // Fits a path of any shape to the new rectangles by mapping it from a frame around the old one
    // to a frame around the new one. If the symbols changed sides, the old path is first mirrored
    // or reversed until both arrangements agree. The end points are then mapped separately, put in
    // place, and finally moved to the outlines.
    void General()
    {
        // Copies, because mirroring and swapping change them while the members must keep the
        // original rectangles.
        VRect os = start_.oldRect, oe = end_.oldRect;
        const VRect& ns = start_.newRect;
        const VRect& ne = end_.newRect;
        const VPoint oldStartCentre = OVLineRouter::Centre(os), oldEndCentre = OVLineRouter::Centre(oe);
        const VPoint newStartCentre = OVLineRouter::Centre(ns), newEndCentre = OVLineRouter::Centre(ne);
        const int32_t oldOffV = oldStartCentre.v - oldEndCentre.v, oldOffH = oldStartCentre.h - oldEndCentre.h;
        const int32_t newOffV = newStartCentre.v - newEndCentre.v, newOffH = newStartCentre.h - newEndCentre.h;
        VRect reference = UnionOf(os, oe);
        VRect path(P(0), P(0));
        for (int32_t i = 1; i < count_; ++i) {
            const VPoint p = P(i);
            path = VRect(std::min(path.top, p.v), std::min(path.left, p.h), std::max(path.bottom, p.v),
                         std::max(path.right, p.h));
        }
        // How far the path reaches beyond both symbols on each side, 0 where it does not. A union
        // starting at v 100 and a path starting at 80 give a top margin of 20.
        int32_t marginTop = std::max(0, reference.top - path.top);
        int32_t marginLeft = std::max(0, reference.left - path.left);
        int32_t marginBottom = std::max(0, path.bottom - reference.bottom);
        int32_t marginRight = std::max(0, path.right - reference.right);

        // Only opposite signs count; level centres, before or after, are no flip.
        auto flipped = [](int32_t a, int32_t b) { return Sign(a) * Sign(b) < 0; };
        const bool flipV = flipped(oldOffV, newOffV), flipH = flipped(oldOffH, newOffH);
        // A flip in one direction needs a mirror. A flip in both is a half turn, which running the
        // points in reverse order takes care of below.
        const bool oneFlipped = flipV != flipH;
        enum { kNone, kMirrorV, kMirrorH } mirror = kNone;
        const bool inside = !marginTop && !marginLeft && !marginBottom && !marginRight;
        if (oneFlipped) {
            if (inside) {
                mirror = kMirrorH;
            } else {
                const int sides = (marginTop ? 1 : 0) | (marginLeft ? 2 : 0) | (marginBottom ? 4 : 0) |
                                  (marginRight ? 8 : 0);
                // These are the combinations that stay the same when top and bottom change places:
                // neither of the two is overrun, or both are. A loop out to the left thus remains
                // on the left. The others are mirrored left to right.
                const bool ofV = sides == 8 || sides == 2 || sides == (2 | 8) || sides == (1 | 4 | 8) ||
                                 sides == (1 | 2 | 4);
                mirror = ofV ? kMirrorV : kMirrorH;
            }
        }

        const VPoint pathCentre = OVLineRouter::Centre(path);
        auto mirrorRect = [&](VRect& r) {
            // The edges swap as they are reflected, so top stays above bottom: about 50, the range
            // 10..30 becomes 70..90.
            if (mirror == kMirrorV)
                r = VRect(Reflect(r.bottom, pathCentre.v), r.left, Reflect(r.top, pathCentre.v), r.right);
            else if (mirror == kMirrorH)
                r = VRect(r.top, Reflect(r.right, pathCentre.h), r.bottom, Reflect(r.left, pathCentre.h));
        };
        if (mirror != kNone) {
            mirrorRect(os);
            mirrorRect(oe);
            mirrorRect(reference);
            // The margins belong to sides, so they change places with them.
            if (mirror == kMirrorV)
                std::swap(marginTop, marginBottom);
            else
                std::swap(marginLeft, marginRight);
            for (int32_t i = 0; i < count_; ++i) {
                VPoint p = P(i);
                if (mirror == kMirrorV)
                    p.v = Reflect(p.v, pathCentre.v);
                else
                    p.h = Reflect(p.h, pathCentre.h);
                Set(i, p);
            }
        }

        const VPoint mirroredStartCentre = OVLineRouter::Centre(os), mirroredEndCentre = OVLineRouter::Centre(oe);
        // If the mirror was applied in the direction that had not flipped, both directions now
        // disagree, and swapping the ends settles them together.
        if (flipped(mirroredStartCentre.v - mirroredEndCentre.v, newOffV) ||
            flipped(mirroredStartCentre.h - mirroredEndCentre.h, newOffH)) {
            // The points run the other way; each flag word stays in its slot.
            std::swap(os, oe);
            for (int32_t i = 0, j = count_ - 1; i < j; ++i, --j) {
                const VPoint a = P(i);
                Set(i, P(j));
                Set(j, a);
            }
        }

        VPoint first = OVLineRouter::MapPoint(P(0), os, ns, false);
        VPoint last = OVLineRouter::MapPoint(P(count_ - 1), oe, ne, false);
        // Mapping carried the mirror over into the new rectangles; reflecting about their centres
        // puts each end back on the side it had before.
        if (mirror == kMirrorV) {
            first.v = Reflect(first.v, newStartCentre.v);
            last.v = Reflect(last.v, newEndCentre.v);
        } else if (mirror == kMirrorH) {
            first.h = Reflect(first.h, newStartCentre.h);
            last.h = Reflect(last.h, newEndCentre.h);
        }

        const VRect current = UnionOf(ns, ne);
        // On an overrun side the frame reaches the same margin beyond the rectangles before and
        // after, so a loop around the symbols keeps its distance. On the other sides the end
        // points set the edge. With a top margin of 20 and new symbols starting at v 300, the
        // frame starts at 280.
        auto frame = [&](VPoint a, VPoint b, const VRect& around) {
            int32_t top = std::min(a.v, b.v), left = std::min(a.h, b.h);
            int32_t bottom = std::max(a.v, b.v), right = std::max(a.h, b.h);
            if (marginTop)
                top = around.top - marginTop;
            if (marginLeft)
                left = around.left - marginLeft;
            if (marginBottom)
                bottom = around.bottom + marginBottom;
            if (marginRight)
                right = around.right + marginRight;
            if (bottom <= top)
                bottom = top + 1;
            if (right <= left)
                right = left + 1;
            return std::array<int32_t, 4>{top, left, bottom, right};
        };
        const auto oldFrame = frame(P(0), P(count_ - 1), reference);
        const auto newFrame = frame(first, last, current);

        // Read before the mapping, because rounding and moved ends could hide which end segments
        // were straight.
        const bool firstVertical = IsVertical(P(0), P(1));
        const bool firstHorizontal = IsHorizontal(P(0), P(1));
        const bool lastVertical = IsVertical(P(count_ - 1), P(count_ - 2));
        const bool lastHorizontal = IsHorizontal(P(count_ - 1), P(count_ - 2));
        for (int32_t i = 0; i < count_; ++i) {
            const VPoint p = P(i);
            Set(i, VPoint(FrameCoordinate(p.v, oldFrame[0], oldFrame[2], newFrame[0], newFrame[2]),
                          FrameCoordinate(p.h, oldFrame[1], oldFrame[3], newFrame[1], newFrame[3])));
        }

        // The frame mapping may put the end somewhere other than its own mapped place. The
        // neighbouring point moves along with it, so a vertical or horizontal end segment stays
        // that way.
        if (first != P(0)) {
            VPoint second = P(1);
            if (firstVertical)
                second.h = first.h;
            else if (firstHorizontal)
                second.v = first.v;
            Set(1, second);
            Set(0, first);
        }
        if (last != P(count_ - 1)) {
            VPoint beforeLast = P(count_ - 2);
            if (lastVertical)
                beforeLast.h = last.h;
            else if (lastHorizontal)
                beforeLast.v = last.v;
            Set(count_ - 2, beforeLast);
            Set(count_ - 1, last);
        }

        VPoint met;
        // When no outline point is met, the mapped end stays as it is.
        if (start_.Connect(P(1), P(0), &met))
            Set(0, met);
        if (end_.Connect(P(count_ - 2), P(count_ - 1), &met))
            Set(count_ - 1, met);
    }

    // ---- Finish ----------------------------------------------------------------

    // A path that runs into its end symbol before its last segment ends
    // there; one that leaves its start symbol late begins there.
    void Finish()
    {
        VPoint met;
        // Stops short of the last segment, which is meant to reach the end symbol. The extent test
        // is needed because Connect follows the line through both points and may find a place
        // beyond the segment.
        for (int32_t i = 1; i < count_ - 1; ++i)
            if (end_.Connect(P(i - 1), P(i), &met) && WithinExtent(met, P(i - 1), P(i))) {
                Set(i, met);
                count_ = i + 1;
                break;
            }
        // Works back from the end of the possibly shortened path, so the last place where it
        // leaves the start symbol wins. With 5 points and a hit at j = 3, point 2 becomes the
        // meeting point, points 2 to 4 move down to 0 to 2, and 3 remain.
        for (int32_t j = count_ - 1; j >= 2; --j)
            if (start_.Connect(P(j), P(j - 1), &met) && WithinExtent(met, P(j - 1), P(j))) {
                Set(j - 1, met);
                std::copy(points_ + j - 1, points_ + count_, points_);
                count_ -= j - 1;
                break;
            }
    }

    // ---- Fallback --------------------------------------------------------------

    void Fallback()
    {
        Set(0, start_.NewCentre());
        Set(1, end_.NewCentre());
        count_ = 2;
        if (centreToCentre_)
            return;
        VPoint met;
        if (start_.Connect(P(1), P(0), &met))
            Set(0, met);
        if (end_.Connect(P(0), P(1), &met))
            Set(1, met);
    }

    OVLinePoint* points_;
    // Refers to the caller's count, so shortening the path here is seen there at once.
    int32_t& count_;
    End start_;
    End end_;
    bool centreToCentre_ = false;
};

} // namespace

VPoint OVLineRouter::Centre(const VRect& rect)
{
    return VPoint(Half(rect.top, rect.bottom), Half(rect.left, rect.right));
}

// The low four bits describe a, the high four b: 1 is top, 2 left, 4 right and 8 bottom, each
// naming a side. For a wholly to the left of b, a's right and b's left give 0x24. Level centres of
// overlapping rectangles add no bits for that direction.
uint8_t OVLineRouter::SideCode(const VRect& a, const VRect& b)
{
    const VPoint ca = Centre(a), cb = Centre(b);
    uint8_t code = 0;
    if (a.right < b.left)
        code = 0x24;
    else if (b.right < a.left)
        code = 0x42;
    else if (cb.h < ca.h)
        code = ca.h <= b.right ? 0x44 : 0x42;
    else if (cb.h > ca.h)
        code = b.left <= ca.h ? 0x22 : 0x24;

    if (a.bottom < b.top)
        code |= 0x18;
    else if (b.bottom < a.top)
        code |= 0x81;
    else if (cb.v < ca.v)
        code |= b.bottom >= ca.v ? 0x88 : 0x81;
    else if (cb.v > ca.v)
        code |= ca.v >= b.top ? 0x11 : 0x18;
    return code;
}

namespace {

// From 0..100 to 200..400, 25 becomes 250. With snap, 49 becomes 298 and then 300, as it is less
// than 3 from the centre. Equal sizes are only shifted, without rounding, and values outside the
// old range are carried on at the same scale.
int16_t MapCoordinate(int32_t value, int32_t fromLow, int32_t fromHigh, int32_t toLow, int32_t toHigh, bool snap)
{
    const int32_t fromSize = fromHigh - fromLow, toSize = toHigh - toLow;
    const int32_t centre = toLow + (toSize >> 1);
    int32_t mapped;
    if (fromSize == 0)
        mapped = centre; // a damaged reference rectangle: its centre line
    else if (fromSize == toSize)
        mapped = value - fromLow + toLow;
    else
        mapped = int32_t(std::trunc((value - fromLow) * (double(toSize) / fromSize) + toLow));
    if (snap && std::abs(mapped - centre) < 3)
        mapped = centre;
    return Clamp16(mapped);
}

} // namespace

VPoint OVLineRouter::MapPoint(VPoint point, const VRect& from, const VRect& to, bool snap)
{
    return VPoint(MapCoordinate(point.v, from.top, from.bottom, to.top, to.bottom, snap),
                  MapCoordinate(point.h, from.left, from.right, to.left, to.right, snap));
}

// Works in whole percent, cut off and held to 0..100: 1 of 3 is 33, which gives 66 of a total of
// 200. A whole of 0 gives half the total.
int32_t OVLineRouter::PercentFit(int32_t total, int32_t part, int32_t whole)
{
    int32_t percent = 50;
    if (whole != 0)
        percent = int32_t(std::clamp(std::trunc(double(part) / whole * 100.0), 0.0, 100.0));
    return total * percent / 100;
}

// Replaces the path in place and updates the count. False means the input was refused and nothing
// changed; once routing begins the result is true, even if only the fallback line could be drawn.
bool OVLineRouter::RouteLine(OVLinePoint* points, int32_t* count, const OVRouteContext& context)
{
    if (!points || !count || *count < 2 || !context.startManager || !context.endManager)
        return false;
    Router(points, *count, context).Run();
    return true;
}
