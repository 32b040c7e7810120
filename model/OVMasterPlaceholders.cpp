#include "model/OVMasterPlaceholders.h"

// FIXME: the placeholder table and its expansion come with the placing of the
// master page on pages; until then no text holds a placeholder.
bool GetMasterPlaceholder(const void*, uint32_t, int32_t*, int32_t*, int32_t*)
{
    return false;
}

bool ExpandMasterPlaceholders(OVDocument&, imgPort*, const VRect&, const void*, uint32_t)
{
    return false;
}
