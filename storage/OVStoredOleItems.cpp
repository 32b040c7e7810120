/*
 * Keeps copies of embedded items' storages and icon bytes under drawing and object, and gives the
 * document its store, made at first use.
 */
#include "storage/OVStoredOleItems.h"

#include "model/OVDocument.h"

bool OVStoredOleItems::Keep(int32_t drawing, OVObjectId object, IStorage* source, std::vector<uint8_t> icon)
{
    if (!source)
        return false;
    Item item;
    if (FAILED(::StgCreateDocfile(nullptr,
                                  STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0,
                                  item.storage.Put())) ||
        !item.storage)
        return false;
    if (FAILED(source->CopyTo(0, nullptr, nullptr, item.storage.Get())))
        return false;
    item.icon = std::move(icon);
    // Reached only after a complete copy, so a failed Keep leaves an earlier item in place, while
    // a successful one replaces it.
    m_items[{drawing, object}] = std::move(item);
    return true;
}

// The pointer stays good until the item is forgotten or the store cleared.
const OVStoredOleItems::Item* OVStoredOleItems::Find(int32_t drawing, OVObjectId object) const
{
    auto found = m_items.find({drawing, object});
    return found == m_items.end() ? nullptr : &found->second;
}

void OVDocument::StoredOleItemsDeleter::operator()(OVStoredOleItems* items) const { delete items; }

OVStoredOleItems& OVDocument::GetStoredOleItems()
{
    if (!m_storedOleItems)
        m_storedOleItems.reset(new OVStoredOleItems);
    return *m_storedOleItems;
}
