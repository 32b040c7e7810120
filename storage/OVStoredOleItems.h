// Embedded items as they came from a file, for a program that cannot load
// them itself: each item's nested storage copied into a temporary compound
// file that goes when it is released, and the stored bytes of its icon
// picture, so that saving writes them back as they were.
#pragma once

#include "foundation/VComPtr.h"
#include "model/OVObjectRecord.h"

#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class OVStoredOleItems {
public:
    struct Item {
        VComPtr<IStorage> storage;
        std::vector<uint8_t> icon;  // the icon's Metafile_Data stream, empty for none
    };

    // Copies `source` into a new temporary storage kept for the object.
    bool Keep(int32_t drawing, OVObjectId object, IStorage* source, std::vector<uint8_t> icon);
    const Item* Find(int32_t drawing, OVObjectId object) const;
    void Forget(int32_t drawing, OVObjectId object) { m_items.erase({drawing, object}); }
    void ForgetDrawing(int32_t drawing)
    {
        m_items.erase(m_items.lower_bound({drawing, 0}), m_items.lower_bound({drawing + 1, 0}));
    }
    void Clear() { m_items.clear(); }

private:
    std::map<std::pair<int32_t, OVObjectId>, Item> m_items;
};
