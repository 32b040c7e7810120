// The arrowhead pictures of the Lines menus show the heads lines draw: each
// style's picture is compared, pixel by pixel, with a line drawn with that
// style at 100 % with a one-unit pen.
#include "foundation/imgPort.h"
#include "shell/BitmapMenuItems.h"
#include "support/DibSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const int kWidth = 60, kHeight = 18;

// Black where the picture has ink.
using Mask = std::vector<bool>;

Mask InkOf(const DibSurface& surface)
{
    Mask ink(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ink[y * kWidth + x] = surface.Pixel(x, y) != RGB(255, 255, 255);
    return ink;
}

// A line from x = 6 to x = 52 on row 9 with the style's head at x = 6.
Mask DrawnHead(int style)
{
    DibSurface surface(kWidth, kHeight);
    imgPort port;
    port.BeginDraw(surface.DC());
    port.SetZoom(100);
    const VPoint points[2] = {VPoint(9, 6), VPoint(9, 52)};
    port.DrawPolylineWith(points, 2, VColor::kBlack, kPortColor, 1, style, 0, 0, 0);
    port.EndDraw();
    return InkOf(surface);
}

Mask MenuPicture(int style)
{
    DibSurface surface(kWidth, kHeight);
    HBITMAP bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ArrowheadBitmap(style)));
    if (!bitmap)
        return Mask();
    HDC source = ::CreateCompatibleDC(surface.DC());
    HGDIOBJ previous = ::SelectObject(source, bitmap);
    ::BitBlt(surface.DC(), 0, 0, kWidth, kHeight, source, 0, 0, SRCCOPY);
    ::SelectObject(source, previous);
    ::DeleteDC(source);
    ::DeleteObject(bitmap);
    return InkOf(surface);
}

// Both masks side by side, for a failure's message.
std::string Picture(const Mask& drawn, const Mask& shown)
{
    std::string text;
    for (int y = 0; y < kHeight; ++y) {
        text += '\n';
        for (int x = 0; x < 30; ++x)
            text += drawn[y * kWidth + x] ? '#' : '.';
        text += "   ";
        for (int x = 0; x < 30; ++x)
            text += shown[y * kWidth + x] ? '#' : '.';
    }
    return text;
}

int Differences(const Mask& a, const Mask& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}

} // namespace

TEST(ArrowMenuPictures, EveryStyleShowsTheHeadItsLinesDraw)
{
    std::vector<Mask> drawn, pictures;
    for (int style = 1; style <= 24; ++style) {
        drawn.push_back(DrawnHead(style));
        pictures.push_back(MenuPicture(style));
        ASSERT_EQ(pictures.back().size(), size_t(kWidth * kHeight)) << "no picture for style " << style;
    }
    for (int style = 1; style <= 24; ++style) {
        const Mask& line = drawn[style - 1];
        const int own = Differences(line, pictures[style - 1]);
        // Close to the drawing (a few pixels of rasterising apart) ...
        EXPECT_LE(own, 8) << "style " << style << " drawn and shown:" << Picture(line, pictures[style - 1]);
        // ... and closer to it than any other style's picture (styles 1 and
        // 19 both draw nothing and tie).
        for (int other = 1; other <= 24; ++other)
            EXPECT_LE(own, Differences(line, pictures[other - 1]))
                << "style " << style << " looks more like the picture of style " << other;
    }
    EXPECT_EQ(ArrowheadBitmap(0), 0u);
    EXPECT_EQ(ArrowheadBitmap(25), 0u);
}
