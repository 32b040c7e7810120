// The main frame: its tool bars and status bar, the date and time panes at a
// fixed clock, the message pane while a menu is open, the saved placement
// and bar layout in the test's own profile, the bar toggles and Clean Up
// Toolbars, closing with a cancelled save question, and the web commands.
#include "ShellFixture.h"

#include "framework/CDocManager.h"
#include "framework/CDocTemplate.h"
#include "framework/CDockBar.h"
#include "framework/CMiniDockFrameWnd.h"
#include "framework/Clock.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "model/OVDocument.h"
#include "shell/OVMainFrame.h"
#include "support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

// The cast is dereferenced unchecked, so a test may call this only after Start() has succeeded.
// The reference is good only as long as the program lives.
OVMainFrame& Frame(ShellProgram& program) { return *dynamic_cast<OVMainFrame*>(program.app->m_pMainWnd); }

// SendMessage returns after the handler has run, so results can be checked on the next line. The
// zero high word marks the command as coming from a menu.
void Command(ShellProgram& program, UINT id)
{
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// In screen coordinates, so windows with different parents can be compared.
RECT WindowRect(HWND window)
{
    RECT rect;
    ::GetWindowRect(window, &rect);
    return rect;
}

TEST(MainFrame, DocksSixTitledToolBarsAtTheTopAndShowsTheStatusBar)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVMainFrame& frame = Frame(program);
    CDockBar* top = frame.GetDockBar(AFX_IDW_DOCKBAR_TOP);
    ASSERT_TRUE(top);
    EXPECT_TRUE(::IsWindowVisible(top->m_hWnd));
    // The titles are indexed by the bar's number in OVMainFrame, so this list must keep that
    // order. The order in which the bars are docked is a different one.
    const char* titles[] = {"Standard", "Text", "Lines", "Symbols", "Format", "Preferences"};
    for (int bar = 0; bar < OVMainFrame::kBars; ++bar) {
        CToolBar& toolBar = frame.GetToolBar(OVMainFrame::Bar(bar));
        ASSERT_TRUE(toolBar.m_hWnd) << bar;
        EXPECT_EQ(toolBar.GetDockBar(), top) << bar;
        EXPECT_EQ(toolBar.GetWindowText(), titles[bar]);
        EXPECT_TRUE(toolBar.GetBarStyle() & CBRS_TOOLTIPS);
        EXPECT_TRUE(toolBar.GetBarStyle() & CBRS_FLYBY);
    }
    EXPECT_EQ(frame.GetToolBar(OVMainFrame::kStandard).GetItemID(0), UINT(ID_FILE_NEW));
    EXPECT_EQ(frame.GetToolBar(OVMainFrame::kStandard).GetCount(), 16);
    // Docked in the order Lines, Symbols, Text, Standard, Format, Preferences.
    std::vector<CControlBar*> order;
    // Joining the rows makes the check independent of where the dock bar breaks them.
    for (const auto& row : top->Rows())
        order.insert(order.end(), row.begin(), row.end());
    ASSERT_EQ(order.size(), 6u);
    // With Lines, Symbols and Text ahead of it, Standard comes at index 3.
    EXPECT_EQ(order[0], &frame.GetToolBar(OVMainFrame::kLines));
    EXPECT_EQ(order[3], &frame.GetToolBar(OVMainFrame::kStandard));

    CStatusBar& status = frame.GetStatusBar();
    ASSERT_EQ(status.GetCount(), 6);
    // The message pane is first and has the separator's id. The date and time panes, 103 and 104,
    // come last at indexes 4 and 5.
    const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL, 103, 104};
    for (int pane = 0; pane < 6; ++pane)
        EXPECT_EQ(status.GetItemID(pane), ids[pane]);
    EXPECT_EQ(frame.DatePaneIndex(), 4);
    EXPECT_EQ(frame.TimePaneIndex(), 5);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
}

TEST(MainFrame, DateAndTimePanesFollowTheClockAndFitTheirText)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVMainFrame& frame = Frame(program);
    std::tm fixed = {};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 1 stand for February 2026.
    fixed.tm_year = 2026 - 1900;
    fixed.tm_mon = 1;
    fixed.tm_mday = 3;
    fixed.tm_hour = 15;
    fixed.tm_min = 4;
    fixed.tm_sec = 5;
    // A negative value lets mktime find out whether summer time applies. The fields are local
    // time, so the expected texts hold in any time zone that the panes read back the same way.
    fixed.tm_isdst = -1;
    std::time_t afternoon = std::mktime(&fixed);
    // The idle message sent next makes the panes read this clock. It stays fixed until
    // Clock::Reset() at the end, which later tests rely on.
    Clock::FixNow([afternoon] { return afternoon; });
    ::SendMessageA(program.MainWindow(), WM_IDLEUPDATECMDUI, TRUE, 0);
    CStatusBar& status = frame.GetStatusBar();
    // Hour 15 shows as 03 with PM, on a twelve-hour clock with leading zeros. The date puts the
    // month before the day: 02/03/26 is the third of February.
    EXPECT_EQ(status.GetPaneText(5), "03:04:05 PM");
    EXPECT_EQ(status.GetPaneText(4), "02/03/26");
    UINT id = 0, style = 0;
    int width = 0;
    status.GetPaneInfo(5, id, style, width);
    EXPECT_EQ(id, 104u);
    EXPECT_EQ(width, status.TextWidth("03:04:05 PM"));

    // A second later the pane moves on; a shorter text gives a narrower pane.
    Clock::FixNow([afternoon] { return afternoon + 1; });
    ::SendMessageA(program.MainWindow(), WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(status.GetPaneText(5), "03:04:06 PM");
    Clock::FixNow([afternoon] { return afternoon - 14 * 3600; });
    ::SendMessageA(program.MainWindow(), WM_IDLEUPDATECMDUI, TRUE, 0);
    // 15:04:05 less 14 hours is 01:04:05 on the same day, which brings the AM side into the test.
    EXPECT_EQ(status.GetPaneText(5), "01:04:05 AM");
    Clock::Reset();
}

TEST(MainFrame, AnOpenMenuWidensTheMessagePaneUntilItCloses)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    CStatusBar& status = Frame(program).GetStatusBar();
    UINT id = 0, style = 0;
    int width = 0;
    status.GetPaneInfo(0, id, style, width);
    // A copy, because each GetPaneInfo call below writes into `width` again.
    const int normalWidth = width;
    HMENU bar = ::GetMenu(program.MainWindow());
    HMENU file = ::GetSubMenu(bar, 0);

    // The bar's popup is highlighted, then opens.
    ::SendMessageA(program.MainWindow(), WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE),
                   reinterpret_cast<LPARAM>(bar));
    ::SendMessageA(program.MainWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    status.GetPaneInfo(0, id, style, width);
    // Far wider than the window, so the panes to the right of the message pane fall outside the
    // visible bar.
    EXPECT_EQ(width, 16384);
    EXPECT_EQ(style, UINT(SBPS_NOBORDERS | SBPS_STRETCH));
    RECT client;
    ::GetClientRect(status.m_hWnd, &client);
    EXPECT_GE(status.GetItemRect(4).left, client.right); // the date and time panes are pushed out

    // An item's prompt shows in the message pane.
    ::SendMessageA(program.MainWindow(), WM_MENUSELECT, MAKEWPARAM(ID_FILE_NEW, MF_HILITE),
                   reinterpret_cast<LPARAM>(file));
    EXPECT_EQ(status.GetPaneText(0), "Create a new document");
    // A second popup opening changes nothing more.
    ::SendMessageA(program.MainWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(::GetSubMenu(bar, 1)), 1);
    // If the second popup saved the pane's width again, 16384 would be taken for the normal width,
    // and the comparison with `normalWidth` after closing would fail.
    status.GetPaneInfo(0, id, style, width);
    EXPECT_EQ(width, 16384);

    // The menu closes: the pane is given back and says Ready.
    ::SendMessageA(program.MainWindow(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    // Flags of 0xFFFF with a null menu handle are how Windows reports that the menu has closed.
    status.GetPaneInfo(0, id, style, width);
    EXPECT_EQ(width, normalWidth);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
    // Less than client.right + 1 means that the last pane ends at or before the window's edge, so
    // it is back in view.
    EXPECT_LT(status.GetItemRect(5).right, client.right + 1);
}

// The submenu of the window's menu bar that holds `id`, or null.
HMENU SubMenuHolding(HMENU menu, UINT id)
{
    // The search goes depth first and returns the menu that holds the item directly, not the popup
    // at the top. An item that opens a popup has no id of its own (GetMenuItemID gives -1), so it
    // cannot be mistaken for a command.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (::GetMenuItemID(menu, i) == id)
            return menu;
        if (HMENU sub = ::GetSubMenu(menu, i))
            if (HMENU found = SubMenuHolding(sub, id))
                return found;
    }
    return nullptr;
}

TEST(MainFrame, TheLinePathItemsNameTheirPathInTheMessagePane)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    CStatusBar& status = Frame(program).GetStatusBar();
    HMENU paths = SubMenuHolding(::GetMenu(program.MainWindow()), 32092);
    ASSERT_TRUE(paths);
    ASSERT_EQ(12, ::GetMenuItemCount(paths));
    // Each item is checked two ways: the pane must show "Line " before the item's own caption, and
    // the caption must follow from the id. For 32092 that is 32092 - 32091 = 1, so "Path 1" in the
    // menu and "Line Path 1" in the pane.
    for (int i = 0; i < 12; ++i) {
        const UINT id = ::GetMenuItemID(paths, i);
        char item[32] = "";
        ::GetMenuStringA(paths, UINT(i), item, sizeof item, MF_BYPOSITION);
        ::SendMessageA(program.MainWindow(), WM_MENUSELECT, MAKEWPARAM(id, MF_HILITE), reinterpret_cast<LPARAM>(paths));
        EXPECT_EQ("Line " + std::string(item), status.GetPaneText(0)) << id;
        EXPECT_EQ("Path " + std::to_string(id - 32091), item);
    }
    ::SendMessageA(program.MainWindow(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    // The pointer over the Lines bar's path buttons says the same; their
    // tips name the path.
    CToolBar& lines = Frame(program).GetToolBar(OVMainFrame::kLines);
    // The ids are read from the bar, so the expected text follows from the button under the
    // pointer. A move to the middle of the cell is enough; no button is pressed.
    for (int button = 0; button < 4; ++button) {
        const UINT id = lines.GetItemID(button);
        const RECT cell = lines.GetItemRect(button);
        ::SendMessageA(lines.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        EXPECT_EQ("Line Path " + std::to_string(id - 32091), status.GetPaneText(0)) << id;
        EXPECT_EQ("Path " + std::to_string(id - 32091), CFrameWnd::ToolTipText(id));
    }
}

// The caption of the popup (at any depth of `menu`) whose own items hold `id`.
std::string PopupHolding(HMENU menu, UINT id)
{
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        HMENU sub = ::GetSubMenu(menu, i);
        if (!sub)
            continue;
        // The popup's own items are looked at before its submenus, and the caption returned is
        // that of the popup directly around the item. For 32092 this gives "&Line Paths", not the
        // title on the menu bar.
        for (int j = 0; j < ::GetMenuItemCount(sub); ++j)
            if (::GetMenuItemID(sub, j) == id) {
                char caption[64] = "";
                ::GetMenuStringA(menu, UINT(i), caption, sizeof caption, MF_BYPOSITION);
                return caption;
            }
        // An empty string means not found, here and at the end. An item lying directly in the
        // first `menu` also gives an empty string, since no popup surrounds it.
        std::string found = PopupHolding(sub, id);
        if (!found.empty())
            return found;
    }
    return std::string();
}

TEST(MainFrame, TheDocumentMenusShowTheirItemsCaptionsInTheirPopups)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    struct Case {
        UINT id;
        const char* caption;
        const char* popup;
    } cases[] = {
        {32030, "Prefere&nces...\tCtrl+M", "&Edit"},
        {32024, "&All\tCtrl+A", "S&elect"},
        {32025, "&Symbols", "S&elect"},
        {32026, "&Connecting Lines", "S&elect"},
        {32027, "All &Matching Palette", "S&elect"},
        {32901, "C&hoose Symbol on Palette\tCtrl+Q", "&Symbols"},
        {32077, "Align &Symbols...\tCtrl+Y", "&Alignment"},
        {32079, "Align To &Grid", "&Alignment"},
        {32092, "Path 1", "&Line Paths"},
    };
    // The menu bar of a document window, and the menu of a drawing edited
    // in place.
    HMENU inPlace = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(4));
    // This menu belongs to no window, so the test has to destroy it itself; the main window's menu
    // is left to its window.
    ASSERT_TRUE(inPlace);
    for (HMENU menu : {::GetMenu(program.MainWindow()), inPlace}) {
        for (const Case& c : cases) {
            // Starts empty, so an id missing from the menu shows up as a mismatch. Looking up by
            // command also searches submenus and so cannot tell where the item lies, which is why
            // PopupHolding is asked too.
            char caption[64] = "";
            ::GetMenuStringA(menu, c.id, caption, sizeof caption, MF_BYCOMMAND);
            EXPECT_STREQ(c.caption, caption) << c.id;
            EXPECT_EQ(c.popup, PopupHolding(menu, c.id)) << c.id;
        }
    }
    ::DestroyMenu(inPlace);
}

TEST(MainFrame, BarTogglesShowAndHideTheirBarAndCarryTheCheck)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVMainFrame& frame = Frame(program);
    struct Case {
        UINT command;
        CControlBar* bar;
    };
    const Case cases[] = {{32906, &frame.GetShapePalette()},
                          {32907, &frame.GetToolBar(OVMainFrame::kStandard)},
                          {32908, &frame.GetToolBar(OVMainFrame::kText)},
                          {32910, &frame.GetToolBar(OVMainFrame::kSymbols)},
                          {32911, &frame.GetToolBar(OVMainFrame::kLines)},
                          {32940, &frame.GetToolBar(OVMainFrame::kFormat)},
                          {32942, &frame.GetToolBar(OVMainFrame::kPreferences)},
                          {59393, &frame.GetStatusBar()}};
    // The popup at position 6 of the menu bar; the same position is passed along with
    // WM_INITMENUPOPUP below.
    HMENU view = ::GetSubMenu(::GetMenu(program.MainWindow()), 6);
    for (const Case& c : cases) {
        // Each bar is visible at the start, so the first command hides it and the second brings it
        // back.
        Command(program, c.command);
        EXPECT_FALSE(c.bar->IsVisible()) << c.command;
        ::SendMessageA(program.MainWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 6);
        // The check marks are brought up to date when the popup opens, so the message above has to
        // come before the state is read.
        EXPECT_FALSE(::GetMenuState(view, c.command, MF_BYCOMMAND) & MF_CHECKED) << c.command;
        Command(program, c.command);
        EXPECT_TRUE(c.bar->IsVisible()) << c.command;
        ::SendMessageA(program.MainWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 6);
        UINT state = ::GetMenuState(view, c.command, MF_BYCOMMAND);
        EXPECT_TRUE(state & MF_CHECKED) << c.command;
        EXPECT_FALSE(state & MF_GRAYED) << c.command;
    }
    // 32889 toggles every bar in turn, the palette first.
    Command(program, 32889);
    // The loop above left each bar visible, so one round of toggling must leave all of them
    // hidden.
    for (const Case& c : cases)
        EXPECT_FALSE(c.bar->IsVisible()) << c.command;
}

TEST(MainFrame, CleanUpToolbarsDocksFloatingBarsAtTheTopAgain)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVMainFrame& frame = Frame(program);
    CToolBar& text = frame.GetToolBar(OVMainFrame::kText);
    CToolBar& format = frame.GetToolBar(OVMainFrame::kFormat);
    // Three kinds of disorder for one command to undo: a floating bar, a bar docked at the left,
    // and the palette on the wrong side.
    frame.FloatControlBar(&text, POINT{300, 300});
    frame.DockControlBar(&format, AFX_IDW_DOCKBAR_LEFT);
    CControlBar& palette = frame.GetShapePalette();
    frame.DockControlBar(&palette, AFX_IDW_DOCKBAR_RIGHT);
    // Without this the later check that the bar no longer floats would prove nothing.
    ASSERT_TRUE(text.IsFloating());
    Command(program, 32924);
    EXPECT_EQ(palette.GetDockBar(), frame.GetDockBar(AFX_IDW_DOCKBAR_LEFT)); // the palette goes back to the left
    CDockBar* top = frame.GetDockBar(AFX_IDW_DOCKBAR_TOP);
    EXPECT_FALSE(text.IsFloating());
    EXPECT_EQ(text.GetDockBar(), top);
    EXPECT_EQ(format.GetDockBar(), top);
    // A bar docked at the side stands upright, so coming back to the top must also turn it.
    EXPECT_TRUE(format.IsHorizontal());
    // Back in one row in their first order, none over another.
    ASSERT_EQ(top->Rows().size(), 1u);
    std::vector<RECT> places;
    for (CControlBar* bar : top->Rows()[0]) {
        // The dock bar's row list and the real window parent are separate records, and both must
        // agree.
        EXPECT_EQ(::GetParent(bar->m_hWnd), top->m_hWnd);
        places.push_back(WindowRect(bar->m_hWnd));
    }
    // Starting `b` after `a` takes each pair once; six bars would give 15 pairs. Rectangles that
    // only share an edge do not intersect, so neighbours may touch.
    for (size_t a = 0; a < places.size(); ++a)
        for (size_t b = a + 1; b < places.size(); ++b) {
            RECT meet;
            EXPECT_FALSE(::IntersectRect(&meet, &places[a], &places[b])) << a << " " << b;
        }
}

// Groups the tests that write or read the saved layout. ProfileInt reads whichever file AfxProfile
// names at the moment, so it has to be called while the wanted program's profile is set.
class SavedLayout : public ::testing::Test {
protected:
    // The default of -7 is none of the values expected here, so a missing key cannot pass for a
    // saved one.
    int ProfileInt(const char* section, const char* key, int defaultValue = -7)
    {
        return int(::GetPrivateProfileIntA(section, key, defaultValue, AfxProfile::FileName().c_str()));
    }
};

TEST_F(SavedLayout, ANormalCloseSavesTheLayoutAndTheNextStartRestoresIt)
{
    // Declared outside the inner block, so the folder and its profile outlast the first program
    // and are still there for the second.
    TempFolder shared;
    std::string profile = shared.File("Orvanta.ini");
    {
        ShellProgram program;
        // Set before Start, which reads the layout; the second program does the same with the same
        // file.
        AfxProfile::SetFileName(profile);
        ASSERT_TRUE(program.Start());
        OVMainFrame& frame = Frame(program);
        // One bar for each state to be remembered: docked elsewhere, floating and hidden.
        frame.DockControlBar(&frame.GetToolBar(OVMainFrame::kSymbols), AFX_IDW_DOCKBAR_BOTTOM);
        frame.FloatControlBar(&frame.GetToolBar(OVMainFrame::kText), POINT{250, 260});
        frame.ShowControlBar(&frame.GetToolBar(OVMainFrame::kFormat), false);
        ::ShowWindow(program.MainWindow(), SW_SHOWNORMAL);
        ::SetWindowPos(program.MainWindow(), nullptr, 40, 50, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(program.MainWindow(), SW_MAXIMIZE);
        EXPECT_EQ(program.CloseAndRun(), 0);
        EXPECT_EQ(ProfileInt("OV50ToolBars", "OVBarVersion"), 259);
        EXPECT_EQ(ProfileInt("OVAppPlacement", "IsValid"), 1);
        // The window is maximised when it closes, yet 1, SW_SHOWNORMAL, is what is expected here,
        // along with the normal rectangle. That it was maximised must still survive, as IsZoomed
        // checks after the restart.
        EXPECT_EQ(ProfileInt("OVAppPlacement", "showCmd"), 1);
        EXPECT_EQ(ProfileInt("OVAppPlacement", "left"), 40);
        // Left 40 plus width 640 makes 680. In the same way top 50 plus height 480 makes the
        // bottom of 530 checked after the restart.
        EXPECT_EQ(ProfileInt("OVAppPlacement", "right"), 680);
    }
    ShellProgram again;
    AfxProfile::SetFileName(profile);
    ASSERT_TRUE(again.Start());
    OVMainFrame& frame = Frame(again);
    EXPECT_TRUE(::IsZoomed(again.MainWindow()));
    WINDOWPLACEMENT placement = {};
    // GetWindowPlacement needs the length filled in beforehand. It gives the normal rectangle even
    // while the window is maximised, which a plain window rectangle would not.
    placement.length = sizeof placement;
    ::GetWindowPlacement(again.MainWindow(), &placement);
    EXPECT_EQ(placement.rcNormalPosition.left, 40);
    EXPECT_EQ(placement.rcNormalPosition.bottom, 530);
    EXPECT_EQ(frame.GetToolBar(OVMainFrame::kSymbols).GetDockBar(), frame.GetDockBar(AFX_IDW_DOCKBAR_BOTTOM));
    // An ASSERT, because the next line goes through the mini frame that only a floating bar has.
    ASSERT_TRUE(frame.GetToolBar(OVMainFrame::kText).IsFloating());
    EXPECT_EQ(WindowRect(frame.GetToolBar(OVMainFrame::kText).GetMiniFrame()->m_hWnd).left, 250);
    EXPECT_FALSE(frame.GetToolBar(OVMainFrame::kFormat).IsVisible());
    EXPECT_EQ(ProfileInt("OV50ToolBars", "OVBarVersion"), 259);
}

TEST_F(SavedLayout, OnlyVersion259IsRestoredAnd12345FreezesTheSavedLayout)
{
    struct Case {
        const char* version;
        bool restored;
        int afterClose;
    };
    // Version 0 is ignored at the start and replaced by 259 at the close. Version 259 is restored
    // and saved again. Version 12345 is ignored too, but the close leaves it and the whole layout
    // as they were.
    const Case cases[] = {{"0", false, 259}, {"259", true, 259}, {"12345", false, 12345}};
    for (const Case& c : cases) {
        ShellProgram program;
        // A saved layout with the Lines bar at the bottom.
        program.WriteProfile("OV50ToolBars-Summary", "Bars", "1");
        program.WriteProfile("OV50ToolBars-Bar0", "BarID", "59406");
        program.WriteProfile("OV50ToolBars-Bar0", "Visible", "1");
        program.WriteProfile("OV50ToolBars-Bar0", "DockBarID", "59422");
        program.WriteProfile("OV50ToolBars", "OVBarVersion", c.version);
        ASSERT_TRUE(program.Start());
        OVMainFrame& frame = Frame(program);
        CDockBar* bottom = frame.GetDockBar(AFX_IDW_DOCKBAR_BOTTOM);
        // Comparing the result with `restored` checks both ways: the Lines bar must be at the
        // bottom for 259 and must not be there for the others.
        EXPECT_EQ(frame.GetToolBar(OVMainFrame::kLines).GetDockBar() == bottom, c.restored) << c.version;
        EXPECT_EQ(program.CloseAndRun(), 0);
        EXPECT_EQ(ProfileInt("OV50ToolBars", "OVBarVersion"), c.afterClose) << c.version;
        // The frozen layout is not written over.
        EXPECT_EQ(ProfileInt("OV50ToolBars-Bar0", "DockBarID"), c.afterClose == 12345 ? 59422 : 59419)
            << c.version;
    }
}

TEST_F(SavedLayout, PlacementIsUsedOnlyWhereTheUserCanReachTheWindow)
{
    struct Case {
        const char* name;
        // Keys not listed are left out of the profile. With IsValid alone the window is expected
        // at 0, 0 with a size of 400 by 300.
        std::vector<std::pair<const char*, const char*>> keys;
        bool kept;
        // Looked at only when `kept` is true; the refused cases leave it empty.
        RECT expected;
    };
    const Case cases[] = {
        {"IsValid alone", {{"IsValid", "1"}}, true, {0, 0, 400, 300}},
        {"on the screen", {{"IsValid", "1"}, {"left", "30"}, {"top", "20"}, {"right", "530"}, {"bottom", "420"}},
         true, {30, 20, 530, 420}},
        {"off every monitor",
         {{"IsValid", "1"}, {"left", "-5000"}, {"top", "-4000"}, {"right", "-4600"}, {"bottom", "-3700"}},
         false, {}},
        {"without size", {{"IsValid", "1"}, {"left", "100"}, {"top", "100"}, {"right", "100"}, {"bottom", "50"}},
         false, {}},
    };
    // The third case has a proper size, 400 by 300, but lies off the screen. The fourth is 0 wide
    // and -50 high. Each must be refused for its own reason.
    for (const Case& c : cases) {
        ShellProgram program;
        for (const auto& key : c.keys)
            program.WriteProfile("OVAppPlacement", key.first, key.second);
        ASSERT_TRUE(program.Start());
        RECT rect = WindowRect(program.MainWindow());
        if (c.kept) {
            EXPECT_EQ(rect.left, c.expected.left) << c.name;
            EXPECT_EQ(rect.top, c.expected.top) << c.name;
            EXPECT_EQ(rect.right - rect.left, c.expected.right - c.expected.left) << c.name;
            EXPECT_EQ(rect.bottom - rect.top, c.expected.bottom - c.expected.top) << c.name;
        } else {
            // For a refused placement no exact place is required, only that the window meets the
            // primary screen and is more than 100 wide and high.
            RECT screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
            RECT meet;
            EXPECT_TRUE(::IntersectRect(&meet, &rect, &screen)) << c.name;
            EXPECT_GT(rect.right - rect.left, 100) << c.name;
            EXPECT_GT(rect.bottom - rect.top, 100) << c.name;
        }
    }
}

TEST(MainFrame, ACancelledCloseKeepsTheLayoutAndTheClipboardDocument)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    // The raw pointer is kept only for comparing; `m_pClipboardDoc` owns the document from the
    // next line on.
    auto* transfer = new OVDocument;
    program.app->m_pClipboardDoc.reset(transfer);
    CDocument* document = program.app->m_pDocManager->GetTemplates().front()->GetDocuments().front();
    // An unmodified document would close without a question, and there would be nothing to cancel.
    document->SetModifiedFlag(true);
    {
        // The block ends the recorder's life, so its Cancel answer does not reach the real close
        // further down.
        MessageBoxRecorder boxes(IDCANCEL);
        ::SendMessageA(program.MainWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(boxes.Count(), 1u); // the save question, asked once
    }
    EXPECT_TRUE(::IsWindow(program.MainWindow()));
    EXPECT_EQ(program.app->m_pClipboardDoc.get(), transfer);
    // The default is 0, so this shows that the cancelled close has not written a placement.
    EXPECT_EQ(::GetPrivateProfileIntA("OVAppPlacement", "IsValid", 0, AfxProfile::FileName().c_str()), 0u);
    // Clears the flag so that the second close goes ahead without asking.
    document->SetModifiedFlag(false);

    // Going ahead, the transfer document goes and the pointer is cleared.
    EXPECT_EQ(program.CloseAndRun(), 0);
    EXPECT_EQ(program.app->m_pClipboardDoc, nullptr);
}

TEST(MainFrame, WebCommandsOpenTheMakersPagesAndAFailureBeeps)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    std::vector<std::string> opened;
    // The handler reads this by reference, so changing it later changes what the next command gets
    // back. ShellExecute reports success by a value above 32: 42 passes and 2 is a failure.
    INT_PTR answer = 42;
    auto previous = ShellSeam::SetShellExecuteHandler(
        [&](HWND, const char* verb, const char* file, const char*, int show) -> INT_PTR {
            EXPECT_STREQ(verb, "open");
            EXPECT_EQ(show, SW_SHOWNORMAL);
            opened.push_back(file);
            return answer;
        });
    std::vector<UINT> beeps;
    auto previousBeep = ShellSeam::SetBeepHandler([&](UINT type) { beeps.push_back(type); });
    Command(program, 32953);
    Command(program, 32951);
    Command(program, 32950);
    // Must hold before the three elements are indexed. The order is that of the commands: 32953,
    // 32951, 32950.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], kWebSiteAddress);
    EXPECT_EQ(opened[1], kProductUpdatesAddress);
    EXPECT_EQ(opened[2], kOnlineSupportAddress);
    EXPECT_TRUE(beeps.empty());
    answer = 2; // the shell found nothing to open it with
    Command(program, 32953);
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_EQ(beeps[0], UINT(MB_ICONQUESTION));
    // Both handlers refer to local variables of this test, so the earlier ones have to be back
    // before it returns.
    ShellSeam::SetShellExecuteHandler(previous);
    ShellSeam::SetBeepHandler(previousBeep);
}

TEST(MainFrame, TheContactDialogsLogoOpensTheWebSiteAndCloses)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    std::vector<std::string> opened;
    auto previous = ShellSeam::SetShellExecuteHandler([&](HWND, const char*, const char* file, const char*, int) {
        opened.push_back(file);
        return INT_PTR(42);
    });
    int shown = 0;
    bool logoLoaded = false;
    // Runs while the dialog is open and presses its logo from inside, so the click meets real
    // controls.
    auto previousDialog = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
        ++shown;
        EXPECT_EQ(templateId, 1030);
        HWND logo = ::GetDlgItem(dialog, 1000);
        // Button types are values within a mask, not single flags, so the type is cut out with
        // BS_TYPEMASK and compared whole.
        logoLoaded = (::GetWindowLongA(logo, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), reinterpret_cast<LPARAM>(logo));
    });
    Command(program, 32952);
    // Command returns only after the dialog has ended, so the counter and the opened address are
    // final here.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(logoLoaded);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], kWebSiteAddress);
    ModalSeam::SetLiveDialogHandler(previousDialog);
    ShellSeam::SetShellExecuteHandler(previous);
}

} // namespace
