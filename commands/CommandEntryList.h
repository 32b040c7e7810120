// The fixed-size entries an attribute command keeps of each object it
// changes, held in a VList: read one by its index from 1, or append one.
#pragma once

#include "foundation/VList.h"

#include <cstdint>
#include <cstring>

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
