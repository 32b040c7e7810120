// The Edit, Arrange and Symbols menu items of the chart view that change the
// structure of its drawing: each command makes the undoable command of its
// item for the view's drawing and posts it; each update enables, ticks or
// renames the item by the selection. Duplicate copies the selection a grid
// step away through a transfer document; Create Lower Level opens a symbol's
// lower level, making it on first use.
#include "view/OVChartWindow.h"

#include "commands/AttributeChange.h"
#include "commands/ChangeShapeCmd.h"
#include "commands/ChgOrderCmd.h"
#include "commands/DeleteDwgCmd.h"
#include "commands/DeleteObjectCmd.h"
#include "commands/LockFlagCmd.h"
#include "commands/RotateCmd.h"
#include "commands/SymAttrCmd.h"
#include "commands/ZGroupCmd.h"
#include "framework/AfxMessageBox.h"
#include "framework/CCmdUI.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVValue.h"
#include "model/PostNewCommand.h"
#include "model/VDBAccess.h"
#include "resources/resource.h"
#include "shell/OVOtherDlg.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolKindRules.h"

#include <memory>

namespace {

// Each menu id is tied to a handler that acts and, with few exceptions, to an update handler that
// decides whether the item is available. The update handlers work everything out from the drawing
// at each call and keep no state, so a change of selection needs no notification here. Handlers
// and updates both reach the selection through object filters, where id 0 ends a walk. Most
// actions go through PostNewCommand, built either on the drawing or on the view as a command
// target; duplicating, opening a lower level, polygon editing and the two dialogs are called
// directly.
bool HasSelection(const OVDrawing* drawing) { return drawing && drawing->CountSelected() != 0; }

// The first object of `drawing` passing `filter`, null for none.
const OVObjectRecord* FirstRecord(const OVDrawing& drawing, OVObjectFilter filter)
{
    const OVObjectId id = drawing.FirstObject(filter);
    return id ? drawing.GetObject(id) : nullptr;
}

// The object's symbol number, false when it has none.
bool ReadSymbolNumber(OVDocument& document, const OVObjectRecord& record, OVValue* number)
{
    // A read of any other size than a whole OVValue counts as no number, so `number` is to be used
    // only after a true result.
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeySymbolNumber);
    return fields && field && record.fieldsRecord &&
           fields->GetField(record.fieldsRecord, uint32_t(field), number, sizeof *number) == sizeof *number;
}

} // namespace

// A range handler receives the id that was chosen, so the ids between the two ends of a range must
// all belong to its command.
void OVChartWindow::AddStructureEditHandlers(MessageMap& map)
{
    map.OnCommand(LockCmd::kMenuCommand, &OVChartWindow::OnLock);
    map.OnUpdate(LockCmd::kMenuCommand, &OVChartWindow::OnUpdateLock);
    map.OnCommand(UnlockCmd::kMenuCommand, &OVChartWindow::OnUnlock);
    map.OnUpdate(UnlockCmd::kMenuCommand, &OVChartWindow::OnUpdateUnlock);
    map.OnCommand(DeleteObjectCmd::kClearCommand, &OVChartWindow::OnEditClear);
    map.OnUpdate(DeleteObjectCmd::kClearCommand, &OVChartWindow::OnUpdateWithSelection);
    map.OnCommandRange(ZGroupCmd::kGroupCommand, ZGroupCmd::kUngroupCommand, &OVChartWindow::OnGroup);
    // Group and Ungroup share a handler but not an update, because they need opposite things of
    // the selection.
    map.OnUpdate(ZGroupCmd::kGroupCommand, &OVChartWindow::OnUpdateGroup);
    map.OnUpdate(ZGroupCmd::kUngroupCommand, &OVChartWindow::OnUpdateUngroup);
    map.OnCommand(ChangeShapeCmd::kCommandId, &OVChartWindow::OnChangeShape);
    map.OnUpdate(ChangeShapeCmd::kCommandId, &OVChartWindow::OnUpdateChangeShape);
    map.OnCommandRange(RotateCmd::kFlipHorizontal, RotateCmd::kRotate, &OVChartWindow::OnRotate);
    map.OnUpdateRange(RotateCmd::kFlipHorizontal, RotateCmd::kRotate, &OVChartWindow::OnUpdateWithSelection);
    map.OnCommandRange(ChgOrderCmd::kBringToFront, ChgOrderCmd::kSendBehind, &OVChartWindow::OnChangeOrder);
    map.OnUpdateRange(ChgOrderCmd::kBringToFront, ChgOrderCmd::kSendBehind, &OVChartWindow::OnUpdateWithSelection);
    map.OnCommand(kDuplicateCommand, &OVChartWindow::OnDuplicate);
    map.OnUpdate(kDuplicateCommand, &OVChartWindow::OnUpdateWithSelection);
    map.OnCommand(kEditPolygonCommand, &OVChartWindow::OnEditPolygon);
    map.OnUpdate(kEditPolygonCommand, &OVChartWindow::OnUpdateEditPolygon);
    map.OnCommand(kCreateLowerLevelCommand, &OVChartWindow::OnCreateLowerLevel);
    map.OnUpdate(kCreateLowerLevelCommand, &OVChartWindow::OnUpdateCreateLowerLevel);
    map.OnCommand(kDeleteLowerLevelCommand, &OVChartWindow::OnDeleteLowerLevel);
    map.OnUpdate(kDeleteLowerLevelCommand, &OVChartWindow::OnUpdateDeleteLowerLevel);
    map.OnCommand(AttributeChange::kResetSizeId, &OVChartWindow::OnResetSize);
    map.OnUpdate(AttributeChange::kResetSizeId, &OVChartWindow::OnUpdateWithSelection);
    map.OnCommand(AttributeChange::kOpenPolygonId, &OVChartWindow::OnOpenPolygon);
    map.OnUpdate(AttributeChange::kOpenPolygonId, &OVChartWindow::OnUpdateOpenPolygon);
    map.OnCommandRange(AttributeChange::kSuppressNumbersId, AttributeChange::kDisplayNumbersId,
                       &OVChartWindow::OnShowNumbers);
    map.OnUpdateRange(AttributeChange::kSuppressNumbersId, AttributeChange::kDisplayNumbersId,
                      &OVChartWindow::OnUpdateShowNumbers);
    // Other text size has no update handler in this map, unlike the magnification item below.
    map.OnCommand(OVOtherDlg::kTextSizeCommand, &OVChartWindow::OnOtherTextSize);
    map.OnCommand(OVOtherDlg::kMagnificationCommand, &OVChartWindow::OnOtherZoom);
    map.OnUpdate(OVOtherDlg::kMagnificationCommand, &OVChartWindow::OnUpdateOtherZoom);
}

// ---- Posting the commands --------------------------------------------------------

void OVChartWindow::OnLock()
{
    if (OVDrawing* drawing = GetDrawing())
        PostNewCommand<LockCmd>(*this, drawing, LockCmd::kMenuCommand);
}

void OVChartWindow::OnUnlock()
{
    if (OVDrawing* drawing = GetDrawing())
        PostNewCommand<UnlockCmd>(*this, drawing, UnlockCmd::kMenuCommand);
}

void OVChartWindow::OnGroup(UINT id)
{
    // The id itself tells the command whether to group or ungroup.
    if (OVDrawing* drawing = GetDrawing())
        PostNewCommand<ZGroupCmd>(*this, drawing, int32_t(id));
}

void OVChartWindow::OnChangeShape()
{
    if (OVDrawing* drawing = GetDrawing())
        PostNewCommand<ChangeShapeCmd>(*this, drawing);
}

void OVChartWindow::OnRotate(UINT id)
{
    // Flips and rotation differ only in the id passed on.
    if (OVDrawing* drawing = GetDrawing())
        PostNewCommand<RotateCmd>(*this, drawing, int32_t(id));
}

void OVChartWindow::OnChangeOrder(UINT id)
{
    if (OVDrawing* drawing = GetDrawing())
        PostNewCommand<ChgOrderCmd>(*this, drawing, int32_t(id));
}

void OVChartWindow::OnResetSize()
{
    // Attribute commands take the view as their target instead of the drawing, so there is no null
    // drawing to test here.
    PostNewCommand<SymAttrCmd>(*this, static_cast<VCommandTarget*>(this), AttributeChange::kResetSizeId, int32_t(0));
}

void OVChartWindow::OnOpenPolygon()
{
    PostNewCommand<SymAttrCmd>(*this, static_cast<VCommandTarget*>(this), AttributeChange::kOpenPolygonId, int32_t(0));
}

void OVChartWindow::OnShowNumbers(UINT id)
{
    // Suppress and Display arrive here alike; the id carries the difference.
    PostNewCommand<SymAttrCmd>(*this, static_cast<VCommandTarget*>(this), int32_t(id), int32_t(0));
}

void OVChartWindow::OnDeleteLowerLevel()
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing)
        return;
    // No question: the user asked for exactly this.
    const OVObjectId symbol = drawing->FirstObject(kFilterEditableSelection);
    // Only the first editable object is considered, and without a lower level nothing is posted.
    const OVObjectRecord* record = symbol ? drawing->GetObject(symbol) : nullptr;
    if (record && record->lowerDrawing != 0)
        PostNewCommand<DeleteDwgCmd>(*this, drawing, symbol);
}

void OVChartWindow::OnCreateLowerLevel()
{
    OVDrawing* drawing = GetDrawing();
    // The count is tested again here because a command can arrive without its menu item having
    // been updated first.
    if (!drawing || CountSelected() != 1)
        return;
    // The same filter as in OnUpdateCreateLowerLevel, so the object opened is the one the item's
    // caption was chosen for.
    if (const OVObjectId symbol = drawing->FirstObject(kFilterSelection | kFilterAlways))
        OpenLowerLevel(symbol);
}

void OVChartWindow::OnEditPolygon()
{
    // The polygon editor starts on the first selected object when it is a
    // polygon, and does nothing otherwise.
    EditPolygon();
}

void OVChartWindow::OnDuplicate()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    // HasSelection is false for a null drawing too, so `drawing` can be used freely from here on.
    if (!defaults || !HasSelection(drawing))
        return;
    const int32_t number = drawing->GetNumber();
    // The transfer document's copy starts at the origin of what it took (a
    // selected line without both ends selected stays behind), so the copies
    // go one grid step from that origin.
    const VPoint origin = document->GetSelectionOrigin(number);
    // The transfer document is owned here and lives just until the copy back into the view's
    // document is done.
    std::unique_ptr<OVDocument> transfer(document->CreateTransferDocument(number, false, true));
    if (!transfer)
        return;
    // VPoint takes the vertical value first. With an origin of v 100, h 50 and a grid 10 high and
    // 20 wide, the copies start at v 110, h 70.
    const VPoint at(int16_t(origin.v + defaults->gridHeight), int16_t(origin.h + defaults->gridWidth));
    // The copy is called on the transfer document: its top drawing is the source, and `document`
    // with `number` is the destination.
    transfer->CopyDrawingObjects(transfer->GetTopDrawing(), document, number, at, false, this, true);
}

void OVChartWindow::OnOtherTextSize()
{
    // The id given to the dialog selects which of its uses is wanted. The result of DoModal is not
    // needed here, as nothing follows the dialog.
    OVOtherDlg dialog(OVOtherDlg::kTextSizeCommand, this);
    dialog.DoModal();
}

void OVChartWindow::OnOtherZoom()
{
    OVOtherDlg dialog(OVOtherDlg::kMagnificationCommand, this);
    dialog.DoModal();
}

// ---- Enabling, ticking and naming the items ------------------------------------------

void OVChartWindow::OnUpdateWithSelection(CCmdUI* ui)
{
    // Shared by the items that need nothing more than a selection. Without a drawing the item is
    // left as it was.
    if (OVDrawing* drawing = GetDrawing())
        ui->Enable(HasSelection(drawing));
}

void OVChartWindow::OnUpdateLock(CCmdUI* ui)
{
    // One unlocked object is enough, so a selection of locked and unlocked objects enables both
    // Lock and Unlock.
    if (OVDrawing* drawing = GetDrawing())
        ui->Enable(HasSelection(drawing) && drawing->FirstObject(kFilterSelected | kFilterNotLocked) != 0);
}

void OVChartWindow::OnUpdateUnlock(CCmdUI* ui)
{
    if (OVDrawing* drawing = GetDrawing())
        ui->Enable(HasSelection(drawing) && drawing->FirstObject(kFilterSelected | kFilterLocked) != 0);
}

// Enabled when at least two editable objects outside any group are selected.
void OVChartWindow::OnUpdateGroup(CCmdUI* ui)
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing)
        return;
    int topLevel = 0;
    // The count is a cheap first test, and the walk stops at the second top-level object since
    // more would not change the answer.
    if (drawing->CountSelected() > 1)
        for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0 && topLevel < 2;
             id = drawing->NextObject(id, kFilterEditableSelection))
            if (drawing->GetObject(id)->groupId == 0)
                ++topLevel;
    ui->Enable(topLevel > 1);
}

void OVChartWindow::OnUpdateUngroup(CCmdUI* ui)
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing)
        return;
    // Ungroup needs exactly one top-level group and nothing beside it. A group with a loose
    // polygon gives 1 and 1 and leaves the item off.
    int groups = 0, others = 0;
    if (HasSelection(drawing))
        for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
             id = drawing->NextObject(id, kFilterEditableSelection)) {
            const OVObjectRecord* record = drawing->GetObject(id);
            // Members, including groups nested in another group, are neither groups nor others
            // here; only the outermost level decides.
            if (record->groupId != 0)
                continue;
            if (record->kind == kKindGroup)
                ++groups;
            else
                ++others;
        }
    ui->Enable(groups == 1 && others == 0);
}

void OVChartWindow::OnUpdateChangeShape(CCmdUI* ui)
{
    OVDrawing* drawing = GetDrawing();
    // Stays false without a drawing or selection, so the item is then disabled instead of left
    // alone. One replaceable object is enough to enable it.
    bool replaceable = false;
    if (HasSelection(drawing))
        for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0 && !replaceable;
             id = drawing->NextObject(id, kFilterEditableSelection))
            replaceable = ChangeShapeCmd::IsReplaceable(drawing->GetObject(id)->kind);
    ui->Enable(replaceable);
}

void OVChartWindow::OnUpdateEditPolygon(CCmdUI* ui)
{
    OVDrawing* drawing = GetDrawing();
    const OVObjectRecord* record =
        drawing && drawing->CountSelected() == 1 ? FirstRecord(*drawing, kFilterSelection | kFilterAlways) : nullptr;
    // A single selected object of any other kind disables the item, as does no selection or
    // several.
    ui->Enable(record && record->kind == kKindPolygon);
}

void OVChartWindow::OnUpdateCreateLowerLevel(CCmdUI* ui)
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing)
        return;
    // Null unless one object is selected on an ordinary page, which leads to the disabled case at
    // the end.
    const OVObjectRecord* record = CountSelected() == 1 && !IsShapeEditing() && !IsMasterPage()
                                       ? FirstRecord(*drawing, kFilterSelection | kFilterAlways)
                                       : nullptr;
    // An existing lower level is tested before the kind, so it can be opened even if the kind's
    // rules would not allow creating one.
    if (record && record->lowerDrawing != 0) {
        ui->Enable(true);
        ui->SetText(AfxLoadString(IDS_OPEN_LOWER_LEVEL).c_str());
    } else if (record && CanHaveLowerLevel(record->kind)) {
        ui->Enable(true);
        ui->SetText(AfxLoadString(IDS_CREATE_LOWER_LEVEL).c_str());
    } else {
        // The caption is not touched here and keeps whatever text was last set.
        ui->Enable(false);
    }
}

void OVChartWindow::OnUpdateDeleteLowerLevel(CCmdUI* ui)
{
    OVDrawing* drawing = GetDrawing();
    const OVObjectRecord* record =
        drawing && drawing->CountSelected() == 1 ? FirstRecord(*drawing, kFilterSelection) : nullptr;
    // The kind does not matter, only that a lower level exists.
    ui->Enable(record && record->lowerDrawing != 0);
}

// The tick means "open", the reverse of the stored `closedOutline`: 0 is ticked, any other value
// is not.
void OVChartWindow::OnUpdateOpenPolygon(CCmdUI* ui)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!drawing || !defaults)
        return;
    // With nothing selected the item shows the document default instead of an object's outline.
    if (!HasSelection(drawing)) {
        ui->Enable(true);
        ui->SetCheck(defaults->closedOutline == 0 ? 1 : 0);
        return;
    }
    // The first polygon sets the reference and the others are compared with it; objects of other
    // kinds are ignored.
    bool found = false, mixed = false;
    uint8_t reference = 0;
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0 && !mixed;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (record->kind != kKindPolygon)
            continue;
        if (!found) {
            reference = record->closedOutline;
            found = true;
        } else if (record->closedOutline != reference) {
            // The bytes are compared as they stand, not as true or false, so 1 and 2 would also
            // count as mixed. Finding a difference ends the walk.
            mixed = true;
        }
    }
    // Polygons with 0 and 0 give a ticked item; 0 and 1 disable it, as does a selection without
    // polygons.
    if (!found || mixed) {
        ui->Enable(false);
        return;
    }
    ui->Enable(true);
    ui->SetCheck(reference == 0 ? 1 : 0);
}

void OVChartWindow::OnUpdateShowNumbers(CCmdUI* ui)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!drawing || !defaults)
        return;
    if (IsShapeEditing() || IsMasterPage()) {
        ui->Enable(false);
        return;
    }
    // One handler serves both items of the pair, and this tells which of them is being updated.
    const bool display = ui->m_nID == UINT(AttributeChange::kDisplayNumbersId);
    ui->Enable(true);
    // Cleared first, so the paths below that set no tick leave the item unticked: several objects
    // selected, or one whose number cannot be read.
    ui->SetCheck(0);
    const int32_t selected = drawing->CountSelected();
    if (selected == 0) {
        const bool shown = defaults->numberNewSymbols != 0;
        // With `numberNewSymbols` at 1, Display is ticked and Suppress is not; at 0 it is the
        // other way round.
        ui->SetCheck(shown == display ? 1 : 0);
    } else if (selected == 1) {
        const OVObjectRecord* record = FirstRecord(*drawing, kFilterSelection);
        // Kinds below the first custom shape have both items disabled.
        if (!record || record->kind < kKindFirstCustomShape) {
            ui->Enable(false);
            return;
        }
        OVValue number;
        // Hidden and Display are opposites, so the tick goes where they differ: a hidden number
        // ticks Suppress, a visible one Display.
        if (ReadSymbolNumber(*document, *record, &number))
            ui->SetCheck(number.IsHidden() != display ? 1 : 0);
    }
}

void OVChartWindow::OnUpdateOtherZoom(CCmdUI* ui)
{
    if (!GetDrawing())
        return;
    ui->Enable(true);
    const int zoom = GetZoom();
    // At 120 percent the item is ticked and at 75 it is not. A zoom of 120 that comes from fitting
    // the drawing to the window leaves it unticked too.
    const bool preset = zoom == 50 || zoom == 75 || zoom == 100 || zoom == 200;
    ui->SetCheck(!preset && GetViewMode() != kZoomFitDrawing ? 1 : 0);
}
