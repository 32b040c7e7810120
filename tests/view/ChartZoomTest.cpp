// Zoom steps, presets, Reduced To Fit and fitting on resize, the grid
// switches, and the ruler pair that the zoom makes and removes.
#include "ChartViewFixture.h"

#include "framework/CCmdUI.h"
#include "view/OVRulerBar.h"

namespace {

// Keeps what an update handler set.
struct StateUI : CCmdUI {
    // Starts as disabled, so an item whose handler never calls Enable reads as disabled in the
    // tests.
    bool enabled = false;
    int checked = 0;
    void Enable(bool on) override { enabled = on; }
    void SetCheck(int check) override { checked = check; }
};

// The tests write the document's defaults directly through the pointer kept here. Command and
// Enabled hide the fixture's functions of the same name.
class ChartZoom : public ChartViewTest {
protected:
    // The base comes first because NewView needs its windows. A failed ASSERT here keeps the test
    // body from running, so the tests use view_ and defaults without checking them.
    void SetUp() override
    {
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        defaults = Document()->GetDefaults();
        ASSERT_TRUE(defaults);
    }
    // Sent to the frame, not the view, the way a menu choice arrives. SendMessage returns after
    // the handler has run, so the new zoom can be read at once.
    void Command(UINT id) { ::SendMessageA(Frame()->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    bool Enabled(UINT id)
    {
        StateUI ui;
        ui.m_nID = id;
        ui.DoUpdate(view_, true);
        return ui.enabled;
    }
    // True only for the complete pair. Where rulers must be gone, the tests ask the frame for each
    // one, since a false result here could still leave one of them.
    bool Rulers() const { return Frame()->GetVerticalRuler() && Frame()->GetHorizontalRuler(); }
    OVDocDefaults* defaults = nullptr;
};

TEST_F(ChartZoom, TheStepsGoToTheNextPresetAndStopAtTheEnds)
{
    // A mode of -1 means that the step chose no mode, as at the ends: 40 stays 40 going down and
    // 400 stays 400 going up. 400 has no mode of its own, so reaching it from 250 gives
    // kZoomOther.
    struct Case {
        int from, up, upMode, down, downMode;
    };
    const Case cases[] = {
        {40, 50, OVDrawingWindow::kZoom50, 40, -1},      {60, 75, OVDrawingWindow::kZoom75, 50, OVDrawingWindow::kZoom50},
        {75, 100, OVDrawingWindow::kZoom100, 50, OVDrawingWindow::kZoom50},
        {250, 400, OVDrawingWindow::kZoomOther, 200, OVDrawingWindow::kZoom200},
        {400, 400, -1, 200, OVDrawingWindow::kZoom200},
    };
    for (const Case& c : cases) {
        // Reset before each call, so that a mode left over from the previous step cannot pass for
        // this one.
        int mode = -1;
        EXPECT_EQ(OVChartWindow::NextZoomUp(c.from, &mode), c.up) << c.from;
        EXPECT_EQ(mode, c.upMode) << c.from;
        mode = -1;
        EXPECT_EQ(OVChartWindow::NextZoomDown(c.from, &mode), c.down) << c.from;
        EXPECT_EQ(mode, c.downMode) << c.from;
    }
}

TEST_F(ChartZoom, IncreaseAndDecreaseAreEnabledInsideTheirRangeAndSetTheMode)
{
    view_->SetZoom(400);
    EXPECT_FALSE(Enabled(OVChartWindow::kIncreaseViewCommand));
    view_->SetZoom(50);
    EXPECT_FALSE(Enabled(OVChartWindow::kDecreaseViewCommand));
    // 60 lies between two presets: the first step goes to 75 and the second to 100, each setting
    // the matching mode.
    view_->SetZoom(60);
    EXPECT_TRUE(Enabled(OVChartWindow::kIncreaseViewCommand));
    Command(OVChartWindow::kIncreaseViewCommand);
    EXPECT_EQ(view_->GetZoom(), 75);
    EXPECT_EQ(view_->GetViewMode(), OVDrawingWindow::kZoom75);
    Command(OVChartWindow::kIncreaseViewCommand);
    EXPECT_EQ(view_->GetZoom(), 100);
    // The step set mode 2: the 100% preset now does nothing at all.
    Command(OVChartWindow::kZoom100Command);
    EXPECT_EQ(view_->GetZoom(), 100);
    Command(OVChartWindow::kZoom200Command);
    EXPECT_EQ(view_->GetZoom(), 200);
    EXPECT_EQ(view_->GetViewMode(), OVDrawingWindow::kZoom200);
    // At 200 % the scroll extent is twice the drawing plus one pixel, with h giving the width and
    // v the height.
    const SIZE total = static_cast<CScrollView*>(view_)->GetTotalSize();
    const VPoint size = Drawing()->GetSize();
    EXPECT_EQ(total.cx, LONG(size.h * 2 + 1));
    EXPECT_EQ(total.cy, LONG(size.v * 2 + 1));
}

TEST_F(ChartZoom, APresetKeepsTheLastPressAtTheCentre)
{
    // Large enough that at 200 % the pressed point can be scrolled to the centre without meeting
    // an edge. SetSize is called on the drawing itself, so the scroll range is then brought up to
    // date by hand.
    Drawing()->SetSize(VPoint(3000, 3000));
    view_->SetScrollSizeForZoom();
    // VPoint takes the vertical coordinate first: 800 across and 1000 down become 1600 and 2000
    // pixels at 200 %.
    view_->SetLastPress(VPoint(1000, 800));
    Command(OVChartWindow::kZoom200Command);
    RECT client;
    ::GetClientRect(view_->m_hWnd, &client);
    const POINT scroll = view_->GetScrollPosition();
    // The scroll position plus half the client area is the pixel at the centre. The tolerance of 2
    // absorbs the halving of an odd size and rounding.
    EXPECT_NEAR(scroll.x + client.right / 2, 1600, 2);
    EXPECT_NEAR(scroll.y + client.bottom / 2, 2000, 2);
}

TEST_F(ChartZoom, ReducedToFitNeverEnlargesAndStopsAtFivePercent)
{
    // Without rulers the client area does not change with the zoom, so the fit depends on the
    // drawing and the window alone.
    defaults->rulersShown = 0;
    Drawing()->SetSize(VPoint(100, 100));
    Command(OVChartWindow::kReducedToFitCommand);
    EXPECT_EQ(view_->GetZoom(), 100);
    EXPECT_EQ(view_->GetViewMode(), OVDrawingWindow::kZoomFitDrawing);

    // In a client area 600 high this drawing would need 2 %, but the fit stops at 5.
    Drawing()->SetSize(VPoint(30000, 30000));
    Command(OVChartWindow::kReducedToFitCommand);
    EXPECT_EQ(view_->GetZoom(), 5);
    EXPECT_EQ(view_->GetScrollPosition().x, 0);
}

TEST_F(ChartZoom, InFitModeResizingFitsAgainAndInOtherModesTheZoomStays)
{
    defaults->rulersShown = 0;
    Drawing()->SetSize(VPoint(2000, 1600));
    Command(OVChartWindow::kReducedToFitCommand);
    SizeFrame(400, 300);
    RECT client;
    ::GetClientRect(view_->m_hWnd, &client);
    // The tighter direction wins, and fractions are cut off. The drawing is 1600 wide and 2000
    // high, so a client area of exactly 400 x 300 allows 25 and 15, giving 15.
    const int expected = std::min(int(client.right / 1600.0 * 100), int(client.bottom / 2000.0 * 100));
    EXPECT_EQ(view_->GetZoom(), std::max(expected, 5));
    // Shows that the zoom really followed the smaller window.
    EXPECT_LT(view_->GetZoom(), 30);

    // The mode must leave kZoomFitDrawing, or the next resize would fit again and replace the 75.
    view_->SetViewMode(OVDrawingWindow::kZoom75);
    view_->SetZoom(75);
    SizeFrame(500, 420);
    EXPECT_EQ(view_->GetZoom(), 75);
}

TEST_F(ChartZoom, TheZoomMakesAndRemovesTheRulers)
{
    defaults->rulersShown = 1;
    Command(OVChartWindow::kZoom50Command);
    EXPECT_TRUE(Rulers()) << "50 % keeps the rulers";
    // 40 % is set directly because no preset command leads there. Below 50 % both rulers go.
    view_->SetViewMode(OVDrawingWindow::kZoomOther);
    view_->SetZoom(40);
    EXPECT_FALSE(Frame()->GetVerticalRuler());
    EXPECT_FALSE(Frame()->GetHorizontalRuler());
    Command(OVChartWindow::kZoom100Command);
    EXPECT_TRUE(Rulers()) << "choosing 100% makes them again";
    Command(OVChartWindow::kReducedToFitCommand);
    EXPECT_FALSE(Frame()->GetVerticalRuler());
    Command(OVChartWindow::kZoom200Command);
    ASSERT_TRUE(Rulers());
    // The view lies beside the rulers.
    RECT viewRect;
    ::GetWindowRect(view_->m_hWnd, &viewRect);
    // Turned into the frame's client coordinates, the view's corner is offset by one ruler
    // thickness each way.
    POINT corner = {viewRect.left, viewRect.top};
    ::ScreenToClient(Frame()->m_hWnd, &corner);
    EXPECT_EQ(corner.x, OVRulerBar::kThickness);
    EXPECT_EQ(corner.y, OVRulerBar::kThickness);
    EXPECT_EQ(Frame()->GetHorizontalRuler()->GetView(), view_);
    EXPECT_TRUE(Frame()->GetHorizontalRuler()->IsHorizontal());
    EXPECT_FALSE(Frame()->GetVerticalRuler()->IsHorizontal());

    // Creating again does nothing: one pair a frame.
    OVRulerBar* vertical = Frame()->GetVerticalRuler();
    EXPECT_TRUE(view_->CreateRulers());
    EXPECT_EQ(Frame()->GetVerticalRuler(), vertical);
}

TEST_F(ChartZoom, WithTheRulersSwitchOffNoZoomMakesRulers)
{
    defaults->rulersShown = 0;
    // Writing the switch does not touch the open window; ShowRulers applies it, leaving no rulers
    // for 0 and making the pair for 1.
    Document()->ShowRulers();
    EXPECT_FALSE(Frame()->GetVerticalRuler());
    for (UINT id : {OVChartWindow::kZoom50Command, OVChartWindow::kZoom200Command, OVChartWindow::kZoom100Command})
        Command(id);
    EXPECT_FALSE(Frame()->GetVerticalRuler());
    EXPECT_FALSE(Frame()->GetHorizontalRuler());
    defaults->rulersShown = 1;
    Document()->ShowRulers();
    EXPECT_TRUE(Rulers());
}

TEST_F(ChartZoom, TheGridSwitchesToggleWithoutMarkingTheDocument)
{
    // The old values are kept because the test checks for a change, whatever the defaults start
    // with.
    const uint8_t grid = defaults->gridVisible, snap = defaults->snapToGrid;
    // Cleared first, so that IsModified below speaks for the two grid commands and not for the
    // creation of the document.
    Document()->SetModifiedFlag(false);
    Command(OVChartWindow::kVisibleGridCommand);
    Command(OVChartWindow::kSnapToGridCommand);
    EXPECT_NE(defaults->gridVisible, grid);
    EXPECT_NE(defaults->snapToGrid, snap);
    EXPECT_FALSE(Document()->IsModified());
    StateUI ui;
    ui.m_nID = OVChartWindow::kVisibleGridCommand;
    ui.DoUpdate(view_, true);
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(ui.checked, defaults->gridVisible ? 1 : 0);
}

} // namespace
