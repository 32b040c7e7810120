/*
 * Shows a bitmap resource in a borderless popup sized to it and keeps the window in g_hSplashWnd
 * until DestroySplashWindow. ShowSplashWindow measures the picture first, then creates the window
 * and has it painted at once by UpdateWindow, so no message loop is needed for it to appear. The
 * window procedure loads the bitmap again for each paint, so no GDI object has to outlive a call.
 */
#include "shell/SplashWindow.h"

HWND g_hSplashWnd = nullptr;

namespace {

constexpr char kSplashClass[] = "kOVSplashScreenWinClass";
constexpr char kSplashBitmap[] = "SPLASHU";

LRESULT CALLBACK SplashWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return ::DefWindowProcA(window, message, wParam, lParam);
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window, &paint);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(window, GWLP_HINSTANCE));
    DWORD size = GetBitmapSize(instance, kSplashBitmap);
    int width = LOWORD(size);
    int height = HIWORD(size);
    RECT client;
    ::GetClientRect(window, &client);
    RECT place;
    // Centres the picture in the client area: a client width of 410 and a picture width of 400
    // give 205 - 200 = 5.
    place.left = client.left + ((client.right - client.left) >> 1) - (width >> 1);
    place.top = client.top + ((client.bottom - client.top) >> 1) - (height >> 1);
    place.right = place.left + width;
    place.bottom = place.top + height;
    DrawBitmapResource(instance, kSplashBitmap, place, dc);
    ::EndPaint(window, &paint);
    return 0;
}

} // namespace

DWORD GetBitmapSize(HINSTANCE instance, const char* name)
{
    HBITMAP bitmap = ::LoadBitmapA(instance, name);
    if (!bitmap)
        return 0;
    BITMAP info = {};
    DWORD size = 0;
    // GetObjectA copies the measurements out, so the bitmap can be deleted before they are
    // returned. Each is cut to 16 bits to fit its half of the DWORD.
    if (::GetObjectA(bitmap, sizeof info, &info))
        size = MAKELONG(WORD(info.bmWidth), WORD(info.bmHeight));
    ::DeleteObject(bitmap);
    return size;
}

void DrawBitmapResource(HINSTANCE instance, const char* name, const RECT& rect, HDC dc)
{
    HBITMAP bitmap = ::LoadBitmapA(instance, name);
    if (!bitmap)
        return;
    if (HDC memory = ::CreateCompatibleDC(dc)) {
        // The old bitmap is kept so that it can be selected back: a bitmap still selected into a
        // DC cannot be deleted.
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::DeleteObject(bitmap);
}

void ShowSplashWindow(HINSTANCE instance)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = SplashWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(128));
    windowClass.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
    windowClass.lpszClassName = kSplashClass;
    ::RegisterClassA(&windowClass); // registered once; a second start finds it there

    DWORD size = GetBitmapSize(instance, kSplashBitmap);
    int width = LOWORD(size);
    int height = HIWORD(size);
    // Leaving here or after a failed creation keeps g_hSplashWnd as it was.
    if (width == 0 || height == 0)
        return;
    // A full-screen width of 1920 and a picture width of 400 give 960 - 200 - 5 = 755.
    int left = (::GetSystemMetrics(SM_CXFULLSCREEN) >> 1) - (width >> 1) - 5;
    int top = (::GetSystemMetrics(SM_CYFULLSCREEN) >> 1) - (height >> 1) - 5;
    HWND window = ::CreateWindowExA(WS_EX_DLGMODALFRAME, kSplashClass, "Orvanta Splash Screen", WS_POPUP, left, top,
                                    width + 5, height + 5, nullptr, nullptr, instance, nullptr);
    if (!window)
        return;
    ::ShowWindow(window, SW_SHOW);
    ::UpdateWindow(window);
    g_hSplashWnd = window;
}

void DestroySplashWindow()
{
    if (g_hSplashWnd) {
        ::DestroyWindow(g_hSplashWnd);
        // Clearing the handle makes a second call do nothing.
        g_hSplashWnd = nullptr;
    }
}
