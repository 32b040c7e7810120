/*
 * Draws picture objects by the kind in their record. Draw locks the record and hands it to one
 * routine per kind, which takes the picture from the record's handle, or for an icon from the
 * fields database, and paints it into the mapped rectangle on the port's context. Metafiles go
 * through PlayMetafilePicture, which either plays into that context and leaves its mapping
 * changed, or, for a port that records a metafile, has RenderMetafileToBitmap make a bitmap first.
 * That function calls PlayMetafilePicture again on a memory port with recording switched off, so
 * the two nest only once.
 */
#include "symbols/PictureManager.h"

#include "commands/DrawStoredPicture.h"
#include "foundation/VDCSelection.h"
#include "foundation/VGdiObject.h"
#include "foundation/VMemoryDC.h"
#include "foundation/imgPort.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/VDBAccess.h"
#include "symbols/OVObjectKind.h"
#include "symbols/StoredDibLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

// The record holds the handle as a plain number, so the caller must already know from the kind
// which handle type it is. The drawing routines only borrow it and never free it.
template <typename Handle>
Handle PictureHandle(const OVObjectRecord& record)
{
    return reinterpret_cast<Handle>(uintptr_t(record.pictureData));
}

// The rectangle moved by the port's origin offset and scaled by its zoom;
// pictures are never turned.
RECT MappedRect(const imgPort& port, const VRect& rect)
{
    // Each corner is mapped on its own instead of scaling a width and height, so rectangles that
    // share a corner still share it after rounding.
    const POINT topLeft = port.OffsetAndScale(rect.TopLeft());
    const POINT bottomRight = port.OffsetAndScale(rect.BottomRight());
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Only these two modes let extents be set; GDI ignores SetWindowExtEx and SetViewportExtEx in the
// fixed ones.
bool IsScalableMapping(LONG mode)
{
    return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC;
}

// Copies the header out so that the block is unlocked again before anything is played. The
// metafile handle in the copy still belongs to the block. A block that is null, too short or
// without a metafile gives false.
bool ReadMetafilePicture(HGLOBAL block, METAFILEPICT* picture)
{
    if (!block || ::GlobalSize(block) < sizeof(METAFILEPICT))
        return false;
    const auto* locked = static_cast<const METAFILEPICT*>(::GlobalLock(block));
    if (!locked)
        return false;
    *picture = *locked;
    ::GlobalUnlock(block);
    return picture->hMF != nullptr;
}

// The mapping of a device context, kept while a metafile changes it.
class SavedMapping {
public:
    explicit SavedMapping(HDC dc) : dc_(dc)
    {
        mode_ = ::GetMapMode(dc);
        ::GetWindowOrgEx(dc, &windowOrigin_);
        ::GetWindowExtEx(dc, &windowExtent_);
        ::GetViewportOrgEx(dc, &viewportOrigin_);
        ::GetViewportExtEx(dc, &viewportExtent_);
    }
    // The mode comes first because extents are ignored in a fixed mode, and the window extent
    // precedes the viewport extent because an isotropic mapping adjusts the viewport to it. This
    // is a call and not a destructor, since the mapping needs putting back only when
    // PlayMetafilePicture returns true.
    void Restore() const
    {
        ::SetMapMode(dc_, mode_);
        ::SetWindowExtEx(dc_, windowExtent_.cx, windowExtent_.cy, nullptr);
        ::SetViewportExtEx(dc_, viewportExtent_.cx, viewportExtent_.cy, nullptr);
        ::SetWindowOrgEx(dc_, windowOrigin_.x, windowOrigin_.y, nullptr);
        ::SetViewportOrgEx(dc_, viewportOrigin_.x, viewportOrigin_.y, nullptr);
    }

private:
    HDC dc_;
    int mode_ = MM_TEXT;
    POINT windowOrigin_ = {0, 0};
    SIZE windowExtent_ = {1, 1};
    POINT viewportOrigin_ = {0, 0};
    SIZE viewportExtent_ = {1, 1};
};

} // namespace

bool PictureManager::IsTextField(int32_t, OVObjectId, int32_t)
{
    return false;
}

bool PictureManager::Draw(int32_t drawing, OVObjectId object, imgPort* port)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record || !GetDocument())
        return false;
    if (!port || !port->GetDrawDC())
        return false;
    switch (record->kind) {
    case kKindMetafile:
        return DrawMetafile(*record, port);
    case kKindBitmap:
        return DrawBitmap(*record, port);
    case kKindIcon:
        return DrawIcon(*record, port);
    case kKindMacPicture:
        return DrawMacPicture(*record, port);
    case kKindDib:
        return DrawDib(*record, port);
    default:
        // A kind without a routine here draws nothing but still counts as drawn.
        return true;
    }
}

bool PictureManager::DrawMetafile(const OVObjectRecord& record, imgPort* port)
{
    const HGLOBAL block = PictureHandle<HGLOBAL>(record);
    METAFILEPICT picture;
    if (!ReadMetafilePicture(block, &picture))
        return false;
    // A picture in a fixed mapping mode cannot be fitted to the rectangle.
    if (!IsScalableMapping(picture.mm))
        return true;
    // Taken before playing, because both PlayMetafilePicture and the records of the metafile
    // itself can change the mapping.
    const SavedMapping mapping(port->GetDrawDC());
    if (PlayMetafilePicture(block, record.bounds, port))
        mapping.Restore();
    return true;
}

bool PictureManager::DrawBitmap(const OVObjectRecord& record, imgPort* port)
{
    const HBITMAP bitmap = PictureHandle<HBITMAP>(record);
    BITMAP info = {};
    if (!bitmap || !::GetObjectA(bitmap, sizeof info, &info))
        return false;
    HDC dc = port->GetDrawDC();
    const RECT r = MappedRect(*port, record.bounds);
    ::PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, WHITENESS);
    VMemoryDC memory(dc);
    if (!memory)
        return true;
    VDCSelection selected(memory.Get(), bitmap);
    // COLORONCOLOR drops surplus rows and columns when shrinking, where the default mode would
    // combine their pixels and spoil the colours.
    const int previous = ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory.Get(), 0, 0, info.bmWidth,
                 info.bmHeight, SRCCOPY);
    ::SetStretchBltMode(dc, previous);
    return true;
}

bool PictureManager::DrawIcon(const OVObjectRecord& record, imgPort* port)
{
    OVDocument* document = GetDocument();
    VDBAccess* fields = document->GetFieldsDatabase();
    const int32_t field = document->GetDataKeyField(kKeyPictureOrIcon);
    uint8_t bits[kIconBytes];
    // Field number 0 is treated as no such field. The length is checked before the read and the
    // count after it, so the bitmap is never built from a partly filled buffer.
    if (!fields || !record.fieldsRecord || field == 0 ||
        fields->GetFieldLength(record.fieldsRecord, uint32_t(field)) < kIconBytes ||
        fields->GetField(record.fieldsRecord, uint32_t(field), bits, kIconBytes) < kIconBytes)
        return true; // an icon without its bits shows nothing
    // Rows of 4 bytes are already the 16-bit padded rows CreateBitmap takes.
    VGdiObject<HBITMAP> bitmap(::CreateBitmap(kIconSize, kIconSize, 1, 1, bits));
    HDC dc = port->GetDrawDC();
    VMemoryDC memory(dc);
    if (!bitmap || !memory)
        return true;
    // Declared after the bitmap and the memory context, so it is destroyed before both; GDI does
    // not delete a bitmap that is still selected.
    VDCSelection selected(memory.Get(), bitmap.Get());
    // A monochrome source takes the background colour for its set bits and
    // the text colour for its clear ones.
    const int backMode = ::SetBkMode(dc, OPAQUE);
    // Set bits therefore appear in the port's pen colour and clear bits in white.
    const COLORREF backColor = ::SetBkColor(dc, port->State().penColor.ToColorRef());
    const COLORREF textColor = ::SetTextColor(dc, RGB(255, 255, 255));
    const RECT r = MappedRect(*port, record.bounds);
    ::StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory.Get(), 0, 0, kIconSize, kIconSize,
                 SRCCOPY);
    ::SetTextColor(dc, textColor);
    ::SetBkColor(dc, backColor);
    ::SetBkMode(dc, backMode);
    return true;
}

bool PictureManager::DrawMacPicture(const OVObjectRecord& record, imgPort* port)
{
    const HGLOBAL block = PictureHandle<HGLOBAL>(record);
    const SIZE_T size = block ? ::GlobalSize(block) : 0;
    const void* data = size ? ::GlobalLock(block) : nullptr;
    if (!data)
        return true;
    // The length parameter has 32 bits, so a larger block is passed as UINT32_MAX and not as its
    // size modulo 2^32.
    DrawStoredPicture(data, uint32_t(std::min<SIZE_T>(size, UINT32_MAX)), record.bounds, port);
    ::GlobalUnlock(block);
    return true;
}

bool PictureManager::DrawDib(const OVObjectRecord& record, imgPort* port)
{
    const HGLOBAL block = PictureHandle<HGLOBAL>(record);
    const SIZE_T size = block ? ::GlobalSize(block) : 0;
    const auto* data = size ? static_cast<const uint8_t*>(::GlobalLock(block)) : nullptr;
    if (!data)
        return false;
    StoredDibLayout layout;
    // StretchDIBits is given no block size, so the header, colour table and bits must be proved to
    // fit before it reads them.
    const bool usable = StoredDibLayout::Measure(data, uint32_t(std::min<SIZE_T>(size, UINT32_MAX)), &layout);
    if (usable) {
        HDC dc = port->GetDrawDC();
        const RECT r = MappedRect(*port, record.bounds);
        const int previous = ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, layout.width, layout.Rows(),
                        data + layout.bitsOffset, reinterpret_cast<const BITMAPINFO*>(data), DIB_RGB_COLORS,
                        SRCCOPY);
        ::SetStretchBltMode(dc, previous);
    }
    ::GlobalUnlock(block);
    return usable;
}

bool PictureManager::PlayMetafilePicture(HGLOBAL block, const VRect& rect, imgPort* port)
{
    METAFILEPICT picture;
    HDC dc = port ? port->GetDrawDC() : nullptr;
    if (!dc || !ReadMetafilePicture(block, &picture))
        return false;
    if (port->DrawsIntoMetafile()) {
        // A metafile inside a metafile would not keep its mapping: it goes in
        // as a bitmap of the rectangle's size.
        const int width = rect.Width(), height = rect.Height();
        // The bitmap has one pixel per unit of the unscaled rectangle, and the blit below applies
        // the zoom: at half zoom, a 200 x 100 rectangle is rendered at 200 x 100 and drawn at 100
        // x 50.
        VGdiObject<HBITMAP> bitmap(RenderMetafileToBitmap(block, width, height, port->GetMeasureDC()));
        if (!bitmap)
            return false;
        const RECT r = MappedRect(*port, rect);
        ::PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, WHITENESS);
        HDC measure = port->GetMeasureDC();
        VMemoryDC memory(::GetObjectType(measure) == OBJ_METADC ? nullptr : measure);
        if (memory) {
            VDCSelection selected(memory.Get(), bitmap.Get());
            ::StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory.Get(), 0, 0, width, height,
                         SRCCOPY);
        }
        // False even after drawing: the context's mapping was not touched, so the caller has
        // nothing to restore.
        return false;
    }
    // Viewport origin and extent are in device units, so the rectangle must be converted while the
    // old mapping is still in force, before SetMapMode.
    RECT r = MappedRect(*port, rect);
    ::LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
    ::SetMapMode(dc, picture.mm);
    ::SetViewportOrgEx(dc, r.left, r.top, nullptr);
    // An isotropic mapping shrinks a new viewport extent to the aspect of the
    // window extent in force; a window of the rectangle's own shape keeps it
    // whole until the metafile sets its own window.
    if (picture.mm == MM_ISOTROPIC)
        ::SetWindowExtEx(dc, r.right - r.left, r.bottom - r.top, nullptr);
    ::SetViewportExtEx(dc, r.right - r.left, r.bottom - r.top, nullptr);
    ::PlayMetaFile(dc, picture.hMF);
    return true;
}

HBITMAP PictureManager::RenderMetafileToBitmap(HGLOBAL block, int width, int height, HDC reference)
{
    // The rectangle below has 16-bit coordinates; a width of 40000 would turn into -25536.
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
        return nullptr;
    // A metafile context has no bitmaps of its own: the screen's will do.
    if (reference && ::GetObjectType(reference) == OBJ_METADC)
        reference = nullptr;
    VMemoryDC memory(reference);
    if (!memory)
        return nullptr;
    VGdiObject<HBITMAP> bitmap(reference ? ::CreateCompatibleBitmap(reference, width, height) : nullptr);
    if (!bitmap) {
        // The screen, not the memory context, serves as the model: a new memory context holds a
        // monochrome bitmap, and a bitmap compatible with it would be monochrome too.
        HDC screen = ::GetDC(nullptr);
        bitmap.Reset(::CreateCompatibleBitmap(screen, width, height));
        ::ReleaseDC(nullptr, screen);
    }
    if (!bitmap)
        return nullptr;
    {
        // This scope ends the selection before Detach, so the caller gets a bitmap that is in no
        // device context.
        VDCSelection selected(memory.Get(), bitmap.Get());
        imgPort port;
        port.BeginDraw(memory.Get(), nullptr, false);
        ::PatBlt(memory.Get(), 0, 0, width, height, WHITENESS);
        // With the flag set, PlayMetafilePicture would call back into this function instead of
        // playing.
        port.SetDrawsIntoMetafile(false);
        // VRect takes the height before the width here. The result is ignored, so a block that
        // cannot be played yields a plain white bitmap, and the changed mapping goes away with the
        // memory context.
        PlayMetafilePicture(block, VRect(0, 0, int16_t(height), int16_t(width)), &port);
        port.EndDraw();
    }
    // Ownership passes to the caller, which must delete the bitmap.
    return bitmap.Detach();
}
