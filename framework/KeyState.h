// The asynchronous state of the keyboard's keys, read in one place so that a
// test can fix it instead of depending on the live keyboard.
#pragma once

#include <functional>

class KeyState {
public:
    // Whether the key of virtual-key code `key` is down now, as
    // GetAsyncKeyState.
    static bool IsDown(int key);

    // Test hook: answers every question until Reset.
    static void Fix(std::function<bool(int key)> source);
    static void Reset();
};
