// The ruler scale in the three units at several zooms, and the ticks and
// labels a bar paints, also after scrolling.
#include "ChartViewFixture.h"

#include "view/OVRulerBar.h"

namespace {

// A division is the distance in pixels between labelled ticks. Its length and the label step are
// chosen together, so that labels neither crowd nor drift apart as the zoom changes.
TEST(RulerScale, DivisionsAndLabelsFollowTheUnitAndTheZoom)
{
    struct Case {
        int unit, zoom;
        double division;
        const char* labels[3];
    };
    // Unit 1 at 200 has 144 pixels to the unit, so a division of 72 is worth 0.5. Unit 3 at 300
    // has 3 pixels to the unit, so 25 units make 75. For unit 2 at 100, two units of 72 / 2.54
    // pixels give 56.692913, rounded here to six places, hence the tolerance below.
    const Case cases[] = {
        {1, 100, 72, {"0", "1", "2"}},
        {1, 200, 72, {"0.0", "0.5", "1.0"}},
        {1, 50, 36, {"0", "1", "2"}},
        {2, 100, 56.692913, {"0", "2", "4"}},
        {2, 200, 56.692913, {"0.0", "1.0", "2.0"}},
        {3, 100, 50, {"0", "50", "100"}},
        {3, 300, 75, {"0", "25", "50"}},
    };
    for (const Case& c : cases) {
        const OVRulerBar::Scale scale = OVRulerBar::ScaleFor(c.unit, c.zoom);
        ASSERT_TRUE(scale.valid);
        EXPECT_NEAR(scale.division, c.division, 1e-6) << c.unit << " at " << c.zoom;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(OVRulerBar::Label(scale, i), c.labels[i]) << c.unit << " at " << c.zoom;
    }
    // An unknown unit is reported through valid, which must be tested before the other fields are
    // used.
    EXPECT_FALSE(OVRulerBar::ScaleFor(0, 100).valid);
    EXPECT_FALSE(OVRulerBar::ScaleFor(7, 100).valid);
}

// Fixture with both rulers shown and a drawing large enough for the view to scroll.
class RulerPaint : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        // Set before ShowRulers, which makes the bars that the next line asks for.
        Document()->GetDefaults()->rulersShown = 1;
        Document()->ShowRulers();
        ASSERT_TRUE(Frame()->GetHorizontalRuler());
        // The drawing grows first, because the scroll size is worked out from it; without the room
        // the scrolling test could not reach 100.
        Drawing()->SetSize(VPoint(3000, 3000));
        view_->SetScrollSizeForZoom();
    }
    // Columns of the horizontal bar whose pixel `length` rows above the
    // bottom edge is black: the ticks of at least that length.
    std::vector<int> TickColumns(int length, int width = 300)
    {
        DibSurface surface(width, OVRulerBar::kThickness);
        Frame()->GetHorizontalRuler()->PaintScale(surface.DC(), RECT{0, 0, width, OVRulerBar::kThickness});
        std::vector<int> columns;
        // Reads one row only: for length 9 the tenth from the bottom, which shorter ticks do not
        // reach.
        for (int x = 0; x < width; ++x)
            if (surface.Pixel(x, OVRulerBar::kThickness - 1 - length) == RGB(0, 0, 0))
                columns.push_back(x);
        return columns;
    }
};

TEST_F(RulerPaint, MajorTicksFallOnEveryDivision)
{
    Document()->GetDefaults()->measurementUnit = 1;
    // The next division would be at 360, outside the 300 columns painted.
    EXPECT_EQ(TickColumns(9), (std::vector<int>{0, 72, 144, 216, 288}));
    // Halves are 7 long, quarters 5, eighths 3.
    const std::vector<int> halves = TickColumns(7);
    EXPECT_NE(std::find(halves.begin(), halves.end(), 36), halves.end());
    const std::vector<int> eighths = TickColumns(3);
    EXPECT_NE(std::find(eighths.begin(), eighths.end(), 9), eighths.end());
    // An eighth of 72 is 9, so nothing finer than eighths may appear before it.
    EXPECT_EQ(std::find(eighths.begin(), eighths.end(), 4), eighths.end());

    Document()->GetDefaults()->measurementUnit = 2;
    const std::vector<int> centimetres = TickColumns(9);
    ASSERT_GE(centimetres.size(), 3u);
    // Positions are cut to whole pixels, not rounded: 56.69 falls on 56 and 113.39 on 113.
    EXPECT_EQ(centimetres[1], 56);
    EXPECT_EQ(centimetres[2], 113);
    EXPECT_EQ(Frame()->GetHorizontalRuler()->BitmapUnit(), 2) << "the picture was made again for the unit";
}

TEST_F(RulerPaint, AfterScrollingTheDivisionsMoveWithTheDrawing)
{
    Document()->GetDefaults()->measurementUnit = 1;
    view_->ScrollToPoint(POINT{100, 0});
    ASSERT_EQ(view_->GetScrollPosition().x, 100);
    // The division starting at 72 begins at -28: its ticks show, its 0 does not.
    EXPECT_EQ(TickColumns(9), (std::vector<int>{44, 116, 188, 260}));
}

TEST_F(RulerPaint, AtTwoHundredPercentMajorTicksStayAtSeventyTwoPixels)
{
    Document()->GetDefaults()->measurementUnit = 1;
    view_->SetViewMode(OVDrawingWindow::kZoom200);
    view_->SetZoom(200);
    EXPECT_EQ(TickColumns(9), (std::vector<int>{0, 72, 144, 216, 288}));
    EXPECT_EQ(Frame()->GetHorizontalRuler()->BitmapZoom(), 200);
}

TEST_F(RulerPaint, AnUnknownUnitPaintsABlankRuler)
{
    Document()->GetDefaults()->measurementUnit = 9;
    // Filled with a colour the ruler does not use, so a pixel left unpainted would be found.
    DibSurface surface(200, OVRulerBar::kThickness, RGB(1, 2, 3));
    Frame()->GetHorizontalRuler()->PaintScale(surface.DC(), RECT{0, 0, 200, OVRulerBar::kThickness});
    EXPECT_TRUE(surface.AllPixels(RECT{0, 0, 200, OVRulerBar::kThickness}, OVRulerBar::kFace));
}

TEST_F(RulerPaint, TheVerticalBarHasItsTicksAtTheRightEdgeAndItsTwoLinesAtTheLeft)
{
    Document()->GetDefaults()->measurementUnit = 1;
    DibSurface surface(OVRulerBar::kThickness, 200);
    Frame()->GetVerticalRuler()->PaintScale(surface.DC(), RECT{0, 0, OVRulerBar::kThickness, 200});
    EXPECT_EQ(surface.Pixel(OVRulerBar::kThickness - 2, 72), RGB(0, 0, 0));
    // The same distance from the edge as TickColumns(9) reads on the horizontal bar, so this is a
    // major tick. Row 100 below lies away from any major tick.
    EXPECT_EQ(surface.Pixel(OVRulerBar::kThickness - 10, 72), RGB(0, 0, 0));
    EXPECT_EQ(surface.Pixel(0, 100), RGB(128, 128, 128));
    EXPECT_EQ(surface.Pixel(1, 100), RGB(255, 255, 255));
}

} // namespace
