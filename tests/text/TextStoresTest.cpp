// The editor's stores: the slot table of styles and rulers, the run list in
// chunks, and the first run of an empty text.
#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "text/TESlotArray.h"
#include "text/TESlotList.h"

namespace {

// The record both stores hold in these tests. A mark written to a is looked up later by handle,
// and b shows whether a reused record was cleared.
struct Payload {
    uint32_t a;
    uint32_t b;
    uint16_t c;
};

// Handles count up from 1 and the capacity moves in steps of five: the first 5 entries serve five
// calls, and the sixth call takes it to 10.
TEST(TESlotArray, GrowsByFiveAndReusesTheLastFreed)
{
    TESlotArray table;
    ASSERT_TRUE(table.Init(uint16_t(sizeof(TEStyle))));
    EXPECT_EQ(5, table.Capacity());
    EXPECT_EQ(18, table.EntrySize());
    for (uint16_t expected = 1; expected <= 5; ++expected)
        EXPECT_EQ(expected, table.Allocate());
    EXPECT_EQ(6, table.Allocate()) << "the sixth grows the table";
    EXPECT_EQ(10, table.Capacity());
    EXPECT_EQ(6, table.Count());

    table.Free(3);
    // 0 stands for no handle and 11 is one past the capacity of 10; both give null instead of an
    // address outside the entries.
    EXPECT_EQ(nullptr, table.Record(0));
    EXPECT_EQ(nullptr, table.Record(11));
    EXPECT_EQ(3, table.Allocate()) << "last freed, first reused";
    table.Free(99); // ignored
    table.Free(4);
    table.Free(4); // a second free changes nothing
    // Six entries were in use before 4 was freed. If the second free counted too, this would be 4.
    EXPECT_EQ(5, table.Count());
    EXPECT_EQ(4, table.Allocate());
    // Had the second free put 4 on the free list twice, this call would return 4 again and two
    // owners would share one record.
    EXPECT_EQ(7, table.Allocate());
}

TEST(TESlotArray, RecordsAreZeroedAndKeptAcrossGrowth)
{
    TESlotArray table;
    ASSERT_TRUE(table.Init(uint16_t(sizeof(Payload))));
    std::vector<uint16_t> handles;
    // 23 entries force four growths, from 5 to 10, 15, 20 and 25, so marks written early must
    // survive several of them.
    for (int i = 0; i < 23; ++i) {
        const uint16_t handle = table.Allocate();
        ASSERT_NE(0, handle);
        auto* record = static_cast<Payload*>(table.Record(handle));
        EXPECT_EQ(0u, record->a);
        EXPECT_EQ(0u, record->b);
        record->a = 1000u + handle;
        record->b = 0xDEADBEEF;
        handles.push_back(handle);
    }
    EXPECT_EQ(25, table.Capacity());
    for (uint16_t handle : handles)
        EXPECT_EQ(1000u + handle, static_cast<Payload*>(table.Record(handle))->a);
    table.Free(handles[4]);
    const uint16_t again = table.Allocate();
    EXPECT_EQ(handles[4], again);
    EXPECT_EQ(0u, static_cast<Payload*>(table.Record(again))->b) << "reused records are cleared";
    // Visiting in handle order skips the free entries.
    table.Free(handles[0]);
    table.Free(handles[9]);
    // After the reuse above 23 entries are in use, and freeing two leaves 21. The walk has to
    // start past the first handle, which is free, and it ends when NextUsed returns 0.
    int visited = 0;
    for (uint16_t h = table.FirstUsed(); h; h = table.NextUsed(h)) {
        EXPECT_NE(handles[0], h);
        EXPECT_NE(handles[9], h);
        ++visited;
    }
    EXPECT_EQ(21, visited);
}

TEST(TESlotArray, SmallRecordsTakeFourBytes)
{
    TESlotArray table;
    ASSERT_TRUE(table.Init(1));
    EXPECT_EQ(4, table.EntrySize());
    ASSERT_TRUE(table.Init(5));
    EXPECT_EQ(8, table.EntrySize()) << "odd sizes round up to even";
}

// Capacity grows by a thousand entries at a time up to 65535, the largest number a uint16_t handle
// can hold, with 0 kept for no entry. InsertBefore(0) appends at the end.
TEST(TESlotList, ChunksOfAThousandAndTheLimit)
{
    TESlotList list;
    list.Init(uint16_t(sizeof(Payload)));
    std::vector<Payload*> addresses;
    for (uint32_t i = 1; i <= 1001; ++i) {
        const uint16_t handle = list.InsertBefore(0);
        ASSERT_EQ(i, handle);
        auto* record = static_cast<Payload*>(list.Record(handle));
        ASSERT_NE(nullptr, record);
        record->a = i;
        addresses.push_back(record);
    }
    EXPECT_EQ(2000, list.Capacity()) << "the 1001st entry lies in the second chunk";
    EXPECT_EQ(addresses[0], list.Record(1)) << "entries in use never move";
    EXPECT_EQ(1001u, static_cast<Payload*>(list.Record(1001))->a);
    EXPECT_EQ(1000, list.Prev(1001));
    EXPECT_EQ(1001, list.Last());

    // The counter is 32 bits wide: a uint16_t would wrap from 65535 to 0 and the loop would not
    // end.
    for (uint32_t i = 1002; i <= 65535; ++i)
        ASSERT_NE(0, list.InsertBefore(0)) << i;
    // 65 full chunks give 65000 entries. The last step adds just 535, because 66000 would pass the
    // handle range.
    EXPECT_EQ(65535, list.Capacity());
    EXPECT_EQ(65535, list.Count());
    EXPECT_EQ(0, list.InsertBefore(0)) << "a full list refuses to grow";
    EXPECT_EQ(0, list.InsertBefore(1));
    EXPECT_EQ(addresses[500], list.Record(501));
    EXPECT_EQ(501u, static_cast<Payload*>(list.Record(501))->a);
    list.Remove(65535);
    // The entry has the highest handle and is now first in the list: order comes from the links,
    // not from the numbers.
    EXPECT_EQ(65535, list.InsertBefore(1)) << "a freed entry is used again";
    EXPECT_EQ(65535, list.First());
}

TEST(TEStores, StoresMadeOnTheBlocksOfClosedOnesStartAsNew)
{
    // The blocks of a closed table and list are kept for the next ones.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Both stores are declared inside the loop, so they close at the end of a round and the
        // next round can take over their blocks.
        TESlotArray table;
        ASSERT_TRUE(table.Init(uint16_t(sizeof(Payload))));
        TESlotList list;
        list.Init(uint16_t(sizeof(Payload)));
        EXPECT_EQ(0, table.Count());
        EXPECT_EQ(0, list.Count());
        EXPECT_EQ(0, list.First());
        for (uint16_t expected = 1; expected <= 7; ++expected) {
            ASSERT_EQ(expected, table.Allocate());
            auto* record = static_cast<Payload*>(table.Record(expected));
            EXPECT_EQ(0u, record->a) << "a new record is zeroed";
            // The mark stays behind when the table closes, so a later round that got the block
            // back uncleared would fail the zero check above.
            record->a = 0xFEEDu;
            ASSERT_EQ(expected, list.InsertBefore(0));
            static_cast<Payload*>(list.Record(expected))->a = 0xFEEDu;
        }
        EXPECT_EQ(7, list.Last());
        EXPECT_EQ(6, list.Prev(7));
    }
}

TEST(TESlotList, LinksFollowInsertAndRemove)
{
    TESlotList list;
    list.Init(4);
    const uint16_t a = list.InsertBefore(0);
    const uint16_t c = list.InsertBefore(0);
    const uint16_t b = list.InsertBefore(c);
    const uint16_t first = list.InsertBefore(a);
    std::vector<uint16_t> order;
    for (uint16_t h = list.First(); h; h = list.Next(h))
        order.push_back(h);
    EXPECT_EQ((std::vector<uint16_t>{first, a, b, c}), order);
    list.Remove(b);
    EXPECT_EQ(nullptr, list.Record(b)) << "a free entry has no record";
    // A freed entry loses its links, so a loop that removes while walking must read Next before it
    // calls Remove.
    EXPECT_EQ(0, list.Next(b));
    EXPECT_EQ(0, list.Prev(b));
    EXPECT_FALSE(list.IsUsed(b));
    EXPECT_EQ(c, list.Next(a));
    EXPECT_EQ(a, list.Prev(c));
    list.Remove(first);
    list.Remove(c);
    EXPECT_EQ(a, list.First());
    EXPECT_EQ(a, list.Last());
    EXPECT_EQ(1, list.Count());
    EXPECT_EQ(c, list.InsertBefore(0)) << "last freed, first reused";
}

TEST(TEEditModalityStores, AnEmptyTextIsOneParagraphMark)
{
    // VRect takes top, left, bottom, right. The first run starts one unit inside the frame, at 11
    // and 21, and its mark has no width.
    UnshownText text(VRect(10, 20, 110, 220));
    ASSERT_TRUE(text.IsOpen());
    TEEditModality& editor = text.Editor();
    ASSERT_EQ(1, editor.Runs().Count());
    const uint16_t first = editor.Runs().First();
    const TERun* run = editor.Run(first);
    EXPECT_EQ(1, run->count);
    EXPECT_STREQ("\n", editor.RunText(first));
    EXPECT_EQ(0x03, run->Flags());
    EXPECT_EQ(1u, run->Order());
    EXPECT_EQ(11, run->top);
    EXPECT_EQ(21, run->left);
    EXPECT_EQ(23, run->bottom) << "top + size 12";
    EXPECT_EQ(21, run->right);
    EXPECT_EQ(MakePosition(first, 1), editor.SelectionStart());
    EXPECT_EQ(MakePosition(first, 1), editor.SelectionEnd());
    const TEStyle* style = editor.Style(run->style);
    ASSERT_NE(nullptr, style);
    EXPECT_EQ(0, style->font);
    EXPECT_EQ(12, style->size);
    EXPECT_EQ(0x1000, style->styleWord);
    EXPECT_EQ(VColor(0, 0, 0, 0), style->color);
    EXPECT_EQ(0, style->ruler);
    EXPECT_EQ(1u, editor.TotalCharCount());
}

// Open keeps the tab width between 5 and 144: a request for 500 comes back as 144 and a request
// for 1 as 5.
TEST(TEEditModalityStores, OpenTakesTheAttributesAndClampsTheTabWidth)
{
    OVTextAttr attr;
    attr.font = 3;
    attr.size = 18;
    attr.style = OVTextAttr::kBold | OVTextAttr::kItalic;
    attr.justification = OVTextAttr::kRight | OVTextAttr::kBottom;
    attr.color = VColor(0, 0xFF00, 0, 0);
    attr.background = OVTextAttr::kTransparent;
    TEEditModality* editor = new TEEditModality();
    ASSERT_TRUE(editor->Open(nullptr, &attr, VRect(0, 0, 50, 50), 500, TEEditModality::kUnshownMode));
    EXPECT_EQ(144, editor->TabWidth());
    EXPECT_EQ(0x80 | 0x02, editor->DisplayFlags());
    const TEStyle* style = editor->Style(editor->Run(editor->Runs().First())->style);
    EXPECT_EQ(3, style->font);
    EXPECT_EQ(18, style->size);
    EXPECT_EQ(0x2000 | 3, style->styleWord);
    EXPECT_EQ(VColor(0, 0xFF00, 0, 0), style->color);
    // An editor is given up with Release, and each case below opens a new one.
    editor->Release();

    editor = new TEEditModality();
    ASSERT_TRUE(editor->Open(nullptr, nullptr, VRect(), 1, TEEditModality::kUnshownMode));
    EXPECT_EQ(5, editor->TabWidth());
    EXPECT_EQ(0x20, editor->DisplayFlags());
    editor->Release();

    editor = new TEEditModality();
    // Even when Open fails the editor still belongs to the caller, so Release is due here as well.
    EXPECT_FALSE(editor->Open(nullptr, nullptr, VRect(0, 0, 50, 50), 36, TEEditModality::kInPlaceMode))
        << "a shown editor needs a view";
    editor->Release();
}

} // namespace
