/*
 * Keeps removed slots in place with their in-use byte cleared, so an element's index stays valid
 * while others come and go.
 */
#include "foundation/VArray.h"

uint32_t VArray::Insert(uint32_t)
{
    return VList::Insert(0);
}

uint32_t VArray::FirstUnusedSlot()
{
    for (uint32_t j = 1; ElementAt(j); ++j)
        if (!IsElementUsed(j))
            return j;
    return 0;
}

void VArray::Remove(uint32_t index)
{
    // Without this test, removing a free slot again would lower the count twice.
    if (!IsElementUsed(index))
        return;
    VCollection::Remove(index);
}

bool VArray::IsElementUsed(uint32_t index)
{
    const uint8_t* element = static_cast<const uint8_t*>(ElementAt(index));
    return element && element[0] != 0;
}

void VArray::SetElementUsed(uint32_t index, bool used)
{
    if (uint8_t* element = static_cast<uint8_t*>(ElementAt(index)))
        element[0] = used ? 1 : 0;
}
