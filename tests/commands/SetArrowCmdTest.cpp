// Arrowheads and the default line path, on the selection or the defaults.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/DSetArrowCmd.h"
#include "commands/SetArrowCmd.h"
#include "commands/SwapArrowCmd.h"

#include <array>
#include <cstring>

namespace {

using Defaults = std::array<uint8_t, sizeof(OVDocDefaults)>;

// Refuses the second entry without calling the base class, which stops the command after one
// object has been accepted.
class FailingSetArrowCmd : public SetArrowCmd {
protected:
    bool AppendEntry(const Entry& entry) override { return ++calls_ != 2 && SetArrowCmd::AppendEntry(entry); }

private:
    int calls_ = 0;
};

class SetArrowCmdTest : public EditCommandsTest {
protected:
    // Copies the whole structure, so a comparison also catches a change to a field the command
    // should have left alone.
    Defaults DefaultsSnapshot() const
    {
        Defaults bytes;
        std::memcpy(bytes.data(), fixture.document->GetDefaults(), bytes.size());
        return bytes;
    }
    // The selection decides which class builds the command: SetArrowCmd when something is
    // selected, DSetArrowCmd for the defaults otherwise. As in a menu choice, the caller gives
    // just the id. False means that no command was made; a command that fails while running still
    // gives true.
    bool Run(int32_t id)
    {
        VCommand* command = Top()->CountSelected() > 0 ? SetArrowCmd().CreateForCommand(window.get(), id, 0)
                                                       : DSetArrowCmd().CreateForCommand(window.get(), id, 0);
        if (!command)
            return false;
        window->PostCommand(command);
        RunPending();
        return true;
    }
    // Places an object and adds it to the selection. Objects selected earlier stay selected, so
    // repeated calls build up a multiple selection.
    OVObjectId Selected(int32_t kind)
    {
        const OVObjectId id = fixture.Place(kind, VRect(10, 10, 40, 60));
        Top()->SelectObject(true, id);
        return id;
    }
};

struct ArrowCase {
    int32_t id;
    int16_t which;
    int16_t value;
};

// The first and last id of each end's range, with the value it must store. Begin and end count
// evenly, so 32774 gives 1 and 32797 gives 24. The inside ids skip values: 32798 gives 1 but 32799
// gives 4, and from there they run on to 12 at 32807.
const ArrowCase kArrowCases[] = {
    {32774, ArrowCommandId::kBegin, 1},  {32797, ArrowCommandId::kBegin, 24}, {32798, ArrowCommandId::kInside, 1},
    {32799, ArrowCommandId::kInside, 4}, {32806, ArrowCommandId::kInside, 11}, {32807, ArrowCommandId::kInside, 12},
    {32808, ArrowCommandId::kEnd, 1},    {32831, ArrowCommandId::kEnd, 24},
};

// Any value other than begin or inside reads the end arrow.
int16_t DefaultArrow(const OVDocDefaults& d, int16_t which)
{
    return which == ArrowCommandId::kBegin ? d.beginLineEnd : which == ArrowCommandId::kInside ? d.insideLineEnd
                                                                                               : d.endLineEnd;
}

TEST_F(SetArrowCmdTest, EachArrowIdSetsItsEndOnTheSelectionOrTheDefaultsWithUndo)
{
    const OVObjectId symbol = Selected(kKindRectangle);
    const OVObjectId line = Selected(kKindLine);
    for (const ArrowCase& c : kArrowCases) {
        SCOPED_TRACE(c.id);
        // The second half of the loop clears the selection, so both objects are selected again for
        // each case.
        Top()->SelectObject(true, symbol);
        Top()->SelectObject(true, line);
        const int16_t before = ArrowOf(*Top()->GetObject(line), c.which);
        const int invalidations = window->invalidations;
        ASSERT_TRUE(Run(c.id));
        EXPECT_EQ(c.value, ArrowOf(*Top()->GetObject(line), c.which));
        EXPECT_EQ(c.value, ArrowOf(*Top()->GetObject(symbol), c.which)) << "a symbol stores it too";
        EXPECT_GT(window->invalidations, invalidations) << "the line is redrawn";
        ASSERT_TRUE(Undo());
        EXPECT_EQ(before, ArrowOf(*Top()->GetObject(line), c.which));
        ASSERT_TRUE(Redo());
        EXPECT_EQ(c.value, ArrowOf(*Top()->GetObject(line), c.which));
        // Leaves the records as they were before the case, so the cases do not build on each
        // other.
        ASSERT_TRUE(Undo());

        Top()->SelectAll(false);
        OVDocDefaults& d = *fixture.document->GetDefaults();
        // Starts the default at a value that differs from the expected one, 2 when 1 is expected
        // and 1 otherwise. A command that did nothing would then fail the check.
        const int16_t other = int16_t(c.value == 1 ? 2 : 1);
        (c.which == ArrowCommandId::kBegin ? d.beginLineEnd : c.which == ArrowCommandId::kInside ? d.insideLineEnd
                                                                                                 : d.endLineEnd) = other;
        const Defaults snapshot = DefaultsSnapshot();
        ASSERT_TRUE(Run(c.id));
        EXPECT_EQ(c.value, DefaultArrow(d, c.which));
        const Defaults after = DefaultsSnapshot();
        ASSERT_TRUE(Undo());
        EXPECT_EQ(snapshot, DefaultsSnapshot());
        ASSERT_TRUE(Redo());
        EXPECT_EQ(after, DefaultsSnapshot());
        ASSERT_TRUE(Undo());
    }
}

TEST_F(SetArrowCmdTest, ASymbolStoresTheArrowheadWithoutBeingRedrawn)
{
    const OVObjectId symbol = Selected(kKindRectangle);
    const int invalidations = window->invalidations;
    // Id 32810 is the third end arrow, so 3 is stored. The invalidation count must stay the same
    // because no line is selected.
    ASSERT_TRUE(Run(32810));
    EXPECT_EQ(3, Top()->GetObject(symbol)->endLineEnd);
    EXPECT_EQ(invalidations, window->invalidations);
}

TEST_F(SetArrowCmdTest, APathIdSetsTheDefaultPathOnlyWithoutASelection)
{
    OVDocDefaults& d = *fixture.document->GetDefaults();
    // Differs from both results, since 32092 gives 1 and 32103 gives 12, so each command makes a
    // visible change.
    d.pathTemplate = 5;
    const Defaults snapshot = DefaultsSnapshot();
    for (int32_t id : {32092, 32103}) {
        ASSERT_TRUE(Run(id));
        EXPECT_EQ(id - 32091, d.pathTemplate);
        ASSERT_TRUE(Undo());
        EXPECT_EQ(snapshot, DefaultsSnapshot());
    }
    Selected(kKindLine);
    // With a line selected a path id is refused by SetArrowCmd, while DSetArrowCmd still matches
    // it.
    EXPECT_EQ(nullptr, SetArrowCmd().CreateForCommand(window.get(), 32092, 0));
    EXPECT_FALSE(SetArrowCmd().MatchesCommandId(window.get(), 32092, 0));
    EXPECT_TRUE(SetArrowCmd().MatchesCommandId(window.get(), 32774, 0));
    EXPECT_TRUE(DSetArrowCmd().MatchesCommandId(window.get(), 32092, 0));
    // The ids just outside the path range 32092 to 32103 and the arrow range 32774 to 32831.
    for (int32_t refused : {32091, 32104, 32773, 32832})
        EXPECT_EQ(nullptr, DSetArrowCmd().CreateForCommand(window.get(), refused, 0)) << refused;
    Top()->SelectAll(false);
    EXPECT_FALSE(SetArrowCmd().MatchesCommandId(window.get(), 32774, 0));
}

TEST_F(SetArrowCmdTest, AFailureAtTheSecondObjectLeavesAllAsTheyWereWithNoUndoEntry)
{
    const OVObjectId ids[] = {Selected(kKindLine), Selected(kKindLine), Selected(kKindConnectingLine)};
    auto* failing = new FailingSetArrowCmd;
    // Id 32820 stores end arrow 13, the value that must not turn up in any of the three objects
    // after the failure.
    ASSERT_TRUE(failing->Init(Top(), 32820));
    window->PostCommand(failing);
    RunPending();
    for (OVObjectId id : ids)
        EXPECT_NE(13, Top()->GetObject(id)->endLineEnd);
    EXPECT_FALSE(GetCommandCenter().CanUndo(window.get()));

    ASSERT_TRUE(Run(32820));
    // Deleted directly in the drawing, so the command in the history still has an entry for this
    // object. Undo must then fail as a whole and leave the other two at 13.
    Top()->DeleteObject(ids[1]);
    EXPECT_FALSE(Undo());
    EXPECT_EQ(13, Top()->GetObject(ids[0])->endLineEnd);
    EXPECT_EQ(13, Top()->GetObject(ids[2])->endLineEnd);
}

TEST_F(SetArrowCmdTest, TheDefaultCommandRefusesAWindowThatIsNoChartWindow)
{
    OVDocument document(false);
    // Creation looks at the id and succeeds for a plain document. The refusal comes from Do, and
    // since the command is never posted the test deletes it itself.
    VCommand* command = DSetArrowCmd().CreateForCommand(&document, 32774, 0);
    ASSERT_NE(nullptr, command);
    EXPECT_FALSE(command->Do(&document));
    delete command;
}

} // namespace

namespace {

TEST_F(SetArrowCmdTest, SwapArrowheadsExchangesTheEndsOfTheSelectedLinesOnly)
{
    const OVObjectId line = Selected(kKindConnectingLine);
    const OVObjectId symbol = Selected(kKindRectangle);
    Top()->GetObject(line)->beginLineEnd = 2;
    Top()->GetObject(line)->endLineEnd = 7;
    // The symbol gets the same two ends as the line, so a swap that did not check for lines would
    // show up here.
    Top()->GetObject(symbol)->beginLineEnd = 2;
    Top()->GetObject(symbol)->endLineEnd = 7;
    auto* swap = new SwapArrowCmd;
    ASSERT_TRUE(swap->Init(fixture.document.get(), fixture.Top()));
    window->PostCommand(swap);
    RunPending();
    EXPECT_EQ(7, Top()->GetObject(line)->beginLineEnd);
    EXPECT_EQ(2, Top()->GetObject(line)->endLineEnd);
    EXPECT_EQ(2, Top()->GetObject(symbol)->beginLineEnd);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(2, Top()->GetObject(line)->beginLineEnd);
    EXPECT_EQ(7, Top()->GetObject(line)->endLineEnd);
    // Empties the history so that the last check can tell that the refused command added nothing.
    FlushHistory();

    // Leaves just the symbol selected. With no line to swap, Init fails.
    Top()->SelectObject(false, line);
    SwapArrowCmd refused;
    EXPECT_FALSE(refused.Init(fixture.document.get(), fixture.Top())) << "only symbols selected";
    EXPECT_FALSE(GetCommandCenter().CanUndo(window.get()));
}

} // namespace
