// The test helpers work on real windows: a window receives WM_PAINT when the
// queue is pumped and what it paints reads back from a DIB section.
#include <gtest/gtest.h>

#include "support/DibSurface.h"
#include "support/MessagePump.h"

namespace {

// Reached through the window's user data, so it has to live as long as the window can still paint.
// The surface is borrowed, not owned.
struct PaintTarget {
    DibSurface* surface = nullptr;
    int paints = 0;
};

void PaintBlueSquare(HDC dc)
{
    HBRUSH blue = ::CreateSolidBrush(RGB(0, 0, 255));
    // FillRect leaves out the right and bottom edges, so the square covers pixels 10 to 29 each
    // way, 20 * 20 = 400 in all.
    RECT square = {10, 10, 30, 30};
    ::FillRect(dc, &square, blue);
    ::DeleteObject(blue);
}

LRESULT CALLBACK PaintingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        // Null until the test stores the pointer after creating the window; a paint before that
        // draws in the window only.
        auto* target = reinterpret_cast<PaintTarget*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        PAINTSTRUCT paint;
        // BeginPaint validates the update region. Without it, even for a window with no target,
        // WM_PAINT would keep coming.
        HDC dc = ::BeginPaint(window, &paint);
        PaintBlueSquare(dc);
        if (target) {
            PaintBlueSquare(target->surface->DC());
            ++target->paints;
        }
        ::EndPaint(window, &paint);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

TEST(WindowPaint, PaintReachesTheDibSurface)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PaintingWindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "OrvantaTestPaintWindow";
    ::RegisterClassA(&windowClass);

    DibSurface surface(64, 64);
    PaintTarget target;
    target.surface = &surface;
    HWND window = ::CreateWindowA("OrvantaTestPaintWindow", "paint", WS_OVERLAPPEDWINDOW,
                                  0, 0, 100, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&target));
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    ::InvalidateRect(window, nullptr, TRUE);

    EXPECT_TRUE(PumpUntil([&] { return target.paints > 0; }));
    RECT square = {10, 10, 30, 30};
    EXPECT_TRUE(surface.AllPixels(square, RGB(0, 0, 255)));
    EXPECT_EQ(RGB(255, 255, 255), surface.Pixel(5, 5));
    // (30, 30) is the first pixel past the square's corner, which checks that the far edges are
    // left out.
    EXPECT_EQ(RGB(255, 255, 255), surface.Pixel(30, 30));
    // 4096 pixels less the 400 blue ones leaves 3696 that must still be white.
    EXPECT_EQ(64 * 64 - 400, surface.CountPixels(RGB(255, 255, 255)));
    ::DestroyWindow(window);
}
