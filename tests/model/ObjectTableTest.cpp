// The object table: id allocation and reuse, growth of the id table, the
// stacking order and restacking.
#include <gtest/gtest.h>

#include "model/OVDocument.h"
#include "model/OVObjectArray.h"

#include <memory>
#include <vector>

namespace {

// Gives each test a new document and an empty table tied to it.
class ObjectTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document_ = std::make_unique<OVDocument>(false);
        ASSERT_TRUE(table_.Init(document_.get()));
    }

    // The stacking order bottom to top, checked against the walk from the
    // top and against first, last and count.
    std::vector<OVObjectId> Order()
    {
        std::vector<OVObjectId> up;
        // Id 0 ends the walk. The size limit stops a list that loops back on itself, so broken
        // links show up as a failed comparison instead of a hang.
        for (OVObjectId id = table_.First(); id != 0 && up.size() <= 1000; id = table_.Next(id))
            up.push_back(id);
        std::vector<OVObjectId> down;
        for (OVObjectId id = table_.Last(); id != 0 && down.size() <= 1000; id = table_.Prev(id))
            down.insert(down.begin(), id);
        // Walking both ways catches a change that updates next but forgets prev, or the reverse.
        EXPECT_EQ(up, down);
        EXPECT_EQ(int32_t(up.size()), table_.Count());
        return up;
    }

    // Members are destroyed in reverse order, so the table goes before the document it was given
    // in Init.
    std::unique_ptr<OVDocument> document_;
    OVObjectArray table_;
};

using Ids = std::vector<OVObjectId>;

// Slot 0 is never handed out, so a capacity of 8 holds only ids 1 to 7. Id 8 needs 16 slots and id
// 16 needs 24, which is where twenty objects end up.
TEST_F(ObjectTableTest, HandsOutIdsFromOneAndGrowsByEight)
{
    EXPECT_EQ(table_.Capacity(), 0);
    for (OVObjectId expected = 1; expected <= 20; ++expected) {
        EXPECT_EQ(table_.NewObjectId(), expected);
        EXPECT_EQ(table_.Capacity() % 8, 0);
        EXPECT_GT(table_.Capacity(), expected);
    }
    EXPECT_EQ(table_.Capacity(), 24);
    EXPECT_EQ(table_.GetRecord(0), nullptr);
    EXPECT_EQ(table_.Count(), 20);
}

TEST_F(ObjectTableTest, NewRecordsAreZeroAndOnTop)
{
    const OVObjectId first = table_.NewObjectId();
    table_.GetRecord(first)->kind = 5;
    const OVObjectId second = table_.NewObjectId();
    const OVObjectRecord* record = table_.GetRecord(second);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, 0);
    EXPECT_EQ(record->listed, 0);
    EXPECT_EQ(record->prev, first);
    EXPECT_EQ(record->next, 0);
    EXPECT_EQ(table_.First(), first);
    EXPECT_EQ(table_.Last(), second);
    EXPECT_EQ(table_.GetRecord(first)->kind, 5);
}

// Here AllocateId grows the table to the id plus 8: id 1 makes 9 slots and id 9 makes 17. Ids 1 to
// 16 then fill all but the unused slot 0. The next NewObjectId returns 0, and the call after it
// returns 17, so a 0 does not mean that later calls fail too.
TEST_F(ObjectTableTest, StoredIdsOneToSixteenLeaveTheTableFullOnce)
{
    for (OVObjectId id = 1; id <= 16; ++id)
        ASSERT_EQ(table_.AllocateId(id), id);
    EXPECT_EQ(table_.Capacity(), 17);
    EXPECT_EQ(table_.NewObjectId(), 0);
    EXPECT_EQ(table_.NewObjectId(), 17);
    EXPECT_EQ(Order().size(), 17u);
}

TEST_F(ObjectTableTest, AllocateRefusesBadAndTakenIds)
{
    ASSERT_EQ(table_.AllocateId(3), 3);
    // Ids too high for any drawing that fits in memory are damage: refused
    // without a table made for them.
    const OVObjectId refused[] = {0, -1, 3, 0x10000000, int32_t(0x80000001), kMaxObjectId, 0x01000000};
    for (OVObjectId id : refused)
        EXPECT_EQ(table_.AllocateId(id), 0) << id;
    // The count and the capacity, still 3 + 8 = 11, show that no refused id grew the table or left
    // a record behind.
    EXPECT_EQ(table_.Count(), 1);
    EXPECT_EQ(table_.Capacity(), 11);
    // Reading back a stored id beyond the table grows it; lower ids stay free.
    EXPECT_EQ(table_.AllocateId(40), 40);
    EXPECT_EQ(table_.Capacity(), 48);
    EXPECT_EQ(table_.NewObjectId(), 1);
    EXPECT_EQ(table_.NewObjectId(), 2);
    EXPECT_EQ(table_.NewObjectId(), 4);
}

TEST_F(ObjectTableTest, RecordsOfMissingIdsAreNull)
{
    table_.NewObjectId();
    // After one object the table has 8 slots: 2 and 7 are free slots inside it, 8 is the first id
    // past its end, and -5 lies below it.
    const OVObjectId missing[] = {0, 2, 7, 8, 1000, -5};
    for (OVObjectId id : missing) {
        EXPECT_EQ(table_.GetRecord(id), nullptr) << id;
        EXPECT_EQ(table_.Next(id), 0);
        EXPECT_EQ(table_.Prev(id), 0);
    }
    table_.Remove(2); // nothing to remove: nothing changes
    EXPECT_EQ(Order(), Ids{1});
}

// Id 4 is freed before 2, so reuse in order of removal would hand out 4 first.
TEST_F(ObjectTableTest, RemovedIdsAreReusedLowestFirst)
{
    for (int i = 0; i < 5; ++i)
        table_.NewObjectId();
    table_.Remove(4);
    table_.Remove(2);
    EXPECT_EQ(Order(), (Ids{1, 3, 5}));
    EXPECT_EQ(table_.GetRecord(2), nullptr);
    EXPECT_EQ(table_.NewObjectId(), 2);
    EXPECT_EQ(table_.NewObjectId(), 4);
    EXPECT_EQ(table_.NewObjectId(), 6);
    // Reused ids go on top like every new object.
    EXPECT_EQ(Order(), (Ids{1, 3, 5, 2, 4, 6}));
}

// Removes in turn a middle object, the bottom one, the top one and the last one left, since each
// touches different links and ends.
TEST_F(ObjectTableTest, RemovingJoinsNeighboursAndMovesEnds)
{
    for (int i = 0; i < 4; ++i)
        table_.NewObjectId();
    table_.Remove(2);
    EXPECT_EQ(Order(), (Ids{1, 3, 4}));
    table_.Remove(1);
    EXPECT_EQ(Order(), (Ids{3, 4}));
    table_.Remove(4);
    EXPECT_EQ(Order(), (Ids{3}));
    table_.Remove(3);
    EXPECT_EQ(table_.First(), 0);
    EXPECT_EQ(table_.Last(), 0);
    EXPECT_EQ(table_.Count(), 0);
    const OVObjectId id = table_.NewObjectId();
    EXPECT_EQ(id, 1);
    EXPECT_EQ(table_.First(), id);
    EXPECT_EQ(table_.Last(), id);
}

TEST_F(ObjectTableTest, RestackingKeepsBothWalksAndEndsConsistent)
{
    enum Op { ToBack, ToFront, Forward, Backward };
    struct Case {
        Op op;
        OVObjectId id;
        Ids expected;
    };
    const Case cases[] = {
        {ToBack, 3, {3, 1, 2, 4}},   {ToBack, 1, {1, 2, 3, 4}},  {ToFront, 2, {1, 3, 4, 2}},
        {ToFront, 4, {1, 2, 3, 4}},  {Forward, 2, {1, 3, 2, 4}}, {Forward, 4, {1, 2, 3, 4}},
        {Forward, 1, {2, 1, 3, 4}},  {Backward, 3, {1, 3, 2, 4}}, {Backward, 1, {1, 2, 3, 4}},
        {Backward, 4, {1, 2, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "op " << c.op << " on " << c.id);
        // Init on a table in use empties it, so each case starts again with ids 1 to 4 in order.
        ASSERT_TRUE(table_.Init(document_.get()));
        for (int i = 0; i < 4; ++i)
            table_.NewObjectId();
        switch (c.op) {
        // Anchor 0 stands for the end of the list: after 0 is the bottom of the stack, before 0 is
        // the top.
        case ToBack: EXPECT_TRUE(table_.MoveAfter(c.id, 0)); break;
        case ToFront: EXPECT_TRUE(table_.MoveBefore(c.id, 0)); break;
        case Forward:
            // The guard matters because Next gives 0 for the top object, and MoveAfter with 0
            // would send it to the bottom instead of leaving it in place. Backward has the
            // mirrored case.
            if (table_.Next(c.id)) {
                EXPECT_TRUE(table_.MoveAfter(c.id, table_.Next(c.id)));
            }
            break;
        case Backward:
            if (table_.Prev(c.id)) {
                EXPECT_TRUE(table_.MoveBefore(c.id, table_.Prev(c.id)));
            }
            break;
        }
        EXPECT_EQ(Order(), c.expected);
    }
}

// An object cannot be its own anchor, and both the object and a nonzero anchor must exist. The
// final check shows that refused moves leave the order alone.
TEST_F(ObjectTableTest, RestackingRefusesMissingObjectsAndSelfAnchors)
{
    table_.NewObjectId();
    table_.NewObjectId();
    EXPECT_FALSE(table_.MoveAfter(1, 1));
    EXPECT_FALSE(table_.MoveBefore(2, 2));
    EXPECT_FALSE(table_.MoveAfter(5, 0));
    EXPECT_FALSE(table_.MoveAfter(1, 5));
    EXPECT_FALSE(table_.MoveBefore(1, 7));
    EXPECT_EQ(Order(), (Ids{1, 2}));
}

TEST_F(ObjectTableTest, ReleasingTheTableForgetsEveryId)
{
    table_.NewObjectId();
    table_.NewObjectId();
    table_.ReleaseTable();
    EXPECT_EQ(table_.GetRecord(1), nullptr);
    EXPECT_EQ(table_.Capacity(), 0);
    EXPECT_EQ(table_.Count(), 0);
    // The table can be used again after release without another Init, and ids restart at 1.
    EXPECT_EQ(table_.NewObjectId(), 1);
}

// Without a document both ways of getting an id return 0, the same value that marks "no object"
// elsewhere in the table.
TEST(ObjectTableInit, NeedsADocument)
{
    OVObjectArray table;
    EXPECT_FALSE(table.Init(nullptr));
    EXPECT_EQ(table.NewObjectId(), 0);
    EXPECT_EQ(table.AllocateId(1), 0);
}

} // namespace
