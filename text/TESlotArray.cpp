/*
 * Hands out fixed-size records from one global block and threads the free entries into a list
 * through their own bytes. Init has to come first, since it sets the entry size from which
 * addresses are computed. Allocate takes the head of the free list and grows the block when the
 * list is empty. Growing can move the block, so a pointer from Record holds only until the next
 * Allocate, while handles stay good.
 */
#include "text/TESlotArray.h"

#include "text/TESpareBlocks.h"

#include <cstring>

namespace {
// Entry layout: in-use byte, a spare byte, then the record; a free entry
// keeps the next free handle in the record's first two bytes.
constexpr uint32_t kRecordOffset = 2;
} // namespace

namespace {
constexpr UINT kBlockFlags = GMEM_MOVEABLE | GMEM_DDESHARE;
} // namespace

bool TESlotArray::Init(uint16_t recordSize)
{
    // Comes before the new entry size is set, because Destroy works out the old block's size from
    // the old one.
    Destroy();
    // At least 4 bytes, so that a free entry has room for its link, then rounded up to even: a
    // record of 7 bytes gives 9, then 10.
    uint32_t size = recordSize > 2 ? recordSize + 2u : 4u;
    size = (size + 1u) & ~1u;
    if (size > 0xFFFF)
        return false;
    m_entrySize = uint16_t(size);
    return Grow(kGrowBy) != 0;
}

uint16_t TESlotArray::NextFree(const uint8_t* entry)
{
    uint16_t next;
    std::memcpy(&next, entry + kRecordOffset, sizeof next);
    return next;
}

void TESlotArray::SetNextFree(uint8_t* entry, uint16_t next)
{
    std::memcpy(entry + kRecordOffset, &next, sizeof next);
}

uint16_t TESlotArray::Grow(uint32_t capacity)
{
    if (capacity <= m_capacity || capacity > 0xFFFF || m_entrySize == 0)
        return 0;
    const SIZE_T bytes = SIZE_T(m_entrySize) * (capacity + 1);
    HGLOBAL block = nullptr;
    if (m_block) {
        ::GlobalUnlock(m_block);
        block = ::GlobalReAlloc(m_block, bytes, GMEM_MOVEABLE);
        if (!block) {
            // A failed reallocation leaves the old block as it was; locking it again lets the
            // table go on unchanged.
            m_base = static_cast<uint8_t*>(::GlobalLock(m_block));
            return 0;
        }
    } else {
        block = TESpareBlocks::Take(bytes, kBlockFlags);
        if (!block)
            return 0;
    }
    uint8_t* base = static_cast<uint8_t*>(::GlobalLock(block));
    if (!base) {
        if (!m_block)
            ::GlobalFree(block);
        else
            m_block = block;
        m_base = nullptr;
        return 0;
    }
    m_block = block;
    m_base = base;
    const uint16_t first = uint16_t(m_capacity + 1);
    const uint16_t oldCapacity = m_capacity;
    m_capacity = uint16_t(capacity);
    // Pushed from the highest handle down, so the lowest new one is the head.
    for (uint32_t handle = capacity; handle > oldCapacity; --handle) {
        uint8_t* entry = Entry(uint16_t(handle));
        std::memset(entry, 0, m_entrySize);
        SetNextFree(entry, m_freeHead);
        m_freeHead = uint16_t(handle);
    }
    return first;
}

uint16_t TESlotArray::Allocate()
{
    if (!m_base)
        return 0;
    if (m_freeHead == 0 || m_freeHead > m_capacity) {
        m_freeHead = 0;
        if (!Grow(uint32_t(m_capacity) + kGrowBy))
            return 0;
    }
    const uint16_t handle = m_freeHead;
    uint8_t* entry = Entry(handle);
    m_freeHead = NextFree(entry);
    entry[0] = 1;
    std::memset(entry + kRecordOffset, 0, m_entrySize - kRecordOffset);
    ++m_count;
    return handle;
}

void TESlotArray::Free(uint16_t handle)
{
    // The in-use test makes a second Free of a handle do nothing; pushed twice, an entry could
    // link to itself and be handed out twice.
    if (!IsValid(handle) || Entry(handle)[0] == 0)
        return;
    uint8_t* entry = Entry(handle);
    entry[0] = 0;
    SetNextFree(entry, m_freeHead);
    m_freeHead = handle;
    if (m_count > 0)
        --m_count;
}

void* TESlotArray::Record(uint16_t handle) const
{
    // Only the range is checked: a free entry gets an address too, and its first two bytes are the
    // link.
    if (!IsValid(handle))
        return nullptr;
    return Entry(handle) + kRecordOffset;
}

uint16_t TESlotArray::NextUsed(uint16_t handle) const
{
    if (!m_base)
        return 0;
    for (uint32_t h = uint32_t(handle) + 1; h <= m_capacity; ++h)
        if (Entry(uint16_t(h))[0])
            return uint16_t(h);
    return 0;
}

void TESlotArray::Destroy()
{
    if (m_block) {
        ::GlobalUnlock(m_block);
        // The size is the one Grow asked for, so the capacity is cleared only afterwards.
        TESpareBlocks::Give(m_block, SIZE_T(m_entrySize) * (m_capacity + 1u), kBlockFlags);
    }
    m_block = nullptr;
    m_base = nullptr;
    m_capacity = 0;
    m_freeHead = 0;
    m_count = 0;
}
