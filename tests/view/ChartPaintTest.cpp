// The chart view's paint pass read back from a DIB section: the grey area
// outside the drawing, page breaks, grid marks, the title's place, and which
// objects and handles are drawn.
#include "ChartViewFixture.h"

#include "foundation/VPatternBrushTable.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Taken from the view class rather than written as numbers, so the expected pixels follow the
// colours the view itself uses.
const COLORREF kGrey = OVChartWindow::kOutsideGrey;
const COLORREF kLight = OVChartWindow::kGridGrey;
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Each test starts from a new document with grid, page breaks, titles and rulers switched off and
// a white background. A test then switches on just the part it measures, so a pixel of another
// colour can be traced to that part.
class ChartPaint : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        // The record belongs to the document. Tests change it through this pointer between paints,
        // and the next Paint is expected to show the new values.
        defaults = Document()->GetDefaults();
        ASSERT_TRUE(defaults);
        defaults->gridVisible = 0;
        defaults->pageBreaksShown = 0;
        defaults->drawingTitlesShown = 0;
        defaults->rulersShown = 0;
        Drawing()->stored.backgroundFill = 3;
        Drawing()->stored.background = VColor::kWhite;
    }
    // Hides the fixture's At(VPoint), which packs a mouse position. The scroll size is set last
    // because it has to follow the new zoom.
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
    // At 200 % the drawing covers pixels 0 to 199. The grey checks start at 201, which leaves row
    // and column 200, the edge itself, untested.
    Drawing()->SetSize(VPoint(100, 100));
    defaults->gridVisible = 1;
    defaults->gridHeight = defaults->gridWidth = 36;
    At(200);
    // A colour the drawing doesn't use: each pixel that still has it after the paint was missed,
    // which the last check counts.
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
    // Halfway between the marks at 72 and 144, where neither arm reaches.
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
    // The first two rows differ by one percent of zoom and fix the lower limit. A step of 1 at 50
    // % is half a pixel and gives no marks, and a step of zero or less has to paint without marks
    // as well.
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

TEST_F(ChartPaint, AFineGridIsMarkedOnlyAtStepsEightPixelsOrMoreApart)
{
    Drawing()->SetSize(VPoint(2000, 2000));
    defaults->gridVisible = 1;
    struct Case {
        int zoom;
        int16_t step;
        int spacing; // pixels between the marks drawn
    };
    // Steps nearer than eight pixels are thinned out to a multiple: 6 pixels become 12, and 3
    // pixels become 9 because 6 is still too near. The row with 150 % and step 3 expects 8, since
    // 4.5 pixels are cut to 4 before doubling; doubling first would give 9.
    const Case cases[] = {{100, 1, 8}, {100, 4, 8}, {100, 6, 12}, {100, 8, 8},    {200, 2, 8},
                          {150, 3, 8}, {300, 1, 9}, {50, 20, 10}, {75, 36, 27}, {400, 1, 8}};
    for (const Case& c : cases) {
        defaults->gridHeight = defaults->gridWidth = c.step;
        At(c.zoom);
        // Scrolled by an amount that is no multiple of the spacing.
        view_->ScrollToDevicePoint(POINT{37, 53});
        // Read back from the view, so the expected marks rest on the position really reached and
        // not on the one asked for.
        const POINT scroll = view_->GetScrollPosition();
        DibSurface surface(120, 120);
        Paint(surface);
        // A "+" of five by five pixels on every multiple of the spacing in
        // the drawing, white everywhere else.
        int wrong = 0;
        // A border of ten pixels is left out. Even at 50 % the drawing is 1000 pixels wide, so the
        // sampled area stays well inside it.
        for (int y = 10; y < 110; ++y)
            for (int x = 10; x < 110; ++x) {
                // Distance to the nearest multiple of the spacing, on either side. With a spacing
                // of 12, position 22 leaves a rest of 10 and so lies 2 pixels from the mark at 24,
                // still on its arm.
                const auto off = [&](long at) {
                    const int rest = int(at % c.spacing);
                    return std::min(rest, c.spacing - rest);
                };
                const int dx = off(x + scroll.x), dy = off(y + scroll.y);
                const bool arm = (dx == 0 && dy <= 2) || (dy == 0 && dx <= 2);
                wrong += surface.Pixel(x, y) != (arm ? kLight : kWhite);
            }
        EXPECT_EQ(wrong, 0) << "zoom " << c.zoom << " step " << c.step << " scrolled " << scroll.x << ","
                            << scroll.y;
    }
}

TEST_F(ChartPaint, BetweenTheMarksThePatternOfTheBackgroundShows)
{
    // The null name stands for the running executable, so the pattern brushes come from the test
    // program's own resources.
    LoadPatternBrushes(::GetModuleHandleA(nullptr));
    Drawing()->SetSize(VPoint(1000, 1000));
    Drawing()->stored.backgroundFill = 9;
    Drawing()->stored.background = VColor::FromColorRef(RGB(0, 0, 160));
    defaults->gridHeight = defaults->gridWidth = 5;
    At(200);
    view_->ScrollToDevicePoint(POINT{13, 29});
    const POINT scroll = view_->GetScrollPosition();
    // Both surfaces are painted at the same scroll position and differ only in the grid setting,
    // so a pixel that changes between the marks means the grid disturbed or shifted the pattern.
    DibSurface plain(150, 150), marked(150, 150);
    Paint(plain);
    defaults->gridVisible = 1;
    Paint(marked);
    int outside = 0, changed = 0, inside = 0, faceOrMark = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x) {
            // Marks are 10 pixels apart (step 5 at 200 %). Adding 5 before the remainder and
            // taking it off again gives the distance to the nearest one: position 12 gives 2, and
            // position 8 gives -2, made 2 by abs.
            const long dx = std::abs((x + scroll.x + 5) % 10 - 5), dy = std::abs((y + scroll.y + 5) % 10 - 5);
            if (dx <= 2 && dy <= 2) {
                ++inside;
                const COLORREF pixel = marked.Pixel(x, y);
                // Of the 25 pixels in a mark's square, the middle row and column must be grey and
                // the other 16 the plain background colour, without the pattern.
                faceOrMark += pixel == (dx == 0 || dy == 0 ? kLight : RGB(0, 0, 160));
            } else {
                ++outside;
                changed += marked.Pixel(x, y) != plain.Pixel(x, y);
            }
        }
    // Guards the comparison below: on a solid fill it would pass even if the grid moved the
    // pattern.
    EXPECT_GT(plain.CountPixels(RECT{0, 0, 150, 150}, kWhite), 1000) << "a pattern, not a solid colour";
    EXPECT_EQ(changed, 0) << "of " << outside << " pixels between the marks";
    EXPECT_EQ(faceOrMark, inside) << "the marks' squares have the background colour and the grey +";
}

// The usual mark colour could not be seen on a background of the same grey, so the marks have to
// change to white.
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
    // A break is expected only where more drawing follows. One whole page has none, one and a half
    // pages have one, and two pages plus 10 units have one after each full page.
    for (Case c : {Case{page.v, 0}, Case{int16_t(page.v * 3 / 2), 1}, Case{int16_t(page.v * 2 + 10), 2}}) {
        Drawing()->SetSize(VPoint(c.height, 200));
        At(50);
        // Rows below the drawing have the same grey as a break line and would be counted too, so
        // the scan stops at the drawing's last row.
        const int inside = c.height / 2; // rows of the drawing at 50 %
        DibSurface surface(120, inside + 4);
        Paint(surface);
        int found = 0;
        // Each grey row counts once, so the match with the number of lines also shows that a break
        // is one pixel thick.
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
    // The group is left unselected: it must be drawn but get no handles. Its member lies inside
    // the painted area and is selected, so only its groupId can keep it out of both lists.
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

    // The lists are shared and keep growing from paint to paint, so they are emptied before the
    // second one.
    RecordingManager::Handles().clear();
    RecordingManager::Drawn().clear();
    // A clip region narrows the paint: only what meets it is drawn.
    HRGN clip = ::CreateRectRgn(100, 100, 200, 200);
    ::SelectClipRgn(surface.DC(), clip);
    ::DeleteObject(clip);
    // Both objects drawn before end at pixel 90 or earlier, outside the clip that begins at 100.
    // Paint removes the clip when it is done.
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
    // Lower limits rather than exact sizes, as the box depends on how the text is measured.
    EXPECT_GT(title.Width(), 60);
    EXPECT_GT(title.Height(), 10);
    EXPECT_GT(surface.CountPixels(RECT{15, 15, title.right, title.bottom}, kBlack), 20);
}

} // namespace
