/*
 * Runs commands through Perform, which takes a mask of steps, and checks which hooks run, in what
 * order and with what result. The command and its target write to one StepLog, so a single
 * comparison covers the calls on both. A mask containing 0x20 ends the command's life, so tests
 * that use it allocate the command with new, unless auto-delete is switched off first. The
 * remaining tests cover the flag fields, the done mark and the hooks a plain VCommand supplies.
 */
#include <gtest/gtest.h>

#include "RecordingCommand.h"

namespace {

// In these masks 0x01 does, 0x02 undoes, 0x04 beside 0x01 turns the do into a redo, 0x08 commits
// and 0x10 finishes. So 0x05 expects Redo, and 0x18 expects Commit followed by Finish.
struct PerformCase {
    const char* name;
    bool modifiesDocument;
    bool canUndo;
    // Tested through its first character, so it has to point to a string and cannot be null.
    const char* failingHook; // "" for none
    unsigned before;         // steps performed first, not logged
    bool withTarget;
    unsigned steps;
    bool result;
    bool inEffect;
    StepLog expected;
};

// A document-modifying command is expected to report "A.changed" after a do or undo even when the
// step fails or undo is refused, but not when the target is missing. Rows must leave out 0x20,
// because the command under test is a local variable.
const PerformCase kPerformCases[] = {
    {"plain do", false, false, "", 0, true, 0x01, true, true, {"c.Do(A)"}},
    {"recorded do", true, true, "", 0, true, 0x01, true, true,
     {"c.Prepare(A)", "c.Do(A)", "c.MarkDone(A)", "A.changed"}},
    {"prepare fails", true, true, "Prepare", 0, true, 0x01, false, false, {"c.Prepare(A)", "A.changed"}},
    {"do fails", true, true, "Do", 0, true, 0x01, false, false, {"c.Prepare(A)", "c.Do(A)", "A.changed"}},
    {"not undoable: no prepare", true, false, "", 0, true, 0x01, true, true, {"c.Do(A)", "A.changed"}},
    {"redo skips prepare", true, true, "", 0x03, true, 0x05, true, true,
     {"c.Redo(A)", "c.MarkDone(A)", "A.changed"}},
    {"undo", true, true, "", 0x01, true, 0x02, true, false, {"c.Undo(A)", "c.MarkUndone(A)", "A.changed"}},
    {"undo refused", true, false, "", 0x01, true, 0x02, false, true, {"A.changed"}},
    {"undo fails", true, true, "Undo", 0x01, true, 0x02, false, true, {"c.Undo(A)", "A.changed"}},
    {"do then commit", false, false, "", 0, true, 0x09, true, true, {"c.Do(A)", "c.Commit+(A)"}},
    {"failed do skips commit and finish", false, false, "Do", 0, true, 0x19, false, false, {"c.Do(A)"}},
    {"commit fails skips finish", true, true, "Commit", 0x01, true, 0x18, false, true, {"c.Commit+(A)"}},
    {"commit and finish", true, true, "", 0x01, true, 0x18, true, true, {"c.Commit+(A)", "c.Finish"}},
    {"finish without target", true, true, "", 0, false, 0x10, true, false, {"c.Finish"}},
    {"do without target refused", true, true, "", 0, false, 0x01, false, false, {}},
    {"undo without target refused", true, true, "", 0x01, false, 0x02, false, true, {}},
};

class PerformTest : public ::testing::TestWithParam<PerformCase> {};

} // namespace

TEST_P(PerformTest, RunsTheHooksOfEachStepInOrder)
{
    const PerformCase& c = GetParam();
    StepLog log;
    RecordingTarget target(log, "A");
    RecordingCommand command(log, "c", c.modifiesDocument, c.canUndo);
    if (*c.failingHook)
        command.Failing(c.failingHook);
    // The failing hook is already armed here, so `before` must not run the hook the row wants to
    // fail. "undo fails" runs 0x01 first, then clears the log so that only the 0x02 call is
    // compared.
    if (c.before) {
        command.Perform(&target, c.before);
        log.clear();
    }

    EXPECT_EQ(c.result, command.Perform(c.withTarget ? &target : nullptr, c.steps));
    EXPECT_EQ(c.expected, log);
    EXPECT_EQ(c.inEffect, command.IsInEffect());
}

INSTANTIATE_TEST_SUITE_P(Steps, PerformTest, ::testing::ValuesIn(kPerformCases),
                         [](const ::testing::TestParamInfo<PerformCase>& info) {
                             // gtest accepts only letters, digits and underscores here and needs
                             // unique names: "do then commit" becomes "do_then_commit".
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(VCommandDelete, DeletesItselfWhenAskedEvenAfterAFailure)
{
    struct Case {
        unsigned steps;
        bool withTarget;
        const char* failingHook;
        bool result;
        StepLog expected;
    };
    // The sign after Commit tells whether the command is in effect: 0x28 on a command that was
    // never done logs "Commit-", while 0x18 after a do logs "Commit+".
    const Case cases[] = {
        {0x30, false, "", true, {"c.Finish", "c.deleted"}},
        {0x28, true, "Commit", false, {"c.Commit-(A)", "c.deleted"}},
        {0x21, true, "Do", false, {"c.Prepare(A)", "c.Do(A)", "A.changed", "c.deleted"}},
    };
    for (const Case& c : cases) {
        StepLog log;
        RecordingTarget target(log, "A");
        auto* command = new RecordingCommand(log, "c");
        if (*c.failingHook)
            command->Failing(c.failingHook);
        EXPECT_EQ(c.result, command->Perform(c.withTarget ? &target : nullptr, c.steps)) << c.steps;
        EXPECT_EQ(c.expected, log) << c.steps;
    }
}

TEST(VCommandDelete, RefusesEveryStepWithoutATargetWhenAnyNeedsOne)
{
    StepLog log;
    auto* command = new RecordingCommand(log, "c");
    // 0x38 is commit, finish and delete. Only the commit needs a target, yet the whole mask is
    // refused before a hook runs, so the command is still alive for the 0x30 call that frees it.
    EXPECT_FALSE(command->Perform(nullptr, 0x38));
    EXPECT_TRUE(log.empty()); // not finished, not deleted
    command->Perform(nullptr, 0x30);
    EXPECT_EQ((StepLog{"c.Finish", "c.deleted"}), log);
}

TEST(VCommandDelete, StaysWhenNotAutoDeleting)
{
    struct Keeper : RecordingCommand {
        using RecordingCommand::RecordingCommand;
        // Has to run before a mask with 0x20, or Perform would delete an object that lives on the
        // stack.
        void KeepAlive() { SetFlag(kAutoDelete, false); }
    };
    StepLog log;
    Keeper command(log, "c");
    command.KeepAlive();
    EXPECT_TRUE(command.Perform(nullptr, 0x30));
    EXPECT_EQ((StepLog{"c.Finish"}), log);
}

TEST(VCommandInit, SetsTheFlagFieldsFromItsArguments)
{
    struct Case {
        bool modifies, canUndo;
        uint16_t flags;
        bool invalidatesHistory;
    };
    // 0x0400 is in each row, 0x0040 follows canUndo and 0x0101 follows modifies, which together
    // give 0x0541. Only a change that cannot be undone invalidates the history.
    const Case cases[] = {
        {true, true, 0x0541, false},
        {false, false, 0x0400, false},
        {false, true, 0x0440, false},
        {true, false, 0x0501, true},
    };
    for (const Case& c : cases) {
        StepLog log;
        RecordingCommand command(log, "c", c.modifies, c.canUndo, 32001);
        EXPECT_EQ(c.flags, command.Flags());
        EXPECT_EQ(c.invalidatesHistory, command.InvalidatesHistory());
        EXPECT_EQ(32001, command.CommandId());
        EXPECT_TRUE(command.IsAutoDelete());
    }
}

TEST(VCommandInit, MarkDoneRecordsAndMarkUndoneClears)
{
    StepLog log;
    RecordingTarget target(log, "A");
    RecordingCommand command(log, "c");
    EXPECT_FALSE(command.IsDoneMarked());
    command.Perform(&target, 0x01);
    EXPECT_TRUE(command.IsDoneMarked());
    command.Perform(&target, 0x02);
    EXPECT_FALSE(command.IsDoneMarked());
}

TEST(VCommandDefaults, UndoAndRedoRunDoAgain)
{
    // Overrides Do alone. Undo works through it only because flipping the bit is its own inverse:
    // state goes 0, 1, 0, 1 over three calls.
    struct Toggle : VCommand {
        int state = 0;
        int dos = 0;
        Toggle() { InitCommand(2, false, true); }
        bool Do(VCommandTarget*) override
        {
            state ^= 1;
            ++dos;
            return true;
        }
    };
    StepLog log;
    RecordingTarget target(log, "A");
    Toggle toggle;
    toggle.Perform(&target, 0x01);
    EXPECT_EQ(1, toggle.state);
    EXPECT_TRUE(toggle.Perform(&target, 0x02));
    EXPECT_EQ(0, toggle.state);
    EXPECT_TRUE(toggle.Perform(&target, 0x05));
    EXPECT_EQ(1, toggle.state);
    EXPECT_EQ(3, toggle.dos);
    EXPECT_TRUE(toggle.MatchesCommandId(&target, 2, 0));
    EXPECT_FALSE(toggle.MatchesCommandId(&target, 3, 0));
    EXPECT_TRUE(toggle.IsKindOf(VCommand::ClassName()));
    EXPECT_TRUE(toggle.IsKindOf(VObject::ClassName()));
    EXPECT_FALSE(toggle.IsA(VObject::ClassName()));
}
