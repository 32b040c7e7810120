// Picture buttons: their pictures' greys become the system's button colours
// (face, shadow, light) so they sit on the dialog's own face, in pictures
// with and without a colour table; a button told not to keeps its colours.
#include "framework/CBitmapButton.h"
#include "support/DibSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

SIZE SizeOf(HBITMAP bitmap)
{
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof info, &info);
    return SIZE{info.bmWidth, info.bmHeight};
}

// The picture as the resource holds it.
std::unique_ptr<DibSurface> Original(const char* name)
{
    HBITMAP bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), name);
    if (!bitmap)
        return nullptr;
    const SIZE size = SizeOf(bitmap);
    auto surface = std::make_unique<DibSurface>(size.cx, size.cy);
    HDC memory = ::CreateCompatibleDC(surface->DC());
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(surface->DC(), 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    return surface;
}

// The button drawn as its owner asks it to.
std::unique_ptr<DibSurface> Drawn(CBitmapButton& button, SIZE size)
{
    auto surface = std::make_unique<DibSurface>(size.cx, size.cy, RGB(255, 0, 255));
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_DRAWENTIRE;
    item.hDC = surface->DC();
    item.rcItem = RECT{0, 0, size.cx, size.cy};
    button.DrawItem(&item);
    return surface;
}

COLORREF Expected(COLORREF original)
{
    switch (original) {
    case RGB(192, 192, 192):
        return ::GetSysColor(COLOR_3DFACE);
    case RGB(128, 128, 128):
        return ::GetSysColor(COLOR_3DSHADOW);
    default:
        return original;
    }
}

struct Picture {
    const char* name;
    const char* kind;
};

class BitmapButtonColors : public ::testing::TestWithParam<Picture> {};

// A 24-bit button picture (the Align dialog's) and a 16-colour one (a tool bar strip).
INSTANTIATE_TEST_SUITE_P(Pictures, BitmapButtonColors,
                         ::testing::Values(Picture{"ALIGN1U", "TrueColour"}, Picture{"#128", "SixteenColours"}),
                         [](const ::testing::TestParamInfo<Picture>& info) { return std::string(info.param.kind); });

TEST_P(BitmapButtonColors, GreysBecomeTheButtonColoursAndTheRestStays)
{
    const auto original = Original(GetParam().name);
    ASSERT_TRUE(original) << GetParam().kind;
    CBitmapButton button;
    ASSERT_TRUE(button.LoadBitmaps(GetParam().name));
    const SIZE size = SizeOf(button.UpBitmap());
    ASSERT_EQ(size.cx, original->Width());
    ASSERT_EQ(size.cy, original->Height());
    const auto drawn = Drawn(button, size);
    int faces = 0, mismatches = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const COLORREF was = original->Pixel(x, y);
            faces += was == RGB(192, 192, 192);
            mismatches += drawn->Pixel(x, y) != Expected(was);
        }
    EXPECT_GT(faces, 0) << GetParam().kind; // the picture has a face to map
    EXPECT_EQ(mismatches, 0) << GetParam().kind;
}

TEST_P(BitmapButtonColors, AButtonToldNotToMapShowsThePictureAsItIs)
{
    const auto original = Original(GetParam().name);
    ASSERT_TRUE(original);
    CBitmapButton button;
    button.SetMapsButtonColors(false);
    ASSERT_TRUE(button.LoadBitmaps(GetParam().name));
    const SIZE size = SizeOf(button.UpBitmap());
    const auto drawn = Drawn(button, size);
    int mismatches = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            mismatches += drawn->Pixel(x, y) != original->Pixel(x, y);
    EXPECT_EQ(mismatches, 0) << GetParam().kind;
}

} // namespace
