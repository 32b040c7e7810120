/*
 * Maps object ids to records kept in blocks of the document, and keeps those records in one order
 * from bottom to top. The table is indexed by id and holds block numbers, while the order lives in
 * the records' own prev and next ids, with m_first and m_last at its ends. Id 0 is never given
 * out, so it can mean both failure and the end of the chain. Init has to come before ids are
 * allocated; creating, removing and moving objects each give the table a new stamp.
 */
#include "model/OVObjectArray.h"

#include "model/OVDocument.h"

#include <new>

void OVObjectArray::Restamp()
{
    // One count for all tables: a stamp is never seen on two of them.
    static uint32_t last = 0;
    m_stamp = ++last;
}

void OVObjectArray::Release()
{
    ReleaseTable();
    m_document = nullptr;
    VObject::Release();
}

bool OVObjectArray::Init(OVDocument* document)
{
    ReleaseTable();
    m_document = document;
    m_first = 0;
    m_last = 0;
    m_count = 0;
    m_growthStep = 8;
    Restamp();
    return document != nullptr;
}

// Frees the id table alone; the record blocks it names stay in the document's store. The members
// are reset whether or not there was a table, so a second call does no harm.
void OVObjectArray::ReleaseTable()
{
    HGLOBAL table = m_idTable;
    m_idTable = nullptr;
    m_entries = nullptr;
    m_freeHint = 0;
    m_capacity = 0;
    m_first = 0;
    m_last = 0;
    m_count = 0;
    Restamp();
    if (table) {
        GlobalUnlock(table);
        GlobalFree(table);
    }
}

bool OVObjectArray::Grow(int32_t newCapacity)
{
    if (newCapacity <= m_capacity)
        return true;
    // Ids are handed out lowest free first, so no drawing that fits in memory
    // reaches this many: a higher stored id is damage, refused before a table
    // of up to a gigabyte is made for it.
    if (newCapacity > kMaxTableEntries)
        return false;
    const SIZE_T bytes = SIZE_T(newCapacity) * sizeof(uint32_t);
    HGLOBAL table;
    if (m_idTable) {
        // The table stays locked between calls so that m_entries remains valid. It is unlocked
        // here to let GlobalReAlloc move it, and the pointer has to be fetched again afterwards.
        GlobalUnlock(m_idTable);
        table = GlobalReAlloc(m_idTable, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (!table) {
            // The old table stays, locked again.
            m_entries = static_cast<uint32_t*>(GlobalLock(m_idTable));
            return false;
        }
    } else {
        table = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        if (!table)
            return false;
    }
    auto* entries = static_cast<uint32_t*>(GlobalLock(table));
    if (!entries) {
        GlobalFree(table);
        m_idTable = nullptr;
        m_entries = nullptr;
        m_capacity = 0;
        return false;
    }
    for (int32_t i = m_capacity; i < newCapacity; ++i)
        entries[i] = kFreeEntry;
    m_idTable = table;
    m_entries = entries;
    m_capacity = newCapacity;
    return true;
}

bool OVObjectArray::IsTaken(OVObjectId id) const
{
    if (id <= 0 || id >= m_capacity || !m_entries)
        return false;
    const uint32_t entry = m_entries[id];
    // An entry of 0 counts as free too, besides one with the kFreeEntry bit.
    return entry != 0 && (entry & kFreeEntry) == 0;
}

OVObjectId OVObjectArray::FindFreeId()
{
    // No hint yet, or nothing left above it: with a step of 8 the first call makes 8 entries and
    // starts at 1, leaving 0 out. Once id 7 is given, the hint is 8 and the next call grows the
    // table to 16.
    if (m_freeHint == 0 || m_freeHint >= m_capacity) {
        const int32_t oldCapacity = m_capacity;
        // Compared by subtraction so that the sum below cannot overflow.
        if (oldCapacity > kMaxObjectId - m_growthStep)
            return 0;
        if (!Grow(oldCapacity + m_growthStep))
            return 0;
        m_freeHint = oldCapacity == 0 ? 1 : oldCapacity;
    }
    for (int32_t id = m_freeHint; id < m_capacity; ++id) {
        if (!IsTaken(id)) {
            m_freeHint = id + 1;
            return id;
        }
    }
    // Full above the hint: the next request grows the table.
    m_freeHint = m_capacity;
    return 0;
}

OVObjectId OVObjectArray::NewObjectId()
{
    const OVObjectId id = FindFreeId();
    return id ? AllocateId(id) : 0;
}

OVObjectId OVObjectArray::AllocateId(OVObjectId id)
{
    // An id must be positive with its top four bits clear.
    if (id <= 0 || (uint32_t(id) & 0xF0000000u) != 0 || !m_document)
        return 0;
    if (IsTaken(id))
        return 0;
    if (id >= m_capacity) {
        // A chosen id may lie far past the end: id 20 in a table of 8 grows it to 28.
        if (id > kMaxObjectId - m_growthStep || !Grow(id + m_growthStep))
            return 0;
        // Ids below the chosen one are still free. With the hint left at 0, FindFreeId would grow
        // the table instead of searching them.
        if (m_freeHint == 0)
            m_freeHint = 1;
    }
    const uint32_t block = m_document->AllocBlock(kObjectRecordBlockSize);
    if (!block)
        return 0;
    void* place = m_document->LockBlock(block);
    if (!place) {
        m_document->FreeBlock(block);
        return 0;
    }
    auto* record = new (place) OVObjectRecord{};
    // Entered only once the block is locked, so a failure above leaves the id free.
    m_entries[id] = block;
    // New objects go on top, after the present last one.
    LinkBetween(id, record, m_last, 0);
    ++m_count;
    Restamp();
    return id;
}

OVObjectRecord* OVObjectArray::GetRecord(OVObjectId id) const
{
    if (!IsTaken(id) || !m_document)
        return nullptr;
    return static_cast<OVObjectRecord*>(m_document->LockBlock(m_entries[id]));
}

OVObjectId OVObjectArray::Next(OVObjectId id) const
{
    const OVObjectRecord* record = GetRecord(id);
    return record ? record->next : 0;
}

OVObjectId OVObjectArray::Prev(OVObjectId id) const
{
    const OVObjectRecord* record = GetRecord(id);
    return record ? record->prev : 0;
}

void OVObjectArray::Unlink(OVObjectId id, OVObjectRecord* record)
{
    // At either end the neighbour's id is 0, for which GetRecord answers null, and m_first or
    // m_last takes the change instead.
    OVObjectRecord* below = GetRecord(record->prev);
    OVObjectRecord* above = GetRecord(record->next);
    if (below)
        below->next = record->next;
    if (above)
        above->prev = record->prev;
    if (m_first == id)
        m_first = record->next;
    if (m_last == id)
        m_last = record->prev;
    record->prev = 0;
    record->next = 0;
}

void OVObjectArray::LinkBetween(OVObjectId id, OVObjectRecord* record, OVObjectId below, OVObjectId above)
{
    record->prev = below;
    record->next = above;
    if (OVObjectRecord* b = GetRecord(below))
        b->next = id;
    else
        m_first = id;
    if (OVObjectRecord* a = GetRecord(above))
        a->prev = id;
    else
        m_last = id;
}

void OVObjectArray::Remove(OVObjectId id)
{
    OVObjectRecord* record = GetRecord(id);
    if (!record)
        return;
    // The record lies in the block freed below, so its links must be undone first.
    Unlink(id, record);
    if (m_count > 0)
        --m_count;
    const uint32_t block = m_entries[id];
    m_entries[id] = kFreeEntry;
    m_document->FreeBlock(block);
    // Lowers the hint so that the freed id is found again: removing 3 with a hint of 9 sets it to
    // 3.
    if (id < m_freeHint)
        m_freeHint = id;
    Restamp();
}

bool OVObjectArray::MoveAfter(OVObjectId id, OVObjectId below)
{
    OVObjectRecord* record = GetRecord(id);
    if (!record || id == below || (below != 0 && !GetRecord(below)))
        return false;
    Unlink(id, record);
    // Read after Unlink on purpose. Moving 2 after 1 in the order 1, 2, 3 must find 3 here; read
    // earlier, it would be 2 itself, linked to itself. A `below` of 0 moves the object to the
    // bottom.
    const OVObjectId above = below ? GetRecord(below)->next : m_first;
    LinkBetween(id, record, below, above);
    Restamp();
    return true;
}

bool OVObjectArray::MoveBefore(OVObjectId id, OVObjectId above)
{
    OVObjectRecord* record = GetRecord(id);
    if (!record || id == above || (above != 0 && !GetRecord(above)))
        return false;
    Unlink(id, record);
    // Read after Unlink for the same reason as in MoveAfter; an `above` of 0 moves the object to
    // the top.
    const OVObjectId below = above ? GetRecord(above)->prev : m_last;
    LinkBetween(id, record, below, above);
    Restamp();
    return true;
}
