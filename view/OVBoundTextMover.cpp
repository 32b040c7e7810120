/*
 * Drags a text block and binds it to a connecting line when it is dropped where the two meet.
 * TrackTo passes the text's rectangle at the mouse to FindBoundTextPlace and keeps the answer in
 * targetLine_ and placement_, which Apply then uses to bind, or to unbind and move. The line's
 * highlight is drawn by XOR, so a second drawing erases the first: ToggleHighlight must run on the
 * old target before targetLine_ changes, and again on the new one.
 */
#include "view/OVBoundTextMover.h"

#include "foundation/VGeometry.h"
#include "foundation/imgPort.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolDragOutline.h"
#include "view/OVChartWindow.h"

namespace {

// Within this many units of a text's edge, a line point puts the text on
// that side of it.
constexpr int kSideMargin = 4;

// A text is bound when its record holds a non-empty value in the bound-text field; a document
// without that field has no bound texts.
bool IsBound(OVDocument& document, const OVObjectRecord& text)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeyBoundTxtInfo);
    return fields && field != 0 && text.fieldsRecord &&
           fields->GetFieldLength(text.fieldsRecord, uint32_t(field)) != 0;
}

} // namespace

void OVBoundTextMover::Init()
{
    targetLine_ = 0;
    placement_ = OVBoundTextInfo();
}

OVObjectId OVBoundTextMover::FindBoundTextPlace(OVDrawing* drawing, VPoint, VRect& rect, OVBoundTextInfo* placement)
{
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    LineSymbolManager* lines = LineSymbolManager::ForConnectingLines(document);
    if (!lines)
        return 0;
    OVObjectId line = 0;
    OVLinePointBlock block;
    int32_t segment = -1, pointIndex = -1;
    VPoint found;
    // The walk goes from the last object backwards and stops at the first line that meets the
    // rectangle, so of several lines the later one in the list wins.
    for (OVObjectId id = drawing->LastObject(kFilterAllListed); id != 0;
         id = drawing->PrevObject(id, kFilterAllListed)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record || record->kind != kKindConnectingLine)
            continue;
        VRect bounds;
        // The bounds are put in order on a copy first, since the intersection test decides whether
        // the line's points are read at all.
        VDragOutline::NormalizeRect(bounds, record->bounds, true);
        if (!RectsIntersect(bounds, rect))
            continue;
        if (!lines->GetControlPoints(record->fieldsRecord, record->bounds, &block) || block.points.empty())
            return 0;
        if (FindPointsInRect(block.points.data(), block.Count(), rect, &segment, &pointIndex, &found)) {
            line = id;
            break;
        }
    }
    if (line == 0)
        return 0;

    const std::vector<OVLinePoint>& points = block.points;
    const int32_t count = block.Count();
    OVBoundTextInfo place;
    place.line = line;
    // A hit within the first segment is kept as a distance from the start, one within the last as
    // a distance from the end. With 4 points, segment 2 is the last (count - 2). A line of 2
    // points has only segment 0, so the start wins.
    if (segment == 0 && pointIndex == -1) {
        place.fromStart = 1;
        place.distance = PointDistance(points[0].Point(), found);
    } else if (segment >= count - 2 && pointIndex == -1) {
        place.fromEnd = 1;
        place.distance = PointDistance(points[size_t(count - 1)].Point(), found);
    } else {
        // Elsewhere the place is a percentage of the line's length. With segments of 30, 50 and 20
        // and a hit 10 into segment 1, partial is 30 + 10 = 40 of 100, so distance is 40. The
        // 64-bit sums leave room for the multiplication by 100.
        int64_t total = 0, partial = 0;
        for (int32_t i = 0; i + 1 < count; ++i) {
            const int32_t length = PointDistance(points[size_t(i)].Point(), points[size_t(i) + 1].Point());
            total += length;
            if (i < segment)
                partial += length;
        }
        partial += PointDistance(points[size_t(segment)].Point(), found);
        // A line whose points all coincide has no length to divide: its start.
        place.distance = total > 0 ? int32_t(partial * 100 / total) : 0;
        place.pinned = 1;
        place.pointIndex = pointIndex;
        place.pinnedCount = count;
    }
    // The text goes to the side where it already mostly lies. With top 100 and bottom 130, a hit
    // at 103 is within 4 of the top, so the text goes below and its new top is 104. In a text so
    // small that both tests hold, below and right win.
    if (found.v <= rect.top + kSideMargin)
        place.below = 1;
    else if (found.v >= rect.bottom - kSideMargin)
        place.above = 1;
    if (found.h <= rect.left + kSideMargin)
        place.right = 1;
    else if (found.h >= rect.right - kSideMargin)
        place.left = 1;

    const int height = rect.bottom - rect.top, width = rect.right - rect.left;
    // One unit is left free between the text and the found point; with neither side chosen, the
    // text is centred on the point in that direction.
    const int top = place.below ? found.v + 1 : place.above ? found.v - height - 1 : found.v - (height + 1) / 2;
    const int left = place.right ? found.h + 1 : place.left ? found.h - width - 1 : found.h - (width + 1) / 2;
    rect = VRect(int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width));
    if (placement)
        *placement = place;
    return line;
}

OVObjectId OVBoundTextMover::MovedText() const
{
    const auto* outline = dynamic_cast<const SymbolDragOutline*>(Outlines());
    return outline ? outline->ObjectId() : 0;
}

void OVBoundTextMover::DrawHighlight(imgPort* port) { DrawXorHighlight(targetLine_, port); }

void OVBoundTextMover::ToggleHighlight() { ToggleXorHighlight(targetLine_); }

void OVBoundTextMover::TrackTo(VPoint point, uint32_t flags)
{
    VDragOutline* outline = Outlines();
    OVDrawing* drawing = view_ ? view_->GetDrawing() : nullptr;
    if (!outline || !drawing) {
        VTracker::TrackTo(point, flags);
        return;
    }
    // The rectangle is worked out from the outline's base and the whole mouse travel, not from its
    // current place: the outline may have jumped beside a line, and the text must still follow the
    // mouse away from it.
    const VRect& start = outline->Base();
    const int dv = point.v - Anchor().v, dh = point.h - Anchor().h;
    VRect rect(int16_t(start.top + dv), int16_t(start.left + dh), int16_t(start.bottom + dv),
               int16_t(start.right + dh));
    OVBoundTextInfo placement;
    const OVObjectId line = FindBoundTextPlace(drawing, point, rect, &placement);
    view_->SetViewCursor(line ? OVChartWindow::kCursorBindText : OVChartWindow::kCursorMove);
    if (line != targetLine_) {
        ToggleHighlight(); // off the old line
        targetLine_ = line;
        ToggleHighlight();
    }
    // Refreshed even when the line is the same, because the place along it changes with the mouse.
    placement_ = line ? placement : OVBoundTextInfo();
    if (!line) {
        VTracker::TrackTo(point, flags);
        return;
    }
    // The outline jumps beside the line, once the press has become a drag.
    if (!IsShown() && !HasMovedEnough(point, flags))
        return;
    // rect now holds the place beside the line, so the shift is taken from it and not from the
    // mouse.
    if (!IsShown() || outline->Current() != rect)
        ShowAt(VPoint(int16_t(rect.top - start.top), int16_t(rect.left - start.left)), flags);
}

bool OVBoundTextMover::Draw(imgPort* port, const VRect& update)
{
    DrawHighlight(port);
    return VTracker::Draw(port, update);
}

void OVBoundTextMover::Abort()
{
    // The highlight is drawn whenever there is a target, shown outline or not.
    ToggleHighlight();
    targetLine_ = 0;
    VTracker::Abort();
}

void OVBoundTextMover::Apply(uint32_t flags)
{
    // The target is copied and its highlight taken off before the checks below, so an early return
    // leaves no highlight behind.
    const OVObjectId line = targetLine_;
    ToggleHighlight();
    targetLine_ = 0;
    OVDocument* document = view_ ? view_->GetOVDocument() : nullptr;
    OVDrawing* drawing = view_ ? view_->GetDrawing() : nullptr;
    const OVObjectId text = MovedText();
    const OVObjectRecord* record = drawing && text ? drawing->GetObject(text) : nullptr;
    if (!document || !record || !WasShown())
        return;
    const int32_t number = view_->GetDrawingNumber();
    // Read before attaching or detaching, which may change the field it looks at.
    const bool wasBound = IsBound(*document, *record);
    // Binding and unbinding are not undoable, but the document has changed.
    if (line) {
        // The attach stands first so that || cannot skip it. A text that was bound before marks
        // the document modified even when the attach fails.
        if (AttachBoundText(document, number, text, line, placement_) || wasBound)
            document->SetModifiedFlag(true);
        return;
    }
    if (wasBound) {
        DetachBoundText(document, number, text);
        document->SetModifiedFlag(true);
    }
    // Only a drop away from a line gets here; a bound text is not moved by the base class as well.
    OVShapeSizer::Apply(flags);
}
