// The splash window shown while the program starts, and the bitmap helpers
// it draws with.
#pragma once

#include <windows.h>

// The splash window's handle while it is shown.
extern HWND g_hSplashWnd;

// Shows the "SPLASHU" picture centred on the screen; no window when the
// picture does not load.
void ShowSplashWindow(HINSTANCE instance);
void DestroySplashWindow();

// The height (high half) and width (low half) of a bitmap resource; 0 when
// it does not load.
DWORD GetBitmapSize(HINSTANCE instance, const char* name);
// Copies a bitmap resource unscaled to the rectangle's top left corner,
// clipped to its size; nothing when it does not load.
void DrawBitmapResource(HINSTANCE instance, const char* name, const RECT& rect, HDC dc);
