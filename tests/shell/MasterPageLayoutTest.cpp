// The master page as the user reaches it in the running program: Format >
// Master Page Layout through the message loop makes it and opens it with its
// panel, the panel's buttons insert and remove items (undoably) and switch On
// All Pages, the items then show on the pages of the ordinary drawing (read
// back from its paint pass, zoomed and scrolled), the master page's Options
// reach the opener the program installs, and a saved document opens again
// with its master page.
#include "ShellFixture.h"

#include "commands/RefusalBeep.h"
#include "foundation/VCommandCenter.h"
#include "foundation/VModalityHost.h"
#include "framework/CDockBar.h"
#include "framework/CMDIChildWnd.h"
#include "framework/FrameworkIds.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVMasterPage.h"
#include "shell/OVMainFrame.h"
#include "support/DibSurface.h"
#include "support/FileDialogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapePaletteBar.h"
#include "view/MstPagePanelBar.h"
#include "view/OVChartWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A master-page item's place on the 612 x 792 master page.
const VRect kPageNumberRect(757, 231, 777, 381);
const VRect kFileNameRect(55, 15, 75, 150);

VRect Shifted(const VRect& r, int dh)
{
    return VRect(r.top, int16_t(r.left + dh), r.bottom, int16_t(r.right + dh));
}

int g_beeps = 0;
void CountBeep() { ++g_beeps; }

struct OpenedOptions {
    int count = 0;
    OVDocument* document = nullptr;
    OVChartWindow* view = nullptr;
};
OpenedOptions g_options;
void RecordOptions(OVDocument* document, OVChartWindow* view)
{
    ++g_options.count;
    g_options.document = document;
    g_options.view = view;
}

class MasterPageLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start());
        frame = dynamic_cast<OVMainFrame*>(program.app->m_pMainWnd);
        ASSERT_TRUE(frame);
        document = frame->GetShapePalette().GetDocument();
        ASSERT_TRUE(document);
        topView = document->GetFirstChartView();
        ASSERT_TRUE(topView);
    }

    // The program's loop: each message through the application's
    // translation and dispatch, the command centre's pass before each, and
    // the idle pass that brings the bars' buttons up to date.
    void RunLoop()
    {
        for (int pass = 0; pass < 10; ++pass) {
            MSG message;
            for (int n = 0; n < 500 && ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE); ++n) {
                GetCommandCenter().RunPendingCommands();
                program.app->PumpMessage();
            }
            const bool ran = GetCommandCenter().RunPendingCommands();
            program.app->OnIdle(0);
            if (!ran && !::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
                break;
        }
    }

    // A menu command as the menu sends it to the main window.
    void MenuCommand(UINT id)
    {
        ::PostMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        RunLoop();
    }

    // The menu holding `id` opened over the active window: the item's state.
    UINT MenuState(UINT id)
    {
        HMENU bar = ::GetMenu(frame->m_hWnd);
        for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
            HMENU popup = ::GetSubMenu(bar, i);
            if (!popup || ::GetMenuState(popup, id, MF_BYCOMMAND) == UINT(-1))
                continue;
            ::SendMessageA(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
            return ::GetMenuState(popup, id, MF_BYCOMMAND);
        }
        ADD_FAILURE() << "no menu holds " << id;
        return 0;
    }

    // Edit > Undo as the program performs it for the active chart window.
    void Undo(OVChartWindow* view)
    {
        ASSERT_TRUE(GetCommandCenter().CanUndo(view));
        ASSERT_TRUE(GetCommandCenter().Undo(view));
        RunLoop();
    }

    OVChartWindow* ActiveView() const
    {
        CMDIChildWnd* child = frame->MDIGetActive();
        return child ? dynamic_cast<OVChartWindow*>(child->GetActiveView()) : nullptr;
    }
    OVDrawing* Master() const { return document->GetDrawing(document->GetMasterPageDrawing()); }

    // Master Page Layout from the top drawing's window; the master page's view.
    OVChartWindow* OpenMasterPage()
    {
        ActivateFrameOf(topView);
        MenuCommand(kCmdMasterPageLayout);
        OVChartWindow* view = ActiveView();
        return view && view->IsMasterPage() ? view : nullptr;
    }
    void ActivateFrameOf(OVChartWindow* view)
    {
        HWND child = view->GetParentFrameHandle();
        ::SendMessageA(frame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        RunLoop();
    }

    HWND Button(OVChartWindow* master, UINT id) const
    {
        MstPagePanelBar* panel = master ? master->GetMasterPagePanel() : nullptr;
        return panel ? ::GetDlgItem(panel->m_hWnd, int(id)) : nullptr;
    }
    // A click on a panel button, as the mouse gives it.
    void Click(HWND button)
    {
        RECT r;
        ::GetClientRect(button, &r);
        const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
        ::PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(button, WM_LBUTTONUP, 0, at);
        RunLoop();
    }
    bool Checked(HWND button) const { return ::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // The first listed item of `kind` on the master page; 0 for none.
    OVObjectId Item(int32_t kind) const { return Master()->FindObjectOfKind(kind, kFilterAllListed); }

    // The top drawing two pages wide in a window of about 800 x 600, shown
    // at 75 %.
    void ShowTwoPagesZoomed()
    {
        OVDrawing* top = topView->GetDrawing();
        const VPoint page = document->GetPageSize();
        top->SetSize(VPoint(page.v, int16_t(2 * page.h)));
        ActivateFrameOf(topView);
        ::SetWindowPos(topView->GetParentFrameHandle(), nullptr, 0, 0, 820, 640, SWP_NOZORDER | SWP_NOACTIVATE);
        ::SendMessageA(topView->GetParentFrameHandle(), WM_COMMAND, MAKEWPARAM(OVChartWindow::kZoom75Command, 0), 0);
        RunLoop();
        ASSERT_EQ(75, topView->GetZoom());
    }
    // The pixels of a document rectangle as the top view's paint pass draws
    // them, scrolled so that the rectangle starts near the client's top left.
    std::vector<COLORREF> Shown(const VRect& rect)
    {
        const int zoom = topView->GetZoom();
        topView->ScrollToPoint(POINT{std::max(0, rect.left * zoom / 100 - 40), std::max(0, rect.top * zoom / 100 - 40)});
        RECT client;
        ::GetClientRect(topView->m_hWnd, &client);
        const VRect at = topView->ConvertRect(rect, VModalityHost::kDocument, VModalityHost::kClient);
        EXPECT_TRUE(at.left >= 0 && at.top >= 0 && at.right <= client.right && at.bottom <= client.bottom)
            << "the rectangle is in view";
        DibSurface surface(client.right, client.bottom, RGB(255, 0, 255));
        const POINT scroll = topView->GetScrollPosition();
        ::SetViewportOrgEx(surface.DC(), -int(scroll.x), -int(scroll.y), nullptr);
        topView->OnDraw(surface.DC());
        ::SetViewportOrgEx(surface.DC(), 0, 0, nullptr);
        std::vector<COLORREF> pixels;
        for (int y = at.top; y < at.bottom; ++y)
            for (int x = at.left; x < at.right; ++x)
                pixels.push_back(surface.Pixel(x, y));
        return pixels;
    }
    static int Dark(const std::vector<COLORREF>& pixels)
    {
        int dark = 0;
        for (COLORREF c : pixels)
            if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100)
                ++dark;
        return dark;
    }
    int DarkShown(const VRect& rect) { return Dark(Shown(rect)); }

    ShellProgram program;
    OVMainFrame* frame = nullptr;
    OVDocument* document = nullptr;
    OVChartWindow* topView = nullptr;
};

TEST_F(MasterPageLayout, TheFormatMenuMakesTheMasterPageOnceAndOpensItWithItsPanel)
{
    ASSERT_EQ(0, document->GetMasterPageDrawing()) << "a new document has no master page";
    EXPECT_FALSE(MenuState(kCmdMasterPageLayout) & MF_GRAYED) << "offered on an ordinary drawing";

    OVChartWindow* master = OpenMasterPage();
    ASSERT_TRUE(master) << "the master page's view is the active window";
    OVDrawing* drawing = Master();
    ASSERT_TRUE(drawing);
    EXPECT_EQ("Master Page", drawing->GetTitle());
    EXPECT_EQ(VPoint(792, 612), drawing->GetSize());
    EXPECT_TRUE(drawing->stored.flags & OVDrawingStoredPart::kOnAllPages);
    EXPECT_EQ(master->GetDrawing(), drawing);

    CFrameWnd* child = master->GetParentFrame();
    MstPagePanelBar* panel = master->GetMasterPagePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(MstPagePanelBar::kBarId, UINT(::GetDlgCtrlID(panel->m_hWnd)));
    EXPECT_EQ(panel->GetDockBar(), child->GetDockBar(AFX_IDW_DOCKBAR_LEFT)) << "docked on the left";
    EXPECT_TRUE(::IsWindowVisible(panel->m_hWnd));
    RECT panelRect, viewRect;
    ::GetWindowRect(panel->m_hWnd, &panelRect);
    ::GetWindowRect(master->m_hWnd, &viewRect);
    EXPECT_GE(viewRect.left, panelRect.right) << "the view lies right of the panel";

    // The buttons, as the user reads them; the update pass has enabled them.
    const std::pair<UINT, const char*> buttons[] = {
        {kCmdMasterPageNumber, "Page Number"}, {kCmdMasterPageOfPages, "Page # of #"},
        {kCmdMasterDrawingTitle, "Drawing Title"}, {kCmdMasterFileName, "File Name"},
        {kCmdMasterCreated, "Created"}, {kCmdMasterModified, "Modified"},
        {kCmdMasterPrinted, "Printed"}, {kCmdMasterOnAllPages, "On All Pages"},
        {kCmdMasterOptions, "Options..."},
    };
    for (const auto& [id, caption] : buttons) {
        SCOPED_TRACE(caption);
        HWND button = Button(master, id);
        ASSERT_TRUE(button);
        char text[64] = "";
        ::GetWindowTextA(button, text, sizeof text);
        EXPECT_STREQ(caption, text);
        EXPECT_TRUE(::IsWindowEnabled(button));
        EXPECT_EQ(id == kCmdMasterOnAllPages, Checked(button));
        RECT r;
        ::GetWindowRect(button, &r);
        EXPECT_TRUE(r.left >= panelRect.left && r.right <= panelRect.right && r.bottom <= panelRect.bottom)
            << "inside the panel";
    }
    EXPECT_TRUE(MenuState(kCmdMasterPageLayout) & MF_GRAYED) << "grey on the master page itself";

    // A press on the panel's own background is swallowed: no drag, no
    // capture, the panel stays docked.
    const LPARAM background = MAKELPARAM(2, (panelRect.bottom - panelRect.top) - 4);
    for (UINT message : {UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONDBLCLK), UINT(WM_LBUTTONUP)})
        ::PostMessageA(panel->m_hWnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, background);
    RunLoop();
    EXPECT_NE(panel->m_hWnd, ::GetCapture());
    EXPECT_EQ(panel->GetDockBar(), child->GetDockBar(AFX_IDW_DOCKBAR_LEFT));

    // Chosen again from the top drawing: the same window comes forward and
    // no second master page is made.
    const int32_t number = document->GetMasterPageDrawing();
    HWND masterFrame = master->GetParentFrameHandle();
    ActivateFrameOf(topView);
    ASSERT_EQ(topView, ActiveView());
    MenuCommand(kCmdMasterPageLayout);
    EXPECT_EQ(master, ActiveView());
    EXPECT_EQ(number, document->GetMasterPageDrawing());
    int windows = 0;
    for (HWND w = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        ++windows;
    EXPECT_EQ(2, windows) << "the top drawing's window and the master page's, no more";
    EXPECT_EQ(masterFrame, master->GetParentFrameHandle());
}

TEST_F(MasterPageLayout, ItemsComeAndGoUndoablyAndShowOnEveryPageOfTheDrawing)
{
    ShowTwoPagesZoomed();
    OVChartWindow* master = OpenMasterPage();
    ASSERT_TRUE(master);
    HWND pageNumber = Button(master, kCmdMasterPageNumber);
    ASSERT_TRUE(pageNumber);

    // The page-number item of each page, read where the view shows it.
    const VRect onFirst = kPageNumberRect;
    const VRect onSecond = Shifted(kPageNumberRect, 612);
    EXPECT_EQ(0, DarkShown(onFirst)) << "nothing at the page's foot yet";
    EXPECT_EQ(0, DarkShown(onSecond));

    Click(pageNumber);
    const OVObjectId item = Item(kKindPageNumber);
    ASSERT_NE(0u, item);
    const OVObjectRecord* record = Master()->GetObject(item);
    EXPECT_EQ(kPageNumberRect, record->bounds);
    EXPECT_EQ(0x12, record->justification) << "centred at the top of its rectangle";
    EXPECT_TRUE(Checked(pageNumber));
    EXPECT_TRUE(document->IsModified());
    EXPECT_GT(DarkShown(onFirst), 10) << "both pages carry their number";
    EXPECT_GT(DarkShown(onSecond), 10);

    // The insertion is one undoable step of the master page's window.
    Undo(master);
    EXPECT_EQ(0u, Item(kKindPageNumber));
    EXPECT_FALSE(Checked(pageNumber));
    EXPECT_EQ(0, DarkShown(onFirst));
    EXPECT_EQ(0, DarkShown(onSecond));

    // Pressed twice: in and out again, and the removal is undone too.
    Click(pageNumber);
    ASSERT_NE(0u, Item(kKindPageNumber));
    Click(pageNumber);
    EXPECT_EQ(0u, Item(kKindPageNumber));
    EXPECT_FALSE(Checked(pageNumber));
    EXPECT_EQ(0, DarkShown(onSecond));
    Undo(master);
    EXPECT_NE(0u, Item(kKindPageNumber));
    EXPECT_TRUE(Checked(pageNumber));
    EXPECT_GT(DarkShown(onFirst), 10);
    EXPECT_GT(DarkShown(onSecond), 10);

    // At 100 % the two numbers line up pixel for pixel: "Page " alike, the
    // digits not.
    ::SendMessageA(topView->GetParentFrameHandle(), WM_COMMAND, MAKEWPARAM(OVChartWindow::kZoom100Command, 0), 0);
    RunLoop();
    const std::vector<COLORREF> first = Shown(onFirst), second = Shown(onSecond);
    ASSERT_EQ(size_t(150 * 20), first.size());
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(first, second) << "Page 1 on the left page, Page 2 on the right";
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 75; ++x)
            ASSERT_EQ(first[size_t(y * 150 + x)], second[size_t(y * 150 + x)]) << x << ", " << y;

    // Each item button inserts its own kind in its own place.
    const std::pair<UINT, int32_t> items[] = {
        {kCmdMasterPageOfPages, kKindPageOfPages}, {kCmdMasterDrawingTitle, kKindDrawingTitle},
        {kCmdMasterFileName, kKindFileName},       {kCmdMasterCreated, kKindCreatedDate},
        {kCmdMasterModified, kKindModifiedDate},   {kCmdMasterPrinted, kKindPrintedDate},
    };
    for (const auto& [id, kind] : items) {
        SCOPED_TRACE(kind);
        Click(Button(master, id));
        const OVObjectId made = Item(kind);
        ASSERT_NE(0u, made);
        VRect expected;
        ASSERT_TRUE(DefaultMasterItemRect(*Master(), kind, &expected));
        EXPECT_EQ(expected, Master()->GetObject(made)->bounds);
        EXPECT_EQ(DefaultMasterItemJustification(kind), Master()->GetObject(made)->justification);
        EXPECT_TRUE(Checked(Button(master, id)));
    }
}

TEST_F(MasterPageLayout, OnAllPagesClearedDrawsTheOtherItemsOnceOverTheWholeDrawing)
{
    ShowTwoPagesZoomed();
    OVChartWindow* master = OpenMasterPage();
    ASSERT_TRUE(master);
    Click(Button(master, kCmdMasterFileName));
    Click(Button(master, kCmdMasterPageNumber));
    ASSERT_NE(0u, Item(kKindFileName));

    const VRect nameOnSecond = Shifted(kFileNameRect, 612);
    const VRect numberOnSecond = Shifted(kPageNumberRect, 612);
    EXPECT_GT(DarkShown(kFileNameRect), 10);
    EXPECT_GT(DarkShown(nameOnSecond), 10) << "On All Pages: on the second page too";

    HWND onAllPages = Button(master, kCmdMasterOnAllPages);
    ASSERT_TRUE(Checked(onAllPages));
    document->SetModifiedFlag(false);
    Click(onAllPages);
    EXPECT_FALSE(Master()->stored.flags & OVDrawingStoredPart::kOnAllPages);
    EXPECT_FALSE(Checked(onAllPages));
    EXPECT_TRUE(document->IsModified()) << "a change the save must keep";

    EXPECT_GT(DarkShown(kFileNameRect), 10) << "once, against the whole drawing";
    EXPECT_EQ(0, DarkShown(nameOnSecond));
    EXPECT_GT(DarkShown(kPageNumberRect), 10) << "page numbers still on every page";
    EXPECT_GT(DarkShown(numberOnSecond), 10);

    Click(onAllPages);
    EXPECT_TRUE(Master()->stored.flags & OVDrawingStoredPart::kOnAllPages);
    EXPECT_TRUE(Checked(onAllPages));
    EXPECT_GT(DarkShown(nameOnSecond), 10);
}

TEST_F(MasterPageLayout, OptionsReachesTheInstalledOpenerAndBeepsWithoutOne)
{
    // Off the master page there is nothing to open.
    ActivateFrameOf(topView);
    {
        struct Ui : CCmdUI {
            bool enabled = true;
            void Enable(bool on) override { enabled = on; }
            void SetCheck(int) override {}
        } ui;
        ui.m_nID = kCmdMasterOptions;
        topView->OnCmdMsg(kCmdMasterOptions, CmdCode::UpdateUI, &ui);
        EXPECT_FALSE(ui.enabled);
    }
    OVChartWindow* master = OpenMasterPage();
    ASSERT_TRUE(master);
    HWND options = Button(master, kCmdMasterOptions);
    ASSERT_TRUE(options);
    ASSERT_TRUE(::IsWindowEnabled(options));

    g_beeps = 0;
    const RefusalBeepObserver previousBeep = SetRefusalBeepObserver(&CountBeep);
    MessageBoxRecorder boxes;
    // The program installs the Preferences sheet; without an opener, a beep.
    const OVChartWindow::PreferencesOpener programs = OVChartWindow::SetMasterPageOptionsOpener(nullptr);
    EXPECT_TRUE(programs != nullptr);
    Click(options);
    EXPECT_EQ(1, g_beeps) << "no preferences sheet: a beep";
    EXPECT_EQ(0u, boxes.Count());

    g_options = {};
    const OVChartWindow::PreferencesOpener previous = OVChartWindow::SetMasterPageOptionsOpener(&RecordOptions);
    Click(options);
    OVChartWindow::SetMasterPageOptionsOpener(previous);
    OVChartWindow::SetMasterPageOptionsOpener(programs);
    SetRefusalBeepObserver(previousBeep);
    EXPECT_EQ(1, g_options.count);
    EXPECT_EQ(document, g_options.document);
    EXPECT_EQ(master, g_options.view);
    EXPECT_EQ(1, g_beeps);
}

TEST_F(MasterPageLayout, ASavedDocumentOpensAgainWithItsMasterPage)
{
    OVChartWindow* master = OpenMasterPage();
    ASSERT_TRUE(master);
    Click(Button(master, kCmdMasterPageNumber));
    Click(Button(master, kCmdMasterDrawingTitle));
    Click(Button(master, kCmdMasterOnAllPages));
    ASSERT_FALSE(Master()->stored.flags & OVDrawingStoredPart::kOnAllPages);

    const std::string path = program.folder.File("Paged.ov2");
    ActivateFrameOf(topView); // the master page's window offers no Save
    {
        FileDialogRecorder dialogs;
        dialogs.QueuePath(path);
        MenuCommand(ID_FILE_SAVE_AS);
        ASSERT_EQ(1u, dialogs.Count());
    }
    ASSERT_FALSE(document->IsModified());
    MenuCommand(ID_FILE_CLOSE);
    ASSERT_EQ(nullptr, frame->MDIGetActive()) << "the document closed with its first window";

    {
        FileDialogRecorder dialogs;
        dialogs.QueuePath(path);
        MenuCommand(ID_FILE_OPEN);
        ASSERT_EQ(1u, dialogs.Count());
    }
    OVChartWindow* reopenedView = ActiveView();
    ASSERT_TRUE(reopenedView);
    document = reopenedView->GetOVDocument();
    topView = reopenedView;
    OVDrawing* reopened = Master();
    ASSERT_TRUE(reopened);
    EXPECT_EQ("Master Page", reopened->GetTitle());
    EXPECT_EQ(VPoint(792, 612), reopened->GetSize());
    EXPECT_FALSE(reopened->stored.flags & OVDrawingStoredPart::kOnAllPages);
    ASSERT_NE(0u, Item(kKindPageNumber));
    ASSERT_NE(0u, Item(kKindDrawingTitle));
    EXPECT_EQ(kPageNumberRect, reopened->GetObject(Item(kKindPageNumber))->bounds);

    // The reopened drawing shows them: its title near the top, its number
    // at the foot.
    EXPECT_GT(DarkShown(VRect(35, 15, 55, 150)), 10);
    EXPECT_GT(DarkShown(kPageNumberRect), 10);

    // And Master Page Layout opens the kept master page, not a new one.
    const int32_t number = document->GetMasterPageDrawing();
    MenuCommand(kCmdMasterPageLayout);
    OVChartWindow* again = ActiveView();
    ASSERT_TRUE(again && again->IsMasterPage());
    EXPECT_EQ(number, document->GetMasterPageDrawing());
    EXPECT_TRUE(again->GetMasterPagePanel());
}

} // namespace
