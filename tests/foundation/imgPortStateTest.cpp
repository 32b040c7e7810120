// The port's state and how it becomes pens, brushes, raster operations and
// clip regions, read back from a DIB section.
#include <gtest/gtest.h>

#include "foundation/VPatternBrushTable.h"
#include "foundation/imgPort.h"
#include "support/DibSurface.h"
#include "support/HalftoneResetsBrushOrigin.h"

namespace {

// Checks how an imgPort's state is loaded, updated and turned into GDI objects on a device
// context. The first tests work on the state alone, on what BeginDraw loads and on the table of
// raster operations. The fixture tests change the working state, have the port select a pen and
// brush from it, and draw a plain GDI rectangle, so the pixels show what was selected. Several of
// them also follow the pen and brush handles, to see which ones the port keeps, replaces or
// deletes.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// A port drawing on a 64 x 64 white surface, with the pattern table loaded.
class PortOnSurface : public ::testing::Test {
protected:
    // The table is loaded before any drawing starts, since pattern fills select their brush from
    // it.
    void SetUp() override
    {
        LoadPatternBrushes(::GetModuleHandleA(nullptr));
        port.BeginDraw(surface.DC());
    }
    // Some tests end the drawing themselves, so EndDraw may run a second time here. It must still
    // come before the table is freed, because it takes a pattern brush out of the DC.
    void TearDown() override
    {
        port.EndDraw();
        FreePatternBrushes();
    }
    // A GDI rectangle with what the working state makes.
    void DrawWith(uint32_t flags, const RECT& r)
    {
        // Selects the pen and brush for the flags but draws nothing. The rectangle that follows
        // uses raw logical coordinates, so zoom and rotation play no part.
        port.ApplyPenAndBrush(flags);
        ::Rectangle(surface.DC(), r.left, r.top, r.right, r.bottom);
    }

    DibSurface surface{64, 64};
    imgPort port;
};

} // namespace

// A reset state serves as a set of overrides: -1, or a colour of kind none, means that the field
// is not given.
TEST(imgPortState, ResetMarksEveryFieldUnsetAndUpdatesSkipThem)
{
    VPortState state;
    state.Reset();
    EXPECT_TRUE(state.penColor.IsNone());
    EXPECT_TRUE(state.fillColor.IsNone());
    EXPECT_TRUE(state.textColor.IsNone());
    EXPECT_EQ(-1, state.penKind);
    EXPECT_EQ(-1, state.endArrow);
    EXPECT_EQ(-1, state.penMode);
    EXPECT_EQ(-1, state.closeFrame);

    VPortState working;
    working.SetPen(VColor::kRed, 3, 2);
    working.SetText(VColor::kBlue, 10, 1, kTextBold, kAlignCenter);
    // Only the pen kind is given, so the red colour and the width 2 survive.
    working.UpdatePen(state.penColor, 5, -1);
    working.UpdateText(VColor::kGreen, -1, -1, -1, kAlignRight);
    working.UpdateArrows(4, -1, 2, -1);
    EXPECT_EQ(VColor::kRed, working.penColor) << "a colour of kind none leaves the field";
    EXPECT_EQ(5, working.penKind);
    EXPECT_EQ(2, working.penWidth);
    EXPECT_EQ(VColor::kGreen, working.textColor);
    EXPECT_EQ(10, working.textSize);
    EXPECT_EQ(kTextBold, working.textStyle);
    EXPECT_EQ(kAlignRight, working.textAlignment);
    EXPECT_EQ(4, working.beginArrow);
    // The working state was never reset, so its inside arrow still holds the 0 it started with,
    // and the -1 leaves it there.
    EXPECT_EQ(0, working.insideArrow);
    EXPECT_EQ(2, working.endArrow);
}

TEST(imgPortState, BeginDrawLoadsTheStateFromTheContextAndResetsThePort)
{
    DibSurface surface(8, 8);
    ::SetTextColor(surface.DC(), kRed);
    imgPort port;
    port.BeginDraw(surface.DC());
    // Changes zoom, rotation, offset, visible rectangle and pen mode, so that the second BeginDraw
    // has something to undo.
    port.SetZoom(250);
    port.SetRotation(imgPort::kHalfTurn, VPoint(4, 4));
    port.SetOriginOffset(VPoint(3, 3));
    port.SetVisibleRect(VRect(0, 0, 5, 5));
    port.SetPenMode(kPenXor);
    port.EndDraw();

    port.BeginDraw(surface.DC(), nullptr, false, 7);
    const VPortState& state = port.State();
    // The pen colour comes from the DC's text colour, set to red above, while the state's own text
    // colour starts black.
    EXPECT_EQ(VColor::FromColorRef(kRed), state.penColor);
    EXPECT_EQ(kPortColor, state.penKind);
    EXPECT_EQ(1, state.penWidth);
    EXPECT_EQ(VColor::kWhite, state.fillColor);
    EXPECT_EQ(kPortColor, state.fillKind);
    EXPECT_EQ(VColor::kBlack, state.textColor);
    EXPECT_EQ(12, state.textSize);
    EXPECT_EQ(0, state.fontNumber);
    EXPECT_EQ(25, state.cornerSize);
    EXPECT_EQ(kPenCopy, state.penMode);
    EXPECT_EQ(1, state.closeFrame);
    EXPECT_EQ(100, port.Zoom());
    EXPECT_EQ(0, port.GetRotation());
    EXPECT_EQ(VPoint(), port.OriginOffset());
    EXPECT_FALSE(port.GetVisibleRect(nullptr));
    EXPECT_EQ(7, port.FontScaling());
    // SetPenMode returns the mode it replaces.
    EXPECT_EQ(kPenCopy, port.SetPenMode(kPenNotXor));
    // Without a measuring DC of its own, the port measures on the one it draws on.
    EXPECT_EQ(surface.DC(), port.GetMeasureDC());
    HDC other = ::CreateCompatibleDC(nullptr);
    // Returns the DC that was set before, which is none, and not the drawing DC that stood in for
    // it.
    EXPECT_EQ(nullptr, port.SetMeasureDC(other));
    EXPECT_EQ(other, port.GetMeasureDC());
    port.EndDraw();
    ::DeleteDC(other);
}

TEST(imgPortState, PenModesBecomeRasterOperations)
{
    // Indexed by mode - 8, so mode 8 is a plain copy, mode 10 is exclusive or and mode 14 is its
    // inverse.
    const int expected[] = {R2_COPYPEN, R2_MERGEPEN, R2_XORPEN, R2_MASKPEN,
                            R2_NOTCOPYPEN, R2_NOTMERGEPEN, R2_NOTXORPEN, R2_NOTMASKPEN};
    for (int mode = 8; mode <= 15; ++mode)
        EXPECT_EQ(expected[mode - 8], imgPort::RasterOpFor(mode)) << mode;
    // Modes outside 8 to 15 fall back to a plain copy.
    for (int mode : {0, 7, 16, -1})
        EXPECT_EQ(R2_COPYPEN, imgPort::RasterOpFor(mode)) << mode;
}

TEST_F(PortOnSurface, SolidFillAndColouredPen)
{
    port.Working().SetPen(VColor::kBlue, kPortColor, 1);
    port.Working().SetFill(VColor::kRed, kPortColor);
    DrawWith(imgPort::kFrame | imgPort::kFill, RECT{10, 10, 30, 30});
    EXPECT_EQ(kBlue, surface.Pixel(10, 20));
    // The right edge at 30 is excluded, so the frame's last column is 29.
    EXPECT_EQ(kBlue, surface.Pixel(29, 20));
    EXPECT_TRUE(surface.AllPixels(RECT{11, 11, 29, 29}, kRed));

    // Without the fill flag the inside stays; without the frame flag no pen.
    surface.Fill(kWhite);
    DrawWith(imgPort::kFrame, RECT{10, 10, 30, 30});
    EXPECT_EQ(kBlue, surface.Pixel(10, 20));
    EXPECT_TRUE(surface.AllPixels(RECT{11, 11, 29, 29}, kWhite));
    surface.Fill(kWhite);
    DrawWith(imgPort::kFill, RECT{10, 10, 30, 30});
    // With no frame, the fill reaches column 10, where the blue pen was before.
    EXPECT_EQ(kRed, surface.Pixel(10, 20));
}

TEST_F(PortOnSurface, WhitePenAndWhiteFillIgnoreTheirColours)
{
    // White only shows on a dark ground, and the red in the state must not appear at all.
    surface.Fill(kBlack);
    port.Working().SetPen(VColor::kRed, kPortWhite, 3);
    port.Working().SetFill(VColor::kRed, kPortWhite);
    DrawWith(imgPort::kFrame | imgPort::kFill, RECT{10, 10, 40, 40});
    EXPECT_EQ(0, surface.CountPixels(kRed));
    // A pen 3 wide centred on the outline reaches one pixel beyond the rectangle. Either that
    // larger area or the bare rectangle is accepted as white.
    EXPECT_TRUE(surface.AllPixels(RECT{9, 9, 41, 41}, kWhite) ||
                surface.AllPixels(RECT{10, 10, 40, 40}, kWhite));
    EXPECT_EQ(kBlack, surface.Pixel(5, 5));

    surface.Fill(kBlack);
    // The white pen stays set, so the outline is still drawn while the inside keeps the ground.
    port.Working().SetFill(VColor::kRed, kPortNone);
    DrawWith(imgPort::kFrame | imgPort::kFill, RECT{10, 10, 40, 40});
    EXPECT_EQ(kBlack, surface.Pixel(25, 25)) << "fill kind 1 paints nothing";
    EXPECT_EQ(kWhite, surface.Pixel(10, 25));
}

TEST_F(PortOnSurface, PatternFillShowsThePatternInTheFillColour)
{
    // Fill kind 4: one foreground pixel at the top left of every 8 x 8 cell.
    port.Working().SetFill(VColor::kRed, 4);
    // With the null pen GDI draws a rectangle one pixel smaller each way, so 33 is needed to cover
    // 32 x 32 pixels. That is 4 x 4 cells with one red pixel each.
    DrawWith(imgPort::kFill, RECT{0, 0, 33, 33});
    EXPECT_EQ(16, surface.CountPixels(RECT{0, 0, 32, 32}, kRed));
    EXPECT_EQ(kRed, surface.Pixel(8, 16));
    EXPECT_EQ(kWhite, surface.Pixel(9, 16));
    EXPECT_EQ(kRed, ::GetTextColor(surface.DC())) << "the pattern's foreground is the text colour";

    // The pattern follows the viewport origin, so scrolled drawings line up.
    surface.Fill(kWhite);
    // Moves logical 0, 0 to device 3, 5. Surface pixels are read in device coordinates, so the
    // expected positions add the origin.
    ASSERT_TRUE(port.SetOrigin(POINT{3, 5}));
    DrawWith(imgPort::kFill, RECT{0, 0, 24, 24});
    EXPECT_EQ(kRed, surface.Pixel(3 + 8, 5 + 8));
    // Device 8, 8 is 5 and 3 pixels into its cell now, so red here would mean that the pattern had
    // stayed at the surface's corner.
    EXPECT_EQ(kWhite, surface.Pixel(8, 8));
    POINT origin;
    ASSERT_TRUE(port.GetOrigin(&origin));
    EXPECT_EQ(3, origin.x);
}

TEST_F(PortOnSurface, PatternStaysOnTheViewportOriginWhereHalftoneResetsTheBrushOrigin)
{
    // While this object lives, setting the halftone mode resets the brush origin. The checks below
    // confirm that before the port is tested against it.
    HalftoneResetsBrushOrigin asOnWindows;
    ASSERT_TRUE(asOnWindows.Active());
    ::SetBrushOrgEx(surface.DC(), 3, 5, nullptr);
    ::SetStretchBltMode(surface.DC(), HALFTONE);
    // Starts at -1 so that a failed read cannot pass for a reset to 0.
    POINT brushOrigin = {-1, -1};
    ::GetBrushOrgEx(surface.DC(), &brushOrigin);
    ASSERT_EQ(0, brushOrigin.x) << "the halftone mode resets the brush origin, as on Windows";

    // Fill kind 4: one foreground pixel at the top left of every 8 x 8 cell,
    // counted from the viewport origin whatever its offset or sign.
    struct Case { POINT viewport; };
    // One positive and one negative origin, because scrolling can move the origin off the surface.
    for (const Case& c : {Case{{3, 5}}, Case{{-3, -10}}}) {
        surface.Fill(kWhite);
        ASSERT_TRUE(port.SetOrigin(c.viewport));
        port.Working().SetFill(VColor::kRed, 4);
        // Starts at -16 so that the cells read below are covered for both origins.
        DrawWith(imgPort::kFill, RECT{-16, -16, 64, 64});
        // The C++ remainder keeps the sign of the dividend, so 8 is added before the second
        // remainder. For -3 and -10 this gives 5 and 6.
        const int x0 = ((c.viewport.x % 8) + 8) % 8, y0 = ((c.viewport.y % 8) + 8) % 8;
        EXPECT_EQ(kRed, surface.Pixel(x0 + 8, y0 + 16)) << c.viewport.x;
        EXPECT_EQ(kRed, surface.Pixel(x0 + 24, y0 + 8)) << c.viewport.x;
        EXPECT_EQ(kWhite, surface.Pixel(8, 8)) << c.viewport.x;
        ::GetBrushOrgEx(surface.DC(), &brushOrigin);
        // The brush origin the port sets is the viewport origin reduced to 0 to 7, which places an
        // 8 x 8 pattern the same way.
        EXPECT_EQ(x0, brushOrigin.x);
        EXPECT_EQ(y0, brushOrigin.y);
    }
}

TEST_F(PortOnSurface, PatternBrushTakesTheContextsTextAndBackgroundColours)
{
    // Fill kind 13: vertical stripes, foreground in the even columns.
    ::SetBkColor(surface.DC(), kBlue);
    port.Working().SetFill(VColor::kRed, 13);
    // The null pen takes one pixel off each way, so 17 paints 16 x 16: 8 red and 8 blue columns of
    // 16 pixels.
    DrawWith(imgPort::kFill, RECT{0, 0, 17, 17});
    EXPECT_EQ(kRed, surface.Pixel(0, 3));
    EXPECT_EQ(kBlue, surface.Pixel(1, 3));
    EXPECT_EQ(8 * 16, surface.CountPixels(RECT{0, 0, 16, 16}, kRed));
    EXPECT_EQ(8 * 16, surface.CountPixels(RECT{0, 0, 16, 16}, kBlue));
}

TEST_F(PortOnSurface, InvertedExclusiveOrDrawnTwiceLeavesThePixels)
{
    // A surface of mixed colours to draw over.
    for (int y = 0; y < 64; y += 4) {
        // With y up to 60 the red and green parts stay within a byte by themselves. The blue part
        // can reach 2220 and is masked.
        HBRUSH brush = ::CreateSolidBrush(RGB(y * 4, 255 - y * 3, (y * 37) & 0xFF));
        RECT band = {0, y, 64, y + 4};
        ::FillRect(surface.DC(), &band, brush);
        ::DeleteObject(brush);
    }
    // A copy of every pixel, to count the changes after the first drawing and to find none after
    // the second.
    COLORREF before[64][64];
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            before[y][x] = surface.Pixel(x, y);

    port.Working().SetPen(VColor::kBlack, kPortColor, 1);
    port.Working().SetFill(VColor::kBlack, kPortColor);
    // The inverse of exclusive or with black, whose bits are all 0, flips every bit of the
    // destination, so no covered pixel can keep its colour.
    port.Working().SetPenMode(kPenNotXor);
    DrawWith(imgPort::kFrame | imgPort::kFill, RECT{5, 5, 50, 40});
    int changed = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            changed += surface.Pixel(x, y) != before[y][x];
    // 45 columns by 35 rows. The count also shows that frame and fill never cover the same pixel,
    // since a second inversion would restore it.
    EXPECT_EQ(45 * 35, changed) << "a black pen in mode 14 inverts what it covers";

    DrawWith(imgPort::kFrame | imgPort::kFill, RECT{5, 5, 50, 40});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(before[y][x], surface.Pixel(x, y)) << x << ", " << y;
}

TEST_F(PortOnSurface, DeletesOnlyThePensAndBrushesItMade)
{
    // Both are selected into the DC by the test itself, so the port finds objects there that it
    // does not own.
    HPEN callersPen = ::CreatePen(PS_SOLID, 1, kRed);
    HBRUSH callersBrush = ::CreateSolidBrush(kRed);
    ::SelectObject(surface.DC(), callersPen);
    ::SelectObject(surface.DC(), callersBrush);

    port.Working().SetPen(VColor::kBlue, kPortColor, 2);
    port.Working().SetFill(VColor::kBlue, kPortColor);
    port.ApplyPenAndBrush(imgPort::kFrame | imgPort::kFill);
    EXPECT_EQ(OBJ_PEN, ::GetObjectType(callersPen));
    EXPECT_EQ(OBJ_BRUSH, ::GetObjectType(callersBrush));
    // These handles are kept to see later when the port deletes its own objects.
    HGDIOBJ madePen = ::GetCurrentObject(surface.DC(), OBJ_PEN);
    HGDIOBJ madeBrush = ::GetCurrentObject(surface.DC(), OBJ_BRUSH);
    EXPECT_NE(callersPen, madePen);

    // A pattern pen keeps the selected pen; a pattern fill is the table's.
    port.Working().SetPen(VColor::kBlue, 9, 2);
    port.Working().SetFill(VColor::kBlue, 9);
    port.ApplyPenAndBrush(imgPort::kFrame | imgPort::kFill);
    EXPECT_EQ(madePen, ::GetCurrentObject(surface.DC(), OBJ_PEN));
    EXPECT_EQ(OBJ_BRUSH, ::GetObjectType(madeBrush)) << "the solid brush it made is kept for the next shape";
    EXPECT_EQ(GetPatternBrush(9), ::GetCurrentObject(surface.DC(), OBJ_BRUSH));

    port.EndDraw();
    // GetObjectType returns 0 for a handle that no longer names an object.
    EXPECT_EQ(0u, ::GetObjectType(madePen));
    EXPECT_EQ(0u, ::GetObjectType(madeBrush));
    EXPECT_EQ(OBJ_BRUSH, ::GetObjectType(GetPatternBrush(9)));
    // The DC is left with the stock null pen and brush. The port's objects have to be out of the
    // DC before they can be deleted, and the caller's are not selected again.
    EXPECT_EQ(::GetStockObject(NULL_PEN), ::GetCurrentObject(surface.DC(), OBJ_PEN));
    EXPECT_EQ(::GetStockObject(NULL_BRUSH), ::GetCurrentObject(surface.DC(), OBJ_BRUSH));
    EXPECT_EQ(OBJ_PEN, ::GetObjectType(callersPen));
    EXPECT_EQ(OBJ_BRUSH, ::GetObjectType(callersBrush));
    ::DeleteObject(callersPen);
    ::DeleteObject(callersBrush);
}

TEST_F(PortOnSurface, KeepsFourSolidPensAndBrushesForLaterShapesUntilTheDrawingEnds)
{
    const RECT box = {4, 4, 20, 20};
    port.Working().SetPen(VColor::kBlue, kPortColor, 1);
    port.Working().SetFill(VColor::kRed, kPortColor);
    DrawWith(imgPort::kFrame | imgPort::kFill, box);
    // The first pen and brush of the drawing. The rest of the test follows these two handles.
    HGDIOBJ pen = ::GetCurrentObject(surface.DC(), OBJ_PEN);
    HGDIOBJ brush = ::GetCurrentObject(surface.DC(), OBJ_BRUSH);
    EXPECT_EQ(surface.Pixel(10, 10), kRed);
    EXPECT_EQ(surface.Pixel(4, 10), kBlue);

    // A shape without a frame or a fill in between, then the same colours:
    // the same pen and brush.
    DrawWith(imgPort::kFill, RECT{30, 30, 40, 40});
    EXPECT_EQ(::GetStockObject(NULL_PEN), ::GetCurrentObject(surface.DC(), OBJ_PEN));
    DrawWith(imgPort::kFrame, RECT{30, 30, 40, 40});
    EXPECT_EQ(::GetStockObject(NULL_BRUSH), ::GetCurrentObject(surface.DC(), OBJ_BRUSH));
    DrawWith(imgPort::kFrame | imgPort::kFill, RECT{4, 30, 20, 46});
    // The null pen and brush in between did not push the kept ones out, so the same handles come
    // back.
    EXPECT_EQ(pen, ::GetCurrentObject(surface.DC(), OBJ_PEN));
    EXPECT_EQ(brush, ::GetCurrentObject(surface.DC(), OBJ_BRUSH));
    EXPECT_EQ(surface.Pixel(10, 38), kRed);

    // Another colour or width makes another; the first stays kept, so a
    // shape and its line taking turns reuse both.
    port.Working().SetFill(VColor::kBlue, kPortColor);
    port.Working().SetPen(VColor::kBlue, kPortColor, 3);
    DrawWith(imgPort::kFrame | imgPort::kFill, RECT{40, 4, 60, 20});
    HGDIOBJ widePen = ::GetCurrentObject(surface.DC(), OBJ_PEN);
    HGDIOBJ blueBrush = ::GetCurrentObject(surface.DC(), OBJ_BRUSH);
    // The pen differs only in width and the brush only in colour, and either is enough for a new
    // object.
    EXPECT_NE(pen, widePen);
    EXPECT_NE(brush, blueBrush);
    EXPECT_EQ(OBJ_PEN, ::GetObjectType(pen));
    EXPECT_EQ(OBJ_BRUSH, ::GetObjectType(brush));
    EXPECT_EQ(surface.Pixel(50, 12), kBlue);
    port.Working().SetPen(VColor::kBlue, kPortColor, 1);
    port.Working().SetFill(VColor::kRed, kPortColor);
    DrawWith(imgPort::kFrame | imgPort::kFill, RECT{4, 50, 20, 62});
    EXPECT_EQ(pen, ::GetCurrentObject(surface.DC(), OBJ_PEN));
    EXPECT_EQ(brush, ::GetCurrentObject(surface.DC(), OBJ_BRUSH));
    EXPECT_EQ(surface.Pixel(10, 56), kRed);

    // Four are kept: a fifth colour replaces the one made first.
    const VColor others[] = {VColor(VColor::kColor, 0, 65535, 0), VColor(VColor::kColor, 65535, 65535, 0),
                             VColor(VColor::kColor, 0, 65535, 65535)};
    for (const VColor& other : others) {
        port.Working().SetPen(other, kPortColor, 1);
        port.Working().SetFill(other, kPortColor);
        DrawWith(imgPort::kFrame | imgPort::kFill, RECT{40, 40, 50, 50});
    }
    // The narrow pen and the red brush were used after the wide pen and the blue brush, yet they
    // are the ones to go: the order of making decides, not the last use.
    EXPECT_EQ(0u, ::GetObjectType(pen));
    EXPECT_EQ(0u, ::GetObjectType(brush));
    EXPECT_EQ(OBJ_PEN, ::GetObjectType(widePen));
    EXPECT_EQ(OBJ_BRUSH, ::GetObjectType(blueBrush));
    HGDIOBJ last = ::GetCurrentObject(surface.DC(), OBJ_BRUSH);
    port.EndDraw();
    // Ending the drawing deletes the kept objects too, including the brush that was still
    // selected.
    EXPECT_EQ(0u, ::GetObjectType(widePen));
    EXPECT_EQ(0u, ::GetObjectType(blueBrush));
    EXPECT_EQ(0u, ::GetObjectType(last));
}

TEST_F(PortOnSurface, ClipAndExcludeRectanglesRestrictDrawing)
{
    HBRUSH red = ::CreateSolidBrush(kRed);
    RECT all = {0, 0, 64, 64};
    // Clipping leaves 30 x 30 pixels and the exclusion takes 10 x 10 out of the middle, so a fill
    // of the whole surface paints 800.
    ASSERT_TRUE(port.ClipRect(RECT{10, 10, 40, 40}));
    ASSERT_TRUE(port.ExcludeRect(RECT{20, 20, 30, 30}));
    ::FillRect(surface.DC(), &all, red);
    EXPECT_EQ(30 * 30 - 10 * 10, surface.CountPixels(kRed));
    EXPECT_EQ(kWhite, surface.Pixel(25, 25));
    EXPECT_EQ(kWhite, surface.Pixel(5, 5));
    ::SelectClipRgn(surface.DC(), nullptr);
    ::DeleteObject(red);

    // A port that has not begun a drawing has no DC, so these calls answer false.
    imgPort detached;
    POINT origin;
    EXPECT_FALSE(detached.SetOrigin(POINT{1, 1}));
    EXPECT_FALSE(detached.GetOrigin(&origin));
    EXPECT_FALSE(detached.ClipRect(RECT{0, 0, 1, 1}));
}
