/*
 * Ties each list element to a block in the document's store: the list keeps the handle, the store
 * the bytes. Insertion allocates first and frees the block again if the list refuses it.
 */
#include "model/OVDocTable.h"

#include "model/OVDocument.h"

void OVDocTable::Release()
{
    // The list's release removes every element through Remove, which frees
    // the record blocks.
    OVLongList::Release();
}

bool OVDocTable::Init(OVDocument* document, int32_t recordSize, int32_t growthStep)
{
    if (!OVLongList::Init(document, growthStep))
        return false;
    LockHeader()->recordSize = recordSize;
    return true;
}

int32_t OVDocTable::RecordSize() const
{
    const Header* header = LockHeader();
    return header ? header->recordSize : 0;
}

uint32_t OVDocTable::NewRecordBlock(uint32_t size)
{
    if (!m_document)
        return 0;
    // Size 0 selects the size given to Init, such as 327 for drawing records; if that is 0 too,
    // nothing is allocated.
    if (size == 0)
        size = uint32_t(RecordSize());
    if (size == 0)
        return 0;
    // The store hands out zero-filled blocks.
    return m_document->AllocBlock(size);
}

uint32_t OVDocTable::Insert(uint32_t size)
{
    const uint32_t block = NewRecordBlock(size);
    if (!block)
        return 0;
    const uint32_t number = OVLongList::Insert(block);
    if (!number)
        m_document->FreeBlock(block);
    return number;
}

uint32_t OVDocTable::InsertAt(uint32_t number, uint32_t size)
{
    // A used number is refused, since overwriting its entry would lose the old block's handle.
    if (number == 0 || IsElementUsed(number))
        return 0;
    const uint32_t block = NewRecordBlock(size);
    if (!block)
        return 0;
    if (!OVLongList::InsertAt(number, block)) {
        m_document->FreeBlock(block);
        return 0;
    }
    return number;
}

void OVDocTable::Remove(uint32_t number)
{
    // The handle is fetched before the entry goes, as the block could not be found afterwards.
    const uint32_t block = ValueAt(number);
    if (!block)
        return;
    OVLongList::Remove(number);
    m_document->FreeBlock(block);
}

void* OVDocTable::ElementAt(uint32_t number)
{
    const uint32_t block = ValueAt(number);
    return block && m_document ? m_document->LockBlock(block) : nullptr;
}
