/*
 * Keeps the index of the last element as the top of the stack; Push appends a slot and Pop takes
 * the last one off.
 */
#include "foundation/VStack.h"

#include <cstdlib>
#include <cstring>

bool VStack::Init(uint32_t elementSize, uint32_t capacity, uint32_t growBy)
{
    m_top = 0;
    return VList::Init(elementSize, capacity, growBy);
}

uint32_t VStack::Push()
{
    uint32_t index = Insert(0);
    if (index != 0)
        m_top = index;
    return index;
}

void* VStack::Pop()
{
    if (m_top == 0)
        return nullptr;
    const void* element = ElementAt(m_top);
    if (!element)
        return nullptr;
    // Copied before Remove, so a failed allocation leaves the element on the stack.
    void* copy = std::malloc(m_elementSize);
    if (!copy)
        return nullptr;
    std::memcpy(copy, element, m_elementSize);
    Remove(m_top);
    --m_top;
    return copy;
}
