// The document's table from drawing number to drawing record: each element
// is the handle of a zero-filled record block in the document's block store,
// and the element's index is the drawing number.
#pragma once

#include "model/OVLongList.h"

class OVDocTable : public OVLongList {
    V_DECLARE_CLASS(OVDocTable, OVLongList)
    V_DECLARE_NEW(OVDocTable)

    OVDocTable() { RegisterOwnClass(); }
    ~OVDocTable() override
    {
        if (BeginDestructorRelease())
            OVDocTable::Release();
    }
    void Release() override;

    // Sets the table up for records of `recordSize` bytes.
    bool Init(OVDocument* document, int32_t recordSize, int32_t growthStep);

    // A new zero-filled record of `size` bytes (the table's record size when
    // 0) under the lowest free drawing number; answers the number, 0 on failure.
    uint32_t Insert(uint32_t size) override;
    // The same under a given number, as when drawings are read back.
    uint32_t InsertAt(uint32_t number, uint32_t size) override;
    // Frees the record and its number.
    void Remove(uint32_t number) override;
    // The record of a drawing number; null when the number has none.
    void* ElementAt(uint32_t number) override;

    int32_t RecordSize() const;

private:
    uint32_t NewRecordBlock(uint32_t size);
};
