// A list kept in the order of a compare callback, searched by bisection.
#pragma once

#include "foundation/VList.h"

// Compares a key (address, size in bytes) with an element: negative when the
// key sorts before the element, 0 when equal, positive when after.
typedef int16_t (*VCompareProc)(const void* key, uint32_t keySize, const void* element);

class VSortedList : public VList {
    V_DECLARE_CLASS(VSortedList, VList)
    V_DECLARE_NEW(VSortedList)

    VSortedList() { RegisterOwnClass(); }

    // The index of an equal element, or minus the index where the key
    // would be inserted (-1 for an empty list).
    virtual int32_t Search(const void* key, uint32_t keySize);
    // Inserts a slot in order (before an equal element); the caller writes
    // the element, key included. 0 on failure.
    virtual uint32_t InsertSorted(const void* key, uint32_t keySize);
    // The index of an equal element, 0 when there is none.
    virtual uint32_t Find(const void* key, uint32_t keySize);
    virtual void SetCompare(VCompareProc compare);

    bool Init(VCompareProc compare, uint32_t elementSize, uint32_t capacity, uint32_t growBy);
    VCompareProc GetCompare() const { return m_compare; }

private:
    VCompareProc m_compare = nullptr;
};
