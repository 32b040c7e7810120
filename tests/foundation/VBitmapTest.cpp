// Bitmaps from the program's resources copied onto a port's context.
#include <gtest/gtest.h>

#include "foundation/VBitmap.h"
#include "foundation/imgPort.h"
#include "support/DibSurface.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);

// Bitmap 7000 is 8 x 8 white with one black pixel at the top left.
const uint16_t kOneDot = 7000;

} // namespace

TEST(VBitmap, LoadsFromTheModuleAndReportsItsSize)
{
    VBitmap bitmap;
    EXPECT_EQ(VPoint(0, 0), bitmap.GetSize());
    EXPECT_FALSE(bitmap.LoadFromResource(6999));
    EXPECT_EQ(nullptr, bitmap.Handle());
    ASSERT_TRUE(bitmap.LoadFromResource(kOneDot));
    EXPECT_EQ(VPoint(8, 8), bitmap.GetSize());
    EXPECT_EQ(8, bitmap.GetWidth());
    EXPECT_EQ(8, bitmap.GetHeight());
    EXPECT_TRUE(bitmap.IsKindOf(VObject::ClassName()));
    EXPECT_TRUE(bitmap.IsA(VBitmap::ClassName()));
    EXPECT_FALSE(bitmap.IsA(VObject::ClassName()));

    HBITMAP handle = bitmap.Handle();
    bitmap.DeleteBitmap();
    EXPECT_EQ(0u, ::GetObjectType(handle));
    EXPECT_EQ(VPoint(0, 0), bitmap.GetSize());

    VBitmap* made = new VBitmap();
    ASSERT_TRUE(made->LoadFromResource(kOneDot));
    handle = made->Handle();
    made->Release();
    EXPECT_EQ(0u, ::GetObjectType(handle)) << "releasing deletes the bitmap";
}

TEST(VBitmap, FlagsChooseTheRasterOperationInTheirOrder)
{
    struct Case { uint32_t flags; DWORD rop; };
    const Case cases[] = {{0, SRCCOPY}, {0x01, SRCCOPY}, {0x10, SRCAND}, {0x20, SRCPAINT},
                          {0x30, SRCPAINT}, {0x40, NOTSRCCOPY}, {0x71, NOTSRCCOPY}};
    for (const Case& c : cases)
        EXPECT_EQ(c.rop, VBitmap::RasterOpFor(c.flags)) << c.flags;
}

TEST(VBitmap, DrawsWithTheContextsMappingOnly)
{
    DibSurface surface(32, 32, kRed);
    ::SetTextColor(surface.DC(), kBlack);
    ::SetBkColor(surface.DC(), kWhite);
    imgPort port;
    port.BeginDraw(surface.DC());
    port.SetZoom(300); // not applied to bitmaps
    VBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromResource(kOneDot));

    // SRCPAINT: black | red stays red, white | red is white.
    ASSERT_TRUE(bitmap.Draw(port, VRect(2, 2, 10, 10), 0x30));
    EXPECT_EQ(kRed, surface.Pixel(2, 2));
    EXPECT_EQ(kWhite, surface.Pixel(3, 2));
    EXPECT_EQ(63, surface.CountPixels(RECT{2, 2, 10, 10}, kWhite));
    EXPECT_EQ(kRed, surface.Pixel(10, 10));

    // Stretched twice and inverted: a white 2 x 2 dot on black.
    surface.Fill(kRed);
    ASSERT_TRUE(bitmap.Draw(port, VRect(0, 0, 16, 16), 0x41));
    EXPECT_TRUE(surface.AllPixels(RECT{0, 0, 2, 2}, kWhite));
    EXPECT_EQ(16 * 16 - 4, surface.CountPixels(RECT{0, 0, 16, 16}, kBlack));

    // A part, unstretched: the destination's size from the source's top left.
    surface.Fill(kRed);
    ASSERT_TRUE(bitmap.DrawPart(port, VRect(0, 0, 1, 1), VRect(20, 20, 22, 22), 0));
    EXPECT_EQ(kBlack, surface.Pixel(20, 20));
    EXPECT_EQ(kWhite, surface.Pixel(21, 21));
    EXPECT_EQ(kRed, surface.Pixel(22, 22));

    VBitmap empty;
    EXPECT_FALSE(empty.Draw(port, VRect(0, 0, 8, 8), 0));
    port.EndDraw();
}
