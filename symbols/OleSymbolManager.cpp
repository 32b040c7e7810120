#include "symbols/OleSymbolManager.h"

#include "foundation/imgPort.h"
#include "storage/OVCntrItem.h"
#include "symbols/PictureManager.h"

namespace {

// The mapping of a device context, put back as it was: the window extent
// before the viewport extent, since an isotropic mapping adjusts the
// viewport to each new window extent.
class KeptMapping {
public:
    explicit KeptMapping(HDC dc) : dc_(dc)
    {
        ::GetWindowOrgEx(dc, &windowOrigin_);
        ::GetWindowExtEx(dc, &windowExtent_);
        mode_ = ::GetMapMode(dc);
        ::GetViewportOrgEx(dc, &viewportOrigin_);
        ::GetViewportExtEx(dc, &viewportExtent_);
    }
    ~KeptMapping()
    {
        ::SetMapMode(dc_, mode_);
        ::SetWindowExtEx(dc_, windowExtent_.cx, windowExtent_.cy, nullptr);
        ::SetViewportExtEx(dc_, viewportExtent_.cx, viewportExtent_.cy, nullptr);
        ::SetWindowOrgEx(dc_, windowOrigin_.x, windowOrigin_.y, nullptr);
        ::SetViewportOrgEx(dc_, viewportOrigin_.x, viewportOrigin_.y, nullptr);
    }
    KeptMapping(const KeptMapping&) = delete;
    KeptMapping& operator=(const KeptMapping&) = delete;

private:
    HDC dc_;
    int mode_ = MM_TEXT;
    POINT windowOrigin_ = {0, 0};
    SIZE windowExtent_ = {1, 1};
    POINT viewportOrigin_ = {0, 0};
    SIZE viewportExtent_ = {1, 1};
};

} // namespace

bool OleSymbolManager::IsTextField(int32_t, OVObjectId, int32_t)
{
    return false;
}

bool OleSymbolManager::Draw(int32_t drawing, OVObjectId object, imgPort* port)
{
    HDC dc = port ? port->GetDrawDC() : nullptr;
    if (!GetDocument() || !dc)
        return false;
    const OVObjectRecord* record = LockObject(drawing, object);
    OVCntrItem* item = record ? OVCntrItem::Of(*record) : nullptr;
    // Drawn whenever the item and its document are there, also for a
    // document without windows (loaded by OLE, or embedded): its pictures,
    // prints and exports show its items too.
    if (!item || !item->GetDocument())
        return false;
    const KeptMapping mapping(dc);
    if (item->KeepsIconPicture())
        PictureManager::PlayMetafilePicture(item->GetIconicMetafile(), record->bounds, port);
    else
        item->Draw(dc, port->MapRect(record->bounds), DVASPECT_CONTENT);
    return true;
}
