// Temporary entry point: one main window titled with the program's name and
// a message loop. The application object takes its place.
#include <windows.h>

#include "resources/resource.h"

namespace {

const char kMainWindowClass[] = "OrvantaMainWindow";

// Closing the window reaches DefWindowProcA, which destroys it; the WM_DESTROY that follows posts
// WM_QUIT, and that ends the loop in WinMain.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(IDR_MAINFRAME));
    windowClass.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    // A class brush may be a system colour index plus one; the one keeps index 0 from reading as a
    // null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kMainWindowClass;
    if (!::RegisterClassA(&windowClass))
        return 1;

    char title[256] = "";
    ::LoadStringA(instance, IDR_MAINFRAME, title, sizeof title);
    HWND mainWindow = ::CreateWindowA(kMainWindowClass, title, WS_OVERLAPPEDWINDOW,
                                      CW_USEDEFAULT, CW_USEDEFAULT, 800, 600,
                                      nullptr, nullptr, instance, nullptr);
    if (!mainWindow)
        return 1;
    ::ShowWindow(mainWindow, showCommand);
    ::UpdateWindow(mainWindow);

    MSG message;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error. Testing for > 0 stops on both, where a
    // plain truth test would carry on after -1.
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    // After WM_QUIT, wParam holds the code given to PostQuitMessage, here 0.
    return int(message.wParam);
}
