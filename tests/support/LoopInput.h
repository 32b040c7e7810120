// Keyboard input as the program's message loop delivers it: posted to a
// window and taken from the queue through the application's
// PreTranslateMessage (the frames' accelerator tables) before it is
// translated and dispatched.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

class CWinApp;

enum LoopKeyModifiers : unsigned { kLoopNoKeys = 0, kLoopControl = 1, kLoopShift = 2, kLoopAlt = 4 };

// Presses and releases the virtual key on `window` with the modifiers held,
// then delivers the queue through the loop's steps.
void PressKeyThroughLoop(CWinApp& app, HWND window, UINT virtualKey, unsigned modifiers = kLoopNoKeys);
// Types the characters on `window` as WM_CHAR messages through the loop.
void TypeThroughLoop(CWinApp& app, HWND window, const std::string& text);
// Delivers every queued message as the application's loop does.
void PumpThroughLoop(CWinApp& app);
// Delivers messages as the loop does, waiting for more (timers), until
// `done` holds or the time is up; answers whether it held.
bool PumpThroughLoopUntil(CWinApp& app, const std::function<bool()>& done, unsigned timeoutMs);
