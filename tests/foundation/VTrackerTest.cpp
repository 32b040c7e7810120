/*
 * Drives a mouse drag on a real window and checks what it draws, when it ends and how its offset
 * is worked out. The fixture fixes the clock and the keyboard; a test starts the tracker, adds
 * outlines, then sends mouse messages or pumps timer ticks. Each move turns the mouse position
 * into an offset from the anchor, which snapping and limits may change, and moves the outlines
 * there. Drawing an outline twice in one place restores the pixels, so counting black pixels shows
 * whether drawing and erasing are balanced. A release ends in Apply, while an abort erases the
 * outlines without it.
 */
#include <gtest/gtest.h>

#include "ModalityTestWindow.h"
#include "foundation/VCommandCenter.h"
#include "foundation/VTracker.h"
#include "foundation/imgPort.h"
#include "framework/Clock.h"
#include "framework/KeyState.h"
#include "support/MessagePump.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// A pixel position as a pair that tests compare and print.
std::pair<LONG, LONG> XY(POINT point) { return {point.x, point.y}; }

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Remembers how each drag ended.
class RecordingTracker : public VTracker {
public:
    std::vector<uint32_t> applied;
    VPoint appliedDelta;
    bool shownAtApply = false;

    // Notes the state at the moment of the call, since by the time the test looks, the drag is
    // over. This is how a test can tell that the outlines were erased before Apply ran.
    void Apply(uint32_t flags) override
    {
        applied.push_back(flags);
        appliedDelta = ShownDelta();
        shownAtApply = IsShown();
    }
};

// A drag on a real window, with the clock and the keyboard fixed.
struct TrackerTest : ::testing::Test {
    // The time in milliseconds that the tracker sees. It stands still until a test changes it, so
    // the time thresholds can be hit exactly.
    DWORD now = 5000;
    ModalityTestWindow window{200, 150};
    // Declared after the window and so destroyed before it, which means the fixture's tracker
    // never outlives its window.
    RecordingTracker tracker;

    void SetUp() override
    {
        GetCommandCenter().Init();
        // The lambda reads the member on each call, so a later change to now takes effect at once.
        Clock::FixTickCount([this] { return now; });
        KeyState::Fix([](int) { return false; });
    }
    void TearDown() override
    {
        // A test may finish in the middle of a drag. Ending it here gives back the capture and the
        // timer while the window still exists and the clock is still fixed.
        tracker.Abort();
        Clock::Reset();
        KeyState::Reset();
    }

    HWND Hwnd() { return window.WindowHandle(); }
    // Starts a drag at client (x, y), which is also the document point at
    // zoom 100 without scrolling, with one rectangle outline.
    void StartWithRect(int x, int y, const VRect& rect, uint16_t mode = 3)
    {
        // VPoint takes the vertical part first, hence y before x. A failed ASSERT in this helper
        // leaves the helper alone, and the calling test runs on.
        ASSERT_TRUE(tracker.Start(&window, VPoint(int16_t(y), int16_t(x)), mode));
        ASSERT_TRUE(tracker.AddOutlineShape(rect, VDragOutline::kRectangle, 1, VColor::kBlack, 3, VColor::kWhite, 1));
    }
    void Move(int x, int y, WPARAM keys = MK_LBUTTON) { window.SendMouse(WM_MOUSEMOVE, x, y, keys); }
    int BlackIn(const RECT& area) { return window.Surface().CountPixels(area, kBlack); }
    int AllBlack() { return window.Surface().CountPixels(kBlack); }
    // Being installed means that the window owns the tracker; the owner is null again once the
    // drag has ended.
    bool Installed() { return tracker.Owner() == &window; }
};

// The frame pixels of a rectangle outline at device rectangle r.
int FramePixels(const RECT& r)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    // The four sides count each corner twice, so 4 is taken off. A 30 by 30 rectangle gives 60 +
    // 60 - 4 = 116.
    return 2 * w + 2 * h - 4;
}

} // namespace

TEST_F(TrackerTest, StartCapturesInstallsAndStartsItsTimer)
{
    ASSERT_TRUE(tracker.Start(&window, VPoint(20, 30), 3));
    EXPECT_EQ(Hwnd(), ::GetCapture());
    EXPECT_TRUE(Installed());
    EXPECT_EQ(VModalityHost::kMessageList, tracker.ListKind());
    EXPECT_EQ(0x8000, tracker.Priority());
    EXPECT_NE(0u, tracker.TimerId());
    EXPECT_EQ(VTracker::kNoLimits, tracker.Limits());
    EXPECT_EQ(VPoint(1, 1), tracker.Step());
    EXPECT_EQ(VPoint(20, 30), tracker.Anchor());
    EXPECT_FALSE(tracker.Start(nullptr, VPoint(), 3));

    // The arguments are the origin, the step and whether to snap.
    tracker.SetGrid(VPoint(3, 4), VPoint(0, -5), true);
    EXPECT_EQ(VPoint(1, 1), tracker.Step()); // steps below 1 become 1
    EXPECT_EQ(VPoint(3, 4), tracker.GridOrigin());
    EXPECT_TRUE(tracker.Snaps());
    tracker.SetLimits(VRect(0, 0, 10, 10));
    EXPECT_EQ(VRect(0, 0, 10, 10), tracker.Limits());
}

TEST_F(TrackerTest, LimitsNeedTheModeThatAllowsThem)
{
    // Mode 2 ignores SetLimits, whereas mode 3 in the test above accepts the same rectangle.
    ASSERT_TRUE(tracker.Start(&window, VPoint(), 2));
    tracker.SetLimits(VRect(0, 0, 10, 10));
    EXPECT_EQ(VTracker::kNoLimits, tracker.Limits());
}

TEST_F(TrackerTest, APressBecomesADragByTimeAndDistance)
{
    ASSERT_TRUE(tracker.Start(&window, VPoint(100, 100), 3));
    struct Case {
        DWORD elapsed;
        int dv, dh;
        bool moved;
    };
    // The distance needed falls with time since the press. At once, 17 units are needed and 16 are
    // too few; at 501 ms, 3 are enough and 2 are not; at 1001 ms none are needed. Each axis is
    // judged alone, so 16 down and 16 across is still no drag.
    const Case cases[] = {
        {0, 0, 3, false},   {0, 3, 0, false},   {0, 16, 16, false}, {0, 0, 17, true},  {0, -17, 0, true},
        {500, 2, 0, false}, {501, 2, 2, false}, {501, 0, 3, true},  {501, -3, 0, true},
        {1000, 0, 0, false}, {1001, 0, 0, true},
    };
    for (const Case& c : cases) {
        now = 5000 + c.elapsed;
        EXPECT_EQ(c.moved, tracker.HasMovedEnough(VPoint(int16_t(100 + c.dv), int16_t(100 + c.dh)), 0))
            << c.elapsed << " " << c.dv << " " << c.dh;
    }
}

TEST_F(TrackerTest, OutlinesFollowTheMouseAndLeaveThePixelsAsTheyWere)
{
    StartWithRect(20, 20, VRect(10, 10, 40, 40));
    Move(23, 20); // 3 units in the first half second: not yet a drag
    EXPECT_FALSE(tracker.IsShown());
    EXPECT_EQ(0, AllBlack());

    Move(40, 50); // 20 across, 30 down
    ASSERT_TRUE(tracker.IsShown());
    EXPECT_EQ(VPoint(30, 20), tracker.ShownDelta());
    // The 30 by 30 rectangle at 10,10 moved by 20 across and 30 down. RECT has left before top,
    // while VRect and VPoint have the vertical part first.
    RECT at = {30, 40, 60, 70};
    EXPECT_EQ(FramePixels(at), AllBlack());
    // The count inside the rectangle equals the count for the whole surface above, so nothing was
    // drawn elsewhere.
    EXPECT_EQ(FramePixels(at), BlackIn(at));
    EXPECT_EQ(kWhite, window.Surface().Pixel(45, 55)); // no fill

    Move(45, 50); // the old place is erased, the new one drawn
    RECT next = {35, 40, 65, 70};
    EXPECT_EQ(FramePixels(next), AllBlack());
    EXPECT_EQ(FramePixels(next), BlackIn(next));

    EXPECT_EQ(0, window.SendMouse(WM_LBUTTONUP, 45, 50));
    EXPECT_EQ(0, AllBlack());
    ASSERT_EQ(1u, tracker.applied.size());
    EXPECT_EQ(uint32_t(VTracker::kReleased), tracker.applied[0]);
    // The release is at 45,50 and the press was at 20,20, so the final offset is 30 down and 25
    // across.
    EXPECT_EQ(VPoint(30, 25), tracker.appliedDelta);
    EXPECT_FALSE(tracker.shownAtApply); // erased before Apply
    EXPECT_FALSE(Installed());
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(0u, tracker.TimerId());
    EXPECT_FALSE(window.HandledItself(WM_LBUTTONUP));
    // Each drawing port taken from the window during the drag must have been given back.
    EXPECT_EQ(0, window.PortsOutstanding());
}

TEST_F(TrackerTest, AClickWithoutMovementStillApplies)
{
    StartWithRect(20, 20, VRect(10, 10, 40, 40));
    // At 900 ms a drag needs more than 2 units and the mouse moves 1, so no outline is shown.
    // Apply is called all the same.
    now += 900;
    window.SendMouse(WM_LBUTTONUP, 21, 20, MK_SHIFT);
    ASSERT_EQ(1u, tracker.applied.size());
    EXPECT_EQ(uint32_t(VTracker::kReleased | VTracker::kShift), tracker.applied[0]);
    EXPECT_EQ(0, AllBlack());
    // No port was even requested, so nothing was drawn and erased again in between.
    EXPECT_EQ(0, window.PortsAcquired());
}

TEST_F(TrackerTest, HoldingStillShowsTheOutlinesOnATimerTickAfterOneSecond)
{
    StartWithRect(20, 20, VRect(10, 10, 40, 40));
    now += 1100;
    // No mouse move since the press: the ticks do nothing.
    PumpUntil([] { return false; }, 50);
    EXPECT_FALSE(tracker.IsShown());

    // Back to the moment of the press, so that the move itself falls in the early period and does
    // not show the outlines. The tick after the clock goes forward has to do it.
    now -= 1100;
    Move(21, 20);
    EXPECT_FALSE(tracker.IsShown());
    now += 1100;
    EXPECT_TRUE(PumpUntil([&] { return tracker.IsShown(); }));
    // The tick uses the place of the last move, one unit to the right of the press.
    EXPECT_EQ(VPoint(0, 1), tracker.ShownDelta());
    // Once the drag shows, the tracker takes its ticks.
    window.ClearHandled();
    PumpUntil([] { return false; }, 50);
    EXPECT_FALSE(window.HandledItself(WM_TIMER));
}

TEST_F(TrackerTest, SnapsToTheNearestGridLineOnBothSides)
{
    StartWithRect(0, 0, VRect(100, 100, 120, 120));
    struct Case {
        bool snap;
        uint32_t flags;
        int16_t origin;
        int16_t offset;
        int16_t expected;
    };
    // A value halfway between two lines goes to the higher one: 5 becomes 10 and -5 becomes 0.
    // With origin 3 the offset plus 3 lands on a multiple of 10, so 4 becomes 7 and -4 becomes -3.
    // Flag 0x10 inverts the snap setting, which turns snapping off in one case and on in two.
    const Case cases[] = {
        {true, 0, 0, 4, 0},      {true, 0, 0, 5, 10},     {true, 0, 0, 14, 10},   {true, 0, 0, 15, 20},
        {true, 0, 0, -4, 0},     {true, 0, 0, -5, 0},     {true, 0, 0, -6, -10},  {true, 0, 0, -14, -10},
        {true, 0, 0, -16, -20},  {true, 0, 0, -26, -30},  {true, 0, 3, 4, 7},     {true, 0, 3, -4, -3},
        {true, 0x10, 0, 4, 4},   {false, 0, 0, 4, 4},     {false, 0x10, 0, 4, 0}, {false, 0x10, 0, -7, -10},
    };
    for (const Case& c : cases) {
        tracker.SetGrid(VPoint(c.origin, c.origin), VPoint(10, 10), c.snap);
        // The same number on both axes, so each row checks the vertical and the horizontal
        // calculation together.
        VPoint offset(c.offset, c.offset);
        tracker.SnapToGrid(offset, c.flags);
        EXPECT_EQ(VPoint(c.expected, c.expected), offset)
            << c.snap << " " << c.flags << " " << c.origin << " " << c.offset;
    }
}

TEST_F(TrackerTest, SnappingKeepsTheDragInsideTheLimitsByWholeSteps)
{
    StartWithRect(0, 0, VRect(0, 0, 20, 20));
    tracker.SetLimits(VRect(3, 3, 100, 100));
    tracker.SetGrid(VPoint(), VPoint(10, 10), true);
    VPoint offset(4, 94); // snaps to (0, 90): above the limit's top, past its right
    tracker.SnapToGrid(offset, 0);
    // Down, 0 would leave the top edge above 3, so one step is added. Across, 90 would put the
    // right edge at 110, so one step is taken off and it ends exactly at 100. Both results are
    // still on the grid.
    EXPECT_EQ(VPoint(10, 80), offset);
}

TEST_F(TrackerTest, LimitsPushTheOutlinesBack)
{
    StartWithRect(0, 0, VRect(0, 0, 90, 50));
    struct Case {
        VRect limits;
        VPoint offset;
        VPoint expected;
    };
    // The outline is 90 high and 50 wide. In the first row an offset of 20 puts its bottom at 110,
    // 10 too far, so 10 remains. In the second the top is pulled from -5 to 0, and 70 across is
    // cut to 50.
    const Case cases[] = {
        {VRect(0, 0, 100, 100), VPoint(20, 0), VPoint(10, 0)},
        {VRect(0, 0, 100, 100), VPoint(-5, 70), VPoint(0, 50)},
        {VRect(0, 0, 100, 100), VPoint(5, 5), VPoint(5, 5)},
        // Smaller than the outlines: the top and left edges meet the limits.
        {VRect(10, 10, 50, 30), VPoint(0, 0), VPoint(10, 10)},
        {VTracker::kNoLimits, VPoint(-30000, 30000), VPoint(-30000, 30000)},
    };
    for (const Case& c : cases) {
        tracker.SetLimits(c.limits);
        // PinToLimits changes its argument in place, so it works on a copy and the failure message
        // still shows the input.
        VPoint offset = c.offset;
        tracker.PinToLimits(offset, 0);
        EXPECT_EQ(c.expected, offset) << c.offset.v << "," << c.offset.h;
    }
}

TEST_F(TrackerTest, ControlInAMoveInvertsSnapping)
{
    StartWithRect(0, 0, VRect(0, 0, 20, 20));
    tracker.SetGrid(VPoint(), VPoint(10, 10), true);
    Move(24, 33);
    // With a step of 10, 33 down becomes 30 and 24 across becomes 20. The same position with
    // Control held gives the exact values.
    EXPECT_EQ(VPoint(30, 20), tracker.ShownDelta());
    Move(24, 33, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(VPoint(33, 24), tracker.ShownDelta());
    EXPECT_EQ(uint32_t(VTracker::kLeftDown | VTracker::kControl | VTracker::kMovedLeftDown), tracker.ShownFlags());
}

TEST_F(TrackerTest, KeysAndPressesThatAbortTheDrag)
{
    struct Case {
        UINT message;
        WPARAM wParam;
        bool aborts;
    };
    // Space, Shift, Control and Alt leave the drag running as key presses. A space arriving as
    // WM_CHAR does abort it, and so does a second press of the left button.
    const Case cases[] = {
        {WM_KEYDOWN, VK_SPACE, false}, {WM_KEYDOWN, VK_SHIFT, false}, {WM_KEYDOWN, VK_CONTROL, false},
        {WM_KEYDOWN, VK_MENU, false},  {WM_KEYDOWN, VK_ESCAPE, true}, {WM_KEYDOWN, 'A', true},
        {WM_CHAR, ' ', true},          {WM_LBUTTONDOWN, MK_LBUTTON, true},
    };
    for (const Case& c : cases) {
        window.ClearHandled();
        // On the heap, because each case ends its tracker with Release, which is itself part of
        // what is tested.
        auto* drag = new RecordingTracker;
        ASSERT_TRUE(drag->Start(&window, VPoint(20, 20), 3));
        ASSERT_TRUE(drag->AddOutlineShape(VRect(10, 10, 40, 40), VDragOutline::kRectangle, 1, VColor::kBlack, 3,
                                          VColor::kWhite, 1));
        Move(60, 60);
        ASSERT_TRUE(drag->IsShown());
        ::SendMessageA(Hwnd(), c.message, c.wParam, MAKELPARAM(60, 60));
        EXPECT_EQ(!c.aborts, drag->Owner() == &window) << c.message << " " << c.wParam;
        EXPECT_EQ(!c.aborts, drag->IsShown());
        // The press at 20,20 and the move to 60,60 shift the outline by 40 both ways, from 10..40
        // to 50..80.
        EXPECT_EQ(c.aborts ? 0 : FramePixels(RECT{50, 50, 80, 80}), AllBlack());
        EXPECT_TRUE(window.HandledItself(c.message)); // never taken
        // Must be read before Release below, after which the tracker may no longer be used.
        EXPECT_TRUE(drag->applied.empty());
        if (c.aborts) {
            EXPECT_EQ(nullptr, ::GetCapture());
            EXPECT_EQ(0u, drag->TimerId());
            EXPECT_EQ(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)), ::GetCursor());
        }
        // In the cases that did not abort, the drag is still showing here, so Release itself has
        // to erase the outline.
        drag->Release();
        EXPECT_EQ(0, AllBlack());
    }
}

TEST_F(TrackerTest, StartingADragInProgressAgainIsRefusedAndChangesNothing)
{
    StartWithRect(20, 20, VRect(10, 10, 40, 40));
    Move(60, 60);
    ASSERT_TRUE(tracker.IsShown());
    uint32_t timer = tracker.TimerId();
    // A second Start must not reset the shown state, the anchor or the timer. If it did, the
    // outline on the screen could no longer be erased.
    EXPECT_FALSE(tracker.Start(&window, VPoint(5, 5), 3));
    EXPECT_TRUE(tracker.IsShown());
    EXPECT_EQ(VPoint(20, 20), tracker.Anchor());
    EXPECT_EQ(timer, tracker.TimerId());
    ::SendMessageA(Hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(0, AllBlack()); // the outlines were still known to be shown
}

TEST_F(TrackerTest, LosingTheMouseToAnotherWindowAbortsTheDrag)
{
    // A total size larger than the window makes scrolling possible; without it the missing scroll
    // at the end would prove nothing.
    window.SetTotalSize(SIZE{1000, 1000});
    StartWithRect(100, 50, VRect(40, 90, 60, 110));
    Move(250, 50); // outside: the ticks scroll
    ASSERT_TRUE(tracker.IsShown());
    ModalityTestWindow other{50, 50};
    ::SetCapture(other.WindowHandle()); // as a message box would
    // Windows tells the old window about the lost capture within the SetCapture call, so the drag
    // is already over here without pumping messages.
    EXPECT_FALSE(Installed());
    EXPECT_EQ(0u, tracker.TimerId());
    EXPECT_EQ(0, AllBlack());
    EXPECT_TRUE(tracker.applied.empty());
    const POINT scroll = window.GetScrollPoint();
    // Lets any leftover ticks arrive. The scroll position must stay put although the mouse was
    // last seen outside the window.
    PumpUntil([] { return false; }, 40);
    EXPECT_EQ(XY(scroll), XY(window.GetScrollPoint()));
    EXPECT_EQ(other.WindowHandle(), ::GetCapture()); // not taken back
    ::ReleaseCapture();
}

TEST_F(TrackerTest, ReleasingADragInProgressAbortsIt)
{
    auto* dragging = new RecordingTracker;
    ASSERT_TRUE(dragging->Start(&window, VPoint(20, 20), 3));
    ASSERT_TRUE(dragging->AddOutlineShape(VRect(10, 10, 40, 40), VDragOutline::kOval, 1, VColor::kBlack, 3,
                                          VColor::kWhite, 1));
    Move(60, 60);
    ASSERT_TRUE(dragging->IsShown());
    EXPECT_GT(AllBlack(), 0);
    dragging->Release();
    EXPECT_EQ(0, AllBlack());
    // The tracker must leave the window's list before it goes away, or the window would pass its
    // next message to a dead object.
    EXPECT_EQ(nullptr, window.ModalityList(VModalityHost::kMessageList).Head());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(TrackerTest, AWindowDestroyedDuringADragLeavesTheTrackerSafeToEnd)
{
    // Held by a pointer so that the window can be destroyed while the tracker on the stack lives
    // on.
    auto doomed = std::make_unique<ModalityTestWindow>(200, 150);
    RecordingTracker drag;
    ASSERT_TRUE(drag.Start(doomed.get(), VPoint(20, 20), 3));
    ASSERT_TRUE(drag.AddOutlineShape(VRect(10, 10, 40, 40), VDragOutline::kRectangle, 1, VColor::kBlack, 3,
                                     VColor::kWhite, 1));
    doomed->SendMouse(WM_MOUSEMOVE, 60, 60, MK_LBUTTON);
    ASSERT_TRUE(drag.IsShown());
    uint32_t timer = drag.TimerId();
    ASSERT_NE(0u, timer);
    doomed.reset();
    // The dying window detaches the tracker, so Abort below must end the drag without a window to
    // draw in or to ask for the timer.
    EXPECT_EQ(nullptr, drag.Owner());

    drag.Abort();
    EXPECT_EQ(0u, drag.TimerId());
    EXPECT_TRUE(drag.applied.empty());
    // The command centre's timer slot was given back.
    uint32_t again = GetCommandCenter().StartTimer(Hwnd(), 1000);
    // Getting the same identifier again shows that the slot was free. If Abort had kept it, the
    // new timer would have received another.
    EXPECT_EQ(timer, again);
    GetCommandCenter().StopTimer(again);
}

TEST_F(TrackerTest, OutlinesCannotBeAddedWhileShown)
{
    StartWithRect(20, 20, VRect(10, 10, 40, 40));
    EXPECT_FALSE(tracker.AddOutline(nullptr));
    Move(60, 60);
    // On the stack, so a tracker that took it over in spite of the refusal would later try to
    // delete an object it must not.
    VDragOutline extra; // refused, so the caller keeps it
    extra.Init(VRect(0, 0, 5, 5), VDragOutline::kRectangle);
    EXPECT_FALSE(tracker.AddOutline(&extra));
    EXPECT_FALSE(tracker.AddOutlineShape(VRect(), VDragOutline::kOval, 1, VColor::kBlack, 3, VColor::kWhite, 1));
    EXPECT_EQ(nullptr, extra.Owner());
}

TEST_F(TrackerTest, ShapesAndHeldEdges)
{
    struct Case {
        uint16_t kind;
        VRect base;
        VPoint offset;
        VRect current;
    };
    // The low byte is the shape and the higher bits hold edges in place: 0x0300 keeps top and
    // left, 0x0C00 keeps bottom and right. The offset is applied to the base rectangle, which
    // itself does not change.
    const Case cases[] = {
        {0x0002, VRect(0, 0, 10, 20), VPoint(5, 7), VRect(5, 7, 15, 27)},
        {0x0301, VRect(0, 0, 10, 20), VPoint(5, 7), VRect(0, 0, 15, 27)}, // the line's first end stays
        {0x0C02, VRect(0, 0, 10, 20), VPoint(5, 7), VRect(5, 7, 10, 20)},
    };
    for (const Case& c : cases) {
        VDragOutline outline;
        outline.Init(c.base, c.kind);
        EXPECT_TRUE(outline.Offset(c.offset, 0));
        EXPECT_EQ(c.current, outline.Current());
        EXPECT_EQ(c.base, outline.Base());
    }
}

TEST_F(TrackerTest, EveryShapeDrawnTwiceLeavesThePixelsAsTheyWere)
{
    const uint16_t kinds[] = {VDragOutline::kLine, VDragOutline::kRectangle, VDragOutline::kRoundRect,
                              VDragOutline::kOval, VDragOutline::kLine | VDragOutline::kNoNormalize};
    // Neither black nor white, so a shape that simply painted over the pixels in a fixed colour
    // could not restore them.
    window.Surface().Fill(RGB(30, 120, 200));
    for (uint16_t kind : kinds) {
        VDragOutline outline;
        outline.Init(VRect(60, 80, 10, 20), kind); // upside down: normalised unless a line
        outline.SetPenWidth(3);
        imgPort* port = window.AcquirePort();
        ASSERT_TRUE(outline.Draw(port));
        int changed = window.Surface().CountPixels(RGB(30, 120, 200));
        // At least one pixel must have changed; otherwise a Draw that did nothing would pass the
        // second check too.
        EXPECT_LT(changed, 200 * 150) << kind;
        ASSERT_TRUE(outline.Draw(port));
        window.ReleasePort(port);
        EXPECT_EQ(200 * 150, window.Surface().CountPixels(RGB(30, 120, 200))) << kind;
    }
}

namespace {
// An outline whose drawing fails. Its Draw has the body of the key-state
// lambda in SetUp; the build must keep the two apart.
class FailingTrackerOutline : public VDragOutline {
public:
    bool Draw(imgPort*) override { return false; }
};
} // namespace

TEST_F(TrackerTest, FeedbackIsAllOrNothing)
{
    auto* first = new VDragOutline;
    auto* second = new VDragOutline;
    auto* broken = new FailingTrackerOutline;
    first->Init(VRect(10, 10, 30, 30), VDragOutline::kRectangle);
    second->Init(VRect(50, 50, 70, 70), VDragOutline::kOval);
    broken->Init(VRect(0, 0, 5, 5), VDragOutline::kRectangle);
    VTracker holder; // owns its outlines from here on
    ASSERT_TRUE(holder.AddOutline(broken));
    ASSERT_TRUE(holder.AddOutline(second));
    // New outlines go to the front. The broken one was added first and is therefore drawn last,
    // after two outlines are already on the surface.
    ASSERT_TRUE(holder.AddOutline(first)); // list: first, second, broken
    EXPECT_EQ(&holder, first->Owner());
    EXPECT_EQ(second, first->Next());

    imgPort* port = window.AcquirePort();
    // When the third outline fails, the two drawn before it must be taken back, which leaves no
    // black pixels.
    EXPECT_FALSE(VDragOutline::DrawOutlines(holder.Outlines(), port));
    window.ReleasePort(port);
    EXPECT_EQ(0, AllBlack());
    EXPECT_FALSE(VDragOutline::DrawOutlines(holder.Outlines(), nullptr));

    VRect bounds(1, 2, 3, 4);
    // Without outlines the rectangle passed in is left as it was, so a caller must give it a value
    // beforehand.
    VDragOutline::GetOutlinesBounds(nullptr, VPoint(), bounds, 0);
    EXPECT_EQ(VRect(1, 2, 3, 4), bounds);
    VDragOutline::GetOutlinesBounds(holder.Outlines(), VPoint(1, 2), bounds, 0);
    // The bases together span 0,0 to 70,70; the offset of 1 down and 2 across moves that to
    // 1,2,71,72.
    EXPECT_EQ(VRect(1, 2, 71, 72), bounds);
}

TEST_F(TrackerTest, AutoScrollDeltaIsTheDistanceBeyondTheVisibleArea)
{
    ASSERT_TRUE(tracker.Start(&window, VPoint(), 3));
    // Scroll positions, sizes and deltas in pixels (x across, y down); the
    // point in document units (v, h).
    struct Case {
        int zoom;
        POINT scroll;
        SIZE total;
        VPoint point;
        POINT expected;
    };
    // The window shows 200 by 150 pixels. At zoom 200, 150 units across is pixel 300, 100 beyond
    // the right edge. At zoom 400 with scroll 32700, 8230 units is pixel 32920 and the edge is at
    // 32900, which leaves 20. Such positions do not fit in 16 bits, so the calculation has to be
    // done in a wider type.
    const Case cases[] = {
        {100, {0, 0}, {1000, 1000}, VPoint(50, 250), {50, 0}},
        {100, {0, 0}, {1000, 1000}, VPoint(50, -20), {0, 0}}, // nothing to the left
        {100, {100, 0}, {1000, 1000}, VPoint(50, 80), {-20, 0}},
        {100, {0, 100}, {1000, 1000}, VPoint(300, 50), {0, 50}},
        {100, {0, 100}, {1000, 1000}, VPoint(90, 50), {0, -10}},
        {100, {0, 0}, {1000, 1000}, VPoint(100, 150), {0, 0}}, // inside
        {200, {0, 0}, {1000, 1000}, VPoint(50, 150), {100, 0}},
        {100, {0, 0}, {0, 1000}, VPoint(300, 300), {0, 150}}, // no width to scroll
        // Past 32767 pixels: a 15300-unit width at 400 %.
        {400, {32700, 0}, {61201, 1000}, VPoint(20, 8230), {20, 0}},
        {400, {40000, 0}, {61201, 1000}, VPoint(20, 9990), {-40, 0}},
        {400, {0, 50000}, {1000, 79201}, VPoint(12550, 20), {0, 50}},
    };
    for (const Case& c : cases) {
        window.SetZoom(c.zoom);
        window.SetScroll(c.scroll);
        window.SetTotalSize(c.total);
        EXPECT_EQ(XY(c.expected), XY(tracker.GetAutoScrollDelta(c.point)))
            << c.zoom << " " << c.point.v << "," << c.point.h;
    }
}

TEST_F(TrackerTest, HoldingTheButtonOutsideScrollsOnEveryTick)
{
    window.SetTotalSize(SIZE{1000, 1000});
    StartWithRect(100, 50, VRect(40, 90, 60, 110));
    Move(250, 50); // 50 beyond the right edge
    // The move scrolls at once, by exactly the distance beyond the edge, without waiting for a
    // tick.
    EXPECT_EQ(XY(POINT{50, 0}), XY(window.GetScrollPoint()));
    ASSERT_TRUE(tracker.IsShown());
    EXPECT_EQ(VPoint(250, 50), VPoint(tracker.LastWhere().h, tracker.LastWhere().v));

    // The ticks go on scrolling and the outlines follow the document point.
    ASSERT_TRUE(PumpUntil([&] { return window.GetScrollPoint().x >= 200; }));
    // The mouse rests 150 to the right of the press and the scrolling adds to that, so the offset
    // grows although no further move arrives.
    EXPECT_GE(tracker.ShownDelta().h, 150 + 50);
    EXPECT_EQ(0, tracker.ShownDelta().v);

    // Back inside: the scrolling stops.
    const POINT scroll = window.GetScrollPoint();
    Move(100, 50);
    PumpUntil([] { return false; }, 60);
    EXPECT_EQ(XY(scroll), XY(window.GetScrollPoint()));

    // It never leaves the scroll range.
    Move(199 + 2000 / 2, 50);
    // The range ends at 1000 - 200 = 800, and the pumping that follows shows that further ticks do
    // not go past it.
    ASSERT_TRUE(PumpUntil([&] { return window.GetScrollPoint().x == 800; }));
    PumpUntil([] { return false; }, 30);
    EXPECT_EQ(800, window.GetScrollPoint().x);
}

TEST_F(TrackerTest, ShownOutlinesAreDrawnAgainAfterARepaint)
{
    StartWithRect(20, 20, VRect(10, 10, 40, 40));
    Move(40, 40);
    ASSERT_TRUE(tracker.IsShown());
    // Counted before the repaint, so that the redrawn outline can be compared with the first one.
    int shown = AllBlack();
    ASSERT_GT(shown, 0);

    window.Surface().Fill(kWhite); // the window repainted its drawing
    imgPort* port = window.AcquirePort();
    window.DrawModalitiesBehind(port, VRect(0, 0, 150, 200));
    EXPECT_EQ(0, AllBlack()); // nothing behind
    // The repaint wiped out the outline while the tracker still counts it as shown. Drawing it
    // again brings the surface back in step; otherwise the erase on release would leave an outline
    // behind.
    window.DrawModalities(port, VRect(0, 0, 150, 200));
    window.ReleasePort(port);
    EXPECT_EQ(shown, AllBlack());

    window.SendMouse(WM_LBUTTONUP, 40, 40);
    EXPECT_EQ(0, AllBlack());
}

TEST_F(TrackerTest, ConstrainPointAnswersForAnotherWindowWithoutTracking)
{
    ModalityTestWindow other{200, 150};
    StartWithRect(0, 0, VRect(0, 0, 20, 20));
    // After half a second more than 2 units are enough, so the move by 10 below starts the drag.
    now += 600;
    Move(10, 10);
    ASSERT_TRUE(tracker.IsShown());
    int here = AllBlack();

    VPoint offset = tracker.ConstrainPoint(&other, VPoint(34, 47), 0, true, VRect(0, 0, 100, 100),
                                           VPoint(10, 10), true);
    // 34 snaps to 30 and 47 to 50, so the 20 by 20 outline appears in the other window with its
    // top at 30 and its left at 50.
    EXPECT_EQ(VPoint(30, 50), offset);
    RECT there = {50, 30, 70, 50};
    EXPECT_EQ(FramePixels(there), other.Surface().CountPixels(there, kBlack));
    EXPECT_EQ(FramePixels(there), other.Surface().CountPixels(kBlack));
    EXPECT_EQ(here, AllBlack());
    // The tracker's own settings and outlines are as they were.
    EXPECT_EQ(VTracker::kNoLimits, tracker.Limits());
    EXPECT_EQ(VPoint(1, 1), tracker.Step());
    EXPECT_FALSE(tracker.Snaps());
    // The drag in the first window moved by 10 both ways. The outline must be back at that place
    // after serving the other window, or the next erase would miss it.
    EXPECT_EQ(VRect(10, 10, 30, 30), tracker.Outlines()->Current());

    // Limits push the answer back; drawing the same place again erases it.
    EXPECT_EQ(VPoint(80, 50), tracker.ConstrainPoint(&other, VPoint(95, 47), 0, false, VRect(0, 0, 100, 100),
                                                     VPoint(10, 10), true));
    // The call before this one passed false for drawing and left the surface alone. This one
    // repeats the first place and so erases it.
    tracker.ConstrainPoint(&other, VPoint(34, 47), 0, true, VRect(0, 0, 100, 100), VPoint(10, 10), true);
    EXPECT_EQ(0, other.Surface().CountPixels(kBlack));
}

TEST_F(TrackerTest, EventFlagsComeFromTheMessageAndAltFromTheKeyboard)
{
    bool alt = false, control = false, shift = false;
    // Control and Shift stay up while the table runs, so those flags can come from wParam alone.
    // Alt has no bit in a mouse message and is asked of the keyboard.
    KeyState::Fix([&](int key) {
        return (key == VK_MENU && alt) || (key == VK_CONTROL && control) || (key == VK_SHIFT && shift);
    });
    struct Case {
        UINT message;
        WPARAM keys;
        bool alt;
        uint32_t expected;
    };
    // The low byte holds buttons and keys, the high byte the kind of event. A double click with
    // Control and Alt gives 0x0400 + 0x20 + 0x10 + 0x01 = 0x0431; the same kinds of event for the
    // right button add 0x2000.
    const Case cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, false, 0x0101},
        {WM_LBUTTONUP, MK_SHIFT, false, 0x0280},
        {WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, true, 0x0431},
        {WM_MOUSEMOVE, 0, false, 0x0800},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_MBUTTON, false, 0x1003},
        {WM_MOUSEMOVE, MK_RBUTTON, false, 0x3004},
        {WM_RBUTTONDOWN, MK_RBUTTON, false, 0x2104},
        {WM_RBUTTONUP, 0, true, 0x2220},
        {WM_RBUTTONDBLCLK, MK_RBUTTON, false, 0x2404},
    };
    for (const Case& c : cases) {
        alt = c.alt;
        VMessage message;
        message.message = c.message;
        message.wParam = c.keys;
        EXPECT_EQ(c.expected, VTracker::EventFlagsFor(message)) << c.message << " " << c.keys;
    }
    alt = false;
    control = true;
    shift = true;
    // Without a message the keyboard answers for all three keys: Shift 0x80 and Control 0x10 make
    // 0x90, and Alt adds 0x20.
    EXPECT_EQ(0x90u, VTracker::KeyboardFlags());
    alt = true;
    EXPECT_EQ(0xB0u, VTracker::KeyboardFlags());
}
