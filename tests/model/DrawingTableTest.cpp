// The document's long list and drawing table: lowest free numbers, growth,
// records by number and the walk in ascending order.
#include <gtest/gtest.h>

#include "model/OVDocTable.h"
#include "model/OVDocument.h"
#include "model/OVLongList.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Checks the long list and the drawing table built on it: numbers that start at 1, reuse of the
// lowest free number, growth on demand and lookup by number. The fixture supplies a fresh
// document, which both containers need in Init before they accept an entry. The tests insert and
// remove entries, then compare the ascending walk with an expected list. Near the end a record is
// followed down to the document block that holds it.
class DrawingTableTest : public ::testing::Test {
protected:
    void SetUp() override { document_ = std::make_unique<OVDocument>(false); }

    // Collects the used indices upwards, then again from Last downwards with each one put in
    // front, so both directions must give the same ascending list. Index 0 ends a walk, and the
    // size limit stops a broken chain from hanging the test.
    static std::vector<uint32_t> Walk(OVLongList& list)
    {
        std::vector<uint32_t> indices;
        for (uint32_t i = list.First(); i != 0 && indices.size() <= 1000; i = list.NextIndex(i))
            indices.push_back(i);
        std::vector<uint32_t> down;
        for (uint32_t i = list.Last(); i != 0 && down.size() <= 1000; i = list.PreviousIndex(i))
            down.insert(down.begin(), i);
        EXPECT_EQ(indices, down);
        return indices;
    }

    std::unique_ptr<OVDocument> document_;
};

using Indices = std::vector<uint32_t>;

TEST_F(DrawingTableTest, LongListStoresValuesAndTellsZeroFromFree)
{
    OVLongList list;
    ASSERT_TRUE(list.Init(document_.get(), 2));
    EXPECT_TRUE(list.IsKindOf(OVLongList::ClassName()));
    EXPECT_TRUE(list.IsKindOf(VObject::ClassName()));
    EXPECT_EQ(list.First(), 0u);
    EXPECT_EQ(list.Last(), 0u);
    EXPECT_EQ(list.Insert(77), 1u);
    EXPECT_EQ(list.Insert(0), 2u); // grows past the first two slots
    EXPECT_EQ(list.Insert(99), 3u);
    EXPECT_EQ(list.ValueAt(1), 77u);
    EXPECT_EQ(list.ValueAt(2), 2u); // a 0 is stored as its index
    EXPECT_TRUE(list.IsElementUsed(2));
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(Walk(list), (Indices{1, 2, 3}));

    list.Remove(1);
    EXPECT_FALSE(list.IsElementUsed(1));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(Walk(list), (Indices{2, 3}));
    EXPECT_EQ(list.Insert(5), 1u); // the freed slot comes first
    EXPECT_EQ(list.ElementAt(0), nullptr);
    EXPECT_EQ(list.ElementAt(uint32_t(list.Capacity())), nullptr);
}

TEST_F(DrawingTableTest, LongListInsertAtGrowsAndRefusesTakenSlots)
{
    OVLongList list;
    ASSERT_TRUE(list.Init(document_.get(), 10));
    EXPECT_EQ(list.InsertAt(25, 0), 25u);
    // The capacity after growth is the requested index plus the 10 given to Init: 25 + 10 = 35.
    EXPECT_EQ(list.Capacity(), 35);
    EXPECT_EQ(list.ValueAt(25), 25u);
    // A taken slot and index 0 are both refused with 0, so the count below stays at 1.
    EXPECT_EQ(list.InsertAt(25, 4), 0u);
    EXPECT_EQ(list.InsertAt(0, 4), 0u);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.Insert(8), 1u);
    EXPECT_EQ(Walk(list), (Indices{1, 25}));
}

TEST_F(DrawingTableTest, FreedDrawingNumbersAreReusedLowestFirst)
{
    OVDocTable table;
    ASSERT_TRUE(table.Init(document_.get(), 327, 10));
    EXPECT_TRUE(table.IsKindOf(OVDocTable::ClassName()));
    EXPECT_TRUE(table.IsKindOf(OVLongList::ClassName()));
    // IsA matches the exact class, while IsKindOf also accepts base classes.
    EXPECT_FALSE(table.IsA(OVLongList::ClassName()));
    EXPECT_EQ(table.Insert(0), 1u);
    EXPECT_EQ(table.Insert(0), 2u);
    EXPECT_EQ(table.Insert(0), 3u);
    table.Remove(2);
    EXPECT_EQ(table.ElementAt(2), nullptr);
    EXPECT_EQ(Walk(table), (Indices{1, 3}));
    EXPECT_EQ(table.Insert(0), 2u);
    EXPECT_EQ(Walk(table), (Indices{1, 2, 3}));
}

TEST_F(DrawingTableTest, RecordsAreZeroFilledAndStayPut)
{
    OVDocTable table;
    ASSERT_TRUE(table.Init(document_.get(), 327, 2));
    EXPECT_EQ(table.RecordSize(), 327);
    const uint32_t number = table.Insert(0);
    auto* record = static_cast<uint8_t*>(table.ElementAt(number));
    ASSERT_NE(record, nullptr);
    const std::vector<uint8_t> zeros(327, 0);
    EXPECT_EQ(std::memcmp(record, zeros.data(), 327), 0);
    // The pattern lets the check of byte 326, the record's last, show that the contents survived
    // the growth as well as the address.
    std::memset(record, 0xAB, 327);
    // Growing the table does not move the records.
    for (int i = 0; i < 12; ++i)
        ASSERT_NE(table.Insert(0), 0u);
    EXPECT_EQ(table.ElementAt(number), record);
    EXPECT_EQ(record[326], 0xAB);
    // A record of its own size.
    const uint32_t small = table.Insert(16);
    ASSERT_NE(small, 0u);
    EXPECT_NE(table.ElementAt(small), nullptr);
}

TEST_F(DrawingTableTest, DrawingsReadBackWithTheirNumbers)
{
    OVDocTable table;
    ASSERT_TRUE(table.Init(document_.get(), 327, 10));
    EXPECT_EQ(table.InsertAt(4, 0), 4u);
    EXPECT_EQ(table.InsertAt(12, 0), 12u);
    EXPECT_EQ(table.InsertAt(4, 0), 0u);
    EXPECT_EQ(table.InsertAt(0, 0), 0u);
    EXPECT_EQ(Walk(table), (Indices{4, 12}));
    EXPECT_EQ(table.Insert(0), 1u);
    // Index 0, two unused gaps, the first number past the highest record and one far beyond the
    // capacity must all give null.
    const uint32_t missing[] = {0, 2, 5, 13, 100000};
    for (uint32_t number : missing)
        EXPECT_EQ(table.ElementAt(number), nullptr) << number;
    table.Remove(99); // nothing there: nothing changes
    EXPECT_EQ(table.GetCount(), 3u);
}

TEST_F(DrawingTableTest, ReleaseAndRemoveFreeTheRecordBlocks)
{
    auto* table = new OVDocTable;
    ASSERT_TRUE(table->Init(document_.get(), 327, 10));
    // A table slot's value is the number of the document block holding the record, so LockBlock
    // tells whether that block still exists.
    const uint32_t first = table->ValueAt(table->Insert(0));
    const uint32_t second = table->ValueAt(table->Insert(0));
    ASSERT_NE(document_->LockBlock(first), nullptr);
    table->Remove(1);
    EXPECT_EQ(document_->LockBlock(first), nullptr);
    ASSERT_NE(document_->LockBlock(second), nullptr);
    table->Release();
    EXPECT_EQ(document_->LockBlock(second), nullptr);
}

TEST(DrawingTableInit, NeedsADocument)
{
    OVDocTable table;
    EXPECT_FALSE(table.Init(nullptr, 327, 10));
    // After the failed Init the table has no storage, and it must still answer 0.
    EXPECT_EQ(table.Insert(0), 0u);
    EXPECT_EQ(table.First(), 0u);
}

} // namespace
