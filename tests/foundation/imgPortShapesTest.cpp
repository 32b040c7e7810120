// The port's closed shapes at several zooms, read back from DIB sections and
// compared with what GDI draws for the mapped shape.
#include <gtest/gtest.h>

#include "foundation/VPatternBrushTable.h"
#include "foundation/imgPort.h"
#include "support/DibSurface.h"

#include <climits>
#include <cmath>
#include <vector>

namespace {

// Draws rectangles, ovals, polygons and lines through an imgPort onto an in-memory surface and
// judges the result pixel by pixel. The parameterised tests run once per zoom: the fixture starts
// a drawing, sets the zoom, and the test works out the expected device coordinates with the same
// percentage. Where single pixels would say too little, a second surface gets the plain GDI call
// for the mapped shape and the two are compared whole. The plain tests at the end bring their own
// surface and port, and look at refused point counts and at the port's point buffer.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// The surface is declared before the port, so the port is destroyed first, while the DC it drew on
// still exists.
class ShapesTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        LoadPatternBrushes(::GetModuleHandleA(nullptr));
        port.BeginDraw(surface.DC());
        // The zoom has to follow BeginDraw, which puts it back to 100.
        port.SetZoom(uint16_t(GetParam()));
    }
    void TearDown() override
    {
        // The drawing ends before the pattern table goes, because a table brush may still be
        // selected in the DC until then.
        port.EndDraw();
        FreePatternBrushes();
    }
    // Document units to device pixels, truncated toward zero: at zoom 50 a value of 25 becomes 12.
    int Z(int value) const { return value * GetParam() / 100; }
    // Compares every pixel and stops at the first difference. The other surface must be at least
    // as large as this one.
    bool SameAs(const DibSurface& other) const
    {
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (surface.Pixel(x, y) != other.Pixel(x, y))
                    return false;
        return true;
    }

    DibSurface surface{240, 240};
    imgPort port;
};

} // namespace

// The unscaled case, one that enlarges and one that shrinks, so widths and corners are checked on
// both sides of 100.
INSTANTIATE_TEST_SUITE_P(Zooms, ShapesTest, ::testing::Values(100, 200, 50));

TEST_P(ShapesTest, RectangleFramesAndFillsItsMappedRectangle)
{
    port.SetPen(VColor::kBlack, kPortColor, 1);
    port.SetFill(VColor::kRed, kPortColor);
    ASSERT_TRUE(port.DrawRect(VRect(20, 10, 60, 90)));
    // VRect takes top, left, bottom, right, while RECT takes left, top, right, bottom. At zoom 200
    // the document rectangle becomes left 20, top 40, right 180, bottom 120.
    const RECT r = {Z(10), Z(20), Z(90), Z(60)};
    EXPECT_EQ(kBlack, surface.Pixel(r.left, (r.top + r.bottom) / 2));
    // GDI leaves the right and bottom edges out of a rectangle, so the last framed column is right
    // - 1 and the column at right stays white.
    EXPECT_EQ(kBlack, surface.Pixel(r.right - 1, (r.top + r.bottom) / 2));
    EXPECT_EQ(kWhite, surface.Pixel(r.right, (r.top + r.bottom) / 2));
    // An inset of 2 clears the frame at every zoom tested, since the pen of width 1 is at most 2
    // pixels wide, at zoom 200.
    EXPECT_TRUE(surface.AllPixels(RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, kRed));

    // The explicit form overrides only the working state.
    surface.Fill(kWhite);
    // The three -1 arguments leave the other pen and fill settings as they were set above, so only
    // the two colours change for this call.
    ASSERT_TRUE(port.DrawRectWith(VRect(20, 10, 60, 90), VColor::kBlue, VColor::kGreen, -1, -1, -1));
    EXPECT_EQ(kBlue, surface.Pixel(r.left, (r.top + r.bottom) / 2));
    EXPECT_EQ(kGreen, surface.Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(VColor::kRed, port.State().fillColor);
}

TEST_P(ShapesTest, PatternPenPaintsABandCentredOnTheOutlineAndAWhiteInside)
{
    // A green ground keeps the three results apart: red or blue is the band, white is the inside,
    // and green is untouched.
    surface.Fill(kGreen);
    ::SetBkColor(surface.DC(), kBlue); // the pattern's background pixels
    port.SetPen(VColor::kRed, 12, 4);
    port.SetFill(VColor::kRed, kPortNone);
    ASSERT_TRUE(port.DrawRect(VRect(20, 20, 100, 100)));
    const int l = Z(20), r = Z(100), w = imgPort::ScaleByPercent(4, GetParam());
    // The band runs from half before the outline to rest after it. Width 4 becomes 4, 8 and 2
    // pixels at the three zooms, so both parts are equal here; an odd width would put its extra
    // pixel after the outline.
    const int half = w / 2, rest = w - half;
    const int y = Z(60);
    // A band pixel may be pattern foreground or background, so either colour counts as painted.
    auto band = [&](int x) {
        COLORREF c = surface.Pixel(x, y);
        return c == kRed || c == kBlue;
    };
    // At zoom 100 this walks x 18 to 21 around the left edge at 20, and the next loop walks 98 to
    // 101 around the right edge at 100.
    for (int x = l - half; x < l + rest; ++x)
        EXPECT_TRUE(band(x)) << x;
    for (int x = r - half; x < r + rest; ++x)
        EXPECT_TRUE(band(x)) << x;
    EXPECT_EQ(kGreen, surface.Pixel(l - half - 1, y));
    EXPECT_EQ(kGreen, surface.Pixel(r + rest, y));
    // The fill kind is kPortNone, yet the inside must turn white: a pattern pen clears what its
    // band encloses instead of leaving the green.
    EXPECT_TRUE(surface.AllPixels(RECT{l + rest, y, r - half, y + 1}, kWhite));
    // The band test would also pass on background alone, so some foreground must appear. Sixteen
    // rows span two full heights of an 8 x 8 pattern, wherever it starts.
    EXPECT_GT(surface.CountPixels(RECT{l - half, y - 8, l + rest, y + 8}, kRed), 0);
}

TEST_P(ShapesTest, PatternPenOfWidthZeroIsAHairlineBandAtEveryZoom)
{
    // A document pen width of 0 is one device unit wide, as with solid pens.
    surface.Fill(kGreen);
    ::SetBkColor(surface.DC(), kBlue);
    port.SetPen(VColor::kRed, 12, 0);
    port.SetFill(VColor::kRed, kPortNone);
    ASSERT_TRUE(port.DrawRect(VRect(20, 20, 100, 100)));
    const int l = Z(20), r = Z(100), y = Z(60);
    // One pixel wide means the band is exactly column l and exactly column r. The neighbour on the
    // outer side must still be green, and the inner side is checked below.
    for (int x : {l, r}) {
        const COLORREF c = surface.Pixel(x, y);
        EXPECT_TRUE(c == kRed || c == kBlue) << x;
        EXPECT_EQ(kGreen, surface.Pixel(x == l ? x - 1 : x + 1, y)) << x;
    }
    EXPECT_TRUE(surface.AllPixels(RECT{l + 1, y, r, y + 1}, kWhite));
}

TEST_P(ShapesTest, OvalAndRoundedRectangleMatchGdisShapes)
{
    port.SetPen(VColor::kBlack, kPortColor, 1);
    port.SetFill(VColor::kRed, kPortColor);
    // Set larger than the shape allows, so that the limit in the expected corner below decides.
    port.SetCornerSize(25);
    ASSERT_TRUE(port.DrawOval(VRect(10, 10, 70, 110)));
    ASSERT_TRUE(port.DrawRoundRect(VRect(100, 10, 140, 210)));

    DibSurface expected(240, 240);
    // The pen width goes through the port's own scaling, so both surfaces are framed with the same
    // width.
    HPEN pen = ::CreatePen(PS_SOLID, imgPort::ScaleByPercent(1, GetParam()), kBlack);
    HBRUSH brush = ::CreateSolidBrush(kRed);
    HGDIOBJ oldPen = ::SelectObject(expected.DC(), pen), oldBrush = ::SelectObject(expected.DC(), brush);
    ::Ellipse(expected.DC(), Z(10), Z(10), Z(110), Z(70));
    // The scaled corner is held to half the shorter side and never below 2. At zoom 100 that is
    // min(25, 100, 20) = 20, at 200 it is 40 and at 50 it is 10, so the height decides each time.
    const int corner = std::max(2, std::min(25 * GetParam() / 100, std::min(Z(200) / 2, Z(40) / 2)));
    ::RoundRect(expected.DC(), Z(10), Z(100), Z(210), Z(140), corner, corner);
    ::SelectObject(expected.DC(), oldPen);
    ::SelectObject(expected.DC(), oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
    // At zoom 200 both shapes run past the surface, and the two DCs cut them off alike.
    EXPECT_TRUE(SameAs(expected));
}

TEST_P(ShapesTest, SmallRoundedRectangleCornerIsHalfItsHeight)
{
    // 20 x 10 device units with corner size 25: the diameter becomes 5.
    port.SetPen(VColor::kBlack, kPortColor, 0); // one pixel at every zoom
    port.SetFill(VColor::kRed, kPortColor);
    // Gives 10, 5 or 20 document units for the zooms 100, 200 and 50, so that one unit of scale
    // always maps to 10 device pixels.
    const int16_t scale = int16_t(1000 / GetParam());
    ASSERT_TRUE(port.DrawRoundRect(VRect(int16_t(scale), int16_t(scale), int16_t(scale * 2), int16_t(scale * 3))));
    // No pen is selected here, so the frame comes from the one the DC already holds. The corner
    // size is not set either: the port uses the 25 that BeginDraw loads.
    DibSurface expected(240, 240);
    HBRUSH brush = ::CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = ::SelectObject(expected.DC(), brush);
    const RECT r = port.MapRect(VRect(int16_t(scale), int16_t(scale), int16_t(scale * 2), int16_t(scale * 3)));
    // Confirms the 20 x 10 size first, since the literal corner of 5 is only right for it.
    ASSERT_EQ(20, r.right - r.left);
    ASSERT_EQ(10, r.bottom - r.top);
    ::RoundRect(expected.DC(), r.left, r.top, r.right, r.bottom, 5, 5);
    ::SelectObject(expected.DC(), oldBrush);
    ::DeleteObject(brush);
    EXPECT_TRUE(SameAs(expected));
}

TEST_P(ShapesTest, RecordedRegionsOfRectanglesAndPolygonsShareOneSpace)
{
    // An offset and a quarter turn together would expose a rectangle path that applies them
    // differently from the polygon path.
    port.SetOriginOffset(VPoint(5, -3));
    port.SetRotation(imgPort::kQuarterTurn, VPoint(60, 60));
    const VRect rect(20, 30, 50, 90);
    // The rectangle's own corners in drawing order, each as v, h.
    const VPoint corners[4] = {VPoint(20, 30), VPoint(20, 90), VPoint(50, 90), VPoint(50, 30)};

    HRGN fromRect = nullptr, fromPolygon = nullptr;
    ASSERT_EQ(0, port.OpenRegion());
    EXPECT_TRUE(port.DrawRect(rect));
    ASSERT_EQ(0, port.CloseRegion(&fromRect));
    ASSERT_EQ(0, port.OpenRegion());
    EXPECT_TRUE(port.DrawPolygon(corners, 4));
    ASSERT_EQ(0, port.CloseRegion(&fromPolygon));
    // Equal regions mean the same pixels, so a right or bottom edge that the turn moved to another
    // side would show up as a difference.
    EXPECT_TRUE(::EqualRgn(fromRect, fromPolygon));

    RECT box;
    ::GetRgnBox(fromRect, &box);
    // The region box always has its left before its right and its top before its bottom, so
    // MapRect must return an ordered rectangle even after the turn.
    RECT mapped = port.MapRect(rect);
    EXPECT_TRUE(::EqualRect(&box, &mapped));
    // While a region is open, shapes are only recorded and must not reach the surface.
    EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(kWhite)) << "nothing is drawn";
    ::DeleteObject(fromRect);
    ::DeleteObject(fromPolygon);
}

TEST_P(ShapesTest, LargePolygonsAreSplitAndFillTheSameArea)
{
    // A comb of 6 teeth whose edges are cut into single-unit steps: far more
    // points than one GDI polygon is given.
    std::vector<VPoint> points;
    const int16_t top = 20, bottom = 200, toothWidth = 15;
    auto edge = [&](VPoint from, VPoint to) {
        // Eight steps per unit, so neighbouring points often repeat after the integer division.
        // The end point is left out because the next edge starts with it.
        int steps = std::max(std::abs(to.v - from.v), std::abs(to.h - from.h)) * 8;
        for (int i = 0; i < steps; ++i)
            points.push_back(VPoint(int16_t(from.v + (to.v - from.v) * i / steps),
                                    int16_t(from.h + (to.h - from.h) * i / steps)));
    };
    int16_t h = 10;
    for (int tooth = 0; tooth < 6; ++tooth) {
        // Up the left side, across the top, down to 40 units above the bottom, across the gap and
        // down to the bottom. The next tooth goes back up that last stretch, which encloses no
        // area.
        edge(VPoint(bottom, h), VPoint(top, h));
        edge(VPoint(top, h), VPoint(top, int16_t(h + toothWidth)));
        edge(VPoint(top, int16_t(h + toothWidth)), VPoint(int16_t(bottom - 40), int16_t(h + toothWidth)));
        edge(VPoint(int16_t(bottom - 40), int16_t(h + toothWidth)), VPoint(int16_t(bottom - 40), int16_t(h + 2 * toothWidth)));
        edge(VPoint(int16_t(bottom - 40), int16_t(h + 2 * toothWidth)), VPoint(bottom, int16_t(h + 2 * toothWidth)));
        h = int16_t(h + 2 * toothWidth);
    }
    edge(VPoint(bottom, h), VPoint(bottom, 10));
    // Each tooth gives 1440 + 120 + 1120 + 120 + 320 = 3120 points, and the closing edge gives
    // 1440, which makes 20160 in all.
    ASSERT_GT(points.size(), 9000u);

    // With no pen, the outlines of the separate pieces cannot show as lines inside the area. The
    // expected surface uses the null pen to match.
    port.SetPen(VColor::kBlack, kPortNone, 1);
    port.SetFill(VColor::kRed, kPortColor);
    ASSERT_TRUE(port.DrawPolygon(points.data(), int(points.size())));

    DibSurface expected(240, 240);
    std::vector<POINT> device(points.size());
    // The port's own mapping supplies the device points, so the splitting is the only thing that
    // can differ.
    port.MapPoints(points.data(), device.data(), int(points.size()));
    HBRUSH brush = ::CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = ::SelectObject(expected.DC(), brush);
    HGDIOBJ oldPen = ::SelectObject(expected.DC(), ::GetStockObject(NULL_PEN));
    ::Polygon(expected.DC(), device.data(), int(device.size()));
    ::SelectObject(expected.DC(), oldBrush);
    ::SelectObject(expected.DC(), oldPen);
    ::DeleteObject(brush);
    // Two blank surfaces would also be equal, so some red must be there.
    EXPECT_GT(surface.CountPixels(kRed), 1000);
    EXPECT_TRUE(SameAs(expected));
}

TEST_P(ShapesTest, FewPointsAndDrawTwiceXorRect)
{
    // A horizontal line at v 10, checked halfway along at h 50.
    const VPoint two[2] = {VPoint(10, 10), VPoint(10, 100)};
    port.SetPen(VColor::kBlack, kPortColor, 1);
    EXPECT_FALSE(port.DrawPolygon(nullptr, 4));
    EXPECT_TRUE(port.DrawPolygon(two, 2)) << "two points draw as a polyline";
    EXPECT_EQ(kBlack, surface.Pixel(Z(50), Z(10)));
    EXPECT_FALSE(port.DrawPolygon(two, 1));

    // Inverting green gives magenta, RGB(255, 0, 255), which cannot be mistaken for the ground or
    // for a pen colour.
    surface.Fill(kGreen);
    port.SetPenMode(kPenCopy);
    // The last argument chooses the form: 0 inverts the whole area, while 1 below inverts only the
    // outline.
    ASSERT_TRUE(port.DrawXorRect(VRect(20, 20, 80, 80), 0));
    EXPECT_EQ(RGB(255, 0, 255), surface.Pixel(Z(50), Z(50))) << "inverted";
    EXPECT_EQ(kPenCopy, port.State().penMode) << "the pen mode is restored";
    ASSERT_TRUE(port.DrawXorRect(VRect(20, 20, 80, 80), 0));
    // The same filled rectangle drawn again must undo itself, down to the last pixel.
    EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(kGreen));
    ASSERT_TRUE(port.DrawXorRect(VRect(20, 20, 80, 80), 1));
    EXPECT_EQ(kGreen, surface.Pixel(Z(50), Z(50))) << "hollow";
    EXPECT_EQ(RGB(255, 0, 255), surface.Pixel(Z(20), Z(50)));
}

TEST(imgPortPointCounts, CountsNoBlockCanHoldFailInsteadOfThrowing)
{
    // A point count read from damaged data may be far beyond any block: the
    // primitive must answer false, not throw out of a paint.
    DibSurface surface(40, 40);
    imgPort port;
    port.BeginDraw(surface.DC());
    // Only three points stand behind these pointers, so a count of INT_MAX has to be refused
    // before the points are read.
    const VPoint points[3] = {VPoint(1, 1), VPoint(10, 10), VPoint(1, 20)};
    const POINT device[3] = {{1, 1}, {10, 10}, {20, 1}};
    struct Case {
        const char* what;
        bool recording;
        // A plain function pointer is enough because the lambdas capture nothing. It gets both
        // point arrays, and a case uses the kind its primitive takes.
        bool (*draw)(imgPort&, const VPoint*, const POINT*);
    } cases[] = {
        {"polygon", false, [](imgPort& p, const VPoint* v, const POINT*) { return p.DrawPolygon(v, INT_MAX); }},
        {"polyline", false, [](imgPort& p, const VPoint* v, const POINT*) { return p.DrawPolyline(v, INT_MAX); }},
        {"polyline with", false,
         [](imgPort& p, const VPoint* v, const POINT*) {
             return p.DrawPolylineWith(v, INT_MAX, VColor::kBlack, kPortColor, 1, 0, 0, 0, 0);
         }},
        {"device polygon", false,
         [](imgPort& p, const VPoint*, const POINT* d) { return p.DrawPolygonPoints(d, INT_MAX, imgPort::kFill); }},
        {"device polyline", false,
         [](imgPort& p, const VPoint*, const POINT* d) { return p.DrawPolylinePoints(d, INT_MAX); }},
        // Last: a region that records nothing stays open.
        {"recorded polygon", true,
         [](imgPort& p, const VPoint* v, const POINT*) { return p.DrawPolygon(v, INT_MAX); }},
    };
    for (const Case& c : cases) {
        if (c.recording) {
            ASSERT_EQ(imgPort::kRegionOk, port.OpenRegion());
        }
        // Starts true, so a primitive that throws before the assignment also fails the check for
        // false.
        bool drawn = true;
        EXPECT_NO_THROW(drawn = c.draw(port, points, device)) << c.what;
        EXPECT_FALSE(drawn) << c.what;
        if (c.recording) {
            EXPECT_EQ(imgPort::kRegionEmpty, port.CloseRegion(nullptr)) << c.what;
        }
    }
    EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(RGB(255, 255, 255)));
    // The region of the last case is still open, so this triangle is recorded into it, and the
    // close below now succeeds.
    EXPECT_TRUE(port.DrawPolygon(points, 3)) << "the blocks still serve";
    EXPECT_EQ(imgPort::kRegionOk, port.CloseRegion(nullptr));
    port.EndDraw();
}

TEST(imgPortPointCounts, TurnedPointsGoThroughThePortsOwnBufferForOnePass)
{
    // The turned copy of a shape's points is kept in the port's point buffer
    // across the primitives of a pass, unlocked between them, and given back
    // at the end; the caller's device points are never changed.
    DibSurface surface(80, 80);
    imgPort port;
    port.BeginDraw(surface.DC());
    EXPECT_EQ(0u, port.PointBuffer().Size());
    // Mirroring about h 40 sends device x to 80 - x.
    port.SetRotation(imgPort::kMirror, VPoint(40, 40));
    // Points alternate between v 10 and 30 while h creeps from 10 to 69. No point lies above row
    // 10, which leaves row 5 free for the line below.
    std::vector<VPoint> zigzag;
    for (int i = 0; i < 600; ++i)
        zigzag.push_back(VPoint(int16_t(10 + (i % 2) * 20), int16_t(10 + i / 10)));
    ASSERT_TRUE(port.DrawPolygon(zigzag.data(), int(zigzag.size())));
    // At least room for all 600 turned points, still held after the call, but no longer locked.
    EXPECT_GE(port.PointBuffer().Size(), 600 * sizeof(POINT));
    EXPECT_EQ(0u, port.PointBuffer().LockCount());

    POINT line[3] = {{5, 5}, {30, 5}, {30, 30}};
    ASSERT_TRUE(port.DrawPolylinePoints(line, 3));
    ASSERT_TRUE(port.DrawPolygonPoints(line, 3, imgPort::kFrame | imgPort::kFill));
    EXPECT_EQ(30, line[1].x) << "the caller's points stay unturned";
    EXPECT_EQ(0u, port.PointBuffer().LockCount());
    // The first segment runs from x 5 to 30 and is drawn from 75 to 50. Its point at 20 lands on
    // 60, which the unturned line could not reach.
    EXPECT_EQ(RGB(0, 0, 0), surface.Pixel(80 - 20, 5)) << "drawn mirrored about h 40";
    port.EndDraw();
    // The end of the drawing gives the buffer's memory back.
    EXPECT_EQ(0u, port.PointBuffer().Size());
}
