/*
 * Holds its entries in order of use, the newest at index 0, so a hit moves its entry to the front
 * and an insertion into a full array drops the last one. Dropped blocks go back to the pool passed
 * in, which must be the one they came from.
 */
#include "text/TELineOffsetCache.h"

#include "text/TETextPool.h"

uint32_t TELineOffsetCache::Find(uint16_t run, uint16_t kind)
{
    for (int i = 0; i < m_count; ++i) {
        if (m_entries[i].run == run && m_entries[i].kind == kind) {
            const Entry found = m_entries[i];
            for (int j = i; j > 0; --j)
                m_entries[j] = m_entries[j - 1];
            m_entries[0] = found;
            return found.block;
        }
    }
    return 0;
}

// No search for an entry with the same run and kind is made here, so a caller tries Find first.
void TELineOffsetCache::Insert(TETextPool& pool, uint16_t run, uint16_t kind, uint32_t block)
{
    if (m_count == kEntries) {
        pool.DisposeBlock(m_entries[kEntries - 1].block);
        --m_count;
    }
    for (int j = m_count; j > 0; --j)
        m_entries[j] = m_entries[j - 1];
    m_entries[0] = {run, kind, block};
    ++m_count;
}

void TELineOffsetCache::Drop(TETextPool& pool, uint16_t run)
{
    // The entries that stay close up in place and keep their order of use.
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        if (m_entries[i].run == run)
            pool.DisposeBlock(m_entries[i].block);
        else
            m_entries[kept++] = m_entries[i];
    }
    m_count = kept;
}

void TELineOffsetCache::Clear(TETextPool& pool)
{
    for (int i = 0; i < m_count; ++i)
        pool.DisposeBlock(m_entries[i].block);
    m_count = 0;
}
