// The custom shape editor: a shape drawing opened from the palette in its own
// window with the element panel, the element flag commands with their
// conflicts and undo, the number and text fields, OK and Cancel with the
// shape's backup, Resize Existing, and the menus shape editing keeps grey.
#include "ShellFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/CCmdUI.h"
#include "framework/CDockBar.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "commands/OVShapeNameDlg.h"
#include "shell/HelpTopics.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "shell/OVColorPopup.h"
#include "shell/OVMainFrame.h"
#include "symbols/CSEWPanelBar.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVSetAllStdSizeCmd.h"
#include "symbols/OVShapeArray.h"
#include "symbols/OVShapePaletteBar.h"
#include "symbols/SymbolManager.h"
#include "support/DibSurface.h"
#include "support/MessageBoxRecorder.h"
#include "support/MessagePump.h"
#include "view/OVChartWindow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using State = OVShapeEditorState;

// The ids serve twice: tests send them to the view as commands, and the first test uses kFixLeft
// as a control id to find the button in the panel.
constexpr UINT kFixTop = 32863, kFixLeft = 32864, kFixBottom = 32866, kFixedHeight = 32875;
constexpr UINT kSelectableFill = 32878, kClearFlags = 32884, kNumberField = 32885, kTextField = 32886;
constexpr UINT kResizeExisting = 32887, kOK = 32888, kCancel = 1062;

// Posted commands run and posted messages arrive, as the program's loop does.
void Settle()
{
    // Commands can post messages and messages can post commands, so the two take turns until no
    // command is left. Ten passes are the limit, so a command that keeps posting another cannot
    // hang the test. The last pump delivers what the final command posted.
    for (int pass = 0; pass < 10; ++pass) {
        PumpMessages();
        if (!GetCommandCenter().RunPendingCommands())
            break;
    }
    PumpMessages();
}

// Runs the whole program for each test and works on the document behind the shape palette. Shapes
// are built directly in that document, then edited through the editor's window with Open, Query
// and Command.
class ShapeEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start());
        frame = dynamic_cast<OVMainFrame*>(program.app->m_pMainWnd);
        ASSERT_TRUE(frame);
        bar = &frame->GetShapePalette();
        document = bar->GetDocument();
        ASSERT_TRUE(document);
        shapes = document->GetShapeArray();
        ASSERT_TRUE(shapes);
    }

    // A new shape with a rectangle element for each rectangle given.
    int32_t MakeShape(std::initializer_list<VRect> elements)
    {
        // Elements are added past the commands, so the shape starts with nothing to undo. The
        // update at the end derives the design rectangle, the minimum size and the fixed-size
        // flags from them. An empty list gives a shape with no elements.
        const int32_t id = shapes->NewShape();
        OVDrawing* drawing = shapes->GetShapeDrawing(id);
        EXPECT_TRUE(drawing);
        for (const VRect& r : elements) {
            const OVObjectId element = drawing->NewObject(kKindRectangle);
            drawing->GetObject(element)->bounds = r;
        }
        OVDrawing::UpdateShapeEditState(*drawing, true);
        return id;
    }

    // Settles before looking for the window, so that work posted by the opening is done. The
    // result is null when the shape has no drawing or no chart window; callers assert on it.
    OVChartWindow* Open(int32_t id)
    {
        bar->OpenShapeEditor(id);
        Settle();
        OVDrawing* drawing = shapes->GetShapeDrawing(id);
        return drawing ? dynamic_cast<OVChartWindow*>(drawing->FindWindow(false)) : nullptr;
    }

    // The view's answer to an update query: enabled and checked.
    struct UiState : CCmdUI {
        // The starting values tell a missing answer from a negative one: a handler that never
        // calls SetCheck leaves -1, while an unchecked command gives 0.
        bool enabled = false;
        int checked = -1;
        void Enable(bool on) override { enabled = on; }
        void SetCheck(int check) override { checked = check; }
    };
    // Sends the query a menu or button would send. Tests also call it for what it leaves behind,
    // since they read the drawing's availability bits and the panel's button states after it.
    UiState Query(OVChartWindow* view, UINT id)
    {
        UiState ui;
        ui.m_nID = id;
        view->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        return ui;
    }
    // The message only starts the work; Settle runs the commands it posted. After OK or Cancel the
    // editor's window is closed, so the view passed in must not be used again.
    void Command(OVChartWindow* view, UINT id)
    {
        ::SendMessageA(view->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        Settle();
    }
    std::vector<OVObjectId> Elements(int32_t id)
    {
        std::vector<OVObjectId> list;
        OVDrawing* drawing = shapes->GetShapeDrawing(id);
        // With no drawing the loop starts at 0 and ends at once, so the step never goes through a
        // null pointer. A removed shape therefore gives an empty list.
        for (OVObjectId e = drawing ? drawing->FirstObject(kFilterListed) : 0; e; e = drawing->NextObject(e, kFilterListed))
            list.push_back(e);
        return list;
    }
    void SelectOnly(OVDrawing* drawing, std::initializer_list<OVObjectId> ids)
    {
        drawing->SelectAll(false);
        for (OVObjectId id : ids)
            drawing->SelectObject(true, id);
        // The selection's summary is kept between queries. Marking it stale makes the next query
        // work it out again for the new selection.
        drawing->summaryStale = 1;
    }

    ShellProgram program;
    // These all belong to the running program and are only borrowed here; SetUp fills them in.
    OVMainFrame* frame = nullptr;
    OVShapePaletteBar* bar = nullptr;
    OVDocument* document = nullptr;
    OVShapeArray* shapes = nullptr;
};

TEST_F(ShapeEditor, OpensWithItsPanelDockedLeftAndABackupOfTheShape)
{
    const int32_t id = MakeShape({VRect(0, 0, 40, 60), VRect(10, 10, 20, 50)});
    OVChartWindow* view = Open(id);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->IsShapeEditing());
    CFrameWnd* editor = view->GetParentFrame();
    CSEWPanelBar* panel = view->GetShapePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(UINT(::GetDlgCtrlID(panel->m_hWnd)), CSEWPanelBar::kBarId);
    EXPECT_EQ(panel->GetDockBar(), editor->GetDockBar(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_TRUE(::IsWindowVisible(panel->m_hWnd));
    RECT panelRect, viewRect;
    ::GetWindowRect(panel->m_hWnd, &panelRect);
    ::GetWindowRect(view->m_hWnd, &viewRect);
    // Both rectangles are in screen coordinates, so their edges can be compared directly.
    EXPECT_GE(viewRect.left, panelRect.right) << "the view lies right of the panel";
    EXPECT_GT(panelRect.bottom - panelRect.top, 200);

    // The pin button shows its up picture: the pinned side is red.
    HWND left = ::GetDlgItem(panel->m_hWnd, kFixLeft);
    RECT button;
    ::GetClientRect(left, &button);
    EXPECT_EQ(24, button.right);
    EXPECT_EQ(24, button.bottom);
    // The surface starts blue, a colour none of the checks below expects, so a pixel the button
    // did not paint fails them.
    DibSurface surface(24, 24, RGB(0, 0, 255));
    // The draw request is filled in by hand and passed straight to the button, which then paints
    // into the surface and not onto the screen.
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = left;
    item.hDC = surface.DC();
    item.rcItem = button;
    CWnd::FromHandlePermanent(left)->DrawItem(&item);
    EXPECT_EQ(RGB(255, 0, 0), surface.Pixel(3, 10));
    EXPECT_EQ(::GetSysColor(COLOR_3DFACE), surface.Pixel(12, 1)) << "raised face, in the button face colour";
    // The request is unchanged and its item state is still 0, so the pressed look has to come from
    // the state kept by the panel. The red sample moves from (3, 10) to (4, 11).
    panel->SetButtonState(CSEWPanelBar::kFixLeft, true);
    CWnd::FromHandlePermanent(left)->DrawItem(&item);
    EXPECT_EQ(RGB(255, 0, 0), surface.Pixel(4, 11)) << "pressed: drawn one pixel down and right";
    EXPECT_EQ(RGB(255, 255, 255), surface.Pixel(12, 2));

    const int32_t backup = view->GetBackupDrawing();
    // The backup is a drawing of its own in the document, known by its number; 0 would mean there
    // is none.
    ASSERT_NE(0, backup);
    OVDrawing* copy = document->GetDrawing(backup);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsShapeDesign());
    int copies = 0;
    for (OVObjectId e = copy->FirstObject(kFilterListed); e; e = copy->NextObject(e, kFilterListed))
        ++copies;
    EXPECT_EQ(2, copies);
    // Positions in the shape array start at 1, so 0 means not found: the backup never shows up as
    // a shape in the palette.
    EXPECT_EQ(0u, shapes->FindShape(OVShapeArray::ShapeIdOfDrawing(backup))) << "no shape of its own";

    // OK closes the window the view and panel belong to, so the checks after it go through the
    // shape array, the document and the palette.
    Command(view, kOK);
    EXPECT_FALSE(shapes->GetShapeDrawing(id)->FindWindow(false)) << "OK closes the editor";
    EXPECT_FALSE(document->GetDrawing(backup)) << "and releases the backup";
    EXPECT_EQ(id, bar->CurrentTool()) << "the edited shape is the palette's tool";
}

TEST_F(ShapeEditor, PinsFollowTheSelectionAndRefuseWhatConflicts)
{
    const int32_t id = MakeShape({VRect(0, 0, 40, 60), VRect(10, 10, 20, 50)});
    OVChartWindow* view = Open(id);
    ASSERT_TRUE(view);
    OVDrawing* drawing = view->GetDrawing();
    const std::vector<OVObjectId> e = Elements(id);
    ASSERT_EQ(2u, e.size());
    // Set directly on the first element only, so the selection below disagrees about the top pin.
    drawing->GetObject(e[0])->elementFlags = kElementFixTop;

    // One of two pinned top: the button is up; pressing it pins both.
    SelectOnly(drawing, {e[0], e[1]});
    UiState top = Query(view, kFixTop);
    EXPECT_TRUE(top.enabled);
    EXPECT_EQ(0, top.checked);
    EXPECT_EQ(0, view->GetShapePanel()->GetButtonState(CSEWPanelBar::kFixTop));
    EXPECT_TRUE(drawing->editor.availability & State::kSomeSelected);
    // The agree bit needs the same pin on every selected element. Here one has it and one does
    // not, so it stays off although something is selected.
    EXPECT_FALSE(drawing->editor.availability & State::kAgreeTop);
    Command(view, kFixTop);
    EXPECT_EQ(kElementFixTop, drawing->GetObject(e[0])->elementFlags);
    EXPECT_EQ(kElementFixTop, drawing->GetObject(e[1])->elementFlags);
    // Marked stale by hand, so the next query has to read the flags the command has just changed.
    drawing->summaryStale = 1;
    EXPECT_EQ(1, Query(view, kFixTop).checked);
    EXPECT_EQ(1, view->GetShapePanel()->GetButtonState(CSEWPanelBar::kFixTop)) << "pushed to the panel";

    // Pressed again it unpins; undo pins again.
    Command(view, kFixTop);
    EXPECT_EQ(0u, drawing->GetObject(e[1])->elementFlags);
    // Undo is asked for with the view as its target, the window through which the command was
    // given.
    ASSERT_TRUE(GetCommandCenter().Undo(view));
    Settle();
    EXPECT_EQ(kElementFixTop, drawing->GetObject(e[1])->elementFlags);

    // Top and bottom pins fix the height: Fixed Height is refused.
    drawing->GetObject(e[1])->elementFlags = kElementFixTop | kElementFixBottom;
    SelectOnly(drawing, {e[1]});
    // The answer is not used. The call brings the summary up to date with the flags just set
    // before the command is tried.
    Query(view, kFixedHeight);
    // Catches the warning, so that no real box waits for a click, and keeps its caption, text and
    // style for the checks.
    MessageBoxRecorder boxes;
    Command(view, kFixedHeight);
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("Style Conflict", boxes.Last().caption);
    EXPECT_EQ("One or more object(s) selected may not have this style set.  Remove one of the conflicting styles "
              "and try again.",
              boxes.Last().text);
    EXPECT_TRUE(boxes.Last().style & MB_ICONWARNING);
    // A refused command leaves both pins as they were and does not add the new flag beside them.
    EXPECT_EQ(kElementFixTop | kElementFixBottom, drawing->GetObject(e[1])->elementFlags);
    EXPECT_EQ(0, Query(view, kFixedHeight).checked);
    EXPECT_EQ(1, Query(view, kFixBottom).checked);
}

TEST_F(ShapeEditor, SelectableFillTurnsWhiteAndUndoGivesTheColourBack)
{
    const int32_t id = MakeShape({VRect(0, 0, 40, 60)});
    OVChartWindow* view = Open(id);
    ASSERT_TRUE(view);
    OVDrawing* drawing = view->GetDrawing();
    const OVObjectId element = Elements(id).at(0);
    // This pointer is used across commands, undo and redo, so the test relies on the record
    // staying in place while no element is added or removed.
    OVObjectRecord* record = drawing->GetObject(element);
    // Colour channels are 16 bits wide, so 0xFFFF is full strength.
    const VColor red(VColor::kColor, 0xFFFF, 0, 0);
    record->fillColor = red;
    // The fill kind has to differ from the 3 that the command sets; otherwise the undo check could
    // not tell the old kind from the new one. The pen gets its own colour and width, to show that
    // it is not touched.
    record->fillKind = 5;
    record->penColor = red;
    record->penKind = 3;
    record->penWidth = 4;
    SelectOnly(drawing, {element});
    Query(view, kSelectableFill);

    Command(view, kSelectableFill);
    EXPECT_EQ(kElementSelectableFill, record->elementFlags);
    EXPECT_EQ(3, record->fillKind);
    EXPECT_EQ(VColor(VColor::kColor, 0xFFFF, 0xFFFF, 0xFFFF), record->fillColor);
    EXPECT_EQ(4, record->penWidth) << "the pen is left alone";

    ASSERT_TRUE(GetCommandCenter().Undo(view));
    Settle();
    EXPECT_EQ(0u, record->elementFlags);
    EXPECT_EQ(5, record->fillKind) << "the element's own fill comes back";
    EXPECT_EQ(red, record->fillColor);
    ASSERT_TRUE(GetCommandCenter().Redo(view));
    Settle();
    EXPECT_EQ(kElementSelectableFill, record->elementFlags);
    EXPECT_EQ(3, record->fillKind);

    // Clear flags keeps the colours it finds.
    record->fillColor = red;
    record->elementFlags = kElementSelectableFill | kElementFixLeft | kElementFixedWidth;
    drawing->summaryStale = 1;
    Command(view, kClearFlags);
    EXPECT_EQ(0u, record->elementFlags);
    EXPECT_EQ(red, record->fillColor);
    EXPECT_EQ(red, record->penColor);
}

TEST_F(ShapeEditor, NumberAndTextFieldsComeAndGoWithUndo)
{
    const int32_t id = MakeShape({VRect(10, 20, 60, 100)});
    OVChartWindow* view = Open(id);
    ASSERT_TRUE(view);
    OVDrawing* drawing = view->GetDrawing();
    const int32_t numberField = document->GetDataKeyField(kKeySymbolNumber);
    const int32_t textField = document->GetDataKeyField(kKeySymbolText);

    struct Case {
        UINT command;
        int32_t field;
        uint32_t bit;
        // Where the new field should lie in the element, which is top 10, left 20, bottom 60,
        // right 100. The number field starts 2 below the top, is 15 high (12 to 27) and keeps 3
        // from each side (23 to 97). The text field keeps 3 from all four edges (13, 23, 57, 97).
        VRect rect;
    } cases[] = {
        {kNumberField, numberField, State::kHasNumberField, VRect(12, 23, 27, 97)},
        {kTextField, textField, State::kHasTextField, VRect(13, 23, 57, 97)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(0, Query(view, c.command).checked);
        Command(view, c.command);
        // The field element is found by the data field it shows; 0 means that the shape has none.
        const OVObjectId element = shapes->FindFieldElement(id, c.field);
        ASSERT_NE(0, element) << c.command;
        const VRect r = drawing->GetObject(element)->bounds;
        EXPECT_EQ(c.rect.top, r.top);
        EXPECT_EQ(c.rect.left, r.left);
        EXPECT_EQ(c.rect.bottom, r.bottom);
        EXPECT_EQ(c.rect.right, r.right);
        drawing->summaryStale = 1;
        EXPECT_EQ(1, Query(view, c.command).checked);
        EXPECT_TRUE(drawing->editor.availability & c.bit);

        ASSERT_TRUE(GetCommandCenter().Undo(view));
        Settle();
        EXPECT_EQ(0, shapes->FindFieldElement(id, c.field));
        ASSERT_TRUE(GetCommandCenter().Redo(view));
        Settle();
        // Redo has to bring back the element under its old id, not a new one at the same place.
        ASSERT_EQ(element, shapes->FindFieldElement(id, c.field));
        // Pressed while the field is there, it removes it.
        Command(view, c.command);
        EXPECT_EQ(0, shapes->FindFieldElement(id, c.field));
    }
}

TEST_F(ShapeEditor, DesignRectangleMinimumSizeAndFixedSizesComeFromTheElements)
{
    const int32_t id = shapes->NewShape();
    OVDrawing* drawing = shapes->GetShapeDrawing(id);
    ASSERT_TRUE(drawing);
    OVDrawing::UpdateShapeEditState(*drawing, true);
    EXPECT_TRUE(drawing->stored.flags & kShapeFixedWidth) << "no element: fixed both ways";
    EXPECT_TRUE(drawing->stored.flags & kShapeFixedHeight);
    EXPECT_EQ(0u, drawing->stored.minimumSize);

    // The outer element makes the design rectangle 100 high and 200 wide; the gaps of the others
    // are measured from its edges.
    struct Element {
        VRect rect;
        uint32_t flags;
    } elements[] = {
        {VRect(0, 0, 100, 200), 0},
        // Pinned left with a fixed width: needs its gap and its width.
        {VRect(10, 30, 20, 70), kElementFixLeft | kElementFixedWidth | kElementFixTop | kElementFixedHeight},
        // Pinned right only: needs its right gap.
        {VRect(40, 150, 50, 190), kElementFixRight},
        // Pinned both sides: no gap counts.
        {VRect(60, 5, 95, 195), kElementFixLeft | kElementFixRight | kElementFixBottom},
    };
    for (const Element& e : elements) {
        const OVObjectId id2 = drawing->NewObject(kKindRectangle);
        drawing->GetObject(id2)->bounds = e.rect;
        drawing->GetObject(id2)->elementFlags = e.flags;
    }
    OVDrawing::UpdateShapeEditState(*drawing, true);
    EXPECT_EQ(0, drawing->stored.designRect.top);
    EXPECT_EQ(200, drawing->stored.designRect.right);
    // The largest need of a single element counts, and needs are not added up. Across, the second
    // element needs 30 + 40 = 70 and the third its right gap of 200 - 190 = 10, which gives 70 and
    // not 80. Down, 10 + 10 = 20 outweighs the bottom gap of 100 - 95 = 5.
    const VPoint minimum = VPoint::FromPacked(drawing->stored.minimumSize);
    EXPECT_EQ(70, minimum.h) << "30 gap + 40 wide";
    EXPECT_EQ(20, minimum.v) << "10 gap + 10 high; the bottom pin's gap is 5";
    // One element of fixed width and height does not fix the whole shape as long as others can
    // stretch.
    EXPECT_FALSE(drawing->stored.flags & kShapeFixedWidth);
    EXPECT_FALSE(drawing->stored.flags & kShapeFixedHeight);
}

TEST_F(ShapeEditor, CancelRestoresTheShapeEvenAfterADeletion)
{
    const int32_t id = MakeShape({VRect(0, 0, 40, 60), VRect(10, 10, 20, 50)});
    const std::vector<OVObjectId> before = Elements(id);
    OVChartWindow* view = Open(id);
    ASSERT_TRUE(view);
    OVDrawing* drawing = view->GetDrawing();
    SelectOnly(drawing, {before[0]});
    // The deletion is a command that can be undone, and Settle runs it before the elements are
    // counted.
    view->OnEditClear();
    Settle();
    ASSERT_EQ(1u, Elements(id).size());
    // This change is made without a command, so undoing commands could not take it back; only the
    // backup can bring the old flags back.
    drawing->GetObject(before[1])->elementFlags = kElementFixLeft;

    Command(view, kCancel);
    EXPECT_FALSE(shapes->GetShapeDrawing(id)->FindWindow(false)) << "Cancel closes the editor";
    Settle();
    // Compares the ids and their order, so the deleted element must return under its own id and in
    // its old place.
    EXPECT_EQ(before, Elements(id)) << "the deletion's commit took nothing back";
    EXPECT_EQ(0u, shapes->GetShapeDrawing(id)->GetObject(before[1])->elementFlags);
    EXPECT_NE(0u, shapes->FindShape(id));
}

TEST_F(ShapeEditor, CancelOnANewEmptyShapeRemovesIt)
{
    // The shape is empty when the editor opens, so its backup is empty too. That state decides
    // what Cancel does, not what has been drawn since.
    const int32_t id = MakeShape({});
    OVChartWindow* view = Open(id);
    ASSERT_TRUE(view);
    // Something drawn meanwhile does not keep it.
    OVDrawing* drawing = view->GetDrawing();
    drawing->GetObject(drawing->NewObject(kKindOval))->bounds = VRect(0, 0, 30, 30);
    Command(view, kCancel);
    Settle();
    EXPECT_EQ(0u, shapes->FindShape(id));
    // With the shape gone the palette falls back to tool 0, since its current tool would otherwise
    // name a shape that no longer exists.
    EXPECT_EQ(0, bar->CurrentTool());
}

TEST_F(ShapeEditor, ResizeExistingResizesTheShapesSymbolsOnOKOnly)
{
    const int32_t id = MakeShape({VRect(0, 0, 40, 60)});
    OVDrawing* top = document->GetDrawing(document->GetTopDrawing());
    // A symbol is an object whose kind is the shape's id, placed here in the top drawing, outside
    // the shape itself.
    const OVObjectId symbol = top->NewObject(id);
    ASSERT_NE(0, symbol);
    top->GetObject(symbol)->bounds = VRect(100, 100, 200, 300);

    // Cancel comes first and must leave the symbol alone, so the OK round starts from the same
    // bounds: 100 high and 200 wide.
    for (UINT end : {kCancel, kOK}) {
        OVChartWindow* view = Open(id);
        ASSERT_TRUE(view);
        Command(view, kResizeExisting);
        EXPECT_EQ(1, Query(view, kResizeExisting).checked);
        Command(view, end);
        Settle();
        const VRect r = top->GetObject(symbol)->bounds;
        if (end == kCancel) {
            EXPECT_EQ(200, r.bottom) << "Cancel leaves the symbols as they were";
            EXPECT_EQ(300, r.right);
            continue;
        }
        // The expected size is asked for after OK, from the manager that knows the shape, and not
        // written here as a number. The symbol keeps its top left corner at 100, 100; only the
        // bottom and right edges move.
        VPoint standard;
        ASSERT_TRUE(document->GetSymbolManager(id)->GetStandardSize(id, &standard));
        EXPECT_EQ(100, r.top);
        EXPECT_EQ(100, r.left);
        EXPECT_EQ(100 + standard.v, r.bottom);
        EXPECT_EQ(100 + standard.h, r.right);
        ASSERT_TRUE(GetCommandCenter().Undo(document)) << "posted with the document as target";
        Settle();
        // Read again from the symbol, as the rectangle taken before the undo is a copy.
        const VRect back = top->GetObject(symbol)->bounds;
        EXPECT_EQ(200, back.bottom);
        EXPECT_EQ(300, back.right);
        ASSERT_TRUE(GetCommandCenter().Redo(document));
        Settle();
        EXPECT_EQ(100 + standard.v, top->GetObject(symbol)->bounds.bottom);
    }
}

TEST_F(ShapeEditor, MenusAreGreyWhileEditingThroughTheUpdatePass)
{
    const int32_t id = MakeShape({VRect(0, 0, 40, 60)});
    OVChartWindow* view = Open(id);
    ASSERT_TRUE(view);
    HMENU menu = ::GetMenu(frame->m_hWnd);
    ASSERT_TRUE(menu);
    // The Edit menu, opened: the framework's pass asks the active view.
    auto stateAfterOpening = [&](UINT id2) {
        // Every popup of the menu bar is opened in turn, so the lambda can be asked about a
        // command from any of them. The state is read only after the pump, when posted updates
        // have arrived.
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
            if (HMENU popup = ::GetSubMenu(menu, i))
                ::SendMessageA(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
        PumpMessages();
        return ::GetMenuState(menu, id2, MF_BYCOMMAND);
    };
    // The update pass asks the active view, so the grey states below mean something only if the
    // editor's view is the active one.
    ASSERT_EQ(view, frame->GetActiveFrame()->GetActiveView());
    EXPECT_TRUE(stateAfterOpening(57634) & MF_GRAYED) << "Copy";
    EXPECT_TRUE(stateAfterOpening(57603) & MF_GRAYED) << "Save";
    EXPECT_FALSE(stateAfterOpening(32024) & MF_GRAYED) << "Select All";
    // The summary pass greys the menu bar directly too.
    ::EnableMenuItem(menu, 57603, MF_BYCOMMAND | MF_ENABLED);
    // Save has just been enabled by hand and no popup is opened in between, so the grey can only
    // come from this call.
    view->GetDrawing()->GetSelectionAttributes(view);
    EXPECT_TRUE(::GetMenuState(menu, 57603, MF_BYCOMMAND) & MF_GRAYED);

    Command(view, kOK);
    Settle();
    // Closing the editor has to leave another view active, because that view now answers for Save.
    ASSERT_NE(nullptr, frame->GetActiveFrame()->GetActiveView());
    EXPECT_FALSE(stateAfterOpening(57603) & MF_GRAYED) << "Save returns after the editor closed";
}

TEST_F(ShapeEditor, NewShapeAsksForItsNameAndCategory)
{
    // The dialog handler captures these by reference, so changing them later changes what it types
    // and expects in the next dialog.
    std::string typedName = "Box", typedCategory = "default", shownCategory = "Default";
    bool press = true;
    // Works the dialog while it is open: checks what it shows, fills in name and category, then
    // presses a button so that the modal loop ends. The handler it replaces is kept and put back
    // at the end of the test.
    auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
        ASSERT_EQ(190, templateId);
        char caption[64] = "";
        ::GetWindowTextA(dialog, caption, sizeof caption);
        EXPECT_STREQ("Shape Name", caption);
        char category[64] = "";
        ::GetDlgItemTextA(dialog, 1014, category, sizeof category);
        EXPECT_EQ(shownCategory, category);
        ::SetDlgItemTextA(dialog, 1021, typedName.c_str());
        ::SetDlgItemTextA(dialog, 1014, typedCategory.c_str());
        const int button = press ? IDOK : IDCANCEL;
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(::GetDlgItem(dialog, button)));
    });
    const uint32_t count = shapes->GetCount();
    EXPECT_TRUE(bar->RunCommand(OVShapePaletteBar::kNewShape));
    Settle();
    ASSERT_EQ(count + 1, shapes->GetCount());
    // Positions start at 1, so the shape just added is the last one, at the old count plus 1.
    const int32_t made = shapes->GetShapeAt(count + 1);
    EXPECT_EQ("Box", shapes->GetShapeName(made));
    EXPECT_EQ("default", shapes->GetShapeCategory(made)) << "only \"Default\" itself is not stored";
    // A stored category has a block of its own. The comparison with "Default" minds the case, so
    // "default" gets a block, while the rename below to "Default" leaves 0.
    EXPECT_NE(0u, shapes->GetShapeDrawing(made)->shapeCategory);
    EXPECT_TRUE(shapes->GetShapeDrawing(made)->FindWindow(false)) << "the new shape opens in the editor";

    // Rename with "Default": no category block.
    bar->SelectTool(made);
    typedName = "Crate";
    typedCategory = "Default";
    shownCategory = "default";
    EXPECT_TRUE(bar->RunCommand(OVShapePaletteBar::kRenameShape));
    EXPECT_EQ("Crate", shapes->GetShapeName(made));
    EXPECT_EQ(0u, shapes->GetShapeDrawing(made)->shapeCategory);

    // Cancelled, the new shape goes again.
    press = false;
    shownCategory = "Default";
    EXPECT_FALSE(bar->RunCommand(OVShapePaletteBar::kNewShape));
    Settle();
    // Still one more than at the start: the first new shape stays and only the cancelled one is
    // taken away.
    EXPECT_EQ(count + 1, shapes->GetCount());
    ModalSeam::SetLiveDialogHandler(previous);
}

TEST_F(ShapeEditor, TheContextMenuKeepsItsStatesWhenItOpens)
{
    // The bar owns its menu: the framework's pass asks the bar itself.
    const int32_t id = MakeShape({VRect(0, 0, 40, 60)});
    HMENU menu = ::CreatePopupMenu();
    // All items start grey, so one that is enabled later was enabled by the update pass and not by
    // the way the menu was made.
    for (UINT command : {50901u, 50903u, 32118u, 50910u, 50906u, 50907u, 50908u})
        ::AppendMenuA(menu, MF_STRING | MF_GRAYED, command, "x");
    auto grey = [&](UINT command) { return (::GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    bar->SelectTool(0);
    ::SendMessageA(bar->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_FALSE(grey(50901)) << "New Shape";
    EXPECT_FALSE(grey(50910));
    EXPECT_TRUE(grey(50903)) << "no shape current";
    bar->SelectTool(id);
    ::SendMessageA(bar->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_FALSE(grey(50903));
    EXPECT_FALSE(grey(32118));
    EXPECT_FALSE(grey(50906));
    ASSERT_TRUE(Open(id));
    // Made current again, so that the open editor is what sets this pass apart from the one
    // before.
    bar->SelectTool(id);
    ::SendMessageA(bar->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(grey(32118)) << "Delete Shape while the shape is open in the editor";
    EXPECT_FALSE(grey(50907));
    ::DestroyMenu(menu);
}

TEST_F(ShapeEditor, F1InTheShapeNameDialogOpensItsTopic)
{
    TempFolder help;
    // Points the help lookup at a temporary folder. Only the help file is created there, with a
    // few bytes of content, since the handler below answers in place of the real help program.
    SetHelpModulePath(help.File("orvanta.exe"));
    std::ofstream(help.File("Orvanta.hlp")) << "help";
    std::vector<UINT> calls;
    // Notes the command of each help call and answers TRUE, as if the help window had opened.
    auto previousHelp = ShellSeam::SetWinHelpHandler([&](HWND, const char*, UINT command, ULONG_PTR) {
        calls.push_back(command);
        return TRUE;
    });
    // Help is asked for before the cancel, because the dialog has to be open to answer it.
    auto previous = ModalSeam::SetLiveDialogHandler([](HWND dialog, int) {
        HELPINFO info = {};
        info.cbSize = sizeof info;
        ::SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    const int32_t id = MakeShape({VRect(0, 0, 40, 60)});
    // Starts at a value the dialog would not give, so the 0 checked below must have been written
    // by the dialog.
    int accepted = 7;
    OVShapeNameDlg dialog(document, shapes->GetShapeDrawing(id)->GetNumber(), program.MainWindow(), &accepted);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    ModalSeam::SetLiveDialogHandler(previous);
    ShellSeam::SetWinHelpHandler(previousHelp);
    SetHelpModulePath("");
    EXPECT_EQ(0, accepted);
    std::string keyword;
    ASSERT_EQ(1u, calls.size());
    // The expected number comes from the same topic lookup the program offers, so the test does
    // not repeat it.
    EXPECT_EQ(GetHelpTopic(OVShapeNameDlg::kHelpTopic, keyword), calls[0]);
}

TEST_F(ShapeEditor, DuplicateShapeCopiesTheElementsAndCategory)
{
    const int32_t id = MakeShape({VRect(0, 0, 40, 60), VRect(5, 5, 10, 10)});
    // Duplicate works on the palette's current tool. The copy is added at the end of the array and
    // becomes the current tool itself.
    bar->SelectTool(id);
    const uint32_t count = shapes->GetCount();
    EXPECT_TRUE(bar->RunCommand(OVShapePaletteBar::kDuplicateShape));
    ASSERT_EQ(count + 1, shapes->GetCount());
    const int32_t copy = shapes->GetShapeAt(count + 1);
    EXPECT_EQ(copy, bar->CurrentTool());
    EXPECT_EQ(2u, Elements(copy).size());
    EXPECT_EQ(shapes->GetShapeCategory(id), shapes->GetShapeCategory(copy));
}

TEST_F(ShapeEditor, AWellOpensTheColourPopupWithItsColour)
{
    bar->SetColorWell(1, VColor(VColor::kColor, 0, 0, 0xFFFF), 3);
    RECT well;
    ASSERT_TRUE(bar->ToolRect(OVPaletteLayout::kFillWell, &well));
    // The click goes to the middle of the well in the bar's client coordinates, x in the low word
    // and y in the high word.
    const LPARAM at = MAKELPARAM((well.left + well.right) / 2, (well.top + well.bottom) / 2);
    ::SendMessageA(bar->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    OVColorPopup* popup = OVColorPopup::OpenPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(OVColorPopup::kFill, popup->GetMode());
    EXPECT_EQ(0, bar->CurrentTool()) << "a well is no tool";
    // The open popup is reached through the class and not through this test, so it is closed here.
    // The pump lets the closing finish before the last check.
    OVColorPopup::CloseOpenPopup();
    PumpMessages();
    EXPECT_EQ(nullptr, OVColorPopup::OpenPopup());
}

} // namespace
