// Sub-allocator of blocks carved out of large fixed global-memory segments.
// A handle indexes a master table whose entry holds the block's packed
// address (header word index in the high 16 bits, segment index in the low
// 16). Segments grow only in place, so a block never moves: the address
// LockHandle gives stays valid until the handle is resized or disposed of,
// and unlocking does nothing. A resize gives the handle a new block under
// the same number.
//
// Segment layout: bytes 0-3 its size, then blocks without gaps, each an
// 8-byte header and its data; positions count in 4-byte words. Free blocks
// are found by best fit in an index sorted by size, and freed neighbours
// merge.
#pragma once

#include "foundation/VMemoryMaker.h"

#include <windows.h>

class VMemoryPool : public VMemoryMaker {
    V_DECLARE_CLASS(VMemoryPool, VMemoryMaker)
    V_DECLARE_NEW(VMemoryPool)
    V_DESTRUCTOR_RELEASES(VMemoryPool)

    struct BlockHeader {
        uint16_t previous; // word index, 0 for the first block
        uint16_t next;     // word index, 0 for the last block
        uint32_t sizeAndFlags;
    };
    static_assert(sizeof(BlockHeader) == 8, "block headers are 8 bytes");

    struct FreeEntry {
        uint32_t size;
        uint32_t packed;
    };

    VMemoryPool() { RegisterOwnClass(); }

    void Release() override;

    uint32_t NewHandle(uint32_t size, uint32_t flags) override;
    bool DisposeHandle(uint32_t handle) override;
    uint32_t GetHandleSize(uint32_t handle) override;
    uint32_t SetHandleSize(uint32_t handle, uint32_t size, uint32_t flags) override;
    void* LockHandle(uint32_t handle) override;
    void UnlockHandle(uint32_t handle) override;
    // LockHandle and GetHandleSize in one look-up: the block's address and
    // data size, null and 0 for a handle not in use.
    void* LockHandleSized(uint32_t handle, uint32_t* size);

    bool Init(uint32_t segmentSize, uint32_t masterGrowBy);
    // Frees every block at once and leaves the pool as Init made it, with
    // the segments and tables it has grown to: reused, it allocates nothing
    // until it outgrows them. Every handle becomes free.
    void FreeAllBlocks();

    // For exchanging the blocks of two handles. Setting refuses an entry
    // that is not in use and a value that would read as a free entry.
    uint32_t GetMasterPointer(uint32_t index) const;
    bool SetMasterPointer(uint32_t index, uint32_t packed);

    uint32_t GetSegmentSize() const { return m_segmentSize; }
    uint32_t GetMasterGrowBy() const { return m_masterGrowBy; }
    uint32_t GetMasterCount() const { return m_masterCount; }
    uint32_t GetSegmentCount() const { return m_segmentCount ? m_segmentCount - 1 : 0; }
    uint32_t GetSegmentBytes(uint32_t segment) const;
    uint32_t GetFreeCount() const { return m_freeCount; }
    // Free blocks, largest first.
    FreeEntry GetFreeEntry(uint32_t position) const;

private:
    struct Segment {
        HGLOBAL handle;
        uint8_t* address;
        uint32_t size;
        uint32_t lastBlock; // word index
    };

    void FreeEverything();

    // Movable table blocks, kept locked.
    static bool ResizeTable(HGLOBAL& handle, void*& address, uint32_t bytes);
    FreeEntry* FreeTable() const { return static_cast<FreeEntry*>(m_freeAddress); }
    Segment* Segments() const { return static_cast<Segment*>(m_segmentAddress); }
    uint32_t* Masters() const { return static_cast<uint32_t*>(m_masterAddress); }

    BlockHeader* Header(uint32_t packed, Segment** segment = nullptr) const;
    BlockHeader* HeaderAt(const Segment& segment, uint32_t word) const
    {
        return reinterpret_cast<BlockHeader*>(segment.address + word * 4);
    }

    bool SearchFree(uint32_t size, uint32_t packed, uint32_t* position) const;
    bool AddFree(uint32_t size, uint32_t packed);
    bool RemoveFree(uint32_t packed, uint32_t size = 0);

    uint32_t AllocateBlock(uint32_t size);
    void FreeBlock(uint32_t packed);
    uint32_t GrowSegment();
    uint32_t MakeSegment(uint32_t bytes);

    uint32_t TakeMaster();
    void ReturnMaster(uint32_t index);
    uint32_t HandleToPacked(uint32_t handle) const;

    HGLOBAL m_freeHandle = nullptr;
    void* m_freeAddress = nullptr;
    uint32_t m_freeCount = 0;
    uint32_t m_freeCapacity = 0;

    HGLOBAL m_segmentHandle = nullptr;
    void* m_segmentAddress = nullptr;
    uint32_t m_firstFreeSegment = 0;
    uint32_t m_segmentCount = 0;
    uint32_t m_segmentSize = 0;

    HGLOBAL m_masterHandle = nullptr;
    void* m_masterAddress = nullptr;
    uint32_t m_firstFreeMaster = 0;
    uint32_t m_masterCount = 0;
    uint32_t m_masterGrowBy = 0;
};
