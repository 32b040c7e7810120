// A new rectangle for an object: repainting its old and new place, queueing
// the lines attached to it, and marking the group it belongs to stale; and
// the stored id lists and group records this reads.
#include <gtest/gtest.h>

#include "SymbolTestSupport.h"
#include "symbols/GroupSymbolManager.h"
#include "symbols/OVIdList.h"

#include <cstring>

namespace {

// Moves objects through SetRect and checks its side effects: what is repainted, which attached
// lines are queued, and whether the owning group's record is marked stale. Objects are placed on
// the top drawing and given raw field bytes, so damaged lists and short records can be tried too.
// The route queue is replaced by a recorder whose state is static, hence installed before and
// removed after each test. The last test reads id lists directly, without a document.
class SymbolSetRectTest : public ::testing::Test, public SymbolFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prepared);
        RecordingRouteQueue::Install();
    }
    void TearDown() override { RecordingRouteQueue::Uninstall(); }

    // Returns the queued ids in order and checks along the way that each was queued for the top
    // drawing.
    std::vector<OVObjectId> QueuedIds()
    {
        std::vector<OVObjectId> ids;
        for (const QueuedLine& line : RecordingRouteQueue::Queued()) {
            EXPECT_EQ(line.drawing, Top());
            ids.push_back(line.object);
        }
        return ids;
    }
};

using Ids = std::vector<OVObjectId>;

TEST_F(SymbolSetRectTest, RepaintsTheOldPlaceAndTheNew)
{
    const OVObjectId id = Place(8, VRect(10, 20, 60, 120));
    BoundsRecordingWindow window(*document, Top());
    EXPECT_TRUE(Base()->SetRect(Top(), id, VRect(200, 300, 220, 310), false));
    EXPECT_EQ(Record(id)->bounds, VRect(200, 300, 220, 310));
    // Each repaint covers the bounds plus 4 on every side: 10, 20, 60, 120 becomes 6, 16, 64, 124.
    // The window reads the bounds when it is called, so the old place must be invalidated before
    // the new rectangle is stored and the new one after.
    EXPECT_EQ(window.invalidated, (std::vector<VRect>{VRect(6, 16, 64, 124), VRect(196, 296, 224, 314)}));
}

TEST_F(SymbolSetRectTest, QueuesTheAttachedLinesInListOrder)
{
    struct Case {
        const char* name;
        int32_t kind;
        bool keepPoints;
        std::vector<uint8_t> lines; // empty: no LineConnInfo
        Ids expected;                // 0 stands for the object itself
    };
    // The count and the available bytes both limit the list: a count of 1000 over two slots gives
    // 12 and 13, a count of 1 gives only 12. In the connecting-line row the stored 0 is a free
    // slot and is skipped; the 0 in the expected list is the line's own id, queued ahead of 21.
    const Case cases[] = {
        {"free slots skipped", 8, false, IdListBytes(5, {7, 0, 3, 0, 9}), {7, 3, 9}},
        {"keep-points means nothing to a symbol", 8, true, IdListBytes(2, {4, 6}), {4, 6}},
        {"no attached lines", 9, false, {}, {}},
        {"a count beyond the bytes", 10, false, IdListBytes(1000, {12, 13}), {12, 13}},
        {"a count below the slots", 10, false, IdListBytes(1, {12, 13}), {12}},
        {"a connecting line queues itself first", 2, false, IdListBytes(2, {0, 21}), {0, 21}},
        {"a connecting line keeping its points", 2, true, IdListBytes(2, {20, 21}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OVObjectId id = Place(c.kind, VRect(0, 0, 30, 30));
        if (!c.lines.empty())
            SetKeyField(id, kKeyLineConnInfo, c.lines);
        // The recorder keeps its entries across cases, so it is emptied just before the call under
        // test.
        RecordingRouteQueue::Queued().clear();
        // Asks the object's own manager, because keepPoints changes the outcome for kind 2 but not
        // for kind 8.
        EXPECT_TRUE(ManagerOf(id)->SetRect(Top(), id, VRect(5, 5, 40, 40), c.keepPoints));
        Ids expected = c.expected;
        for (OVObjectId& line : expected)
            if (line == 0)
                line = id;
        EXPECT_EQ(QueuedIds(), expected);
    }
}

TEST_F(SymbolSetRectTest, AFailedQueueingEndsTheRun)
{
    const OVObjectId id = Place(8, VRect(0, 0, 30, 30));
    SetKeyField(id, kKeyLineConnInfo, IdListBytes(3, {7, 3, 9}));
    // With 7, 3, 9 attached, 7 is recorded, 3 is refused and 9 is never tried.
    RecordingRouteQueue::Refused() = 3;
    EXPECT_FALSE(Base()->QueueAttachedLines(Top(), id));
    EXPECT_EQ(QueuedIds(), Ids{7});
    // The rectangle is stored all the same.
    EXPECT_TRUE(Base()->SetRect(Top(), id, VRect(1, 1, 2, 2), false));
    EXPECT_EQ(Record(id)->bounds, VRect(1, 1, 2, 2));

    // Without a route queue in the program nothing can be queued.
    RecordingRouteQueue::Uninstall();
    // Uninstalling only changes the hooks for queues made later; the document must also let go of
    // the one it already has.
    document->ClearRouteQueue();
    EXPECT_FALSE(Base()->QueueAttachedLines(Top(), id));
    // This object has no attached lines, so queueing succeeds even without a queue: there is
    // nothing to ask of it.
    const OVObjectId alone = Place(8, VRect(0, 0, 30, 30));
    EXPECT_TRUE(Base()->QueueAttachedLines(Top(), alone));
    EXPECT_TRUE(Base()->SetRect(Top(), id, VRect(3, 3, 9, 9), false));
    EXPECT_EQ(Record(id)->bounds, VRect(3, 3, 9, 9));
}

// A group record: frame, member count, 0, stale flag, drawing, reserved,
// then one entry per member.
std::vector<uint8_t> GroupInfoBytes(int32_t drawing, uint8_t stale, const Ids& members)
{
    // A 28-byte head and 12 bytes per member, so one member gives 40 bytes. The count takes a
    // single byte at offset 8, which limits this helper to 255 members.
    std::vector<uint8_t> bytes(28 + 12 * members.size(), 0);
    bytes[8] = uint8_t(members.size());
    bytes[11] = stale;
    std::memcpy(&bytes[12], &drawing, 4);
    // Only the id at the start of each entry is filled in; the other 8 bytes stay zero.
    for (size_t i = 0; i < members.size(); ++i)
        std::memcpy(&bytes[28 + 12 * i], &members[i], 4);
    return bytes;
}

TEST_F(SymbolSetRectTest, AMovedMemberMarksItsGroupStale)
{
    const OVObjectId group = Place(22, VRect(0, 0, 100, 100));
    const OVObjectId member = Place(8, VRect(10, 10, 30, 30));
    const OVObjectId outsider = Place(8, VRect(40, 40, 60, 60));
    // Placing an object does not join it to a group; this link in its own record is what the
    // outsider lacks.
    Record(member)->groupId = group;
    const std::vector<uint8_t> info = GroupInfoBytes(Top(), 0, {member});
    SetKeyField(group, kKeyGroupInfo, info);

    EXPECT_TRUE(Base()->SetRect(Top(), outsider, VRect(41, 41, 61, 61), false));
    EXPECT_EQ(KeyField(group, kKeyGroupInfo), info);

    EXPECT_TRUE(Base()->SetRect(Top(), member, VRect(12, 10, 32, 30), false));
    std::vector<uint8_t> stale = info;
    // Comparing whole records shows that marking changes the flag byte and leaves the rest alone.
    stale[11] = 1;
    EXPECT_EQ(KeyField(group, kKeyGroupInfo), stale);
    EXPECT_TRUE(GroupSymbolManager::MarkGroupDirty(*document, Top(), group)); // already stale
    EXPECT_EQ(KeyField(group, kKeyGroupInfo), stale);
}

TEST_F(SymbolSetRectTest, OnlyAGroupWithItsRecordCanBeMarked)
{
    const OVObjectId group = Place(22, VRect(0, 0, 100, 100));
    const OVObjectId bare = Place(22, VRect(0, 0, 100, 100));
    const OVObjectId shortInfo = Place(22, VRect(0, 0, 100, 100));
    const OVObjectId rectangle = Place(8, VRect(0, 0, 100, 100));
    SetKeyField(group, kKeyGroupInfo, GroupInfoBytes(Top(), 0, {}));
    // Eleven bytes end at offset 10, just before the flag at offset 11.
    SetKeyField(shortInfo, kKeyGroupInfo, std::vector<uint8_t>(11, 0));
    // A complete record on a kind 8 object, so the refusal can only come from its kind.
    SetKeyField(rectangle, kKeyGroupInfo, GroupInfoBytes(Top(), 0, {}));

    struct Case {
        const char* name;
        int32_t drawing;
        OVObjectId object;
        bool marked;
    };
    const Case cases[] = {
        {"a group", Top(), group, true},
        {"a group without GroupInfo", Top(), bare, false},
        {"GroupInfo too short for the flag", Top(), shortInfo, false},
        {"not a group", Top(), rectangle, false},
        {"no such object", Top(), 999, false},
        {"no such drawing", 77, group, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroupSymbolManager::MarkGroupDirty(*document, c.drawing, c.object), c.marked);
    }
    // A refused marking must also leave the stored bytes as they were, neither lengthened nor
    // flagged.
    EXPECT_EQ(KeyField(shortInfo, kKeyGroupInfo), std::vector<uint8_t>(11, 0));
    EXPECT_EQ(KeyField(rectangle, kKeyGroupInfo), GroupInfoBytes(Top(), 0, {}));
    EXPECT_EQ(KeyField(group, kKeyGroupInfo)[11], 1);

    // A member of a group that cannot be marked still moves.
    const OVObjectId member = Place(8, VRect(1, 1, 5, 5));
    Record(member)->groupId = shortInfo;
    EXPECT_TRUE(Base()->SetRect(Top(), member, VRect(2, 2, 6, 6), false));
    EXPECT_EQ(Record(member)->bounds, VRect(2, 2, 6, 6));
}

TEST(OVIdList, ReadsOnlyAsFarAsTheBytesGo)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Kept apart from the vector's size so that a row can offer fewer bytes than it holds.
        uint32_t length; // bytes handed in
        std::vector<int32_t> expected;
    };
    // Sixteen bytes: the count and three slots. With 15 handed in, 11 remain after the count, room
    // for two whole slots, so the cut one is dropped. The zero slot is kept here; skipping free
    // slots is left to the queueing.
    const std::vector<uint8_t> three = IdListBytes(3, {5, 0, -2});
    const Case cases[] = {
        {"whole list", three, uint32_t(three.size()), {5, 0, -2}},
        {"cut in the last slot", three, uint32_t(three.size() - 1), {5, 0}},
        {"count only", three, 4, {}},
        {"shorter than a count", three, 3, {}},
        {"claims more", IdListBytes(0xFFFFFFFFu, {8}), 8, {8}},
        {"claims fewer", IdListBytes(1, {8, 9}), 12, {8}},
        {"empty", IdListBytes(0, {}), 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OVIdList::ReadSlots(c.bytes.data(), c.length), c.expected);
    }
    // A null pointer gives an empty list even when the length claims 12 bytes.
    EXPECT_TRUE(OVIdList::ReadSlots(nullptr, 12).empty());
}

} // namespace
