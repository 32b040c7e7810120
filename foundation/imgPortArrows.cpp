// Arrowheads: the 24 head styles at the ends and inner points of lines, their
// size from the pen width and zoom, and how far a line is pulled back under
// a head. All in device coordinates, in real arithmetic.
#include "foundation/imgPort.h"

#include "foundation/ScopedPortFill.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds half away from zero, as lround does for the coordinates met here,
// without its library call (it costs as much as the rest of a head).
inline LONG Rounded(double value)
{
    // The cast to LONG cuts towards zero, so the half has to carry the sign of the value: -2.5
    // becomes -3.0 and then -3, while adding 0.5 would give -2.
    return LONG(value >= 0 ? value + 0.5 : value - 0.5);
}

// The length of (dx, dy): sqrt is exact enough for device coordinates and
// much quicker than hypot.
inline double Length(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

// Heads grow only slowly when zooming in.
double DampedZoom(double zoom)
{
    // At 400 percent the result is 100 + 0.2 * 300 = 160, so a head there is 1.6 times its size at
    // 100 percent, not 4 times. Below 100 the zoom counts in full.
    return zoom <= 100 ? zoom : 100 + 0.2 * (zoom - 100);
}

// Styles that draw nothing: 1, 19 and 25 to 48 (above 48 is ignored too).
bool DrawsNothing(int32_t style)
{
    return style <= 1 || style == 19 || style >= 25;
}

// Styles whose heads sit on the line's end without covering it.
bool KeepsLineEnd(int32_t style)
{
    return style <= 1 || style >= 48 || style == 2 || style == 3 || style == 10 || (style >= 12 && style <= 19) ||
           style == 22;
}

// Hollow leaves the inside unpainted, filled takes the fill of the working state, and white covers
// the line under the circle.
enum CircleFill { kHollowCircle, kFilledCircle, kWhiteCircle };

} // namespace

double imgPort::ArrowheadSize(int32_t penWidth) const
{
    const double zoom = zoom_;
    // A width below one document unit can only occur above 100 percent, and is replaced by that of
    // a line two units wide. Width 1 at zoom 400 becomes 8, k is 2.6 and the size 0.03 * 2.6 * 160
    // = 12.48 pixels.
    double width = std::max<int32_t>(penWidth, 1);
    if (width / (zoom / 100.0) < 1) // thinner than one document unit
        width = std::floor(2 * zoom / 100.0);
    // Both branches give 1.4 at width 2, so the size does not jump there. A one pixel line at zoom
    // 100 gets 0.03 * 1.4 * 100 = 4.2 pixels, and since most shapes are two sizes long, a head of
    // about 8.
    const double k = width < 2 ? 1.4 : 0.2 * width + 1;
    return 0.03 * k * DampedZoom(zoom);
}

void imgPort::DrawLineEnds(POINT p0, POINT p1, int32_t a, int32_t b, int32_t c, int32_t d)
{
    // The outer styles a and d win over the inner ones b and c, so a point gets at most one head
    // from this segment.
    const int32_t atStart = a > 1 ? a : (b > 1 ? b : 0);
    const int32_t atEnd = d > 1 ? d : (c > 1 ? c : 0);
    if (atStart)
        DrawArrowhead(p0.x, p0.y, p1.x, p1.y, working_.penWidth, atStart);
    // The points change places here: the tip is always the first pair, and the head's body extends
    // from it towards the second.
    if (atEnd)
        DrawArrowhead(p1.x, p1.y, p0.x, p0.y, working_.penWidth, atEnd);
}

// The width must already be in device pixels. The working fill is replaced by the pen's for the
// duration of the head, which is why the shapes below can simply fill.
void imgPort::DrawArrowhead(int tipX, int tipY, int otherX, int otherY, int32_t penWidth, int32_t style)
{
    if (!dc_ || DrawsNothing(style))
        return;
    const double dx = double(otherX) - tipX, dy = double(otherY) - tipY;
    const double length = Length(dx, dy);
    if (length == 0)
        return; // no direction to point in
    // A pen of width 0 draws one pixel wide: it counts as 1.
    const int32_t width = std::max<int32_t>(penWidth, 1);
    // Exactly horizontal and vertical lines use other proportions than oblique ones. The test for
    // 0 is exact, because both differences come from whole numbers.
    const bool axial = dx == 0 || dy == 0;
    // Heads are filled with the pen's colour or pattern.
    const auto penFill = ScopedPortFill::FromPen(working_);
    DrawHeadShape(tipX, tipY, dx / length, dy / length, ArrowheadSize(width), axial, style, width);
}

// Builds the head in a frame of its own: (ux, uy) is the unit vector from the tip along the line,
// s the length of one size in pixels. Double heads call this method once more with a simpler style
// further along the line; none of those second styles repeats itself, so the recursion ends after
// one step.
void imgPort::DrawHeadShape(double tipX, double tipY, double ux, double uy, double s, bool axial, int32_t style,
                            int32_t penWidth)
{
    const double nx = -uy, ny = ux;
    // The point `along` sizes towards the line and `across` sizes to its side.
    auto at = [&](double along, double across) {
        // With the tip at (100, 50), a line to the right and s = 4.2, at(2, 1) is (108.4, 54.2),
        // rounded to (108, 54). Each corner is rounded once from the exact tip, so errors do not
        // add up.
        return POINT{Rounded(tipX + s * (along * ux + across * nx)),
                     Rounded(tipY + s * (along * uy + across * ny))};
    };
    // Distance in sizes from the first head to the second.
    const double step = axial ? 2.0 : 1.5;
    auto again = [&](int32_t second) {
        // The shifted tip is passed on unrounded, which keeps both parts of a double head on the
        // line.
        DrawHeadShape(tipX + step * s * ux, tipY + step * s * uy, ux, uy, s, axial, second, penWidth);
    };
    // For lines from DrawPolylinePoints this means a document pen width of 0, which ScaleByPercent
    // raises to 1; a width of 1 at 500 percent arrives as 5.
    const bool thin = penWidth == 1 && zoom_ > 400;
    // Whole-number division: 250 percent gives 2, and any zoom below 100 gives 0.
    const int strokeWidth = thin ? 1 : zoom_ / 100;
    auto circleBox = [&]() {
        POINT a, b;
        if (axial) {
            a = at(0, -1);
            b = at(2, 1);
        } else {
            a = at(0, 0);
            // On an oblique line the box has one corner at the tip and reaches two sizes into the
            // quadrant where the line lies.
            b = POINT{Rounded(tipX + 2 * s * (ux > 0 ? 1 : -1)),
                      Rounded(tipY + 2 * s * (uy > 0 ? 1 : -1))};
        }
        // The line may run in any direction, so the corners are sorted; the insets in
        // DrawHeadCircle rely on left and top being the smaller values.
        return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    };
    auto whiteInside = [&](const POINT* points, int count) {
        // Without an outline, the white stays inside the rim already painted in the pen's fill.
        const auto white = ScopedPortFill::OfKind(working_, kPortWhite);
        FillHeadPolygon(points, count, -1);
    };
    // Filled white, outlined in the pen colour.
    auto whiteOutlined = [&](const POINT* points, int count) {
        const auto white = ScopedPortFill::OfKind(working_, kPortWhite);
        FillHeadPolygon(points, count, 1);
    };
    const POINT tip = at(0, 0), base = at(2, 0), wingPlus = at(2, 1), wingMinus = at(2, -1);

    switch (style) {
    case 2:
    case 3: {
        const double bar = axial ? 1.0 : 1.5;
        StrokeHeadLine(at(bar, 1), at(bar, -1), strokeWidth);
        if (style == 3)
            again(2);
        break;
    }
    case 4:
    case 6: {
        const POINT triangle[3] = {wingMinus, wingPlus, tip};
        FillHeadPolygon(triangle, 3, 1);
        if (style == 6)
            again(4);
        break;
    }
    case 5: {
        const POINT barbed[4] = {wingPlus, tip, wingMinus, at(1.5, 0)};
        FillHeadPolygon(barbed, 4, 1);
        break;
    }
    case 7:
    case 9: {
        const POINT triangle[3] = {wingMinus, wingPlus, tip};
        if (thin) {
            whiteOutlined(triangle, 3);
        } else {
            // The whole triangle comes first and the smaller white one on top, leaving a rim that
            // grows with the head. In the other order the white would be covered.
            FillHeadPolygon(triangle, 3, 1);
            const POINT inner[3] = {at(1.8, 0.65), at(1.8, -0.65), at(axial ? 0.4 : 0.5, 0)};
            whiteInside(inner, 3);
        }
        if (style == 9)
            again(7);
        break;
    }
    case 8: {
        const POINT barbed[4] = {wingPlus, tip, wingMinus, at(1.5, 0)};
        if (thin) {
            whiteOutlined(barbed, 4);
        } else {
            FillHeadPolygon(barbed, 4, 1);
            if (axial) {
                const POINT inner[4] = {at(1.6, 0.6), at(0.3, 0), at(1.6, -0.6), at(1.2, 0)};
                whiteInside(inner, 4);
            } else {
                const POINT inner[4] = {at(1.8, 0.7), at(0.5, 0), at(1.8, -0.7), at(1.3, 0)};
                whiteInside(inner, 4);
            }
        }
        break;
    }
    case 10:
    case 12:
        StrokeHeadLine(wingPlus, tip, strokeWidth);
        StrokeHeadLine(wingMinus, tip, strokeWidth);
        if (style == 12)
            again(10);
        break;
    case 11: {
        // The tails reach four sizes back and the notch between them lies at two, on the line
        // itself.
        const POINT forked[6] = {wingPlus, tip, wingMinus, at(4, -1), base, at(4, 1)};
        FillHeadPolygon(forked, 6, 1);
        break;
    }
    case 13:
    case 14:
    case 15:
        StrokeHeadLine(at(0, 1), base, strokeWidth);
        StrokeHeadLine(at(0, -1), base, strokeWidth);
        if (style == 14)
            again(16);
        if (style == 15) {
            // The second pair is parallel to the first and twice as long, ending at four sizes.
            StrokeHeadLine(at(0, 2), at(4, 0), strokeWidth);
            StrokeHeadLine(at(0, -2), at(4, 0), strokeWidth);
        }
        break;
    case 16:
    case 17:
        DrawHeadCircle(circleBox(), kHollowCircle, strokeWidth);
        if (style == 17)
            again(2);
        break;
    case 18: {
        const double bar = axial ? 1.0 : 1.5;
        StrokeHeadLine(at(bar, 1), at(bar, -1), strokeWidth);
        again(16);
        break;
    }
    case 20:
        DrawHeadCircle(circleBox(), kFilledCircle, strokeWidth);
        break;
    case 21: {
        const POINT square[4] = {at(0, 1), at(0, -1), wingMinus, wingPlus};
        FillHeadPolygon(square, 4, strokeWidth);
        break;
    }
    case 22: {
        const POINT square[4] = {at(0, 1), at(0, -1), wingMinus, wingPlus};
        // Four separate strokes leave the inside open, unlike style 21; the remainder by 4 leads
        // the last side back to the first corner.
        for (int i = 0; i < 4; ++i)
            StrokeHeadLine(square[i], square[(i + 1) % 4], strokeWidth);
        break;
    }
    case 23:
        DrawHeadCircle(circleBox(), kWhiteCircle, strokeWidth);
        break;
    case 24: {
        const POINT diamond[4] = {tip, at(1, -1), base, at(1, 1)};
        FillHeadPolygon(diamond, 4, 1);
        break;
    }
    default:
        break;
    }
}

void imgPort::StrokeHeadLine(POINT a, POINT b, int width)
{
    // ApplyPenAndBrush takes the width from the working state, so it is swapped in before the call
    // and put back after drawing.
    const int32_t savedWidth = working_.penWidth;
    working_.penWidth = width;
    if (working_.penKind >= kPortFirstPattern) {
        ApplyPenAndBrush(kFill); // the fill is the pen's pattern here
        PaintThickSegment(a, b, std::max(1, width));
    } else {
        ApplyPenAndBrush(kFrame | kLineOnly);
        ::MoveToEx(dc_, a.x, a.y, nullptr);
        ::LineTo(dc_, b.x, b.y);
    }
    working_.penWidth = savedWidth;
}

void imgPort::FillHeadPolygon(const POINT* points, int count, int outlineWidth)
{
    const int32_t savedWidth = working_.penWidth;
    // The -1 for no outline must not reach the working state as a width. A pattern pen gets no
    // frame either, as its pattern is already the fill.
    working_.penWidth = std::max(outlineWidth, 0);
    ApplyPenAndBrush(outlineWidth >= 0 && working_.penKind < kPortFirstPattern ? (kFrame | kFill) : kFill);
    ::Polygon(dc_, points, count);
    working_.penWidth = savedWidth;
}

void imgPort::DrawHeadCircle(const RECT& box, int fill, int width)
{
    const int32_t savedWidth = working_.penWidth;
    working_.penWidth = width;
    if (working_.penKind >= kPortFirstPattern) {
        // A pattern pen paints the ring (or the whole disc) as a region.
        HRGN shape = ::CreateEllipticRgn(box.left, box.top, box.right + 1, box.bottom + 1);
        if (fill == kHollowCircle || fill == kWhiteCircle) {
            // The hole is inset on all sides: a box from 10 to 20 with width 2 gives a disc from
            // 10 to 21 and a hole from 12 to 19.
            const int inset = std::max(1, width);
            if (fill == kWhiteCircle) {
                const auto white = ScopedPortFill::OfKind(working_, kPortWhite);
                ApplyPenAndBrush(kFill);
                ::PaintRgn(dc_, shape);
            }
            HRGN hole = ::CreateEllipticRgn(box.left + inset, box.top + inset, box.right + 1 - inset,
                                            box.bottom + 1 - inset);
            ::CombineRgn(shape, shape, hole, RGN_DIFF);
            ::DeleteObject(hole);
        }
        // The white fill has ended with its block, so the pattern has to be selected again before
        // the ring is painted over the white disc.
        ApplyPenAndBrush(kFill);
        ::PaintRgn(dc_, shape);
        ::DeleteObject(shape);
    } else {
        const int32_t kind = fill == kHollowCircle ? kPortNone : fill == kWhiteCircle ? kPortWhite : working_.fillKind;
        const auto circleFill = ScopedPortFill::OfKind(working_, kind);
        ApplyPenAndBrush(kFrame | kFill);
        ::Ellipse(dc_, box.left, box.top, box.right, box.bottom);
    }
    working_.penWidth = savedWidth;
}

// Works on the caller's array; StrokePolyline keeps the true end points and puts them back before
// the heads are drawn.
void imgPort::ShortenForArrow(POINT* points, int count, int32_t style, int end) const
{
    if (!points || count < 2 || KeepsLineEnd(style))
        return;
    POINT& moved = end == 0 ? points[0] : points[count - 1];
    const POINT toward = end == 0 ? points[1] : points[count - 2];
    const double dx = double(toward.x) - moved.x, dy = double(toward.y) - moved.y;
    const double length = Length(dx, dy);
    if (length == 0)
        return;
    const double h = std::max<int32_t>(working_.penWidth, 1);
    // Kept a little shorter than the head, so the line ends beneath it without a gap: at zoom 100,
    // width 6 gives m = 6 and a pull of 12 on an axial line, where the head is 13.2 long.
    const double m = 0.03 * DampedZoom(zoom_) * (h <= 1 ? h : h / 6 + 1);
    const bool axial = dx == 0 || dy == 0;
    // The limit keeps the end from passing its neighbour. If a 5 pixel line has heads at both
    // ends, the first pull moves the start onto the end, and the second finds length 0 and does
    // nothing.
    const double distance = std::min(length, (axial || style == 24) ? 2 * m : 1.5 * m);
    moved.x = Rounded(moved.x + dx * distance / length);
    moved.y = Rounded(moved.y + dy * distance / length);
}
