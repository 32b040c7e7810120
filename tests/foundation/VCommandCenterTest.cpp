/*
 * Drives a command centre through posting, idle passes, undo, redo, flushing and trimming, and
 * compares the hooks that ran with an expected log. Recording commands and targets share that log:
 * "Commit+" means the command was in effect when committed, "Commit-" that it was not. Posted
 * commands wait in the undo list until a pass performs them, and undo and redo move them between
 * the two lists. Further tests cover the active window, cursors, timers and a message loop that
 * runs pending commands before it fetches a message.
 */
#include <gtest/gtest.h>

#include "RecordingCommand.h"
#include "foundation/VCommandCenter.h"
#include "support/MessagePump.h"

#include <algorithm>
#include <set>

namespace {

int CountOf(const StepLog& log, const std::string& step)
{
    return int(std::count(log.begin(), log.end(), step));
}

// How many commands the log saw deleted.
int DeletedCount(const StepLog& log)
{
    // The length test comes first because size() - 8 is unsigned and would wrap for a shorter
    // entry.
    return int(std::count_if(log.begin(), log.end(), [](const std::string& s) {
        return s.size() > 8 && s.compare(s.size() - 8, 8, ".deleted") == 0;
    }));
}

bool Contains(const StepLog& log, const std::string& step)
{
    return CountOf(log, step) > 0;
}

// A command centre of its own per test, with two windows and a document as
// targets.
struct CommandCenterTest : ::testing::Test {
    // The log is declared first and so destroyed last. Targets and commands keep a reference to
    // it, and a command still writes to it from its destructor.
    StepLog log;
    RecordingTarget a{log, "A"}, b{log, "B"}, doc{log, "D"};
    VCommandCenter center;
    // Counts the commands created by Make, so that a test can balance them against those deleted
    // and those still listed.
    int made = 0;

    void SetUp() override { center.Init(); }
    // Removes the entries of the three targets from both lists. Tests that loop over cases also
    // call it directly, to start the next round with empty lists.
    void TearDown() override
    {
        for (VCommandTarget* target : {static_cast<VCommandTarget*>(&a), static_cast<VCommandTarget*>(&b),
                                       static_cast<VCommandTarget*>(&doc)}) {
            center.FlushCommands(center.UndoList(), target);
            center.FlushCommands(center.RedoList(), target);
        }
    }

    // The caller gets a bare pointer and hands it over by posting or appending it. From then on
    // the centre decides when it is deleted, which the log records.
    RecordingCommand* Make(const std::string& name, bool modifies = true, bool canUndo = true)
    {
        ++made;
        return new RecordingCommand(log, name, modifies, canUndo);
    }
    // Posts and runs one idle pass.
    void PostAndPass(VCommandTarget* target, RecordingCommand* command)
    {
        ASSERT_TRUE(center.PostCommand(target, command));
        center.ProcessPendingCommands();
    }
    uint32_t UndoCount() { return center.UndoList()->GetCount(); }
    uint32_t RedoCount() { return center.RedoList()->GetCount(); }
};

} // namespace

TEST_F(CommandCenterTest, APostedCommandRunsOnceOnTheNextPass)
{
    ASSERT_TRUE(center.PostCommand(&a, Make("c1")));
    EXPECT_TRUE(log.empty()); // never performed where it is posted
    EXPECT_TRUE(center.IsPending());

    center.ProcessPendingCommands();
    // Comparing the whole log also catches extra or repeated hooks. The target hears of the change
    // last, after the command is marked as done.
    EXPECT_EQ((StepLog{"c1.Prepare(A)", "c1.Do(A)", "c1.MarkDone(A)", "A.changed"}), log);
    EXPECT_FALSE(center.IsPending());
    EXPECT_TRUE(center.CanUndo(&a));

    log.clear();
    // The second pass finds c1 still in the undo list and must pass over it, as it is already in
    // effect.
    PostAndPass(&b, Make("c2"));
    EXPECT_FALSE(Contains(log, "c1.Do(A)")); // in effect: not performed again
    EXPECT_TRUE(Contains(log, "c2.Do(B)"));
    EXPECT_EQ(2u, UndoCount());
}

TEST_F(CommandCenterTest, PostRefusesANullTargetOrCommand)
{
    // This command lives on the stack, so a refused post must neither keep it nor delete it.
    RecordingCommand kept(log, "kept");
    EXPECT_FALSE(center.PostCommand(nullptr, &kept));
    EXPECT_FALSE(center.PostCommand(&a, nullptr));
    EXPECT_FALSE(center.IsPending());
    EXPECT_EQ(0u, UndoCount());
    EXPECT_FALSE(center.RunPendingCommands());
}

TEST_F(CommandCenterTest, TheUndoListKeepsTheNewestTenOfAllTargets)
{
    // Odd numbers go to A and even ones to B, which shows that the limit of ten counts the targets
    // together.
    for (int i = 1; i <= 11; ++i)
        PostAndPass(i % 2 ? &a : &b, Make("c" + std::to_string(i)));
    EXPECT_EQ(10u, UndoCount());
    // The oldest went, committed while in effect, then finished and deleted.
    EXPECT_EQ(1, CountOf(log, "c1.Commit+(A)"));
    EXPECT_EQ(1, CountOf(log, "c1.Finish"));
    EXPECT_EQ(1, CountOf(log, "c1.deleted"));
    for (int i = 2; i <= 11; ++i)
        EXPECT_FALSE(Contains(log, "c" + std::to_string(i) + ".deleted"));

    // Twelve posted at once are all performed before the trim.
    log.clear();
    // Ten entries are left from above, so the list grows to 22 before it is trimmed. The newest
    // ten are d3 to d12, which is why d2 is deleted and d3 is not.
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(center.PostCommand(&doc, Make("d" + std::to_string(i))));
    center.ProcessPendingCommands();
    EXPECT_EQ(10u, UndoCount());
    EXPECT_EQ(12, int(std::count_if(log.begin(), log.end(), [](const std::string& s) {
                  return s.rfind("d", 0) == 0 && s.find(".Do(D)") != std::string::npos;
              })));
    EXPECT_TRUE(Contains(log, "d2.deleted"));
    EXPECT_FALSE(Contains(log, "d3.deleted"));
}

TEST_F(CommandCenterTest, ACommandThatCannotBeUndoneLeavesInTheSamePass)
{
    // Leaves A with one entry in each list, u1 to undo and u2 to redo, so that damage to either
    // would show.
    PostAndPass(&a, Make("u1"));
    PostAndPass(&a, Make("u2"));
    ASSERT_TRUE(center.Undo(&a));
    log.clear();

    // A selection change: not undoable, does not notify.
    PostAndPass(&a, Make("select", false, false));
    // Neither Prepare nor MarkDone runs for a command that cannot be undone, and A is not notified
    // because the command does not modify the document.
    EXPECT_EQ((StepLog{"select.Do(A)", "select.Commit+(A)", "select.Finish", "select.deleted"}), log);
    EXPECT_TRUE(center.CanUndo(&a));
    EXPECT_TRUE(center.CanRedo(&a)); // the history of the window is untouched
    EXPECT_FALSE(center.IsPending());
}

TEST_F(CommandCenterTest, ACommandWhoseDoFailsLeavesInTheSamePass)
{
    PostAndPass(&a, Make("bad")->Failing("Do"));
    // The target is notified even though Do failed, since the attempt may have changed something.
    // The commit sees a command that is not in effect.
    EXPECT_EQ((StepLog{"bad.Prepare(A)", "bad.Do(A)", "A.changed", "bad.Commit-(A)", "bad.Finish", "bad.deleted"}),
              log);
    EXPECT_FALSE(center.CanUndo(&a));
    EXPECT_FALSE(center.CanRedo(&a));
    EXPECT_EQ(0u, UndoCount() + RedoCount());
}

TEST_F(CommandCenterTest, AChangeThatCannotBeUndoneDiscardsTheWholeHistoryOfItsTarget)
{
    // Gives A an entry to undo and one to redo, and B an entry that must survive.
    PostAndPass(&a, Make("u1"));
    PostAndPass(&a, Make("r1"));
    PostAndPass(&b, Make("b1"));
    ASSERT_TRUE(center.Undo(&a)); // r1 to the redo list
    log.clear();

    ASSERT_TRUE(center.PostCommand(&a, Make("x", true, false)));
    ASSERT_TRUE(center.PostCommand(&a, Make("p")));  // posted, not yet performed
    ASSERT_TRUE(center.PostCommand(&b, Make("q")));
    center.ProcessPendingCommands();

    // The command itself leaves first, then A's undo entries from old to new, then its redo
    // entries. Only x and u1 were in effect; p was never performed and r1 had been undone, so both
    // commit with a minus.
    EXPECT_EQ((StepLog{"x.Do(A)", "A.changed", "x.Commit+(A)", "x.Finish", "x.deleted",
                       "u1.Commit+(A)", "u1.Finish", "u1.deleted",
                       "p.Commit-(A)", "p.Finish", "p.deleted",
                       "r1.Commit-(A)", "r1.Finish", "r1.deleted"}),
              log);
    EXPECT_FALSE(center.CanUndo(&a));
    EXPECT_FALSE(center.CanRedo(&a));
    EXPECT_TRUE(center.IsPending()); // one more pass for what is left

    log.clear();
    center.ProcessPendingCommands();
    // q was posted in time for the first pass but is performed in the second, because the pass
    // ended with the discarded history.
    EXPECT_EQ((StepLog{"q.Prepare(B)", "q.Do(B)", "q.MarkDone(B)", "B.changed"}), log);
    EXPECT_FALSE(center.IsPending());
    EXPECT_EQ(2u, UndoCount()); // b1 and q
}

TEST_F(CommandCenterTest, UndoAndRedoMoveACommandBetweenTheLists)
{
    PostAndPass(&a, Make("c1"));
    PostAndPass(&a, Make("c2"));
    PostAndPass(&b, Make("other"));
    log.clear();

    ASSERT_TRUE(center.Undo(&a)); // the newest of A, not the newest overall
    EXPECT_EQ((StepLog{"c2.Undo(A)", "c2.MarkUndone(A)", "A.changed"}), log);
    EXPECT_TRUE(center.CanRedo(&a));
    EXPECT_FALSE(center.CanRedo(&b));
    ASSERT_TRUE(center.Undo(&a));
    EXPECT_FALSE(center.CanUndo(&a)); // only redo entries are left for A
    EXPECT_FALSE(center.Undo(&a));
    EXPECT_EQ(1u, UndoCount());
    EXPECT_EQ(2u, RedoCount());

    log.clear();
    // The redo list now holds c2 and then c1, and redo takes the last entry.
    ASSERT_TRUE(center.Redo(&a)); // c1, the newest undone
    EXPECT_EQ((StepLog{"c1.Redo(A)", "c1.MarkDone(A)", "A.changed"}), log);
    // Positions count from 1, so the entry at the list's count is the newest. The redone command
    // goes to the end, behind the entry of B.
    VUndoCmdList::Entry* newest = center.UndoList()->EntryAt(UndoCount());
    EXPECT_EQ(&a, newest->target);
    EXPECT_EQ(1u, RedoCount());
    EXPECT_FALSE(center.Redo(&b));
}

TEST_F(CommandCenterTest, ACommandNotYetPerformedCannotBeUndone)
{
    PostAndPass(&a, Make("done"));
    ASSERT_TRUE(center.PostCommand(&a, Make("waiting")));
    log.clear();
    // The newest entry of A decides. As long as it waits to be performed, undo must not reach past
    // it to the older command, or steps would be reverted out of order.
    EXPECT_FALSE(center.CanUndo(&a));
    EXPECT_FALSE(center.Undo(&a)); // neither it nor the older one is undone
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(0u, RedoCount());

    center.ProcessPendingCommands();
    EXPECT_TRUE(center.CanUndo(&a));
    log.clear();
    ASSERT_TRUE(center.Undo(&a));
    EXPECT_EQ((StepLog{"waiting.Undo(A)", "waiting.MarkUndone(A)", "A.changed"}), log);
}

TEST_F(CommandCenterTest, AFailedUndoLeavesTheHistoryAndTheOlderStepsStayWithinReach)
{
    PostAndPass(&a, Make("older"));
    PostAndPass(&b, Make("elsewhere"));
    // Its Undo hook logs the call and then answers false.
    PostAndPass(&a, Make("stuck")->Failing("Undo"));
    log.clear();
    EXPECT_FALSE(center.Undo(&a));
    // The command is still in effect after the failed undo, hence "Commit+". MarkUndone is not
    // reached.
    EXPECT_EQ((StepLog{"stuck.Undo(A)", "A.changed", "stuck.Commit+(A)", "stuck.Finish", "stuck.deleted"}), log)
        << "committed as it stands, then deleted";
    EXPECT_EQ(2u, UndoCount());
    EXPECT_EQ(0u, RedoCount()) << "nothing to redo";
    ASSERT_TRUE(center.CanUndo(&a));
    log.clear();
    ASSERT_TRUE(center.Undo(&a));
    EXPECT_EQ((StepLog{"older.Undo(A)", "older.MarkUndone(A)", "A.changed"}), log);
    EXPECT_TRUE(center.CanUndo(&b)) << "another window's history is untouched";

    // An undo that is reverted but cannot be marked so leaves too.
    PostAndPass(&a, Make("unmarked")->Failing("MarkUndone"));
    log.clear();
    EXPECT_FALSE(center.Undo(&a));
    // Here the base class has marked the command as undone before the hook answers false, so it
    // commits as not in effect.
    EXPECT_TRUE(Contains(log, "unmarked.Commit-(A)"));
    EXPECT_TRUE(Contains(log, "unmarked.deleted"));
    EXPECT_FALSE(center.CanUndo(&a));
}

TEST_F(CommandCenterTest, AFailedRedoLeavesTheListsAsTheyWere)
{
    PostAndPass(&b, Make("again")->Failing("Redo"));
    ASSERT_TRUE(center.Undo(&b));
    // Unlike a failed undo, a failed redo keeps the command: it stays in the redo list and can be
    // tried again.
    EXPECT_FALSE(center.Redo(&b));
    EXPECT_TRUE(center.CanRedo(&b));
    EXPECT_FALSE(center.CanUndo(&b));
}

TEST_F(CommandCenterTest, ANewUndoableChangeDropsOnlyItsWindowsRedoHistory)
{
    PostAndPass(&a, Make("a1"));
    PostAndPass(&b, Make("b1"));
    ASSERT_TRUE(center.Undo(&a));
    ASSERT_TRUE(center.Undo(&b));
    log.clear();

    // a1 had been undone, so it commits as not in effect before it is deleted. The redo entry of B
    // stays.
    PostAndPass(&a, Make("a2"));
    EXPECT_TRUE(Contains(log, "a1.Commit-(A)"));
    EXPECT_TRUE(Contains(log, "a1.deleted"));
    EXPECT_FALSE(center.CanRedo(&a));
    EXPECT_TRUE(center.CanRedo(&b));

    // A change that does not notify its target keeps the redo history.
    ASSERT_TRUE(center.Undo(&a));
    // The command can be undone but does not modify the document, so a2, undone just above,
    // remains available to redo.
    PostAndPass(&a, Make("quiet", false, true));
    EXPECT_TRUE(center.CanRedo(&a));
}

TEST_F(CommandCenterTest, FlushingATargetRemovesEveryOneOfItsEntries)
{
    for (int i = 1; i <= 25; ++i) {
        // AppendEntry puts commands in the list without performing them. An entry of B follows
        // every fifth one of A, so the flush has to remove runs of entries and keep what lies
        // between.
        ASSERT_TRUE(center.AppendEntry(center.UndoList(), &a, Make("a" + std::to_string(i))));
        if (i % 5 == 0) {
            ASSERT_TRUE(center.AppendEntry(center.UndoList(), &b, Make("b" + std::to_string(i))));
        }
    }
    // Position 3 holds a3, since the first entry of B comes after a5. Performing it directly makes
    // it the one command that commits with a plus.
    center.UndoList()->EntryAt(3)->command->Perform(&a, VCommand::kDo); // one in effect
    RecordingCommand* failing = Make("f")->Failing("Commit");
    ASSERT_TRUE(center.AppendEntry(center.UndoList(), &a, failing));
    log.clear();

    EXPECT_FALSE(center.FlushCommands(center.UndoList(), &a)); // a commit failed
    // 25 numbered commands and f make 26. The failed commit changes the answer of the flush, not
    // its extent.
    EXPECT_EQ(26, int(std::count_if(log.begin(), log.end(), [](const std::string& s) {
                  return s.size() > 8 && s.compare(s.size() - 8, 8, ".deleted") == 0;
              })));
    EXPECT_TRUE(Contains(log, "a3.Commit+(A)"));
    EXPECT_TRUE(Contains(log, "f.deleted"));
    EXPECT_TRUE(Contains(log, "f.Finish")); // finished and deleted all the same
    EXPECT_EQ(5u, UndoCount());
    EXPECT_EQ(0u, center.UndoList()->FindEntry(&a, VUndoCmdList::kForward, 0));
    EXPECT_TRUE(center.FlushCommands(center.UndoList(), &a)); // nothing left
    EXPECT_FALSE(center.FlushCommands(nullptr, &a));
}

TEST_F(CommandCenterTest, ACommandMayPostOrFlushWhileItIsPerformed)
{
    // The actor is performed after an older entry of B; while it runs it
    // posts a command (as the line-route queue is posted) or flushes B (as a
    // document command closes a window). A command posted after it must still
    // be performed in the same pass, and no entry may keep a deleted command.
    struct Case {
        // Names the round in the trace, so that a failure tells which case it belongs to.
        const char* name;
        bool canUndo;
        bool flushesB;
        StepLog performed;
        uint32_t entriesLeft;
    };
    // The entries left follow from the case: b1, actor, later and queued make 4; without b1 and
    // queued 2 remain; when the actor cannot be undone either, just later is left.
    const Case cases[] = {
        {"posts", true, false, {"actor.Do(A)", "later.Do(A)", "queued.Do(A)"}, 4},
        {"flushes", true, true, {"actor.Do(A)", "later.Do(A)"}, 2},
        {"flushes, cannot be undone", false, true, {"actor.Do(A)", "later.Do(A)"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Reset together with the log, so that the balance at the end counts this round's commands
        // alone.
        made = 0;
        PostAndPass(&b, Make("b1"));
        RecordingCommand* actor = Make("actor", false, c.canUndo);
        // The action runs inside the pass below, while the centre is working through its list. It
        // captures locals by reference, which are still alive then.
        actor->During("Do", [&] {
            if (c.flushesB)
                center.FlushCommands(center.UndoList(), &b);
            else
                center.PostCommand(&a, Make("queued", false));
        });
        RecordingCommand* later = Make("later", false);
        ASSERT_TRUE(center.PostCommand(&a, actor));
        ASSERT_TRUE(center.PostCommand(&a, later));
        center.ProcessPendingCommands();

        StepLog performed;
        // Keeps just the Do steps on A, in order. This drops b1, whose Do ran on B before the
        // actor was posted.
        for (const std::string& step : log)
            if (step.find(".Do(A)") != std::string::npos)
                performed.push_back(step);
        EXPECT_EQ(c.performed, performed);
        EXPECT_FALSE(center.IsPending());
        EXPECT_EQ(c.entriesLeft, UndoCount());
        EXPECT_EQ(!c.canUndo, Contains(log, "actor.deleted"));
        EXPECT_NE(0u, center.UndoList()->FindCommand(later));
        // In the last case the actor is already deleted, so its pointer must not be followed here.
        EXPECT_EQ(c.canUndo, center.UndoList()->FindCommand(actor) != 0);
        // Each command made is either deleted once or still in one list. In the second case 3 were
        // made: b1 is deleted and 2 entries remain. A leak or a double deletion would upset the
        // sum.
        EXPECT_EQ(made, DeletedCount(log) + int(UndoCount() + RedoCount()));
        TearDown();
    }
}

TEST_F(CommandCenterTest, AnUndoOrRedoMayFlushOtherEntriesWhileItRuns)
{
    for (const char* hook : {"Undo", "Redo"}) {
        SCOPED_TRACE(hook);
        const bool undoing = std::string(hook) == "Undo";
        PostAndPass(&b, Make("b1"));
        RecordingCommand* actor = Make("actor");
        // In the undo round the flush removes b1 ahead of the actor, which moves from position 2
        // to 1 while its hook runs. A position noted before the call would be out of date
        // afterwards.
        actor->During(hook, [&] { center.FlushCommands(center.UndoList(), &b); });
        PostAndPass(&a, actor);
        if (!undoing) {
            PostAndPass(&b, Make("b2")); // an undo entry older than the redone one
            ASSERT_TRUE(center.Undo(&a));
        }
        log.clear();

        ASSERT_TRUE(undoing ? center.Undo(&a) : center.Redo(&a));
        EXPECT_TRUE(Contains(log, std::string("actor.") + hook + "(A)"));
        EXPECT_TRUE(Contains(log, "b1.deleted"));
        // The actor sits in exactly one list, at its end.
        VUndoCmdList* now = undoing ? center.RedoList() : center.UndoList();
        // The actor should have left this list, whichever way it was moving.
        VUndoCmdList* before = undoing ? center.UndoList() : center.RedoList();
        // One entry proves both halves: the flushed commands of B are gone, and the actor was
        // added once.
        EXPECT_EQ(1u, now->GetCount());
        EXPECT_EQ(actor, now->EntryAt(now->GetCount())->command);
        EXPECT_EQ(0u, before->FindCommand(actor));
        TearDown();
    }
}

TEST_F(CommandCenterTest, ACommandThatCannotReachTheOtherListLeavesTheHistory)
{
    // Left in its list, an undone command would be performed again by the
    // next idle pass, and a redone one could be redone twice.
    for (const char* hook : {"Undo", "Redo"}) {
        SCOPED_TRACE(hook);
        const bool undoing = std::string(hook) == "Undo";
        // Starts the round with usable lists, as the previous one gave one of them special limits.
        center.Init();
        PostAndPass(&a, Make("c"));
        if (!undoing) {
            ASSERT_TRUE(center.Undo(&a));
        }
        // The list it would move to cannot grow.
        VUndoCmdList* full = undoing ? center.RedoList() : center.UndoList();
        // The receiving list is empty here, because the single command sits in the other one, so
        // initialising it again loses no entry.
        ASSERT_TRUE(full->Init(0, 0xFFFFFFF0u));
        log.clear();

        // The answer is true although the command is lost from the history, since the undo or redo
        // itself succeeded.
        ASSERT_TRUE(undoing ? center.Undo(&a) : center.Redo(&a));
        // The last commit shows the state the command ended in: not in effect after an undo, in
        // effect after a redo.
        EXPECT_EQ((StepLog{std::string("c.") + hook + "(A)", undoing ? "c.MarkUndone(A)" : "c.MarkDone(A)",
                           "A.changed", undoing ? "c.Commit-(A)" : "c.Commit+(A)", "c.Finish", "c.deleted"}),
                  log);
        EXPECT_FALSE(center.CanUndo(&a));
        EXPECT_FALSE(center.CanRedo(&a));
        center.Init();
    }
}

TEST_F(CommandCenterTest, CommandsPostedAfterAHistoryChangeArePerformedBeforeTheyAreTrimmed)
{
    // This change discards the history of A, after which a pass leaves the remaining commands to
    // the next one. The eleven commands of B are one more than the limit, so a trim at that moment
    // would remove b1 unperformed.
    ASSERT_TRUE(center.PostCommand(&a, Make("x", true, false)));
    for (int i = 1; i <= 11; ++i)
        ASSERT_TRUE(center.PostCommand(&b, Make("b" + std::to_string(i))));
    center.RunPendingCommands();
    EXPECT_EQ(10u, UndoCount());
    // The oldest of B was performed before it was trimmed.
    auto done = std::find(log.begin(), log.end(), "b1.Do(B)");
    auto committed = std::find(log.begin(), log.end(), "b1.Commit+(B)");
    EXPECT_TRUE(done != log.end());
    EXPECT_TRUE(committed != log.end());
    // Both searches give positions in the same log, so comparing them compares the order of the
    // steps.
    EXPECT_TRUE(done < committed);
    EXPECT_FALSE(Contains(log, "b1.Commit-(B)"));
}

TEST(VUndoCmdList, FindEntryWalksEitherWayFromAStart)
{
    StepLog log;
    RecordingTarget a(log, "A"), b(log, "B");
    VUndoCmdList list;
    ASSERT_TRUE(list.Init(2, 2));
    // These commands live on the stack and outlast no call to delete, so the list must not own
    // what is appended to it.
    RecordingCommand c1(log, "1"), c2(log, "2"), c3(log, "3"), c4(log, "4");
    VCommandTarget* targets[] = {&a, &b, &a, &a};
    VCommand* commands[] = {&c1, &c2, &c3, &c4};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(list.Append(targets[i], commands[i])); // grows past its capacity
    // A sits at positions 1, 3 and 4, B at 2. The start itself is not examined: forward from 1
    // finds 3, and backward from 3 finds 1. A start of 0 means the first entry going forward and
    // the last going backward.
    EXPECT_EQ(1u, list.FindEntry(&a, VUndoCmdList::kForward, 0));
    EXPECT_EQ(3u, list.FindEntry(&a, VUndoCmdList::kForward, 1));
    EXPECT_EQ(4u, list.FindEntry(&a, VUndoCmdList::kBackward, 0));
    EXPECT_EQ(1u, list.FindEntry(&a, VUndoCmdList::kBackward, 3));
    EXPECT_EQ(2u, list.FindEntry(&b, 1, 0)); // any odd direction walks forward
    EXPECT_EQ(0u, list.FindEntry(&b, VUndoCmdList::kBackward, 2));
    EXPECT_EQ(0u, list.FindEntry(nullptr, VUndoCmdList::kForward, 0));
    EXPECT_EQ(&c3, list.EntryAt(3)->command);
    // A position past the end answers null, so callers can test the result instead of the count.
    EXPECT_EQ(nullptr, list.EntryAt(5));
    EXPECT_TRUE(list.IsKindOf(VList::ClassName()));
}

TEST_F(CommandCenterTest, TheActiveWindowFollowsActivationAndDestruction)
{
    std::vector<VCommandTarget*> heard;
    center.SetActiveWindowListener([&](VCommandTarget* active) { heard.push_back(active); });
    center.SetActiveWindow(&a, true);
    EXPECT_EQ(&a, center.ActiveWindow());
    center.SetActiveWindow(&b, false); // not the active one: nothing changes
    EXPECT_EQ(&a, center.ActiveWindow());
    center.SetActiveWindow(&b, true);
    EXPECT_EQ(&b, center.ActiveWindow());
    center.SetActiveWindow(&b, false);
    EXPECT_EQ(nullptr, center.ActiveWindow());
    // The listener hears four times, once per call. The ignored deactivation of B reports A again,
    // and deactivating the active window reports null.
    EXPECT_EQ((std::vector<VCommandTarget*>{&a, &a, &b, nullptr}), heard);
}

TEST(VCommandCenterCursor, SetsTheCursorOfAnId)
{
    HWND window = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    VCommandCenter center;
    center.Init();
    HCURSOR arrow = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    HCURSOR beam = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32513));
    HCURSOR wait = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514));
    struct Case {
        int id;
        HCURSOR expected;
    };
    // The wait cursor comes before 6999 and 7, so that their fall back to the arrow is visible as
    // a change.
    const Case cases[] = {{2, beam}, {1, arrow}, {3, wait}, {6999, arrow}, {3, wait}, {7, arrow}};
    for (const Case& c : cases) {
        center.SetCursor(window, c.id);
        EXPECT_EQ(c.expected, ::GetCursor()) << c.id;
    }
    center.SetCursor(window, 0);
    EXPECT_EQ(arrow, ::GetCursor());
    // Id 2 would give the beam, so an unchanged arrow shows that a null window is ignored.
    center.SetCursor(nullptr, 2);
    EXPECT_EQ(arrow, ::GetCursor());
    ::DestroyWindow(window);
}

namespace {

struct TimerLog {
    std::vector<UINT_PTR> ticks;
};

LRESULT CALLBACK TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        // The user data is null until MakeTimerWindow has stored the log, so an earlier message
        // must not use it. For WM_TIMER, wParam carries the timer id.
        if (auto* log = reinterpret_cast<TimerLog*>(::GetWindowLongPtrA(window, GWLP_USERDATA)))
            log->ticks.push_back(wParam);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// The window keeps a bare pointer to the log, which must therefore outlive it. Calling this again
// tries to register the same class name, which fails without harm because the first registration
// still serves.
HWND MakeTimerWindow(TimerLog* log)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = TimerWindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "OrvantaTimerTestWindow";
    ::RegisterClassA(&windowClass);
    HWND window = ::CreateWindowA("OrvantaTimerTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(log));
    return window;
}

} // namespace

TEST(VCommandCenterTimers, WindowsReceiveTicksOfTheirTimerIdUntilStopped)
{
    VCommandCenter center;
    center.Init();
    TimerLog first, second;
    HWND one = MakeTimerWindow(&first), two = MakeTimerWindow(&second);

    EXPECT_EQ(0u, center.StartTimer(nullptr, 10));
    uint32_t a = center.StartTimer(one, 10);
    uint32_t b = center.StartTimer(two, 10);
    // Ids count up from 1, which leaves 0 free to mean that no timer was started.
    ASSERT_EQ(1u, a);
    ASSERT_EQ(2u, b);
    // Waits for ticks instead of a fixed time, so a slow machine does not fail the test.
    ASSERT_TRUE(PumpUntil([&] { return first.ticks.size() >= 2 && second.ticks.size() >= 2; }));
    // The sets collapse repeated ticks, so equality means that no foreign id reached either
    // window.
    EXPECT_EQ(std::set<UINT_PTR>{a}, std::set<UINT_PTR>(first.ticks.begin(), first.ticks.end()));
    EXPECT_EQ(std::set<UINT_PTR>{b}, std::set<UINT_PTR>(second.ticks.begin(), second.ticks.end()));

    center.StopTimer(0);
    center.StopTimer(99);
    center.StopTimer(a);
    center.StopTimer(a); // no longer running: ignored
    // Ticks of the stopped timer may still be queued. They are handled here, before the records
    // are cleared.
    PumpMessages();
    first.ticks.clear();
    second.ticks.clear();
    // The second window serves as the clock: after three of its ticks, a first timer still running
    // would have had time to report.
    ASSERT_TRUE(PumpUntil([&] { return second.ticks.size() >= 3; }));
    EXPECT_TRUE(first.ticks.empty());

    EXPECT_EQ(a, center.StartTimer(two, 10)); // a freed id is used again
    center.StopTimer(a);
    center.StopTimer(b);
    ::DestroyWindow(one);
    ::DestroyWindow(two);
}

namespace {

// A window that, like a view, posts a command when it is clicked and records
// what it has seen performed by the time it handles its next message.
struct PostingWindow {
    StepLog* log = nullptr;
    RecordingTarget* target = nullptr;
    VCommandCenter* center = nullptr;
    // One value per click: the length of the log when that click arrived.
    std::vector<size_t> logSizeSeen;
};

LRESULT CALLBACK PostingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<PostingWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && message == WM_APP) {
        // The size is noted before posting, so it tells what earlier commands did, not this one.
        self->logSizeSeen.push_back(self->log->size());
        self->center->PostCommand(self->target, new RecordingCommand(*self->log, "click"));
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// The application's loop: pending commands run before each message fetch.
void RunLoopUntilIdle(VCommandCenter& center)
{
    for (;;) {
        // Running commands before the fetch also covers the last message: what it posted is
        // performed at the top of the next round, before the empty queue ends the loop.
        center.RunPendingCommands();
        MSG message;
        if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            break;
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

} // namespace

TEST(VCommandCenterLoop, PostedCommandsRunBeforeTheNextMessageIsHandled)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PostingWindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "OrvantaPostingTestWindow";
    ::RegisterClassA(&windowClass);
    HWND window = ::CreateWindowA("OrvantaPostingTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    StepLog log;
    RecordingTarget target(log, "V");
    VCommandCenter center;
    center.Init();
    // The window reaches this object through its user data, so it has to stay alive until the
    // window is destroyed.
    PostingWindow state{&log, &target, &center, {}};
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));

    ::PostMessageA(window, WM_APP, 0, 0);
    ::PostMessageA(window, WM_APP, 0, 0);
    // Both clicks are already queued when the loop starts, so nothing but the loop's own order can
    // put the first command before the second click.
    RunLoopUntilIdle(center);

    // The first click's command had run (four steps) when the second arrived.
    EXPECT_EQ((std::vector<size_t>{0, 4}), state.logSizeSeen);
    // Two commands of four steps each: Prepare, Do, MarkDone and the notice to the target.
    EXPECT_EQ(8u, log.size());
    EXPECT_FALSE(center.IsPending());
    EXPECT_EQ(2u, center.UndoList()->GetCount());

    // Undo through the loop's menu path, with the active window.
    center.SetActiveWindow(&target, true);
    ASSERT_TRUE(center.CanUndo(center.ActiveWindow()));
    ASSERT_TRUE(center.Undo(center.ActiveWindow()));
    EXPECT_TRUE(center.CanRedo(&target));

    center.SetActiveWindow(&target, false);
    // The undo above moved one command to the redo list, so both lists must be flushed to leave no
    // entry for the target.
    center.FlushCommands(center.UndoList(), &target);
    center.FlushCommands(center.RedoList(), &target);
    EXPECT_EQ(0u, center.UndoList()->GetCount() + center.RedoList()->GetCount());
    ::DestroyWindow(window);
}
