// Records which new id each old object id became while objects are pasted,
// imported or merged, so that references between the copies can be
// rewritten afterwards.
#pragma once

#include "foundation/VObject.h"

#include <cstdint>

class VSortedList;

class VIDMapper : public VObject {
    V_DECLARE_CLASS(VIDMapper, VObject)
    V_DECLARE_NEW(VIDMapper)
    V_DESTRUCTOR_RELEASES(VIDMapper)

    struct Pair {
        uint32_t oldId;
        uint32_t newId;
    };
    static_assert(sizeof(Pair) == 8, "a pair is two 32-bit ids");

    VIDMapper() { RegisterOwnClass(); }

    void Release() override;

    bool Init();
    // Replaces the new id of an old id already present.
    bool AddMapping(uint32_t oldId, uint32_t newId);
    // The index of the old id's pair; 0 when absent. Asking for the same id
    // again answers from memory.
    uint32_t FindEntry(uint32_t oldId);
    // The new id, or the old id itself when it has none.
    uint32_t Map(uint32_t oldId);
    uint32_t GetCount() const;
    // True when every pair maps an id to itself (and there is one at least).
    bool IsIdentity() const;

private:
    VSortedList* m_pairs = nullptr;
    uint32_t m_lastOldId = 0;
    uint32_t m_lastIndex = 0;
};
