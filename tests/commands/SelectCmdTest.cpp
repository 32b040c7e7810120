// Edit > Select adds objects by kind to the selection, outside the history.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/LockFlagCmd.h"
#include "commands/SelectCmd.h"
#include "model/OVDocDefaults.h"

namespace {

// The commands run against one fixed drawing with two rectangles, a text, a locked oval and a line
// that joins the rectangles.
class SelectCmdTest : public EditCommandsTest {
protected:
    void SetUp() override
    {
        EditCommandsTest::SetUp();
        text = fixture.Place(kKindText, VRect(10, 10, 30, 90));
        first = fixture.Place(kKindRectangle, VRect(50, 10, 90, 90));
        second = fixture.Place(kKindRectangle, VRect(50, 200, 90, 290));
        oval = fixture.Place(kKindOval, VRect(150, 10, 190, 90));
        line = Connect(first, second);
        // Locked so that the cases can show that a lock does not keep an object from being
        // selected.
        Top()->GetObject(oval)->flags |= OVObjectRecord::kLocked;
    }
    // A failed assertion here leaves this helper but not the test that called it, so the checks
    // after the call still run.
    void Post(int32_t commandId)
    {
        SelectCmd probe;
        ASSERT_TRUE(probe.MatchesCommandId(window.get(), commandId, 0));
        VCommand* command = probe.CreateForCommand(window.get(), commandId, 0);
        ASSERT_NE(nullptr, command);
        window->PostCommand(command);
        RunPending();
    }
    std::vector<OVObjectId> Selected() { return Objects(kFilterSelection); }
    OVObjectId text = 0, first = 0, second = 0, oval = 0, line = 0;
};

TEST_F(SelectCmdTest, EachModeAddsItsKindToTheSelection)
{
    const struct {
        int32_t command;
        int32_t paletteTool;
        std::vector<OVObjectId> selected;
    } cases[] = {
        {SelectCmd::kSelectAll, 0, {text, first, second, oval, line}},
        {SelectCmd::kSelectSymbols, 0, {first, second, oval}},
        {SelectCmd::kSelectLines, 0, {line}},
        {SelectCmd::kSelectMatchingPalette, kKindRectangle, {first, second}},
        {SelectCmd::kSelectMatchingPalette, kKindSelectionTool, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The command adds to what is selected, so without this the result of one case would carry
        // over into the next.
        Top()->SelectAll(false);
        fixture.document->GetDefaults()->paletteTool = c.paletteTool;
        Post(c.command);
        EXPECT_EQ(c.selected, Selected());
    }
}

TEST_F(SelectCmdTest, SelectKeepsTheSelectionAndTheHistory)
{
    Top()->SelectObject(true, text);
    // Puts one known command into the history. If selecting were recorded too, the later undo
    // would take back the selection and leave the text locked.
    auto* lock = new LockCmd;
    ASSERT_TRUE(lock->Init(Top()));
    window->PostCommand(lock);
    RunPending();
    ASSERT_TRUE(GetCommandCenter().CanUndo(window.get()));
    Post(SelectCmd::kSelectSymbols);
    EXPECT_EQ((std::vector<OVObjectId>{text, first, second, oval}), Selected());
    ASSERT_TRUE(Undo()) << "the lock is still the command to undo";
    EXPECT_FALSE(Top()->GetObject(text)->IsLocked());
    // An id that is none of the select modes is refused by Init.
    EXPECT_FALSE(SelectCmd().Init(Top(), 32028));
}

} // namespace
