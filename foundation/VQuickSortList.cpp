/*
 * Sets up and releases a list that keeps a second list beside it, and inserts at whatever index
 * its own search answers.
 */
#include "foundation/VQuickSortList.h"

#include <new>

bool VQuickSortList::Init(VObject* owner, uint32_t elementSize, uint32_t capacity, uint32_t growBy)
{
    if (!owner)
        return false;
    // A side list left by an earlier Init is kept and only initialised again.
    if (!m_sideList) {
        try {
            m_sideList = new VList();
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    m_owner = owner;
    if (!m_sideList->Init(10, 0, 5))
        return false;
    return VList::Init(elementSize, capacity, growBy);
}

void VQuickSortList::Release()
{
    VList* side = m_sideList;
    // Cleared before the release, so a second Release finds null here.
    m_sideList = nullptr;
    if (side)
        side->Release();
    VList::Release();
}

int32_t VQuickSortList::Search(const void*, uint32_t)
{
    return 0;
}

uint32_t VQuickSortList::InsertSorted(const void* key, uint32_t keySize)
{
    int32_t found = Search(key, keySize);
    return Insert(uint32_t(found < 0 ? -found : found));
}

void VQuickSortList::SetCompare(VCompareProc compare)
{
    m_compare = compare;
}
