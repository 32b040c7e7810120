/*
 * Checks VList and the containers that share its interface for order, growth, index rules and
 * freeing of storage. Indices start at 1, and 0 stands for no element or a refused insert. Adding
 * takes two steps: Insert, Add, Push or InsertSorted returns a slot, then the caller copies the
 * bytes to ElementAt of that slot. Fill and Walk do this for 32-bit values, and longer tests
 * compare the walk with a std::vector given the same operations. Pointers from ElementAt are used
 * at once and not kept across an insert.
 */
#include <gtest/gtest.h>

#include "foundation/VArray.h"
#include "foundation/VMemoryHandle.h"
#include "foundation/VQuickSortList.h"
#include "foundation/VSortedList.h"
#include "foundation/VStack.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Copies the bytes because ElementAt returns an untyped pointer. The index must lie within the
// capacity, since ElementAt returns nullptr outside it and memcpy would then read from null; it
// may lie above the count.
uint32_t ValueAt(VList& list, uint32_t index)
{
    uint32_t value = 0;
    std::memcpy(&value, list.ElementAt(index), sizeof(value));
    return value;
}

// Appends each value as one 32-bit element.
void Fill(VList& list, std::initializer_list<uint32_t> values)
{
    for (uint32_t value : values) {
        // Insert(0) appends. The ASSERT below leaves only this helper, so after a failure the
        // calling test goes on with a partly filled list.
        uint32_t index = list.Insert(0);
        ASSERT_NE(0u, index);
        std::memcpy(list.ElementAt(index), &value, sizeof(value));
    }
}

// Follows NextIndex until it returns 0, so the walk also tests the links between indices and not
// just the count.
std::vector<uint32_t> Walk(VList& list)
{
    std::vector<uint32_t> values;
    for (uint32_t i = list.First(); i != 0; i = list.NextIndex(i))
        values.push_back(ValueAt(list, i));
    return values;
}

// The key comes first and the stored element second; swapping them would reverse the sort order.
// It compares rather than subtracts because a difference such as 65536 - 0 would narrow to 0 in 16
// bits and read as equal.
int16_t CompareLongs(const void* key, uint32_t, const void* element)
{
    uint32_t a = 0;
    uint32_t b = 0;
    std::memcpy(&a, key, 4);
    std::memcpy(&b, element, 4);
    return a < b ? -1 : a > b ? 1 : 0;
}

// Reaches the storage so that a test can see whether its block was freed.
class ExposedList : public VList {
public:
    // Gives nullptr while the list has no storage. The handle is a plain value, so a test can keep
    // it after the list is gone.
    HGLOBAL Block() const { return m_storage ? m_storage->SystemHandle() : nullptr; }
};

} // namespace

TEST(VList, IdentityIsTheListsOwnName)
{
    // An array has an address of its own even when its text equals another string, so this shows
    // that a class is recognised by the address of its name and not by its letters.
    static const char sameSpelling[] = "VList";
    VList list;
    EXPECT_TRUE(list.IsKindOf(VList::ClassName()));
    EXPECT_TRUE(list.IsKindOf(VObject::ClassName()));
    EXPECT_FALSE(list.IsKindOf(sameSpelling));
    EXPECT_TRUE(list.IsA(VList::ClassName()));
    VSortedList sorted;
    EXPECT_TRUE(sorted.IsKindOf(VList::ClassName()));
    // IsA accepts only the exact class, while IsKindOf also accepts bases.
    EXPECT_FALSE(sorted.IsA(VList::ClassName()));
    EXPECT_FALSE(sorted.IsKindOf(VArray::ClassName()));
}

TEST(VList, InitRaisesSizesAndEmptyCapacityGrowsOnFirstInsert)
{
    VList list;
    // Zero sizes are raised to 1; growing by 0 would never make room.
    ASSERT_TRUE(list.Init(0, 0, 0));
    EXPECT_EQ(1u, list.GetElementSize());
    EXPECT_EQ(1u, list.GetGrowBy());

    VList longs;
    ASSERT_TRUE(longs.Init(4, 0, 7));
    EXPECT_EQ(0u, longs.GetCapacity());
    EXPECT_EQ(0u, longs.First());
    EXPECT_EQ(0u, longs.Last());
    EXPECT_EQ(nullptr, longs.ElementAt(1)) << "capacity 0 has no element";
    EXPECT_EQ(1u, longs.Insert(0));
    EXPECT_EQ(7u, longs.GetCapacity());
    EXPECT_EQ(1u, longs.GetCount());
    EXPECT_EQ(nullptr, longs.ElementAt(0));
    EXPECT_EQ(nullptr, longs.ElementAt(8));
    // The limit of ElementAt is the capacity, not the count: slot 7 is reachable with one element
    // in the list, slot 8 is not.
    EXPECT_NE(nullptr, longs.ElementAt(7));
}

TEST(VList, InsertBeforeShiftsUpAcrossGrowth)
{
    VList list;
    ASSERT_TRUE(list.Init(4, 5, 3));
    Fill(list, {1, 2, 3, 4, 5});
    ASSERT_EQ(5u, list.GetCapacity());
    // All 5 slots are in use, so the list grows by 3 to 8, and the elements in slots 3 to 5 then
    // move up to 4 to 6.
    EXPECT_EQ(3u, list.Insert(3));
    EXPECT_EQ(8u, list.GetCapacity());
    EXPECT_EQ(6u, list.GetCount());
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 0, 3, 4, 5}), Walk(list)) << "the new element reads as zeros";
    EXPECT_EQ(7u, list.Insert(7)) << "count + 1 appends";
    EXPECT_EQ(1u, list.Insert(1));
    // The list now holds 8 elements, so 9 would append and 10 is refused.
    EXPECT_EQ(0u, list.Insert(10)) << "beyond count + 1 is refused";
    EXPECT_EQ(8u, list.GetCount());
}

TEST(VList, RemoveClosesTheGapAndRefusesBadIndices)
{
    VList list;
    ASSERT_TRUE(list.Init(4, 0, 2));
    Fill(list, {10, 20, 30});
    list.Remove(2);
    EXPECT_EQ((std::vector<uint32_t>{10, 30}), Walk(list));
    // Index 0 appends in Insert but does nothing in Remove. Index 3 is within the capacity of 4
    // yet above the count of 2, so Remove must check the count.
    list.Remove(0);
    list.Remove(3);
    EXPECT_EQ(2u, list.GetCount());
    EXPECT_EQ(0u, list.NextIndex(list.GetCount()));
    EXPECT_EQ(2u, list.Last());
    EXPECT_EQ(1u, list.PreviousIndex(2));
    EXPECT_EQ(0u, list.PreviousIndex(1));
    list.RemoveAll();
    EXPECT_EQ(0u, list.GetCount());
    EXPECT_EQ(0u, list.First());
}

TEST(VList, SetCapacityKeepsElementsAndNeverDropsUsedOnes)
{
    VList list;
    ASSERT_TRUE(list.Init(4, 2, 1));
    Fill(list, {7, 8});
    EXPECT_TRUE(list.SetCapacity(100));
    EXPECT_EQ(100u, list.GetCapacity());
    EXPECT_EQ((std::vector<uint32_t>{7, 8}), Walk(list));
    EXPECT_EQ(0u, ValueAt(list, 100)) << "new space is zero-filled";
    // Two elements are in use, so a capacity of 1 is refused and nothing changes. The empty list
    // below may shrink to 0.
    EXPECT_FALSE(list.SetCapacity(1));
    EXPECT_EQ(100u, list.GetCapacity());
    EXPECT_FALSE(list.SetCapacity(0x1000000)) << "too large for one block";
    EXPECT_EQ((std::vector<uint32_t>{7, 8}), Walk(list));

    VList empty;
    ASSERT_TRUE(empty.Init(4, 3, 1));
    EXPECT_TRUE(empty.SetCapacity(0));
    EXPECT_EQ(0u, empty.GetCapacity());
}

TEST(VList, ManyInsertsAndRemovalsMatchAPlainVector)
{
    VList list;
    ASSERT_TRUE(list.Init(4, 0, 16));
    std::vector<uint32_t> expected;
    // A fixed seed repeats the same sequence of steps, so a failure can be reproduced with the
    // same C library.
    std::srand(7);
    for (uint32_t step = 0; step < 2000; ++step) {
        // About two steps in three insert, so the list grows overall. An empty list must insert,
        // because the modulo in the other branch would divide by zero.
        if (expected.empty() || std::rand() % 3 != 0) {
            // Gives 1 to size + 1, where the last value appends. The vector counts from 0, hence
            // at - 1 below.
            uint32_t at = uint32_t(std::rand() % (expected.size() + 1)) + 1;
            ASSERT_EQ(at, list.Insert(at));
            std::memcpy(list.ElementAt(at), &step, 4);
            expected.insert(expected.begin() + (at - 1), step);
        } else {
            uint32_t at = uint32_t(std::rand() % expected.size()) + 1;
            list.Remove(at);
            expected.erase(expected.begin() + (at - 1));
        }
    }
    EXPECT_EQ(expected, Walk(list));
}

TEST(VList, LongListsAppendAndInsertAtTheFrontQuickly)
{
    // An append takes the slot after the last; an insert moves the
    // elements above it in one go. Neither walks the list element by element.
    VList list;
    // Growing by 4096 reaches 63000 elements in 16 steps, so reallocation adds little to the
    // measured time.
    ASSERT_TRUE(list.Init(4, 0, 4096));
    const uint32_t kAppended = 60000, kInFront = 3000;
    auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 1; i <= kAppended; ++i) {
        ASSERT_EQ(i, list.Insert(0));
        std::memcpy(list.ElementAt(i), &i, 4);
    }
    for (uint32_t i = 1; i <= kInFront; ++i) {
        ASSERT_EQ(1u, list.Insert(1));
        uint32_t value = kAppended + i;
        std::memcpy(list.ElementAt(1), &value, 4);
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 1000);
    ASSERT_EQ(kAppended + kInFront, list.GetCount());
    EXPECT_EQ(kAppended + kInFront, ValueAt(list, 1));
    // Front inserts end up in reverse order: 63000 is in slot 1, 60001 in slot 3000, and the first
    // appended value has moved to slot 3001.
    EXPECT_EQ(kAppended + 1, ValueAt(list, kInFront));
    EXPECT_EQ(1u, ValueAt(list, kInFront + 1));
    EXPECT_EQ(kAppended, ValueAt(list, list.GetCount()));
}

TEST(VList, ReleaseAndScopeEndFreeTheStorage)
{
    HGLOBAL block = nullptr;
    {
        ExposedList list;
        ASSERT_TRUE(list.Init(8, 4, 4));
        list.ElementAt(1);
        // The handle is taken while the list lives. Afterwards GlobalSize gives 0 for it, which
        // shows that the block was freed.
        block = list.Block();
        ASSERT_NE(0u, GlobalSize(block));
    }
    EXPECT_EQ(0u, GlobalSize(block));

    ExposedList* onHeap = new ExposedList();
    ASSERT_TRUE(onHeap->Init(8, 4, 4));
    block = onHeap->Block();
    // Release destroys the heap list, so no delete follows.
    onHeap->Release();
    EXPECT_EQ(0u, GlobalSize(block));
}

TEST(VArray, RemovedSlotsKeepIndicesAndAreReused)
{
    VArray array;
    ASSERT_TRUE(array.Init(8, 0, 4));
    for (uint8_t tag = 1; tag <= 3; ++tag) {
        uint32_t index = array.Add();
        ASSERT_EQ(tag, index);
        // Byte 0 of an element is the array's in-use mark, so the tag goes into byte 1. Writing to
        // byte 0 would change whether the slot counts as used.
        static_cast<uint8_t*>(array.ElementAt(index))[1] = tag;
    }
    EXPECT_EQ(1, *static_cast<uint8_t*>(array.ElementAt(1))) << "the in-use byte";
    // Removing only frees the slot. The count drops to 2 while the highest index stays 3, so loops
    // must use NextIndex and not run up to GetCount.
    array.Remove(2);
    EXPECT_EQ(2u, array.GetCount());
    EXPECT_TRUE(array.IsElementUsed(1));
    EXPECT_FALSE(array.IsElementUsed(2));
    EXPECT_TRUE(array.IsElementUsed(3));
    EXPECT_EQ(3u, array.NextIndex(1));
    EXPECT_EQ(1u, array.PreviousIndex(3));
    EXPECT_EQ(3, static_cast<uint8_t*>(array.ElementAt(3))[1]) << "nothing moved";

    array.Remove(2);
    EXPECT_EQ(2u, array.GetCount()) << "a free slot is not removed twice";

    EXPECT_EQ(2u, array.Insert(1)) << "adding takes the first free slot whatever the index";
    EXPECT_EQ(2, static_cast<uint8_t*>(array.ElementAt(2))[1]) << "a reused slot keeps its old bytes";
    EXPECT_EQ(3u, array.GetCount());
    // With slot 2 reused, three of the four slots are taken, so this Add gets slot 4 and the next
    // one has to grow the array.
    EXPECT_EQ(4u, array.Add());
    EXPECT_EQ(5u, array.Add()) << "grows when every slot is used";
    array.RemoveAll();
    EXPECT_EQ(0u, array.GetCount());
    EXPECT_EQ(0u, array.First());
}

TEST(VSortedList, SearchAnswersIndexOrMinusInsertionPoint)
{
    VSortedList sorted;
    ASSERT_TRUE(sorted.Init(CompareLongs, 4, 0, 2));
    uint32_t key = 10;
    EXPECT_EQ(-1, sorted.Search(&key, 4)) << "empty list";
    for (uint32_t value : {30u, 10u, 20u}) {
        uint32_t index = sorted.InsertSorted(&value, 4);
        ASSERT_NE(0u, index);
        // InsertSorted only opens the slot. The value must be written before the next search, or
        // the comparison would read whatever the slot holds.
        std::memcpy(sorted.ElementAt(index), &value, 4);
    }
    ASSERT_EQ((std::vector<uint32_t>{10, 20, 30}), Walk(sorted));

    // A miss answers minus the insertion point: 25 belongs between 20 in slot 2 and 30 in slot 3,
    // giving -3. Because slots start at 1, even a key before the first element gets a negative
    // answer, -1. Find answers 0 for each miss.
    struct Case {
        uint32_t key;
        int32_t search;
        uint32_t find;
    } cases[] = {{20, 2, 2}, {25, -3, 0}, {5, -1, 0}, {35, -4, 0}, {10, 1, 1}, {30, 3, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.search, sorted.Search(&c.key, 4)) << c.key;
        EXPECT_EQ(c.find, sorted.Find(&c.key, 4)) << c.key;
    }
    key = 25;
    EXPECT_EQ(3u, sorted.InsertSorted(&key, 4));
    std::memcpy(sorted.ElementAt(3), &key, 4);
    key = 20;
    EXPECT_EQ(2u, sorted.InsertSorted(&key, 4)) << "an equal key goes before its match";
}

TEST(VSortedList, StaysOrderedOverManyInserts)
{
    VSortedList sorted;
    ASSERT_TRUE(sorted.Init(CompareLongs, 4, 0, 5));
    std::vector<uint32_t> expected;
    std::srand(11);
    for (int i = 0; i < 600; ++i) {
        // 600 draws from 300 values must contain duplicates, so equal keys are tested as well.
        uint32_t value = uint32_t(std::rand() % 300);
        uint32_t index = sorted.InsertSorted(&value, 4);
        ASSERT_NE(0u, index);
        std::memcpy(sorted.ElementAt(index), &value, 4);
        expected.push_back(value);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Walk(sorted));
}

TEST(VStack, PopsCopiesLastInFirstOut)
{
    VStack stack;
    ASSERT_TRUE(stack.Init(4, 0, 1));
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(nullptr, stack.Pop());
    for (uint32_t value : {111u, 222u}) {
        uint32_t index = stack.Push();
        ASSERT_NE(0u, index);
        EXPECT_EQ(index, stack.Top());
        std::memcpy(stack.ElementAt(index), &value, 4);
    }
    for (uint32_t value : {222u, 111u}) {
        EXPECT_FALSE(stack.IsEmpty());
        // Pop returns a heap copy that the caller must free, so the value outlives the slot it
        // came from. An empty stack gives nullptr.
        void* copy = stack.Pop();
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(value, *static_cast<uint32_t*>(copy));
        std::free(copy);
    }
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(0u, stack.GetCount());
    EXPECT_EQ(nullptr, stack.Pop());
}

TEST(VQuickSortList, NeedsAnOwnerAndAppendsOnSortedInsert)
{
    VQuickSortList orphan;
    EXPECT_FALSE(orphan.Init(nullptr, 4, 0, 5));

    VObject owner;
    VQuickSortList list;
    ASSERT_TRUE(list.Init(&owner, 4, 0, 5));
    list.SetCompare(CompareLongs);
    EXPECT_EQ(&owner, list.Owner());
    EXPECT_EQ(CompareLongs, list.GetCompare());
    ASSERT_NE(nullptr, list.SideList());
    EXPECT_EQ(10u, list.SideList()->GetElementSize());
    EXPECT_EQ(0u, list.SideList()->GetCapacity());
    EXPECT_EQ(5u, list.SideList()->GetGrowBy());

    for (uint32_t value : {30u, 10u, 20u}) {
        // Unlike VSortedList, Search here gives 0 and no insertion point, and InsertSorted appends
        // even though a compare function is set. The values therefore stay in the order 30, 10,
        // 20.
        EXPECT_EQ(0, list.Search(&value, 4));
        uint32_t index = list.InsertSorted(&value, 4);
        ASSERT_EQ(list.GetCount(), index);
        std::memcpy(list.ElementAt(index), &value, 4);
    }
    EXPECT_EQ((std::vector<uint32_t>{30, 10, 20}), Walk(list));

    VQuickSortList* onHeap = new VQuickSortList();
    ASSERT_TRUE(onHeap->Init(&owner, 4, 2, 2));
    delete onHeap; // frees the side list and the storage through the chain
}
