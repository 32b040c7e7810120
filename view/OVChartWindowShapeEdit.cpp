// The chart view as the custom shape editor: the panel's commands on the
// selected elements, the number and text fields, Keep Proportional and
// Resize Existing, the Name, OK and Cancel buttons, the backup of the shape
// drawing that Cancel restores, closing the editor, and the menus that shape
// editing (and the master page) does not allow.
#include "view/OVChartWindow.h"

#include "commands/CreateSymbolCmd.h"
#include "commands/DeleteObjectCmd.h"
#include "commands/OVShapeNameDlg.h"
#include "foundation/VCommandCenter.h"
#include "framework/AfxMessageBox.h"
#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "storage/OVObjectCopy.h"
#include "symbols/CSEWAddRemoveBits.h"
#include "symbols/CSEWPanelBar.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVSetAllStdSizeCmd.h"
#include "symbols/OVShapeArray.h"
#include "symbols/OVShapePaletteBar.h"
#include "view/OVRulerBar.h"
#include "view/OVRulerHost.h"

#include <new>

namespace {

using State = OVShapeEditorState;

// The commands that RouteShapeEdit answers. Name and Cancel are claimed only while a shape is
// edited; otherwise the router reports them as not handled.
enum : UINT {
    kFixTop = 32863, kFixLeft = 32864, kFixRight = 32865, kFixBottom = 32866,
    kFixedWidth = 32874, kFixedHeight = 32875,
    kSelectableFill = 32878, kSelectablePen = 32879, kKeepProportional = 32881, kClearFlags = 32884,
    kNumberField = 32885, kTextField = 32886, kResizeExisting = 32887, kShapeOK = 32888,
    kNameShape = 1061, kShapeCancel = 1062,
};

constexpr UINT kStyleConflictText = 35579;
constexpr UINT kStyleConflictCaption = 35580;
// Clear Flags passes this mask as the bits to clear. A flag added to the table below must be in it
// too, or Clear Flags would leave that flag set.
constexpr uint32_t kEveryElementFlag = 0x33F;

// The flag commands: the element flag each sets or clears and the pressed
// state that decides which.
struct FlagCommand {
    UINT id;
    uint32_t elementBit;
    // Index into the editor state's buttons array, which holds the pressed states for the
    // selection.
    int state;
    bool inMasterPage; // offered (though doing nothing) on the master page
};

const FlagCommand kFlagCommands[] = {
    {kFixTop, kElementFixTop, State::kTop, true},
    {kFixLeft, kElementFixLeft, State::kLeft, true},
    {kFixBottom, kElementFixBottom, State::kBottom, true},
    {kFixRight, kElementFixRight, State::kRight, true},
    {kFixedWidth, kElementFixedWidth, State::kWidth, false},
    {kFixedHeight, kElementFixedHeight, State::kHeight, false},
    {kSelectableFill, kElementSelectableFill, State::kFill, false},
    {kSelectablePen, kElementSelectablePen, State::kPen, false},
};

// Serves both as the test for a flag command and as its lookup; null means the id is some other
// command.
const FlagCommand* FindFlagCommand(UINT id)
{
    for (const FlagCommand& command : kFlagCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

// What shape editing keeps grey in the main menu bar, and lets Select All be.
const UINT kGreyedWhileEditing[] = {
    57603, 57604, 57872, 57873, 57643, 32015, 57635, 57634, 57637, 32004, 32005,
    32029, 32127, 32128, 32129, 32130, 32119, 32901, 32120, 32077, 32078,
};
constexpr UINT kSelectAll = 32024;
// Each id from here to Align Again must also stand in kGreyedWhileEditing, or ShapeEditMenuState
// would return before reaching its case.
constexpr UINT kClear = 32004, kGroup = 32127, kUngroup = 32128, kLock = 32129, kUnlock = 32130;
constexpr UINT kChangeShape = 32119, kChooseOnPalette = 32901, kEditPolygon = 32120;
constexpr UINT kAlignSymbols = 32077, kAlignAgain = 32078;

bool IsGreyedWhileEditing(UINT id)
{
    for (UINT grey : kGreyedWhileEditing)
        if (grey == id)
            return true;
    return false;
}

// Kinds whose symbol a palette cell can show.
bool HasPaletteCell(int32_t kind) { return !(kind == 0 || (kind >= 3 && kind <= 5) || (kind >= 11 && kind <= 255)); }

// Turns running out of memory into a null pointer, so that callers can give up with an ordinary
// false.
template <typename T>
T* MakeCommand()
{
    try {
        return new T;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Takes the handle by reference and zeroes it, so a second call on the same field does nothing.
void FreeBitmap(uint32_t& handle)
{
    if (handle)
        ::DeleteObject(reinterpret_cast<HBITMAP>(uintptr_t(handle)));
    handle = 0;
}

} // namespace

// ---- The backup of the edited shape ------------------------------------------------

bool OVChartWindow::MakeShapeBackup()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* shape = GetDrawing();
    if (!document || !shape)
        return false;
    ReleaseShapeBackup(); // a drawing attached again keeps one backup
    // The backup is one more drawing entry in the same document. Until Init succeeds a failure
    // only has to remove the bare entry; once backupDrawing_ is set, ReleaseShapeBackup does the
    // cleaning up.
    const int32_t number = document->AddDrawingEntry();
    OVDrawing* backup = document->GetDrawing(number);
    if (!backup)
        return false;
    if (!backup->Init(document, number, 0, 0, false, true)) {
        document->RemoveDrawingEntry(number);
        return false;
    }
    backup->stored.flags |= kShapeDrawing;
    backupDrawing_ = number;
    OVObjectCopy copy(*document);
    if (!document->CopyDrawingTo(drawingNumber_, *document, number, copy, true, true, false, false)) {
        ReleaseShapeBackup();
        return false;
    }
    FreeBitmap(backup->renderedShapeImage);
    FreeBitmap(backup->pastedShapeImage);
    FreeBitmap(shape->renderedShapeImage);
    // Taking the backup already marks the document as modified, before any element is edited.
    document->SetModifiedFlag(true);
    return true;
}

// May be called with no backup: a number of 0 or a missing drawing ends it early. The field is
// cleared first, so a repeated call finds nothing left to release.
void OVChartWindow::ReleaseShapeBackup()
{
    const int32_t number = backupDrawing_;
    backupDrawing_ = 0;
    OVDocument* document = GetOVDocument();
    OVDrawing* backup = document && number ? document->GetDrawing(number) : nullptr;
    if (!backup)
        return;
    FreeBitmap(backup->renderedShapeImage);
    FreeBitmap(backup->pastedShapeImage);
    // The copies' fields go with them; then the record.
    for (OVObjectId id = backup->FirstObject(kFilterEvery); id != 0; id = backup->FirstObject(kFilterEvery))
        if (!backup->DeleteObject(id))
            break;
    // Reached even when the loop broke off at an object that would not go. Without that break the
    // same first object would be tried forever.
    document->DeleteDrawing(number);
}

// ---- Commands -------------------------------------------------------------------

CSEWPanelBar* OVChartWindow::GetShapePanel() const { return CSEWPanelBar::FromFrame(GetParentFrame()); }

// Gathers the selection's attributes again only when they are marked stale, so it can be called
// before each use of the editor state. The mark is cleared before the work starts.
void OVChartWindow::RefreshShapeEditState()
{
    OVDrawing* drawing = GetDrawing();
    if (drawing && drawing->summaryStale) {
        drawing->summaryStale = 0;
        drawing->GetSelectionAttributes(this);
    }
}

// Serves three kinds of call: HasHandler asks whether the id is known, UpdateUI sets the look of a
// menu item or button, and otherwise the command runs. True means the id is settled here, even if
// the command does nothing because no shape is being edited.
bool OVChartWindow::RouteShapeEdit(UINT id, CmdCode code, CCmdUI* ui)
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing || (code == CmdCode::UpdateUI && !ui))
        return false;
    const bool shape = IsShapeEditing();
    const bool master = IsMasterPage();
    if (code == CmdCode::HasHandler)
        return FindFlagCommand(id) || id == kClearFlags || id == kKeepProportional || id == kNumberField ||
               id == kTextField || id == kResizeExisting || id == kShapeOK || (shape && (id == kNameShape || id == kShapeCancel));

    if (code == CmdCode::UpdateUI) {
        if (shape || master)
            RefreshShapeEditState();
        bool enabled = false;
        // Ids whose state follows the editing rules for the main menu end here. For the others
        // ShapeEditMenuState returns false and the panel commands below are tried.
        if ((shape || master) && ShapeEditMenuState(id, &enabled)) {
            ui->Enable(enabled);
            return true;
        }
    }
    // A reference, so values read through it later show the refreshes made in between.
    const State& state = drawing->editor;
    CSEWPanelBar* panel = shape ? GetShapePanel() : nullptr;

    if (const FlagCommand* flag = FindFlagCommand(id)) {
        const bool pressed = (shape || master) && state.buttons[flag->state] != 0;
        if (code == CmdCode::UpdateUI) {
            ui->Enable(shape || (master && flag->inMasterPage));
            ui->SetCheck(pressed ? 1 : 0);
            // The panel's button is set in the same update as the menu check, so both show the
            // same state.
            if (panel)
                panel->SetButtonState(CSEWPanelBar::ButtonOfCommand(id), pressed);
        } else if (shape) {
            // The command can arrive before an update has run. A stale pressed state would turn
            // the toggle the wrong way, so it is refreshed and read again here.
            RefreshShapeEditState();
            const bool now = drawing->editor.buttons[flag->state] != 0;
            // A pressed button clears its flag and a released one sets it. With Fix Top pressed,
            // the call passes 0 to set and kElementFixTop to clear.
            ChangeElementFlags(now ? 0 : flag->elementBit, now ? flag->elementBit : 0);
        }
        return true;
    }
    switch (id) {
    case kClearFlags:
        if (code == CmdCode::UpdateUI) {
            ui->Enable(shape);
        } else if (shape) {
            RefreshShapeEditState();
            // With nothing to set, the style conflict test in ChangeElementFlags cannot refuse
            // this call.
            ChangeElementFlags(0, kEveryElementFlag);
        }
        return true;
    case kKeepProportional:
        if (code == CmdCode::UpdateUI) {
            ui->Enable(shape);
            ui->SetCheck(shape && (drawing->stored.flags & kShapeKeepsProportions) ? 1 : 0);
        } else if (shape) {
            // The flag is flipped directly in the drawing and not through a posted command, so
            // SetModified has to report the change.
            drawing->stored.flags ^= kShapeKeepsProportions;
            SetModified(true);
        }
        return true;
    case kNumberField:
    case kTextField: {
        // The availability bit only feeds the check mark. The command itself lets ToggleShapeField
        // look for the field's element in the shape.
        const uint32_t has = id == kNumberField ? State::kHasNumberField : State::kHasTextField;
        if (code == CmdCode::UpdateUI) {
            ui->Enable(shape);
            ui->SetCheck(shape && (state.availability & has) ? 1 : 0);
        } else if (shape) {
            ToggleShapeField(id == kNumberField ? kKeySymbolNumber : kKeySymbolText);
        }
        return true;
    }
    case kResizeExisting:
        if (code == CmdCode::UpdateUI) {
            // The setting lives in the panel, so without one there is nothing to switch. It takes
            // effect later, in CloseShapeEditing.
            ui->Enable(panel != nullptr);
            ui->SetCheck(panel && panel->GetResizeExisting() ? 1 : 0);
        } else if (panel) {
            panel->SetResizeExisting(!panel->GetResizeExisting());
        }
        return true;
    case kShapeOK:
        if (code == CmdCode::UpdateUI)
            ui->Enable(shape);
        else if (shape)
            OnShapeEditOK();
        return true;
    case kNameShape:
    case kShapeCancel:
        if (!shape)
            return false;
        if (code == CmdCode::UpdateUI) {
            ui->Enable(true);
        } else if (id == kShapeCancel) {
            OnShapeEditCancel();
        } else {
            OVShapeNameDlg dialog(GetOVDocument(), drawingNumber_, OVDocument::MainWindow(), nullptr);
            dialog.DoModal();
        }
        return true;
    default:
        return false;
    }
}

// Changes the selected elements' flags through a command. False means that nothing was posted,
// either because the request was empty or refused or because the command failed.
bool OVChartWindow::ChangeElementFlags(uint32_t set, uint32_t clear)
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing || (set == 0 && clear == 0))
        return false;
    const State& state = drawing->editor;
    // Only the bits to set are tested against flags1, so clearing flags is never refused. On a
    // conflict the user is told and no flag changes, not even those without a conflict.
    if ((state.availability & State::kSomeSelected) && (set & state.flags1)) {
        ModalSeam::ShowMessageBox(OVDocument::MainWindow(), AfxLoadString(kStyleConflictText).c_str(),
                                  AfxLoadString(kStyleConflictCaption).c_str(), MB_OK | MB_ICONWARNING);
        return false;
    }
    auto* command = MakeCommand<CSEWAddRemoveBits>();
    if (!command)
        return false;
    // A command that fails Init or PostCommand is still owned here and must be deleted; after a
    // successful post it must not be touched. The commands in ToggleShapeField follow the same
    // rule.
    if (!command->Init(GetOVDocument(), drawingNumber_, set, clear) || !PostCommand(command)) {
        delete command;
        return false;
    }
    return true;
}

// Deletes the field's element if the shape has one and otherwise adds a placeholder for it. Both
// ways go through a posted command.
bool OVChartWindow::ToggleShapeField(int key)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    OVShapeArray* shapes = document ? document->GetShapeArray() : nullptr;
    OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    const int32_t field = document ? document->GetDataKeyField(key) : 0;
    if (!drawing || !shapes || !defaults || field == 0)
        return false;
    const int32_t shapeId = OVShapeArray::ShapeIdOfDrawing(drawingNumber_);
    if (const OVObjectId element = shapes->FindFieldElement(shapeId, field)) {
        // The delete command's Init is given the drawing and not the element, so the element is
        // first made the only selected one.
        drawing->SelectAll(false);
        drawing->SelectObject(true, element);
        auto* command = MakeCommand<DeleteObjectCmd>();
        if (!command)
            return false;
        if (!command->Init(drawing, true) || !PostCommand(command)) {
            delete command;
            return false;
        }
        return true;
    }
    const VRect& design = drawing->stored.designRect;
    VRect rect;
    if (key == kKeySymbolNumber) {
        // The number gets a strip 15 high near the top. A design of top 0, left 0, bottom 100,
        // right 200 gives top 2, left 3, bottom 17, right 197.
        rect = VRect(int16_t(design.top + 2), int16_t(design.left + 3), int16_t(design.top + 17),
                     int16_t(design.right - 3));
    } else {
        // The text fills the design less 3 on each side: the same design gives top 3, left 3,
        // bottom 97, right 197.
        rect = VRect(int16_t(design.top + 3), int16_t(design.left + 3), int16_t(design.bottom - 3),
                     int16_t(design.right - 3));
        // A design 6 high or less leaves no room: a height of 4 gives top 3 and bottom 1, so the
        // bottom is moved to 75.
        if (rect.bottom <= rect.top)
            rect.bottom = int16_t(rect.top + 72);
    }
    // The same guard for the width: a design 5 wide from 0 gives left 3 and right 2, and the right
    // edge is moved to 111.
    if (rect.right <= rect.left)
        rect.right = int16_t(design.left + 111);
    // AddNewSymbol has no argument for the field, so it is left in the document's defaults before
    // the command is made.
    defaults->createSymbolFieldId = field;
    auto* command = MakeCommand<CreateSymbolCmd>();
    if (!command)
        return false;
    if (!command->Init(drawing, true) || !command->AddNewSymbol(kKindFieldPlaceholder, rect) || !PostCommand(command)) {
        delete command;
        return false;
    }
    return true;
}

// ---- OK, Cancel and closing ------------------------------------------------------------

void OVChartWindow::CloseEditorFrame()
{
    // Posted: the view must not go while its own command runs.
    if (HWND frame = GetParentFrameHandle())
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
}

// Text editing ends before the state is updated, so that the update sees the finished text. The
// backup can go because nothing will be restored, and the end state is set before closing because
// CloseShapeEditing reads it.
void OVChartWindow::OnShapeEditOK()
{
    if (IsTextEditing())
        EndTextEdit(true);
    if (OVDrawing* drawing = GetDrawing())
        OVDrawing::UpdateShapeEditState(*drawing, true);
    ReleaseShapeBackup();
    shapeEditEnd_ = kShapeKept;
    CloseEditorFrame();
}

// Puts the backup's elements back in place of the edited ones. A shape that had no elements when
// its backup was made is removed altogether.
void OVChartWindow::OnShapeEditCancel()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!document || !drawing)
        return;
    CancelTextEdit();
    // The editing history goes first: its entries name objects by id, and
    // a committed deletion would take the restored element that has its id.
    VCommandCenter& center = GetCommandCenter();
    center.FlushCommands(center.UndoList(), this);
    center.FlushCommands(center.RedoList(), this);

    // Taken now because the shape may be deleted below, while the redraws at the end still need
    // its id.
    const int32_t shapeId = OVShapeArray::ShapeIdOfDrawing(drawingNumber_);
    OVDrawing* backup = backupDrawing_ ? document->GetDrawing(backupDrawing_) : nullptr;
    bool emptyBackup = true;
    if (backup) {
        emptyBackup = backup->FirstObject(kFilterEvery) == 0;
        // The edited elements must all go before the copy, or they would stay beside the restored
        // ones. A failed deletion ends the loop, which would otherwise never finish.
        for (OVObjectId id = drawing->FirstObject(kFilterEvery); id != 0; id = drawing->FirstObject(kFilterEvery))
            if (!drawing->DeleteObject(id))
                break;
        OVObjectCopy copy(*document);
        document->CopyDrawingTo(backupDrawing_, *document, drawingNumber_, copy, true, true, false, false);
        drawing->stored.flags |= kShapeDrawing;
        // The restored elements are new to the drawing, so the selection summary must be gathered
        // again.
        drawing->summaryStale = 1;
    }
    FreeBitmap(drawing->renderedShapeImage);
    shapeEditEnd_ = kShapeCancelled;
    // Without a backup nothing was restored, so the shape is kept even though emptyBackup starts
    // out true.
    if (backup && emptyBackup) {
        OVShapeArray* shapes = document->GetShapeArray();
        // The end state becomes removed only if the deletion succeeded; otherwise it stays
        // cancelled. CloseShapeEditing must not select a removed shape on the palette.
        if (shapes && shapes->FindShape(shapeId) && shapes->DeleteShape(shapeId, false))
            shapeEditEnd_ = kShapeRemoved;
        if (OVShapePaletteBar* palette = GetCommandCenter().GetShapePalette())
            palette->SelectTool(0);
    }
    // The close is only posted, so the view is still there for the redraws and the release below.
    CloseEditorFrame();
    if (OVShapeArray* shapes = document->GetShapeArray(); shapes && shapes->FindShape(shapeId))
        OVShapeArray::RedrawPaletteShape(shapeId);
    else
        OVShapeArray::RedrawPalette();
    // The shape's id serves as the kind of the objects drawn with it, so this redraws those that
    // use the shape.
    document->RedrawObjectsOfKind(shapeId);
    ReleaseShapeBackup();
}

// The backup is released even if no shape is being edited; after OK or Cancel it is already gone
// and the call does nothing. A plain close restores nothing, so the edits stay.
void OVChartWindow::CloseShapeEditing()
{
    OVDocument* document = GetOVDocument();
    if (!document)
        return;
    ReleaseShapeBackup();
    if (!IsShapeEditing())
        return;
    const int32_t shapeId = OVShapeArray::ShapeIdOfDrawing(drawingNumber_);
    // Resize Existing applies to the kept shape: after OK or a plain close.
    CSEWPanelBar* panel = GetShapePanel();
    if (panel && panel->GetResizeExisting() && shapeEditEnd_ != kShapeCancelled && shapeEditEnd_ != kShapeRemoved) {
        // OnShapeEditOK has already done this update, but a plain close has not.
        if (OVDrawing* drawing = GetDrawing())
            OVDrawing::UpdateShapeEditState(*drawing, true);
        // Run through the document and not posted to this view, which is closing. It is deleted
        // here only if Init or the execution fails.
        auto* command = MakeCommand<OVSetAllStdSizeCmd>();
        if (command && (!command->Init(document, shapeId) || !document->ExecuteCommand(command)))
            delete command;
    }
    OVShapePaletteBar* palette = GetCommandCenter().GetShapePalette();
    OVDocDefaults* defaults = document->GetDefaults();
    // The palette may be showing another document, whose chosen tool must be left alone.
    if (palette && defaults && shapeEditEnd_ != kShapeRemoved && palette->GetDocument() == document) {
        defaults->paletteTool = shapeId;
        palette->SelectTool(shapeId);
    }
}

bool OVChartWindow::RecreateRulers()
{
    OVRulerHost* host = RulerHost();
    if (!host || !RulersAllowed())
        return false;
    // The old pair goes first, so that the host never holds two.
    OVRulerBar::RemovePair(host);
    return OVRulerBar::CreatePair(this, host, GetParentFrame());
}

// ---- Menus ---------------------------------------------------------------------------

bool OVChartWindow::ShapeEditMenuState(UINT id, bool* enabled) const
{
    // The return value tells whether the id is settled here, and the state itself goes into
    // enabled. When the result is false, enabled is left untouched.
    if (id == kSelectAll) {
        *enabled = true;
        return true;
    }
    if (!IsGreyedWhileEditing(id))
        return false;
    *enabled = false;
    OVDrawing* drawing = GetDrawing();
    if (!drawing)
        return true;
    // The last two counts take only unlocked objects that are in no group. If a group is selected
    // together with its two members and none is locked, selected is 3 while both other counts are
    // 1.
    int selected = 0, unlockedOutside = 0, groupsOutside = 0;
    bool anyUnlocked = false, anyLocked = false;
    // Holds the last record seen, so it stands for the whole selection only when selected is 1.
    // The cases below test that first, which also keeps them from using a null pointer.
    const OVObjectRecord* only = nullptr;
    for (OVObjectId object = drawing->FirstObject(kFilterSelection); object != 0;
         object = drawing->NextObject(object, kFilterSelection)) {
        const OVObjectRecord* record = drawing->GetObject(object);
        if (!record)
            continue;
        ++selected;
        only = record;
        if (record->IsLocked()) {
            anyLocked = true;
            // Locked objects count as selected but never toward grouping.
            continue;
        }
        anyUnlocked = true;
        if (record->groupId == 0) {
            ++unlockedOutside;
            if (record->kind == kKindGroup)
                ++groupsOutside;
        }
    }
    switch (id) {
    case kEditPolygon:
        *enabled = selected == 1 && only->kind == kKindPolygon;
        break;
    case kChooseOnPalette:
        *enabled = selected == 1 && HasPaletteCell(only->kind);
        break;
    case kChangeShape:
    case kClear:
        *enabled = selected > 0;
        break;
    case kLock:
        *enabled = anyUnlocked;
        break;
    case kUnlock:
        *enabled = anyLocked;
        break;
    // Two loose symbols and a locked one give 3 selected and 2 unlocked outside a group, which is
    // enough to group.
    case kGroup:
        *enabled = selected >= 2 && unlockedOutside > 1;
        break;
    // Exactly one group may stand outside other groups, with no loose unlocked object beside it.
    // The group with two members counted above passes this test and fails the one for Group.
    case kUngroup:
        *enabled = selected >= 2 && groupsOutside == 1 && unlockedOutside == 1;
        break;
    case kAlignSymbols:
        *enabled = selected >= 2 && !IsMasterPage();
        break;
    // There must be an earlier alignment to repeat.
    case kAlignAgain:
        *enabled = selected >= 2 && GetCommandCenter().LastAlignment() != 0;
        break;
    // The ids in the grey list that have no case keep the false set above, whatever is selected.
    default:
        break;
    }
    return true;
}

// Sets the main menu bar directly, by the same rules that RouteShapeEdit uses for updates. An
// embedded or in-place active document leaves the bar alone.
void OVChartWindow::UpdateMenusForShapeEdit()
{
    OVDocument* document = GetOVDocument();
    if (!document || document->IsEmbedded() || document->IsInPlaceActive() || !GetDrawing())
        return;
    if (!IsShapeEditing() && !IsMasterPage())
        return;
    CWnd* main = AfxGetMainWnd();
    HMENU bar = main && main->m_hWnd ? ::GetMenu(main->m_hWnd) : nullptr;
    if (!bar)
        return;
    bool enabled = false;
    for (UINT id : kGreyedWhileEditing)
        if (ShapeEditMenuState(id, &enabled))
            ::EnableMenuItem(bar, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(bar, kSelectAll, MF_BYCOMMAND | MF_ENABLED);
}
