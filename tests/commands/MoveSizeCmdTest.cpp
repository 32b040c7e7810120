// Moving and resizing objects through the undoable rectangle command.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/MoveSizeCmd.h"
#include "foundation/VDragOutline.h"
#include "symbols/SymbolDragOutline.h"

namespace {

// Moves objects in two ways: nudges go through the window's queue like a user's command, while the
// clamping and resizing tests fill a command directly and look at its entries without posting it.
// Rectangles and offsets put the vertical value first.
class MoveSizeCmdTest : public EditCommandsTest {
protected:
    // The nudge offset: vertical in the low half, horizontal in the high half.
    static uint32_t Offset(int16_t v, int16_t h) { return uint32_t(uint16_t(v)) | uint32_t(uint16_t(h)) << 16; }
    bool Nudge(int16_t v, int16_t h)
    {
        // Until it is posted the command belongs to this method, so a failed InitMoveBy must
        // delete it here. After posting it is not touched again.
        auto* command = new MoveSizeCmd;
        // Offset(3, -4) gives 0xFFFC0003. The casts to 16 bits keep the sign of a negative
        // vertical value out of the horizontal half.
        if (!command->InitMoveBy(fixture.document.get(), fixture.Top(), Offset(v, h))) {
            delete command;
            return false;
        }
        window->PostCommand(command);
        RunPending();
        return true;
    }
    VRect Rect(OVObjectId id) { return Top()->GetObject(id)->bounds; }
};

TEST_F(MoveSizeCmdTest, ANudgeMovesTheSelectionAndUndoAndRedoFollow)
{
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = fixture.Place(kKindOval, VRect(100, 100, 150, 150));
    const OVObjectId unselected = fixture.Place(kKindOval, VRect(200, 200, 250, 250));
    Top()->SelectObject(true, a);
    Top()->SelectObject(true, b);
    ASSERT_TRUE(Nudge(3, -4));
    // 3 is added to top and bottom and 4 taken from left and right: (10, 10, 50, 90) becomes (13,
    // 6, 53, 86).
    EXPECT_EQ(VRect(13, 6, 53, 86), Rect(a));
    EXPECT_EQ(VRect(103, 96, 153, 146), Rect(b));
    EXPECT_EQ(VRect(200, 200, 250, 250), Rect(unselected));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(VRect(10, 10, 50, 90), Rect(a));
    EXPECT_EQ(VRect(100, 100, 150, 150), Rect(b));
    ASSERT_TRUE(Redo());
    EXPECT_EQ(VRect(13, 6, 53, 86), Rect(a));
    EXPECT_FALSE(Nudge(0, 0)) << "a zero offset makes no command";
}

TEST_F(MoveSizeCmdTest, ANudgeOfOnlyLockedObjectsAndLinesMakesNoUndoEntry)
{
    const OVObjectId locked = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
    Top()->GetObject(locked)->flags |= OVObjectRecord::kLocked;
    const OVObjectId line = fixture.Place(kKindConnectingLine, VRect(60, 10, 70, 90));
    Top()->SelectObject(true, locked);
    Top()->SelectObject(true, line);
    // The nudge still answers true, because the command could be made and posted. That nothing
    // moved shows only in the missing undo entry and the unchanged bounds.
    ASSERT_TRUE(Nudge(0, 5));
    EXPECT_FALSE(GetCommandCenter().CanUndo(window.get()));
    EXPECT_EQ(VRect(10, 10, 50, 90), Rect(locked));
    EXPECT_EQ(VRect(60, 10, 70, 90), Rect(line));
}

TEST_F(MoveSizeCmdTest, RectanglesAreMovedBackInsideTheDrawingNeverResized)
{
    const VPoint size = Top()->GetSize();
    // The rectangle ends 10 short of the right edge, so a nudge of 25 is cut to 10 and the width
    // stays 20.
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(10, int16_t(size.h - 30), 50, int16_t(size.h - 10)));
    Top()->SelectObject(true, a);
    ASSERT_TRUE(Nudge(0, 25));
    EXPECT_EQ(VRect(10, int16_t(size.h - 20), 50, size.h), Rect(a)) << "stopped at the right edge";

    struct Case {
        VRect wanted;
        VRect kept;
    } cases[] = {
        {VRect(-5, -8, 15, 12), VRect(0, 0, 20, 20)},
        {VRect(int16_t(size.v - 5), 10, int16_t(size.v + 15), 30), VRect(int16_t(size.v - 20), 10, size.v, 30)},
        {VRect(10, 10, int16_t(size.v + 100), 30), VRect(0, 10, int16_t(size.v + 90), 30)},
    };
    // The first rectangle is shifted by 5 and 8 to reach 0, the second by -15 to end at size.v.
    // The third is size.v + 90 high and cannot fit, so its top goes to 0 and its bottom stays
    // outside.
    for (const Case& c : cases) {
        // Every case fills a new command that is never run. The correction is made when the entry
        // is added, so a itself stays where it is.
        MoveSizeCmd command;
        ASSERT_TRUE(command.Init(fixture.document.get()));
        ASSERT_TRUE(command.AddEntry(fixture.Top(), a, c.wanted));
        ASSERT_EQ(1u, command.GetEntryCount());
        // Entries are numbered from 1, so entry 1 is the only one.
        EXPECT_EQ(c.kept, command.GetEntry(1).newRect);
    }
}

TEST_F(MoveSizeCmdTest, AnUnchangedResizeRecordsNothing)
{
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
    SymbolManager* manager = Top()->GetObjectManager(a);
    auto* outline = new SymbolDragOutline(manager, fixture.Top(), a, kKindRectangle);
    // Dragged from the bottom right to the top left: the same rectangle.
    outline->Init(VRect(50, 90, 10, 10), VDragOutline::kRectangle);
    MoveSizeCmd command;
    // Preparing succeeds even though no entry results; it is Do that reports that there is nothing
    // to do. The outline remains the test's own and is deleted at the end.
    ASSERT_TRUE(command.InitFromOutlines(fixture.document.get(), fixture.Top(), outline));
    EXPECT_EQ(0u, command.GetEntryCount());
    EXPECT_FALSE(command.Do(window.get()));
    delete outline;
}

} // namespace
