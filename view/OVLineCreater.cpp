/*
 * Turns mouse messages into a growing polyline and, at the end, into a new object of the drawing.
 * Start hangs a polyline outline on the tracker; HandleMessage constrains and tracks the moves,
 * and a release or double click fixes the moving end through the virtual AddPointAt, whose answer
 * decides whether a release ends the tracking. Apply takes the fixed points out of the outline,
 * stores them in a new record and posts a command for it. Abort and Apply toggle the fixed
 * segments before they let go of them.
 */
#include "view/OVLineCreater.h"

#include "commands/CreateSymbolCmd.h"
#include "foundation/VCommandCenter.h"
#include "foundation/imgPort.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVObjectKind.h"
#include "view/OVChartWindow.h"
#include "view/OVPolylineOutline.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr int32_t kCurvedLineMode = 0x1; // bit 0 of the defaults' line mode

} // namespace

bool OVLineCreater::Start(OVChartWindow* view, VPoint point, int32_t kind)
{
    if (!view)
        return false;
    kind_ = kind;
    view->SetViewCursor(OVChartWindow::kCursorCross);
    if (!OVTracker::Start(view, point, false))
        return false;
    OVDocument* document = view->GetOVDocument();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    auto* outline = new OVPolylineOutline;
    outline->Init(point, defaults ? defaults->penWidth : 1);
    // Once added, the outline belongs to the tracker; only when it is refused must it be deleted
    // here.
    if (!AddOutline(outline)) {
        delete outline;
        return false;
    }
    if (OVDrawing* drawing = view->GetDrawing()) {
        const VPoint size = drawing->GetSize();
        SetLimits(VRect(0, 0, size.v, size.h));
    }
    return true;
}

OVPolylineOutline* OVLineCreater::Polyline() const
{
    // The cast gives null without an outline or with one of another type, so callers test the
    // result.
    return dynamic_cast<OVPolylineOutline*>(Outlines());
}

void OVLineCreater::TrackConstrained(VPoint point, uint32_t flags)
{
    if ((flags & kShift) && Polyline()) {
        const VPoint last = Polyline()->LastPoint();
        // The longer distance from the last fixed point wins: from h 100, v 100 to h 130, v 110
        // the distances are 30 and 10, so v goes back to 100.
        if (std::abs(point.h - last.h) > std::abs(point.v - last.v))
            point.v = last.v;
        else
            point.h = last.h;
    }
    OnMouseMove(point, flags);
}

bool OVLineCreater::AddPointAt(VPoint point, uint32_t flags, const VMessage&)
{
    TrackConstrained(point, flags);
    OVPolylineOutline* outline = Polyline();
    // Without a visible rubber line there is no end to fix, so tracking simply goes on.
    if (!IsShown() || !outline)
        return true;
    outline->FixEndPoint(ShownDelta());
    // A line is complete with this point; the other kinds go on collecting corners.
    return kind_ != kKindLine;
}

bool OVLineCreater::HandleMessage(const VMessage& message)
{
    const uint32_t flags = EventFlagsFor(message);
    switch (message.message) {
    case WM_LBUTTONDBLCLK: {
        // The answer is ignored because the double click itself asks for the end. A polygon with
        // fewer than 3 points keeps tracking instead.
        AddPointAt(message.MousePoint(), flags, message);
        OVPolylineOutline* outline = Polyline();
        if (outline && WasShown() && (kind_ != kKindPolygon || outline->Points().size() >= 3))
            OnButtonUp(message.MousePoint(), flags);
        return true;
    }
    case WM_LBUTTONUP:
        if (AddPointAt(message.MousePoint(), flags, message))
            return true;
        return OVTracker::HandleMessage(message);
    case WM_MOUSEMOVE:
        TrackConstrained(message.MousePoint(), flags);
        return true;
    case WM_LBUTTONDOWN:
        return true;
    case WM_COMMAND:
        Abort();
        return false;
    default:
        return OVTracker::HandleMessage(message);
    }
}

bool OVLineCreater::Draw(imgPort* port, const VRect& update)
{
    if (OVPolylineOutline* outline = Polyline())
        outline->DrawSegments(port);
    return OVTracker::Draw(port, update);
}

void OVLineCreater::ToggleSegments()
{
    OVPolylineOutline* outline = Polyline();
    VModalityHost* window = Owner();
    if (!outline || !window)
        return;
    if (imgPort* port = window->AcquirePort()) {
        outline->DrawSegments(port);
        port->SetPenMode(kPenCopy);
        window->ReleasePort(port);
    }
}

void OVLineCreater::Abort()
{
    if (WasShown())
        ToggleSegments();
    OVTracker::Abort();
}

bool OVLineCreater::CurvedLineMode() const
{
    OVDocument* document = view_ ? view_->GetOVDocument() : nullptr;
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    return defaults && (defaults->lineStyle & kCurvedLineMode);
}

void OVLineCreater::Apply(uint32_t)
{
    // Must come before the swap below, which leaves the outline without points to draw.
    ToggleSegments();
    OVPolylineOutline* outline = Polyline();
    OVDocument* document = view_ ? view_->GetOVDocument() : nullptr;
    OVDrawing* drawing = view_ ? view_->GetDrawing() : nullptr;
    if (!outline || !document || !drawing)
        return;
    std::vector<OVLinePoint> points;
    points.swap(outline->Points());
    if (points.size() < 2)
        return;
    auto* lines = dynamic_cast<LineSymbolManager*>(document->GetSymbolManager(kind_));
    if (!lines)
        return;
    // Starts as the first point and grows: points at v 10, h 20 and v 40, h 5 give top 10, left 5,
    // bottom 40, right 20.
    VRect bounds(points[0].Point(), points[0].Point());
    for (const OVLinePoint& point : points) {
        bounds.top = std::min(bounds.top, point.v);
        bounds.left = std::min(bounds.left, point.h);
        bounds.bottom = std::max(bounds.bottom, point.v);
        bounds.right = std::max(bounds.right, point.h);
    }
    if (CurvedLineMode())
        for (OVLinePoint& point : points)
            point.flags |= OVLinePoint::kCurve;
    const OVObjectId line = drawing->NewObject(kind_);
    OVObjectRecord* record = drawing->GetObject(line);
    if (!record)
        return;
    record->kind = kind_;
    record->listed = 0;
    record->bounds = bounds;
    // A line that cannot be made whole leaves nothing behind.
    std::unique_ptr<CreateSymbolCmd> command(new CreateSymbolCmd);
    if (!lines->SetPathPoints(record->fieldsRecord, points.data(), int32_t(points.size())) ||
        !command->Init(drawing, true) || !command->AddObject(line) || !view_->PostCommand(command.get())) {
        drawing->DeleteObject(line);
        return;
    }
    // The posted command is no longer ours to delete; until here a failure frees it and removes
    // the object.
    command.release();
    view_->SetViewCursor(OVChartWindow::kCursorArrow);
}
