// The port's scratch block: grown on demand, never moved while locked.
#include <gtest/gtest.h>

#include "foundation/PortScratchBuffer.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

TEST(PortScratchBuffer, GrowsOnDemandAndNeverUnderALock)
{
    PortScratchBuffer buffer;
    EXPECT_EQ(0u, buffer.Size());
    char* first = static_cast<char*>(buffer.Lock(10));
    ASSERT_NE(nullptr, first);
    EXPECT_GE(buffer.Size(), 256u) << "the first block has a useful size";
    std::memset(first, 'x', 10);
    // The refused request adds no lock, which is why the single Unlock below brings the count to
    // 0.
    EXPECT_EQ(nullptr, buffer.Lock(100000)) << "a locked block is not moved";
    EXPECT_FALSE(buffer.FreeIfUnlocked());
    buffer.Unlock();
    EXPECT_EQ(0u, buffer.LockCount());

    char* grown = static_cast<char*>(buffer.Lock(100000));
    ASSERT_NE(nullptr, grown);
    EXPECT_GE(buffer.Size(), 100000u);
    // Index 9 is the last of the ten bytes written before the block grew.
    EXPECT_EQ('x', grown[9]) << "growing keeps the contents";
    buffer.Unlock();
    EXPECT_TRUE(buffer.FreeIfUnlocked());
    EXPECT_EQ(0u, buffer.Size());
}

TEST(PortScratchBuffer, ArraysWhoseSizeWouldWrapAreRefused)
{
    PortScratchBuffer buffer;
    // With 4-byte elements this count needs 0xFFFFFFFC bytes, which still fits in 32 bits. One
    // more element makes 0x100000000, which would wrap to 0, and 0x40000001 would wrap to a
    // harmless-looking 4.
    EXPECT_TRUE(PortScratchBuffer::Holds<INT>(0x3FFFFFFF));
    for (size_t count : {size_t(0x40000000), size_t(0x40000001), size_t(SIZE_MAX)}) {
        EXPECT_FALSE(PortScratchBuffer::Holds<INT>(count)) << count;
        EXPECT_EQ(nullptr, buffer.LockArray<INT>(count)) << count;
    }
    // A POINT takes 8 bytes, so the limit is reached at half the count: 0x20000000 * 8 is again
    // 0x100000000.
    EXPECT_FALSE(PortScratchBuffer::Holds<POINT>(0x20000000));
    EXPECT_EQ(0u, buffer.LockCount());

    POINT* points = buffer.LockArray<POINT>(1000);
    ASSERT_NE(nullptr, points);
    EXPECT_GE(buffer.Size(), 1000 * sizeof(POINT));
    points[999] = POINT{7, 8};
    buffer.Unlock();
}
