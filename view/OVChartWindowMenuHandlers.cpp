// The chart view's remaining Edit, Format and Symbols items: the dialogs of
// Drawing Attributes, Renumber, Set Next Number, Change Notecard Title,
// Line Distance, Round Rect Corners and Show Hierarchy, Choose Symbol on
// Palette, Find and Replace, Find Again, and the click-to-number mode that
// Renumber's Manual order starts.
// A view of a shape being edited or of the master page greys the items that
// work on an ordinary drawing.
#include "view/OVChartWindow.h"

#include "commands/FindAndReplace.h"
#include "commands/OVDrawingAttrDlg.h"
#include "commands/OVNoteCardTitleDlg.h"
#include "commands/OVRenumberDlg.h"
#include "commands/OVSetNextNumberDlg.h"
#include "commands/OVShowHierarchyDlg.h"
#include "foundation/VCommandCenter.h"
#include "framework/CCmdUI.h"
#include "framework/CWinApp.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "shell/OVOtherDlg.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapePaletteBar.h"
#include "view/ManualRenumber.h"

namespace {

// Kinds the shape palette has a tool for.
bool HasPaletteTool(int32_t kind)
{
    switch (kind) {
    case kKindText:
    case kKindConnectingLine:
    case kKindLine:
    case kKindPolygon:
    case kKindRectangle:
    case kKindRoundRect:
    case kKindOval:
        return true;
    // Kinds not named above have a tool when they lie at or beyond the first custom shape;
    // built-in kinds below that number have none.
    default:
        return kind >= kKindFirstCustomShape;
    }
}

// The one listed, selected object; null for none or more than one.
const OVObjectRecord* OnlySelected(const OVDrawing* drawing)
{
    // The count is tested first because FirstObject alone cannot tell one selected object from
    // several. An id of 0 after that still gives null.
    if (!drawing || drawing->CountSelected() != 1)
        return nullptr;
    const OVObjectId id = drawing->FirstObject(kFilterSelection);
    return id ? drawing->GetObject(id) : nullptr;
}

} // namespace

// Pairs each command with the method that sets its state. The items that need an ordinary drawing
// share one update method, and several run methods test their conditions again, so they don't
// depend on the menu having been greyed first.
void OVChartWindow::AddMenuHandlers(MessageMap& map)
{
    map.OnCommand(kDrawingAttributesCommand, &OVChartWindow::OnDrawingAttributes);
    map.OnUpdate(kDrawingAttributesCommand, &OVChartWindow::OnUpdateOrdinaryDrawing);
    map.OnCommand(kRenumberCommand, &OVChartWindow::OnRenumber);
    map.OnUpdate(kRenumberCommand, &OVChartWindow::OnUpdateOrdinaryDrawing);
    map.OnCommand(kSetNextNumberCommand, &OVChartWindow::OnSetNextNumber);
    map.OnUpdate(kSetNextNumberCommand, &OVChartWindow::OnUpdateOrdinaryDrawing);
    map.OnCommand(kNotecardTitleCommand, &OVChartWindow::OnChangeNotecardTitle);
    map.OnUpdate(kNotecardTitleCommand, &OVChartWindow::OnUpdateChangeNotecardTitle);
    map.OnCommand(OVOtherDlg::kLineDistanceCommand, &OVChartWindow::OnLineDistance);
    map.OnUpdate(OVOtherDlg::kLineDistanceCommand, &OVChartWindow::OnUpdateAlways);
    map.OnCommand(OVOtherDlg::kCornerSizeCommand, &OVChartWindow::OnRoundRectCorners);
    map.OnUpdate(OVOtherDlg::kCornerSizeCommand, &OVChartWindow::OnUpdateRoundRectCorners);
    map.OnCommand(kChooseOnPaletteCommand, &OVChartWindow::OnChooseSymbolOnPalette);
    map.OnUpdate(kChooseOnPaletteCommand, &OVChartWindow::OnUpdateChooseSymbolOnPalette);
    map.OnCommand(kShowHierarchyCommand, &OVChartWindow::OnShowHierarchy);
    map.OnUpdate(kShowHierarchyCommand, &OVChartWindow::OnUpdateOrdinaryDrawing);
    map.OnCommand(kFindCommand, &OVChartWindow::OnFindAndReplace);
    map.OnUpdate(kFindCommand, &OVChartWindow::OnUpdateFindAndReplace);
    map.OnCommand(kFindAgainCommand, &OVChartWindow::OnFindAgain);
    map.OnUpdate(kFindAgainCommand, &OVChartWindow::OnUpdateFindAgain);
}

// ---- The items ------------------------------------------------------------------------

void OVChartWindow::OnDrawingAttributes()
{
    OVDocument* document = GetOVDocument();
    if (!document || !GetDrawing() || IsMasterPage())
        return;
    OVDrawingAttrDlg dialog(document, GetDrawingNumber(), this, AfxGetMainWindowHandle());
    dialog.DoModal();
}

// Leaves without a dialog for the master page and for a shape being edited, the same views in
// which OnUpdateOrdinaryDrawing greys the item.
void OVChartWindow::OnRenumber()
{
    if (!GetDrawing() || IsMasterPage() || IsShapeEditing())
        return;
    OVRenumberDlg dialog(this);
    dialog.DoModal();
}

void OVChartWindow::OnSetNextNumber()
{
    if (!GetDrawing() || IsMasterPage() || IsShapeEditing())
        return;
    OVSetNextNumberDlg dialog(this);
    dialog.DoModal();
}

// Uses the same test as the item's update method, so the dialog opens just when a notecard exists
// to be titled.
void OVChartWindow::OnChangeNotecardTitle()
{
    if (!HasOneNotecardSelected())
        return;
    OVNoteCardTitleDlg dialog(this);
    dialog.DoModal();
}

// Needs no selection and no drawing, which is why its update method enables the item without a
// test.
void OVChartWindow::OnLineDistance()
{
    OVOtherDlg dialog(OVOtherDlg::kLineDistanceCommand, this);
    dialog.DoModal();
}

void OVChartWindow::OnRoundRectCorners()
{
    if (!CanSetCornerSize())
        return;
    OVOtherDlg dialog(OVOtherDlg::kCornerSizeCommand, this);
    dialog.DoModal();
}

// The palette may be absent, and then the command does nothing. The kind is tested before
// SelectTool because not every object kind has a tool.
void OVChartWindow::OnChooseSymbolOnPalette()
{
    const OVObjectRecord* record = OnlySelected(GetDrawing());
    OVShapePaletteBar* palette = GetCommandCenter().GetShapePalette();
    if (record && palette && HasPaletteTool(record->kind))
        palette->SelectTool(record->kind);
}

void OVChartWindow::OnShowHierarchy()
{
    if (!GetOVDocument() || IsMasterPage() || IsShapeEditing())
        return;
    OVShowHierarchyDlg dialog(this, OVShowHierarchyDlg::kNormal);
    dialog.DoModal();
}

void OVChartWindow::OnFindAndReplace()
{
    if (GetOVDocument())
        OpenFindAndReplace(this);
}

void OVChartWindow::OnFindAgain() { FindAgain(this); }

// ---- Their states -----------------------------------------------------------------------

bool OVChartWindow::HasOneNotecardSelected() const
{
    const OVObjectRecord* record = OnlySelected(GetDrawing());
    OVDocument* document = GetOVDocument();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    // 0 stands for no notecard field, and also covers a missing document, so the test below treats
    // both alike.
    const int32_t field = document ? document->GetDataKeyField(kKeyNoteCard) : 0;
    return record && fields && field && record->fieldsRecord &&
           fields->GetFieldLength(record->fieldsRecord, uint32_t(field)) != 0;
}

// One editable round rectangle in the selection is enough: an oval selected together with a round
// rectangle gives true, two ovals give false.
bool OVChartWindow::CanSetCornerSize() const
{
    const OVDrawing* drawing = GetDrawing();
    if (!drawing)
        return false;
    if (drawing->CountSelected() == 0)
        return true; // the default for new round rectangles
    // The count above takes in the whole selection, while this walk visits just the editable part.
    // A selection with nothing editable in it therefore falls through to false and is not mistaken
    // for an empty one.
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection))
        if (drawing->GetObject(id)->kind == kKindRoundRect)
            return true;
    return false;
}

void OVChartWindow::OnUpdateOrdinaryDrawing(CCmdUI* ui)
{
    ui->Enable(GetOVDocument() && GetDrawing() && !IsShapeEditing() && !IsMasterPage());
}

void OVChartWindow::OnUpdateAlways(CCmdUI* ui) { ui->Enable(true); }

void OVChartWindow::OnUpdateFindAndReplace(CCmdUI* ui) { ui->Enable(GetOVDocument() != nullptr); }

void OVChartWindow::OnUpdateFindAgain(CCmdUI* ui) { ui->Enable(CanFindAgain(this)); }

void OVChartWindow::OnUpdateChangeNotecardTitle(CCmdUI* ui) { ui->Enable(HasOneNotecardSelected()); }

void OVChartWindow::OnUpdateRoundRectCorners(CCmdUI* ui) { ui->Enable(CanSetCornerSize()); }

// Asks the same two questions as OnChooseSymbolOnPalette, so an object without a tool greys the
// item.
void OVChartWindow::OnUpdateChooseSymbolOnPalette(CCmdUI* ui)
{
    const OVObjectRecord* record = OnlySelected(GetDrawing());
    ui->Enable(record && HasPaletteTool(record->kind));
}

// ---- Manual renumbering -----------------------------------------------------------------

bool OVChartWindow::StartManualRenumber(int32_t options, const OVValue& start, const OVValue& increment)
{
    if (!GetDrawing())
        return false;
    // A run still active has to be aborted before the delete below, so that it is detached from
    // the view while the object still exists.
    if (ManualRenumber* running = GetManualRenumber())
        running->Abort();
    delete manualRenumber_; // ended: it has left the view's list
    manualRenumber_ = new ManualRenumber;
    return manualRenumber_->Start(this, options, start, increment);
}

// An ended run stays allocated until the next start replaces it. Its missing owner marks it as
// ended, so callers must ask here and not test manualRenumber_ themselves.
ManualRenumber* OVChartWindow::GetManualRenumber() const
{
    return manualRenumber_ && manualRenumber_->Owner() ? manualRenumber_ : nullptr;
}

void OVChartWindow::OnObjectListed(bool listed, OVObjectId object)
{
    // An object leaving the list is dropped from the active run before the base class handles the
    // change, so the run does not hold on to an id that is no longer listed. Objects being added
    // need nothing from it.
    if (!listed)
        if (ManualRenumber* mode = GetManualRenumber())
            mode->ForgetObject(object);
    OVWindow::OnObjectListed(listed, object);
}
