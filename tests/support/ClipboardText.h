// Puts plain text on the clipboard as another program would.
#pragma once

#include <windows.h>

#include <cstring>

// False when the clipboard cannot be opened or the text not put there.
inline bool PutClipboardText(const char* text)
{
    if (!::OpenClipboard(nullptr))
        return false;
    ::EmptyClipboard();
    const size_t size = std::strlen(text) + 1;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    void* bytes = block ? ::GlobalLock(block) : nullptr;
    bool put = false;
    if (bytes) {
        std::memcpy(bytes, text, size);
        ::GlobalUnlock(block);
        put = ::SetClipboardData(CF_TEXT, block) != nullptr;
    }
    if (block && !put)
        ::GlobalFree(block);
    ::CloseClipboard();
    return put;
}
