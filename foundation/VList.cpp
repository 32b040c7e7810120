/*
 * Stores elements side by side in a VMemoryHandle, with slots 1 to m_count in use. Insert appends
 * first and then shifts the elements from the index up; Remove shifts the later ones down. Growth
 * goes through SetCapacity, whose resize drops the storage lock, and ElementAt takes the lock
 * again when it is next asked for an address. Init must set the element size before anything can
 * be stored.
 */
#include "foundation/VList.h"

#include "foundation/VMemoryHandle.h"

#include <cstring>
#include <new>

bool VList::Init(uint32_t elementSize, uint32_t capacity, uint32_t growBy)
{
    if (m_storage) {
        m_storage->Release();
        m_storage = nullptr;
    }
    m_count = 0;
    m_capacity = 0;
    // Zeros are raised to 1: SetCapacity refuses an element size of 0, and a growth step of 0
    // would leave a full list unable to grow.
    m_elementSize = elementSize ? elementSize : 1;
    m_growBy = growBy ? growBy : 1;
    return SetCapacity(capacity);
}

void VList::Release()
{
    VMemoryHandle* storage = m_storage;
    m_storage = nullptr;
    if (storage)
        storage->Release();
    m_count = 0;
    m_elementSize = 0;
    m_capacity = 0;
    m_growBy = 0;
    VCollection::Release();
}

uint32_t VList::First()
{
    return NextIndex(0);
}

uint32_t VList::Last()
{
    return PreviousIndex(m_capacity + 1);
}

void* VList::ElementAt(uint32_t index)
{
    if (index == 0 || index > m_capacity || !m_storage)
        return nullptr;
    // The lock is taken once and kept, so later calls reuse the address until a resize drops it
    // and the block may move.
    void* base = m_storage->LockedAddress();
    if (!base)
        base = m_storage->Lock();
    if (!base)
        return nullptr;
    return static_cast<uint8_t*>(base) + (index - 1) * m_elementSize;
}

bool VList::IsElementUsed(uint32_t index)
{
    return index >= 1 && index <= m_count;
}

bool VList::SetCapacity(uint32_t capacity)
{
    if (m_elementSize == 0)
        return false;
    // Never drop a used element.
    if (capacity < m_capacity && capacity < Last())
        return false;
    // The handle refuses an empty block, so capacity 0 still takes room for one element. The
    // 64-bit product cannot wrap before the limit is tested.
    uint64_t bytes = uint64_t(capacity ? capacity : 1) * m_elementSize;
    if (bytes > VMemoryHandle::kMaxSize)
        return false;
    if (!m_storage) {
        try {
            m_storage = new VMemoryHandle();
        } catch (const std::bad_alloc&) {
            return false;
        }
        m_storage->Init(0, false);
    }
    if (!m_storage->Resize(uint32_t(bytes), true))
        return false;
    m_capacity = capacity;
    return m_storage->Length() == bytes;
}

uint32_t VList::FirstUnusedSlot()
{
    return m_count < m_capacity ? m_count + 1 : 0;
}

uint32_t VList::Insert(uint32_t index)
{
    if (index == 0) {
        if (m_count >= m_capacity) {
            uint64_t grown = uint64_t(m_capacity) + m_growBy;
            if (grown > UINT32_MAX || !SetCapacity(uint32_t(grown)))
                return 0;
        }
        uint32_t slot = FirstUnusedSlot();
        if (slot == 0 || !ElementAt(slot))
            return 0;
        SetElementUsed(slot, true);
        ++m_count;
        return slot;
    }

    if (index > m_count + 1)
        return 0;
    // Appending first settles any growth before addresses are taken. With 5 elements, Insert(2)
    // gets slot 6, moves slots 2 to 5 up by one and clears slot 2.
    uint32_t slot = Insert(0);
    if (slot == 0)
        return 0;
    if (slot == m_count && index < slot) {
        // The used slots are 1 to count: the elements from index on move up
        // one slot together.
        uint8_t* from = static_cast<uint8_t*>(ElementAt(index));
        std::memmove(from + m_elementSize, from, size_t(slot - index) * m_elementSize);
        slot = index;
    }
    // Runs when the append took a slot other than the last one, as an overridden FirstUnusedSlot
    // may choose: used elements are copied up one at a time until index is reached.
    while (slot != index) {
        uint32_t previous = PreviousIndex(slot);
        if (previous == 0)
            break;
        std::memcpy(ElementAt(slot), ElementAt(previous), m_elementSize);
        slot = previous;
    }
    // The slot still holds the bytes of the element that moved up.
    std::memset(ElementAt(index), 0, m_elementSize);
    SetElementUsed(index, true);
    return index;
}

void VList::Remove(uint32_t index)
{
    if (index == 0 || index > m_count)
        return;
    RemoveShifting(index);
}

void VList::RemoveShifting(uint32_t index)
{
    uint8_t* element = static_cast<uint8_t*>(ElementAt(index));
    if (!element)
        return;
    SetElementUsed(index, false);
    // With 5 elements, removing 2 moves the 3 behind it; removing the last moves nothing.
    if (index < m_count)
        std::memmove(element, element + m_elementSize, size_t(m_count - index) * m_elementSize);
    --m_count;
}
