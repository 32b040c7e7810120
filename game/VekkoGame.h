// The hidden game: a full-screen window of its own on the caller's thread.
#pragma once

#include <windows.h>

// Runs a whole game and returns once its window is gone. The thread's other
// windows take no input meanwhile; a WM_QUIT the game took is posted again.
int VekkoGameMain(HINSTANCE instance);
LRESULT CALLBACK GameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr char kGameWindowClass[] = "VEKKO_GameWin";
constexpr char kGameTitle[] = "Vekko's Game";
