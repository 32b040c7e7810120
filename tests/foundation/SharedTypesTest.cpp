/*
 * Pins down how the shared point, rectangle and colour types convert to and from their Windows
 * counterparts. Points and rectangles take the vertical value first, Windows the horizontal one.
 */
#include <gtest/gtest.h>

#include "foundation/VColor.h"
#include "foundation/VRect.h"

TEST(VPoint, PacksVerticalIntoTheLowHalf)
{
    VPoint point(-2, 300);
    // The low half holds -2 as 0xFFFE, the high half 300 as 0x012C.
    EXPECT_EQ(0x012CFFFEu, point.Packed());
    EXPECT_EQ(point, VPoint::FromPacked(point.Packed()));
    POINT windows = point.ToPOINT();
    EXPECT_EQ(300, windows.x);
    EXPECT_EQ(-2, windows.y);
}

TEST(VRect, MapsToWindowsRectangleOrder)
{
    VRect rect(10, 20, 30, 40);
    RECT windows = rect.ToRECT();
    EXPECT_EQ(20, windows.left);
    EXPECT_EQ(10, windows.top);
    EXPECT_EQ(40, windows.right);
    EXPECT_EQ(30, windows.bottom);
    EXPECT_EQ(rect, VRect::FromRECT(windows));
}

TEST(VColor, ConvertsFromAndToWindowsColours)
{
    VColor color = VColor::FromColorRef(RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(VColor::kColor, color.kind);
    // An 8-bit Windows channel becomes the high byte of a 16-bit one.
    EXPECT_EQ(0x1200, color.red);
    EXPECT_EQ(0x3400, color.green);
    EXPECT_EQ(0x5600, color.blue);
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), color.ToColorRef());

    color.SetFromColorRef(COLORREF(-1));
    EXPECT_TRUE(color.IsNone());
    EXPECT_EQ(0x1200, color.red) << "none leaves the channels as they were";
    EXPECT_EQ(RGB(0x80, 0x80, 0x80), VColor::kGrey.ToColorRef());
}
