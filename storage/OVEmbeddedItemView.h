// What the picture renderers need of an embedded item, the object of another
// program behind an object of kind 11: the running item's view object and
// whether it keeps a stored iconic picture (which the object's manager
// draws). A kind-11 object's picture data holds the address of its item's
// OVEmbeddedItemView, 0 while it has no item.
#pragma once

#include "model/OVObjectRecord.h"

#include <windows.h>
#include <oleidl.h>

#include <cstdint>

class OVEmbeddedItemView {
public:
    // Not counted: valid while the item is; null when it is not running.
    virtual IViewObject2* GetViewObject() = 0;
    virtual bool KeepsIconPicture() = 0;

    static OVEmbeddedItemView* Of(const OVObjectRecord& record)
    {
        return reinterpret_cast<OVEmbeddedItemView*>(uintptr_t(record.pictureData));
    }
    static void Attach(OVObjectRecord& record, OVEmbeddedItemView* item)
    {
        record.pictureData = uint32_t(reinterpret_cast<uintptr_t>(item));
    }

protected:
    ~OVEmbeddedItemView() = default;
};
