/*
 * Asks the installed source, if there is one, and otherwise the live keyboard.
 */
#include "framework/KeyState.h"

#include <windows.h>

#include <utility>

namespace {
std::function<bool(int)>& Source()
{
    static std::function<bool(int)> source;
    return source;
}
} // namespace

bool KeyState::IsDown(int key)
{
    if (Source())
        return Source()(key);
    // The high bit means down now; the low bit, a press since an earlier call, is ignored.
    return (::GetAsyncKeyState(key) & 0x8000) != 0;
}

void KeyState::Fix(std::function<bool(int key)> source)
{
    Source() = std::move(source);
}

void KeyState::Reset()
{
    Source() = nullptr;
}
