/*
 * Duplicates Windows handles so that the copy can outlive its source. The functions are
 * independent, and each releases what it has allocated if a later step fails. The caller owns the
 * result and the source stays with its owner.
 */
#include "foundation/VPictureCopy.h"

#include <cstring>

HGLOBAL CopyGlobalBlock(HGLOBAL source)
{
    // An empty or discarded block has size 0 and yields null.
    const SIZE_T size = source ? ::GlobalSize(source) : 0;
    const void* from = size ? ::GlobalLock(source) : nullptr;
    if (!from)
        return nullptr;
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    void* to = copy ? ::GlobalLock(copy) : nullptr;
    if (to) {
        std::memcpy(to, from, size);
        ::GlobalUnlock(copy);
    } else if (copy) {
        ::GlobalFree(copy);
        copy = nullptr;
    }
    ::GlobalUnlock(source);
    return copy;
}

HGLOBAL CopyMetafilePicture(HGLOBAL source)
{
    if (!source || ::GlobalSize(source) < sizeof(METAFILEPICT))
        return nullptr;
    const auto* from = static_cast<const METAFILEPICT*>(::GlobalLock(source));
    if (!from)
        return nullptr;
    METAFILEPICT picture = *from;
    ::GlobalUnlock(source);
    // The copied structure still names the source's metafile, so that handle is replaced by a
    // duplicate; a null file name keeps it in memory.
    picture.hMF = picture.hMF ? ::CopyMetaFileA(picture.hMF, nullptr) : nullptr;
    if (!picture.hMF)
        return nullptr;
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* to = copy ? static_cast<METAFILEPICT*>(::GlobalLock(copy)) : nullptr;
    if (!to) {
        if (copy)
            ::GlobalFree(copy);
        ::DeleteMetaFile(picture.hMF);
        // The new metafile was deleted because no block exists to hand it to the caller.
        return nullptr;
    }
    *to = picture;
    ::GlobalUnlock(copy);
    return copy;
}

HBITMAP CopyBitmap(HBITMAP source)
{
    BITMAP info = {};
    if (!source || !::GetObjectA(source, sizeof(info), &info))
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC from = ::CreateCompatibleDC(screen);
    HDC to = ::CreateCompatibleDC(screen);
    // Made from the screen context, since a fresh memory context would give a monochrome bitmap.
    // The copy thus takes the screen's colour format.
    HBITMAP copy = ::CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    bool copied = false;
    if (from && to && copy) {
        HGDIOBJ oldFrom = ::SelectObject(from, source);
        HGDIOBJ oldTo = ::SelectObject(to, copy);
        copied = ::BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY) != 0;
        ::SelectObject(from, oldFrom);
        ::SelectObject(to, oldTo);
    }
    if (from)
        ::DeleteDC(from);
    if (to)
        ::DeleteDC(to);
    ::ReleaseDC(nullptr, screen);
    if (!copied && copy) {
        ::DeleteObject(copy);
        copy = nullptr;
    }
    return copy;
}
