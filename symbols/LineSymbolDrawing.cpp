// Drawing lines: polylines and polygons through their flattened points,
// connecting lines broken by gaps or bridged by jumps where they cross the
// lines beneath them, and the handles on a line's points.
#include "symbols/LineSymbolManager.h"

#include "foundation/PortScratchBuffer.h"
#include "foundation/imgPort.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/VDBAccess.h"
#include "symbols/OVLineCrossing.h"
#include "symbols/OVObjectKind.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool SamePoint(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// The point at distance `radius` from `centre` towards `toward`; the centre
// itself when they coincide.
POINT PointOnCircleToward(POINT centre, POINT toward, int32_t radius)
{
    // The sum is rounded with floor(x + 0.5), which treats negative coordinates like positive
    // ones, where a plain cast would cut towards zero. With centre (10, 10), toward (13, 14) and
    // radius 10 the length is 5 and the result is (16, 18), so the point can lie beyond `toward`.
    const double dx = double(toward.x) - centre.x, dy = double(toward.y) - centre.y;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return centre;
    return POINT{LONG(std::floor(centre.x + dx * radius / length + 0.5)),
                 LONG(std::floor(centre.y + dy * radius / length + 0.5))};
}

// A point outside this square is also farther than halfSide from the centre in a straight line.
// DrawLineWithCrossings relies on that: it calls PointOnCircleToward only after this test fails,
// so the circle point falls between the crossing and the point aimed at.
bool InSquareAround(POINT point, POINT centre, int32_t halfSide)
{
    return std::labs(long(point.x) - centre.x) <= halfSide && std::labs(long(point.y) - centre.y) <= halfSide;
}

// Line ends of the pieces a crossed line is stroked in: its own begin end
// only on the first piece, its own end only on the piece that reaches its
// last point, the inside line end (or none) where a gap breaks it.
class PieceLineEnds {
public:
    explicit PieceLineEnds(const VPortState& line)
        : begin_(line.beginArrow), end_(line.endArrow), inside_(line.insideArrow > 1 ? line.insideArrow : 0)
    {
    }
    // Call this once per piece that is really stroked, in order along the line, because the first
    // call uses up the begin end. A call for a skipped piece would lose it.
    void Apply(VPortState& working, bool reachesEnd)
    {
        working.beginArrow = int16_t(first_ ? begin_ : inside_);
        working.endArrow = int16_t(reachesEnd ? end_ : inside_);
        first_ = false;
    }

private:
    int16_t begin_, end_, inside_;
    bool first_ = true;
};

} // namespace

bool LineSymbolManager::AddOutline(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port)
{
    return port && DrawLine(kind, rect, fieldsRecord, *port, true);
}

bool LineSymbolManager::DrawBody(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port)
{
    return port && DrawLine(kind, rect, fieldsRecord, *port, false);
}

// The address is valid only until EndFieldAccess, so the list is parsed into `crossings` before
// the field is released. An empty list answers false as well, which lets DrawLine stroke the line
// in one go.
bool LineSymbolManager::ReadCrossings(uint32_t fieldsRecord, std::vector<OVLineCrossing>* crossings)
{
    OVDocument* document = GetDocument();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    const int32_t field = FieldOf(kKeyNodeConectors);
    if (!fields || fieldsRecord == 0 || field == 0)
        return false;
    const uint32_t length = fields->GetFieldLength(fieldsRecord, uint32_t(field));
    const uint8_t* bytes = length ? fields->GetFieldAddress(fieldsRecord, uint32_t(field)) : nullptr;
    if (!bytes)
        return false;
    const bool read = OVLineCrossing::ReadList(bytes, length, crossings);
    fields->EndFieldAccess(fieldsRecord, uint32_t(field));
    return read && !crossings->empty();
}

bool LineSymbolManager::DrawLine(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort& port,
                                 bool outlineOnly)
{
    // The points are placed straight into device units (unturned).
    VRect device = rect;
    // Origin first, then zoom: DrawLineWithCrossings maps the crossing points in the same order,
    // and the two must agree or the gaps would slide off the line. `rect` itself stays unmapped
    // for the text at the end.
    port.OffsetByOrigin(device);
    const int zoom = port.Zoom();
    if (zoom != 100)
        device = VRect(imgPort::ScaleShortByPercent(device.top, zoom), imgPort::ScaleShortByPercent(device.left, zoom),
                       imgPort::ScaleShortByPercent(device.bottom, zoom),
                       imgPort::ScaleShortByPercent(device.right, zoom));
    const bool recording = port.IsRecordingRegion();
    const int depth = outlineOnly ? kHitDepth : DrawingDepth(port);

    std::vector<OVLineCrossing> crossings;
    // The field is read last, only once the cheaper conditions hold. Outlines and recorded regions
    // leave the crossings out.
    const bool withCrossings = !outlineOnly && kind == kKindConnectingLine && fieldsRecord != 0 && !recording &&
                               GetDocument() && GetDocument()->GetNodeStyle(nullptr) != 0 &&
                               ReadCrossings(fieldsRecord, &crossings);

    PortScratchBuffer& buffer = SharedPointBuffer();
    bool hasCurves = false;
    // ComputeDrawPoints fills the shared buffer and unlocks it again, so the points are locked
    // anew below. Nothing that refills that buffer may run until the drawing is finished.
    const int32_t count = ComputeDrawPoints(kind, device, fieldsRecord, buffer, depth, &hasCurves);
    if (count < 2)
        return false;
    POINT* points = buffer.LockArray<POINT>(size_t(count));
    if (!points)
        return false;

    if (kind == kKindPolygon) {
        if (recording) {
            // The region takes the turned shape, as the port's own shapes do.
            VPoint centre;
            const uint16_t rotation = port.GetRotation(&centre);
            // The points are turned in a copy, leaving the shared buffer as computed.
            std::vector<POINT> turned(points, points + count);
            if (rotation)
                for (POINT& p : turned)
                    imgPort::RotateFlipPoint(p, rotation, port.DeviceRotationCentre());
            port.RecordShape(::CreatePolygonRgn(turned.data(), count, ALTERNATE));
        } else {
            port.LoadWorkingState();
            if (count >= 3)
                port.DrawPolygonPoints(points, count, imgPort::kFrame | imgPort::kFill);
            else
                port.DrawPolylinePoints(points, count);
        }
    } else if (!recording) {
        port.LoadWorkingState();
        // This is set before DrawLineWithCrossings copies the working state, so a curved line also
        // gets no inside ends where its gaps break it.
        if (hasCurves)
            port.Working().insideArrow = 0;
        if (withCrossings)
            DrawLineWithCrossings(fieldsRecord, crossings, points, count, depth, port);
        else
            port.DrawPolylinePoints(points, count);
    }
    buffer.Unlock();
    // A polygon's text sits in its own (unmapped) rectangle inset by 5.
    if (kind == kKindPolygon && !outlineOnly && fieldsRecord != 0 && !recording && GetDocument()) {
        const int32_t text = FieldOf(kKeySymbolText);
        if (text != 0)
            DrawFieldValue(TextRectFor(kKindPolygon, rect), fieldsRecord, text, &port);
    }
    return true;
}

// Walks the drawn points from crossing to crossing, stroking what lies before each one and leaving
// a gap of the node radius around it, which a jump then bridges if the document asks for jumps.
// `points` are in device units, and `depth` must be the one they were flattened with, since the
// drawn points per segment are worked out from it.
void LineSymbolManager::DrawLineWithCrossings(uint32_t fieldsRecord, const std::vector<OVLineCrossing>& crossings,
                                              const POINT* points, int32_t count, int depth, imgPort& port)
{
    OVDocument* document = GetDocument();
    int32_t nodeSize = OVDocument::kDefaultNodeSize;
    const bool jumps = document->GetNodeStyle(&nodeSize) == OVDocument::kNodeJump;
    const int zoom = port.Zoom();
    const int32_t radius = zoom != 100 ? imgPort::ScaleCoordinate(nodeSize, zoom) : nodeSize;

    // The control points tell how many drawn points each segment has.
    OVLinePointBlock control;
    // Only the number of control points and their curve flags are used here, so it does not matter
    // which frame they are in and the rectangle can be null. Without them the segments cannot be
    // located and the line is stroked unbroken.
    if (!(GetLinePoints(fieldsRecord, nullptr, &control) || GetPathPoints(fieldsRecord, &control)) ||
        control.Count() < 2) {
        port.DrawPolylinePoints(points, count);
        return;
    }
    const int32_t pieces = SubdivisionCount(depth);
    // This copy is put back before each stroke and at the end, so changes made for one piece do
    // not leak into the next or to the caller.
    const VPortState line = port.Working();
    PieceLineEnds ends(line);

    // Strokes drawn points [from, from + n) with the line's pen.
    auto stroke = [&](const POINT* run, int32_t n, bool reachesEnd) {
        // Returning before Apply keeps the begin end for the first run that has something to
        // stroke.
        if (n < 2)
            return;
        port.Working() = line;
        ends.Apply(port.Working(), reachesEnd);
        port.DrawPolylinePoints(run, n);
    };
    auto strokeTwo = [&](POINT a, POINT b, bool reachesEnd) {
        if (SamePoint(a, b))
            return;
        const POINT piece[2] = {a, b};
        stroke(piece, 2, reachesEnd);
    };

    int32_t f = 0;    // control point the walk has reached
    int32_t k = 1;    // next drawn point
    POINT at = points[0];
    const int32_t last = count - 1;
    for (const OVLineCrossing& crossing : crossings) {
        // Segments count from 1: segment m runs from control point m - 1 to control point m. A
        // crossing on a segment the walk has already left is skipped.
        const int32_t m = crossing.segment;
        // Only a segment of this line, and only forwards along it.
        if (m < 1 || m >= control.Count() || m - 1 < f)
            continue;
        VPoint mapped = crossing.point;
        port.OffsetByOrigin(mapped);
        const POINT x = zoom != 100 ? POINT{imgPort::ScaleCoordinate(mapped.h, zoom),
                                            imgPort::ScaleCoordinate(mapped.v, zoom)}
                                    : POINT{mapped.h, mapped.v};
        if (m - 1 > f) {
            // t is the number of drawn points up to control point m - 1. On a straight line going
            // from f = 0 to m = 3 it is 2, so k moves from 1 to 3 and `at` becomes points[2]. If
            // control point 1 is a curve and depth gives 16 pieces, it is 1 + 15 = 16.
            int32_t t = 0;
            for (int32_t i = f; i <= m - 2; ++i) {
                const bool curve = i > 0 && control.points[size_t(i)].IsCurve();
                if (!curve)
                    t += 1;
                else
                    t += pieces - ((i == f || !control.points[size_t(i - 1)].IsCurve()) ? 1 : 0);
            }
            f = m - 1;
            if (t > 0 && k + t - 1 <= last) {
                // The first stroke joins the current position, which may be the exit of the last
                // gap, to the next drawn point; the second covers the rest of the run. With t = 1
                // the second has a single point and is dropped.
                strokeTwo(at, points[k], k == last);
                stroke(points + k, t, k + t - 1 == last);
                k += t;
                at = points[k - 1];
            }
        }
        if (k > last)
            break;
        // For a line from (0, 0) to (100, 0) crossed at (50, 0) with radius 5, the stroke stops at
        // (45, 0) and resumes at (55, 0). If the current or next point is already within the
        // radius it is used itself, so the gap does not reach past it.
        const POINT entry = InSquareAround(at, x, radius) ? at : PointOnCircleToward(x, at, radius);
        strokeTwo(at, entry, false);
        const POINT exit = InSquareAround(points[k], x, radius) ? points[k] : PointOnCircleToward(x, points[k], radius);
        if (jumps && !SamePoint(entry, exit)) {
            port.Working() = line;
            port.Working().beginArrow = port.Working().endArrow = port.Working().insideArrow = 0;
            DrawCrossingJump(entry, exit, depth, port);
        }
        // k stays where it is, so a further crossing on the same segment starts from this exit.
        at = exit;
    }
    if (k <= last) {
        // If only the last point remains, this stroke carries the line's own end and the one after
        // it is dropped for having a single point.
        strokeTwo(at, points[k], k == last);
        stroke(points + k, count - k, true);
    }
    port.Working() = line;
}

void LineSymbolManager::DrawCrossingJump(POINT entry, POINT exit, int depth, imgPort& port)
{
    // The ends are put in a fixed order, larger x first, or larger y when x is equal, so the arch
    // bulges to the same side whichever way the line runs.
    POINT first = entry, second = exit;
    if (second.x > first.x || (second.x == first.x && second.y > first.y))
        std::swap(first, second);
    // For (45, 10) and (55, 10), first is (55, 10) and the middle is (50, 10). The inner control
    // points become (55, 5) and (45, 5), so the arch rises towards smaller y.
    const LONG midX = std::min(first.x, second.x) + std::labs(long(first.x) - second.x) / 2;
    const LONG midY = std::min(first.y, second.y) + std::labs(long(first.y) - second.y) / 2;
    // Each end pushed out by its vector to the middle turned by a quarter.
    POINT control[4] = {
        first,
        POINT{first.x + (first.y - midY), first.y + (midX - first.x)},
        POINT{second.x + (midY - second.y), second.y + (second.x - midX)},
        second,
    };
    // Flattened where no coordinate is negative, then moved back.
    LONG shiftX = 0, shiftY = 0;
    for (const POINT& p : control) {
        shiftX = std::min(shiftX, p.x);
        shiftY = std::min(shiftY, p.y);
    }
    for (POINT& p : control) {
        p.x -= shiftX;
        p.y -= shiftY;
    }
    // The arch gets its own storage because the caller still holds the shared point buffer locked
    // while it walks the line.
    std::vector<POINT> arch(size_t(FlattenedPointCapacity(5, depth)));
    const int32_t n = FlattenSpline(arch.data(), int32_t(arch.size()), control, 4, depth);
    for (int32_t i = 0; i < n; ++i) {
        arch[size_t(i)].x += shiftX;
        arch[size_t(i)].y += shiftY;
    }
    port.DrawPolylinePoints(arch.data(), n);
}

bool LineSymbolManager::DrawHandles(int32_t drawing, OVObjectId object, imgPort* port)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record || !port)
        return false;
    if (record->kind == kKindPolygon)
        return SymbolManager::DrawHandles(drawing, object, port);
    OVLinePointBlock points;
    if (!GetControlPoints(record->fieldsRecord, record->bounds, &points))
        return false;
    const bool filled = record->kind == kKindLine;
    // The marks are drawn from a copy of the record, so the loop does not depend on the locked
    // pointer staying valid.
    const OVObjectRecord held = *record;
    for (const OVLinePoint& point : points.points) {
        VRect mark;
        // The mark is built from the same kHitTolerance that HitTestVertex tests with; change both
        // together, or the handles drawn and the handles hit drift apart.
        RectAroundPoint(&mark, point.v, point.h, -kHitTolerance);
        DrawHandleMark(held, port, mark, filled);
    }
    return true;
}
