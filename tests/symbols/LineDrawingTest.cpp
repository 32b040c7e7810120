// Lines drawn on a DIB section: curves, polygons, arrowheads, gaps and jumps
// where connecting lines cross, point handles and polygon regions.
#include <gtest/gtest.h>

#include "SymbolDrawTestSupport.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineCrossing.h"
#include "symbols/OVObjectKind.h"

#include <cmath>

namespace {

using Points = std::vector<OVLinePoint>;

// Draws through the symbol managers onto a bitmap surface and then reads pixels back. Coordinates
// in the tests are drawing units, which the helpers turn into device pixels by the current zoom,
// so the same expectations serve 100 and 200 percent.
class LineDrawingTest : public ::testing::Test, public DrawingFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prepared);
        // Fetched for kKindLine but also used for connecting lines, open lines and polygons below.
        // The name check that follows confirms that the cast fits.
        lines = static_cast<LineSymbolManager*>(document->GetSymbolManager(kKindLine));
        ASSERT_TRUE(lines->IsKindOf(LineSymbolManager::ClassName()));
    }

    // A black line of pen width 1 without line ends, its rectangle the bounds
    // of its path.
    OVObjectId PlaceLine(int32_t kind, const Points& path)
    {
        // With the path's own bounds as rectangle, the path is placed at scale 1 and its points
        // can be read as positions in the drawing.
        const OVObjectId id = Place(kind, GetLinePointsBounds(path.data(), int32_t(path.size())));
        OVObjectRecord* record = Record(id);
        // Pen, fill, line ends and style are all set here, so document defaults cannot alter the
        // pixels that the tests count.
        record->penKind = kPortColor;
        record->penColor = VColor::kBlack;
        record->penWidth = 1;
        record->fillKind = kPortColor;
        // Red differs from the black pen and the white background, so a pixel tells fill, frame
        // and empty surface apart.
        record->fillColor = VColor::FromColorRef(kRedPixel);
        record->beginLineEnd = record->endLineEnd = record->insideLineEnd = 0;
        record->lineStyle = 0;
        EXPECT_TRUE(lines->SetPathPoints(record->fieldsRecord, path.data(), int32_t(path.size())));
        return id;
    }
    void SetCrossings(OVObjectId line, const std::vector<OVLineCrossing>& crossings)
    {
        // Plants the list directly; no other line has to exist for a crossing to be drawn.
        SetKeyField(line, kKeyNodeConectors, OVLineCrossing::ListBytes(crossings));
    }
    // Whether a pixel within one device pixel of the drawing point is black.
    bool BlackNear(double v, double h) const
    {
        // Rounds to the nearest pixel and then allows one to either side, since flattening and the
        // pen's position can shift the line a little. At 200 percent that tolerance is half a
        // drawing unit.
        const int x = int(std::lround(h * Zoom() / 100)), y = int(std::lround(v * Zoom() / 100));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (surface.Pixel(x + dx, y + dy) == kBlackPixel)
                    return true;
        return false;
    }
    // Black device pixels in a box given in drawing units.
    int BlackIn(int top, int left, int bottom, int right) const
    {
        const int z = Zoom();
        // RECT takes left, top, right, bottom, while the parameters follow the drawing's order of
        // top first. Multiplying before dividing keeps the integer scaling exact at both zooms
        // used.
        return surface.CountPixels(RECT{left * z / 100, top * z / 100, right * z / 100, bottom * z / 100},
                                   kBlackPixel);
    }
    int WhiteOnRow(int v, int from, int to) const
    {
        const int z = Zoom();
        int white = 0;
        // The end is not included: from 30 to 70 at 200 percent, pixels 60 to 139 are looked at.
        for (int x = from * z / 100; x < to * z / 100; ++x)
            white += surface.Pixel(x, v * z / 100) == kWhitePixel;
        return white;
    }

    LineSymbolManager* lines = nullptr;
};

TEST_F(LineDrawingTest, ACurvedLineFollowsItsQuadraticAtBothZooms)
{
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        Restart(zoom);
        // One step of depth doubles the pieces of a curve, so a curve has 16 pieces at 100 percent
        // and 32 at 200.
        EXPECT_EQ(LineSymbolManager::DrawingDepth(port), zoom > 100 ? 5 : 4);
        const OVObjectId line = PlaceLine(kKindLine, {{10, 10}, {10, 130, OVLinePoint::kCurve}, {130, 130}});
        ASSERT_TRUE(Base()->Draw(Top(), line, &port));
        for (int i = 0; i <= 16; ++i) {
            const double t = i / 16.0;
            // The quadratic with control point (10, 130), worked out independently of the line
            // manager. At t = 0.5 it gives h = 2.5 + 65 + 32.5 = 100 and v = 2.5 + 5 + 32.5 = 40.
            const double h = (1 - t) * (1 - t) * 10 + 2 * t * (1 - t) * 130 + t * t * 130;
            const double v = (1 - t) * (1 - t) * 10 + 2 * t * (1 - t) * 10 + t * t * 130;
            EXPECT_TRUE(BlackNear(v, h)) << "t = " << t;
        }
        EXPECT_EQ(At(10, 130), kWhitePixel) << "the control point is off the curve";
        EXPECT_EQ(At(70, 70), kWhitePixel) << "not the chord either";
        EXPECT_EQ(At(15, 125), kWhitePixel) << "nor the corner of a polyline";
        TopDrawing()->DeleteObject(line);
    }
}

TEST(LineDrawingDepth, PrintingFlattensByTheZoom)
{
    DibSurface surface(8, 8);
    imgPort port;
    // Indexed by hundreds of percent and sampled in the middle of each: 50 and 150 give depth 3,
    // 250 to 550 give 4, 650 to 950 give 5, and 1050 and 1150 give 6.
    const int expected[] = {3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6};
    for (int hundreds = 0; hundreds < 12; ++hundreds) {
        port.BeginDraw(surface.DC(), nullptr, true);
        port.SetZoom(uint16_t(hundreds * 100 + 50));
        EXPECT_EQ(LineSymbolManager::DrawingDepth(port), expected[hundreds]) << hundreds;
        port.EndDraw();
    }
    port.BeginDraw(surface.DC());
    // While a region is being recorded the depth is 3, lower than the 4 that the screen gets at
    // 100 percent.
    port.OpenRegion();
    EXPECT_EQ(LineSymbolManager::DrawingDepth(port), 3);
    // The region handle passes to the caller, who has to delete it. Nothing was drawn into this
    // one, so a null handle is allowed for.
    HRGN region = nullptr;
    port.CloseRegion(&region);
    if (region)
        ::DeleteObject(region);
    port.EndDraw();
}

TEST_F(LineDrawingTest, APolygonIsFilledAndFramedAndGivesItsRegion)
{
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        Restart(zoom);
        // The closing edge runs from (140, 140) back to (20, 20), along v = h. The inside is
        // therefore where h is greater than v, as at (50, 110), and the mirrored point (110, 50)
        // is outside although it lies within the bounding rectangle.
        const OVObjectId polygon = PlaceLine(kKindPolygon, {{20, 20}, {20, 140}, {140, 140}});
        Record(polygon)->closedOutline = 1;
        ASSERT_TRUE(Base()->Draw(Top(), polygon, &port));
        EXPECT_EQ(At(50, 110), kRedPixel) << "inside";
        EXPECT_EQ(At(110, 50), kWhitePixel) << "outside, beyond the closing edge";
        EXPECT_TRUE(BlackNear(20, 80)) << "the first edge";
        EXPECT_TRUE(BlackNear(80, 140)) << "the second";
        EXPECT_TRUE(BlackNear(80, 80)) << "the closing edge";

        HRGN region = nullptr;
        ASSERT_TRUE(lines->GetOutlineRegion(&region, kKindPolygon, Record(polygon)->bounds,
                                            Record(polygon)->fieldsRecord, &port));
        // PtInRegion takes x before y and device pixels, so the inside point v = 50, h = 110
        // appears here swapped and scaled by the zoom.
        EXPECT_TRUE(::PtInRegion(region, 110 * zoom / 100, 50 * zoom / 100));
        EXPECT_FALSE(::PtInRegion(region, 50 * zoom / 100, 110 * zoom / 100));
        ::DeleteObject(region);
        TopDrawing()->DeleteObject(polygon);
    }
}

TEST_F(LineDrawingTest, FewerThanTwoPointsDrawNothing)
{
    const OVObjectId one = PlaceLine(kKindLine, {{30, 30}});
    const OVObjectId none = Place(kKindPolygon, VRect(10, 10, 50, 50));
    // Covers a path with a single point and an object with no path at all. Both calls report
    // false, and the count below shows that no pixel was touched.
    EXPECT_FALSE(Base()->Draw(Top(), one, &port));
    EXPECT_FALSE(Base()->Draw(Top(), none, &port));
    EXPECT_EQ(surface.CountPixels(kWhitePixel), surface.Width() * surface.Height());
}

// Adds a line with planted crossings, so gaps and jumps can be checked without a second line whose
// pixels would get in the way.
class LineCrossingDrawingTest : public LineDrawingTest {
protected:
    // A horizontal connecting line on row 60 from 10 to 150 crossed at 50 and
    // 110, with arrowheads at both ends or none.
    OVObjectId CrossedLine(bool arrows)
    {
        const OVObjectId line = PlaceLine(kKindConnectingLine, {{60, 10}, {60, 150}});
        // Both ends get the same value, so the two heads can be compared with a plain line in the
        // same way.
        Record(line)->beginLineEnd = Record(line)->endLineEnd = int16_t(arrows ? 2 : 0);
        // The ids 7 and 8 are not taken from placed lines; what matters here is the segment, which
        // is 1 for a line of two points, and the point.
        SetCrossings(line, {{7, 1, VPoint(60, 50)}, {8, 1, VPoint(60, 110)}});
        return line;
    }
    void UseNodes(uint8_t style, uint8_t size)
    {
        document->GetDefaults()->lineCrossings = style;
        document->GetDefaults()->crossingNodeSize = size;
    }
};

TEST_F(LineCrossingDrawingTest, SkippingLeavesGapsOfTwiceTheNodeSize)
{
    // Set once ahead of the loop: the document's defaults stay in force when Restart changes the
    // zoom.
    UseNodes(2, 8);
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        Restart(zoom);
        ASSERT_TRUE(Base()->Draw(Top(), CrossedLine(false), &port));
        EXPECT_EQ(At(60, 50), kWhitePixel);
        EXPECT_EQ(At(60, 110), kWhitePixel);
        EXPECT_EQ(At(60, 30), kBlackPixel);
        EXPECT_EQ(At(60, 80), kBlackPixel);
        EXPECT_EQ(At(60, 140), kBlackPixel);
        // Each gap runs from 8 before its crossing to 8 after it, less what
        // the pen's ends cover (the pen is as wide as the zoom makes it).
        EXPECT_NEAR(WhiteOnRow(60, 30, 70), 16 * zoom / 100, zoom / 100);
        // With node size 8 the gap around 110 runs from 102 to 118: 16 pixels at 100 percent and
        // 32 at 200, with one or two pixels of tolerance.
        EXPECT_NEAR(WhiteOnRow(60, 90, 130), 16 * zoom / 100, zoom / 100);
        EXPECT_EQ(BlackIn(40, 40, 59, 60), 0) << "no jump above the gap";
    }
}

TEST_F(LineCrossingDrawingTest, JumpingBridgesEachGapWithAnArch)
{
    // With size 8 the gap around 50 goes from 42 to 58, and the arch reaches v = 52, which is 60
    // less 8.
    UseNodes(3, 8);
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        Restart(zoom);
        ASSERT_TRUE(Base()->Draw(Top(), CrossedLine(false), &port));
        for (int crossing : {50, 110}) {
            EXPECT_EQ(At(60, crossing), kWhitePixel) << crossing;
            EXPECT_TRUE(BlackNear(52, crossing)) << crossing << ": the arch's top, the node size above";
            EXPECT_TRUE(BlackNear(58, crossing - 7)) << crossing << ": it rises from the gap's ends";
            EXPECT_TRUE(BlackNear(58, crossing + 7)) << crossing;
            // The box stops at v = 50, two units short of the arch's top, to leave room for the
            // pen.
            EXPECT_EQ(BlackIn(40, crossing - 10, 50, crossing + 10), 0) << crossing << ": no higher";
            EXPECT_EQ(BlackIn(61, crossing - 10, 80, crossing + 10), 0) << crossing << ": nothing below";
        }
    }
}

TEST_F(LineCrossingDrawingTest, ArrowheadsStayAtTheRealEnds)
{
    for (uint8_t style : {2, 3}) {
        UseNodes(style, 8);
        for (int zoom : {100, 200}) {
            SCOPED_TRACE(std::to_string(style) + " at " + std::to_string(zoom));
            // Black pixels in four windows, once without and once with arrowheads. The counts are
            // compared within the same style and zoom, so no absolute number has to be known.
            int plain[4] = {}, headed[4] = {};
            for (bool arrows : {false, true}) {
                // Starts from a blank surface, or the plain line would still be counted together
                // with the headed one.
                Restart(zoom);
                const OVObjectId line = CrossedLine(arrows);
                ASSERT_TRUE(Base()->Draw(Top(), line, &port));
                int* counts = arrows ? headed : plain;
                // The line starts at h = 10 and the first gap begins at 42, so this window holds
                // the start alone. The window at the other end begins at 135, past the second gap,
                // which closes at 118.
                counts[0] = BlackIn(45, 0, 75, 25);    // the start
                counts[1] = BlackIn(45, 30, 75, 70);   // around the first crossing
                counts[2] = BlackIn(45, 90, 75, 130);  // around the second
                counts[3] = BlackIn(45, 135, 75, 160); // the end
                TopDrawing()->DeleteObject(line);
            }
            EXPECT_GT(headed[0], plain[0]) << "a head at the start";
            EXPECT_GT(headed[3], plain[3]) << "a head at the end";
            // Gaps cut the line into pieces whose inner ends must stay bare, so the count there
            // may not change at all when heads are switched on.
            EXPECT_EQ(headed[1], plain[1]) << "none at the first gap or its jump";
            EXPECT_EQ(headed[2], plain[2]) << "none at the second";
        }
    }
}

TEST_F(LineCrossingDrawingTest, CrossingsAreDrawnOnlyWhenTheDocumentAsksAndTheListIsSound)
{
    struct Case {
        const char* name;
        uint8_t style;
        std::vector<uint8_t> list;
        bool gapAt50;
        bool gapAt110;
    };
    std::vector<uint8_t> sound = OVLineCrossing::ListBytes({{7, 1, VPoint(60, 50)}, {8, 1, VPoint(60, 110)}});
    std::vector<uint8_t> oversized = sound;
    // Raises the count to 3 while the bytes still hold two entries.
    oversized[0] = 3;
    // A list whose count does not fit its bytes is dropped whole, whereas an entry with an
    // impossible segment is dropped by itself and its neighbour still makes a gap. A line of two
    // points has segment 1 and no other.
    const Case cases[] = {
        {"crossings off", 0, sound, false, false},
        {"style 1 is off too", 1, sound, false, false},
        {"a count beyond the bytes", 2, oversized, false, false},
        {"a segment that is not the line's", 2,
         OVLineCrossing::ListBytes({{7, 2, VPoint(60, 50)}, {8, 1, VPoint(60, 110)}}), false, true},
        {"segment 0", 2, OVLineCrossing::ListBytes({{7, 0, VPoint(60, 50)}, {8, 1, VPoint(60, 110)}}), false, true},
        {"a negative segment", 2, OVLineCrossing::ListBytes({{7, 1, VPoint(60, 50)}, {8, -1, VPoint(60, 110)}}),
         true, false},
        {"an empty list", 2, OVLineCrossing::ListBytes({}), false, false},
    };
    for (const Case& c : cases) {
        Restart(100);
        UseNodes(c.style, 8);
        const OVObjectId line = PlaceLine(kKindConnectingLine, {{60, 10}, {60, 150}});
        // Written as raw bytes and not through SetCrossings, so that the damaged list reaches the
        // drawing code unchanged.
        SetKeyField(line, kKeyNodeConectors, c.list);
        ASSERT_TRUE(Base()->Draw(Top(), line, &port)) << c.name;
        EXPECT_EQ(At(60, 50) == kWhitePixel, c.gapAt50) << c.name;
        EXPECT_EQ(At(60, 110) == kWhitePixel, c.gapAt110) << c.name;
        // Halfway between the crossings the line must be there in all cases: a bad list costs the
        // gaps, not the line.
        EXPECT_EQ(At(60, 80), kBlackPixel) << c.name;
        TopDrawing()->DeleteObject(line);
    }
}

TEST_F(LineDrawingTest, PointHandlesAreFilledForLinesAndHollowForConnectingLines)
{
    struct Case {
        int32_t kind;
        bool locked;
        COLORREF centre;
        COLORREF edge;
    };
    // The centre tells a filled handle from a hollow one, while the pixel 3 above it lies on the
    // handle in both forms and is black.
    const Case cases[] = {
        {kKindLine, false, kBlackPixel, kBlackPixel},
        {kKindConnectingLine, false, kWhitePixel, kBlackPixel},
        {kKindOpenLine, false, kWhitePixel, kBlackPixel},
    };
    for (const Case& c : cases) {
        Restart(100);
        const OVObjectId line = PlaceLine(c.kind, {{40, 40}, {40, 120}, {100, 120}});
        ASSERT_TRUE(lines->DrawHandles(Top(), line, &port));
        for (VPoint point : {VPoint(40, 40), VPoint(40, 120), VPoint(100, 120)}) {
            EXPECT_EQ(At(point.v, point.h), c.centre) << c.kind;
            EXPECT_EQ(At(point.v - 3, point.h), c.edge) << c.kind;
        }
        EXPECT_EQ(At(40, 80), kWhitePixel) << "handles only, no line";
        // Handles are drawn by inverting, so a second identical call takes them off again and the
        // whole surface must be white.
        ASSERT_TRUE(lines->DrawHandles(Top(), line, &port));
        EXPECT_EQ(surface.CountPixels(kWhitePixel), surface.Width() * surface.Height()) << "drawn twice, gone";
        TopDrawing()->DeleteObject(line);
    }
}

} // namespace
