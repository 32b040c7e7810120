/*
 * Posts key and character messages and runs them through the application's own steps, so that
 * accelerators act as they do for a user. Posted keys do not change the thread's keyboard state,
 * so the modifiers are set there separately for as long as a key press is being delivered.
 */
#include "support/LoopInput.h"

#include "framework/CWinApp.h"

#include <algorithm>

namespace {

// Holds the modifier keys down in the thread's keyboard state while it lives.
class HeldModifiers {
public:
    explicit HeldModifiers(unsigned modifiers)
    {
        ::GetKeyboardState(saved_);
        // Starts from a copy of the saved state, so other keys and the toggles stay as they were.
        // The high bit, 0x80, means down.
        BYTE keys[256];
        std::copy(saved_, saved_ + 256, keys);
        if (modifiers & kLoopControl)
            keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
        if (modifiers & kLoopShift)
            keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
        if (modifiers & kLoopAlt)
            keys[VK_MENU] = keys[VK_LMENU] = 0x80;
        ::SetKeyboardState(keys);
    }
    ~HeldModifiers() { ::SetKeyboardState(saved_); }
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

private:
    BYTE saved_[256] = {};
};

} // namespace

void PumpThroughLoop(CWinApp& app)
{
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // True means the message was used up, for instance by an accelerator, and must not be
        // dispatched as well.
        if (app.PreTranslateMessage(&message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

bool PumpThroughLoopUntil(CWinApp& app, const std::function<bool()>& done, unsigned timeoutMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        PumpThroughLoop(app);
        if (done())
            return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
    }
}

void PressKeyThroughLoop(CWinApp& app, HWND window, UINT virtualKey, unsigned modifiers)
{
    // Has to outlive both pumps, since the handlers look up the modifiers while the messages are
    // delivered.
    HeldModifiers held(modifiers);
    const UINT down = (modifiers & kLoopAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = (modifiers & kLoopAlt) ? WM_SYSKEYUP : WM_KEYUP;
    // Bit 29 says Alt is down; the release adds bits 30 and 31. With Alt the two values are
    // 0x20000001 and 0xE0000001.
    const LPARAM altBit = (modifiers & kLoopAlt) ? (LPARAM(1) << 29) : 0;
    ::PostMessageA(window, down, virtualKey, 1 | altBit);
    PumpThroughLoop(app);
    ::PostMessageA(window, up, virtualKey, LPARAM(1 | altBit | (LPARAM(3) << 30)));
    PumpThroughLoop(app);
}

void TypeThroughLoop(CWinApp& app, HWND window, const std::string& text)
{
    for (char c : text) {
        ::PostMessageA(window, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
        PumpThroughLoop(app);
    }
}
