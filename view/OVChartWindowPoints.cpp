// The chart view's presses on the points and segments of lines, and the
// polygon editor it installs for Edit Polygon.
#include "view/OVChartWindow.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVObjectKind.h"
#include "view/OVPointMover.h"
#include "view/OVPolygonEditer.h"

#include <vector>

namespace {

bool IsPointKind(int32_t kind) { return kind == kKindConnectingLine || kind == kKindLine || kind == kKindPolygon; }

} // namespace

bool OVChartWindow::PressOnLine(OVObjectId line, VPoint point, uint32_t flags, int32_t)
{
    OVDrawing* drawing = GetDrawing();
    const OVObjectRecord* record = drawing ? drawing->GetObject(line) : nullptr;
    if (!record || !IsPointKind(record->kind))
        return false;
    if (record->IsLocked())
        return true;
    auto* lines = dynamic_cast<LineSymbolManager*>(drawing->GetObjectManager(line));
    OVLinePointBlock block;
    if (!lines || !lines->GetControlPoints(record->fieldsRecord, record->bounds, &block) || block.points.empty())
        return false;
    const int32_t kind = record->kind;
    const bool connecting = kind == kKindConnectingLine;
    const bool polygon = kind == kKindPolygon;
    const int32_t count = block.Count();

    // A polygon is closed: none of its points or edges is an end.
    bool isEnd = false;
    const int32_t vertex = lines->HitTestVertex(drawingNumber_, line, point, &isEnd);
    if (vertex != 0) {
        if (polygon)
            isEnd = false;
        if (!isEnd && (flags & kAlt))
            return ToggleCurvePoint(line, vertex - 1);
        if (isEnd && connecting)
            return StartConnectionChange(point, line, vertex);
        auto* mover = new OVPointMover;
        AdoptTracker(mover);
        if (mover->Start(this, point, flags, line, vertex, false))
            return true;
        AdoptTracker(nullptr);
        return false;
    }
    int32_t segment = lines->HitTestSegment(drawingNumber_, line, point, &isEnd);
    // The closing edge, from the last point back to the first, is on the
    // polygon's border but is not one of its segments.
    if (segment == 0 && polygon && count > 2 && lines->HitObject(drawingNumber_, line, point) == kPartBorder)
        segment = count;
    if (segment == 0)
        return false;
    if (polygon)
        isEnd = false;
    if ((connecting && isEnd) || kind == kKindLine) {
        if (!(flags & kControl))
            return connecting; // a free line moves as a whole
        std::vector<OVLinePoint> points = std::move(block.points);
        OVPointMover::InsertPoint(points, segment - 1, point);
        return OVPointMover::PostPoints(this, line, points);
    }
    auto* mover = new OVPointMover;
    AdoptTracker(mover);
    if (mover->Start(this, point, flags, line, segment, true))
        return true;
    AdoptTracker(nullptr);
    return false;
}

bool OVChartWindow::ToggleCurvePoint(OVObjectId line, int32_t index)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVObjectRecord* record = drawing ? drawing->GetObject(line) : nullptr;
    auto* lines = record ? dynamic_cast<LineSymbolManager*>(drawing->GetObjectManager(line)) : nullptr;
    if (!document || !lines || index < 0)
        return true;
    const uint32_t fields = record->fieldsRecord;
    const int32_t computedField = document->GetDataKeyField(kKeyLinePts);
    OVLinePointBlock computed, control, path;
    const bool haveComputed = OVLinePointBlock::ReadField(*document, fields, computedField, &computed) &&
                              index < computed.Count();
    if (!lines->GetControlPoints(fields, record->bounds, &control) || index >= control.Count())
        return true;
    const uint16_t flags = control.points[size_t(index)].flags == 0 ? OVLinePoint::kCurve : 0;
    bool changed = false;
    // The path first: storing it empties the computed points, which are
    // then written back with the same change.
    if (lines->GetPathPoints(fields, &path) && index < path.Count()) {
        path.points[size_t(index)].flags = flags;
        changed = lines->SetPathPoints(fields, path.points.data(), path.Count());
    }
    if (haveComputed) {
        computed.points[size_t(index)].flags = flags;
        changed = computed.WriteField(*document, fields, computedField) || changed;
    }
    if (!changed)
        return true;
    document->RemoveLineCrossings(drawingNumber_, line);
    document->UpdateLineCrossings(drawingNumber_, line);
    drawing->RedrawObject(line);
    // Not undoable, but a change all the same: closing must ask to save it.
    SetModified(true);
    return true;
}

OVPolygonEditer* OVChartWindow::GetPolygonEditor() const
{
    return polygonEditor_ && polygonEditor_->Owner() ? polygonEditor_ : nullptr;
}

void OVChartWindow::EndPolygonEdit()
{
    if (OVPolygonEditer* editor = GetPolygonEditor())
        editor->EndEditing();
}

bool OVChartWindow::EditPolygon()
{
    OVDrawing* drawing = GetDrawing();
    const OVObjectId first = drawing ? drawing->FirstObject(kFilterSelection) : 0;
    const OVObjectRecord* record = first ? drawing->GetObject(first) : nullptr;
    if (!record || record->kind != kKindPolygon)
        return false;
    EndPolygonEdit();
    delete polygonEditor_; // ended: it has left the view's list
    polygonEditor_ = new OVPolygonEditer;
    return polygonEditor_->Start(this, first);
}
