/*
 * Start reads the line's control points, sets up the base tracker and hangs up to three rubber
 * segments on it: the one before the press, the pressed one and, in segment mode, the one after.
 * Apply reads the points again at release, changes that copy and hands it to PostPoints, so the
 * stored line is altered by the posted command and not here. The index and mode fields set in
 * Start tell Apply which point or points the drag result belongs to.
 */
#include "view/OVPointMover.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVModifyLinePoints.h"
#include "symbols/OVObjectKind.h"
#include "view/OVChartWindow.h"
#include "view/OVSegmentOutline.h"

#include <memory>

namespace {

// ((c + step / 2) / step) x step, truncating toward zero.
int16_t SnapCoordinate(int16_t c, int16_t step)
{
    // A grid step of 0 would divide by zero below, so such a step leaves the coordinate alone.
    if (step < 1)
        return c;
    // With step 10, 14 gives 19 / 10 = 1 and so 10, while 15 gives 20.
    return int16_t((c + step / 2) / step * step);
}

// Fails for an object whose manager is not a line manager and for a line without points; `points`
// is then left as it was.
bool ReadPoints(OVDrawing* drawing, OVObjectId line, std::vector<OVLinePoint>* points)
{
    const OVObjectRecord* record = drawing ? drawing->GetObject(line) : nullptr;
    auto* lines = record ? dynamic_cast<LineSymbolManager*>(drawing->GetObjectManager(line)) : nullptr;
    OVLinePointBlock block;
    if (!lines || !lines->GetControlPoints(record->fieldsRecord, record->bounds, &block) || block.points.empty())
        return false;
    *points = std::move(block.points);
    return true;
}

} // namespace

void OVPointMover::InsertPoint(std::vector<OVLinePoint>& points, int32_t after, VPoint point)
{
    if (after < 0 || size_t(after) >= points.size())
        return;
    OVLinePoint added(point.v, point.h, points[size_t(after)].flags);
    // With no next point, as on a polygon's closing edge, the new point goes to the end and takes
    // only the previous point's flags.
    if (size_t(after) + 1 < points.size())
        added.flags |= points[size_t(after) + 1].flags;
    points.insert(points.begin() + after + 1, added);
}

bool OVPointMover::PostPoints(OVChartWindow* view, OVObjectId line, const std::vector<OVLinePoint>& points)
{
    OVDocument* document = view ? view->GetOVDocument() : nullptr;
    // The count is passed on as int16_t, so a longer list would wrap.
    if (!document || points.empty() || points.size() > 0x7FFF)
        return false;
    std::unique_ptr<OVModifyLinePoints> command(new OVModifyLinePoints);
    if (!command->Init(document, view->GetDrawingNumber()) ||
        !command->AddLine(line, 0, int16_t(points.size()), points.data(), nullptr, nullptr) ||
        command->EntryCount() == 0 || !view->PostCommand(command.get()))
        return false;
    // Until the post succeeds the unique_ptr owns the command and deletes it on each failing path;
    // after it, deleting is no longer this function's business.
    command.release();
    return true;
}

bool OVPointMover::Start(OVChartWindow* view, VPoint point, uint32_t flags, OVObjectId line, int32_t number,
                         bool segmentMode)
{
    OVDocument* document = view ? view->GetOVDocument() : nullptr;
    OVDrawing* drawing = view ? view->GetDrawing() : nullptr;
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(line) : nullptr;
    std::vector<OVLinePoint> points;
    if (!defaults || !record || number < 1 || !ReadPoints(drawing, line, &points))
        return false;
    const int32_t n = int32_t(points.size());
    closed_ = record->kind == kKindPolygon && n > 2 ? 1 : 0;
    const int32_t i = number - 1;
    // A segment needs its second point; only a polygon's closing edge wraps.
    if (i >= n || (segmentMode && i + 1 >= n && !closed_))
        return false;
    line_ = line;
    pointIndex_ = i;
    segmentMode_ = segmentMode ? 1 : 0;
    ctrlAtPress_ = 0;

    // Connecting lines never snap; Ctrl at the press inverts the setting
    // for where the grid starts.
    const bool connecting = record->kind == kKindConnectingLine;
    bool snap = defaults->snapToGrid != 0 && !connecting;
    if (flags & kControl) {
        ctrlAtPress_ = 1;
        snap = !snap;
    }
    const VPoint origin = snap ? VPoint(SnapCoordinate(point.v, defaults->gridHeight),
                                        SnapCoordinate(point.h, defaults->gridWidth))
                               : point;

    // The base tracker has to be started before limits, outlines and grid are given to it.
    if (!OVTracker::Start(view, point, false))
        return false;
    const VPoint size = drawing->GetSize();
    SetLimits(VRect(0, 0, size.v, size.h));

    auto at = [&](int32_t index) {
        // Wraps both ways: with 4 points, index 5 reads point 1 and index -1 reads point 3. Open
        // lines rely on the conditions below to stay in range.
        if (closed_)
            index = (index % n + n) % n;
        return points[size_t(index)].Point();
    };
    auto add = [&](VPoint moving, VPoint fixed, bool bothMove) {
        auto* outline = new OVSegmentOutline;
        outline->Init(moving, fixed, bothMove);
        if (!AddOutline(outline)) {
            delete outline;
            return false;
        }
        return true;
    };
    // Each outline goes to the front: the list reads previous, pressed, next.
    bool made = true;
    // For a polygon of 4 points with segment 2 pressed (i = 1), this adds 2 to 3, then 1 to 2 with
    // both ends moving, then 1 to 0. An open line leaves out neighbours that do not exist.
    if (segmentMode && (closed_ || i < n - 2))
        made = made && add(at(i + 1), at(i + 2), false);
    if (closed_ || i < n - 1)
        made = made && (segmentMode ? add(at(i), at(i + 1), true) : add(at(i), at(i + 1), false));
    if (closed_ || i > 0)
        made = made && add(at(i), at(i - 1), false);
    // The base tracker is already running here, so a failure has to go through Abort and not just
    // return.
    if (!made || !Outlines()) {
        Abort();
        return false;
    }
    SetGrid(origin, VPoint(defaults->gridHeight, defaults->gridWidth), defaults->snapToGrid != 0 && !connecting);
    return true;
}

void OVPointMover::Apply(uint32_t flags)
{
    OVDrawing* drawing = view_ ? view_->GetDrawing() : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(line_) : nullptr;
    std::vector<OVLinePoint> points;
    if (!Outlines() || !record || !ReadPoints(drawing, line_, &points) || size_t(pointIndex_) >= points.size())
        return;
    const int32_t n = int32_t(points.size());
    VDragOutline* dragged = Outlines();
    // The list's head can be the previous segment, which has only one moving end, so the pressed
    // segment is searched for by its kind. When a point is dragged the head will do, as its first
    // corner is the moving point.
    if (segmentMode_) {
        for (VDragOutline* at = Outlines(); at; at = at->Next())
            if ((at->Kind() & 0xFF00) == 0) {
                dragged = at;
                break;
            }
    }
    // Ctrl must be down both at the press and at the release; letting go of it in between cancels
    // the removal or insertion.
    if (!(flags & kControl))
        ctrlAtPress_ = 0;

    if (!WasShown()) {
        if (!ctrlAtPress_)
            return;
        if (!segmentMode_) {
            // A line keeps 2 points, a polygon 3.
            const int32_t fewest = record->kind == kKindPolygon ? 3 : 2;
            if (n <= fewest)
                return;
            points.erase(points.begin() + pointIndex_);
        } else {
            InsertPoint(points, pointIndex_, Anchor());
        }
        PostPoints(view_, line_, points);
        return;
    }
    const VRect shown = dragged->Current();
    points[size_t(pointIndex_)].SetPoint(shown.TopLeft());
    if (segmentMode_) {
        // For a polygon of 4 points, pointIndex_ 3 pairs with point 0, the far end of the closing
        // edge.
        const int32_t second = pointIndex_ + 1 < n ? pointIndex_ + 1 : (closed_ ? 0 : -1);
        if (second >= 0)
            points[size_t(second)].SetPoint(shown.BottomRight());
    }
    PostPoints(view_, line_, points);
}
