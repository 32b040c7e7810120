/*
 * Keeps pairs of old and new ids in a list sorted by old id. AddMapping and Map both go through
 * FindEntry, which remembers the last id asked for and its index. An insertion moves indices, so
 * AddMapping then sets that memory to the new pair. Init has to succeed first: without the list
 * additions fail, lookups answer 0 and Map hands ids back unchanged.
 */
#include "foundation/VIDMapper.h"

#include "foundation/VSortedList.h"

#include <cstring>
#include <new>

namespace {

// Orders pairs by old id as unsigned 32-bit values.
int16_t CompareOldIds(const void* key, uint32_t keySize, const void* element)
{
    if (!key || !element || keySize < 4)
        return 0;
    uint32_t a = 0;
    uint32_t b = 0;
    // Only the first four bytes of the element are read, so a bare id can be compared with a whole
    // Pair, whose oldId comes first.
    std::memcpy(&a, key, 4);
    std::memcpy(&b, element, 4);
    // Comparing instead of subtracting keeps the order right for ids far apart, whose difference
    // would not fit 16 bits.
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

bool VIDMapper::Init()
{
    if (m_pairs) {
        m_pairs->Release();
        m_pairs = nullptr;
    }
    m_lastOldId = 0;
    m_lastIndex = 0;
    try {
        m_pairs = new VSortedList();
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!m_pairs->Init(CompareOldIds, sizeof(Pair), 0, 5)) {
        m_pairs->Release();
        m_pairs = nullptr;
        return false;
    }
    return true;
}

void VIDMapper::Release()
{
    VSortedList* pairs = m_pairs;
    m_pairs = nullptr;
    if (pairs)
        pairs->Release();
    m_lastOldId = 0;
    m_lastIndex = 0;
    VObject::Release();
}

bool VIDMapper::AddMapping(uint32_t oldId, uint32_t newId)
{
    if (!m_pairs)
        return false;
    if (uint32_t index = FindEntry(oldId)) {
        static_cast<Pair*>(m_pairs->ElementAt(index))->newId = newId;
        return true;
    }
    Pair pair{oldId, newId};
    // The key size of 4 covers the old id alone, so the whole pair is written into the slot
    // afterwards.
    uint32_t index = m_pairs->InsertSorted(&pair, 4);
    if (index == 0)
        return false;
    std::memcpy(m_pairs->ElementAt(index), &pair, sizeof(pair));
    // Insertion shifts later pairs; only the new one's index is known now.
    m_lastOldId = oldId;
    m_lastIndex = index;
    return true;
}

uint32_t VIDMapper::FindEntry(uint32_t oldId)
{
    if (!m_pairs)
        return 0;
    // A remembered index of 0 is not trusted as an answer, so a missing id is searched for again
    // and the initial id 0 cannot pass for a hit.
    if (oldId == m_lastOldId && m_lastIndex != 0)
        return m_lastIndex;
    m_lastOldId = oldId;
    m_lastIndex = m_pairs->Find(&oldId, 4);
    return m_lastIndex;
}

uint32_t VIDMapper::Map(uint32_t oldId)
{
    uint32_t index = FindEntry(oldId);
    if (index == 0)
        return oldId;
    return static_cast<const Pair*>(m_pairs->ElementAt(index))->newId;
}

uint32_t VIDMapper::GetCount() const
{
    return m_pairs ? m_pairs->GetCount() : 0;
}

bool VIDMapper::IsIdentity() const
{
    const uint32_t count = GetCount();
    if (count == 0)
        return false;
    for (uint32_t index = 1; index <= count; ++index) {
        const auto* pair = static_cast<const Pair*>(m_pairs->ElementAt(index));
        if (!pair || pair->oldId != pair->newId)
            return false;
    }
    return true;
}
