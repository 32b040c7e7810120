// Which objects each printed page draws: every object whose bounds meet the
// page's tile, bottom to top, whichever tiles it spans, on pages kept as
// DIB sections and on pages recorded as metafiles, through File > Print and
// the framework's direct print; and the index of objects by tile that the
// jobs print from, against a walk over the whole drawing.
#include "ChartViewFixture.h"

#include "framework/AppPrinterSelection.h"
#include "framework/FrameworkIds.h"
#include "support/StandInPrintDialog.h"
#include "support/TestPrintDevice.h"
#include "view/OVPrintLayout.h"
#include "view/OVPrintTileIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A printer at 72 dpi with a page of 612 x 792 points; the document prints
// at 200 percent, so a page tile is 306 x 396 points at zoom 200 and the
// tiles of a 2 x 2 grid are (-1, -1)-(395, 305), (-1, 305)-(395, 611),
// (395, -1)-(791, 305) and (395, 305)-(791, 611) (top, left)-(bottom, right).
constexpr int kDpi = 72;
constexpr int kPageWidth = 612;
constexpr int kPageHeight = 792;
constexpr int kTileWidth = 306;
constexpr int kTileHeight = 396;

using PageKind = TestPrintDevice::PageKind;

struct Road {
    const char* name;
    UINT command;
    PageKind kind;
};

// The test printer, which keeps what each page drew: what the recording
// manager drew between the page's brackets (the job's pumping between pages
// may paint the view too).
class PageRecordingDevice : public TestPrintDevice {
public:
    explicit PageRecordingDevice(PageKind kind) : TestPrintDevice(kDpi, kPageWidth, kPageHeight, true, kind) {}
    int StartPage(HDC dc) override
    {
        RecordingManager::Drawn().clear();
        return TestPrintDevice::StartPage(dc);
    }
    int EndPage(HDC dc) override
    {
        drawnByPage.push_back(RecordingManager::Drawn());
        return TestPrintDevice::EndPage(dc);
    }
    std::vector<std::vector<OVObjectId>> drawnByPage;
};

class PrintTiles : public ChartViewTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        NewView();
        ASSERT_NE(view_, nullptr);
        Document()->GetPrinterSettings().printScale = 200;
    }
    void TearDown() override
    {
        ChartViewTest::TearDown();
        AppPrinterSelection::Instance().SelectPrinter(nullptr, nullptr);
    }

    // The pixel of a page of a 2-column grid where drawing point (v, h) of
    // tile `page` lands at the printer zoom.
    static POINT PixelOf(int page, int v, int h)
    {
        const int column = (page - 1) % 2;
        const int row = (page - 1) / 2;
        return POINT{(h - (column * kTileWidth - 1)) * 2, (v - (row * kTileHeight - 1)) * 2};
    }
    bool Black(int page, int v, int h) const
    {
        const POINT at = PixelOf(page, v, h);
        return device.pages[size_t(page - 1)].Pixel(at.x, at.y) == RGB(0, 0, 0);
    }

    PageRecordingDevice device{GetParam().kind};
    StandInPrintDialog standIn{device};
};

TEST_P(PrintTiles, EachPageDrawsTheObjectsThatMeetItsTileBottomToTop)
{
    const OVObjectId corner = AddObject(1, VRect(380, 290, 420, 330)); // all four tiles
    const OVObjectId across = AddObject(1, VRect(100, 290, 130, 330)); // tiles 1 and 2
    const OVObjectId down = AddObject(1, VRect(380, 100, 420, 130));   // tiles 1 and 3
    const OVObjectId fourth = AddObject(1, VRect(500, 400, 520, 420)); // tile 4
    const OVObjectId first = AddObject(1, VRect(50, 50, 70, 70));      // tile 1
    const OVObjectId edge = AddObject(1, VRect(200, 250, 220, 305));   // its right edge on tile 2's left
    const OVObjectId above = AddObject(1, VRect(110, 280, 120, 340));  // tiles 1 and 2, over `across`

    Command(GetParam().command);

    ASSERT_EQ(device.pages.size(), 4u);
    EXPECT_EQ(device.events.back(), "EndDoc");
    const std::vector<std::vector<OVObjectId>> expected = {
        {corner, across, down, first, edge, above},
        {corner, across, edge, above},
        {corner, down},
        {corner, fourth},
    };
    EXPECT_EQ(device.drawnByPage, expected);
    // The corner object's fill shows on each page at its own part of it, the
    // spanning ones on both of theirs.
    EXPECT_TRUE(Black(1, 385, 295));
    EXPECT_TRUE(Black(2, 385, 320));
    EXPECT_TRUE(Black(3, 410, 295));
    EXPECT_TRUE(Black(4, 410, 320));
    EXPECT_TRUE(Black(1, 105, 300));
    EXPECT_TRUE(Black(2, 105, 320));
    EXPECT_TRUE(Black(1, 390, 115));
    EXPECT_TRUE(Black(3, 405, 115));
    EXPECT_TRUE(Black(4, 510, 410));
    EXPECT_FALSE(Black(2, 510 - kTileHeight, 410)); // nothing of tile 4 on page 2
}

TEST_P(PrintTiles, AnObjectDeletedWhileTheJobRunsIsNotPrintedOnTheLaterPages)
{
    const OVObjectId corner = AddObject(1, VRect(380, 290, 420, 330));
    const OVObjectId kept = AddObject(1, VRect(380, 300, 400, 320));
    device.onEndPage = [&](int page) {
        if (page == 0)
            Drawing()->DeleteObject(corner);
    };

    Command(GetParam().command);

    const std::vector<std::vector<OVObjectId>> expected = {{corner, kept}, {kept}, {kept}, {kept}};
    EXPECT_EQ(device.drawnByPage, expected);
}

INSTANTIATE_TEST_SUITE_P(Roads, PrintTiles,
                         ::testing::Values(Road{"FilePrintOnBitmaps", ID_FILE_PRINT, PageKind::kBitmap},
                                           Road{"FilePrintOnMetafiles", ID_FILE_PRINT, PageKind::kMetafile},
                                           Road{"DirectOnBitmaps", ID_FILE_PRINT_DIRECT, PageKind::kBitmap},
                                           Road{"DirectOnMetafiles", ID_FILE_PRINT_DIRECT, PageKind::kMetafile}),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

class PrintTileIndexTest : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        NewView();
        ASSERT_NE(view_, nullptr);
    }
    // What a walk over the drawing finds for each page: the listed objects
    // outside groups whose bounds meet the tile, edges included.
    std::vector<OVObjectId> Walk(int32_t page, int32_t columns, VPoint pageSize) const
    {
        const VRect tile = OVPrintLayout::TileRect(page, columns, pageSize, 1);
        std::vector<OVObjectId> ids;
        for (OVObjectId id = Drawing()->FirstObject(kFilterListed); id != 0;
             id = Drawing()->NextObject(id, kFilterListed)) {
            const VRect& b = Drawing()->GetObject(id)->bounds;
            if (Drawing()->GetObject(id)->groupId == 0 && b.left <= tile.right && tile.left <= b.right &&
                b.top <= tile.bottom && tile.top <= b.bottom)
                ids.push_back(id);
        }
        return ids;
    }
};

TEST_F(PrintTileIndexTest, EachTileListsWhatAWalkOverTheDrawingFinds)
{
    // Objects on a spread of places and sizes, some on tile edges, some near
    // the 16-bit limit, one unlisted and one in a group.
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < 300; ++i) {
        const int top = next(32767), left = next(32767);
        const int height = next(i % 10 == 0 ? 20000 : 400), width = next(i % 10 == 0 ? 20000 : 400);
        AddObject(1, VRect(int16_t(top), int16_t(left), int16_t(std::min(top + height, 32767)),
                           int16_t(std::min(left + width, 32767))));
    }
    for (int16_t v : {int16_t(395), int16_t(396), int16_t(791)})
        AddObject(1, VRect(v, 305, v, 305));
    AddObject(1, VRect(32767, 32767, 32767, 32767));
    const OVObjectId unlisted = AddObject(1, VRect(10, 10, 50, 50));
    Drawing()->SetObjectListed(false, unlisted);
    const OVObjectId member = AddObject(1, VRect(20, 20, 60, 60));
    Record(member)->groupId = AddObject(1, VRect(0, 0, 100, 100));

    struct Grid {
        const char* name;
        int32_t columns;
        int32_t rows;
        VPoint pageSize; // (v, h)
    } grids[] = {
        {"2 x 2 tiles of 396 x 306", 2, 2, VPoint(396, 306)},
        {"tiles past 16 bits, held at the limit", 3, 4, VPoint(16500, 12750)},
        {"many small tiles", 90, 70, VPoint(471, 366)},
        {"one page", 1, 1, VPoint(792, 612)},
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.name);
        OVPrintTileIndex index;
        ASSERT_TRUE(index.Build(Document(), view_->GetDrawingNumber(), g.columns, g.rows, g.pageSize));
        for (int32_t page = 1; page <= g.columns * g.rows; ++page) {
            const std::vector<OVObjectId>* listed = index.ObjectsOf(page);
            ASSERT_NE(listed, nullptr) << page;
            ASSERT_EQ(*listed, Walk(page, g.columns, g.pageSize)) << page;
        }
        EXPECT_EQ(index.ObjectsOf(0), nullptr);
        EXPECT_EQ(index.ObjectsOf(g.columns * g.rows + 1), nullptr);
    }

    // A grid too large to keep lists for is printed by walking the drawing.
    OVPrintTileIndex large;
    EXPECT_FALSE(large.Build(Document(), view_->GetDrawingNumber(), 300, 300, VPoint(100, 100)));
    EXPECT_EQ(large.ObjectsOf(1), nullptr);
}

// A counting printer: how often the program asks for a device context.
class CountingPrintDevice : public TestPrintDevice {
public:
    CountingPrintDevice() : TestPrintDevice(kDpi, kPageWidth, kPageHeight) {}
    HDC CreateDC(const char* driver, const char* name, const char* port, const DEVMODEA* mode) override
    {
        ++contexts;
        return TestPrintDevice::CreateDC(driver, name, port, mode);
    }
    int contexts = 0;
};

TEST_F(PrintTileIndexTest, ThePageResetAfterAJobAsksThePrinterOnce)
{
    CountingPrintDevice device;
    StandInPrintDialog standIn{device};
    Document()->GetPrinterSettings().printScale = 200;
    Document()->ResetPrinterSettings();
    Document()->GetPrinterSettings().printScale = 200;
    device.contexts = 0;
    Document()->ResetPageFromPrinter();
    EXPECT_EQ(device.contexts, 1);
    EXPECT_EQ(Document()->GetPageSize(), VPoint(kTileHeight, kTileWidth));
    EXPECT_EQ(Document()->GetPageScale(), 200);
    AppPrinterSelection::Instance().SelectPrinter(nullptr, nullptr);
}

} // namespace
