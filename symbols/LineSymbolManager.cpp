// The points, geometry and hits of lines; drawing is in LineSymbolDrawing.cpp.
#include "symbols/LineSymbolManager.h"

#include "foundation/PortScratchBuffer.h"
#include "foundation/VGeometry.h"
#include "foundation/VSpline.h"
#include "foundation/imgPort.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/LineFieldBytes.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and
// throw the point to the opposite side.
int16_t ClampToInt16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

// Places points given in frame `from` into frame `to`, flags unchanged.
void MapLinePoints(std::vector<OVLinePoint>& points, const VRect& from, const VRect& to)
{
    // Equal frames return early, so points that are already in place do not pass through the
    // mapping and its rounding.
    if (from == to || points.empty())
        return;
    std::vector<VPoint> plain(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        plain[i] = points[i].Point();
    MapPointsBetween(plain.data(), from.TopLeft(), from.BottomRight(), to.TopLeft(), to.BottomRight(),
                     int32_t(plain.size()));
    for (size_t i = 0; i < points.size(); ++i)
        points[i].SetPoint(plain[i]);
}

// Curve flags on the first and last point are ignored, in line with ComputeDrawPoints, which puts
// out both ends as plain points.
bool HasInteriorCurve(const std::vector<OVLinePoint>& points)
{
    for (size_t i = 1; i + 1 < points.size(); ++i)
        if (points[i].IsCurve())
            return true;
    return false;
}

// The rectangle is used as a directed segment, with a in its top-left and b in its bottom-right.
// It is deliberately not put in order, since swapping single coordinates would turn the segment
// into the other diagonal.
VRect SegmentOf(POINT a, POINT b)
{
    return VRect(ClampToInt16(a.y), ClampToInt16(a.x), ClampToInt16(b.y), ClampToInt16(b.x));
}

bool IsLineKind(int32_t kind)
{
    return kind == kKindConnectingLine || kind == kKindLine || kind == kKindPolygon || kind == kKindOpenLine;
}

} // namespace

// All callers share this one buffer, so its contents last only until the next ComputeDrawPoints.
// Finish with the points or copy them, as FlattenedPoints does, before asking for another line's.
PortScratchBuffer& LineSymbolManager::SharedPointBuffer()
{
    static PortScratchBuffer buffer;
    return buffer;
}

// Answers 0 without a document; callers that check it take 0 as having no such field.
int32_t LineSymbolManager::FieldOf(int key)
{
    OVDocument* document = GetDocument();
    return document ? document->GetDataKeyField(key) : 0;
}

// ---- Kind-level operations -------------------------------------------------------

bool LineSymbolManager::GetStandardSize(int32_t, VPoint*)
{
    return false;
}

bool LineSymbolManager::GetSizeLimits(int32_t, VPoint* minimum, VPoint* maximum)
{
    if (minimum)
        *minimum = VPoint(1, 1);
    if (maximum)
        *maximum = VPoint(kMaxSymbolExtent, kMaxSymbolExtent);
    return true;
}

// ---- Points ----------------------------------------------------------------------

bool LineSymbolManager::GetPathPoints(uint32_t fieldsRecord, OVLinePointBlock* out)
{
    OVDocument* document = GetDocument();
    OVLinePointBlock path;
    if (!document || !out ||
        !OVLinePointBlock::ReadField(*document, fieldsRecord, FieldOf(kKeyLinePathInfo), &path) ||
        path.points.empty())
        return false;
    *out = std::move(path);
    return true;
}

// block->bounds is input: the caller sets the frame wanted and gets the path scaled into it. With
// a null block only the number of points is answered.
int32_t LineSymbolManager::GetPathPointsInRect(uint32_t fieldsRecord, OVLinePointBlock* block)
{
    OVLinePointBlock path;
    if (!GetPathPoints(fieldsRecord, &path))
        return 0;
    if (!block)
        return path.Count();
    MapLinePoints(path.points, path.bounds, block->bounds);
    block->points = std::move(path.points);
    return block->Count();
}

bool LineSymbolManager::SetPathPoints(uint32_t fieldsRecord, const OVLinePoint* points, int32_t count)
{
    OVDocument* document = GetDocument();
    if (!document || (!points && count > 0) || count < 0 || count > OVLinePointBlock::kMaxPoints)
        return false;
    // The path is stored with its own bounds as its frame, independent of the object's rectangle,
    // and is scaled into that rectangle when it is used.
    OVLinePointBlock path;
    path.points.assign(points, points + count);
    path.bounds = GetLinePointsBounds(points, count);
    if (!path.WriteField(*document, fieldsRecord, FieldOf(kKeyLinePathInfo)))
        return false;
    // The computed points came from the old path and are preferred over the path when read, so the
    // new path would not show until they are emptied.
    EmptyComputedPoints(fieldsRecord);
    return true;
}

void LineSymbolManager::EmptyComputedPoints(uint32_t fieldsRecord)
{
    OVDocument* document = GetDocument();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    const int32_t field = FieldOf(kKeyLinePts);
    if (!fields || fieldsRecord == 0 || field == 0)
        return;
    // The count sits in the first four bytes, so a shorter value has none to clear.
    const uint32_t length = fields->GetFieldLength(fieldsRecord, uint32_t(field));
    if (length < 4)
        return;
    // The count alone becomes 0, in place: the value keeps its length.
    std::vector<uint8_t> bytes(length);
    if (fields->GetField(fieldsRecord, uint32_t(field), bytes.data(), length) != length)
        return;
    LineFieldBytes::Put32(bytes.data(), 0);
    fields->SetField(fieldsRecord, uint32_t(field), bytes.data(), length);
}

// Reads the computed points and, when there are none and a rectangle is given, derives them from
// the path and stores them. With a null rectangle it answers only what is stored, in whatever
// frame that has.
bool LineSymbolManager::GetLinePoints(uint32_t fieldsRecord, const VRect* rect, OVLinePointBlock* out)
{
    OVDocument* document = GetDocument();
    if (!document || !out || fieldsRecord == 0)
        return false;
    const int32_t field = FieldOf(kKeyLinePts);
    OVLinePointBlock computed;
    const bool held = OVLinePointBlock::ReadField(*document, fieldsRecord, field, &computed) &&
                      !computed.points.empty();
    if (!held) {
        if (!rect)
            return false;
        computed = OVLinePointBlock();
        computed.bounds = *rect;
        if (GetPathPointsInRect(fieldsRecord, &computed) == 0)
            return false;
        // A cache that cannot be stored is answered all the same.
        computed.WriteField(*document, fieldsRecord, field);
    }
    // Stored points made for another rectangle are refused rather than scaled; GetControlPoints is
    // the one that scales. Points just derived above carry *rect as their bounds and pass.
    if (rect && computed.bounds != *rect)
        return false;
    *out = std::move(computed);
    return true;
}

// Prefers computed points, falls back to the path, and scales either into `rect`. Nothing is
// written back, so drawing and hit testing can ask for any frame without disturbing the stored
// points.
bool LineSymbolManager::GetControlPoints(uint32_t fieldsRecord, const VRect& rect, OVLinePointBlock* out)
{
    OVDocument* document = GetDocument();
    if (!document || !out || fieldsRecord == 0)
        return false;
    OVLinePointBlock block;
    if (!(OVLinePointBlock::ReadField(*document, fieldsRecord, FieldOf(kKeyLinePts), &block) &&
          !block.points.empty()) &&
        !GetPathPoints(fieldsRecord, &block))
        return false;
    MapLinePoints(block.points, block.bounds, rect);
    block.bounds = rect;
    *out = std::move(block);
    return true;
}

// ---- Curves ----------------------------------------------------------------------

int32_t LineSymbolManager::SubdivisionCount(int depth)
{
    if (depth <= 0)
        return 1;
    // The number of pieces doubles with each level, so depth 4 gives 16. The cap at kMaxDepth
    // keeps the shift and the buffers sized from it bounded.
    return int32_t(1) << std::min(depth, kMaxDepth);
}

int32_t LineSymbolManager::FlattenedPointCapacity(int32_t segments, int depth)
{
    return segments * (SubdivisionCount(depth) + 1);
}

int32_t LineSymbolManager::FlattenSpline(POINT* out, int32_t capacity, const POINT* control, int32_t count,
                                         int depth)
{
    if (!out || !control || count < 1 || capacity < 1)
        return 0;
    depth = std::clamp(depth, 0, kMaxDepth);
    int32_t written = 0;
    // The first control point is written as it is and each quadratic piece adds its points after
    // it. A piece that cannot be added ends the loop, and the points written so far are still
    // answered.
    out[written++] = control[0];
    VSplineIterator iterator;
    BeginSplineSegments(&iterator, control, count);
    VQuadraticPiece piece;
    while (NextSplineSegment(&iterator, &piece))
        if (!FlattenQuadraticCurve(piece, out, capacity, &written, depth))
            break;
    return written;
}

int32_t LineSymbolManager::ComputeDrawPoints(int32_t, const VRect& rect, uint32_t fieldsRecord,
                                             PortScratchBuffer& buffer, int depth, bool* hasCurves,
                                             std::vector<int32_t>* pieceSegments)
{
    if (hasCurves)
        *hasCurves = false;
    if (pieceSegments)
        pieceSegments->clear();
    if (fieldsRecord == 0)
        return 0;
    // Curves are flattened in a frame whose top-left is not negative; the
    // offset is added back at the end.
    VRect frame = rect;
    // A rectangle from left -20 to right 80 is computed as 0 to 100 with shiftH -20, which the
    // final loop adds back. The shift is 0 when the edge is not negative.
    const int32_t shiftV = rect.top < 0 ? rect.top : 0;
    const int32_t shiftH = rect.left < 0 ? rect.left : 0;
    frame = VRect(ClampToInt16(rect.top - shiftV), ClampToInt16(rect.left - shiftH),
                  ClampToInt16(rect.bottom - shiftV), ClampToInt16(rect.right - shiftH));
    OVLinePointBlock block;
    if (!GetControlPoints(fieldsRecord, frame, &block))
        return 0;
    const std::vector<OVLinePoint>& control = block.points;
    const int32_t n = int32_t(control.size());
    const bool curved = n > 2 && HasInteriorCurve(control);
    const int32_t pieces = SubdivisionCount(depth);
    // Each interior point is reckoned as a curve, plus the two ends: 10 control points at 16
    // pieces need 8 * 17 + 2 = 138. The sum is made in 64 bits so that the size check below sees
    // the true value before it is narrowed.
    const int64_t needed = curved ? int64_t(n - 2) * (pieces + 1) + 2 : n;
    if (needed > INT32_MAX / int64_t(sizeof(POINT)))
        return 0;
    POINT* out = buffer.LockArray<POINT>(size_t(std::max<int64_t>(needed, n)));
    if (!out)
        return 0;
    const int32_t capacity = int32_t(std::max<int64_t>(needed, n));

    int32_t written = 0;
    // Entry j of pieceSegments names the segment of the stretch from drawn point j to j + 1,
    // numbered by the control point that ends it. The first drawn point ends no stretch and so
    // adds no entry.
    auto segmentOfLast = [&](int32_t segment) {
        if (pieceSegments && written > 1)
            pieceSegments->push_back(segment);
    };
    if (!curved) {
        for (int32_t i = 0; i < n; ++i) {
            out[written++] = POINT{control[size_t(i)].h, control[size_t(i)].v};
            segmentOfLast(i);
        }
    } else {
        std::vector<POINT> run;
        int32_t i = 0;
        while (i < n) {
            const OVLinePoint& point = control[size_t(i)];
            // Ends and plain points go straight out. As point 0 is handled here, a curve run below
            // has a point before it at i - 1.
            if (i == 0 || i == n - 1 || !point.IsCurve()) {
                out[written++] = POINT{point.h, point.v};
                segmentOfLast(i);
                ++i;
                continue;
            }
            int32_t last = i;
            // Neighbouring curve points are gathered into one run so they are smoothed together.
            // The search stops short of the last control point, which leaves a point after the run
            // at last + 1.
            while (last + 1 < n - 1 && control[size_t(last + 1)].IsCurve())
                ++last;
            // The run is smoothed from the point before it, which is already
            // out, to the point after it.
            run.clear();
            for (int32_t k = i - 1; k <= last + 1; ++k)
                run.push_back(POINT{control[size_t(k)].h, control[size_t(k)].v});
            // Starting one back lets FlattenSpline write the run's first point over the identical
            // one already out; starting at `written` would double it.
            const int32_t start = written - 1;
            const int32_t made =
                FlattenSpline(out + start, capacity - start, run.data(), int32_t(run.size()), depth);
            written = start + made;
            // A curve point bends across the two segments it joins, so its first half counts for
            // segment k and its second for k + 1. With 16 pieces, 0 to 7 go to k and 8 to 15 to k
            // + 1.
            if (pieceSegments)
                for (int32_t k = i; k <= last; ++k)
                    for (int32_t p = 0; p < pieces; ++p)
                        pieceSegments->push_back(pieces > 1 && p >= pieces / 2 ? k + 1 : k);
            // The point after the run is already out as the end of the spline, so it is stepped
            // over as well.
            i = last + 2;
        }
        if (hasCurves)
            *hasCurves = true;
    }
    for (int32_t k = 0; k < written; ++k) {
        out[k].x += shiftH;
        out[k].y += shiftV;
    }
    // The lock is released on success too; the caller locks again with the count returned here.
    buffer.Unlock();
    return written;
}

// Recording uses the hit-test depth, so a recorded region has the same outline as hits are tested
// on. When printing, the zoom in whole hundreds picks the entry: 250 takes index 2 and gives depth
// 4, and 1000 or more takes the last, 6.
int LineSymbolManager::DrawingDepth(const imgPort& port)
{
    if (port.IsRecordingRegion())
        return kHitDepth;
    if (port.IsPrinting()) {
        static const int kByHundreds[] = {3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6};
        return kByHundreds[std::min(port.Zoom() / 100, 10)];
    }
    return port.Zoom() > 100 ? 5 : 4;
}

// ---- Geometry of a stored line ----------------------------------------------------

bool LineSymbolManager::GetBounds(int32_t drawing, OVObjectId object, VRect* bounds)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record || !bounds)
        return false;
    const VRect& rect = record->bounds;
    // Only a rectangle empty in both directions is refused; a level or upright line is flat in one
    // and still has bounds.
    if (rect.left >= rect.right && rect.top >= rect.bottom)
        return false;
    VRect base;
    if (!SymbolManager::GetBounds(drawing, object, &base))
        return false;
    // The margin covers what is drawn outside the points. A connecting line with pen width 2 and a
    // line end gets 6, and with jumps of node size 5 another 5 + kJumpMargin. HitObject rejects
    // points outside these bounds first, so too small a margin would also lose hits.
    int32_t extra = std::max<int32_t>(record->penWidth, 0);
    const bool hasHeads = record->beginLineEnd != 0 || record->endLineEnd != 0;
    if ((record->kind == kKindConnectingLine || record->kind == kKindLine) && hasHeads)
        extra = 3 * extra;
    int32_t nodeSize = 0;
    if (record->kind == kKindConnectingLine && GetDocument()->GetNodeStyle(&nodeSize) == OVDocument::kNodeJump)
        extra += nodeSize + kJumpMargin;
    *bounds = VRect(ClampToInt16(base.top - extra), ClampToInt16(base.left - extra),
                    ClampToInt16(base.bottom + extra), ClampToInt16(base.right + extra));
    return true;
}

// Of the kinds handled here only polygons hold text, so this and the two text methods below refuse
// the others before asking the base.
bool LineSymbolManager::IsTextField(int32_t drawing, OVObjectId object, int32_t fieldId)
{
    return GetObjectKind(drawing, object) == kKindPolygon && SymbolManager::IsTextField(drawing, object, fieldId);
}

bool LineSymbolManager::GetTextRect(int32_t drawing, OVObjectId object, int32_t fieldId, VRect* rect)
{
    return GetObjectKind(drawing, object) == kKindPolygon &&
           SymbolManager::GetTextRect(drawing, object, fieldId, rect);
}

int32_t LineSymbolManager::HitText(int32_t drawing, OVObjectId object, VPoint point, uint16_t* orientation)
{
    if (GetObjectKind(drawing, object) != kKindPolygon)
        return 0;
    return SymbolManager::HitText(drawing, object, point, orientation);
}

bool LineSymbolManager::SetRect(int32_t drawing, OVObjectId object, const VRect& rect, bool keepPoints)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record)
        return false;
    VRect fixed = rect;
    // A rectangle with no height or width, or an inverted one, gets an extent of one unit: left
    // and right both 10 become 10 to 11.
    if (fixed.top >= fixed.bottom)
        fixed.bottom = ClampToInt16(fixed.top + 1);
    if (fixed.left >= fixed.right)
        fixed.right = ClampToInt16(fixed.left + 1);
    // A routed connecting line keeps the points it was given.
    const bool keepsComputed = record->kind == kKindConnectingLine && keepPoints;
    const bool moved = SymbolManager::SetRect(drawing, object, fixed, keepPoints);
    // The record is looked up again because the base call has worked on the object since the first
    // pointer was taken. Once emptied, the points are derived anew from the path the next time
    // GetLinePoints is given a rectangle.
    if (!keepsComputed && (record = LockObject(drawing, object)) != nullptr)
        EmptyComputedPoints(record->fieldsRecord);
    return moved;
}

bool LineSymbolManager::Rotate(int32_t drawing, OVObjectId object, VPoint pivot, uint16_t flags)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record)
        return false;
    const uint32_t fieldsRecord = record->fieldsRecord;
    const int32_t kind = record->kind;
    OVDocument& document = *GetDocument();
    // Read first: turning the rectangle empties the computed points.
    OVLinePointBlock computed, path;
    const bool hasComputed =
        OVLinePointBlock::ReadField(document, fieldsRecord, FieldOf(kKeyLinePts), &computed) &&
        !computed.points.empty();
    const bool hasPath = GetPathPoints(fieldsRecord, &path);

    if (!SymbolManager::Rotate(drawing, object, pivot, flags))
        return false;

    // Computed points lie in the object's own coordinates and turn about the given pivot. They are
    // written after the base call, which would otherwise empty them.
    if (hasComputed) {
        for (OVLinePoint& point : computed.points) {
            VPoint turned = point.Point();
            imgPort::RotateFlipPoint(turned, flags, pivot);
            point.SetPoint(turned);
        }
        computed.bounds = GetLinePointsBounds(computed.points.data(), computed.Count());
        computed.WriteField(document, fieldsRecord, FieldOf(kKeyLinePts));
    }
    // The path has a frame of its own, so it turns about the middle of its bounds; the object's
    // pivot would shift it within unrelated coordinates. Bounds of 0 to 50 and 0 to 101 give the
    // centre (25, 50). Without a path the pivot stands in.
    VPoint pathCentre = pivot;
    if (hasPath) {
        pathCentre = VPoint(ClampToInt16(path.bounds.top + (path.bounds.bottom - path.bounds.top) / 2),
                            ClampToInt16(path.bounds.left + (path.bounds.right - path.bounds.left) / 2));
        for (OVLinePoint& point : path.points) {
            VPoint turned = point.Point();
            imgPort::RotateFlipPoint(turned, flags, pathCentre);
            point.SetPoint(turned);
        }
        path.bounds = GetLinePointsBounds(path.points.data(), path.Count());
        path.WriteField(document, fieldsRecord, FieldOf(kKeyLinePathInfo));
    }
    OVLineConnection connection;
    // The rectangles at the two ends turn about the same centre as the path, which keeps them in
    // place relative to its points.
    if (kind == kKindConnectingLine && OVLineConnection::ReadField(document, fieldsRecord, &connection)) {
        imgPort::RotateFlipRect(connection.startRect, flags, pathCentre);
        imgPort::RotateFlipRect(connection.endRect, flags, pathCentre);
        connection.WriteField(document, fieldsRecord);
    }
    // A line keeps no orientation: its points were turned instead.
    if (OVObjectRecord* stored = LockObject(drawing, object))
        stored->flags &= ~uint32_t(OVObjectRecord::kQuarterTurns | OVObjectRecord::kMirrored);
    return true;
}

// ---- Hits --------------------------------------------------------------------------

bool LineSymbolManager::FlattenedPoints(int32_t drawing, OVObjectId object, std::vector<POINT>* points,
                                        std::vector<int32_t>* pieceSegments, int32_t* controlCount)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record)
        return false;
    if (controlCount) {
        OVLinePointBlock control;
        *controlCount = GetControlPoints(record->fieldsRecord, record->bounds, &control) ? control.Count() : 0;
    }
    PortScratchBuffer& buffer = SharedPointBuffer();
    const int32_t count =
        ComputeDrawPoints(record->kind, record->bounds, record->fieldsRecord, buffer, kHitDepth, nullptr, pieceSegments);
    if (count <= 0)
        return false;
    const POINT* drawn = buffer.LockArray<POINT>(size_t(count));
    if (!drawn)
        return false;
    points->assign(drawn, drawn + count);
    buffer.Unlock();
    return true;
}

// Points are numbered from 1 so that 0 can mean no hit. Where points overlap, the earlier one
// wins, and isEnd is written only on a hit.
int32_t LineSymbolManager::HitTestVertex(int32_t drawing, OVObjectId object, VPoint point, bool* isEnd)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    OVLinePointBlock control;
    if (!record || !GetControlPoints(record->fieldsRecord, record->bounds, &control))
        return 0;
    for (int32_t i = 0; i < control.Count(); ++i) {
        const OVLinePoint& p = control.points[size_t(i)];
        if (std::abs(p.v - point.v) <= kHitTolerance && std::abs(p.h - point.h) <= kHitTolerance) {
            if (isEnd)
                *isEnd = i == 0 || i == control.Count() - 1;
            return i + 1;
        }
    }
    return 0;
}

int32_t LineSymbolManager::HitTestSegment(int32_t drawing, OVObjectId object, VPoint point, bool* isEnd)
{
    std::vector<POINT> drawn;
    std::vector<int32_t> segments;
    int32_t controlCount = 0;
    if (!FlattenedPoints(drawing, object, &drawn, &segments, &controlCount))
        return 0;
    // Both lengths bound the loop because pieces and drawn points are counted separately.
    for (size_t i = 0; i + 1 < drawn.size() && i < segments.size(); ++i) {
        if (PointOnSegment(SegmentOf(drawn[i], drawn[i + 1]), point, kHitTolerance)) {
            const int32_t segment = segments[i];
            // Segments run from 1 to controlCount - 1, so with 5 control points the end segments
            // are 1 and 4.
            if (isEnd)
                *isEnd = segment == 1 || segment == controlCount - 1;
            return segment;
        }
    }
    return 0;
}

bool LineSymbolManager::PointInLinePolygon(int32_t drawing, OVObjectId object, VPoint point)
{
    std::vector<POINT> drawn;
    if (!FlattenedPoints(drawing, object, &drawn, nullptr, nullptr) || drawn.size() < 2)
        return false;
    // A ray from the point upwards: an odd number of edges crossed is inside.
    bool inside = false;
    const size_t n = drawn.size();
    for (size_t i = 0; i < n; ++i) {
        const POINT a = drawn[i], b = drawn[(i + 1) % n];
        // Comparing with a strict > on both ends counts a corner lying exactly on the ray for one
        // side only. It also skips upright edges, which would divide by zero below.
        const bool aRight = a.x > point.h, bRight = b.x > point.h;
        if (aRight == bRight)
            continue;
        // For a square from (0, 0) to (10, 10) and the point (5, 5), the upper edge is met at 0
        // and toggles, the lower one at 10 does not, so the point is inside. An edge that rounds
        // to the point's own height counts as crossed.
        const double at = a.y + double(b.y - a.y) * (double(point.h) - a.x) / double(b.x - a.x);
        if (std::floor(at + 0.5) <= point.v)
            inside = !inside;
    }
    return inside;
}

int32_t LineSymbolManager::HitHandle(int32_t drawing, OVObjectId object, VPoint point)
{
    const int32_t kind = GetObjectKind(drawing, object);
    if (kind == kKindPolygon)
        return SymbolManager::HitHandle(drawing, object, point);
    if (!IsLineKind(kind))
        return 0;
    // The answer is the same for each point of the line; HitTestVertex tells which one it was.
    return HitTestVertex(drawing, object, point, nullptr) ? kPointHandle : 0;
}

int32_t LineSymbolManager::HitObject(int32_t drawing, OVObjectId object, VPoint point)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    VRect bounds;
    if (!record || !GetBounds(drawing, object, &bounds))
        return 0;
    if (point.v < bounds.top || point.v >= bounds.bottom || point.h < bounds.left || point.h >= bounds.right)
        return 0;
    const bool locked = record->IsLocked();
    const bool polygon = record->kind == kKindPolygon;
    int32_t hit = 0;
    // The order decides the answer: points lie on segments too, so testing segments first would
    // give 16 instead of 32 at a line's points. The inside of a polygon comes last and is tested
    // only when the object is not locked.
    if (HitTestVertex(drawing, object, point, nullptr))
        hit = 32;
    else if (HitTestSegment(drawing, object, point, nullptr))
        hit = polygon ? 32 : 16;
    else if (polygon) {
        // The closing edge is part of the polygon's border too.
        std::vector<POINT> drawn;
        if (FlattenedPoints(drawing, object, &drawn, nullptr, nullptr) && drawn.size() > 2 &&
            PointOnSegment(SegmentOf(drawn.back(), drawn.front()), point, kHitTolerance))
            hit = 32;
        else if (!locked && PointInLinePolygon(drawing, object, point))
            hit = 16;
    }
    // A locked object still answers hits on its points and border, but 32 is lowered to 16.
    return locked && hit == 32 ? 16 : hit;
}

bool LineSymbolManager::GetConnectionPoint(int32_t drawing, OVObjectId object, VPoint from, VPoint toward,
                                           VPoint* point)
{
    std::vector<POINT> drawn;
    if (!point || !FlattenedPoints(drawing, object, &drawn, nullptr, nullptr) || drawn.size() < 2)
        return false;
    const VRect line(from, toward);
    const bool closed = GetObjectKind(drawing, object) == kKindPolygon;
    // A polygon has a closing edge back to its first point: 4 drawn points make 4 edges for it but
    // 3 for an open line.
    const size_t pieces = closed ? drawn.size() : drawn.size() - 1;
    bool found = false;
    int best = 0;
    for (size_t i = 0; i < pieces; ++i) {
        VPoint crossing;
        if (!LineSegmentIntersection(line, SegmentOf(drawn[i], drawn[(i + 1) % drawn.size()]), &crossing))
            continue;
        const int distance = PointDistance(from, crossing);
        // Of several crossings the nearest to `from` is kept, and the first found wins a tie.
        // `point` is written only when there is a crossing.
        if (!found || distance < best) {
            found = true;
            best = distance;
            *point = crossing;
        }
    }
    return found;
}

LineSymbolManager* LineSymbolManager::ForConnectingLines(const OVDocument* document)
{
    // The cast gives null when connecting lines are served by a different kind of manager, so
    // callers must check the result even with a valid document.
    return document ? dynamic_cast<LineSymbolManager*>(document->GetSymbolManager(kKindConnectingLine)) : nullptr;
}
