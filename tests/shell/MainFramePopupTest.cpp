// The main frame's part in the colour popup and the command router: an open
// popup closes when the frame loses the focus or the program its activation
// (also while the popup's colour dialog runs), the arrow items move their
// check marks in the frame's bitmap menus, and the palette's text well shows
// the colour of the text being edited.
#include "ShellFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/CCmdUI.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "shell/OVColorPopup.h"
#include "shell/OVMainFrame.h"
#include "support/LoopInput.h"
#include "symbols/OVShapePaletteBar.h"
#include "symbols/SymbolManager.h"
#include "text/TEInPlaceEditor.h"
#include "view/OVChartWindow.h"
#include "view/OVCommandRouter.h"

#include <gtest/gtest.h>

namespace {

OVMainFrame& Frame(ShellProgram& program) { return *dynamic_cast<OVMainFrame*>(program.app->m_pMainWnd); }

OVChartWindow* ActiveView() { return dynamic_cast<OVChartWindow*>(GetCommandCenter().ActiveWindow()); }

OVColorPopup* OpenPopup(OVDocument* document, int mode)
{
    auto* popup = new OVColorPopup(document, nullptr, nullptr);
    if (!popup->ShowAt(RECT{100, 100, 140, 120}, VColor{0, 0, 0, 0}, 0, mode)) {
        delete popup;
        return nullptr;
    }
    return popup;
}

// Commands posted to the main window, taken off the queue.
std::vector<UINT> TakeCommands(HWND main)
{
    std::vector<UINT> ids;
    MSG message;
    while (::PeekMessageA(&message, main, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        ids.push_back(LOWORD(message.wParam));
    return ids;
}

struct CheckUI : CCmdUI {
    int checked = -1;
    void SetCheck(int check) override { checked = check; }
};

TEST(MainFramePopup, LosingTheFocusOrTheActivationClosesTheOpenPopup)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVChartWindow* view = ActiveView();
    ASSERT_TRUE(view);
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {{"focus", WM_KILLFOCUS, 0}, {"activation", WM_ACTIVATEAPP, FALSE}};
    for (const Case& c : cases) {
        OVColorPopup* popup = OpenPopup(view->GetOVDocument(), OVColorPopup::kFill);
        ASSERT_TRUE(popup) << c.name;
        const HWND window = popup->m_hWnd;
        ::SendMessageA(program.MainWindow(), c.message, c.wParam, 0);
        EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr) << c.name;
        EXPECT_FALSE(::IsWindow(window)) << c.name;
    }
    EXPECT_TRUE(TakeCommands(program.MainWindow()).empty()) << "closing chooses nothing";
    // With no popup open the messages do nothing.
    ::SendMessageA(program.MainWindow(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
}

TEST(MainFramePopup, AFocusLossWhileTheColourDialogRunsClosesThePopupOnlyAfterTheChoice)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVChartWindow* view = ActiveView();
    ASSERT_TRUE(view);
    OVColorPopup* popup = nullptr;
    bool aliveInDialog = false;
    ModalSeam::SetColorDialogHandler([&](CHOOSECOLORA& dialog) {
        // The dialog takes the focus from the frame; its loop runs.
        ::SendMessageA(program.MainWindow(), WM_KILLFOCUS, 0, 0);
        ::SendMessageA(program.MainWindow(), WM_ACTIVATEAPP, FALSE, 0);
        aliveInDialog = ::IsWindow(popup->m_hWnd) != FALSE;
        dialog.rgbResult = RGB(7, 8, 9);
        return TRUE;
    });
    popup = OpenPopup(view->GetOVDocument(), OVColorPopup::kPen);
    ASSERT_TRUE(popup);
    const HWND window = popup->m_hWnd;
    ::SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(20, 160));
    ::SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(20, 160));
    ModalSeam::SetColorDialogHandler({});
    EXPECT_TRUE(aliveInDialog);
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(TakeCommands(program.MainWindow()), std::vector<UINT>{50288}) << "Other Color, chosen once";
}

// A well's popup works on the palette's document: closing that document
// closes the popup, which would otherwise read the freed document and its
// colour table on the next click. Ctrl+F4 closes the document window while the
// popup holds the mouse; the accelerators (Ctrl+W) are held back until the
// mouse is free.
TEST(MainFramePopup, ClosingTheDocumentClosesItsWellsPopup)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVShapePaletteBar& bar = Frame(program).GetShapePalette();
    struct Case {
        const char* name;
        bool secondDocument; // another document stays open
        UINT key;
        bool mouseLost; // the popup no longer holds the mouse
    };
    const Case cases[] = {
        {"Ctrl+F4, the only document", false, VK_F4, false},
        {"Ctrl+F4, one of two documents", true, VK_F4, false},
        {"Ctrl+W, one of two documents", true, 'W', true},
        {"Ctrl+W, the only document", false, 'W', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.app->CloseAllDocuments(false);
        for (int n = c.secondDocument ? 2 : 1; n > 0; --n)
            ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(57600, 0), 0); // New
        OVChartWindow* view = ActiveView();
        ASSERT_TRUE(view);
        ASSERT_EQ(view->GetOVDocument(), bar.GetDocument());
        RECT well = {};
        ASSERT_TRUE(bar.ToolRect(OVPaletteLayout::kFillWell, &well));
        const LPARAM at = MAKELPARAM((well.left + well.right) / 2, (well.top + well.bottom) / 2);
        ::SendMessageA(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, at);
        OVColorPopup* popup = OVColorPopup::OpenPopup();
        ASSERT_TRUE(popup);
        const HWND window = popup->m_hWnd;
        if (c.mouseLost)
            ::ReleaseCapture();

        PressKeyThroughLoop(*program.app, view->m_hWnd, c.key, kLoopControl);
        ASSERT_NE(ActiveView(), view) << "the document closed";
        EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
        EXPECT_FALSE(::IsWindow(window));
        EXPECT_TRUE(TakeCommands(program.MainWindow()).empty()) << "closing chooses nothing";
    }
}

TEST(MainFramePopup, ArrowItemsMoveTheCheckInTheFramesArrowMenus)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(ActiveView());
    OVMainFrame& frame = Frame(program);
    struct Case {
        UINT id;
        OVMainFrame::BitmapMenu menu;
    };
    const Case cases[] = {{32810, OVMainFrame::kEndArrow},
                          {32775, OVMainFrame::kBeginArrow},
                          {32800, OVMainFrame::kInsideArrow},
                          {32812, OVMainFrame::kEndArrow}};
    for (const Case& c : cases) {
        ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        OVBitmapMenu& menu = frame.GetBitmapMenu(c.menu);
        EXPECT_EQ(menu.GetCheckedItem(), c.id);
        ASSERT_TRUE(menu.GetSafeHmenu());
        EXPECT_TRUE(::GetMenuState(menu.GetSafeHmenu(), c.id, MF_BYCOMMAND) & MF_CHECKED) << c.id;
    }
    EXPECT_FALSE(::GetMenuState(frame.GetBitmapMenu(OVMainFrame::kEndArrow).GetSafeHmenu(), 32810, MF_BYCOMMAND) &
                 MF_CHECKED)
        << "the earlier end arrow lost its check";
}

TEST(MainFramePopup, ThePalettesTextWellShowsTheColourOfTheTextBeingEdited)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVChartWindow* view = ActiveView();
    ASSERT_TRUE(view);
    OVShapePaletteBar& palette = Frame(program).GetShapePalette();
    ASSERT_EQ(GetCommandCenter().GetShapePalette(), &palette);

    OVDrawing* drawing = view->GetDrawing();
    ASSERT_TRUE(drawing);
    const OVObjectId symbol = drawing->NewObject(1);
    ASSERT_NE(symbol, 0);
    TEInPlaceEditor::Request request;
    request.object = symbol;
    request.field = view->GetOVDocument()->GetDataKeyField(kKeySymbolText);
    SymbolManager* manager = drawing->GetObjectManager(symbol);
    ASSERT_TRUE(manager);
    ASSERT_TRUE(manager->GetTextRect(drawing->GetNumber(), symbol, request.field, &request.frame));
    OVTextAttr attr;
    attr.size = 18;
    attr.color = VColor{0, 0, 0, 0xFFFF};
    request.attr = &attr;
    ASSERT_TRUE(view->BeginTextEdit(request));

    CheckUI ui;
    ui.m_nID = 20006;
    ui.DoUpdate(view, true);
    EXPECT_EQ(ui.checked, 1) << "18 points, from the editor";
    VColor well;
    ASSERT_EQ(palette.GetWell(OVPaletteLayout::kTextWell, &well, nullptr), 3);
    EXPECT_EQ(well.kind, 0);
    EXPECT_EQ(well.blue, 0xFFFF);
    EXPECT_EQ(well.red, 0);
    view->CancelTextEdit();

    // Without a palette the hook says so and nothing is shown.
    GetCommandCenter().SetShapePalette(nullptr);
    ASSERT_TRUE(OVCommandRouter::GetHooks().setTextWell);
    EXPECT_FALSE(OVCommandRouter::GetHooks().setTextWell(VColor{0, 0xFFFF, 0, 0}));
    GetCommandCenter().SetShapePalette(&palette);
    EXPECT_TRUE(OVCommandRouter::GetHooks().setTextWell(VColor{0, 0xFFFF, 0, 0}));
    palette.GetWell(OVPaletteLayout::kTextWell, &well, nullptr);
    EXPECT_EQ(well.red, 0xFFFF);
}

} // namespace
