/*
 * Walks the calling thread's top-level windows and stops at the first dialog that fits, handing it
 * back through a Search on the caller's stack.
 */
#include "support/ThreadDialog.h"

#include <cstring>

namespace {

struct Search {
    const char* caption;
    HWND found;
};

// TRUE continues the enumeration and FALSE ends it, so the first match is kept.
BOOL CALLBACK Visit(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    char name[16] = "";
    ::GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") != 0)
        return TRUE;
    if (search->caption) {
        // Captions are compared exactly and case matters. One longer than 255 characters is cut
        // and cannot match in full.
        char text[256] = "";
        ::GetWindowTextA(window, text, sizeof text);
        if (std::strcmp(text, search->caption) != 0)
            return TRUE;
    }
    search->found = window;
    return FALSE;
}

} // namespace

HWND FindThreadDialog(const char* caption)
{
    Search search{caption, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
