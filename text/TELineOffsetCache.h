// The character offsets of the last four runs measured, so that moving the
// caret, hit testing and highlighting do not measure again. Each entry owns
// a pool block of one uint16 per character: entry i is the distance of
// character i from the run's left.
#pragma once

#include <cstdint>

class TETextPool;

class TELineOffsetCache {
public:
    static constexpr int kEntries = 4;
    static constexpr uint16_t kOffsetsKind = 1;

    // The block of (run, kind), made the most recent; 0 when not held.
    uint32_t Find(uint16_t run, uint16_t kind);
    // Puts a new entry first, disposing the oldest block when 4 are held.
    void Insert(TETextPool& pool, uint16_t run, uint16_t kind, uint32_t block);
    // Removes every entry of the run and disposes its blocks.
    void Drop(TETextPool& pool, uint16_t run);
    void Clear(TETextPool& pool);
    int Count() const { return m_count; }

private:
    struct Entry {
        uint16_t run;
        uint16_t kind;
        uint32_t block;
    };
    Entry m_entries[kEntries] = {};
    int m_count = 0;
};
