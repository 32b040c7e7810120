/*
 * Reads a run of consecutive string resources into one packed text buffer and keeps an array of
 * pointers into it, indexed by id minus the first id. Load drops the previous table before it
 * checks the range, so a failed call leaves nothing loaded. Texts handed out by GetString last
 * until the next Load or the destructor.
 */
#include "foundation/OVStringTable.h"

#include <cstdlib>

namespace {
constexpr uint32_t kLargestResourceId = 0xFFFF;
constexpr int kSlotBytes = 256;
}

void OVStringTable::Clear()
{
    std::free(m_buffer);
    std::free(m_strings);
    m_buffer = nullptr;
    m_strings = nullptr;
    m_firstId = 0;
    m_lastId = 0;
    m_count = 0;
}

bool OVStringTable::Load(uint32_t firstId, uint32_t lastId)
{
    Clear();
    if (lastId < firstId || lastId > kLargestResourceId)
        return false;
    uint32_t count = lastId - firstId + 1;
    char** strings = static_cast<char**>(std::malloc(count * sizeof(char*)));
    char* buffer = static_cast<char*>(std::malloc(size_t(count) * kSlotBytes));
    if (!strings || !buffer) {
        std::free(strings);
        std::free(buffer);
        return false;
    }

    // Offsets first, so that shrinking the buffer can move it freely.
    size_t used = 0;
    for (uint32_t i = 0; i < count; ++i) {
        char* position = buffer + used;
        // Passing 255 cuts a text at 254 characters, so it never outgrows its 256-byte share of
        // the buffer.
        int length = LoadStringA(m_instance, UINT(firstId + i), position, kSlotBytes - 1);
        if (length < 0)
            length = 0;
        position[length] = '\0';
        // Holds an offset for now: texts of 3 and 5 characters start at 0 and 4, and the next at
        // 10.
        strings[i] = reinterpret_cast<char*>(used);
        used += size_t(length) + 1;
    }
    char* reduced = static_cast<char*>(std::realloc(buffer, used));
    // A failed realloc leaves the old block valid, so it simply stays in use.
    if (reduced)
        buffer = reduced;
    for (uint32_t i = 0; i < count; ++i)
        strings[i] = buffer + reinterpret_cast<size_t>(strings[i]);

    m_firstId = firstId;
    m_lastId = lastId;
    m_count = count;
    m_buffer = buffer;
    m_strings = strings;
    return true;
}

const char* OVStringTable::GetString(uint32_t id) const
{
    if (!m_strings || id < m_firstId || id > m_lastId)
        return nullptr;
    return m_strings[id - m_firstId];
}
