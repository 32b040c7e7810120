// The document as the embedding of a container: the item it is shown as and
// the load from the container's storage. The save goes through the item.
#include "foundation/VDirectory.h"
#include "framework/CView.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawingWindow.h"
#include "storage/OVSrvrItem.h"

#include <new>

COleServerItem* OVDocument::OnGetEmbeddedItem() { return new (std::nothrow) OVSrvrItem(this, false); }

void OVDocument::LeaveDrawingsForReading()
{
    // A drawing torn down closes the frames of its windows: the views let go
    // of theirs first, and show the drawing read afterwards.
    for (CView* view : GetViews())
        if (auto* window = dynamic_cast<OVDrawingWindow*>(view))
            window->SetDrawing(this, 0);
}

bool OVDocument::ReadEmbedding(IStorage* storage, bool prepareFirst)
{
    if (!storage)
        return false;
    LeaveDrawingsForReading();
    if (prepareFirst && !PrepareDocument(false))
        return false;
    VDirectory directory;
    if (!directory.AttachStorage(storage, STGM_READWRITE | STGM_SHARE_EXCLUSIVE) ||
        !ReadFromStorage(directory, true))
        return false;
    m_defaults->paletteTool = 0;
    ShowFirstView();
    return true;
}

bool OVDocument::OnOpenEmbedding(IStorage* storage)
{
    // Embedded first, so the document is prepared with the embedded page.
    if (!COleServerDoc::OnOpenEmbedding(storage) || !ReadEmbedding(storage, true))
        return false;
    SetModifiedFlag(false);
    return true;
}
