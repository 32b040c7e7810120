#include "commands/ObjectDisposal.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVBoundText.h"
#include "symbols/OVObjectKind.h"

#include <windows.h>

#include <vector>

namespace {

void FreeMetafilePicture(HGLOBAL block)
{
    if (!block)
        return;
    if (auto* picture = static_cast<METAFILEPICT*>(::GlobalLock(block))) {
        if (picture->hMF)
            ::DeleteMetaFile(picture->hMF);
        ::GlobalUnlock(block);
    }
    ::GlobalFree(block);
}

} // namespace

bool DisposeObject(OVDrawing& drawing, OVObjectId object)
{
    OVObjectRecord* record = drawing.GetObject(object);
    if (!record)
        return false;
    const uintptr_t picture = record->pictureData;
    switch (record->kind) {
    case kKindConnectingLine:
        drawing.DisconnectLine(object);
        break;
    case kKindText:
        DetachBoundText(drawing.GetOwnerDocument(), drawing.GetNumber(), object);
        break;
    case kKindMetafile:
        FreeMetafilePicture(reinterpret_cast<HGLOBAL>(picture));
        break;
    case kKindBitmap:
        if (picture)
            ::DeleteObject(reinterpret_cast<HBITMAP>(picture));
        break;
    case kKindMacPicture:
    case kKindDib:
        if (picture)
            ::GlobalFree(reinterpret_cast<HGLOBAL>(picture));
        break;
    case kKindOleObject:
        // FIXME: close and release the embedded item's container item here
        // once container items exist.
        break;
    default:
        break;
    }
    if (record->kind == kKindMetafile || record->kind == kKindBitmap || record->kind == kKindMacPicture ||
        record->kind == kKindDib)
        record->pictureData = 0;
    return drawing.DeleteObject(object);
}

void DeleteDrawingBranch(OVDocument& document, int32_t number)
{
    const std::vector<int32_t> branch = document.DrawingsInBranch(number);
    // Children first, so no drawing outlives its parent.
    for (auto drawing = branch.rbegin(); drawing != branch.rend(); ++drawing)
        document.DeleteDrawing(*drawing);
}
