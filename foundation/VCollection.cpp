/*
 * Supplies the walking and removing that indexed collections share, built on the ElementAt, Last
 * and IsElementUsed of the concrete class.
 */
#include "foundation/VCollection.h"

void VCollection::Release()
{
    if (m_count != 0)
        RemoveAll();
    VObject::Release();
}

uint32_t VCollection::NextIndex(uint32_t index)
{
    for (uint32_t j = index + 1; j != 0 && ElementAt(j); ++j) {
        if (IsElementUsed(j))
            return j;
    }
    return 0;
}

uint32_t VCollection::PreviousIndex(uint32_t index)
{
    // From index 1 the walk starts at 0 and ends at once, answering none.
    for (uint32_t j = index - 1; j != 0 && ElementAt(j); --j) {
        if (IsElementUsed(j))
            return j;
    }
    return 0;
}

void VCollection::Remove(uint32_t index)
{
    --m_count;
    SetElementUsed(index, false);
}

void VCollection::SetElementUsed(uint32_t, bool)
{
}

bool VCollection::IsElementUsed(uint32_t)
{
    return true;
}

void VCollection::RemoveAll()
{
    // Going from last to first, closing a gap never shifts an element still to be removed.
    uint32_t index = Last();
    while (m_count != 0 && index != 0) {
        Remove(index);
        index = PreviousIndex(index);
    }
}
