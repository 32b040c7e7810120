/*
 * Tests read and write the pixels straight through `bits_`, while GDI draws on the same memory
 * through `dc_`. GDI may batch its drawing calls, so the code calls GdiFlush before it touches the
 * memory. Pixel does the bounds check and colour conversion, and both CountPixels forms and
 * AllPixels build on it.
 */
#include "support/DibSurface.h"

#include <algorithm>
#include <stdexcept>

DibSurface::DibSurface(int width, int height, COLORREF background)
    : width_(width), height_(height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_ = ::CreateCompatibleDC(nullptr);
    bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dc_ || !bitmap_)
        throw std::runtime_error("cannot create a DIB section");
    bits_ = static_cast<DWORD*>(bits);
    previousBitmap_ = ::SelectObject(dc_, bitmap_);
    Fill(background);
}

DibSurface::~DibSurface()
{
    ::SelectObject(dc_, previousBitmap_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
}

void DibSurface::Fill(COLORREF color)
{
    ::GdiFlush();
    // A COLORREF keeps red in its low byte, but a 32-bit DIB pixel keeps blue there, so the
    // channels swap: RGB(255, 0, 0) is 0x0000FF and is stored as 0xFF0000.
    DWORD value = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    std::fill(bits_, bits_ + width_ * height_, value);
}

COLORREF DibSurface::Pixel(int x, int y) const
{
    ::GdiFlush();
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return CLR_INVALID;
    DWORD value = bits_[y * width_ + x];
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

int DibSurface::CountPixels(const RECT& area, COLORREF color) const
{
    ::GdiFlush();
    int count = 0;
    for (int y = std::max<int>(0, area.top); y < std::min<int>(height_, area.bottom); ++y)
        for (int x = std::max<int>(0, area.left); x < std::min<int>(width_, area.right); ++x)
            if (Pixel(x, y) == color)
                ++count;
    return count;
}

int DibSurface::CountPixels(COLORREF color) const
{
    RECT all = {0, 0, width_, height_};
    return CountPixels(all, color);
}

bool DibSurface::AllPixels(const RECT& area, COLORREF color) const
{
    RECT clipped = {std::max<LONG>(0, area.left), std::max<LONG>(0, area.top),
                    std::min<LONG>(width_, area.right), std::min<LONG>(height_, area.bottom)};
    // An area wholly outside the surface clips to size 0 and counts 0 pixels, so the result is
    // true.
    int size = std::max<LONG>(0, clipped.right - clipped.left) *
               std::max<LONG>(0, clipped.bottom - clipped.top);
    return CountPixels(clipped, color) == size;
}
