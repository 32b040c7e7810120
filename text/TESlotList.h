// A doubly linked list of fixed-size records reached by 16-bit handles 1 to
// 65535, in chunks of 1000 entries. A chunk that holds entries in use never
// moves, so a record's address stays valid while the entry lives. The editor
// keeps its runs here.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class TESlotList {
public:
    static constexpr uint32_t kChunkEntries = 1000;
    static constexpr uint32_t kMaxCapacity = 65535;

    TESlotList() = default;
    ~TESlotList() { Destroy(); }
    TESlotList(const TESlotList&) = delete;
    TESlotList& operator=(const TESlotList&) = delete;

    void Init(uint16_t recordSize);
    // A new entry linked before `before` (appended for 0); its record is not
    // cleared. 0 when the list cannot grow.
    uint16_t InsertBefore(uint16_t before);
    void Remove(uint16_t handle);
    uint16_t First() const { return m_first; }
    uint16_t Last() const { return m_last; }
    uint16_t Next(uint16_t handle) const;
    uint16_t Prev(uint16_t handle) const;
    bool IsUsed(uint16_t handle) const;
    void* Record(uint16_t handle) const;
    uint16_t Count() const { return m_count; }
    uint16_t Capacity() const { return m_capacity; }
    void Destroy();

private:
    struct Chunk {
        HGLOBAL block = nullptr;
        uint8_t* address = nullptr;
    };
    struct Links {
        uint8_t inUse;
        uint8_t spare;
        uint16_t next;
        uint16_t previous;
    };

    Links* Entry(uint16_t handle) const;
    bool Grow(uint32_t entries);
    static uint32_t ChunkEntryCount(uint32_t chunk, uint32_t capacity);

    std::vector<Chunk> m_chunks;
    uint16_t m_entrySize = 0;
    uint16_t m_capacity = 0;
    uint16_t m_count = 0;
    uint16_t m_freeHead = 0; // freed entries, last freed first
    uint16_t m_fresh = 1;    // the lowest entry never used; 0 once all have been
    uint16_t m_first = 0;
    uint16_t m_last = 0;
};
