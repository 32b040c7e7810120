// The port's open lines: polylines with arrowheads, thick pattern pens and
// dashed lines.
#include "foundation/imgPort.h"

#include "foundation/PortPointBlock.h"
#include "foundation/ScopedPortFill.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Lines of this many points or more are drawn segment by segment.
constexpr int kSegmentBySegmentCount = 4096;
// Length of a dash, and of a gap, in document units; StrokeDashed scales it by the zoom.
constexpr int kDashUnits = 6;

// The document points of a line mapped to device points; null when there are
// too few of them or no block holds them.
const POINT* MappedLinePoints(const imgPort& port, const VPoint* points, int count)
{
    // Checked before the count is cast to size_t, where a negative one would turn into a huge
    // size.
    if (!points || count < 2)
        return nullptr;
    POINT* device = SharedPointBlock(size_t(count));
    if (!device)
        return nullptr;
    // The port's rotation is left out on purpose: DrawPolylinePoints turns the points itself, and
    // MapPoint here would turn them twice.
    for (int i = 0; i < count; ++i)
        device[i] = port.OffsetAndScale(points[i]);
    return device;
}

bool SamePoint(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

long FloorDiv(long value, long divisor)
{
    long quotient = value / divisor;
    // Division cuts towards zero, so a negative quotient with a remainder goes one lower: -1 / 6
    // gives -1 instead of 0, while -12 / 6 stays -2. Dashes thus keep their rhythm across
    // coordinate 0.
    if (value % divisor != 0 && (value < 0) != (divisor < 0))
        --quotient;
    return quotient;
}

} // namespace

bool imgPort::DrawPolyline(const VPoint* points, int count)
{
    LoadWorkingState();
    // A null from the mapping needs no check here, since DrawPolylinePoints answers it with false.
    return DrawPolylinePoints(MappedLinePoints(*this, points, count), count);
}

bool imgPort::DrawPolylineWith(const VPoint* points, int count, const VColor& penColor, int32_t penKind,
                               int32_t penWidth, int32_t beginArrow, int32_t insideArrow, int32_t endArrow,
                               int32_t lineStyle)
{
    LoadWorkingState();
    // The changes must follow LoadWorkingState, which would overwrite them, and they touch only
    // the working state, so the current pen and arrows survive the call.
    working_.UpdatePen(penColor, penKind, penWidth);
    working_.UpdateArrows(beginArrow, insideArrow, endArrow, lineStyle);
    return DrawPolylinePoints(MappedLinePoints(*this, points, count), count);
}

bool imgPort::DrawPolylinePoints(const POINT* points, int count)
{
    if (!points || count < 2 || !dc_)
        return false;
    // The caller's points stay as they are: the turned copy is drawn.
    POINT* turned = LockTurnedPoints(points, count);
    if (!turned)
        return false;
    const int32_t savedWidth = working_.penWidth;
    // From here until the restore the working width is in device pixels, which the strokes and the
    // arrowheads both expect. A negative width counts as 0 and ScaleByPercent raises that to 1; a
    // width of 3 at 250 percent becomes 7.
    working_.penWidth = ScaleByPercent(std::max<int32_t>(working_.penWidth, 0), zoom_);
    ApplyPenAndBrush(kFrame | kLineOnly);
    bool drawn = StrokePolyline(turned, count, true, false);
    working_.penWidth = savedWidth;
    pointBuffer_.Unlock();
    return drawn;
}

// Pulls the ends back, strokes the line in one of three ways, then puts the ends back and draws
// the heads over it. The working pen width must already be scaled to the device.
bool imgPort::StrokePolyline(POINT* points, int count, bool lineEnds, bool close)
{
    if (!points || count < 2 || !dc_)
        return false;
    // Dashes and heads are drawn with a solid pen.
    const int32_t savedStyle = working_.lineStyle;
    const bool dashed = (savedStyle & kLineDashed) != 0;
    // The dashes are worked out by hand, so the flag is cleared before any pen is made and
    // restored at the end.
    working_.lineStyle &= ~kLineDashed;
    const int32_t begin = working_.beginArrow, end = working_.endArrow, inside = working_.insideArrow;
    // Inner heads belong to single segments and appear only if the line also has a head at an end;
    // the same flag later tells DrawHeads to visit every segment.
    const bool segmentBySegment =
        count >= kSegmentBySegmentCount || (lineEnds && inside > 1 && (begin > 1 || end > 1));
    // Copies, because ShortenForArrow overwrites the end points in place.
    const POINT first = points[0], last = points[count - 1];
    if (lineEnds) {
        if (begin > 1)
            ShortenForArrow(points, count, begin, 0);
        if (end > 1)
            ShortenForArrow(points, count, end, 1);
    }
    // Tested before the pattern pen, as StrokeDashed handles patterns too.
    if (dashed) {
        StrokeDashed(points, count, close);
    } else if (working_.penKind >= kPortFirstPattern || segmentBySegment) {
        StrokeSegments(points, count, close);
    } else {
        ApplyPenAndBrush(kFrame | kLineOnly);
        ::Polyline(dc_, points, count);
        if (close) {
            ::MoveToEx(dc_, points[count - 1].x, points[count - 1].y, nullptr);
            ::LineTo(dc_, points[0].x, points[0].y);
        }
    }
    if (lineEnds) {
        // The heads need the true ends, since their tips lie there and not where the shortened
        // line stops. This also returns the array to the caller unchanged.
        points[0] = first;
        points[count - 1] = last;
        DrawHeads(points, count, segmentBySegment);
    }
    working_.lineStyle = savedStyle;
    return true;
}

void imgPort::StrokeSegments(const POINT* points, int count, bool close)
{
    if (working_.penKind >= kPortFirstPattern) {
        // Pattern pens paint each segment as the shape a square pen sweeps.
        const auto penFill = ScopedPortFill::FromPen(working_);
        // One call serves all segments, because the fill stays the same; it must come after the
        // pen's colour and kind have been made the working fill.
        ApplyPenAndBrush(kFill);
        for (int i = 0; i + 1 < count; ++i)
            PaintThickSegment(points[i], points[i + 1], working_.penWidth);
        // When the ends coincide the outline is already closed and another piece would only paint
        // a square over it.
        if (close && !SamePoint(points[count - 1], points[0]))
            PaintThickSegment(points[count - 1], points[0], working_.penWidth);
        return;
    }
    ApplyPenAndBrush(kFrame | kLineOnly);
    for (int i = 0; i + 1 < count; ++i) {
        ::MoveToEx(dc_, points[i].x, points[i].y, nullptr);
        ::LineTo(dc_, points[i + 1].x, points[i + 1].y);
    }
    if (close) {
        ::MoveToEx(dc_, points[count - 1].x, points[count - 1].y, nullptr);
        ::LineTo(dc_, points[0].x, points[0].y);
    }
}

// Paints the area a square of side `width` covers when its centre moves from a to b. It uses
// whatever brush is selected, so the caller must have applied the fill first.
void imgPort::PaintThickSegment(POINT a, POINT b, int width)
{
    const LONG w = std::max(1, width);
    const LONG half = w / 2;
    POINT shape[6];
    int corners = 4;
    if (a.x == b.x) {
        // The square's sides lie `half` before and w - half after the centre, which always add up
        // to w. For w = 5 that is 2 and 3: a line at x = 10 from y = 0 to 20 fills x 8 to 13 and y
        // -2 to 23.
        LONG top = std::min(a.y, b.y) - half, bottom = std::max(a.y, b.y) + w - half;
        LONG left = a.x - half, right = left + w;
        shape[0] = {left, top}; shape[1] = {right, top}; shape[2] = {right, bottom}; shape[3] = {left, bottom};
    } else if (a.y == b.y) {
        LONG left = std::min(a.x, b.x) - half, right = std::max(a.x, b.x) + w - half;
        LONG top = a.y - half, bottom = top + w;
        shape[0] = {left, top}; shape[1] = {right, top}; shape[2] = {right, bottom}; shape[3] = {left, bottom};
    } else {
        // With a on the left only two slopes remain to be told apart. The points are copies, so
        // the caller's stay in order.
        if (a.x > b.x)
            std::swap(a, b);
        const LONG lead = -half, trail = w - half; // offsets of the square pen's sides
        // Two equal squares joined along a slope have a hull of six corners: three of the square
        // at a and three of the one at b. The corner of each that faces the other lies inside and
        // is left out.
        corners = 6;
        // Device y grows downwards, so a larger a.y means that the left end is the lower one.
        if (a.y >= b.y) { // rising to the right
            shape[0] = {a.x + lead, a.y + lead}; shape[1] = {a.x + lead, a.y + trail};
            shape[2] = {a.x + trail, a.y + trail};   shape[3] = {b.x + trail, b.y + trail};
            shape[4] = {b.x + trail, b.y + lead};  shape[5] = {b.x + lead, b.y + lead};
        } else {          // falling to the right
            shape[0] = {a.x + lead, a.y + trail};  shape[1] = {a.x + lead, a.y + lead};
            shape[2] = {a.x + trail, a.y + lead};  shape[3] = {b.x + trail, b.y + lead};
            shape[4] = {b.x + trail, b.y + trail};   shape[5] = {b.x + lead, b.y + trail};
        }
    }
    ::Polygon(dc_, shape, corners);
}

void imgPort::DrawHeads(const POINT* points, int count, bool segmentBySegment)
{
    const int32_t begin = working_.beginArrow, end = working_.endArrow, inside = working_.insideArrow;
    if (count < 2)
        return;
    if (!segmentBySegment) {
        // A line of two points is a single segment that carries both heads; a longer one takes
        // them from its first and last segments.
        if (count == 2) {
            DrawLineEnds(points[0], points[1], begin, 0, 0, end);
        } else {
            DrawLineEnds(points[0], points[1], begin, 0, 0, 0);
            DrawLineEnds(points[count - 2], points[count - 1], 0, 0, 0, end);
        }
        return;
    }
    // Inner heads follow the ends: a begin arrow puts one at the start of every later segment, an
    // end arrow one at the finish of every earlier segment. With both, each inner point gets two
    // heads, one from either side.
    for (int i = 0; i + 1 < count; ++i) {
        const bool firstSegment = i == 0, lastSegment = i + 2 == count;
        DrawLineEnds(points[i], points[i + 1], firstSegment ? begin : 0,
                     !firstSegment && begin > 1 ? inside : 0, !lastSegment && end > 1 ? inside : 0,
                     lastSegment ? end : 0);
    }
}

void imgPort::StrokeDashed(const POINT* points, int count, bool close)
{
    const bool pattern = working_.penKind >= kPortFirstPattern;
    // A pattern pen paints its dashes with the fill; the fill comes back at the end.
    const auto penFill = ScopedPortFill::FromPen(working_);
    ApplyPenAndBrush(pattern ? kFill : kFrame);
    auto drawDash = [&](POINT from, POINT to) {
        if (pattern) {
            PaintThickSegment(from, to, working_.penWidth);
        } else {
            ::MoveToEx(dc_, from.x, from.y, nullptr);
            ::LineTo(dc_, to.x, to.y);
        }
    };

    // At 250 percent a dash is 15 pixels long; at 10 percent the division gives 0 and the minimum
    // of 1 keeps it usable as a divisor.
    const long length = std::max(1L, long(kDashUnits) * zoom_ / 100);
    // The phase lives outside the walk, so a dash begun on one segment can go on around the corner
    // into an oblique one.
    long counter = 0;
    bool on = true;
    POINT lastWalked = {0, 0};
    bool walkedAny = false;
    auto walk = [&](POINT a, POINT b) {
        const bool vertical = a.x == b.x, horizontal = a.y == b.y;
        if (vertical || horizontal) {
            // Walked from the smaller end with the phase taken from where it
            // lies, so parallel dashes line up whichever way they were drawn.
            if ((vertical && a.y > b.y) || (!vertical && a.x > b.x))
                std::swap(a, b);
            long c = vertical ? a.y : a.x;
            // Even multiples of the length start dashes, odd ones gaps. With length 6, position 14
            // is in interval 2, two pixels into a dash; position -1 is in interval -1, five pixels
            // into a gap.
            long div = FloorDiv(c, length);
            counter = c - div * length;
            on = (div % 2) == 0;
        }
        POINT runStart = a;
        const long dx = std::labs(long(b.x) - a.x), dy = std::labs(long(b.y) - a.y);
        const int sx = b.x >= a.x ? 1 : -1, sy = b.y >= a.y ? 1 : -1;
        const long major = std::max(dx, dy), minor = std::min(dx, dy);
        // Steps pixel by pixel along the longer axis and moves along the shorter one whenever the
        // error fills up. For 5 by 2 the error starts at 2, and the short steps fall on steps 2
        // and 4, so the walk ends exactly at b.
        long error = major / 2;
        POINT p = a;
        for (long step = 0; step <= major; ++step) {
            if (step > 0) {
                if (dx >= dy) p.x += sx; else p.y += sy;
                error += minor;
                if (error >= major && major > 0) {
                    error -= major;
                    if (dx >= dy) p.y += sy; else p.x += sx;
                }
            }
            // Neighbouring segments share a point, which must count only once or the dash at each
            // corner would come out a pixel short.
            if (walkedAny && SamePoint(p, lastWalked))
                continue;
            lastWalked = p;
            walkedAny = true;
            if (++counter >= length) {
                if (on)
                    drawDash(runStart, p);
                on = !on;
                counter = 0;
                // The next run starts at the pixel where this one stopped, whether that run is a
                // dash or a gap.
                runStart = p;
            }
        }
        // Draws what is left of an unfinished dash up to the end. The counter is not reset, so an
        // oblique next segment completes the same dash, while a horizontal or vertical one sets
        // its own phase.
        if (on)
            drawDash(runStart, b);
    };
    for (int i = 0; i + 1 < count; ++i)
        walk(points[i], points[i + 1]);
    // An ordinary pen closes even back onto the same point (a wide pen leaves
    // its dot there); a pattern pen only when the ends differ.
    if (close && (!pattern || !SamePoint(points[count - 1], points[0])))
        walk(points[count - 1], points[0]);
}
