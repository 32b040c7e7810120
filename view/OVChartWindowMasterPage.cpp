// The chart view and the master page: Master Page Layout, which makes the
// master page on first use and opens it with its panel; the items the panel
// inserts and removes as undoable commands; On All Pages; and the master
// page's Options.
#include "view/OVChartWindow.h"

#include "commands/CreateSymbolCmd.h"
#include "commands/DeleteObjectCmd.h"
#include "commands/RefusalBeep.h"
#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"
#include "model/NewInitialised.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVMasterPage.h"
#include "view/MstPagePanelBar.h"

#include <new>

namespace {

// The opener lives in a function-local static, so one value serves the whole program and exists
// from the first call on. It is handed out by reference because SetMasterPageOptionsOpener assigns
// through it, and it stays null until an opener is installed.
OVChartWindow::PreferencesOpener& OptionsOpener()
{
    static OVChartWindow::PreferencesOpener opener = nullptr;
    return opener;
}

// Besides the three fixed commands, an id counts when the item table knows it, so an item added to
// that table is routed here without a change to this test.
bool IsMasterPageCommand(UINT id)
{
    return id == kCmdMasterPageLayout || id == kCmdMasterOnAllPages || id == kCmdMasterOptions ||
           FindMasterItemByCommand(id) != nullptr;
}

// Null at one step passes on to the next: no window, no parent handle, a handle without a
// permanent CWnd, or a CWnd that is not a frame give null, so callers test the result once.
CFrameWnd* FrameOf(OVDrawingWindow* window)
{
    HWND frame = window ? window->GetParentFrameHandle() : nullptr;
    return frame ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(frame)) : nullptr;
}

} // namespace

// Hands back the opener it replaces, so a caller can restore it later. Installing null makes
// Options beep instead.
OVChartWindow::PreferencesOpener OVChartWindow::SetMasterPageOptionsOpener(PreferencesOpener opener)
{
    const PreferencesOpener previous = OptionsOpener();
    OptionsOpener() = opener;
    return previous;
}

MstPagePanelBar* OVChartWindow::GetMasterPagePanel() const { return MstPagePanelBar::FromFrame(GetParentFrame()); }

// The result says whether the id was dealt with; false lets the caller route it further. Drawing
// the item's state and running it both go through UpdateMasterPageCommand, so an item runs under
// the same conditions that enable it.
bool OVChartWindow::RouteMasterPage(UINT id, CmdCode code, CCmdUI* ui)
{
    if (!IsMasterPageCommand(id))
        return false;
    if (code == CmdCode::HasHandler)
        return true;
    OVDrawing* drawing = GetDrawing();
    // For the items, checked also means that the item is already on the page: ToggleMasterItem
    // takes it as its present argument, so choosing a checked item removes it and an unchecked one
    // is inserted.
    bool enabled = false, checked = false;
    UpdateMasterPageCommand(id, this, drawing, enabled, checked);
    if (code == CmdCode::UpdateUI) {
        if (!ui)
            return false;
        ui->Enable(enabled);
        ui->SetCheck(checked ? 1 : 0);
        return true;
    }
    // A command the update rules grey (from an accelerator or a stale
    // button) does nothing.
    if (!enabled)
        return true;
    if (id == kCmdMasterPageLayout)
        OnMasterPageLayout();
    else if (id == kCmdMasterOnAllPages)
        OnOnAllPages();
    else if (id == kCmdMasterOptions)
        OnMasterPageOptions();
    else if (const OVMasterItemInfo* item = FindMasterItemByCommand(id))
        ToggleMasterItem(item->kind, checked);
    return true;
}

// A window already open on the master page is brought forward and nothing new is made; otherwise
// the window comes first, then the panel in its frame, then the rulers, and the frame is activated
// last.
void OVChartWindow::OnMasterPageLayout()
{
    OVDocument* document = GetOVDocument();
    if (!document || IsShapeEditing() || IsMasterPage())
        return;
    OVDrawing* master = document->GetDrawing(document->MakeMasterPage());
    if (!master)
        return;
    if (OVDrawingWindow* open = master->FindWindow(false)) {
        // Brought forward, and restored when it was minimised.
        if (CFrameWnd* frame = FrameOf(open))
            frame->ActivateFrame();
        return;
    }
    HWND frameWindow = nullptr;
    OVDrawingWindow* view = master->ShowWindow(&frameWindow);
    auto* frame = frameWindow ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(frameWindow)) : nullptr;
    if (!view || !frame)
        return;
    // A frame that already has a panel keeps it. When memory is short or CreateIn fails, the
    // half-made panel is deleted and the page still opens, just without one.
    if (!MstPagePanelBar::FromFrame(frame)) {
        auto* panel = new (std::nothrow) MstPagePanelBar;
        if (panel && !panel->CreateIn(frame))
            delete panel;
    }
    // The rulers go inside the panel, along the view.
    view->RecreateRulers();
    frame->ActivateFrame();
}

bool OVChartWindow::ToggleMasterItem(int32_t kind, bool present)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!drawing || !defaults || !FindMasterItemByKind(kind))
        return false;
    // Removing goes through the selection: it is narrowed to the one item found, because the
    // delete command is given the drawing and no object id.
    if (present) {
        const OVObjectId item = drawing->FindObjectOfKind(kind, kFilterAllListed);
        if (item == 0)
            return false;
        drawing->SelectAllExcept(false, item);
        drawing->SelectObject(true, item);
        DeleteObjectCmd* command = NewInitialised<DeleteObjectCmd>(drawing, true);
        if (!command)
            return false;
        // A command that PostCommand refuses still belongs to this method and is deleted here;
        // after a successful post it is not touched again.
        if (!PostCommand(command)) {
            delete command;
            return false;
        }
        return true;
    }
    VRect rect;
    if (!DefaultMasterItemRect(*drawing, kind, &rect))
        return false;
    CreateSymbolCmd* command = NewInitialised<CreateSymbolCmd>(drawing, true);
    if (!command)
        return false;
    // The text field is put into the defaults before AddNewSymbol runs, since that call is passed
    // just the kind and the rectangle.
    defaults->createSymbolFieldId = document->GetDataKeyField(kKeySymbolText);
    const OVObjectId item = command->AddNewSymbol(kind, rect);
    OVObjectRecord* record = item ? drawing->GetObject(item) : nullptr;
    if (record)
        record->justification = DefaultMasterItemJustification(kind);
    // Both failures end here: no symbol was made, or the command was refused. The justification is
    // set before the post, so the command goes out with the finished record.
    if (!record || !PostCommand(command)) {
        delete command;
        return false;
    }
    return true;
}

// The exclusive or flips the one flag and leaves the others alone, so choosing the item twice
// restores the first state. The change is made directly on the drawing and not through a command.
void OVChartWindow::OnOnAllPages()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!document || !drawing || !IsMasterPage())
        return;
    drawing->stored.flags ^= OVDrawingStoredPart::kOnAllPages;
    SetModified(true);
    document->InvalidateAllViews(); // every drawing places the master page anew
}

void OVChartWindow::OnMasterPageOptions()
{
    OVDocument* document = GetOVDocument();
    if (!document || !IsMasterPage())
        return;
    if (PreferencesOpener opener = OptionsOpener())
        opener(document, this);
    else
        RefusalBeep(); // no preferences sheet to open
}
