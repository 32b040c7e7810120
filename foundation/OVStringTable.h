// Loads a contiguous range of resource strings in one go and hands them out
// by id.
#pragma once

#include <windows.h>

#include <cstdint>

class OVStringTable {
public:
    explicit OVStringTable(HINSTANCE instance) : m_instance(instance) {}
    ~OVStringTable() { Clear(); }
    OVStringTable(const OVStringTable&) = delete;
    OVStringTable& operator=(const OVStringTable&) = delete;

    // Ids without a string load as empty texts. False when memory cannot be
    // had or the range is not one of resource ids.
    bool Load(uint32_t firstId, uint32_t lastId);
    // Null outside the loaded range.
    const char* GetString(uint32_t id) const;

    uint32_t GetFirstId() const { return m_firstId; }
    uint32_t GetLastId() const { return m_lastId; }
    uint32_t GetCount() const { return m_count; }

private:
    void Clear();

    HINSTANCE m_instance = nullptr;
    uint32_t m_firstId = 0;
    uint32_t m_lastId = 0;
    uint32_t m_count = 0;
    char* m_buffer = nullptr;
    char** m_strings = nullptr;
};
