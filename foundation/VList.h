// Growable list of fixed-size elements held in one movable block. Element i
// lives at byte (i - 1) x element size. Inserting and removing shift the
// elements after the index in one move; appending takes constant time. An address from ElementAt stays valid until the
// capacity changes (an insert into a full list, or SetCapacity).
#pragma once

#include "foundation/VCollection.h"

class VMemoryHandle;

class VList : public VCollection {
    V_DECLARE_CLASS(VList, VCollection)
    V_DECLARE_NEW(VList)
    V_DESTRUCTOR_RELEASES(VList)

    VList() { RegisterOwnClass(); }

    void Release() override;

    uint32_t First() override;
    uint32_t Last() override;
    uint32_t Insert(uint32_t index) override;
    void Remove(uint32_t index) override;
    void* ElementAt(uint32_t index) override;
    bool IsElementUsed(uint32_t index) override;
    virtual bool SetCapacity(uint32_t capacity);

    bool Init(uint32_t elementSize, uint32_t capacity, uint32_t growBy);

    uint32_t GetElementSize() const { return m_elementSize; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetGrowBy() const { return m_growBy; }

protected:
    // Closes the gap at index; used by the lists that shift on removal.
    void RemoveShifting(uint32_t index);
    // The slot an append takes, 0 when none is left. A list's used slots
    // are 1 to count, so it is count + 1; a list that marks slots free in
    // place (VArray) looks for the first free one.
    virtual uint32_t FirstUnusedSlot();

    VMemoryHandle* m_storage = nullptr;
    uint32_t m_elementSize = 0;
    uint32_t m_capacity = 0;
    uint32_t m_growBy = 0;
};
