// The fixed-size entries a command keeps of each object it changes, held in
// a VList: made, read one by its index from 1, or appended.
#pragma once

#include "foundation/VList.h"

#include <cstdint>
#include <cstring>
#include <new>

// An empty list of entries of `entrySize` bytes; null when it cannot be made.
inline VList* NewCommandEntryList(uint32_t entrySize)
{
    VList* entries = nullptr;
    try {
        entries = new VList;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!entries->Init(entrySize, 5, 5)) {
        entries->Release();
        return nullptr;
    }
    return entries;
}

template <typename Entry>
Entry ReadCommandEntry(VList* entries, uint32_t index)
{
    Entry entry = {};
    if (entries && index >= 1 && index <= entries->GetCount())
        std::memcpy(static_cast<void*>(&entry), entries->ElementAt(index), sizeof(entry));
    return entry;
}

template <typename Entry>
bool AppendCommandEntry(VList* entries, const Entry& entry)
{
    const uint32_t slot = entries ? entries->Insert(0) : 0;
    void* element = slot ? entries->ElementAt(slot) : nullptr;
    if (!element)
        return false;
    std::memcpy(element, &entry, sizeof(entry));
    return true;
}
