// Text through the port: lines that fill their rectangle at any zoom, the grey
// bar for tiny text on the screen, measuring at the document size, text at a
// point and wrapped text. Fonts come from the font manager (font 1).
#include <gtest/gtest.h>

#include "foundation/VPatternBrushTable.h"
#include "foundation/imgPort.h"
#include "support/DibSurface.h"
#include "support/TempFolder.h"
#include "text/FontManager.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);

// The text has 18 characters, and the tests count on that: the justified offsets below halve it to
// 9, and the refused lengths are far beyond its end.
const char kLine[] = "Flowcharts at work";

// The box is half-open, with right and bottom one past the last inked pixel, so it compares
// directly with a mapped RECT. If nothing was drawn it stays inverted, with left at LONG_MAX and
// right at LONG_MIN. A caller that subtracts the edges should first check that left is below
// right, because the subtraction would overflow.
RECT InkBounds(const DibSurface& surface, COLORREF background = kWhite)
{
    RECT box = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.Pixel(x, y) != background) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// The parameter is the zoom in percent. Each test gets a port already drawing into the surface,
// with red text of size 12 in font 1. TearDown ends the drawing before the members are destroyed,
// while the surface's DC still exists.
class TextTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(CreateFontManager(::GetModuleHandleA(nullptr), folder.File("fonts.ini").c_str()));
        LoadPatternBrushes(::GetModuleHandleA(nullptr));
        port.BeginDraw(surface.DC());
        port.SetZoom(uint16_t(GetParam()));
        port.SetText(VColor::kRed, 12, 1, 0, 0);
    }
    void TearDown() override
    {
        port.EndDraw();
        FreePatternBrushes();
        DestroyFontManager();
    }
    // Converts a document distance to pixels, rounding down: at zoom 50, Z(3) is 1. The extra
    // pixel in many of the bounds below absorbs that rounding.
    int Z(int value) const { return value * GetParam() / 100; }

    TempFolder folder;
    // Large enough for zoom 200, where a rectangle reaching 180 in the document ends at pixel 360.
    DibSurface surface{520, 420};
    imgPort port;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Zooms, TextTest, ::testing::Values(100, 200, 50));

TEST_P(TextTest, MeasuresAtTheDocumentSizeWhateverTheZoom)
{
    // A length of -1 means up to the terminator, so this must agree with the explicit strlen
    // below, although the zoom has changed in between.
    const VPoint atZoom = port.MeasureText(kLine, -1);
    port.SetZoom(100);
    const VPoint atHundred = port.MeasureText(kLine, int(std::strlen(kLine)));
    EXPECT_EQ(atHundred, atZoom);
    EXPECT_GT(atZoom.h, 60);
    EXPECT_GE(atZoom.v, 12);
    EXPECT_EQ(VPoint(), port.MeasureText(kLine, 0));
    EXPECT_EQ(VPoint(), port.MeasureText(nullptr, -1));
    VPortTextStyle bigger;
    bigger.font = 1;
    bigger.size = 24;
    // Twice the size need not give exactly twice the width, since glyph widths are rounded and
    // hinted, so half as much again is enough.
    EXPECT_GT(port.MeasureTextIn(kLine, -1, bigger).h, atHundred.h * 3 / 2);
}

TEST_P(TextTest, LineIsStretchedOrSqueezedToFillItsRectangle)
{
    const int natural = port.MeasureText(kLine, -1).h;
    for (int extra : {60, -20}) {
        // Without clearing, the ink of the wider first line would still be there when the narrower
        // second one is measured.
        surface.Fill(kWhite);
        // VRect takes top, left, bottom, right. The width is therefore the natural width plus
        // extra, which forces the port to spread the characters in the first round and to squeeze
        // them in the second.
        const VRect rect(20, 10, 40, int16_t(10 + natural + extra));
        ASSERT_TRUE(port.DrawTextLine(kLine, -1, rect, 36));
        RECT ink = InkBounds(surface);
        const RECT mapped = port.MapRect(rect);
        EXPECT_LE(mapped.left, ink.left);
        // The first glyph may begin slightly inside the edge because of its own left bearing, so 3
        // document units are allowed.
        EXPECT_LE(ink.left, mapped.left + Z(3) + 1);
        // The last character ends within a character's width of the right edge.
        EXPECT_GE(ink.right, mapped.right - Z(12)) << "extra " << extra;
        EXPECT_LE(ink.right, mapped.right + 1) << "extra " << extra;
        EXPECT_LE(ink.bottom, Z(40) + 1) << "clipped to the rectangle on the screen";
    }
}

TEST_P(TextTest, TinyTextOnTheScreenIsAGreyBar)
{
    // The size is divided by the zoom so that the text is about equally tiny on the screen in each
    // run: 5 at zoom 100, 2 at 200 and 10 at 50 come to roughly 5, 4 and 5 pixels.
    port.SetText(VColor::kRed, 5 * 100 / GetParam(), 1, 0, 0);
    const VRect rect(10, 10, 30, 110);
    ASSERT_TRUE(port.DrawTextLine(kLine, -1, rect, 26));
    const RECT r = port.MapRect(rect);
    const int area = (r.right - r.left) * (r.bottom - r.top);
    // The rectangle is 20 high and 100 wide, so at zoom 100 the area is 2000 pixels, and 1000 of
    // them must be red and 1000 white.
    EXPECT_EQ(area / 2, surface.CountPixels(r, kRed)) << "fill kind 9 is a checkerboard";
    EXPECT_EQ(area / 2, surface.CountPixels(r, kWhite));
    // Counting over the whole surface gives the same number only if no red falls outside the bar.
    EXPECT_EQ(area / 2, surface.CountPixels(kRed));
}

TEST(imgPortText, TinyTextIsDrawnAsTextWhenPrinting)
{
    TempFolder folder;
    ASSERT_TRUE(CreateFontManager(::GetModuleHandleA(nullptr), folder.File("fonts.ini").c_str()));
    LoadPatternBrushes(::GetModuleHandleA(nullptr));
    DibSurface surface(400, 100);
    imgPort port;
    // This test needs its own BeginDraw with the printing argument set, so it builds its objects
    // itself instead of using the fixture.
    port.BeginDraw(surface.DC(), nullptr, true, 0);
    port.SetZoom(100);
    // Size 4 at zoom 100 is smaller than the size 5 that becomes a bar on the screen, so only the
    // printing mode can account for glyphs here.
    port.SetText(VColor::kRed, 4, 1, 0, 0);
    ASSERT_TRUE(port.DrawTextLine(kLine, -1, VRect(10, 10, 30, 110), 26));
    // Everything that is not white counts as ink, so the blended edge pixels of smoothed glyphs
    // are included.
    const int ink = surface.Width() * surface.Height() - surface.CountPixels(kWhite);
    EXPECT_GT(ink, 0);
    EXPECT_LT(surface.CountPixels(kRed), 20 * 100 / 2) << "glyphs, not a bar";
    port.EndDraw();
    FreePatternBrushes();
    DestroyFontManager();
}

TEST_P(TextTest, LineLengthsWhoseAdvancesCannotBeSizedAreRefused)
{
    // A length read from damaged data: its advances would need 4 GB or
    // more, a size that wraps to a small block in 32 bits.
    const VRect rect(10, 10, 30, 110);
    // With 4 bytes for each advance, 0x40000000 needs exactly 2^32 bytes, which wraps to 0, and
    // 0x40000001 wraps to 4. The text itself has only 18 characters, so the refusal has to come
    // before the characters are read.
    for (int length : {0x40000000, 0x40000001, INT_MAX}) {
        EXPECT_FALSE(port.DrawTextLine(kLine, length, rect, 26)) << length;
        EXPECT_FALSE(port.DrawTextLineWith(kLine, length, rect, 26, 1, 12, 0, VColor::kRed, 0)) << length;
    }
    // A refused line must leave no mark at all, not even part of the text.
    EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(kWhite));
    EXPECT_TRUE(port.DrawTextLine(kLine, -1, rect, 26)) << "the port still draws";
    EXPECT_LT(surface.CountPixels(kWhite), surface.Width() * surface.Height());
}

TEST_P(TextTest, TextAtAPointHangsFromItAndWrappedTextStaysInItsRectangle)
{
    // VPoint takes the vertical coordinate first, so the text hangs from 30 down and 40 across.
    ASSERT_TRUE(port.DrawTextAt(kLine, -1, VPoint(30, 40), VPortTextStyle{1, 0, 12, VColor::kRed, 0}));
    RECT ink = InkBounds(surface);
    EXPECT_GE(ink.top, Z(30));
    // Glyphs start a little below the top of their cell, so up to 6 document units of empty space
    // are accepted.
    EXPECT_LE(ink.top, Z(30) + Z(6) + 1);
    EXPECT_GE(ink.left, Z(40));
    EXPECT_LE(ink.left, Z(40) + Z(3) + 1);

    surface.Fill(kWhite);
    const char words[] = "one two three four five six seven eight nine ten eleven twelve";
    const VRect rect(10, 10, 150, 120);
    ASSERT_TRUE(port.DrawWrappedText(words, -1, rect));
    ink = InkBounds(surface);
    const RECT r = port.MapRect(rect);
    EXPECT_GE(ink.left, r.left);
    EXPECT_LE(ink.right, r.right);
    // One line of size 12 text is well under 30 units high, so more ink than that proves the words
    // were wrapped.
    EXPECT_GT(ink.bottom - ink.top, Z(30)) << "several lines";
    // TA_LEFT and TA_TOP are both 0, so this checks that no other alignment bit is left set in the
    // DC after drawing.
    EXPECT_EQ(UINT(TA_LEFT | TA_TOP), ::GetTextAlign(surface.DC()) & (TA_CENTER | TA_RIGHT | TA_BASELINE | TA_BOTTOM));
}

TEST_P(TextTest, JustifiedCharOffsetsSpreadTheDifferenceAndSurviveEmptyLines)
{
    const int length = int(std::strlen(kLine));
    // A width of 0 asks for the natural position without justification, and the offset at index
    // length is the end of the line.
    const int32_t natural = port.GetJustifiedCharOffset(kLine, length, length, 0, 1, 12, 0);
    EXPECT_EQ(port.MeasureText(kLine, -1).h, natural);
    EXPECT_EQ(0, port.GetJustifiedCharOffset(kLine, length, 0, natural + 50, 1, 12, 0));
    EXPECT_EQ(natural + 50, port.GetJustifiedCharOffset(kLine, length, length, natural + 50, 1, 12, 0));
    EXPECT_EQ(natural - 9, port.GetJustifiedCharOffset(kLine, length, length, natural - 9, 1, 12, 0));
    EXPECT_EQ(natural, port.GetJustifiedCharOffset(kLine, length, length, natural + 1, 1, 12, 0))
        << "a difference of 1 is left alone";
    const int32_t half = port.GetJustifiedCharOffset(kLine, length, length / 2, natural + 36, 1, 12, 0);
    const int32_t halfNatural = port.GetJustifiedCharOffset(kLine, length, length / 2, 0, 1, 12, 0);
    // With 18 characters and 36 units to spread, each character gains 2, so index 9 moves by 36 *
    // 9 / 18 = 18.
    EXPECT_EQ(halfNatural + 36 * (length / 2) / length, half);

    // An empty line has no characters to share the 100 units among, so the answer must be 0
    // without dividing by the length. The next two calls also ask for index 3, past the end of the
    // text.
    EXPECT_EQ(0, port.GetJustifiedCharOffset("", 0, 0, 100, 1, 12, 0));
    EXPECT_EQ(0, port.GetJustifiedCharOffset("", -1, 3, 100, 1, 12, 0));
    EXPECT_EQ(0, port.GetJustifiedCharOffset(nullptr, -1, 3, 100, 1, 12, 0));
}

TEST_P(TextTest, TurnedAndMirroredLinesStayInTheirTurnedRectangle)
{
    // The line is 160 wide and 20 high before turning, so a quarter turn makes it clearly taller
    // than wide and the upright check cannot be a close call.
    const VRect rect(40, 20, 60, 180);
    struct Case { uint16_t flags; bool upright; };
    for (Case c : {Case{imgPort::kQuarterTurn, true}, Case{imgPort::kHalfTurn, false},
                   Case{imgPort::kQuarterTurn | imgPort::kHalfTurn, true}, Case{imgPort::kMirror, false}}) {
        surface.Fill(kWhite);
        port.SetRotation(c.flags, VPoint(100, 100));
        ASSERT_TRUE(port.DrawTextLine(kLine, -1, rect, 56));
        const RECT turned = port.MapRect(rect);
        const RECT ink = InkBounds(surface);
        // This stops the test on an empty box, whose inverted edges would overflow in the
        // subtractions that follow.
        ASSERT_LT(ink.left, ink.right) << "flags " << c.flags;
        EXPECT_EQ(c.upright, ink.bottom - ink.top > ink.right - ink.left) << "flags " << c.flags;
        EXPECT_GE(ink.left, turned.left) << "flags " << c.flags;
        EXPECT_GE(ink.top, turned.top) << "flags " << c.flags;
        EXPECT_LE(ink.right, turned.right) << "flags " << c.flags;
        EXPECT_LE(ink.bottom, turned.bottom) << "flags " << c.flags;
        // The line fills its length in the turned direction too.
        const int length = c.upright ? ink.bottom - ink.top : ink.right - ink.left;
        EXPECT_GE(length, Z(160) - Z(14)) << "flags " << c.flags;
    }
    port.SetRotation(0, VPoint());
}

TEST(imgPortText, AMeasuringContextLetGoOfKeepsNoFontOfThePort)
{
    TempFolder folder;
    ASSERT_TRUE(CreateFontManager(::GetModuleHandleA(nullptr), folder.File("fonts.ini").c_str()));
    DibSurface surface(40, 40);
    HDC first = ::CreateCompatibleDC(nullptr);
    HDC second = ::CreateCompatibleDC(nullptr);
    imgPort port;
    port.BeginDraw(surface.DC());
    port.SetMeasureDC(first);
    // Measuring creates the font and leaves it selected in the measuring context, which the two
    // assertions below establish as the starting point.
    port.MeasureTextWith(kLine, -1, 1, 20, 0, VColor::kBlack);
    const HFONT measuredInFirst = port.CreatedFont();
    ASSERT_NE(nullptr, measuredInFirst);
    ASSERT_EQ(measuredInFirst, ::GetCurrentObject(first, OBJ_FONT));

    // Switching measuring contexts, or dropping one, hands the old one back
    // its system font; the port's fonts are then really deleted.
    for (HDC next : {second, static_cast<HDC>(nullptr)}) {
        // In the first round this is the size 20 font made in first, in the second round the size
        // 30 font made in second.
        const HFONT previous = port.CreatedFont();
        HDC left = port.SetMeasureDC(next);
        EXPECT_NE(previous, ::GetCurrentObject(left, OBJ_FONT));
        port.MeasureTextWith(kLine, -1, 1, 30, 0, VColor::kBlack);
        // Both rounds measure at size 30, so in the second round only the change of context can
        // account for a new font.
        EXPECT_NE(previous, port.CreatedFont());
        // GetObjectType returns 0 for a handle that no longer names a GDI object.
        EXPECT_EQ(0u, ::GetObjectType(previous)) << "deleted, not left selected somewhere";
    }
    const HFONT last = port.CreatedFont();
    port.EndDraw();
    EXPECT_EQ(0u, ::GetObjectType(last));
    ::DeleteDC(first);
    ::DeleteDC(second);
    DestroyFontManager();
}
