// A drawing's table from object id to object record, with the objects in a
// doubly linked stacking order (first is drawn first, last on top). Records
// live in blocks of the document's block store; the table holds, per id, the
// handle of the id's record block or a free mark.
#pragma once

#include "foundation/VObject.h"
#include "model/OVObjectRecord.h"

#include <windows.h>

#include <cstdint>

class OVDocument;

class OVObjectArray : public VObject {
    V_DECLARE_CLASS(OVObjectArray, VObject)
    V_DECLARE_NEW(OVObjectArray)

    OVObjectArray() { RegisterOwnClass(); }
    ~OVObjectArray() override
    {
        if (BeginDestructorRelease())
            OVObjectArray::Release();
    }
    void Release() override;

    // Binds the table to the document whose store holds the records; starts
    // empty. False without a document.
    bool Init(OVDocument* document);

    // A free id with a new record on top of the stacking order; 0 on failure.
    OVObjectId NewObjectId();
    // The lowest free id at or above the free hint, growing the table when the
    // hint has reached its end. Answers 0 once when the table is full above
    // the hint; the next request grows it.
    OVObjectId FindFreeId();
    // Gives the id a zero-filled record on top of the stacking order; 0 when
    // the id is invalid or taken, or no block can be had.
    OVObjectId AllocateId(OVObjectId id);
    // The id's record; null for 0, an id beyond the table, or a free id.
    OVObjectRecord* GetRecord(OVObjectId id) const;

    OVObjectId Next(OVObjectId id) const;
    OVObjectId Prev(OVObjectId id) const;
    // Unlinks the object, frees its record and makes its id free again.
    void Remove(OVObjectId id);

    // Restacking: moves the object to just above `below` (0: to the bottom),
    // or to just below `above` (0: to the top). False for a missing object
    // or anchor, or an anchor equal to the object.
    bool MoveAfter(OVObjectId id, OVObjectId below);
    bool MoveBefore(OVObjectId id, OVObjectId above);

    // Frees the id table; the record blocks are left to the document's store.
    void ReleaseTable();

    OVDocument* Document() const { return m_document; }
    OVObjectId First() const { return m_first; }
    OVObjectId Last() const { return m_last; }
    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }
    // Changes whenever an object is added or removed or the stacking order
    // changes, and differs from the stamp of every other table.
    uint32_t Stamp() const { return m_stamp; }

private:
    static constexpr uint32_t kFreeEntry = 0x80000000u;
    static constexpr int32_t kMaxTableEntries = 0x01000000;

    bool Grow(int32_t newCapacity);
    bool IsTaken(OVObjectId id) const;
    void Unlink(OVObjectId id, OVObjectRecord* record);
    void LinkBetween(OVObjectId id, OVObjectRecord* record, OVObjectId below, OVObjectId above);

    OVDocument* m_document = nullptr;
    OVObjectId m_first = 0;
    OVObjectId m_last = 0;
    int32_t m_count = 0;
    HGLOBAL m_idTable = nullptr;
    uint32_t* m_entries = nullptr; // the id table, locked while it exists
    int32_t m_freeHint = 0;
    int32_t m_capacity = 0;
    int32_t m_growthStep = 8;
    uint32_t m_stamp = 0;

    void Restamp();
};
