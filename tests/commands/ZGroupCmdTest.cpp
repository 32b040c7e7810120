// Grouping and ungrouping the selection, with undo and redo.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/ZGroupCmd.h"
#include "symbols/GroupSymbolManager.h"

namespace {

// Each test reads results back from the top drawing by object id after a command has run, so none
// of them holds an object pointer across a group, undo or redo.
class ZGroupCmdTest : public EditCommandsTest {
protected:
    void TearDown() override
    {
        // The member writer stays set until it is replaced. Resetting it here keeps a failing
        // writer from reaching the next test, even when an ASSERT ended the test body early.
        SetGroupMemberWriter(nullptr);
        EditCommandsTest::TearDown();
    }
    // False means the command did not match the selection or was not created. True only means it
    // was posted and run: the failed-write test gets true although no group results, so callers
    // must check the drawing too.
    bool Post(int32_t commandId)
    {
        ZGroupCmd probe;
        if (!probe.MatchesCommandId(window.get(), commandId, 0))
            return false;
        VCommand* command = probe.CreateForCommand(window.get(), commandId, 0);
        if (!command)
            return false;
        // The command is not deleted or used here after posting. RunPending comes before the
        // return because tests read groups and selection straight afterwards.
        window->PostCommand(command);
        RunPending();
        return true;
    }
    VRect Rect(OVObjectId id) { return Top()->GetObject(id)->bounds; }
    OVObjectId GroupOf(OVObjectId id) { return Top()->GetObject(id)->groupId; }
    bool Selected(OVObjectId id) { return Top()->GetObject(id)->IsSelected(); }
    // The listed groups of the top drawing.
    std::vector<OVObjectId> Groups() { return ListedOfKind(kKindGroup); }
    // Keeps the stored member order, which the tests compare exactly. A failed cast or ReadInfo
    // gives an empty vector, so the comparison fails with a readable difference.
    std::vector<OVObjectId> MemberIds(OVObjectId group)
    {
        auto* manager = dynamic_cast<GroupSymbolManager*>(fixture.document->GetSymbolManager(kKindGroup));
        GroupSymbolManager::Info info;
        std::vector<OVObjectId> ids;
        if (manager && manager->ReadInfo(Top()->GetObject(group)->fieldsRecord, &info))
            for (const auto& member : info.members)
                ids.push_back(member.id);
        return ids;
    }
};

TEST_F(ZGroupCmdTest, GroupTakesTheLineBetweenSelectedSymbolsFirstAndLeavesOthersOut)
{
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = fixture.Place(kKindOval, VRect(100, 100, 150, 150));
    const OVObjectId outside = fixture.Place(kKindOval, VRect(300, 300, 350, 350));
    const OVObjectId locked = fixture.Place(kKindRectangle, VRect(400, 10, 450, 50));
    const OVObjectId field = fixture.Place(kKindFieldPlaceholder, VRect(400, 100, 420, 150));
    const OVObjectId between = Connect(a, b);
    const OVObjectId toOutside = Connect(b, outside);
    Top()->GetObject(locked)->flags |= OVObjectRecord::kLocked;
    // The line between is left unselected: the command must find it through its two selected ends,
    // a and b. The line toOutside is selected, but one end is on an unselected symbol, so it must
    // stay out.
    for (OVObjectId id : {a, b, locked, field, toOutside})
        Top()->SelectObject(true, id);

    ASSERT_TRUE(Post(ZGroupCmd::kGroupCommand));
    ASSERT_EQ(1u, Groups().size());
    const OVObjectId group = Groups()[0];
    // Order matters: the line comes first although it was created after a and b.
    EXPECT_EQ((std::vector<OVObjectId>{between, a, b}), MemberIds(group));
    for (OVObjectId id : {between, a, b})
        EXPECT_EQ(group, GroupOf(id));
    for (OVObjectId id : {outside, locked, field, toOutside})
        EXPECT_EQ(0, GroupOf(id));
    EXPECT_TRUE(Selected(group));
    EXPECT_TRUE(GetCommandCenter().CanUndo(window.get()));

    ASSERT_TRUE(Undo());
    EXPECT_TRUE(Groups().empty());
    // Undo selects every former member, so between is now selected although it was not in the
    // selection at the start.
    for (OVObjectId id : {between, a, b}) {
        EXPECT_EQ(0, GroupOf(id));
        EXPECT_TRUE(Selected(id));
    }

    // Redo uses the rectangles of the first grouping, even after a move.
    Top()->GetObject(a)->bounds = VRect(20, 20, 60, 100);
    ASSERT_TRUE(Redo());
    ASSERT_EQ(1u, Groups().size());
    // Redo makes the group again, so its id is looked up afresh and not taken from the first
    // grouping.
    const OVObjectId remade = Groups()[0];
    auto* manager = dynamic_cast<GroupSymbolManager*>(fixture.document->GetSymbolManager(kKindGroup));
    GroupSymbolManager::Info info;
    ASSERT_TRUE(manager->ReadInfo(Top()->GetObject(remade)->fieldsRecord, &info));
    ASSERT_EQ(3u, info.members.size());
    // The line is member 0, so a is member 1.
    EXPECT_EQ(a, info.members[1].id);
    EXPECT_EQ(VRect(10, 10, 50, 90), info.members[1].rect);
}

TEST_F(ZGroupCmdTest, AGroupAndASymbolNestAndUngroupDissolvesOnlyTheOuterGroup)
{
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = fixture.Place(kKindOval, VRect(100, 100, 150, 150));
    const OVObjectId c = fixture.Place(kKindOval, VRect(200, 200, 250, 250));
    Top()->SelectObject(true, a);
    Top()->SelectObject(true, b);
    ASSERT_TRUE(Post(ZGroupCmd::kGroupCommand));
    const OVObjectId inner = Groups()[0];
    EXPECT_FALSE(Post(ZGroupCmd::kGroupCommand)) << "one top-level object cannot be grouped";
    // The selected inner group counts as one object; adding c makes two, enough to group again.
    Top()->SelectObject(true, c);
    ASSERT_TRUE(Post(ZGroupCmd::kGroupCommand));
    ASSERT_EQ(2u, Groups().size());
    // Groups() does not tell which of the two groups is the outer one, so it is found through the
    // inner group's own groupId.
    const OVObjectId outer = GroupOf(inner);
    ASSERT_NE(0, outer);
    EXPECT_EQ((std::vector<OVObjectId>{c, inner}), MemberIds(outer));

    ASSERT_TRUE(Post(ZGroupCmd::kUngroupCommand));
    EXPECT_EQ((std::vector<OVObjectId>{inner}), Groups());
    EXPECT_EQ(0, GroupOf(inner));
    // Ungrouping goes down one level: inner loses its parent, while a keeps inner as its group.
    EXPECT_EQ(inner, GroupOf(a));
    EXPECT_TRUE(Selected(inner));
    EXPECT_TRUE(Selected(c));

    // Undo of the ungroup selects a new group of the same members.
    ASSERT_TRUE(Undo());
    ASSERT_EQ(2u, Groups().size());
    const OVObjectId remade = GroupOf(inner);
    ASSERT_NE(0, remade);
    EXPECT_EQ((std::vector<OVObjectId>{c, inner}), MemberIds(remade));
    EXPECT_TRUE(Selected(remade));
    ASSERT_TRUE(Redo());
    EXPECT_EQ((std::vector<OVObjectId>{inner}), Groups());
    EXPECT_EQ(0, GroupOf(c));
}

TEST_F(ZGroupCmdTest, AFailedMemberWritePutsEverythingBack)
{
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = fixture.Place(kKindOval, VRect(100, 100, 150, 150));
    Top()->SelectObject(true, a);
    Top()->SelectObject(true, b);
    const std::vector<OVObjectId> before = Objects();
    // A writer that returns false makes the command fail after the group object exists, so the
    // rollback has an object to delete and members to restore.
    SetGroupMemberWriter([](int32_t, OVObjectId, const std::vector<ZGroupCmd::Member>&) { return false; });
    ASSERT_TRUE(Post(ZGroupCmd::kGroupCommand));
    EXPECT_EQ(before, Objects()) << "the group object made is deleted";
    for (OVObjectId id : {a, b}) {
        EXPECT_EQ(0, GroupOf(id));
        EXPECT_TRUE(Selected(id));
    }
    // A failed grouping must leave no undo step, as there is no group to take apart.
    EXPECT_FALSE(GetCommandCenter().CanUndo(window.get()));

    // The same when the undo of an ungroup cannot write the new group.
    SetGroupMemberWriter(nullptr);
    ASSERT_TRUE(Post(ZGroupCmd::kGroupCommand));
    ASSERT_TRUE(Post(ZGroupCmd::kUngroupCommand));
    // Undoing an ungroup writes members again, so the writer is swapped only after the ungroup has
    // succeeded. The drawing must then stay as the ungroup left it, with a and b free and
    // selected.
    SetGroupMemberWriter([](int32_t, OVObjectId, const std::vector<ZGroupCmd::Member>&) { return false; });
    EXPECT_FALSE(Undo());
    EXPECT_TRUE(Groups().empty());
    for (OVObjectId id : {a, b}) {
        EXPECT_EQ(0, GroupOf(id));
        EXPECT_TRUE(Selected(id));
    }
}

TEST_F(ZGroupCmdTest, InitRefusesOtherIdsAndMatchingNeedsAGroupToUngroup)
{
    ZGroupCmd command;
    EXPECT_FALSE(command.Init(Top(), 32000));
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
    Top()->SelectObject(true, a);
    // One plain symbol is selected: there is no group to dissolve, and too few objects to form
    // one.
    EXPECT_FALSE(command.MatchesCommandId(window.get(), ZGroupCmd::kUngroupCommand, 0));
    EXPECT_FALSE(command.MatchesCommandId(window.get(), ZGroupCmd::kGroupCommand, 0));
}

} // namespace
