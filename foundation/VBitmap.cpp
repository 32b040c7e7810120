/*
 * Owns one GDI bitmap handle and paints it through a temporary memory device context.
 * LoadFromResource replaces whatever was held, Draw passes the whole bitmap to DrawPart, and
 * DrawPart picks the raster operation from the flags and copies or stretches. The handle is
 * deleted by a new load, by DeleteBitmap and by Release.
 */
#include "foundation/VBitmap.h"

#include "foundation/imgPort.h"

VBitmap::VBitmap()
{
    RegisterOwnClass();
}

VBitmap::~VBitmap()
{
    if (BeginDestructorRelease())
        VBitmap::Release();
}

void VBitmap::Release()
{
    DeleteBitmap();
    VObject::Release();
}

bool VBitmap::LoadFromResource(uint16_t resource)
{
    DeleteBitmap();
    bitmap_ = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource));
    return bitmap_ != nullptr;
}

VPoint VBitmap::GetSize() const
{
    BITMAP info = {};
    if (!bitmap_ || !::GetObjectA(bitmap_, sizeof(info), &info))
        return VPoint();
    return VPoint(int16_t(info.bmHeight), int16_t(info.bmWidth));
}

void VBitmap::DeleteBitmap()
{
    HBITMAP bitmap = bitmap_;
    bitmap_ = nullptr;
    if (bitmap)
        ::DeleteObject(bitmap);
}

DWORD VBitmap::RasterOpFor(uint32_t flags)
{
    // The first match wins: kInverted with kOr (0x60) gives NOTSRCCOPY.
    if (flags & kInverted)
        return NOTSRCCOPY;
    if (flags & kOr)
        return SRCPAINT;
    if (flags & kAnd)
        return SRCAND;
    return SRCCOPY;
}

bool VBitmap::Draw(imgPort& port, const VRect& destination, uint32_t flags) const
{
    VPoint size = GetSize();
    return DrawPart(port, VRect(0, 0, size.v, size.h), destination, flags);
}

bool VBitmap::DrawPart(imgPort& port, const VRect& source, const VRect& destination, uint32_t flags) const
{
    HDC target = port.GetDrawDC();
    if (!bitmap_ || !target)
        return false;
    HDC memory = ::CreateCompatibleDC(target);
    if (!memory)
        return false;
    // The previous object is kept to be selected back before the context goes; GDI cannot delete a
    // bitmap that is still selected into one.
    HGDIOBJ previous = ::SelectObject(memory, bitmap_);
    DWORD rop = RasterOpFor(flags);
    BOOL done;
    // Without kStretch the source's width and height are ignored: the destination's size decides
    // how much is copied from the source's top left corner.
    if (flags & kStretch)
        done = ::StretchBlt(target, destination.left, destination.top, destination.Width(), destination.Height(),
                            memory, source.left, source.top, source.Width(), source.Height(), rop);
    else
        done = ::BitBlt(target, destination.left, destination.top, destination.Width(), destination.Height(),
                        memory, source.left, source.top, rop);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    return done != FALSE;
}
