// The chart view's paint pass read back from a DIB section: the grey area
// outside the drawing, page breaks, grid marks, the title's place, and which
// objects and handles are drawn.
#include "ChartViewFixture.h"

namespace {

const COLORREF kGrey = OVChartWindow::kOutsideGrey;
const COLORREF kLight = OVChartWindow::kGridGrey;
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

class ChartPaint : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        defaults = Document()->GetDefaults();
        ASSERT_TRUE(defaults);
        defaults->gridVisible = 0;
        defaults->pageBreaksShown = 0;
        defaults->drawingTitlesShown = 0;
        defaults->rulersShown = 0;
        Drawing()->stored.backgroundFill = 3;
        Drawing()->stored.background = VColor::kWhite;
    }
    void At(int zoom)
    {
        view_->SetViewMode(OVDrawingWindow::kZoomOther);
        view_->SetZoom(zoom);
        view_->SetScrollSizeForZoom();
    }
    OVDocDefaults* defaults = nullptr;
};

TEST_F(ChartPaint, OutsideTheDrawingIsGreyAndGridMarksSitOnEveryStep)
{
    Drawing()->SetSize(VPoint(100, 100));
    defaults->gridVisible = 1;
    defaults->gridHeight = defaults->gridWidth = 36;
    At(200);
    DibSurface surface(300, 300, RGB(1, 2, 3));
    Paint(surface);
    EXPECT_TRUE(surface.AllPixels(RECT{201, 0, 300, 300}, kGrey));
    EXPECT_TRUE(surface.AllPixels(RECT{0, 201, 300, 300}, kGrey));
    EXPECT_EQ(surface.Pixel(100, 30), kWhite);
    // A "+" every 72 pixels: its centre, its arms, and white between marks.
    for (POINT mark : {POINT{72, 72}, POINT{144, 72}, POINT{72, 144}, POINT{144, 144}}) {
        EXPECT_EQ(surface.Pixel(mark.x, mark.y), kLight) << mark.x << "," << mark.y;
        EXPECT_EQ(surface.Pixel(mark.x - 2, mark.y), kLight);
        EXPECT_EQ(surface.Pixel(mark.x, mark.y + 2), kLight);
        EXPECT_EQ(surface.Pixel(mark.x + 1, mark.y + 1), kWhite);
    }
    EXPECT_EQ(surface.Pixel(108, 108), kWhite);
    EXPECT_EQ(surface.CountPixels(RECT{0, 0, 300, 300}, RGB(1, 2, 3)), 0) << "everything was painted";
}

TEST_F(ChartPaint, GridMarksNeedAZoomOfFiftyAndAStepThatMapsToAPixel)
{
    Drawing()->SetSize(VPoint(1000, 1000));
    defaults->gridVisible = 1;
    struct Case {
        int zoom;
        int16_t step;
        bool marks;
    };
    const Case cases[] = {{49, 36, false}, {50, 36, true}, {50, 1, false}, {100, 0, false}, {100, -8, false},
                          {100, 4, true}};
    for (const Case& c : cases) {
        defaults->gridHeight = defaults->gridWidth = c.step;
        At(c.zoom);
        DibSurface surface(200, 200);
        Paint(surface);
        EXPECT_EQ(surface.CountPixels(RECT{0, 0, 200, 200}, kLight) > 0, c.marks)
            << "zoom " << c.zoom << " step " << c.step;
    }
}

TEST_F(ChartPaint, OnALightGreyBackgroundTheMarksAreWhite)
{
    Drawing()->SetSize(VPoint(200, 200));
    Drawing()->stored.background = VColor::FromColorRef(kLight);
    defaults->gridVisible = 1;
    defaults->gridHeight = defaults->gridWidth = 36;
    At(100);
    DibSurface surface(150, 150);
    Paint(surface);
    EXPECT_EQ(surface.Pixel(36, 36), kWhite);
    EXPECT_EQ(surface.Pixel(50, 50), kLight);
}

TEST_F(ChartPaint, PageBreaksFallBetweenWholePages)
{
    defaults->pageBreaksShown = 1;
    const VPoint page = Document()->GetPageSize();
    struct Case {
        int16_t height;
        int lines;
    };
    for (Case c : {Case{page.v, 0}, Case{int16_t(page.v * 3 / 2), 1}, Case{int16_t(page.v * 2 + 10), 2}}) {
        Drawing()->SetSize(VPoint(c.height, 200));
        At(50);
        const int inside = c.height / 2; // rows of the drawing at 50 %
        DibSurface surface(120, inside + 4);
        Paint(surface);
        int found = 0;
        for (int y = 0; y < inside; ++y)
            found += surface.Pixel(50, y) == kGrey;
        EXPECT_EQ(found, c.lines) << "height " << c.height;
        if (c.lines >= 1) {
            EXPECT_EQ(surface.Pixel(50, page.v / 2), kGrey);
        }
    }
}

TEST_F(ChartPaint, OnlyObjectsMeetingTheUpdateAreaAreDrawnAndGroupMembersNever)
{
    Drawing()->SetSize(VPoint(1000, 1000));
    At(100);
    const OVObjectId nearby = AddObject(8, VRect(10, 10, 40, 40));
    const OVObjectId distant = AddObject(8, VRect(500, 500, 540, 540));
    const OVObjectId group = AddObject(8, VRect(60, 60, 90, 90));
    const OVObjectId member = AddObject(8, VRect(70, 70, 80, 80));
    Drawing()->GetObject(member)->groupId = group;
    const OVObjectId line = AddObject(2, VRect(20, 20, 30, 80)); // no manager for lines here
    ASSERT_TRUE(nearby && distant && group && member && line);
    Drawing()->GetObject(nearby)->selected = 1;
    Drawing()->GetObject(member)->selected = 1;
    Drawing()->GetObject(distant)->selected = 1;

    DibSurface surface(200, 200);
    Paint(surface);
    EXPECT_EQ(RecordingManager::Drawn(), (std::vector<OVObjectId>{nearby, group}));
    EXPECT_EQ(RecordingManager::Handles(), std::vector<OVObjectId>{nearby});
    EXPECT_EQ(surface.Pixel(25, 25), kBlack);

    RecordingManager::Handles().clear();
    RecordingManager::Drawn().clear();
    // A clip region narrows the paint: only what meets it is drawn.
    HRGN clip = ::CreateRectRgn(100, 100, 200, 200);
    ::SelectClipRgn(surface.DC(), clip);
    ::DeleteObject(clip);
    Paint(surface);
    EXPECT_TRUE(RecordingManager::Drawn().empty());
}

TEST_F(ChartPaint, TheTitleRectIsTheDefaultWithoutTitlesAndTheTextsBoxWithThem)
{
    Drawing()->SetSize(VPoint(400, 400));
    Drawing()->SetTitle("Order handling");
    At(100);
    DibSurface surface(300, 100);
    Paint(surface);
    EXPECT_EQ(view_->GetTitleRect(), VRect(0, 0, 36, 72));
    EXPECT_EQ(surface.CountPixels(RECT{0, 0, 300, 60}, kBlack), 0);

    defaults->drawingTitlesShown = 1;
    Paint(surface);
    const VRect title = view_->GetTitleRect();
    EXPECT_EQ(title.top, 15);
    EXPECT_EQ(title.left, 15);
    EXPECT_GT(title.Width(), 60);
    EXPECT_GT(title.Height(), 10);
    EXPECT_GT(surface.CountPixels(RECT{15, 15, title.right, title.bottom}, kBlack), 20);
}

} // namespace
