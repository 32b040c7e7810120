/*
 * Runs as a modality on the chart view and keeps exclusive-or handles on the polygon's vertices.
 * Because drawing them twice erases them, ToggleHandles calls must stay paired: Start shows them,
 * EndEditing takes them away. HandleMessage sends presses to OnPress, which passes border hits to
 * the view and starts a move tracker for the inside, and mouse moves to OnMouseMove, which sets
 * cursor and prompt. Selection drawing is off while the editor is installed, and Remove turns it
 * on again.
 */
#include "view/OVPolygonEditer.h"

#include "foundation/VTracker.h"
#include "foundation/imgPort.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVObjectKind.h"
#include "view/OVChartWindow.h"
#include "view/OVShapeSizer.h"

namespace {

constexpr UINT kPromptRemovePoint = 35448;
constexpr UINT kPromptMovePoint = 35449;
constexpr UINT kPromptAddPoint = 35450;
constexpr UINT kPromptMoveSegment = 35451;
// A vertex at v 100, h 50 gets a handle from 97, 47 to 103, 53.
constexpr int16_t kHandleHalf = 3;

} // namespace

bool OVPolygonEditer::Start(OVChartWindow* view, OVObjectId polygon)
{
    OVDrawing* drawing = view ? view->GetDrawing() : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(polygon) : nullptr;
    // A non-null Owner() means the editor is already installed; a second Start would toggle the
    // handles away.
    if (!record || !record->IsListed() || record->kind != kKindPolygon || Owner())
        return false;
    view_ = view;
    polygon_ = polygon;
    view->SelectAllExcept(false, polygon);
    if (drawing->IsSelected(polygon)) {
        // Its selection handles go while the vertex handles show.
        SymbolManager* manager = drawing->GetObjectManager(polygon);
        imgPort* port = manager ? view->AcquirePort() : nullptr;
        if (port) {
            manager->DrawHandles(view->GetDrawingNumber(), polygon, port);
            port->SetPenMode(kPenCopy);
            view->ReleasePort(port);
        }
        view->SetDrawSelection(false);
    } else {
        // Selection drawing goes off before the polygon is selected, so that the selection handles
        // do not join the vertex handles.
        view->SetDrawSelection(false);
        view->SelectObject(true, polygon);
    }
    ToggleHandles();
    if (!Install(view, VModalityHost::kMessageList, kPriority)) {
        // Undoes the steps above: the second toggle erases the handles, and with view_ null
        // HandleMessage ignores whatever still arrives.
        ToggleHandles();
        view->SetDrawSelection(true);
        view->InvalidateObjectInAllViews(polygon);
        view_ = nullptr;
        return false;
    }
    return true;
}

void OVPolygonEditer::ForgetView()
{
    // Calls the base class's Remove directly, because this class's own Remove would redraw through
    // the view.
    view_ = nullptr;
    VModality::Remove();
}

void OVPolygonEditer::Remove()
{
    // Read before the base class removes the modality, so that the view is restored only if the
    // editor was really installed; a repeated Remove leaves it alone.
    const bool installed = Owner() != nullptr;
    VModality::Remove();
    if (installed && view_) {
        view_->SetDrawSelection(true);
        view_->InvalidateObjectInAllViews(polygon_);
    }
}

bool OVPolygonEditer::Draw(imgPort* port, const VRect&)
{
    OVDrawing* drawing = view_ ? view_->GetDrawing() : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(polygon_) : nullptr;
    // The object is looked up again at each draw, since it may have been deleted or unlisted while
    // the editor runs.
    auto* lines = record && record->IsListed() ? dynamic_cast<LineSymbolManager*>(drawing->GetObjectManager(polygon_))
                                               : nullptr;
    OVLinePointBlock points;
    if (!port || !lines || !lines->GetControlPoints(record->fieldsRecord, record->bounds, &points))
        return false;
    for (const OVLinePoint& point : points.points)
        port->DrawXorRect(VRect(int16_t(point.v - kHandleHalf), int16_t(point.h - kHandleHalf),
                                int16_t(point.v + kHandleHalf), int16_t(point.h + kHandleHalf)),
                          1);
    return true;
}

void OVPolygonEditer::ToggleHandles()
{
    if (imgPort* port = view_ ? view_->AcquirePort() : nullptr) {
        Draw(port, VRect());
        // Sets the port back to copy mode after the exclusive-or drawing, before others use it.
        port->SetPenMode(kPenCopy);
        view_->ReleasePort(port);
    }
}

void OVPolygonEditer::EndEditing()
{
    // Without an installed editor no handles are showing, and toggling would draw them instead of
    // erasing them.
    if (Owner())
        ToggleHandles();
    Abort();
}

bool OVPolygonEditer::OnPress(VPoint point, uint32_t flags)
{
    OVDocument* document = view_->GetOVDocument();
    OVDrawing* drawing = view_->GetDrawing();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(polygon_) : nullptr;
    auto* lines = record ? dynamic_cast<LineSymbolManager*>(drawing->GetObjectManager(polygon_)) : nullptr;
    // The polygon may have gone since Start; the press then ends the editing and is still
    // consumed.
    if (!defaults || !record || !record->IsListed() || !lines) {
        EndEditing();
        return true;
    }
    const int32_t number = view_->GetDrawingNumber();
    const int32_t hit = lines->HitObject(number, polygon_, point);
    // Tested before the border and inside cases, so a locked polygon blocks both, while a press
    // outside it still ends the editing.
    if (hit != 0 && record->IsLocked())
        return true; // a locked polygon keeps its shape and place
    if (hit == OVChartWindow::kPartBorder)
        return view_->PressOnLine(polygon_, point, flags, 0);
    if (hit == 0) {
        EndEditing();
        return true;
    }
    // Elsewhere inside: the whole polygon moves, within the drawing.
    view_->SetViewCursor(OVChartWindow::kCursorMove);
    auto* sizer = new OVShapeSizer;
    // The view is given the tracker before it starts; if the start fails, null takes its place.
    view_->AdoptTracker(sizer);
    if (!sizer->Start(view_, point, true)) {
        view_->AdoptTracker(nullptr);
        return true;
    }
    const VPoint size = drawing->GetSize();
    sizer->SetLimits(VRect(0, 0, size.v, size.h));
    // The grid is counted from the polygon's top left corner, not from the pressed point.
    sizer->SetGrid(record->bounds.TopLeft(), VPoint(defaults->gridHeight, defaults->gridWidth),
                   defaults->snapToGrid != 0);
    sizer->AddOutline(lines->CreateFeedback(number, polygon_, OVChartWindow::kPartInside));
    return true;
}

bool OVPolygonEditer::OnMouseMove(VPoint point, uint32_t flags)
{
    OVDrawing* drawing = view_->GetDrawing();
    const OVObjectRecord* record = drawing ? drawing->GetObject(polygon_) : nullptr;
    auto* lines = record ? dynamic_cast<LineSymbolManager*>(drawing->GetObjectManager(polygon_)) : nullptr;
    const int32_t number = view_->GetDrawingNumber();
    const int32_t hit = lines ? lines->HitObject(number, polygon_, point) : 0;
    // Outside the polygon the move is not consumed, and cursor and prompt stay untouched here.
    if (hit == 0)
        return false;
    view_->SetViewCursor(OVChartWindow::kCursorArrow);
    const bool control = (flags & VTracker::kControl) != 0;
    if (hit != OVChartWindow::kPartBorder)
        view_->SetPrompt(0, "");
    else if (lines->HitTestVertex(number, polygon_, point, nullptr) != 0)
        view_->SetPrompt(control ? kPromptRemovePoint : kPromptMovePoint);
    else
        view_->SetPrompt(control ? kPromptAddPoint : kPromptMoveSegment);
    return true;
}

bool OVPolygonEditer::HandleMessage(const VMessage& message)
{
    // OnPress and OnMouseMove use view_ without a test of their own and depend on this one.
    if (!view_)
        return false;
    switch (message.message) {
    case WM_LBUTTONDOWN:
        return OnPress(message.MousePoint(), VTracker::EventFlagsFor(message));
    case WM_MOUSEMOVE:
        return OnMouseMove(message.MousePoint(), VTracker::EventFlagsFor(message));
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        // These button messages are swallowed so that they do not reach the view's normal handling
        // during the editing.
        return true;
    case WM_COMMAND:
        if (LOWORD(message.wParam) != 0 && LOWORD(message.wParam) != OVChartWindow::kCloseInPlaceCommand)
            EndEditing();
        // Answers false even after ending the editing, so the command itself still goes on to be
        // carried out.
        return false;
    case WM_KEYDOWN:
        switch (LOWORD(message.wParam)) {
        case VK_BACK:
        case VK_DELETE:
            EndEditing();
            // The key is passed on once the editing has ended, as are the arrow keys, which leave
            // the editor running; other keys are swallowed.
            return false;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            return false;
        default:
            return true;
        }
    case WM_CHAR:
        return true;
    default:
        return false;
    }
}
