// A list that carries a compare callback, a side list and the object it
// serves, for a caller that sorts it. Its own search answers 0, so its
// sorted insertion appends.
#pragma once

#include "foundation/VSortedList.h"

class VQuickSortList : public VList {
    V_DECLARE_CLASS(VQuickSortList, VList)
    V_DECLARE_NEW(VQuickSortList)
    V_DESTRUCTOR_RELEASES(VQuickSortList)

    VQuickSortList() { RegisterOwnClass(); }

    void Release() override;

    virtual int32_t Search(const void* key, uint32_t keySize);
    virtual uint32_t InsertSorted(const void* key, uint32_t keySize);
    virtual void SetCompare(VCompareProc compare);

    // Fails when owner is null or memory cannot be had.
    bool Init(VObject* owner, uint32_t elementSize, uint32_t capacity, uint32_t growBy);

    VCompareProc GetCompare() const { return m_compare; }
    VList* SideList() const { return m_sideList; }
    VObject* Owner() const { return m_owner; }

private:
    VCompareProc m_compare = nullptr;
    VList* m_sideList = nullptr;
    VObject* m_owner = nullptr;
};
