/*
 * Collects clicked symbols in order while installed on a view and turns them into one RenumberCmd.
 * Start stores the settings and installs; HandleMessage passes presses to OnPress, which toggles a
 * symbol or ends the mode. Highlights are drawn in XOR, where a second drawing erases the first,
 * so the list and the screen have to change together.
 */
#include "view/ManualRenumber.h"

#include "commands/RenumberCmd.h"
#include "foundation/VTracker.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/SymbolManager.h"
#include "view/OVChartWindow.h"
#include "view/OVXorHighlight.h"

#include <algorithm>

bool ManualRenumber::Start(OVChartWindow* view, int32_t options, const OVValue& start, const OVValue& increment)
{
    if (!view || Owner())
        return false;
    view_ = view;
    options_ = options | RenumberCmd::kManualOrder;
    start_ = start;
    increment_ = increment;
    clickList_.clear();
    clickList_.reserve(5);
    // A failed install clears view_ again, so the other methods take the mode as idle.
    if (!Install(view, VModalityHost::kMessageList, kModalPriority)) {
        view_ = nullptr;
        return false;
    }
    view->SetViewCursor(kCursor);
    return true;
}

void ManualRenumber::ForgetView()
{
    // With view_ null the highlight methods do nothing, so nothing is drawn on the closing window
    // during the removal.
    view_ = nullptr;
    clickList_.clear();
    VModality::Remove();
}

void ManualRenumber::ToggleHighlight(OVObjectId object)
{
    if (view_)
        OVXorHighlight::Toggle(view_, view_, object);
}

void ManualRenumber::ClearHighlights()
{
    if (!view_)
        return;
    for (OVObjectId id : clickList_)
        ToggleHighlight(id);
    view_->SetViewCursor(OVChartWindow::kCursorArrow);
}

void ManualRenumber::Abort()
{
    if (!Owner())
        return;
    // Must come before the list is cleared, since the list tells which outlines to erase.
    ClearHighlights();
    clickList_.clear();
    Remove();
}

void ManualRenumber::End()
{
    if (!Owner() || !view_)
        return;
    // The outlines go before the command is posted: if the renumbering repainted a symbol first, a
    // later toggle would draw its outline instead of erasing it.
    ClearHighlights();
    auto* command = new RenumberCmd;
    // The command is deleted here only when Init or the posting fails; once posted it is no longer
    // owned here.
    if (!command->Init(view_->GetDrawing(), options_, start_, increment_, clickList_) ||
        !view_->PostCommand(command)) {
        delete command;
        // The mode goes on: its picks show again.
        for (OVObjectId id : clickList_)
            ToggleHighlight(id);
        view_->SetViewCursor(kCursor);
        return;
    }
    clickList_.clear();
    Remove();
}

void ManualRenumber::ForgetObject(OVObjectId object)
{
    // Its highlight goes with its repaint.
    clickList_.erase(std::remove(clickList_.begin(), clickList_.end(), object), clickList_.end());
}

bool ManualRenumber::Draw(imgPort* port, const VRect&)
{
    if (!view_ || !port)
        return false;
    // Draws into the port being painted instead of toggling on the view.
    for (OVObjectId id : clickList_)
        OVXorHighlight::Draw(view_, id, port);
    return true;
}

bool ManualRenumber::OnPress(VPoint point, uint32_t flags)
{
    OVDocument* document = view_->GetOVDocument();
    OVDrawing* drawing = view_->GetDrawing();
    if (!document || !drawing)
        return false;
    int32_t part = 0;
    const OVObjectId hit = view_->HitTest(point, &part, false);
    if (hit == 0) {
        if (flags & VTracker::kShift)
            Abort();
        else
            End();
        return true;
    }
    SymbolManager* manager = drawing->GetObjectManager(hit);
    const OVObjectRecord* record = drawing->GetObject(hit);
    VDBAccess* fields = document->GetFieldsDatabase();
    const int32_t numberField = document->GetDataKeyField(kKeySymbolNumber);
    // The symbol needs a non-empty number field and has to show its number in this drawing. The
    // press still counts as handled, so the view does not act on it.
    if (!manager || !record || !fields || !numberField || !record->fieldsRecord ||
        !manager->ShowsSymbolNumber(view_->GetDrawingNumber(), hit) ||
        fields->GetFieldLength(record->fieldsRecord, uint32_t(numberField)) == 0)
        return true; // cannot be numbered: ignored
    ToggleHighlight(hit);
    // Picking A, B, C and then B again leaves A, C, so C moves up to second place.
    const auto found = std::find(clickList_.begin(), clickList_.end(), hit);
    if (found != clickList_.end())
        clickList_.erase(found);
    else
        clickList_.push_back(hit);
    return true;
}

bool ManualRenumber::HandleMessage(const VMessage& message)
{
    if (!view_)
        return false;
    switch (message.message) {
    case WM_LBUTTONDOWN:
        return OnPress(message.MousePoint(), VTracker::EventFlagsFor(message));
    case WM_MOUSEMOVE:
        view_->SetViewCursor(kCursor);
        return true;
    // Consumed so that the view does not answer them while the mode lasts.
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return true;
    case WM_COMMAND:
        Abort();
        return false; // the command itself runs
    default:
        return false;
    }
}
