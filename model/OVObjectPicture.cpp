/*
 * Frees an object's in-memory picture in the way its kind requires. Clearing a record's picture
 * leads to the kind-based free, which handles system blocks itself and passes container items to
 * one installed callback shared by the program.
 */
#include "model/OVObjectPicture.h"

#include "symbols/OVObjectKind.h"

#include <windows.h>

namespace {

EmbeddedItemRelease& InstalledItemRelease()
{
    static EmbeddedItemRelease release = nullptr;
    return release;
}

} // namespace

void SetEmbeddedItemRelease(EmbeddedItemRelease release) { InstalledItemRelease() = release; }

void FreeObjectPicture(int32_t kind, uint32_t pictureData)
{
    // The record keeps the handle as 32 bits; it is widened to pointer size before use.
    void* picture = reinterpret_cast<void*>(uintptr_t(pictureData));
    if (!picture)
        return;
    switch (kind) {
    case kKindMacPicture:
    case kKindDib:
        ::GlobalFree(static_cast<HGLOBAL>(picture));
        break;
    case kKindMetafile: {
        HGLOBAL block = static_cast<HGLOBAL>(picture);
        // A block too small for its header holds no metafile to delete.
        auto* metafile =
            ::GlobalSize(block) >= sizeof(METAFILEPICT) ? static_cast<METAFILEPICT*>(::GlobalLock(block)) : nullptr;
        // The metafile handle is stored inside the block, so it is deleted before the block is
        // freed.
        if (metafile) {
            if (metafile->hMF)
                ::DeleteMetaFile(metafile->hMF);
            ::GlobalUnlock(block);
        }
        ::GlobalFree(block);
        break;
    }
    case kKindBitmap:
        ::DeleteObject(static_cast<HBITMAP>(picture));
        break;
    case kKindOleObject:
        // With no callback installed, the item is left alone.
        if (EmbeddedItemRelease release = InstalledItemRelease())
            release(pictureData);
        break;
    default:
        break;
    }
}

void ReleaseObjectPicture(OVObjectRecord& record)
{
    switch (record.kind) {
    case kKindMacPicture:
    case kKindDib:
    case kKindMetafile:
    case kKindBitmap:
    case kKindOleObject: {
        // Cleared first: the item, as it goes, finds its object holding nothing.
        const uint32_t picture = record.pictureData;
        // A second call finds 0 and frees nothing.
        record.pictureData = 0;
        FreeObjectPicture(record.kind, picture);
        break;
    }
    default:
        break;
    }
}
