/*
 * Checks a memory pool that hands out numbered handles to blocks cut from larger segments. A test
 * takes blocks with NewHandle, reaches them with LockHandle, disposes or resizes them, and
 * compares the free list with the bytes that should be left. The sums rest on one layout: a
 * segment gives up 12 bytes, 4 for its size and 8 for its first block header, and each further
 * block costs 8 more. PoolTest supplies a ready pool, while other tests build their own. One test
 * calls only Windows, to confirm the behaviour of fixed blocks that the pool depends on.
 */
#include <gtest/gtest.h>

#include "foundation/VMemoryPool.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// A pool of the smallest segment size, built fresh for each test.
class PoolTest : public ::testing::Test {
protected:
    // Both arguments lie below the pool's minimums and are raised to 1024 and 8. If Init fails
    // here, GoogleTest skips the test body.
    void SetUp() override { ASSERT_TRUE(pool.Init(100, 2)); }

    // Every free block of every segment, as {size, packed}.
    uint32_t FreeBytes() const
    {
        // Adds data bytes only. Headers are not part of a free block's size, so the same room
        // split into two blocks adds up to 8 bytes less than in one.
        uint32_t total = 0;
        for (uint32_t i = 0; i < pool.GetFreeCount(); ++i)
            total += pool.GetFreeEntry(i).size;
        return total;
    }

    VMemoryPool pool;
};

} // namespace

TEST(FixedGlobalBlocks, GrowInPlaceOrFailButNeverMove)
{
    // The pool relies on this: its segments are fixed blocks whose data
    // addresses callers keep.
    std::vector<HGLOBAL> neighbours;
    // The neighbours of earlier rounds stay allocated, so later blocks may find the space after
    // them taken. Both outcomes, growth and refusal, are accepted.
    for (int round = 0; round < 20; ++round) {
        // Without GMEM_MOVEABLE the block is fixed.
        HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, 1024);
        ASSERT_NE(nullptr, block);
        void* address = GlobalLock(block);
        neighbours.push_back(GlobalAlloc(GMEM_DDESHARE, 64)); // something after it
        for (SIZE_T size = 2048; size <= 0xFFFC; size += 4096) {
            GlobalUnlock(block);
            // Without GMEM_MOVEABLE in the flags, Windows may not move a fixed block to make room:
            // it grows where it stands or the call fails.
            HGLOBAL grown = GlobalReAlloc(block, size, 0);
            if (grown) {
                EXPECT_EQ(block, grown);
                EXPECT_EQ(address, GlobalLock(grown));
                EXPECT_GE(GlobalSize(grown), size);
            } else {
                // A failed growth leaves the old block valid at its old address. This branch locks
                // it again, as the other does, so the unlock after the loop has its match.
                EXPECT_EQ(address, GlobalLock(block));
                break;
            }
        }
        GlobalUnlock(block);
        GlobalFree(block);
    }
    // Freed only after the last round, so that they stand in the way for the whole test.
    for (HGLOBAL block : neighbours)
        GlobalFree(block);
}

TEST_F(PoolTest, InitRaisesSizesAndStartsWithOneFreeBlock)
{
    // The fixture asked for 100 bytes and 2 table entries. A segment of 1024 less 12 bytes of
    // overhead starts as one free block of 1012.
    EXPECT_EQ(1024u, pool.GetSegmentSize());
    EXPECT_EQ(8u, pool.GetMasterGrowBy());
    EXPECT_EQ(8u, pool.GetMasterCount());
    EXPECT_EQ(1u, pool.GetSegmentCount());
    ASSERT_EQ(1u, pool.GetFreeCount());
    EXPECT_EQ(1012u, pool.GetFreeEntry(0).size);
    EXPECT_EQ(0x10001u, pool.GetFreeEntry(0).packed);

    VMemoryPool odd;
    ASSERT_TRUE(odd.Init(3073, 32));
    EXPECT_EQ(3076u, odd.GetSegmentSize()) << "rounded up to a multiple of 4";
}

TEST_F(PoolTest, HandlesCountUpAndSizesRoundToFourOrTakeTheWholeBlock)
{
    // Sizes go up to the next multiple of 4, so 5 takes 8 bytes while 20 stays as it is.
    struct Case {
        uint32_t request;
        uint32_t size;
    } cases[] = {{5, 8}, {1, 4}, {20, 20}};
    uint32_t expectedHandle = 1;
    for (const Case& c : cases) {
        uint32_t handle = pool.NewHandle(c.request, 0);
        EXPECT_EQ(expectedHandle++, handle);
        EXPECT_EQ(c.size, pool.GetHandleSize(handle)) << c.request;
    }

    VMemoryPool fresh;
    ASSERT_TRUE(fresh.Init(1024, 8));
    // The 1012 free bytes leave 12 spare, too few to split off, so the handle gets the whole block
    // and the free list becomes empty.
    uint32_t whole = fresh.NewHandle(1000, 0);
    EXPECT_EQ(1012u, fresh.GetHandleSize(whole)) << "not split for up to 20 spare bytes";
    EXPECT_EQ(0u, fresh.GetFreeCount());
}

TEST_F(PoolTest, LargeRequestsGetASegmentOfTheirOwn)
{
    // 2000 is beyond the segment size; 1016 and 1024 fit no ordinary segment's
    // free space but are valid requests all the same.
    struct Case {
        uint32_t request;
        uint32_t segmentBytes;
    } cases[] = {{2000, 2012}, {1016, 1028}, {1024, 1036}};
    uint32_t segments = 1;
    for (const Case& c : cases) {
        uint32_t handle = pool.NewHandle(c.request, 0);
        ASSERT_NE(0u, handle) << c.request;
        EXPECT_EQ(c.request, pool.GetHandleSize(handle));
        ++segments;
        EXPECT_EQ(segments, pool.GetSegmentCount());
        // Segments are numbered from 1, so the count is also the number of the newest.
        EXPECT_EQ(c.segmentBytes, pool.GetSegmentBytes(segments));
        // Writes to the very last byte asked for, so the segment must really hold it all.
        std::memset(pool.LockHandle(handle), 0x77, c.request);
    }
    EXPECT_EQ(1012u, pool.GetFreeEntry(0).size) << "the first segment is untouched";
}

TEST_F(PoolTest, RefusesImpossibleRequestsAndBadHandles)
{
    // Sizes a block header cannot hold, also once rounded up to whole words,
    // are refused without leaving a segment behind.
    for (uint32_t size : {0u, 0x0FFFFFFDu, 0x0FFFFFFFu, 0x10000000u, 0xFFFFFFFFu})
        EXPECT_EQ(0u, pool.NewHandle(size, 0)) << size;
    EXPECT_EQ(1u, pool.GetSegmentCount());
    EXPECT_EQ(1u, pool.GetFreeCount());
    uint32_t served = pool.NewHandle(2000, 0);
    EXPECT_NE(0u, served) << "a valid request after refused ones";
    EXPECT_EQ(2000u, pool.GetHandleSize(served));
    EXPECT_TRUE(pool.DisposeHandle(served));
    EXPECT_EQ(nullptr, pool.LockHandle(0));
    EXPECT_EQ(0u, pool.GetHandleSize(0));
    EXPECT_EQ(nullptr, pool.LockHandle(500));
    EXPECT_FALSE(pool.DisposeHandle(3)) << "a handle never given out";

    uint32_t handle = pool.NewHandle(16, 0);
    ASSERT_TRUE(pool.DisposeHandle(handle));
    // Disposing twice is refused, and every other call treats the returned handle as bad too.
    EXPECT_FALSE(pool.DisposeHandle(handle));
    EXPECT_EQ(0u, pool.GetHandleSize(handle));
    EXPECT_EQ(nullptr, pool.LockHandle(handle));
    EXPECT_EQ(0u, pool.SetHandleSize(handle, 32, 0));

    // A damaged header makes its handle bad rather than trusted.
    uint32_t damaged = pool.NewHandle(16, 0);
    uint8_t* data = static_cast<uint8_t*>(pool.LockHandle(damaged));
    // The block's header ends right before its data. Clearing three bits in the byte 4 before the
    // data is enough for each call below to refuse the handle.
    data[-4] = uint8_t(data[-4] & ~0x0E);
    EXPECT_EQ(0u, pool.GetHandleSize(damaged));
    EXPECT_EQ(nullptr, pool.LockHandle(damaged));
    EXPECT_FALSE(pool.DisposeHandle(damaged));

    // The one-look-up form refuses the same handles.
    for (uint32_t bad : {0u, 500u, handle, damaged}) {
        // Starts as something other than 0, so that the check proves LockHandleSized wrote the
        // size even when it refuses the handle.
        uint32_t size = 77;
        EXPECT_EQ(nullptr, pool.LockHandleSized(bad, &size)) << bad;
        EXPECT_EQ(0u, size) << bad;
    }
}

TEST_F(PoolTest, DisposingMergesFreeNeighboursInAnyOrder)
{
    // All six orders of three blocks, so a block is freed with a free neighbour before it, after
    // it, on both sides or on neither.
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}};
    for (const auto& order : orders) {
        VMemoryPool local;
        ASSERT_TRUE(local.Init(1024, 8));
        uint32_t handles[3];
        for (uint32_t& handle : handles)
            handle = local.NewHandle(100, 0);
        ASSERT_EQ(1u, local.GetFreeCount());
        // Each block costs 100 bytes and an 8-byte header, which leaves 1012 - 324 = 688.
        EXPECT_EQ(1012u - 3 * 108, local.GetFreeEntry(0).size);
        for (int which : order)
            EXPECT_TRUE(local.DisposeHandle(handles[which]));
        ASSERT_EQ(1u, local.GetFreeCount()) << order[0] << order[1] << order[2];
        EXPECT_EQ(1012u, local.GetFreeEntry(0).size);
        EXPECT_EQ(0x10001u, local.GetFreeEntry(0).packed);
    }
}

TEST_F(PoolTest, ResizeKeepsTheHandleAndContentsAndFreesTheOldBlock)
{
    uint32_t first = pool.NewHandle(40, 0);
    uint32_t second = pool.NewHandle(40, 0);
    std::memcpy(pool.LockHandle(first), "0123456789", 10);
    void* secondAddress = pool.LockHandle(second);

    // Growing, shrinking, keeping the size and growing again. The third value repeats the second
    // to show that even an unchanged size moves the data, so a pointer from LockHandle is stale
    // after any resize.
    for (uint32_t size : {200u, 8u, 8u, 300u}) {
        void* before = pool.LockHandle(first);
        EXPECT_EQ(first, pool.SetHandleSize(first, size, 0));
        EXPECT_NE(before, pool.LockHandle(first)) << "a resize always makes a new block";
        // Only eight bytes can be compared, because the second resize keeps no more than that.
        EXPECT_EQ(0, std::memcmp(pool.LockHandle(first), "01234567", 8)) << size;
        EXPECT_EQ(secondAddress, pool.LockHandle(second)) << "other blocks never move";
    }
    EXPECT_EQ(300u, pool.GetHandleSize(first));
    EXPECT_EQ(3u, pool.NewHandle(4, 0)) << "the resize gave its second handle back";

    // The old blocks were freed and merged: only the live ones and the
    // headers of the free blocks between them are missing.
    uint32_t used = pool.GetHandleSize(first) + pool.GetHandleSize(second) + pool.GetHandleSize(3) + 3 * 8;
    ASSERT_LE(pool.GetFreeCount(), 3u);
    // The segment's 12 bytes already pay for one header. Each free block beyond the first needs
    // another 8, which its size does not show.
    EXPECT_EQ(1012u - used - 8 * (pool.GetFreeCount() - 1), FreeBytes());
}

TEST_F(PoolTest, MasterTableGrowsWhenItsChainRunsOut)
{
    // Entry 0 is never given out, so a table of eight serves seven handles and the eighth request
    // makes it grow by eight.
    for (uint32_t expected = 1; expected <= 7; ++expected)
        EXPECT_EQ(expected, pool.NewHandle(4, 0));
    EXPECT_EQ(8u, pool.GetMasterCount());
    EXPECT_EQ(8u, pool.NewHandle(4, 0));
    EXPECT_EQ(16u, pool.GetMasterCount());
    // The returned entry goes to the front of the free chain: 3 is given out again before 9, which
    // has not been used yet.
    EXPECT_TRUE(pool.DisposeHandle(3));
    EXPECT_EQ(3u, pool.NewHandle(4, 0)) << "a returned entry is used first";
    EXPECT_EQ(9u, pool.NewHandle(4, 0));
}

TEST_F(PoolTest, MasterPointersExchangeBlocks)
{
    uint32_t a = pool.NewHandle(8, 0);
    uint32_t b = pool.NewHandle(8, 0);
    void* addressA = pool.LockHandle(a);
    void* addressB = pool.LockHandle(b);
    uint32_t packedA = pool.GetMasterPointer(a);
    uint32_t packedB = pool.GetMasterPointer(b);
    ASSERT_NE(0u, packedA);
    // Exchanging the two table entries swaps which block each handle reaches. The blocks stay
    // where they are, so the addresses change places and no data is copied.
    EXPECT_TRUE(pool.SetMasterPointer(a, packedB));
    EXPECT_TRUE(pool.SetMasterPointer(b, packedA));
    EXPECT_EQ(addressB, pool.LockHandle(a));
    EXPECT_EQ(addressA, pool.LockHandle(b));

    EXPECT_EQ(0u, pool.GetMasterPointer(0));
    EXPECT_EQ(0u, pool.GetMasterPointer(5)) << "a free entry";
    // The count itself is one past the last entry, so it is refused along with 0.
    EXPECT_EQ(0u, pool.GetMasterPointer(pool.GetMasterCount()));
    EXPECT_FALSE(pool.SetMasterPointer(0, packedA));
    EXPECT_FALSE(pool.SetMasterPointer(pool.GetMasterCount(), packedA));
    EXPECT_FALSE(pool.SetMasterPointer(5, packedA)) << "would break the free chain";
    EXPECT_FALSE(pool.SetMasterPointer(a, 0x80000001u)) << "would read as a free entry";
}

TEST_F(PoolTest, ManyOperationsKeepEveryHandleAndAddressValid)
{
    // What the test expects of a handle: the size asked for, the byte its data is filled with and
    // the address it was last found at.
    struct Live {
        uint32_t size;
        uint8_t fill;
        void* address;
    };
    std::map<uint32_t, Live> live;
    // A fixed seed, so that a failing run can be repeated step by step.
    std::srand(3);
    for (int step = 0; step < 3000; ++step) {
        int action = std::rand() % 4;
        // Two of the four actions allocate, so blocks build up over time. An empty map must
        // allocate as well, because the other branch picks one of its entries.
        if (live.empty() || action <= 1) {
            // About one request in ten may reach 1500 bytes, more than an ordinary segment can
            // offer, so large and small segments get mixed.
            uint32_t size = 1 + uint32_t(std::rand() % (std::rand() % 10 == 0 ? 1500 : 120));
            uint32_t handle = pool.NewHandle(size, 0);
            ASSERT_NE(0u, handle) << size;
            ASSERT_EQ(0u, live.count(handle));
            uint8_t fill = uint8_t(std::rand());
            std::memset(pool.LockHandle(handle), fill, size);
            live[handle] = Live{size, fill, pool.LockHandle(handle)};
        } else {
            auto it = live.begin();
            std::advance(it, std::rand() % live.size());
            if (action == 2) {
                ASSERT_TRUE(pool.DisposeHandle(it->first));
                live.erase(it);
            } else {
                uint32_t size = 1 + uint32_t(std::rand() % 200);
                ASSERT_EQ(it->first, pool.SetHandleSize(it->first, size, 0));
                // A resize keeps the contents up to the smaller of the two sizes; beyond that
                // nothing is promised and nothing is checked.
                uint32_t kept = size < it->second.size ? size : it->second.size;
                const uint8_t* data = static_cast<const uint8_t*>(pool.LockHandle(it->first));
                for (uint32_t i = 0; i < kept; ++i)
                    ASSERT_EQ(it->second.fill, data[i]);
                // Fills the whole new size again, so that the later checks can cover the bytes
                // gained.
                std::memset(pool.LockHandle(it->first), it->second.fill, size);
                it->second.size = size;
                // The resized block has moved, so its new address replaces the old. A change of
                // address for any other handle would show in the final check.
                it->second.address = pool.LockHandle(it->first);
            }
        }
    }
    for (const auto& entry : live) {
        ASSERT_EQ(entry.second.address, pool.LockHandle(entry.first)) << "blocks never move";
        // At least the size asked for: rounding and unsplit blocks can make it larger.
        ASSERT_GE(pool.GetHandleSize(entry.first), entry.second.size);
        uint32_t size = 0;
        ASSERT_EQ(entry.second.address, pool.LockHandleSized(entry.first, &size));
        ASSERT_EQ(pool.GetHandleSize(entry.first), size);
        const uint8_t* data = static_cast<const uint8_t*>(entry.second.address);
        for (uint32_t i = 0; i < entry.second.size; ++i)
            ASSERT_EQ(entry.second.fill, data[i]);
    }
    for (const auto& entry : live)
        ASSERT_TRUE(pool.DisposeHandle(entry.first));

    // With everything given back, each segment is one free block again.
    ASSERT_EQ(pool.GetSegmentCount(), pool.GetFreeCount());
    // Each segment less its 12 bytes of overhead, whatever sizes the run has made.
    uint32_t expected = 0;
    for (uint32_t segment = 1; segment <= pool.GetSegmentCount(); ++segment)
        expected += pool.GetSegmentBytes(segment) - 12;
    EXPECT_EQ(expected, FreeBytes());
    // The free list runs from the largest block to the smallest, and equal sizes from the higher
    // packed value to the lower. No two entries may be the same.
    for (uint32_t i = 1; i < pool.GetFreeCount(); ++i) {
        VMemoryPool::FreeEntry larger = pool.GetFreeEntry(i - 1);
        VMemoryPool::FreeEntry smaller = pool.GetFreeEntry(i);
        EXPECT_TRUE(larger.size > smaller.size || (larger.size == smaller.size && larger.packed > smaller.packed));
    }
}

TEST_F(PoolTest, FullSegmentsGrowInPlaceOrANewOneIsMade)
{
    // Takes all 1012 free bytes, as the 12 spare ones are not split off, so the next request needs
    // new room.
    uint32_t first = pool.NewHandle(1000, 0);
    void* address = pool.LockHandle(first);
    uint32_t second = pool.NewHandle(500, 0);
    ASSERT_NE(0u, second);
    EXPECT_EQ(address, pool.LockHandle(first));
    // Whether the segment can grow depends on what Windows has placed after it, so both results
    // are right. Growth adds one step of 1024; in either case the first block keeps its address.
    if (pool.GetSegmentCount() == 1)
        EXPECT_EQ(2048u, pool.GetSegmentBytes(1));
    else
        EXPECT_EQ(2u, pool.GetSegmentCount());
    EXPECT_TRUE(pool.DisposeHandle(first));
    EXPECT_TRUE(pool.DisposeHandle(second));
}

TEST(VMemoryPool, InitAgainStartsOverAndReleaseFreesEverything)
{
    VMemoryPool pool;
    ASSERT_TRUE(pool.Init(1024, 8));
    for (int i = 0; i < 20; ++i)
        ASSERT_NE(0u, pool.NewHandle(300, 0));
    // Init on a pool in use drops its blocks and segments: one new segment of 2048 bytes remains,
    // and handles start from 1 again.
    ASSERT_TRUE(pool.Init(2048, 16));
    EXPECT_EQ(1u, pool.GetSegmentCount());
    ASSERT_EQ(1u, pool.GetFreeCount());
    EXPECT_EQ(2036u, pool.GetFreeEntry(0).size);
    EXPECT_EQ(1u, pool.NewHandle(8, 0));
    // A refused Init does not go back to the state before it. The pool that worked a moment ago is
    // left with no segments.
    EXPECT_FALSE(pool.Init(1024, 0x7FFFFFFF)) << "an impossible master table is refused";
    EXPECT_EQ(0u, pool.GetSegmentCount());
    EXPECT_EQ(0u, pool.NewHandle(8, 0)) << "an unusable pool answers 0";

    VMemoryPool* onHeap = new VMemoryPool();
    ASSERT_TRUE(onHeap->Init(4096, 32));
    EXPECT_NE(0u, onHeap->NewHandle(100, 0));
    onHeap->Release();
}

TEST_F(PoolTest, FreeAllBlocksLeavesThePoolAsNewWithTheRoomItGrewTo)
{
    // Blocks in two segments, the first grown in place or a second made,
    // and the master table grown past its first eight.
    std::vector<uint32_t> handles;
    // Each block takes 152 bytes and a header, so twelve need 1920, more than the first segment
    // holds. Twelve handles are also more than the seven that the first table serves.
    for (int i = 0; i < 12; ++i) {
        const uint32_t handle = pool.NewHandle(150, 0);
        ASSERT_NE(0u, handle);
        // Leaves bytes other than 0 behind, so that the zeros found later show that the memory was
        // cleared.
        std::memset(pool.LockHandle(handle), 0xAB, 150);
        handles.push_back(handle);
    }
    // One block is already free, so FreeAllBlocks meets free and used blocks side by side.
    pool.DisposeHandle(handles[3]);
    const uint32_t segments = pool.GetSegmentCount();
    std::vector<uint32_t> bytes;
    for (uint32_t i = 1; i <= segments; ++i)
        bytes.push_back(pool.GetSegmentBytes(i));
    const uint32_t masters = pool.GetMasterCount();
    ASSERT_GT(masters, 8u);

    pool.FreeAllBlocks();
    EXPECT_EQ(pool.GetSegmentCount(), segments) << "no segment is freed";
    EXPECT_EQ(pool.GetMasterCount(), masters);
    ASSERT_EQ(pool.GetFreeCount(), segments) << "one free block per segment";
    uint32_t free = 0;
    for (uint32_t i = 1; i <= segments; ++i) {
        EXPECT_EQ(pool.GetSegmentBytes(i), bytes[i - 1]);
        free += bytes[i - 1] - 12;
    }
    EXPECT_EQ(FreeBytes(), free);
    for (uint32_t handle : handles)
        EXPECT_EQ(0u, pool.GetHandleSize(handle)) << "handle " << handle << " is free";

    // Handles count up from 1 again, on zeroed memory, and every one of the
    // old room is used before the pool grows.
    for (uint32_t i = 1; i < masters; ++i) {
        const uint32_t handle = pool.NewHandle(20, 0);
        ASSERT_EQ(handle, i);
        const auto* data = static_cast<const uint8_t*>(pool.LockHandle(handle));
        EXPECT_EQ(std::vector<uint8_t>(data, data + 20), std::vector<uint8_t>(20, 0));
    }
    EXPECT_EQ(pool.GetMasterCount(), masters);
    EXPECT_EQ(pool.GetSegmentCount(), segments);

    VMemoryPool unready;
    unready.FreeAllBlocks(); // nothing to free, nothing happens
    EXPECT_EQ(0u, unready.GetSegmentCount());
}

TEST(VMemoryPool, BestFitTakesTheSmallestBlockThatFits)
{
    VMemoryPool pool;
    ASSERT_TRUE(pool.Init(4096, 8));
    // The 8-byte blocks stay in use between the larger ones. Without them the four freed blocks
    // would merge into one and there would be no choice to test.
    uint32_t sizes[] = {100, 8, 52, 8, 200, 8, 100, 8};
    uint32_t handles[8];
    void* addresses[8];
    for (int i = 0; i < 8; ++i) {
        handles[i] = pool.NewHandle(sizes[i], 0);
        addresses[i] = pool.LockHandle(handles[i]);
    }
    for (int i : {0, 2, 4, 6})
        ASSERT_TRUE(pool.DisposeHandle(handles[i]));

    // The order matters, since each request takes a block from the ones after it. 60 splits the
    // first block of 100, so 90 finds only the other one large enough, and 150 fits the 200 before
    // the larger rest of the segment.
    struct Case {
        uint32_t request;
        void* expected;
    } cases[] = {
        {52, addresses[2]},  // exact size
        {60, addresses[0]},  // smallest larger; of two equal, the lower address
        {90, addresses[6]},
        {150, addresses[4]},
    };
    for (const Case& c : cases) {
        uint32_t handle = pool.NewHandle(c.request, 0);
        EXPECT_EQ(c.expected, pool.LockHandle(handle)) << c.request;
    }
}

TEST(VMemoryPool, SegmentsGrowUpToTheCapThenANewOneIsMade)
{
    // Each request takes what its segment has free, so the next one grows
    // the segment by one step, or to exactly 0xFFFC where two more steps
    // would pass that cap. Once not even one step fits below the cap, a
    // second segment is made.
    struct Case {
        uint32_t segmentSize;
        uint32_t firstSegmentBytes[4];  // after each request
    } const cases[] = {
        {20000, {20000, 40000, 0xFFFC, 0xFFFC}},
        // 21844 x 3 is 0xFFFC: the second growth lands exactly on the cap
        // by a whole step, and the first one is not cut short.
        {21844, {21844, 43688, 0xFFFC, 0xFFFC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segmentSize);
        VMemoryPool pool;
        ASSERT_TRUE(pool.Init(c.segmentSize, 8));
        std::vector<uint32_t> handles;
        for (uint32_t bytes : c.firstSegmentBytes) {
            // The segment size less 12 is all that a fresh segment can offer, so the first request
            // leaves nothing free.
            uint32_t handle = pool.NewHandle(c.segmentSize - 12, 0);
            ASSERT_NE(0u, handle);
            handles.push_back(handle);
            EXPECT_EQ(bytes, pool.GetSegmentBytes(1)) << handles.size();
            EXPECT_EQ(handles.size() < 4 ? 1u : 2u, pool.GetSegmentCount()) << handles.size();
        }
        // The second segment starts at the ordinary size, not at the size the first has grown to.
        EXPECT_EQ(c.segmentSize, pool.GetSegmentBytes(2));
        // The segment's first four bytes hold its size; its first block's
        // data starts 12 bytes in.
        uint32_t stored = 0;
        // Growth must also update the size stored in the segment itself, not only the value that
        // GetSegmentBytes answers.
        std::memcpy(&stored, static_cast<uint8_t*>(pool.LockHandle(handles[0])) - 12, 4);
        EXPECT_EQ(0xFFFCu, stored);
        for (uint32_t handle : handles)
            EXPECT_TRUE(pool.DisposeHandle(handle));
    }
}
