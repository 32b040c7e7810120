// Restacking the selection, with undo and redo restoring the order exactly.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/ChgOrderCmd.h"
#include "commands/CreateSymbolCmd.h"
#include "commands/DeleteObjectCmd.h"

#include <algorithm>
#include <string>

namespace {

// Restacks four symbols and checks the order after each command, undo and redo, also when other
// objects enter or leave the drawing in between. The order is compared as a string of letters,
// bottom first, so "ADBC" has C on top. Select marks symbols by letter and Post runs one
// restacking command. Create and Delete take the view to post through, because the history keeps
// the commands of each view apart and one test commits those of a second view alone.
class ChgOrderCmdTest : public EditCommandsTest {
protected:
    // Four symbols A B C D, bottom to top.
    void SetUp() override
    {
        EditCommandsTest::SetUp();
        for (int i = 0; i < 4; ++i)
            ids[i] = fixture.Place(kKindRectangle, VRect(int16_t(10 * i), 10, int16_t(10 * i + 40), 60));
    }
    std::string Order()
    {
        std::string letters;
        // An object other than the four adds no letter, so lines and extra symbols do not disturb
        // the comparison.
        for (OVObjectId id : Objects())
            for (int i = 0; i < 4; ++i)
                if (ids[i] == id)
                    letters += char('A' + i);
        return letters;
    }
    void Select(const std::string& letters)
    {
        // Adds to the present selection, so a caller that needs exactly these letters clears it
        // first. Letters outside A to D would index past the array.
        for (char letter : letters)
            Top()->SelectObject(true, ids[letter - 'A']);
    }
    bool Post(int32_t commandId)
    {
        // Either of the two questions put to the probe can refuse, and the caller sees false in
        // both cases. The probe itself is not posted.
        ChgOrderCmd probe;
        if (!probe.MatchesCommandId(window.get(), commandId, 0))
            return false;
        VCommand* command = probe.CreateForCommand(window.get(), commandId, 0);
        if (!command)
            return false;
        window->PostCommand(command);
        RunPending();
        return true;
    }
    // Posts through `view` an interactive creation of a rectangle.
    OVObjectId Create(HiddenChartWindow& view)
    {
        auto* command = new CreateSymbolCmd;
        EXPECT_TRUE(command->Init(Top(), true));
        // The symbol is made before the command is posted, so its id is known here while the
        // command still has to run. The checks are EXPECTs because an ASSERT cannot be used in a
        // function that returns a value.
        const OVObjectId id = command->AddNewSymbol(kKindRectangle, VRect(300, 300, 340, 380));
        EXPECT_TRUE(view.PostCommand(command));
        RunPending();
        return id;
    }
    // Posts through `view` the deletion of the selection.
    void Delete(HiddenChartWindow& view)
    {
        auto* command = new DeleteObjectCmd;
        EXPECT_TRUE(command->Init(Top(), true));
        EXPECT_TRUE(view.PostCommand(command));
        RunPending();
    }
    // The symbol at index i answers to the letter 'A' + i.
    OVObjectId ids[4] = {};
};

TEST_F(ChgOrderCmdTest, EachOrderMovesTheSelectionAndUndoRedoRestoreIt)
{
    // Forward with "AC" moves C past D and A past B, giving BADC. With "CD" nothing changes: D is
    // on top already, and C does not pass another selected symbol. Several symbols moved together
    // keep their order among themselves, as in BC to the front giving ADBC.
    struct Case {
        int32_t command;
        const char* selection;
        const char* after;
    } cases[] = {
        {ChgOrderCmd::kBringToFront, "BC", "ADBC"}, {ChgOrderCmd::kSendToBack, "BC", "BCAD"},
        {ChgOrderCmd::kBringForward, "BC", "ADBC"}, {ChgOrderCmd::kSendBehind, "BC", "BCAD"},
        {ChgOrderCmd::kBringForward, "CD", "ABCD"}, {ChgOrderCmd::kSendBehind, "AB", "ABCD"},
        {ChgOrderCmd::kBringForward, "AC", "BADC"}, {ChgOrderCmd::kSendBehind, "BD", "BADC"},
        {ChgOrderCmd::kBringToFront, "A", "BCDA"},  {ChgOrderCmd::kSendToBack, "D", "DABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " " + c.selection);
        // Selections would otherwise add up from case to case.
        Top()->SelectAll(false);
        Select(c.selection);
        ASSERT_TRUE(Post(c.command));
        EXPECT_EQ(c.after, Order());
        ASSERT_TRUE(Undo());
        EXPECT_EQ("ABCD", Order());
        ASSERT_TRUE(Redo());
        EXPECT_EQ(c.after, Order());
        ASSERT_TRUE(Undo());
        EXPECT_EQ("ABCD", Order());
        // The links both ways agree with the order.
        const std::vector<OVObjectId> up = Objects();
        std::vector<OVObjectId> down;
        // Walks from the top down until id 0 ends the list; reversed, it must equal the walk from
        // the bottom.
        for (OVObjectId id = Top()->objects.Last(); id != 0; id = Top()->objects.Prev(id))
            down.push_back(id);
        std::reverse(down.begin(), down.end());
        EXPECT_EQ(up, down);
        FlushHistory();
    }
}

TEST_F(ChgOrderCmdTest, TheCrossingsOfTheConnectingLinesAreRenewed)
{
    const OVObjectId line = Connect(ids[0], ids[1]);
    Select("A");
    // Cleared after connecting, so both logs hold only what the restacking does. The line is not
    // selected; it is affected because its end A moves in the order.
    CrossingLog::Updated().clear();
    CrossingLog::Removed().clear();
    ASSERT_TRUE(Post(ChgOrderCmd::kBringToFront));
    EXPECT_EQ(std::vector<OVObjectId>{line}, CrossingLog::Removed());
    EXPECT_EQ(std::vector<OVObjectId>{line}, CrossingLog::Updated());
    ASSERT_TRUE(Undo());
    // The log was not cleared in between: one entry from the command and one from its undo.
    EXPECT_EQ(2u, CrossingLog::Updated().size());
    EXPECT_FALSE(Post(ChgOrderCmd::kBringToFront + 4)) << "no such order";
    Top()->SelectAll(false);
    EXPECT_FALSE(Post(ChgOrderCmd::kBringToFront)) << "nothing selected";
}

TEST_F(ChgOrderCmdTest, UndoRestoresTheOrderAfterACreationWasUndoneAboveIt)
{
    // Each case makes a symbol after the restacking, through the palette's
    // creation; undoing it leaves its hidden object in the table.
    for (int32_t order : {ChgOrderCmd::kBringToFront, ChgOrderCmd::kSendToBack, ChgOrderCmd::kBringForward,
                          ChgOrderCmd::kSendBehind}) {
        SCOPED_TRACE(order);
        Top()->SelectAll(false);
        Select("BC");
        ASSERT_TRUE(Post(order));
        // Taken from the drawing, since each of the four orders gives its own result, and compared
        // again after the redo.
        const std::string after = Order();
        const OVObjectId made = Create(*window);
        ASSERT_NE(made, 0);
        ASSERT_TRUE(Undo());
        ASSERT_TRUE(Top()->GetObject(made)) << "hidden, not gone";
        ASSERT_TRUE(Undo()) << "the restacking is undone";
        EXPECT_EQ("ABCD", Order());
        // Two commands were posted and both are undone. The previous round flushed its history, so
        // nothing older remains.
        EXPECT_FALSE(GetCommandCenter().CanUndo(window.get()));
        // Redo runs in posting order, so the restacking comes back while the new symbol is still
        // hidden, and the second redo lists it again.
        ASSERT_TRUE(Redo());
        EXPECT_EQ(after, Order());
        ASSERT_TRUE(Redo());
        EXPECT_TRUE(Top()->GetObject(made)->IsListed());
        EXPECT_EQ(Top()->objects.Last(), made) << "the new symbol stays on top";
        // Both commands are undone before the flush, so the creation is committed in its undone
        // state.
        ASSERT_TRUE(Undo());
        ASSERT_TRUE(Undo());
        EXPECT_EQ("ABCD", Order());
        FlushHistory();
        EXPECT_FALSE(Top()->GetObject(made)) << "committed undone: gone";
    }
}

TEST_F(ChgOrderCmdTest, UndoRestoresTheOrderAfterAnOlderDeletionLeftTheHistory)
{
    // A second view of the drawing deletes an object; the restacking follows
    // in the first view; closing the second view commits the deletion and the
    // object leaves the table.
    HiddenChartWindow other(*fixture.document, fixture.Top());
    // Placed last and therefore above D. Its deletion goes through the second view, so it belongs
    // to that view's history.
    const OVObjectId extra = fixture.Place(kKindOval, VRect(200, 10, 240, 60));
    Top()->SelectObject(true, extra);
    Delete(other);
    Select("B");
    ASSERT_TRUE(Post(ChgOrderCmd::kBringToFront));
    EXPECT_EQ("ACDB", Order());
    VCommandCenter& center = GetCommandCenter();
    // Commits only the second view's commands. The restacking, posted through the first view, can
    // still be undone, although the order it was made in included an object that is now gone from
    // the table.
    center.FlushCommands(center.UndoList(), &other);
    ASSERT_FALSE(Top()->GetObject(extra));

    ASSERT_TRUE(Undo());
    EXPECT_EQ("ABCD", Order());
    ASSERT_TRUE(Redo());
    EXPECT_EQ("ACDB", Order());
}

} // namespace
