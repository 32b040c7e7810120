// A table of fixed-size records reached by 16-bit handles 1 to capacity, in
// one movable global block kept locked while the table lives. Freed entries
// are reused last freed first. The editor keeps its styles and rulers here.
#pragma once

#include <windows.h>

#include <cstdint>

class TESlotArray {
public:
    TESlotArray() = default;
    ~TESlotArray() { Destroy(); }
    TESlotArray(const TESlotArray&) = delete;
    TESlotArray& operator=(const TESlotArray&) = delete;

    static constexpr uint16_t kGrowBy = 5;

    // Sets the entry size for records of `recordSize` bytes and grows to 5.
    bool Init(uint16_t recordSize);
    // A zero-filled record; 0 when the table cannot grow.
    uint16_t Allocate();
    void Free(uint16_t handle);
    void* Record(uint16_t handle) const;
    bool IsValid(uint16_t handle) const { return handle >= 1 && handle <= m_capacity && m_base; }
    bool IsUsed(uint16_t handle) const { return IsValid(handle) && Entry(handle)[0] != 0; }
    uint16_t FirstUsed() const { return NextUsed(0); }
    uint16_t NextUsed(uint16_t handle) const;
    void Destroy();

    uint16_t EntrySize() const { return m_entrySize; }
    uint16_t Capacity() const { return m_capacity; }
    uint16_t Count() const { return m_count; }
    uint16_t FreeHead() const { return m_freeHead; }

private:
    uint8_t* Entry(uint16_t handle) const { return m_base + uint32_t(m_entrySize) * (handle - 1u); }
    static uint16_t NextFree(const uint8_t* entry);
    static void SetNextFree(uint8_t* entry, uint16_t next);
    // The first new handle, 0 on failure.
    uint16_t Grow(uint32_t capacity);

    uint16_t m_entrySize = 0;
    uint16_t m_capacity = 0;
    uint16_t m_freeHead = 0;
    uint16_t m_count = 0;
    HGLOBAL m_block = nullptr;
    uint8_t* m_base = nullptr;
};
