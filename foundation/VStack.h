// A list used last in, first out.
#pragma once

#include "foundation/VList.h"

class VStack : public VList {
    V_DECLARE_CLASS(VStack, VList)
    V_DECLARE_NEW(VStack)

    VStack() { RegisterOwnClass(); }

    bool Init(uint32_t elementSize, uint32_t capacity, uint32_t growBy);
    bool IsEmpty() const { return m_top == 0; }
    // A new top slot for the caller to fill through ElementAt; 0 on failure.
    uint32_t Push();
    // A copy of the top element from malloc (the caller frees it with free),
    // then the element is removed; null when empty or out of memory.
    void* Pop();
    uint32_t Top() const { return m_top; }

private:
    uint32_t m_top = 0;
};
