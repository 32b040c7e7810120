/*
 * Duplicates and frees clipboard pictures so that each holder owns its own handles. A metafile
 * picture is two objects, a global block and the metafile its hMF names, so both must be copied
 * and freed together. The bitmap copy is drawn through two memory contexts. Each copy function
 * gives back either a complete copy or null, having released whatever it had made by then.
 */
#include "storage/ClipboardPictures.h"

namespace ClipboardPictures {

HGLOBAL CopyMetafilePict(HGLOBAL source, UINT flags)
{
    if (!source || ::GlobalSize(source) < sizeof(METAFILEPICT))
        return nullptr;
    const auto* picture = static_cast<const METAFILEPICT*>(::GlobalLock(source));
    if (!picture)
        return nullptr;
    // The header is taken by value so that the source can be unlocked before the slower metafile
    // copy.
    const METAFILEPICT header = *picture;
    ::GlobalUnlock(source);
    HMETAFILE metafile = header.hMF ? ::CopyMetaFileA(header.hMF, nullptr) : nullptr;
    if (!metafile)
        return nullptr;
    HGLOBAL copy = ::GlobalAlloc(flags, sizeof(METAFILEPICT));
    auto* into = copy ? static_cast<METAFILEPICT*>(::GlobalLock(copy)) : nullptr;
    if (!into) {
        if (copy)
            ::GlobalFree(copy);
        ::DeleteMetaFile(metafile);
        return nullptr;
    }
    *into = header;
    // This replaces the source's handle, which came across with the header; without it both blocks
    // would name one metafile and freeing both would delete it twice.
    into->hMF = metafile;
    ::GlobalUnlock(copy);
    return copy;
}

void FreeMetafilePict(HGLOBAL block)
{
    if (!block)
        return;
    // A block too small to hold a METAFILEPICT has no handle to read, but is still freed itself.
    if (::GlobalSize(block) >= sizeof(METAFILEPICT))
        if (const auto* picture = static_cast<const METAFILEPICT*>(::GlobalLock(block))) {
            HMETAFILE metafile = picture->hMF;
            ::GlobalUnlock(block);
            if (metafile)
                ::DeleteMetaFile(metafile);
        }
    ::GlobalFree(block);
}

HBITMAP CopyBitmap(HBITMAP source)
{
    BITMAP info = {};
    if (!source || ::GetObjectA(source, sizeof info, &info) != sizeof info || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return nullptr;
    // Made from the screen context, because a fresh memory context holds a monochrome bitmap and
    // would yield a monochrome copy.
    HBITMAP copy = ::CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    HDC from = ::CreateCompatibleDC(screen);
    HDC into = ::CreateCompatibleDC(screen);
    bool copied = false;
    if (copy && from && into) {
        HGDIOBJ oldFrom = ::SelectObject(from, source);
        HGDIOBJ oldInto = ::SelectObject(into, copy);
        // A bitmap can be selected into one context at a time, so a source in use elsewhere gives
        // a null oldFrom, and the copy is dropped below.
        copied = oldFrom && oldInto && ::BitBlt(into, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
        if (oldFrom)
            ::SelectObject(from, oldFrom);
        if (oldInto)
            ::SelectObject(into, oldInto);
    }
    if (from)
        ::DeleteDC(from);
    if (into)
        ::DeleteDC(into);
    ::ReleaseDC(nullptr, screen);
    if (!copied && copy) {
        ::DeleteObject(copy);
        copy = nullptr;
    }
    return copy;
}

} // namespace ClipboardPictures
