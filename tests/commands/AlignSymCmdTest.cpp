// Aligning, distributing and putting the selection on the grid.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/AlignSymCmd.h"
#include "framework/CWinApp.h"
#include "framework/CWnd.h"
#include "model/OVDocDefaults.h"

#include <string>

namespace {

// Runs alignment, distribution and grid commands through a chart window and checks the rectangles
// they leave, together with undo, redo and the Align Again menu item. Tests place and select
// symbols, Post builds a command of one kind and runs it at once, and Rects reads the bounds back
// in the order of the ids, so one comparison covers the whole list. Rectangles are written top,
// left, bottom, right. A test that looks at the menu has to call MakeMainWindowMenu first, and
// TearDown takes that window away again.
class AlignSymCmdTest : public EditCommandsTest {
protected:
    void TearDown() override
    {
        // Null unless the test called MakeMainWindowMenu. The application's pointer and the
        // frame's handle are cleared before the window goes, so neither refers to a destroyed
        // window; the menu goes with the window.
        if (menuWindow) {
            app.m_pMainWnd = nullptr;
            frame.Detach();
            ::DestroyWindow(menuWindow);
        }
        EditCommandsTest::TearDown();
    }
    bool Post(int32_t kind)
    {
        auto* command = new AlignSymCmd;
        // A command that refuses the selection or the kind has not been posted, so it is still
        // ours to delete. Once posted it is left alone here.
        if (!command->Init(Top(), kind)) {
            delete command;
            return false;
        }
        window->PostCommand(command);
        RunPending();
        return true;
    }
    std::vector<VRect> Rects(const std::vector<OVObjectId>& ids)
    {
        // Copies the bounds, so a list taken before a command stays comparable afterwards. Each id
        // must still be in the drawing, as the lookup is not checked.
        std::vector<VRect> rects;
        for (OVObjectId id : ids)
            rects.push_back(Top()->GetObject(id)->bounds);
        return rects;
    }
    // A main window with the Align Again item, disabled.
    void MakeMainWindowMenu()
    {
        // An overlapped window because a child window cannot carry a menu bar. It has no visible
        // style and stays hidden.
        menuWindow = ::CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                                       ::GetModuleHandleA(nullptr), nullptr);
        HMENU bar = ::CreateMenu();
        // The item starts grayed, so finding it enabled later shows that a command did it. The
        // popup belongs to the bar once appended, and the bar to the window once set.
        HMENU symbols = ::CreatePopupMenu();
        ::AppendMenuA(symbols, MF_STRING | MF_GRAYED, AlignSymCmd::kAlignAgainCommand, "&Align Again\tCtrl+Shift+Y");
        ::AppendMenuA(bar, MF_POPUP, UINT_PTR(symbols), "&Symbols");
        ::SetMenu(menuWindow, bar);
        frame.Attach(menuWindow);
        app.m_pMainWnd = &frame;
    }
    std::string AlignAgainText()
    {
        // By-command lookup also searches the popup below the bar. The zeroed buffer yields an
        // empty string if the item is not found.
        char text[64] = {};
        ::GetMenuStringA(::GetMenu(menuWindow), AlignSymCmd::kAlignAgainCommand, text, sizeof(text), MF_BYCOMMAND);
        return text;
    }
    bool AlignAgainEnabled()
    {
        // For an item that does not exist GetMenuState returns all bits set, which reads here as
        // disabled.
        const UINT state = ::GetMenuState(::GetMenu(menuWindow), AlignSymCmd::kAlignAgainCommand, MF_BYCOMMAND);
        return !(state & (MF_GRAYED | MF_DISABLED));
    }

    CWinApp app{"Align test"};
    CWnd frame;
    HWND menuWindow = nullptr;
};

TEST_F(AlignSymCmdTest, EachAlignmentMovesTheSymbolsAndUndoRestoresThem)
{
    // The block spans left 10 to right 90 and top 5 to bottom 95, so both centre lines are at 50.
    // Centred horizontally, the first symbol, 20 wide, runs from 40 to 60 and the second, 40 wide,
    // from 30 to 70.
    const std::vector<VRect> start = {VRect(10, 10, 40, 30), VRect(50, 40, 70, 80), VRect(5, 70, 95, 90)};
    struct Case {
        int32_t kind;
        std::vector<VRect> after;
    } cases[] = {
        {AlignSymCmd::kAlignLeft, {VRect(10, 10, 40, 30), VRect(50, 10, 70, 50), VRect(5, 10, 95, 30)}},
        {AlignSymCmd::kAlignRight, {VRect(10, 70, 40, 90), VRect(50, 50, 70, 90), VRect(5, 70, 95, 90)}},
        {AlignSymCmd::kAlignCentreHorizontally,
         {VRect(10, 40, 40, 60), VRect(50, 30, 70, 70), VRect(5, 40, 95, 60)}},
        {AlignSymCmd::kAlignTop, {VRect(5, 10, 35, 30), VRect(5, 40, 25, 80), VRect(5, 70, 95, 90)}},
        {AlignSymCmd::kAlignBottom, {VRect(65, 10, 95, 30), VRect(75, 40, 95, 80), VRect(5, 70, 95, 90)}},
        {AlignSymCmd::kAlignCentreVertically,
         {VRect(35, 10, 65, 30), VRect(40, 40, 60, 80), VRect(5, 70, 95, 90)}},
    };
    const std::vector<OVObjectId> ids = PlaceSelected(start);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(Post(c.kind));
        EXPECT_EQ(c.after, Rects(ids));
        EXPECT_EQ(c.kind, GetCommandCenter().LastAlignment());
        ASSERT_TRUE(Undo());
        EXPECT_EQ(start, Rects(ids));
        ASSERT_TRUE(Redo());
        EXPECT_EQ(c.after, Rects(ids));
        ASSERT_TRUE(Undo());
        // The case ends undone and with its history emptied, so the next one starts from the same
        // rectangles and its undo cannot reach back into this one.
        FlushHistory();
    }
}

TEST_F(AlignSymCmdTest, LeftEdgesAndDistributionFollowTheExamples)
{
    MakeMainWindowMenu();
    const std::vector<OVObjectId> lefts = PlaceSelected({VRect(10, 10, 30, 30), VRect(40, 40, 60, 60), VRect(70, 70, 90, 90)});
    ASSERT_TRUE(Post(AlignSymCmd::kAlignLeft));
    EXPECT_EQ((std::vector<VRect>{VRect(10, 10, 30, 30), VRect(40, 10, 60, 30), VRect(70, 10, 90, 30)}), Rects(lefts));
    EXPECT_TRUE(AlignAgainEnabled());
    EXPECT_EQ("&Align Again\tCtrl+Shift+Y", AlignAgainText());
    ASSERT_TRUE(Undo());
    // Clears the selection so that the three symbols above take no part in the distribution.
    Top()->SelectAll(false);

    const std::vector<OVObjectId> spread = PlaceSelected({VRect(200, 0, 220, 20), VRect(200, 30, 220, 50), VRect(200, 100, 220, 120)});
    // Widths of 20 each leave 120 - 60 = 60 free between the outer edges, or 30 for each gap. The
    // middle symbol therefore starts at 20 + 30 = 50, and the outer two stay.
    ASSERT_TRUE(Post(AlignSymCmd::kDistributeHorizontally));
    EXPECT_EQ((std::vector<VRect>{VRect(200, 0, 220, 20), VRect(200, 50, 220, 70), VRect(200, 100, 220, 120)}), Rects(spread));
    EXPECT_EQ("Distribute Again", AlignAgainText());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(VRect(200, 30, 220, 50), Rects(spread)[1]);

    // Two objects: nothing moves and the menu keeps its text.
    Top()->SelectAll(false);
    // Aligning a single symbol is accepted and brings the text back from "Distribute Again".
    // Without this step the check after the two-symbol distribution could not tell an unchanged
    // text from a newly set one.
    Top()->SelectObject(true, lefts[0]);
    ASSERT_TRUE(Post(AlignSymCmd::kAlignTop));
    ASSERT_EQ("&Align Again\tCtrl+Shift+Y", AlignAgainText());
    Top()->SelectAll(false);
    Top()->SelectObject(true, spread[0]);
    Top()->SelectObject(true, spread[1]);
    ASSERT_TRUE(Post(AlignSymCmd::kDistributeHorizontally));
    EXPECT_EQ(VRect(200, 30, 220, 50), Rects(spread)[1]);
    EXPECT_EQ("&Align Again\tCtrl+Shift+Y", AlignAgainText());
}

TEST_F(AlignSymCmdTest, OverlappingSymbolsAreDistributedByTheirCentres)
{
    // Span 60 against widths of 90: steps of (50 - 30) / 2 = 10 from the first right edge.
    const std::vector<OVObjectId> ids = PlaceSelected({VRect(0, 0, 20, 30), VRect(0, 20, 20, 50), VRect(0, 50, 20, 80)});
    // The middle centre goes to 30 + 10 = 40, halfway between the outer centres 15 and 65; half
    // its width of 30 to the left gives the edge at 25.
    ASSERT_TRUE(Post(AlignSymCmd::kDistributeHorizontally));
    EXPECT_EQ((std::vector<VRect>{VRect(0, 0, 20, 30), VRect(0, 25, 20, 55), VRect(0, 50, 20, 80)}), Rects(ids));
}

TEST_F(AlignSymCmdTest, AlignToGridMovesTheBlockAndLinesGroupsAndLockedStay)
{
    // With a step of 12 the block's left edge goes from 17 to 12 and its top, 24, is already on
    // the grid. Both symbols shift by the same -5, so the second lands at 35, off the grid: the
    // block is aligned, not each symbol.
    fixture.document->GetDefaults()->gridWidth = 12;
    fixture.document->GetDefaults()->gridHeight = 12;
    const std::vector<OVObjectId> ids = PlaceSelected({VRect(24, 17, 44, 37), VRect(60, 40, 80, 70)});
    const OVObjectId locked = fixture.Place(kKindRectangle, VRect(100, 100, 120, 120));
    Top()->GetObject(locked)->flags |= OVObjectRecord::kLocked;
    Top()->SelectObject(true, locked);
    const OVObjectId line = Connect(ids[0], ids[1]);
    // Bounds set by hand give the line a known place to be compared with. Like the locked symbol
    // it is selected, yet it must not move.
    Top()->GetObject(line)->bounds = VRect(30, 37, 50, 40);
    Top()->SelectObject(true, line);
    ASSERT_TRUE(Post(AlignSymCmd::kAlignToGrid));
    EXPECT_EQ((std::vector<VRect>{VRect(24, 12, 44, 32), VRect(60, 35, 80, 65)}), Rects(ids));
    EXPECT_EQ(VRect(100, 100, 120, 120), Top()->GetObject(locked)->bounds);
    EXPECT_EQ(VRect(30, 37, 50, 40), Top()->GetObject(line)->bounds);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(VRect(24, 17, 44, 37), Rects(ids)[0]);
    // A kind that Init does not know is refused even though symbols are selected.
    EXPECT_FALSE(AlignSymCmd().Init(Top(), 1030));
}

TEST_F(AlignSymCmdTest, AGroupMovesAsOneBlockAndAMemberIsNeverAlignedAlone)
{
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(100, 50, 140, 150));
    const OVObjectId b = fixture.Place(kKindRectangle, VRect(150, 80, 170, 120));
    // The group's left edge is that of its leftmost member, 50. Only c and d are selected below,
    // so the group takes part because it is already selected when Group returns.
    const OVObjectId group = Group({a, b});
    ASSERT_NE(0, group);
    const OVObjectId c = fixture.Place(kKindRectangle, VRect(300, 20, 330, 60));
    const OVObjectId d = fixture.Place(kKindRectangle, VRect(350, 200, 380, 260));
    Top()->SelectObject(true, c);
    Top()->SelectObject(true, d);
    const std::vector<OVObjectId> all = {a, b, c, d};
    const std::vector<VRect> before = Rects(all);

    // The leftmost edge is 20, from c. The group shifts by 20 - 50 = -30, and b goes from 80 to 50
    // instead of to 20.
    ASSERT_TRUE(Post(AlignSymCmd::kAlignLeft));
    // The group's left edge goes to 20 and its members keep their places in it.
    EXPECT_EQ((std::vector<VRect>{VRect(100, 20, 140, 120), VRect(150, 50, 170, 90), VRect(300, 20, 330, 60),
                                  VRect(350, 20, 380, 80)}),
              Rects(all));
    EXPECT_EQ(20, Top()->GetObject(group)->bounds.left);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(before, Rects(all));

    // A member selected by itself, with two other symbols: only they align.
    Top()->SelectAll(false);
    // The flag is written straight into the record to get a member selected while its group is
    // not.
    Top()->GetObject(b)->selected = 1;
    Top()->SelectObject(true, c);
    Top()->SelectObject(true, d);
    // The right edge is 260, from d, so c, 40 wide, moves to 220. Had b counted, it would have
    // moved there too.
    ASSERT_TRUE(Post(AlignSymCmd::kAlignRight));
    EXPECT_EQ((std::vector<VRect>{before[0], before[1], VRect(300, 220, 330, 260), before[3]}), Rects(all));
    ASSERT_TRUE(Post(AlignSymCmd::kDistributeHorizontally));
    EXPECT_EQ(before[1], Rects(all)[1]) << "two symbols are not distributed, the member not at all";
}

} // namespace
