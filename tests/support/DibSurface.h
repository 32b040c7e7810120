// A 32-bit top-down DIB section selected into a memory DC: tests draw on
// DC() and read the pixels back.
#pragma once

#include <windows.h>

class DibSurface {
public:
    DibSurface(int width, int height, COLORREF background = RGB(255, 255, 255));
    ~DibSurface();
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    HDC DC() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void Fill(COLORREF color);
    // The colour at (x, y); GDI calls are flushed first.
    COLORREF Pixel(int x, int y) const;
    // How many pixels of `area` (clipped to the surface) have `color`.
    int CountPixels(const RECT& area, COLORREF color) const;
    int CountPixels(COLORREF color) const;
    // True when every pixel of `area` has `color`.
    bool AllPixels(const RECT& area, COLORREF color) const;

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
    DWORD* bits_ = nullptr;
};
