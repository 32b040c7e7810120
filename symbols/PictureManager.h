// The manager of pictures: metafiles (12), bitmaps (13), icons (23), Macintosh
// pictures (24) and device-independent bitmaps (25). A picture is sized,
// moved, hit and connected as a plain rectangle; only its drawing differs,
// and it shows no text. It also plays metafile pictures for the embedded
// objects and the metafile export.
#pragma once

#include <windows.h>

#include "symbols/SymbolManager.h"

// The 16-byte metafile picture block of a metafile object: mapping mode,
// horizontal and vertical extent, metafile handle.
static_assert(sizeof(METAFILEPICT) == 16, "a metafile picture block is 16 bytes");

class PictureManager : public SymbolManager {
    V_DECLARE_CLASS(PictureManager, SymbolManager)
    V_DECLARE_NEW(PictureManager)

    // An icon object's PictureOrIcon field: 32 x 32 bits, 4 bytes a row.
    static constexpr uint32_t kIconBytes = 128;
    static constexpr int kIconSize = 32;

    PictureManager() { RegisterOwnClass(); }

    bool IsTextField(int32_t drawing, OVObjectId object, int32_t fieldId) override;
    // The picture in the object's rectangle, moved by the port's origin offset
    // and scaled by its zoom; no shadow, badges, turning or text. False when
    // the object is missing or a metafile, bitmap or device-independent
    // bitmap has no usable data.
    bool Draw(int32_t drawing, OVObjectId object, imgPort* port) override;

    // Plays a metafile picture block into `rect` of the port. True when it
    // was played into the port's context with the context's mapping changed
    // (the caller puts it back); false when it was drawn through a bitmap,
    // because the port records a metafile, or not at all.
    static bool PlayMetafilePicture(HGLOBAL block, const VRect& rect, imgPort* port);
    // The picture on white in a new bitmap of width x height compatible with
    // `reference`; null when one cannot be made.
    static HBITMAP RenderMetafileToBitmap(HGLOBAL block, int width, int height, HDC reference);

private:
    bool DrawMetafile(const OVObjectRecord& record, imgPort* port);
    bool DrawBitmap(const OVObjectRecord& record, imgPort* port);
    bool DrawIcon(const OVObjectRecord& record, imgPort* port);
    bool DrawMacPicture(const OVObjectRecord& record, imgPort* port);
    bool DrawDib(const OVObjectRecord& record, imgPort* port);
};
