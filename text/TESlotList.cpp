/*
 * Keeps records in a doubly linked list whose links are 16-bit handles, with the entries spread
 * over chunks of global memory. InsertBefore takes an entry from the list of removed ones, or else
 * the never-used handle at m_fresh, and grows the table when both run out. Chunks that hold
 * entries stay in place as the table grows, so a record's address holds until the record is
 * removed or the table destroyed. Init must run first, as Grow refuses an entry size of zero.
 */
#include "text/TESlotList.h"

#include "text/TESpareBlocks.h"

#include <cstring>

namespace {
constexpr uint32_t kLinksSize = 6;
} // namespace

void TESlotList::Init(uint16_t recordSize)
{
    // Gives old blocks back under the old entry size. No chunk is made here: m_fresh is then 1 and
    // the capacity 0, so the first insertion grows the table.
    Destroy();
    m_entrySize = uint16_t(recordSize + kLinksSize);
}

// Entries a chunk is sized for: 1001, the last one (capacity mod 1000) + 1.
uint32_t TESlotList::ChunkEntryCount(uint32_t chunk, uint32_t capacity)
{
    return chunk < capacity / kChunkEntries ? kChunkEntries + 1 : capacity % kChunkEntries + 1;
}

TESlotList::Links* TESlotList::Entry(uint16_t handle) const
{
    // Entries from m_fresh up have not been initialised and get no address. Once the highest
    // possible handle is out, m_fresh is 0 and that test no longer applies.
    if (handle == 0 || handle > m_capacity || (m_fresh && handle >= m_fresh))
        return nullptr;
    const uint32_t chunk = (handle - 1u) / kChunkEntries;
    if (chunk >= m_chunks.size() || !m_chunks[chunk].address)
        return nullptr;
    return reinterpret_cast<Links*>(m_chunks[chunk].address + uint32_t(m_entrySize) * ((handle - 1u) % kChunkEntries));
}

bool TESlotList::Grow(uint32_t entries)
{
    if (m_entrySize == 0 || m_capacity >= kMaxCapacity)
        return false;
    uint32_t capacity = m_capacity + entries;
    if (capacity > kMaxCapacity)
        capacity = kMaxCapacity;
    std::vector<Chunk> chunks = m_chunks;
    // Growing from 0 to 1000 gives two chunks, of 1001 entries and 1; growing on to 2000 enlarges
    // the second to 1001 and adds a third of 1.
    chunks.resize(capacity / kChunkEntries + 1);
    // The last old chunk holds none of the entries in use (capacity grows in
    // whole chunks below the limit), so it may move while it grows. A grown
    // chunk is kept even when a later step fails: it is only larger.
    const uint32_t firstChunk = m_chunks.empty() ? 0 : uint32_t(m_chunks.size() - 1);
    // Blocks made in this call are known only to the copied vector, so giving up has to free them.
    std::vector<HGLOBAL> made;
    auto giveUp = [&made]() {
        for (HGLOBAL block : made)
            ::GlobalFree(block);
        return false;
    };
    for (uint32_t chunk = firstChunk; chunk < chunks.size(); ++chunk) {
        const SIZE_T bytes = SIZE_T(ChunkEntryCount(chunk, capacity)) * m_entrySize;
        Chunk& slot = chunks[chunk];
        if (slot.block) {
            const bool holdsEntries = m_capacity > chunk * kChunkEntries;
            // Without GMEM_MOVEABLE the block grows in place or the call fails, which keeps the
            // addresses of its records good.
            HGLOBAL grown = ::GlobalReAlloc(slot.block, bytes, holdsEntries ? 0 : GMEM_MOVEABLE);
            if (!grown)
                return giveUp();
            slot.block = grown;
            slot.address = static_cast<uint8_t*>(::GlobalLock(grown));
            // Stored at once, because the block may have moved and giving up later throws the
            // copied vector away.
            m_chunks[chunk] = slot;
            if (!slot.address)
                return giveUp();
        } else {
            slot.block = TESpareBlocks::Take(bytes, GMEM_DDESHARE);
            if (!slot.block)
                return giveUp();
            made.push_back(slot.block);
            slot.address = static_cast<uint8_t*>(::GlobalLock(slot.block));
            if (!slot.address)
                return giveUp();
        }
    }
    m_chunks.swap(chunks);
    m_capacity = uint16_t(capacity);
    // The new entries are free in ascending order after those freed before;
    // they are handed out from the fresh mark and touched only when used, so
    // that a large new chunk costs nothing until it fills.
    return true;
}

uint16_t TESlotList::InsertBefore(uint16_t before)
{
    // Checked before an entry is taken, so a bad `before` leaves the list as it was.
    if (before && !IsUsed(before))
        return 0;
    if (m_freeHead == 0 && m_fresh > m_capacity && !Grow(kChunkEntries))
        return 0;
    uint16_t handle = 0;
    Links* entry = nullptr;
    if (m_freeHead) {
        handle = m_freeHead;
        entry = Entry(handle);
        if (!entry)
            return 0;
        m_freeHead = entry->next;
    } else {
        handle = m_fresh;
        if (handle == 0 || handle > m_capacity)
            return 0;
        // Moved on before Entry is called, which would otherwise reject the handle as never used.
        m_fresh = uint16_t(handle == kMaxCapacity ? 0 : handle + 1);
        entry = Entry(handle);
        if (!entry)
            return 0;
        // Only a fresh entry is zeroed; one from the free list still has the bytes of its former
        // record.
        std::memset(entry, 0, m_entrySize);
    }
    entry->inUse = 1;
    // With 1 and 2 in the list and 3 as the new handle, inserting before 2 gives the order 1, 3,
    // 2. A zero `before` appends.
    if (before) {
        Links* following = Entry(before);
        entry->previous = following->previous;
        entry->next = before;
        if (following->previous)
            Entry(following->previous)->next = handle;
        else
            m_first = handle;
        following->previous = handle;
    } else {
        entry->previous = m_last;
        entry->next = 0;
        if (m_last)
            Entry(m_last)->next = handle;
        else
            m_first = handle;
        m_last = handle;
    }
    ++m_count;
    return handle;
}

void TESlotList::Remove(uint16_t handle)
{
    if (!IsUsed(handle))
        return;
    Links* entry = Entry(handle);
    if (entry->previous)
        Entry(entry->previous)->next = entry->next;
    else
        m_first = entry->next;
    if (entry->next)
        Entry(entry->next)->previous = entry->previous;
    else
        m_last = entry->previous;
    entry->inUse = 0;
    entry->previous = 0;
    // The link now leads through the free list and Next gives 0 for a removed entry, so a walk
    // must read the next handle before it removes the current one.
    entry->next = m_freeHead;
    m_freeHead = handle;
    if (m_count > 0)
        --m_count;
}

uint16_t TESlotList::Next(uint16_t handle) const
{
    const Links* entry = Entry(handle);
    return entry && entry->inUse ? entry->next : 0;
}

uint16_t TESlotList::Prev(uint16_t handle) const
{
    const Links* entry = Entry(handle);
    return entry && entry->inUse ? entry->previous : 0;
}

bool TESlotList::IsUsed(uint16_t handle) const
{
    const Links* entry = Entry(handle);
    return entry && entry->inUse;
}

void* TESlotList::Record(uint16_t handle) const
{
    Links* entry = Entry(handle);
    if (!entry || !entry->inUse)
        return nullptr;
    return reinterpret_cast<uint8_t*>(entry) + kLinksSize;
}

void TESlotList::Destroy()
{
    for (uint32_t chunk = 0; chunk < m_chunks.size(); ++chunk) {
        if (HGLOBAL block = m_chunks[chunk].block) {
            ::GlobalUnlock(block);
            // The chunk's size follows from the capacity, which is therefore reset after the loop.
            TESpareBlocks::Give(block, SIZE_T(ChunkEntryCount(chunk, m_capacity)) * m_entrySize, GMEM_DDESHARE);
        }
    }
    m_chunks.clear();
    m_fresh = 1;
    m_capacity = 0;
    m_count = 0;
    m_freeHead = 0;
    m_first = 0;
    m_last = 0;
}
