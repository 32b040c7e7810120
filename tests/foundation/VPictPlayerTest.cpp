// The picture player, checked by the pixels it leaves on a DIB section.
#include <gtest/gtest.h>

#include "foundation/VPictPlayer.h"
#include "foundation/imgPort.h"
#include "support/DibSurface.h"
#include "support/PictBytes.h"
#include "support/TempFolder.h"
#include "text/FontManager.h"

#include <random>
#include <vector>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kRed = RGB(255, 0, 0);

// Gives each test a fresh white-paper surface and a port drawing on its DC. BeginDraw and EndDraw
// run around the test body, so tests just play a picture and read pixels back.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { port.BeginDraw(surface.DC()); }
    void TearDown() override { port.EndDraw(); }

    // Plays `picture` into `destination` at `zoom`.
    bool Play(const PictBytes& picture, VRect destination = VRect(0, 0, 100, 100), int zoom = 100)
    {
        // Set on every call, so the zoom of an earlier play does not linger. The destination is in
        // unzoomed units: 100 x 100 at 200 percent covers 200 x 200 pixels.
        port.SetZoom(uint16_t(zoom));
        VPictPlayer player(picture.Data().data(), uint32_t(picture.Size()), destination, &port);
        return player.Play();
    }
    // Pixels of the row `y` from `x0` to `x1` inclusive, as 'X' for `ink`
    // and '.' for anything else.
    std::string Row(int y, int x0, int x1, COLORREF ink = kBlack) const
    {
        std::string row;
        // Both ends count, so Row(10, 9, 21) returns 13 characters. The tests ask for one pixel
        // more on either side to catch a shape that is too wide.
        for (int x = x0; x <= x1; ++x)
            row += surface.Pixel(x, y) == ink ? 'X' : '.';
        return row;
    }
    std::string Column(int x, int y0, int y1, COLORREF ink = kBlack) const
    {
        std::string column;
        for (int y = y0; y <= y1; ++y)
            column += surface.Pixel(x, y) == ink ? 'X' : '.';
        return column;
    }

    DibSurface surface{200, 200};
    // Declared after the surface and therefore destroyed before it, so the DC it was given
    // outlasts it.
    imgPort port;
};

// The frame has the size of the default destination, so at 100 percent a picture coordinate is
// also a pixel coordinate.
PictBytes Frame100()
{
    return PictBytes::Version2(0, 0, 100, 100);
}

} // namespace

TEST_F(PlayerTest, LineEndsAreInclusive)
{
    PictBytes p = Frame100();
    // From h 10 to h 20 is 11 pixels with both ends. GDI's LineTo leaves out the last point, so
    // the end pixel is the one at risk.
    p.Op(0x20).Point(10, 10).Point(10, 20);   // horizontal
    p.Op(0x20).Point(40, 30).Point(30, 30);   // vertical, upward
    p.Op(0x20).Point(60, 60).Point(60, 60);   // a single point
    p.Op(0x20).Point(70, 10).Point(75, 20);   // slanted
    p.End();
    ASSERT_TRUE(Play(p));
    EXPECT_EQ(".XXXXXXXXXXX.", Row(10, 9, 21));
    EXPECT_EQ(".XXXXXXXXXXX.", Column(30, 29, 41));
    EXPECT_EQ(".X.", Row(60, 59, 61));
    EXPECT_EQ(kBlack, surface.Pixel(10, 70));
    // The arguments are x then y, while Point takes v then h: the line's end, Point(75, 20), is
    // the pixel 20, 75.
    EXPECT_EQ(kBlack, surface.Pixel(20, 75));
    EXPECT_EQ(kWhite, surface.Pixel(21, 75));
}

TEST_F(PlayerTest, ZoomScalesTheDestinationAndThePen)
{
    PictBytes p = Frame100();
    // The pen of 2 becomes 4 pixels and the rectangle 10 to 30 becomes 20 to 60. The right side is
    // exclusive, so its band covers 56 to 59.
    p.Op(0x07).Point(2, 2).Op(0x30).Rect(10, 10, 30, 30).End();
    ASSERT_TRUE(Play(p, VRect(0, 0, 100, 100), 200));
    // The frame runs from 20 to 60 with a band of 4 pixels.
    EXPECT_EQ(".XXXX.", Row(40, 19, 24));
    EXPECT_EQ(".XXXX.", Row(40, 55, 60));
    EXPECT_EQ(kWhite, surface.Pixel(40, 40));

    surface.Fill(kWhite);
    PictBytes thin = Frame100();
    // At half size the line runs from x 5 to 20 at y 10, 16 pixels. Half a pixel of pen must still
    // leave a line one pixel thick.
    thin.Op(0x20).Point(20, 10).Point(20, 40).End();
    ASSERT_TRUE(Play(thin, VRect(0, 0, 100, 100), 50));
    EXPECT_EQ(".X.", Column(12, 9, 11));
    EXPECT_EQ(".XXXXXXXXXXXXXXXX.", Row(10, 4, 21));
}

TEST_F(PlayerTest, PatternOfEqualBytesIsASolidPen)
{
    PictBytes p = Frame100();
    // 0xAA would be a pattern of stripes, but a pen whose eight bytes are equal draws in plain
    // foreground, so the edges below are red without gaps.
    p.Op(0x1A).Color(0xFFFF, 0, 0).Op(0x09).Pattern(0xAA).Op(0x30).Rect(10, 10, 30, 30).End();
    ASSERT_TRUE(Play(p));
    EXPECT_EQ(std::string(20, 'X'), Row(10, 10, 29, kRed));
    EXPECT_EQ(std::string(20, 'X'), Column(29, 10, 29, kRed));
    EXPECT_EQ(kWhite, surface.Pixel(30, 10));
}

TEST_F(PlayerTest, PatternsPaintInForegroundAndBackgroundColours)
{
    // Green is neither of the two colours used, so an untouched pixel can be told from one painted
    // in the background colour.
    surface.Fill(kGreen);
    PictBytes p = Frame100();
    p.Op(0x1A).Color(0xFFFF, 0, 0).Op(0x1B).Color(0, 0, 0);
    // A fill pattern of equal bytes is not made solid as a pen is: 0xF0 gives four pixels of each
    // colour. The rectangle starts at x 8, a multiple of the pattern's width.
    p.Op(0x0A).Bytes({0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}).Op(0x34).Rect(8, 8, 16, 24);
    p.Op(0x02).Pattern(0xFF).Op(0x32).Rect(40, 40, 50, 50).End();
    ASSERT_TRUE(Play(p));
    // Fill: four pixels of foreground, four of background, within 8 to 23.
    const std::string filled = Row(10, 7, 24, kRed);
    EXPECT_EQ(".XXXX....XXXX....", filled.substr(0, 17)) << filled;
    EXPECT_EQ(kGreen, surface.Pixel(24, 10));
    // Erase with a back pattern of set bits: all foreground.
    EXPECT_TRUE(surface.AllPixels(RECT{40, 40, 50, 50}, kRed));
    EXPECT_EQ(kGreen, surface.Pixel(50, 45));
}

TEST_F(PlayerTest, PatternedFrameIsABandInsideTheShape)
{
    surface.Fill(kGreen);
    PictBytes p = Frame100();
    // Alternating bytes differ, so this pen is drawn as a real pattern and not as a solid line.
    p.Op(0x09).Bytes({0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}).Op(0x07).Point(3, 3);
    p.Op(0x30).Rect(10, 10, 40, 40).Op(0x50).Rect(50, 10, 90, 90).End();
    ASSERT_TRUE(Play(p));
    // Even rows are foreground, odd rows background, 3 pixels in from each side.
    EXPECT_EQ("XXX", Row(24, 10, 12));
    EXPECT_EQ("XXX", Row(25, 10, 12, kWhite));
    // One pixel inside the 3-pixel band and one pixel outside the rectangle must both keep the
    // green of the surface.
    EXPECT_EQ(kGreen, surface.Pixel(13, 24));
    EXPECT_EQ(kGreen, surface.Pixel(9, 24));
    // The oval: its band crosses the middle row at both ends, not in between.
    EXPECT_EQ(kBlack, surface.Pixel(11, 70));
    EXPECT_EQ(kBlack, surface.Pixel(88, 70));
    EXPECT_EQ(kGreen, surface.Pixel(50, 70));
}

TEST_F(PlayerTest, OriginOpcodeShiftsLaterDrawingAndTheViewportComesBack)
{
    ::SetViewportOrgEx(surface.DC(), 5, 7, nullptr);
    PictBytes p = Frame100();
    p.Op(0x0C).Word(10).Word(0).Op(0x20).Point(20, 30).Point(20, 30).End();
    ASSERT_TRUE(Play(p, VRect(0, 0, 100, 100), 200));
    // (30 - 10) x 2 + 5 = 45 and 20 x 2 + 7 = 47.
    // The pen is 2 x 2 pixels at this zoom.
    EXPECT_TRUE(surface.AllPixels(RECT{45, 47, 47, 49}, kBlack));
    // The 2 x 2 block checked above is the whole drawing, so nothing was also painted at the
    // unshifted place.
    EXPECT_EQ(4, surface.CountPixels(kBlack));
    POINT origin = {0, 0};
    ::GetViewportOrgEx(surface.DC(), &origin);
    // Play may move the viewport while it draws, but the caller's origin of 5, 7 must be in place
    // afterwards.
    EXPECT_EQ(5, origin.x);
    EXPECT_EQ(7, origin.y);
}

TEST_F(PlayerTest, ArcOfNinetyDegreesPaintsTheUpperRightQuarter)
{
    PictBytes p = Frame100();
    // Angles start at twelve o'clock and run clockwise. Around the centre 30, 30 the sweep from 0
    // to 90 is the upper right quarter, and the four probes lie 8 pixels from the centre on each
    // diagonal.
    p.Op(0x61).Rect(10, 10, 50, 50).Word(0).Word(90).End();
    ASSERT_TRUE(Play(p));
    EXPECT_EQ(kBlack, surface.Pixel(38, 22));
    EXPECT_EQ(kWhite, surface.Pixel(22, 22));
    EXPECT_EQ(kWhite, surface.Pixel(38, 38));
    EXPECT_EQ(kWhite, surface.Pixel(22, 38));
}

TEST_F(PlayerTest, PatternedArcFramesItsWholeSweep)
{
    PictBytes p = Frame100();
    // One byte that differs is enough to keep the pen from being treated as solid, while seven
    // rows out of eight still show ink.
    p.Op(0x09).Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}).Op(0x07).Point(4, 4);
    p.Op(0x60).Rect(10, 10, 90, 90).Word(0).Word(150).End();
    ASSERT_TRUE(Play(p));
    // Looks at a 3 x 3 block, because a single pixel could fall on the one blank row in eight or
    // just beside the curve.
    auto inkNear = [this](int x, int y) {
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                count += surface.Pixel(x + dx, y + dy) == kBlack;
        return count > 0;
    };
    EXPECT_TRUE(inkNear(51, 12));  // twelve o'clock
    EXPECT_TRUE(inkNear(88, 50));  // three o'clock, well inside the sweep
    // The middle of the band has a radius of 38: at 150 degrees that is x 50 + 19 = 69 and y 50 +
    // 33 = 83.
    EXPECT_TRUE(inkNear(70, 82));  // near the end at 150 degrees
    EXPECT_FALSE(inkNear(12, 50)); // nine o'clock is outside it
    // The centre stays empty: framing an arc draws the curve, not the two radii.
    EXPECT_FALSE(inkNear(50, 50));
}

TEST_F(PlayerTest, DestinationOffsetsAndScalesThePicture)
{
    PictBytes p = PictBytes::Version1(0, 0, 50, 50);
    p.Op(0x20).Point(10, 10).Point(10, 10).End();
    ASSERT_TRUE(Play(p, VRect(20, 30, 70, 80)));
    // The destination's top left is v 20, h 30, and the picture point 10, 10 is added to it: x 40,
    // y 30.
    EXPECT_EQ(kBlack, surface.Pixel(40, 30));

    surface.Fill(kWhite);
    // The 50 x 50 frame is stretched separately in each direction, 2 times down and 3 times
    // across, so the point lands on x 30, y 20.
    ASSERT_TRUE(Play(p, VRect(0, 0, 100, 150)));
    EXPECT_EQ(kBlack, surface.Pixel(30, 20));

    // A page further down: the port's origin offset moves the picture too.
    surface.Fill(kWhite);
    port.SetOriginOffset(VPoint(-300, 0));
    // The top of 320 less the offset of 300 is 20, so the point falls on the same pixel as in the
    // first play.
    ASSERT_TRUE(Play(p, VRect(320, 30, 370, 80)));
    EXPECT_EQ(kBlack, surface.Pixel(40, 30));
    port.SetOriginOffset(VPoint());
}

TEST_F(PlayerTest, BitmapRowsDoNotSkew)
{
    // 24 pixels in rows of 3 bytes: a diagonal of set bits.
    PictBytes p = PictBytes::Version1(0, 0, 100, 100);
    // DIB rows take a multiple of 4 bytes, but these rows take 3. Copied without padding, each row
    // would start one byte further off than the last.
    p.Op(0x90).Word(3).Rect(0, 0, 4, 24).Rect(0, 0, 4, 24).Rect(10, 10, 14, 34).Word(0);
    // Row n sets pixel n from the left and pixel 23 - n, so both slopes show a shift of any row.
    p.Bytes({0x80, 0x00, 0x01}).Bytes({0x40, 0x00, 0x02}).Bytes({0x20, 0x00, 0x04}).Bytes({0x10, 0x00, 0x08});
    p.End();
    ASSERT_TRUE(Play(p));
    for (int row = 0; row < 4; ++row) {
        std::string expected(24, '.');
        expected[size_t(row)] = 'X';
        expected[size_t(23 - row)] = 'X';
        EXPECT_EQ(expected, Row(10 + row, 10, 33)) << "row " << row;
    }
    // Stretched to twice the size.
    surface.Fill(kWhite);
    ASSERT_TRUE(Play(p, VRect(0, 0, 100, 100), 200));
    EXPECT_EQ("XX..", Row(20, 20, 23));
    EXPECT_EQ("XX..", Row(21, 20, 23));
}

namespace {

// An unpacked pixel map of 4 x 2 pixels of `pixelSize` bits with the pixel
// values 0 1 2 3 / 3 2 1 0 and the colours black, red, green, blue.
PictBytes& AddPixelMap(PictBytes& p, int pixelSize, VRect source, VRect destination)
{
    // Four pixels need at most 2 bytes below 8 bits and 4 bytes at 8 bits. With fewer than 8 bytes
    // to a row the data is not packed, even under opcode 0x98.
    const uint16_t rowBytes = uint16_t(pixelSize == 8 ? 4 : 2);
    p.Op(0x98).Word(uint16_t(0x8000 | rowBytes)).Rect(0, 0, 2, 4);
    p.Word(0).Word(0).Long(0).Long(72 << 16).Long(72 << 16);
    p.Word(0).Word(uint16_t(pixelSize)).Word(1).Word(uint16_t(pixelSize)).Long(0).Long(0).Long(0);
    p.Long(0).Word(0).Word(3);
    const uint16_t colours[4][3] = {{0, 0, 0}, {0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {0, 0, 0xFFFF}};
    for (int i = 0; i < 4; ++i)
        p.Word(uint16_t(i)).Color(colours[i][0], colours[i][1], colours[i][2]);
    p.Rect(source.top, source.left, source.bottom, source.right);
    p.Rect(destination.top, destination.left, destination.bottom, destination.right).Word(0);
    const int values[2][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}};
    for (const auto& row : values) {
        std::vector<uint8_t> bytes(rowBytes, 0);
        for (int x = 0; x < 4; ++x) {
            // A 1-bit map only has the values 0 and 1: it gets value & 1.
            const int value = pixelSize == 1 ? row[x] & 1 : row[x];
            // Pixels fill each byte from its high bits. With 2 bits, pixel 1 has bit 2 and is
            // shifted by 8 - 2 - 2 = 4, so the values 0 1 2 3 make the byte 0x1B.
            const int bit = x * pixelSize;
            bytes[size_t(bit / 8)] |= uint8_t(value << (8 - pixelSize - bit % 8));
        }
        p.Bytes(bytes);
    }
    // Left without End, so that several maps can go into one picture; PixelMap() is the form that
    // closes it.
    return p;
}

PictBytes PixelMap(int pixelSize, VRect source = VRect(0, 0, 2, 4), VRect destination = VRect(10, 10, 12, 14))
{
    PictBytes p = PictBytes::Version2(0, 0, 100, 100);
    return AddPixelMap(p, pixelSize, source, destination).End();
}

} // namespace

TEST_F(PlayerTest, PixelMapsOfEveryDepthAreDrawn)
{
    const COLORREF colours[4] = {kBlack, kRed, kGreen, RGB(0, 0, 255)};
    // The surface is cleared for each depth, since pixels left by the depth before could hide a
    // map that was not drawn.
    for (int pixelSize : {1, 2, 4, 8}) {
        surface.Fill(kWhite);
        ASSERT_TRUE(Play(PixelMap(pixelSize))) << pixelSize;
        const int values[2][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const int value = pixelSize == 1 ? values[y][x] & 1 : values[y][x];
                EXPECT_EQ(colours[value], surface.Pixel(10 + x, 10 + y)) << pixelSize << " bits at " << x << "," << y;
            }
        EXPECT_EQ(kWhite, surface.Pixel(14, 10));
        EXPECT_EQ(kWhite, surface.Pixel(10, 12));
    }
}

TEST_F(PlayerTest, PixelMapSourceRectangleSelectsItsRows)
{
    // Only the second row, stretched over two rows.
    ASSERT_TRUE(Play(PixelMap(8, VRect(1, 0, 2, 4), VRect(10, 10, 12, 14))));
    // The second row is 3 2 1 0, so blue comes first. Had the first row been picked, for example
    // by counting rows from the bottom, black would be on the left.
    EXPECT_EQ("X...", Row(10, 10, 13, RGB(0, 0, 255)));
    EXPECT_EQ("X...", Row(11, 10, 13, RGB(0, 0, 255)));
    EXPECT_EQ("...X", Row(11, 10, 13, kBlack));
}

TEST_F(PlayerTest, TextIsDrawnOnItsBaselineInTheForegroundColour)
{
    TempFolder folder;
    ASSERT_TRUE(CreateFontManager(::GetModuleHandleA(nullptr), folder.File("fonts.ini").c_str()));
    PictBytes p = Frame100();
    p.Op(0x1A).Color(0xFFFF, 0, 0).Op(0x0D).Word(24).Op(0x28).Point(60, 10).Byte(3).Bytes({'H', 'H', 'H'}).End();
    // The result is kept and checked later because a failing ASSERT leaves the function, which
    // would skip DestroyFontManager.
    const bool played = Play(p);
    DestroyFontManager();
    ASSERT_TRUE(played);
    // The baseline is at y 60 and an H has nothing below it, so the ink must lie above that line.
    // The bounds of the two checks below leave room for a height of 24.
    EXPECT_GT(surface.CountPixels(RECT{10, 40, 100, 60}, kRed), 20);
    EXPECT_EQ(0, surface.CountPixels(RECT{0, 61, 200, 200}, kRed));
    EXPECT_EQ(0, surface.CountPixels(RECT{0, 0, 200, 35}, kRed));
}

// Damaged pictures through the player, with the data flush against a page
// that cannot be read: a read past the data would fault.
TEST_F(PlayerTest, DamagedPicturesNeverReadPastTheirData)
{
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    const DWORD page = system.dwPageSize;
    uint8_t* pages = static_cast<uint8_t*>(::VirtualAlloc(nullptr, 2 * page, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(nullptr, pages);
    DWORD old = 0;
    // The second page is closed to reading, so one byte past the end of the data stops the test at
    // once instead of going unnoticed.
    ASSERT_TRUE(::VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));

    PictBytes more = PictBytes::Version2(0, 0, 100, 100);
    AddPixelMap(more, 2, VRect(0, 0, 2, 4), VRect(10, 10, 12, 14));
    AddPixelMap(more, 8, VRect(0, 0, 2, 4), VRect(10, 10, 52, 34));
    // Unequal bytes and a 3 x 3 pen send the arc and line that follow through the patterned
    // drawing.
    more.Op(0x09).Bytes({0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F}).Op(0x07).Point(3, 3);
    more.Op(0x60).Rect(10, 10, 60, 60).Word(20).Word(200).Op(0x41).Rect(5, 5, 40, 40).Op(0x20).Point(1, 1).Point(50, 70);
    more.Op(0x71).Word(22).Rect(0, 0, 50, 50).Point(0, 0).Point(50, 10).Point(20, 40);
    more.Op(0x98).Word(8).Rect(0, 0, 2, 64).Rect(0, 0, 2, 64).Rect(0, 0, 2, 64).Word(0);
    // Two packed rows: 0xF9 repeats 0x55 257 - 249 = 8 times and fills its row, while 0x01 copies
    // just two bytes and leaves the rest of the second row unfilled.
    more.Byte(2).Bytes({0xF9, 0x55}).Byte(3).Bytes({0x01, 0xAA, 0xBB});
    more.Op(0x28).Point(50, 20).Byte(2).Bytes({'O', 'K'}).End();
    const std::vector<uint8_t> whole = more.Data();
    // The data has to fit into the one readable page.
    ASSERT_LT(whole.size(), page);

    std::mt19937 random(1109);
    for (int round = 0; round < 1500; ++round) {
        std::vector<uint8_t> bytes = whole;
        // Round 0 stays undamaged and must play to the end, which proves that the picture itself
        // is sound. Later rounds change up to five bytes.
        const int flips = round == 0 ? 0 : int(random() % 6);
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] = uint8_t(random());
        if (round % 4 == 3)
            bytes.resize(random() % bytes.size());
        // Moves the start instead of the end, so that a shortened picture also finishes right at
        // the closed page.
        uint8_t* data = pages + page - bytes.size();
        std::copy(bytes.begin(), bytes.end(), data);
        // Built directly on this memory: the fixture's Play takes a PictBytes, whose data would
        // not lie against the closed page.
        VPictPlayer player(data, uint32_t(bytes.size()), VRect(0, 0, 100, 100), &port);
        const bool result = player.Play();
        if (round == 0) {
            EXPECT_TRUE(result);
        }
    }
    ::VirtualFree(pages, 0, MEM_RELEASE);
}
