/*
 * Keeps a growing array of 32-bit values in a document block and gives each value an index that
 * growth does not change. A header with the capacity, growth step and free hint precedes the
 * elements. A zero element is a free slot and index 0 means none, so usable indices run from 1 to
 * capacity - 1. Init must succeed before anything can be stored. Insert and InsertAt may call
 * Grow, which moves the list to a new block, so pointers taken earlier must be fetched again.
 */
#include "model/OVLongList.h"

#include "model/OVDocument.h"

#include <cstring>

namespace {

uint32_t BlockBytes(int32_t capacity)
{
    // The 16 is the header. One element more than the capacity is allocated: capacity 4 takes 16 +
    // 4 * 5 = 36 bytes.
    return uint32_t(16 + 4 * (capacity + 1));
}

} // namespace

void OVLongList::Release()
{
    if (m_block && m_document) {
        // From the last down; each search goes on below the removed index.
        for (uint32_t index = Last(); index != 0; index = PreviousIndex(index))
            Remove(index);
        m_document->FreeBlock(m_block);
    }
    // With both cleared, LockHeader returns null, so later lookups find nothing and a second
    // Release does not free the block again.
    m_block = 0;
    m_document = nullptr;
    VCollection::Release();
}

bool OVLongList::Init(OVDocument* document, int32_t growthStep)
{
    if (!document)
        return false;
    if (growthStep < 1)
        growthStep = 1;
    // Neither this method nor Grow clears the elements, so free slots depend on AllocBlock giving
    // zeroed blocks.
    const uint32_t block = document->AllocBlock(BlockBytes(growthStep));
    if (!block)
        return false;
    auto* header = static_cast<Header*>(document->LockBlock(block));
    if (!header) {
        document->FreeBlock(block);
        return false;
    }
    header->capacity = growthStep;
    header->recordSize = 0;
    header->growthStep = growthStep;
    header->freeHint = 1;
    m_document = document;
    m_block = block;
    m_count = 0;
    return true;
}

OVLongList::Header* OVLongList::LockHeader() const
{
    if (!m_document || !m_block)
        return nullptr;
    return static_cast<Header*>(m_document->LockBlock(m_block));
}

int32_t* OVLongList::Elements() const
{
    Header* header = LockHeader();
    return header ? reinterpret_cast<int32_t*>(header + 1) : nullptr;
}

int32_t OVLongList::Capacity() const
{
    const Header* header = LockHeader();
    return header ? header->capacity : 0;
}

int32_t OVLongList::GrowthStep() const
{
    const Header* header = LockHeader();
    return header ? header->growthStep : 0;
}

bool OVLongList::Grow(int32_t newCapacity)
{
    Header* header = LockHeader();
    if (!header)
        return false;
    if (newCapacity <= header->capacity)
        return true;
    if (newCapacity > 0x01000000)
        return false; // no table of this program comes near; refuse damaged indices
    const uint32_t block = m_document->AllocBlock(BlockBytes(newCapacity));
    if (!block)
        return false;
    auto* grown = static_cast<Header*>(m_document->LockBlock(block));
    if (!grown) {
        m_document->FreeBlock(block);
        return false;
    }
    // Copies the old header too, so the new capacity has to be set afterwards. The old block is
    // freed only once the new one is complete; a failure before that leaves the list as it was.
    std::memcpy(grown, header, BlockBytes(header->capacity));
    grown->capacity = newCapacity;
    m_document->FreeBlock(m_block);
    m_block = block;
    return true;
}

uint32_t OVLongList::First()
{
    return NextIndex(0);
}

uint32_t OVLongList::Last()
{
    // The search excludes its starting index, so passing the capacity begins at the last usable
    // slot.
    return PreviousIndex(uint32_t(Capacity()));
}

uint32_t OVLongList::NextIndex(uint32_t index)
{
    const Header* header = LockHeader();
    if (!header)
        return 0;
    const int32_t* elements = reinterpret_cast<const int32_t*>(header + 1);
    const uint32_t capacity = uint32_t(header->capacity);
    for (uint32_t i = index + 1; i < capacity; ++i)
        if (elements[i] != 0)
            return i;
    return 0;
}

uint32_t OVLongList::PreviousIndex(uint32_t index)
{
    const int32_t* elements = Elements();
    if (!elements || index == 0)
        return 0;
    const uint32_t capacity = uint32_t(Capacity());
    for (uint32_t i = (index > capacity ? capacity : index) - 1; i >= 1; --i)
        if (i < capacity && elements[i] != 0)
            return i;
    return 0;
}

uint32_t OVLongList::Insert(uint32_t value)
{
    Header* header = LockHeader();
    if (!header)
        return 0;
    // The scan starts at the hint. With capacity 4 and slots 1 to 3 taken it stops at 4; a growth
    // step of 4 then raises the capacity to 8 and slot 4 is used.
    int32_t index = header->freeHint < 1 ? 1 : header->freeHint;
    const int32_t* elements = Elements();
    while (index < header->capacity && elements[index] != 0)
        ++index;
    if (index >= header->capacity) {
        if (!Grow(header->capacity + header->growthStep))
            return 0;
        header = LockHeader();
        elements = Elements();
        while (index < header->capacity && elements[index] != 0)
            ++index;
        if (index >= header->capacity)
            return 0;
    }
    // Zero would mark the slot free, so value 0 is stored as the slot's own index.
    Elements()[index] = value ? int32_t(value) : index;
    header->freeHint = index + 1;
    ++m_count;
    return uint32_t(index);
}

uint32_t OVLongList::InsertAt(uint32_t index, uint32_t value)
{
    Header* header = LockHeader();
    if (!header || index == 0 || index > 0x00FFFFFF)
        return 0;
    if (int32_t(index) >= header->capacity) {
        // Leaves room past the index: index 10 with a growth step of 4 gives capacity 14.
        if (!Grow(int32_t(index) + header->growthStep))
            return 0;
        header = LockHeader();
    }
    int32_t* elements = Elements();
    if (elements[index] != 0)
        return 0;
    elements[index] = value ? int32_t(value) : int32_t(index);
    ++m_count;
    return index;
}

void OVLongList::Remove(uint32_t index)
{
    Header* header = LockHeader();
    int32_t* slot = SlotAt(index);
    // A slot that is already free is ignored, so the count drops once per element.
    if (!header || !slot || *slot == 0)
        return;
    // Lowering the hint lets the next Insert reuse this slot.
    if (int32_t(index) < header->freeHint)
        header->freeHint = int32_t(index);
    if (m_count > 0)
        --m_count;
    *slot = 0;
}

int32_t* OVLongList::SlotAt(uint32_t index) const
{
    Header* header = LockHeader();
    if (!header || index == 0 || index >= uint32_t(header->capacity))
        return nullptr;
    return reinterpret_cast<int32_t*>(header + 1) + index;
}

void* OVLongList::ElementAt(uint32_t index)
{
    // The pointer leads into the block and holds only until the list grows or is released.
    return SlotAt(index);
}

void OVLongList::SetElementUsed(uint32_t index, bool used)
{
    // A nonzero value is itself the used mark, so there is nothing to set.
    if (used)
        return;
    if (int32_t* element = SlotAt(index))
        *element = 0;
}

bool OVLongList::IsElementUsed(uint32_t index)
{
    const int32_t* element = SlotAt(index);
    return element && *element != 0;
}

uint32_t OVLongList::ValueAt(uint32_t index)
{
    const int32_t* element = SlotAt(index);
    return element ? uint32_t(*element) : 0;
}
