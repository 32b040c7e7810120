/*
 * Connects a start symbol to an end symbol in one of two ways. While the button is held from the
 * start, or once the rubber line has appeared, the user draws the path corner by corner; a release
 * before the line appears switches to click mode, where a click on the end symbol is enough and
 * the path comes from the document's template. AddPointAt picks the end symbol, and Apply turns
 * the result into a connected line, spaced from the lines already there. The start symbol's
 * highlight is an exclusive-or drawing, so Start's toggle must be matched by one in Abort or
 * Apply.
 */
#include "view/OVObjectConnecter.h"

#include "commands/CreateSymbolCmd.h"
#include "foundation/VCommandCenter.h"
#include "foundation/imgPort.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "framework/ShellSeam.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLinePath.h"
#include "symbols/OVLineSpacing.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManager.h"
#include "view/OVChartWindow.h"
#include "view/OVPolylineOutline.h"

#include <algorithm>
#include <memory>

bool OVObjectConnecter::Start(OVChartWindow* view, VPoint point, OVObjectId startSymbol)
{
    startSymbol_ = startSymbol;
    endSymbol_ = 0;
    clickMode_ = 0;
    if (!OVLineCreater::Start(view, point, kKindConnectingLine))
        return false;
    // Only after a successful start, since a failed one has nothing that would take the highlight
    // off again.
    ToggleHighlight();
    return true;
}

OVObjectId OVObjectConnecter::SymbolAt(VPoint point) const
{
    int32_t part = 0;
    return view_ ? view_->HitTest(point, &part, true) : 0;
}

bool OVObjectConnecter::AcceptsConnections(OVObjectId symbol) const
{
    OVDrawing* drawing = view_ ? view_->GetDrawing() : nullptr;
    SymbolManager* manager = drawing ? drawing->GetObjectManager(symbol) : nullptr;
    return manager && manager->CanConnect(view_->GetDrawingNumber(), symbol);
}

void OVObjectConnecter::DrawHighlight(imgPort* port) { DrawXorHighlight(startSymbol_, port); }

void OVObjectConnecter::ToggleHighlight() { ToggleXorHighlight(startSymbol_); }

bool OVObjectConnecter::HasMovedEnough(VPoint point, uint32_t flags)
{
    // A point over the start symbol counts as no movement, however far it is from the press.
    if (SymbolAt(point) == startSymbol_)
        return false;
    return OVLineCreater::HasMovedEnough(point, flags);
}

void OVObjectConnecter::ShowPrompt(VPoint point)
{
    OVPolylineOutline* outline = Polyline();
    // Tests the rubber line's end when it is shown, because Shift may hold that end away from the
    // mouse.
    const OVObjectId symbol = SymbolAt(IsShown() && outline ? outline->EndPoint() : point);
    UINT prompt = kPromptCancel;
    if (symbol != 0)
        prompt = AcceptsConnections(symbol) ? kPromptComplete : kPromptOtherSymbol;
    view_->SetPrompt(prompt);
}

bool OVObjectConnecter::HandleMessage(const VMessage& message)
{
    const uint32_t flags = EventFlagsFor(message);
    if (message.message == WM_LBUTTONUP && !IsShown() && !clickMode_) {
        // Released before the rubber line appeared: the clicks go on without
        // the capture, and without autoscroll while the mouse is elsewhere.
        ReleaseMouse();
        StopDragTimer();
        // Set once per drag, so later releases skip this block and reach the base class, which
        // calls AddPointAt of this class.
        clickMode_ = 1;
        if (OVPolylineOutline* outline = Polyline())
            outline->SetPenKind(1);
        return true;
    }
    if (!clickMode_) {
        if (message.message == WM_LBUTTONUP) {
            // Calls the base version on purpose: in a drag a release only fixes a corner, even
            // over a symbol, and the double click below ends the line.
            OVLineCreater::AddPointAt(message.MousePoint(), flags, message);
            return true;
        }
        if (message.message == WM_LBUTTONDBLCLK) {
            // False means the end was reached or given up, and the button-up handling then
            // finishes the tracking.
            if (!AddPointAt(message.MousePoint(), flags, message))
                OnButtonUp(message.MousePoint(), flags);
            return true;
        }
    }
    if (message.message == WM_MOUSEMOVE) {
        view_->SetViewCursor(OVChartWindow::kCursorConnect);
        TrackConstrained(message.MousePoint(), flags);
        if (clickMode_)
            ShowPrompt(message.MousePoint());
        return true;
    }
    return OVLineCreater::HandleMessage(message);
}

bool OVObjectConnecter::AddPointAt(VPoint point, uint32_t flags, const VMessage& message)
{
    TrackConstrained(point, flags);
    OVPolylineOutline* outline = Polyline();
    // Unlike the base class this answers false, so a double click without a visible line ends the
    // tracking.
    if (!outline || !IsShown())
        return false;
    const OVObjectId symbol = SymbolAt(outline->EndPoint());
    if (clickMode_) {
        if (symbol != 0) {
            // A symbol that takes no connections gets a beep and tracking goes on, so the user can
            // click another.
            if (!AcceptsConnections(symbol)) {
                ShellSeam::Beep(0);
                return true;
            }
            endSymbol_ = symbol;
            return false;
        }
    } else if (symbol != 0) {
        // A line may return to its own start symbol only once the outline holds 2 points.
        // Otherwise, as over a symbol that refuses, the point becomes an ordinary corner.
        if (!AcceptsConnections(symbol) || (symbol == startSymbol_ && outline->Points().size() < 2))
            return OVLineCreater::AddPointAt(point, flags, message);
        endSymbol_ = symbol;
        outline->FixEndPoint(ShownDelta());
        return false;
    } else if (message.message == WM_LBUTTONDBLCLK) {
        // Ends over empty space with endSymbol_ still 0, so Apply makes no line.
        return false;
    }
    OVLineCreater::AddPointAt(point, flags, message);
    return true;
}

bool OVObjectConnecter::Draw(imgPort* port, const VRect& update)
{
    DrawHighlight(port);
    return OVLineCreater::Draw(port, update);
}

void OVObjectConnecter::Abort()
{
    ToggleHighlight();
    OVLineCreater::Abort();
}

int32_t OVObjectConnecter::TrimConnectionPoints(OVChartWindow* view, OVLinePoint* points, int32_t count,
                                                OVObjectId startSymbol, OVObjectId endSymbol)
{
    OVDrawing* drawing = view ? view->GetDrawing() : nullptr;
    // Two points are the least a line can have, so there is nothing to trim.
    if (!drawing || !points || count <= 2)
        return count;
    const int32_t number = view->GetDrawingNumber();
    SymbolManager* startManager = drawing->GetObjectManager(startSymbol);
    SymbolManager* endManager = drawing->GetObjectManager(endSymbol);
    // Both tests read the array as it stands at the call, so after the copy below inEnd sees the
    // moved points. Without a manager they answer false and nothing is trimmed.
    auto inStart = [&](int32_t i) {
        return startManager && startManager->HitObject(number, startSymbol, points[i].Point()) != 0;
    };
    auto inEnd = [&](int32_t i) {
        return endManager && endManager->HitObject(number, endSymbol, points[i].Point()) != 0;
    };
    // The line starts at the last of its leading points inside the start
    // symbol; the last two points always stay.
    int32_t first = 0;
    // With 6 points, of which 1 and 2 lie in the start symbol and 4 and 5 in the end symbol, first
    // stops at 2 and 4 points remain; the trailing loop then keeps 3, the old points 2, 3 and 4.
    while (first < count - 2 && inStart(first + 1))
        ++first;
    if (first > 0) {
        // Moves the kept points to the front in place; the caller must cut its array to the
        // returned count.
        std::copy(points + first, points + count, points);
        count -= first;
    }
    // It ends at the first of its trailing points inside the end symbol.
    if (count > 2 && inEnd(count - 1)) {
        int32_t last = count - 1;
        while (last > 1 && inEnd(last - 1))
            --last;
        count = last + 1;
    }
    return count;
}

void OVObjectConnecter::Apply(uint32_t)
{
    // Both toggles come before the first return, so the screen is cleared even when no line is
    // made, and before the swap that empties the outline.
    ToggleHighlight();
    ToggleSegments();
    OVDocument* document = view_ ? view_->GetOVDocument() : nullptr;
    OVDrawing* drawing = view_ ? view_->GetDrawing() : nullptr;
    OVPolylineOutline* outline = Polyline();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!document || !drawing || !outline || !defaults || startSymbol_ == 0 || endSymbol_ == 0)
        return;
    // Clicking the start symbol again makes no line; a drawn path may loop back to it.
    if (clickMode_ && endSymbol_ == startSymbol_)
        return;
    LineSymbolManager* lines = LineSymbolManager::ForConnectingLines(document);
    if (!lines)
        return;
    OVLineSpacing::Path path;
    path.points.swap(outline->Points());
    if (clickMode_) {
        OVLinePathTemplate pattern = {};
        if (!GetLinePathTemplate(&pattern, defaults->pathTemplate, defaults->firstBendDistance))
            return;
        // Replaces the clicked points altogether. A negative count becomes 0 and ends at the size
        // test below.
        path.points.assign(pattern.points, pattern.points + std::max<int16_t>(0, pattern.count));
        path.startBox = pattern.startBox;
        path.endBox = pattern.endBox;
        path.pathNumber = defaults->pathTemplate;
    } else {
        // The trimming returns how many points count, and the resize drops the stale ones behind
        // them.
        path.points.resize(size_t(TrimConnectionPoints(view_, path.points.data(), int32_t(path.points.size()),
                                                       startSymbol_, endSymbol_)));
        path.startBox = drawing->GetObject(startSymbol_) ? drawing->GetObject(startSymbol_)->bounds : VRect();
        path.endBox = drawing->GetObject(endSymbol_) ? drawing->GetObject(endSymbol_)->bounds : VRect();
    }
    if (path.points.size() < 2)
        return;
    // Beside the lines that join the two symbols already, not over them.
    const int16_t step = path.pathNumber != 0 ? OVLineSpacing::kTemplateStep
                                              : OVLineSpacing::StepFor(path.startBox, path.endBox);
    OVLineSpacing::SpaceFromJoinedLines(*document, *drawing, startSymbol_, endSymbol_, step,
                                        defaults->firstBendDistance, path);
    std::vector<OVLinePoint>& points = path.points;
    const VRect& startBox = path.startBox;
    const VRect& endBox = path.endBox;
    // A path of the user's own has the points' bounds; a line path's
    // geometry comes from routing.
    VRect bounds;
    if (path.pathNumber == 0) {
        // Taken after the spacing, so the bounds fit the points that are stored.
        bounds = VRect(points[0].Point(), points[0].Point());
        for (const OVLinePoint& point : points) {
            bounds.top = std::min(bounds.top, point.v);
            bounds.left = std::min(bounds.left, point.h);
            bounds.bottom = std::max(bounds.bottom, point.v);
            bounds.right = std::max(bounds.right, point.h);
        }
    }
    if (CurvedLineMode())
        for (OVLinePoint& point : points)
            point.flags |= OVLinePoint::kCurve;
    const OVObjectId line = drawing->NewObject(kKindConnectingLine);
    OVObjectRecord* record = drawing->GetObject(line);
    if (!record)
        return;
    record->kind = kKindConnectingLine;
    record->listed = 0;
    record->bounds = bounds;
    if (path.pathNumber != 0)
        record->lineSetting = path.pathNumber;
    // A line that cannot be made whole leaves no trace in the drawing or in
    // either symbol's list.
    if (!lines->SetPathPoints(record->fieldsRecord, points.data(), int32_t(points.size())) ||
        !drawing->ConnectLine(line, startSymbol_, startBox, endSymbol_, endBox)) {
        drawing->DeleteObject(line);
        return;
    }
    std::unique_ptr<CreateSymbolCmd> command(new CreateSymbolCmd);
    if (!command->Init(drawing, true) || !command->AddObject(line) || !view_->PostCommand(command.get())) {
        // By now both symbols list the line, so it must be disconnected before it is deleted; the
        // failure above needs only the deletion.
        drawing->DisconnectLine(line);
        drawing->DeleteObject(line);
        return;
    }
    command.release();
    // Routing is queued only for a line whose command was posted, never for one deleted above.
    document->QueueLineRoute(drawing->GetNumber(), line);
    view_->SetViewCursor(OVChartWindow::kCursorArrow);
}
