// A growable array of 32-bit values in one block of a document's block
// store. Indices run from 1 to capacity - 1; an element of 0 is a free slot,
// so a used slot never holds 0. The drawing table and every drawing's window
// list are built on it.
#pragma once

#include "foundation/VCollection.h"

#include <cstdint>

class OVDocument;

class OVLongList : public VCollection {
    V_DECLARE_CLASS(OVLongList, VObject)
    V_DECLARE_NEW(OVLongList)

    OVLongList() { RegisterOwnClass(); }
    ~OVLongList() override
    {
        if (BeginDestructorRelease())
            OVLongList::Release();
    }
    void Release() override;

    // Allocates the array with capacity and growth step both `growthStep`
    // (at least 1). False when the block cannot be had.
    bool Init(OVDocument* document, int32_t growthStep);

    uint32_t First() override;
    uint32_t Last() override;
    uint32_t NextIndex(uint32_t index) override;
    uint32_t PreviousIndex(uint32_t index) override;
    // Stores `value` in the lowest free slot at or above the free hint,
    // growing when none is left; 0 is stored as the index itself. Answers
    // the index, 0 on failure.
    uint32_t Insert(uint32_t value) override;
    void Remove(uint32_t index) override;
    // Address of the element; null for an index outside the array.
    void* ElementAt(uint32_t index) override;
    void SetElementUsed(uint32_t index, bool used) override;
    bool IsElementUsed(uint32_t index) override;

    // Stores `value` at `index`, growing the array past it when needed; 0
    // when the slot is taken or the index is 0.
    virtual uint32_t InsertAt(uint32_t index, uint32_t value);

    // The element's value, 0 for a free slot or an invalid index.
    uint32_t ValueAt(uint32_t index);

    // The document's store is going away with the block in it: forget both
    // without freeing anything.
    void ForgetStorage()
    {
        m_block = 0;
        m_document = nullptr;
        m_count = 0;
    }

    OVDocument* Document() const { return m_document; }
    int32_t Capacity() const;
    int32_t GrowthStep() const;

protected:
    struct Header {
        int32_t capacity;
        int32_t recordSize;
        int32_t growthStep;
        int32_t freeHint;
    };
    static_assert(sizeof(Header) == 16, "array header is four 32-bit words");

    Header* LockHeader() const;
    int32_t* Elements() const;
    // The slot itself, whatever a derived table makes of ElementAt.
    int32_t* SlotAt(uint32_t index) const;
    bool Grow(int32_t newCapacity);

    OVDocument* m_document = nullptr;
    uint32_t m_block = 0;
};
