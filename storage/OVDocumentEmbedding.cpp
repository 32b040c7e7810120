// The document as the embedding of a container: the item it is shown as and
// the load from the container's storage. The save goes through the item.
#include "foundation/VDirectory.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "storage/OVSrvrItem.h"

#include <new>

COleServerItem* OVDocument::OnGetEmbeddedItem() { return new (std::nothrow) OVSrvrItem(this, false); }

bool OVDocument::OnOpenEmbedding(IStorage* storage)
{
    // Embedded first, so the document is prepared with the embedded page.
    if (!COleServerDoc::OnOpenEmbedding(storage) || !PrepareDocument(false))
        return false;
    VDirectory directory;
    if (!directory.AttachStorage(storage, STGM_READWRITE | STGM_SHARE_EXCLUSIVE) ||
        !ReadFromStorage(directory, true))
        return false;
    m_defaults->paletteTool = 0;
    if (IsFrameworkDocument())
        ShowFirstView();
    SetModifiedFlag(false);
    return true;
}
