// Control bars in a frame of their own: tool bars from a resource with their
// buttons following update handlers at idle time, clicks reaching the
// frame's route, tips and fly-by prompts; dock bars and the layout around
// the client; floating and docking back; showing and hiding; the bar state
// in a profile; the status bar's panes; a dialog bar from a template.
#include "FrameworkTestResources.h"

#include "framework/AfxProfile.h"
#include "framework/CCmdUI.h"
#include "framework/CDialogBar.h"
#include "framework/CDockBar.h"
#include "framework/CFrameWnd.h"
#include "framework/CMiniDockFrameWnd.h"
#include "framework/CStatusBar.h"
#include "framework/CToolBar.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <vector>

namespace {

// The program's "Format" tool bar: 32943, 32945, gap, 32049, 32050.
constexpr UINT kBarResource = 325;
constexpr UINT kIncrease = 32943;
// BarFrame has no entry for this id, so an idle update greys its button.
constexpr UINT kDecrease = 32945;
constexpr UINT kAttributes = 32049;

// The frame under test and the command target of its bars. It counts runs of kIncrease, notes the
// update pass of each query for it, and lets a test choose the check mark of kAttributes.
class BarFrame : public CFrameWnd {
    DECLARE_RUNTIME_CLASS(BarFrame)
    DECLARE_MESSAGE_MAP()

public:
    CToolBar toolBar;
    CToolBar secondBar;
    CStatusBar statusBar;
    int increases = 0;
    bool attributesChecked = true;

    void OnIncrease() { ++increases; }
    void OnUpdateIncrease(CCmdUI* ui)
    {
        ui->Enable(true);
        passes.push_back(CCmdUI::CurrentUpdatePass());
    }
    // The update pass each query of kIncrease came in.
    std::vector<uint32_t> passes;
    void OnAttributes() {}
    void OnUpdateAttributes(CCmdUI* ui)
    {
        ui->Enable(true);
        ui->SetCheck(attributesChecked ? 1 : 0);
    }

protected:
    // Does nothing, since the fixture's unique_ptr owns the frame: a frame that deleted itself
    // here, when its window is gone, would be deleted a second time by the fixture.
    void PostNcDestroy() override {}
};

IMPLEMENT_RUNTIME_CLASS(BarFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
    map.OnCommand(kIncrease, &ThisClass::OnIncrease);
    map.OnUpdate(kIncrease, &ThisClass::OnUpdateIncrease);
    map.OnCommand(kAttributes, &ThisClass::OnAttributes);
    map.OnUpdate(kAttributes, &ThisClass::OnUpdateAttributes);
END_MESSAGE_MAP()

class ControlBars : public ::testing::Test {
protected:
    // The order counts: each bar needs its window before its buttons load, and both the bar and
    // the frame have docking enabled before DockControlBar. The layout comes last, when the frame
    // is visible and its bars are in place.
    void SetUp() override
    {
        frame = std::make_unique<BarFrame>();
        const char* windowClass = CWnd::RegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        ASSERT_TRUE(frame->CreateEx(0, windowClass, "Bars", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr));
        ASSERT_TRUE(frame->toolBar.Create(frame.get(), WS_CHILD | WS_VISIBLE | CBRS_TOP, 59392));
        ASSERT_TRUE(frame->toolBar.LoadToolBar(kBarResource));
        frame->toolBar.SetBarStyle(frame->toolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
        frame->toolBar.EnableDocking(CBRS_ALIGN_ANY);
        frame->toolBar.SetWindowText("Format");
        ASSERT_TRUE(frame->secondBar.Create(frame.get(), WS_CHILD | WS_VISIBLE | CBRS_TOP, 59404));
        ASSERT_TRUE(frame->secondBar.LoadToolBar(kBarResource));
        // Top and bottom only, which the drop test at the left edge relies on.
        frame->secondBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        ASSERT_TRUE(frame->statusBar.Create(frame.get()));
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        ASSERT_TRUE(frame->statusBar.SetIndicators(indicators, 3));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&frame->toolBar, AFX_IDW_DOCKBAR_TOP);
        frame->DockControlBar(&frame->secondBar, AFX_IDW_DOCKBAR_TOP);
        ::ShowWindow(frame->m_hWnd, SW_SHOWNA);
        frame->RecalcLayout();
    }
    // GoogleTest calls this even when an assertion stopped SetUp, so the frame or its window may
    // be missing. The window goes first, while the object that handles its messages still exists.
    void TearDown() override
    {
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        frame.reset();
    }

    // Gives the window's rectangle in the client coordinates of reference. Two points are mapped
    // from the screen, top left and bottom right: with the client origin at (100, 50), a window at
    // screen (110, 80) starts at (10, 30).
    RECT WindowRectIn(HWND window, HWND reference) const
    {
        RECT rect;
        ::GetWindowRect(window, &rect);
        ::MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    std::unique_ptr<BarFrame> frame;
};

TEST_F(ControlBars, ToolBarLoadsItsButtonsAndGaps)
{
    CToolBar& bar = frame->toolBar;
    // Gaps count as items with id 0: 32943 and 32945 have indexes 0 and 1, the gap 2, and 32049
    // and 32050 indexes 3 and 4.
    ASSERT_EQ(bar.GetCount(), 5);
    EXPECT_EQ(bar.GetItemID(0), kIncrease);
    EXPECT_EQ(bar.GetItemID(2), 0u);
    EXPECT_EQ(bar.CommandToIndex(kAttributes), 3);
    RECT button = bar.GetItemRect(0);
    EXPECT_EQ(button.right - button.left, 23); // 16 x 15 pictures on 23 x 22 buttons
    EXPECT_EQ(button.bottom - button.top, 22);
    CToolBar missing;
    ASSERT_TRUE(missing.Create(frame.get(), WS_CHILD, 59405));
    EXPECT_FALSE(missing.LoadToolBar(4711));
    missing.DestroyWindow();
}

TEST_F(ControlBars, ButtonsFollowUpdateHandlersAtIdleTime)
{
    CToolBar& bar = frame->toolBar;
    // The TRUE sent with the idle message asks for commands without a handler to be disabled; that
    // greys kDecrease, which has no entry in the map.
    frame->attributesChecked = true;
    ::SendMessageA(frame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_TRUE(bar.IsButtonEnabled(kIncrease));
    EXPECT_FALSE(bar.IsButtonEnabled(kDecrease)); // nobody handles it
    EXPECT_TRUE(bar.IsButtonChecked(kAttributes));
    frame->attributesChecked = false;
    ::SendMessageA(frame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_FALSE(bar.IsButtonChecked(kAttributes));
}

TEST_F(ControlBars, EachIdleUpdateOfTheBarsAndEachMenuOpenedIsOneUpdatePass)
{
    EXPECT_EQ(CCmdUI::CurrentUpdatePass(), 0u);
    // The button is on both bars: two queries in one pass.
    ::SendMessageA(frame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    // passes is empty until the first idle message. Each round then adds two queries, for two bars
    // or two menu items: 2, 4 and 6 in all.
    ASSERT_EQ(frame->passes.size(), 2u);
    EXPECT_NE(frame->passes[0], 0u);
    EXPECT_EQ(frame->passes[0], frame->passes[1]);
    ::SendMessageA(frame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    ASSERT_EQ(frame->passes.size(), 4u);
    EXPECT_EQ(frame->passes[2], frame->passes[3]);
    EXPECT_NE(frame->passes[2], frame->passes[0]) << "each pass has a number of its own";

    // Two items with one command make two queries when the menu opens, and both must see the same
    // pass number, different from that of the idle pass before.
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuA(popup, MF_STRING, kIncrease, "Increase");
    ::AppendMenuA(popup, MF_STRING, kIncrease, "Increase again");
    ::SendMessageA(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    ::DestroyMenu(popup);
    ASSERT_EQ(frame->passes.size(), 6u);
    EXPECT_NE(frame->passes[4], 0u);
    EXPECT_EQ(frame->passes[4], frame->passes[5]);
    EXPECT_NE(frame->passes[4], frame->passes[2]);
    EXPECT_EQ(CCmdUI::CurrentUpdatePass(), 0u);

    // Nested, a pass keeps the outer one's number.
    {
        // An inner pass that took a number of its own would make the queries within one update
        // look like separate passes, and one that cleared the number at its end would cut the
        // outer pass short. Zero returns only when the outer object is destroyed.
        CCmdUI::UpdatePass outer;
        const uint32_t number = CCmdUI::CurrentUpdatePass();
        {
            CCmdUI::UpdatePass inner;
            EXPECT_EQ(CCmdUI::CurrentUpdatePass(), number);
        }
        EXPECT_EQ(CCmdUI::CurrentUpdatePass(), number);
    }
    EXPECT_EQ(CCmdUI::CurrentUpdatePass(), 0u);
}

// The idle update comes first so that kIncrease is enabled when it is sent. The messages go to the
// bar's own window, so the frame's counter rises only if the bar passes them on.
TEST_F(ControlBars, AClickSendsTheCommandThroughTheFramesRoute)
{
    ::SendMessageA(frame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    // The tool bar control tells its notification window, the bar itself.
    ::SendMessageA(frame->toolBar.m_hWnd, WM_COMMAND, MAKEWPARAM(kIncrease, 0),
                   reinterpret_cast<LPARAM>(frame->toolBar.m_hWnd));
    EXPECT_EQ(frame->increases, 1);
    // Floating, the bar still sends to its frame.
    frame->FloatControlBar(&frame->toolBar, POINT{100, 100});
    ::SendMessageA(frame->toolBar.m_hWnd, WM_COMMAND, MAKEWPARAM(kIncrease, 0),
                   reinterpret_cast<LPARAM>(frame->toolBar.m_hWnd));
    // Floating gave the bar's window another parent, the small frame, so the command has to find
    // its way to the main frame from there.
    EXPECT_EQ(frame->increases, 2);
}

// By convention a command's string holds the prompt and, after a newline, the tip. For kIncrease
// the status bar shows the first part, "Magnify the view", and the tip the second, "Increase
// View".
TEST_F(ControlBars, TipsAndFlyByPromptsComeFromTheCommandsString)
{
    NMTTDISPINFOA tip = {};
    tip.hdr.hwndFrom = frame->toolBar.m_hWnd;
    tip.hdr.idFrom = kIncrease;
    tip.hdr.code = TTN_GETDISPINFOA;
    ::SendMessageA(frame->toolBar.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    EXPECT_STREQ(tip.lpszText, "Increase View");

    NMTTDISPINFOW wide = {};
    wide.hdr.idFrom = kDecrease;
    wide.hdr.code = TTN_GETDISPINFOW;
    ::SendMessageA(frame->toolBar.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&wide));
    EXPECT_EQ(std::wstring(wide.lpszText), L"Decrease View");

    // The mouse over the first button shows its prompt; off the buttons
    // the idle message comes back.
    RECT button = frame->toolBar.GetItemRect(0);
    ::SendMessageA(frame->toolBar.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(button.left + 5, button.top + 5));
    EXPECT_EQ(frame->toolBar.FlyByCommand(), kIncrease);
    EXPECT_EQ(frame->statusBar.GetPaneText(0), "Magnify the view");
    ::SendMessageA(frame->toolBar.m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(frame->statusBar.GetPaneText(0), "Ready");
}

TEST_F(ControlBars, DockedBarsShareARowAboveTheClientAndTheStatusBarLiesAtTheBottom)
{
    CDockBar* top = frame->GetDockBar(AFX_IDW_DOCKBAR_TOP);
    ASSERT_TRUE(top);
    ASSERT_EQ(top->Rows().size(), 1u);
    EXPECT_EQ(top->Rows()[0].size(), 2u);
    RECT client;
    ::GetClientRect(frame->m_hWnd, &client);
    RECT dock = WindowRectIn(top->m_hWnd, frame->m_hWnd);
    EXPECT_EQ(dock.top, 0);
    EXPECT_EQ(dock.right - dock.left, client.right);
    RECT first = WindowRectIn(frame->toolBar.m_hWnd, top->m_hWnd);
    RECT second = WindowRectIn(frame->secondBar.m_hWnd, top->m_hWnd);
    // No gap and no overlap: the second bar starts at the pixel where the first ends, right being
    // exclusive.
    EXPECT_EQ(second.left, first.right);
    EXPECT_EQ(second.top, first.top);
    RECT status = WindowRectIn(frame->statusBar.m_hWnd, frame->m_hWnd);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.right - status.left, client.right);

    // A frame too narrow for the row lays the second bar in a line below.
    ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, 200, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Four 23-pixel buttons take 92 pixels for each bar and 184 for both, before gaps and borders,
    // and the client is narrower than the 200-pixel window; so the second bar wraps.
    frame->RecalcLayout();
    first = WindowRectIn(frame->toolBar.m_hWnd, top->m_hWnd);
    second = WindowRectIn(frame->secondBar.m_hWnd, top->m_hWnd);
    EXPECT_EQ(second.left, 0);
    EXPECT_EQ(second.top, first.bottom);
}

TEST_F(ControlBars, ABarDockedAtASideStandsUpright)
{
    frame->DockControlBar(&frame->toolBar, AFX_IDW_DOCKBAR_LEFT);
    CDockBar* left = frame->GetDockBar(AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(frame->toolBar.GetDockBar(), left);
    RECT bar = WindowRectIn(frame->toolBar.m_hWnd, frame->m_hWnd);
    EXPECT_GT(bar.bottom - bar.top, bar.right - bar.left);
    // Long enough for its last button, stacked under the others.
    RECT last = frame->toolBar.GetItemRect(frame->toolBar.GetCount() - 1);
    // Less 1, so a last button that touches the first one's lower edge passes, while an overlap
    // fails.
    EXPECT_GT(last.top, frame->toolBar.GetItemRect(0).bottom - 1);
    EXPECT_GE(bar.bottom - bar.top, last.bottom);
    // A bar that may not dock at a side is not taken there by a drop.
    POINT nearLeft = {5, 300};
    ::ClientToScreen(frame->m_hWnd, &nearLeft);
    // The point is in screen coordinates, 5 pixels inside the left edge and far from top and
    // bottom. toolBar may dock at any edge and gets the left dock bar; secondBar may dock only at
    // top and bottom and gets none.
    EXPECT_EQ(frame->secondBar.DropTargetAt(nearLeft).dockBar, nullptr);
    EXPECT_EQ(frame->toolBar.DropTargetAt(nearLeft).dockBar, left);
}

TEST_F(ControlBars, AFloatingBarLivesInASmallTitledFrameAndDocksBack)
{
    frame->FloatControlBar(&frame->toolBar, POINT{120, 140});
    ASSERT_TRUE(frame->toolBar.IsFloating());
    CMiniDockFrameWnd* mini = frame->toolBar.GetMiniFrame();
    ASSERT_TRUE(mini);
    EXPECT_EQ(mini->GetWindowText(), "Format");
    EXPECT_EQ(::GetParent(frame->toolBar.m_hWnd), mini->m_hWnd);
    RECT where;
    ::GetWindowRect(mini->m_hWnd, &where);
    EXPECT_EQ(where.left, 120);
    EXPECT_EQ(where.top, 140);
    EXPECT_EQ(frame->GetDockBar(AFX_IDW_DOCKBAR_TOP)->Rows()[0].size(), 1u);

    // A double click on its caption docks it where it was.
    HWND miniWindow = mini->m_hWnd;
    ::SendMessageA(miniWindow, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_FALSE(frame->toolBar.IsFloating());
    // Asked through the saved handle, since docking does away with the small frame and mini must
    // not be used any more.
    EXPECT_FALSE(::IsWindow(miniWindow));
    EXPECT_EQ(frame->toolBar.GetDockBar(), frame->GetDockBar(AFX_IDW_DOCKBAR_TOP));

    // Closing the small frame hides the bar.
    frame->FloatControlBar(&frame->toolBar, POINT{120, 140});
    ::SendMessageA(frame->toolBar.GetMiniFrame()->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(frame->toolBar.IsVisible());
}

TEST_F(ControlBars, HidingABarGivesItsRoomToTheClient)
{
    CDockBar* top = frame->GetDockBar(AFX_IDW_DOCKBAR_TOP);
    // Both bars have to be hidden before the dock bar disappears; showing one of them again is
    // enough to bring it back.
    frame->ShowControlBar(&frame->toolBar, false);
    frame->ShowControlBar(&frame->secondBar, false);
    EXPECT_FALSE(frame->toolBar.IsVisible());
    EXPECT_FALSE(::IsWindowVisible(top->m_hWnd));
    frame->ShowControlBar(&frame->secondBar, true);
    EXPECT_TRUE(::IsWindowVisible(top->m_hWnd));
}

TEST_F(ControlBars, BarStateComesBackFromTheProfile)
{
    TempFolder folder;
    AfxProfile::SetFileName(folder.File("bars.ini"));
    // Three things to restore at once: secondBar at the bottom, toolBar floating at (200, 220),
    // and toolBar hidden.
    frame->DockControlBar(&frame->secondBar, AFX_IDW_DOCKBAR_BOTTOM);
    frame->FloatControlBar(&frame->toolBar, POINT{200, 220});
    frame->ShowControlBar(&frame->toolBar, false);
    frame->SaveBarState("Test");
    EXPECT_EQ(::GetPrivateProfileIntA("Test-Summary", "Bars", 0, folder.File("bars.ini").c_str()), 3u);

    // Everything back at the top, then the saved state.
    frame->DockControlBar(&frame->toolBar, AFX_IDW_DOCKBAR_TOP);
    frame->DockControlBar(&frame->secondBar, AFX_IDW_DOCKBAR_TOP);
    frame->ShowControlBar(&frame->toolBar, true);
    frame->LoadBarState("Test");
    EXPECT_TRUE(frame->toolBar.IsFloating());
    EXPECT_FALSE(frame->toolBar.IsVisible());
    RECT where;
    ::GetWindowRect(frame->toolBar.GetMiniFrame()->m_hWnd, &where);
    EXPECT_EQ(where.left, 200);
    EXPECT_EQ(frame->secondBar.GetDockBar(), frame->GetDockBar(AFX_IDW_DOCKBAR_BOTTOM));
    // The file name is shared by the whole program, so it is put back for the tests that follow.
    // The checks above are EXPECTs, which do not return early and skip this line.
    AfxProfile::SetFileName("Orvanta.ini");
}

TEST_F(ControlBars, StatusBarPanesTakeTheirTextsWidthAndTheMessagePaneStretches)
{
    CStatusBar& bar = frame->statusBar;
    ASSERT_EQ(bar.GetCount(), 3);
    EXPECT_EQ(bar.GetPaneText(1), "CAP");
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetPaneInfo(1, id, style, width);
    EXPECT_EQ(id, UINT(ID_INDICATOR_CAPS));
    EXPECT_EQ(width, bar.TextWidth("CAP"));
    bar.GetPaneInfo(0, id, style, width);
    // The first pane, made for ID_SEPARATOR, is the message pane: it has no border and stretches
    // over what the others leave.
    EXPECT_EQ(style, UINT(SBPS_NOBORDERS | SBPS_STRETCH));

    RECT client;
    ::GetClientRect(bar.m_hWnd, &client);
    RECT last = bar.GetItemRect(2);
    EXPECT_LE(last.right, client.right);
    EXPECT_GT(last.right, client.right - 10); // the message pane took the rest
    // A message pane wider than the bar leaves no room for the others.
    bar.SetPaneInfo(0, ID_SEPARATOR, SBPS_NOBORDERS | SBPS_STRETCH, 16384);
    // The width given is a minimum that stretching does not shrink: 16384 pixels push pane 1 past
    // the right end of the bar.
    EXPECT_GE(bar.GetItemRect(1).left, client.right);

    // A missing string is reported; the pane is made all the same.
    const UINT unknown[] = {ID_SEPARATOR, 4711};
    EXPECT_FALSE(bar.SetIndicators(unknown, 2));
    EXPECT_EQ(bar.GetCount(), 2);
}

TEST_F(ControlBars, LockKeyPanesShowTheirTextOnlyWhileTheKeyIsOn)
{
    ::SendMessageA(frame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    const bool capsOn = (::GetKeyState(VK_CAPITAL) & 1) != 0;
    EXPECT_EQ((frame->statusBar.GetPaneStyle(1) & SBPS_DISABLED) == 0, capsOn);

    // Each pass shows the keys as they are then.
    BYTE keys[256] = {};
    ASSERT_TRUE(::GetKeyboardState(keys));
    const BYTE saved[2] = {keys[VK_CAPITAL], keys[VK_NUMLOCK]};
    for (const bool on : {true, false, true}) {
        keys[VK_CAPITAL] = on ? 1 : 0;
        // Num Lock is set opposite to Caps Lock, so a pane that followed the wrong key would fail.
        // The value 1 sets the toggle bit alone, without the bit for a key held down.
        keys[VK_NUMLOCK] = on ? 0 : 1;
        ASSERT_TRUE(::SetKeyboardState(keys));
        ::SendMessageA(frame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        EXPECT_EQ((frame->statusBar.GetPaneStyle(1) & SBPS_DISABLED) == 0, on);
        EXPECT_EQ((frame->statusBar.GetPaneStyle(2) & SBPS_DISABLED) == 0, !on);
    }
    // The thread's key table outlives the test, so both toggles get their former values back.
    keys[VK_CAPITAL] = saved[0];
    keys[VK_NUMLOCK] = saved[1];
    ::SetKeyboardState(keys);
}

TEST_F(ControlBars, DialogBarIsMadeFromItsTemplateAndDocksAlongAnEdge)
{
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(frame.get(), IDD_TEST_BAR, WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT, 108));
    EXPECT_EQ(::GetDlgCtrlID(bar.m_hWnd), 108);
    EXPECT_TRUE(::GetDlgItem(bar.m_hWnd, IDC_TEST_BAR_BUTTON));
    SIZE size = bar.GetDefaultSize();
    EXPECT_GT(size.cx, size.cy);
    SIZE stretched = bar.CalcFixedLayout(true, true);
    EXPECT_EQ(stretched.cy, size.cy);
    EXPECT_EQ(stretched.cx, 32767);
    bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(bar.GetDockBar(), frame->GetDockBar(AFX_IDW_DOCKBAR_LEFT));
    // Its button follows the frame's route at idle time: nobody handles it.
    ::SendMessageA(frame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(bar.m_hWnd, IDC_TEST_BAR_BUTTON)));
    // A template that is not there makes no bar.
    CDialogBar missing;
    EXPECT_FALSE(missing.Create(frame.get(), 4711, CBRS_ALIGN_TOP, 109));
    // The bar is a local object and dies before TearDown destroys the frame, so its window is
    // destroyed here while both still exist.
    bar.DestroyWindow();
}

TEST_F(ControlBars, AFloatingBarIsDisabledAndEnabledWithItsFrame)
{
    frame->FloatControlBar(&frame->toolBar, POINT{100, 100});
    CMiniDockFrameWnd* mini = frame->toolBar.GetMiniFrame();
    ASSERT_NE(mini, nullptr);
    // As a modal dialog or a print job does to its owner.
    ::EnableWindow(frame->m_hWnd, FALSE);
    // Windows does not pass the enabled state on to another top-level window, so the frame has to
    // do this for its floating bars.
    EXPECT_FALSE(::IsWindowEnabled(mini->m_hWnd));
    ::EnableWindow(frame->m_hWnd, TRUE);
    EXPECT_TRUE(::IsWindowEnabled(mini->m_hWnd));
}

} // namespace
