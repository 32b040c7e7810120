// The window message that a window hands to its modalities. For the mouse
// messages lParam holds the position in document coordinates: horizontal in
// the low 16 bits, vertical in the high 16 bits.
#pragma once

#include <windows.h>

#include "foundation/VPoint.h"

struct VMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    // The document position of a mouse message.
    VPoint MousePoint() const
    {
        return VPoint(int16_t(uint32_t(lParam) >> 16), int16_t(uint32_t(lParam) & 0xFFFF));
    }
    static bool IsMouseMessage(UINT message)
    {
        switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            return true;
        default:
            return false;
        }
    }
};
