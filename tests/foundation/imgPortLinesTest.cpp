// Polylines, thick pattern pens, dashed lines and arrowheads at several
// zooms, read back from DIB sections.
#include <gtest/gtest.h>

#include "foundation/VPatternBrushTable.h"
#include "foundation/imgPort.h"
#include "support/DibSurface.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

class LinesTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        LoadPatternBrushes(::GetModuleHandleA(nullptr));
        port.BeginDraw(surface.DC());
        port.SetZoom(uint16_t(GetParam()));
        port.SetPen(VColor::kBlack, kPortColor, 1);
    }
    void TearDown() override
    {
        port.EndDraw();
        FreePatternBrushes();
    }
    int Z(int value) const { return value * GetParam() / 100; }
    // The on-runs of non-white pixels along row y.
    std::vector<std::pair<int, int>> RunsInRow(int y) const
    {
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < surface.Width(); ++x) {
            if (surface.Pixel(x, y) == kWhite)
                continue;
            if (!runs.empty() && runs.back().second == x)
                runs.back().second = x + 1;
            else
                runs.push_back({x, x + 1});
        }
        return runs;
    }

    DibSurface surface{260, 260};
    imgPort port;
};

// Bounds of the pixels of one colour inside an area.
RECT BoundsOf(const DibSurface& surface, const RECT& area, COLORREF color)
{
    RECT box = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (surface.Pixel(x, y) == color) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Zooms, LinesTest, ::testing::Values(100, 200, 50));

TEST_P(LinesTest, PolylineFollowsItsMappedPoints)
{
    const VPoint points[3] = {VPoint(10, 10), VPoint(10, 100), VPoint(100, 100)};
    ASSERT_TRUE(port.DrawPolyline(points, 3));
    const int width = imgPort::ScaleByPercent(1, GetParam());
    EXPECT_EQ(kBlack, surface.Pixel(Z(50), Z(10)));
    EXPECT_EQ(kBlack, surface.Pixel(Z(100), Z(50)));
    EXPECT_EQ(kWhite, surface.Pixel(Z(50), Z(50)));
    EXPECT_LE(int(RunsInRow(Z(10)).size()), 2);
    EXPECT_EQ(width, BoundsOf(surface, RECT{Z(40), 0, Z(41), 260}, kBlack).bottom -
                         BoundsOf(surface, RECT{Z(40), 0, Z(41), 260}, kBlack).top);
    EXPECT_FALSE(port.DrawPolyline(points, 1));
    EXPECT_FALSE(port.DrawPolyline(nullptr, 3));
}

TEST_P(LinesTest, ThickPatternPenPaintsABandOfItsWidth)
{
    ::SetBkColor(surface.DC(), kBlue);
    const VPoint horizontal[2] = {VPoint(40, 20), VPoint(40, 120)};
    ASSERT_TRUE(port.DrawPolylineWith(horizontal, 2, VColor::kRed, 12, 6, 0, 0, 0, 0));
    const int w = imgPort::ScaleByPercent(6, GetParam()), half = w / 2;
    const RECT band = {Z(20) - half, Z(40) - half, Z(120) - half + w, Z(40) - half + w};
    const RECT nonWhite = {0, 0, 260, 260};
    RECT painted = BoundsOf(surface, nonWhite, kRed);
    RECT background = BoundsOf(surface, nonWhite, kBlue);
    painted.left = std::min(painted.left, background.left);
    painted.top = std::min(painted.top, background.top);
    painted.right = std::max(painted.right, background.right);
    painted.bottom = std::max(painted.bottom, background.bottom);
    EXPECT_TRUE(::EqualRect(&band, &painted))
        << painted.left << "," << painted.top << "," << painted.right << "," << painted.bottom;
    EXPECT_EQ(0, surface.CountPixels(band, kWhite));

    // A slanted segment is the hexagon a square pen sweeps.
    surface.Fill(kWhite);
    const VPoint slanted[2] = {VPoint(100, 20), VPoint(20, 100)};
    ASSERT_TRUE(port.DrawPolylineWith(slanted, 2, VColor::kRed, 12, 6, 0, 0, 0, 0));
    EXPECT_NE(kWhite, surface.Pixel(Z(60), Z(60)));
    EXPECT_NE(kWhite, surface.Pixel(Z(60) + half - 1, Z(60) + half - 1));
    EXPECT_EQ(kWhite, surface.Pixel(Z(60) + w, Z(60) + w));
    EXPECT_EQ(kWhite, surface.Pixel(Z(20), Z(20)));
}

TEST_P(LinesTest, DashedLinesHaveGapsThatLineUpWhicheverWayTheyAreDrawn)
{
    const VPoint rightward[2] = {VPoint(30, 3), VPoint(30, 117)};
    const VPoint leftward[2] = {VPoint(60, 117), VPoint(60, 3)};
    ASSERT_TRUE(port.DrawPolylineWith(rightward, 2, VColor::kBlack, -1, -1, 0, 0, 0, kLineDashed));
    ASSERT_TRUE(port.DrawPolylineWith(leftward, 2, VColor::kBlack, -1, -1, 0, 0, 0, kLineDashed));
    auto one = RunsInRow(Z(30)), other = RunsInRow(Z(60));
    const int dash = std::max(1, 6 * GetParam() / 100);
    const int caps = imgPort::ScaleByPercent(1, GetParam()); // a wide pen's ends reach past the dash
    ASSERT_GE(one.size(), 4u);
    EXPECT_EQ(one, other);
    for (size_t i = 0; i + 1 < one.size(); ++i) {
        EXPECT_LE(one[i].second - one[i].first, dash + caps);
        EXPECT_GE(one[i + 1].first - one[i].second, dash - caps) << "gap " << i;
    }
    // Parallel lines starting elsewhere keep the same phase.
    surface.Fill(kWhite);
    const VPoint shifted[2] = {VPoint(30, 27), VPoint(30, 117)};
    port.DrawPolylineWith(shifted, 2, VColor::kBlack, -1, -1, 0, 0, 0, kLineDashed);
    for (auto run : RunsInRow(Z(30)))
        EXPECT_TRUE(std::any_of(one.begin(), one.end(),
                                [&](auto r) { return run.first >= r.first && run.second <= r.second; }));
}

TEST(imgPortDashedFrames, AClosedDashedFrameEndsOnItsFirstPointExceptForPatternPens)
{
    // A frame whose last point repeats its first still gets its closing
    // segment from an ordinary pen (a wide pen's dot there), but not from a
    // pattern pen. The dashes of both neighbouring edges are off at that
    // point, so only the closing segment can paint it.
    LoadPatternBrushes(::GetModuleHandleA(nullptr));
    struct Case { const char* what; int32_t penKind; bool closingPainted; };
    const Case cases[] = {{"solid pen", kPortColor, true}, {"pattern pen", 9, false}};
    for (const Case& c : cases) {
        DibSurface surface(100, 100);
        ::SetBkColor(surface.DC(), kBlue);
        imgPort port;
        port.BeginDraw(surface.DC());
        port.SetPen(VColor::kBlack, c.penKind, 2);
        port.SetFill(VColor::kWhite, kPortNone);
        port.State().lineStyle = kLineDashed;
        port.SetCloseFrame(1);
        const VPoint frame[4] = {VPoint(12, 18), VPoint(12, 60), VPoint(52, 60), VPoint(12, 18)};
        ASSERT_TRUE(port.DrawPolygon(frame, 4)) << c.what;
        const RECT aroundFirst = {16, 10, 20, 14};
        const int painted = 16 - surface.CountPixels(aroundFirst, kWhite);
        if (c.closingPainted)
            EXPECT_GT(painted, 0) << c.what;
        else
            EXPECT_EQ(0, painted) << c.what;
        EXPECT_GT(surface.CountPixels(RECT{60, 12, 62, 50}, kWhite), 0) << c.what << ": the edges are dashed";
        port.EndDraw();
    }
    FreePatternBrushes();
}

TEST_P(LinesTest, EndArrowheadHasItsSizeAndPullsTheLineBack)
{
    // A vertical line with a filled triangle at its end.
    const VPoint line[2] = {VPoint(10, 60), VPoint(110, 60)};
    ASSERT_TRUE(port.DrawPolylineWith(line, 2, VColor::kBlack, -1, 0, 0, 0, 4, 0));
    const double s = port.ArrowheadSize(imgPort::ScaleByPercent(0, GetParam()));
    const int tipY = Z(110), x = Z(60);
    RECT head = BoundsOf(surface, RECT{0, tipY - int(2 * s) + 1, 260, 260}, kBlack);
    EXPECT_NEAR(2 * s, head.right - head.left, 2.0);
    EXPECT_NEAR(tipY, head.bottom, 1.0);
    EXPECT_EQ(kBlack, surface.Pixel(x, tipY - 1));
    EXPECT_EQ(kWhite, surface.Pixel(x, tipY + 2));

    POINT points[2] = {{x, Z(10)}, {x, tipY}};
    port.Working().penWidth = imgPort::ScaleByPercent(0, GetParam());
    port.ShortenForArrow(points, 2, 4, 1);
    const double zoom = GetParam() <= 100 ? GetParam() : 100 + 0.2 * (GetParam() - 100);
    EXPECT_NEAR(tipY - 2 * 0.03 * zoom, points[1].y, 0.5);
    EXPECT_EQ(Z(10), points[0].y);
}

TEST(imgPortArrowheads, SizeFollowsPenWidthAndDampedZoom)
{
    imgPort port;
    port.BeginDraw(nullptr);
    struct Case { int zoom; int width; double size; };
    const Case cases[] = {
        {100, 1, 4.2}, {100, 2, 4.2 * (0.2 * 2 + 1) / 1.4}, {100, 5, 6.0}, {200, 2, 5.04},
        {500, 1, 16.2}, {50, 1, 2.1}, {10, 1, 0.42}, {1, 1, 0.03 * 1.4 * 1},
    };
    for (const Case& c : cases) {
        port.SetZoom(uint16_t(c.zoom));
        EXPECT_NEAR(c.size, port.ArrowheadSize(c.width), 1e-9) << c.zoom << " " << c.width;
    }
}

TEST(imgPortArrowheads, StylesThatKeepOrShortenTheLineEnd)
{
    imgPort port;
    port.BeginDraw(nullptr);
    port.Working().penWidth = 1;
    struct Case { int style; int pulledBack; };
    // At zoom 100 on a horizontal line m = 3: filled heads pull back by 6.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 6}, {7, 6}, {10, 0}, {11, 6}, {16, 0},
                          {19, 0}, {20, 6}, {22, 0}, {24, 6}, {25, 6}, {47, 6}, {48, 0}, {60, 0}};
    for (const Case& c : cases) {
        POINT points[2] = {{10, 10}, {100, 10}};
        port.ShortenForArrow(points, 2, c.style, 0);
        EXPECT_EQ(10 + c.pulledBack, points[0].x) << "style " << c.style;
    }
    // Slanted: 1.5m, except style 24 which keeps 2m; never past the other end.
    POINT slanted[2] = {{0, 0}, {30, 40}};
    port.ShortenForArrow(slanted, 2, 4, 1);
    EXPECT_EQ(30 - 3, slanted[1].x); // 4.5 units along (3, 4) / 5
    EXPECT_EQ(40 - 4, slanted[1].y);
    POINT shortLine[2] = {{0, 0}, {2, 0}};
    port.ShortenForArrow(shortLine, 2, 4, 1);
    EXPECT_EQ(0, shortLine[1].x);
    POINT single[2] = {{5, 5}, {5, 5}};
    port.ShortenForArrow(single, 2, 4, 1);
    EXPECT_EQ(5, single[1].x);
}

TEST_P(LinesTest, InsideHeadsPointAlongTheLineFromTheEndThatHasAHead)
{
    const VPoint points[4] = {VPoint(40, 10), VPoint(40, 60), VPoint(40, 110), VPoint(40, 160)};
    const int y = Z(40), w = imgPort::ScaleByPercent(1, GetParam());
    const int reach = int(3 * port.ArrowheadSize(w)) + 1;
    // Head pixels: black pixels beside the line, off its own rows.
    auto headPixels = [&](int from, int to) {
        int count = 0;
        for (int x = from; x < to; ++x)
            for (int dy = w; dy <= w + 8; ++dy)
                count += (surface.Pixel(x, y - dy) == kBlack) + (surface.Pixel(x, y + dy) == kBlack);
        return count;
    };

    // Inside 4 and end 2: heads at the inner points pointing forward.
    ASSERT_TRUE(port.DrawPolylineWith(points, 4, VColor::kBlack, -1, -1, 0, 4, 2, 0));
    for (int inner : {Z(60), Z(110)}) {
        EXPECT_GT(headPixels(inner - reach, inner), 0) << inner;
        EXPECT_EQ(0, headPixels(inner + 1, inner + reach)) << inner;
    }

    // Begin 2 instead: they point back.
    surface.Fill(kWhite);
    ASSERT_TRUE(port.DrawPolylineWith(points, 4, VColor::kBlack, -1, -1, 2, 4, 0, 0));
    for (int inner : {Z(60), Z(110)}) {
        EXPECT_EQ(0, headPixels(inner - reach, inner)) << inner;
        EXPECT_GT(headPixels(inner + 1, inner + reach), 0) << inner;
    }

    // Two points with begin 2 and inside 4: only the begin bar.
    surface.Fill(kWhite);
    ASSERT_TRUE(port.DrawPolylineWith(points, 2, VColor::kBlack, -1, -1, 2, 4, 0, 0));
    EXPECT_GT(headPixels(Z(10), Z(10) + reach), 0);
    EXPECT_EQ(0, headPixels(Z(10) + reach, 260));
}

TEST_P(LinesTest, HollowTriangleOfAHairlineIsWhiteInsideAtHighZoom)
{
    // Document pen width 0: the inside is white at a zoom above 400, filled
    // in the pen colour with a white inner copy otherwise.
    port.SetZoom(500);
    port.LoadWorkingState();
    port.Working().penWidth = 1;
    port.DrawArrowhead(20, 100, 200, 100, 1, 7);
    const double s = port.ArrowheadSize(1);
    EXPECT_NEAR(16.2, s, 1e-9);
    EXPECT_EQ(kWhite, surface.Pixel(20 + int(0.3 * s), 100));
    EXPECT_EQ(kBlack, surface.Pixel(20 + int(2 * s), 100));

    surface.Fill(kWhite);
    port.SetZoom(100);
    port.DrawArrowhead(20, 100, 200, 100, 1, 7);
    EXPECT_EQ(kBlack, surface.Pixel(21, 100));
    EXPECT_EQ(kWhite, surface.Pixel(20 + 5, 100)) << "the white inner copy";
}

TEST_P(LinesTest, HeadlessStylesAndDegenerateSegmentsDrawNothing)
{
    port.LoadWorkingState();
    for (int style : {0, 1, 19, 25, 47, 48, 49, 1000, -5})
        port.DrawArrowhead(50, 50, 150, 90, 1, style);
    for (int style = 2; style <= 24; ++style)
        port.DrawArrowhead(100, 100, 100, 100, 1, style); // no direction
    EXPECT_EQ(0, surface.CountPixels(kBlack));
    for (int style = 2; style <= 24; ++style) {
        if (style == 19)
            continue;
        surface.Fill(kWhite);
        port.DrawArrowhead(100, 100, 200, 160, 3, style);
        EXPECT_GT(surface.CountPixels(kBlack), 0) << "style " << style;
        EXPECT_EQ(0, surface.CountPixels(RECT{0, 0, 90, 260}, kBlack)) << "style " << style << " stays on the line's side";
    }
}

TEST(imgPortWorkingFill, DevicePrimitivesGiveTheWorkingFillBackAfterPaintingWithThePen)
{
    // Callers that map their own points draw with the working state as it
    // stands, call after call: pattern pens, dashes and heads that paint with
    // the pen's colour must leave the fill as they found it.
    LoadPatternBrushes(::GetModuleHandleA(nullptr));
    DibSurface surface(120, 120);
    imgPort port;
    port.BeginDraw(surface.DC());
    const POINT line[3] = {{10, 10}, {100, 10}, {60, 90}};
    struct Case { const char* what; int32_t penKind; int32_t lineStyle; int16_t arrow; };
    const Case cases[] = {
        {"pattern pen", 9, 0, 0}, {"dashed pattern pen", 9, kLineDashed, 0},
        {"solid pen with heads", kPortColor, 0, 7}, {"pattern pen with round heads", 9, 0, 23},
    };
    for (const Case& c : cases) {
        port.LoadWorkingState();
        port.Working().SetPen(VColor::kBlack, c.penKind, 3);
        port.Working().SetFill(VColor::kRed, kPortColor);
        port.Working().lineStyle = c.lineStyle;
        port.Working().beginArrow = port.Working().endArrow = c.arrow;
        ASSERT_TRUE(port.DrawPolylinePoints(line, 3)) << c.what;
        ASSERT_TRUE(port.DrawPolygonPoints(line, 3, imgPort::kFrame | imgPort::kFill)) << c.what;
        EXPECT_EQ(kPortColor, port.Working().fillKind) << c.what;
        EXPECT_EQ(VColor::kRed.ToColorRef(), port.Working().fillColor.ToColorRef()) << c.what;
        EXPECT_EQ(3, port.Working().penWidth) << c.what;
    }
    port.EndDraw();
    FreePatternBrushes();
}

namespace {

// What a head leaves around one point: some pen-coloured pixel, white paint,
// or the untouched background.
enum class Seen { kInk, kWhite, kBare };

// A telling point of a head, in head sizes s from the tip: `along` towards
// the line's other point and `across` to its side (the line turned a quarter
// turn), or with `axes` set plain device offsets on each axis towards the
// other point.
struct Probe {
    double along, across;
    Seen seen;
    bool axes = false;
};

struct HeadCase {
    int style;
    std::vector<Probe> probes;
};

const COLORREF kBackground = RGB(0, 255, 255);

// Heads drawn on a cyan surface at zoom 100 with a line width of 20 device
// units, so that s = 0.03 x (0.2 x 20 + 1) x 100 = 15.
class HeadTable : public ::testing::Test {
protected:
    static constexpr int32_t kLineWidth = 20;
    static constexpr double kSize = 15;

    void SetUp() override
    {
        port.BeginDraw(surface.DC());
        port.SetPen(VColor::kBlack, kPortColor, 1);
        port.LoadWorkingState();
        ASSERT_NEAR(kSize, port.ArrowheadSize(kLineWidth), 1e-9);
    }
    void TearDown() override { port.EndDraw(); }

    void Draw(int style, POINT tip, POINT other)
    {
        surface.Fill(kBackground);
        tip_ = tip;
        const double dx = other.x - tip.x, dy = other.y - tip.y, length = std::hypot(dx, dy);
        ux_ = dx / length;
        uy_ = dy / length;
        port.DrawArrowhead(tip.x, tip.y, other.x, other.y, kLineWidth, style);
    }
    POINT Where(const Probe& p) const
    {
        const double ox = p.axes ? p.along * (ux_ > 0 ? 1 : -1) : p.along * ux_ - p.across * uy_;
        const double oy = p.axes ? p.across * (uy_ > 0 ? 1 : -1) : p.along * uy_ + p.across * ux_;
        return POINT{LONG(std::lround(tip_.x + kSize * ox)), LONG(std::lround(tip_.y + kSize * oy))};
    }
    // Within one pixel of the point, so that rounding never decides.
    bool Shows(const Probe& p) const
    {
        const POINT at = Where(p);
        const RECT box = {at.x - 1, at.y - 1, at.x + 2, at.y + 2};
        switch (p.seen) {
        case Seen::kInk: return surface.CountPixels(box, kBlack) > 0;
        case Seen::kWhite: return surface.AllPixels(box, kWhite);
        case Seen::kBare: return surface.AllPixels(box, kBackground);
        }
        return false;
    }
    // The probes of `table` that the drawing on the surface does not show.
    std::string Misses(const HeadCase& table) const
    {
        std::string misses;
        for (const Probe& p : table.probes)
            if (!Shows(p)) {
                const POINT at = Where(p);
                misses += " (" + std::to_string(p.along) + ", " + std::to_string(p.across) + ") at " +
                          std::to_string(at.x) + "," + std::to_string(at.y);
            }
        return misses;
    }

    DibSurface surface{260, 260};
    imgPort port;
    POINT tip_ = {0, 0};
    double ux_ = 1, uy_ = 0;
};

constexpr Seen kInk = Seen::kInk, kPaint = Seen::kWhite, kBare = Seen::kBare;

// A horizontal line: bars sit s behind the tip, second heads 2s further
// back, circles are centred on the line.
const std::vector<HeadCase> kHorizontalHeads = {
    {2, {{1, 0, kInk}, {1, 0.6, kInk}, {0, 0, kBare}, {1.5, 0, kBare}, {2, 0, kBare}, {3, 0, kBare}, {4, 0, kBare}}},
    {3, {{1, 0, kInk}, {3, 0, kInk}, {3, -0.6, kInk}, {2, 0, kBare}, {1.5, 0, kBare}, {4, 0, kBare}}},
    {4, {{0.9, 0, kInk}, {1.5, 0, kInk}, {1.8, 0, kInk}, {1.8, 0.6, kInk}, {1, 0.8, kBare}, {2.5, 0, kBare},
         {3, 0.75, kBare}, {3.5, 0, kBare}}},
    {5, {{1, 0, kInk}, {1.5, 0.6, kInk}, {1.8, 0, kBare}, {3, 0, kBare}}},
    {6, {{1.5, 0, kInk}, {3.5, 0, kInk}, {3.8, 0.6, kInk}, {3, 0.8, kBare}, {4.5, 0, kBare}}},
    {7, {{0.15, 0, kInk}, {1.92, 0, kInk}, {1.2, 0, kPaint}, {2.5, 0, kBare}, {3.5, 0, kBare}}},
    {8, {{0.15, 0, kInk}, {0.9, 0, kPaint}, {1.8, 0, kBare}, {3, 0, kBare}}},
    {9, {{0.15, 0, kInk}, {1.2, 0, kPaint}, {3.2, 0, kPaint}, {3.92, 0, kInk}, {4.5, 0, kBare}}},
    {10, {{0.2, 0.1, kInk}, {1, 0.5, kInk}, {1, -0.5, kInk}, {1, 0, kBare}, {1.5, 0, kBare}, {2, 0, kBare},
          {3, 0.5, kBare}}},
    // The forked tail: prongs back to 4s on both sides, open between them.
    {11, {{1.5, 0, kInk}, {3, 0.75, kInk}, {3, -0.75, kInk}, {3, 0, kBare}, {4.5, 0.75, kBare}}},
    {12, {{0.2, 0.1, kInk}, {1, 0.5, kInk}, {2.2, 0.1, kInk}, {3, 0.5, kInk}, {1, 0, kBare}, {1.5, 0, kBare},
          {3.5, 0, kBare}, {5, 0.5, kBare}}},
    {13, {{0.2, 0.9, kInk}, {1, 0.5, kInk}, {0.3, 0, kBare}, {3, 1, kBare}, {0.1, 1.95, kBare}}},
    {14, {{0.2, 0.9, kInk}, {3, 1, kInk}, {3, -1, kInk}, {4, 0, kInk}, {3, 0, kBare}, {2, 1, kBare}}},
    {15, {{0.2, 0.9, kInk}, {0.1, 1.95, kInk}, {2, 1, kInk}, {2, -1, kInk}, {3, 0.5, kInk}, {3, 0, kBare}}},
    {16, {{0, 0, kInk}, {1, 1, kInk}, {1, -1, kInk}, {2, 0, kInk}, {1, 0, kBare}, {0, 0.9, kBare}, {3, 0, kBare}}},
    {17, {{0, 0, kInk}, {1, 1, kInk}, {3, 0, kInk}, {3, 0.6, kInk}, {1, 0, kBare}, {4, 0, kBare}}},
    {18, {{1, 0, kInk}, {1, 0.6, kInk}, {3, 1, kInk}, {4, 0, kInk}, {3, 0, kBare}, {0, 0, kBare}, {0.2, 0.9, kBare}}},
    {20, {{1, 0, kInk}, {1, 0.85, kInk}, {1, -0.85, kInk}, {0.4, 0.65, kInk}, {0.1, 0.9, kBare}, {2.5, 0, kBare}}},
    {21, {{1, 0, kInk}, {0.15, 0.85, kInk}, {1.85, -0.85, kInk}, {2.5, 0, kBare}, {1, 1.3, kBare}}},
    {22, {{0, 0.9, kInk}, {1, 1, kInk}, {2, 0.5, kInk}, {1, 0, kBare}, {1, 0.5, kBare}, {2.5, 0, kBare}}},
    {23, {{0, 0, kInk}, {1, 1, kInk}, {2, 0, kInk}, {1, 0, kPaint}, {0, 0.9, kBare}, {2.5, 0, kBare}}},
    {24, {{1, 0, kInk}, {1, 0.7, kInk}, {0.3, 0, kInk}, {0.3, 0.8, kBare}, {1.8, 0.7, kBare}, {2.5, 0, kBare}}},
};

// A slanted line (3, 4): bars sit 1.5s behind the tip, second heads 1.5s
// further back, circles fill the square from the tip 2s along each axis.
const std::vector<HeadCase> kSlantedHeads = {
    {2, {{1.5, 0, kInk}, {1.5, 0.6, kInk}, {1, 0, kBare}, {2.5, 0, kBare}}},
    {3, {{1.5, 0, kInk}, {3, 0, kInk}, {2.25, 0, kBare}, {3.5, 0, kBare}}},
    {6, {{1.5, 0, kInk}, {3.2, 0, kInk}, {3.8, 0, kBare}}},
    {9, {{1.2, 0, kPaint}, {2.7, 0, kPaint}, {3.4, 0, kInk}, {3.9, 0, kBare}}},
    {11, {{1.5, 0, kInk}, {3, 0.75, kInk}, {3, -0.75, kInk}, {3, 0, kBare}}},
    {12, {{1, 0.5, kInk}, {2.5, 0.5, kInk}, {3.5, 0.5, kBare}}},
    {16, {{1, 1, kBare, true}, {0, 1, kInk, true}, {1, 0, kInk, true}, {2, 1, kInk, true}, {1, 2, kInk, true},
          {-0.4, 0.8, kBare, true}}},
    {17, {{0, 1, kInk, true}, {1, 1, kBare, true}, {3, 0, kInk}, {3.5, 0, kBare}}},
    {20, {{1, 1, kInk, true}, {0.5, 0.5, kInk, true}, {-0.4, 0.8, kBare, true}, {2.3, 2.3, kBare, true}}},
};

} // namespace

TEST_F(HeadTable, EachHeadOnAHorizontalLineShowsItsTellingPixelsAndNoOtherHeadDoes)
{
    for (const HeadCase& head : kHorizontalHeads) {
        // Pointing right and, mirrored, pointing left.
        Draw(head.style, POINT{40, 130}, POINT{240, 130});
        EXPECT_EQ("", Misses(head)) << "style " << head.style << " pointing right";
        for (const HeadCase& other : kHorizontalHeads)
            if (other.style != head.style) {
                EXPECT_NE("", Misses(other)) << "style " << head.style << " passes for style " << other.style;
            }
        Draw(head.style, POINT{220, 130}, POINT{20, 130});
        EXPECT_EQ("", Misses(head)) << "style " << head.style << " pointing left";
    }
}

TEST_F(HeadTable, EachHeadOnASlantedLineShowsItsTellingPixels)
{
    for (const HeadCase& head : kSlantedHeads) {
        Draw(head.style, POINT{50, 40}, POINT{50 + 3 * 40, 40 + 4 * 40});
        EXPECT_EQ("", Misses(head)) << "style " << head.style << " down to the right";
        Draw(head.style, POINT{210, 220}, POINT{210 - 3 * 40, 220 - 4 * 40});
        EXPECT_EQ("", Misses(head)) << "style " << head.style << " up to the left";
    }
}
