// File > Print and the framework's print roads on a chart view, printed on a
// test printer through the print-dialog seam; pages are read back as pixels.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/AfxProfile.h"
#include "framework/AppPrinterSelection.h"
#include "framework/CPreviewWnd.h"
#include "framework/FrameworkIds.h"
#include "framework/PrintAbort.h"
#include "model/OVDataKey.h"
#include "model/VDBAccess.h"
#include "shell/OVPrintDlg.h"
#include "storage/BuildStyledText.h"
#include "symbols/OVObjectKind.h"
#include "support/LoopInput.h"
#include "support/MessageBoxRecorder.h"
#include "support/StandInPrintDialog.h"
#include "support/TestPrintDevice.h"
#include "view/NoteCardWindow.h"
#include "view/OVPrintLayout.h"
#include "view/OVPrintingDlg.h"

#include <gtest/gtest.h>

#include <cderr.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

// A printer at 72 dpi with a page of 612 x 792 points; the document prints
// at 200 percent, so a page tile is 306 x 396 points at zoom 200.
constexpr int kDpi = 72;
// At 72 dpi one point is one pixel, so these are both the page's points and its pixels.
constexpr int kPageWidth = 612;
constexpr int kPageHeight = 792;
// Half of the page, because 200 percent doubles each drawing point: 612 / 2 = 306 and 792 / 2 =
// 396.
constexpr int kTileWidth = 306;
constexpr int kTileHeight = 396;

class PrintJob : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        NewView();
        ASSERT_NE(view_, nullptr);
        // The tile constants and PixelOf hold only at this scale, so a test that changes it cannot
        // use them.
        Document()->GetPrinterSettings().printScale = 200;
        // Lower levels are made without asking for their titles.
        Document()->GetDefaults()->askDrawingTitle = 0;
    }
    void TearDown() override
    {
        ChartViewTest::TearDown();
        AppPrinterSelection::Instance().SelectPrinter(nullptr, nullptr);
    }

    // The pixel of a page where the drawing point (v, h) of tile `page`
    // lands at the printer zoom, tiles of `across` columns.
    static POINT PixelOf(int page, int across, int v, int h)
    {
        // Pages count from 1 and run along a row before going down: with two columns, page 3 is
        // column 0 of row 1.
        const int column = (page - 1) % across;
        const int row = (page - 1) / across;
        // A tile starts one point before its multiple of the tile size, and a point is two pixels
        // wide. The point (576, 486) on page 4 of two columns gives x = (486 - 305) * 2 = 362 and
        // y = (576 - 395) * 2 = 362.
        return POINT{(h - (column * kTileWidth - 1)) * 2, (v - (row * kTileHeight - 1)) * 2};
    }
    static bool Black(const TestPrintDevice::Page& page, POINT at) { return page.Pixel(at.x, at.y) == RGB(0, 0, 0); }
    int PagesInked() const
    {
        int count = 0;
        for (const auto& page : device.pages)
            count += page.CountInk(RECT{0, 0, page.width, page.height}) > 0 ? 1 : 0;
        return count;
    }
    // Which of the marked places (one black square per page tile) each
    // printed page shows: 0 for none.
    std::vector<int> PageSignatures(const std::vector<VPoint>& marks, int across) const
    {
        std::vector<int> out;
        for (const auto& page : device.pages) {
            // Each page is probed at the place of every mark within its own tile, whatever tile
            // the page should be. Since these places differ, only the mark that was really drawn
            // there answers.
            int found = 0;
            for (size_t i = 0; i < marks.size(); ++i)
                if (Black(page, PixelOf(int(i) + 1, across, marks[i].v, marks[i].h)))
                    found = int(i) + 1;
            out.push_back(found);
        }
        return out;
    }
    // One 20-point square on each tile of a grid, each at a place of its
    // own within its tile, so a page shows which tile it is.
    std::vector<VPoint> MarkTiles(int across, int down)
    {
        std::vector<VPoint> marks;
        for (int row = 0; row < down; ++row)
            for (int column = 0; column < across; ++column) {
                // The index shifts the square by 40 points both ways, twice its side, so no two
                // squares share a place within a tile. The fourth square of a 2 x 2 grid is
                // centred 180 points into its tile. The shift must stay inside the 306 points of a
                // tile, which holds up to index 5.
                const int index = int(marks.size());
                const int16_t v = int16_t(row * kTileHeight + 60 + 40 * index);
                const int16_t h = int16_t(column * kTileWidth + 60 + 40 * index);
                AddObject(1, VRect(int16_t(v - 10), int16_t(h - 10), int16_t(v + 10), int16_t(h + 10)));
                marks.push_back(VPoint(v, h));
            }
        return marks;
    }
    void Print() { Command(ID_FILE_PRINT); }
    // The notecard view of `symbol`, opened as Create Notecard opens it.
    NoteCardWindow* OpenNotecardView(OVObjectId symbol)
    {
        // The command works on the selection, so the symbol has to be selected first. The result
        // is null if no notecard view was opened for it.
        Select({symbol});
        Command(OVChartWindow::kCreateNotecardCommand);
        return NoteCardWindow::FindNotecardView(Drawing(), symbol);
    }

    // A notecard of `lines` lines on a symbol of a drawing, with a title
    // (none for an empty one).
    void SetNotecard(int32_t drawing, OVObjectId id, int lines, const std::string& title)
    {
        std::string text;
        for (int line = 1; line <= lines; ++line)
            text += (line > 1 ? "\n" : "") + std::string("line ") + std::to_string(line);
        std::vector<uint8_t> block;
        // An ASSERT in a helper leaves only the helper; the calling test goes on, and its later
        // checks may then fail as well.
        ASSERT_TRUE(BuildStyledText(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), nullptr, 0,
                                    kStyledLeft, true, kStyledTop, &block));
        SetKeyField(drawing, id, kKeyNoteCard, block.data(), uint32_t(block.size()));
        // The size includes the terminating zero, so an empty title is stored as a field of one
        // byte.
        SetKeyField(drawing, id, kKeyNoteCardTitle, title.c_str(), uint32_t(title.size() + 1));
    }
    void SetKeyField(int32_t drawing, OVObjectId id, int key, const void* data, uint32_t size)
    {
        // The data hangs on the object's fields record, and the number of the key comes from the
        // document. Without a record there is nothing to store into, hence the check before
        // SetField.
        const uint32_t record = Document()->GetDrawing(drawing)->GetObject(id)->fieldsRecord;
        ASSERT_NE(record, 0u);
        ASSERT_NE(Document()->GetFieldsDatabase()->SetField(record, uint32_t(Document()->GetDataKeyField(key)), data,
                                                            size),
                  0u);
    }
    // What the Printing dialog says is being printed, page by page.
    void RecordPrintedTitles()
    {
        // This takes the place of any other page callback. The Printing dialog exists only while a
        // job runs, so its title has to be read here, at the end of each page, and not after the
        // job.
        device.onEndPage = [this](int) {
            char text[256] = "";
            ::GetDlgItemTextA(OVPrintingDlg::Current()->Window(), OVPrintingDlg::kTitleItem, text, sizeof(text));
            titles.push_back(text);
        };
    }
    static std::string Heading(const char* title) { return std::string("Notecard for: \"") + title + "\""; }
    // Ink in a band of pixel rows of a page.
    static int InkInRows(const TestPrintDevice::Page& page, int top, int bottom)
    {
        // The bottom row is not counted, so adjoining bands such as 48 to 744 and 744 to 750 do
        // not share a row.
        return page.CountInk(RECT{0, top, page.width, bottom});
    }

    std::vector<std::string> titles;

    // Each page is recorded into a metafile of its own, as a spooled job is,
    // and played onto a bitmap to be read: what a job draws anywhere but
    // into the page's context is lost.
    TestPrintDevice device{kDpi, kPageWidth, kPageHeight, true, TestPrintDevice::PageKind::kMetafile};
    // Declared after the device it prints on, and so destroyed before it.
    StandInPrintDialog standIn{device};
};

TEST_F(PrintJob, TwoByTwoPagesPrintEachTileWithItsObjectsAtThePrinterZoom)
{
    const std::vector<VPoint> marks = MarkTiles(2, 2);
    // The key goes through the message loop, so this also covers the Ctrl+P accelerator, which a
    // command sent directly would pass by.
    PressKeyThroughLoop(app, view_->m_hWnd, 'P', kLoopControl);

    ASSERT_EQ(device.pages.size(), 4u);
    EXPECT_EQ(device.events.front(), "StartDoc");
    EXPECT_EQ(device.events.back(), "EndDoc");
    EXPECT_EQ(PageSignatures(marks, 2), (std::vector<int>{1, 2, 3, 4}));
    // The square's fill covers 20 x 20 points at zoom 200 on its own page.
    const TestPrintDevice::Page& last = device.pages[3];
    // The 20-point square is 40 pixels wide at zoom 200. Two pixels are left out on each side to
    // keep clear of the edge, so 36 x 36 must be black. For the fourth mark the corner is at (342,
    // 342).
    const POINT corner = PixelOf(4, 2, marks[3].v - 10, marks[3].h - 10);
    EXPECT_EQ(last.CountPixels(RECT{corner.x + 2, corner.y + 2, corner.x + 38, corner.y + 38}, RGB(0, 0, 0)),
              36 * 36);
    // The main window is disabled while a job runs. A job that left it so would lock the user out.
    EXPECT_TRUE(::IsWindowEnabled(mainFrame->m_hWnd));
    EXPECT_EQ(OVPrintingDlg::Current(), nullptr);
}

TEST_F(PrintJob, ScaleDrawingToPagePrintsOnePage)
{
    MarkTiles(2, 2);
    // The fit overrides the scale of 200 percent, at which these marks take four pages.
    Document()->GetPrinterSettings().fitToPage = 1;
    Print();
    ASSERT_EQ(device.pages.size(), 1u);
    EXPECT_GT(device.pages[0].CountPixels(RGB(0, 0, 0)), 0);
}

TEST_F(PrintJob, PageCountFollowsTheUsedAreaFromTheOrigin)
{
    struct Case {
        const char* name;
        VRect bounds;
        size_t pages;
    } cases[] = {
        {"one page width", VRect(100, 100, 200, 306), 1},
        {"a point wider", VRect(100, 100, 200, 307), 2},
        {"one page height", VRect(100, 100, 396, 200), 1},
        {"a point higher", VRect(100, 100, 397, 200), 2},
        {"both", VRect(100, 100, 397, 307), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The area is measured from the origin, so the 100 points before the object count too: a
        // right edge of 306 fills one tile exactly, and 307 needs a second one.
        const OVObjectId id = AddObject(1, c.bounds);
        device.pages.clear();
        Print();
        EXPECT_EQ(device.pages.size(), c.pages);
        // Left in place, the object would widen the used area of the next case.
        Drawing()->DeleteObject(id);
    }
}

TEST_F(PrintJob, AnEmptyDrawingPrintsOneEmptyPage)
{
    Print();
    ASSERT_EQ(device.pages.size(), 1u);
    // The page is sent even with nothing on it, and no frame or label is drawn on it.
    EXPECT_EQ(device.pages[0].CountInk(RECT{0, 0, kPageWidth, kPageHeight}), 0);
}

TEST_F(PrintJob, FromThreeToTwoPrintsPagesTwoAndThree)
{
    const std::vector<VPoint> marks = MarkTiles(2, 2);
    // CheckDlgButton sends no notification, so All has to be cleared by hand when Pages is set.
    // The first field is the page to start from, the second the last page.
    standIn.user = [](HWND dialog) {
        ::CheckDlgButton(dialog, 1056, BST_UNCHECKED);
        ::CheckDlgButton(dialog, 1058, BST_CHECKED);
        ::SetDlgItemTextA(dialog, 1152, "3");
        ::SetDlgItemTextA(dialog, 1153, "2");
        return true;
    };
    Print();
    // The two ends are put in order, not refused: 3 to 2 prints pages 2 and 3, in rising order.
    EXPECT_EQ(PageSignatures(marks, 2), (std::vector<int>{2, 3}));
}

TEST_F(PrintJob, ToBeyondTheCountStopsAtTheCount)
{
    const std::vector<VPoint> marks = MarkTiles(2, 1);
    standIn.user = [](HWND dialog) {
        ::CheckDlgButton(dialog, 1056, BST_UNCHECKED);
        ::CheckDlgButton(dialog, 1058, BST_CHECKED);
        ::SetDlgItemTextA(dialog, 1152, "2");
        ::SetDlgItemTextA(dialog, 1153, "9");
        return true;
    };
    Print();
    // The end of 9 is cut to the two pages there are.
    EXPECT_EQ(PageSignatures(marks, 2), (std::vector<int>{2}));
}

TEST_F(PrintJob, CopiesRepeatEachPageUncollatedAndTheJobCollated)
{
    const std::vector<VPoint> marks = MarkTiles(2, 1);
    standIn.copies = 3;
    Print();
    // Three copies of two pages make six printed pages. The job repeats them itself, as each one
    // reaches the device as a page of its own.
    EXPECT_EQ(PageSignatures(marks, 2), (std::vector<int>{1, 1, 1, 2, 2, 2}));

    device.pages.clear();
    // The count of three copies is still set from the first job; only the order changes.
    standIn.collate = true;
    Print();
    EXPECT_EQ(PageSignatures(marks, 2), (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

TEST_F(PrintJob, ThisBranchAndEntireDocumentPrintDepthFirstInStackingOrder)
{
    // top: A (-> d1: C (-> d3)), B (-> d2)
    OVDocument* document = Document();
    const int32_t top = view_->GetDrawingNumber();
    AddObject(1, VRect(100, 100, 120, 120));
    const OVObjectId a = AddObject(1, VRect(200, 100, 220, 120));
    const OVObjectId b = AddObject(1, VRect(300, 100, 320, 120));
    const int32_t d1 = document->NewDrawing(top, a, false);
    const int32_t d2 = document->NewDrawing(top, b, false);
    ASSERT_NE(d1, 0);
    ASSERT_NE(d2, 0);
    // The walk goes down through this field, so each symbol is tied to its lower drawing here,
    // before anything is printed.
    Drawing()->GetObject(a)->lowerDrawing = d1;
    Drawing()->GetObject(b)->lowerDrawing = d2;
    OVDrawing* one = document->GetDrawing(d1);
    const OVObjectId c = one->NewObject(1);
    one->GetObject(c)->bounds = VRect(100, 250, 120, 270);
    const int32_t d3 = document->NewDrawing(d1, c, false);
    one->GetObject(c)->lowerDrawing = d3;
    // Each drawing marks its own place, so a page tells whose it is.
    auto mark = [&](int32_t number, int16_t v) {
        // The mark is centred at v + 10 down and 210 across. The other objects lie at 100 to 120
        // or 250 to 270 across, so none of them can be taken for a mark.
        OVDrawing* drawing = document->GetDrawing(number);
        const OVObjectId id = drawing->NewObject(1);
        drawing->GetObject(id)->bounds = VRect(v, 200, int16_t(v + 20), 220);
    };
    mark(d1, 100);
    mark(d2, 150);
    mark(d3, 200);
    mark(top, 340);
    // Every drawing here ends within 306 x 396 points and so takes one page, which lets one page
    // stand for one drawing. A page without a known mark gives 0 and fails the order check.
    auto whose = [&](const TestPrintDevice::Page& page) {
        for (auto [number, v] : {std::pair<int32_t, int>{top, 340}, {d1, 100}, {d2, 150}, {d3, 200}})
            if (Black(page, PixelOf(1, 1, v + 10, 210)))
                return number;
        return 0;
    };

    // A is stacked before B, so its lower drawing d1 and the d3 below that come before d2. A
    // branch starts at the drawing in view, here d1, and leaves out what lies above and beside it.
    struct Case {
        const char* name;
        int range;
        int32_t view;
        std::vector<int32_t> order;
    } cases[] = {
        {"entire document", 3, top, {top, d1, d3, d2}},
        {"this branch", 2, d1, {d1, d3}},
        {"this drawing", 1, d1, {d1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(view_->AttachDrawing(c.view));
        document->GetPrinterSettings().printOption2 = int16_t(c.range);
        device.pages.clear();
        Print();
        std::vector<int32_t> order;
        for (const auto& page : device.pages)
            order.push_back(whose(page));
        EXPECT_EQ(order, c.order);
        // The walk passes through other drawings, but the view must end on the one it showed
        // before.
        EXPECT_EQ(view_->GetDrawingNumber(), c.view);
    }
}

TEST_F(PrintJob, WithNotecardsEachDrawingOfTheWalkIsFollowedByTheNotecardsOfItsSymbols)
{
    // top: A (-> d1: C (-> d3: E)), B (-> d2); notecards on A, B, C and E.
    OVDocument* document = Document();
    const int32_t top = view_->GetDrawingNumber();
    const OVObjectId a = AddObject(1, VRect(200, 100, 220, 120));
    // A symbol without a notecard lies between the two that have one. It must add no page, so the
    // expected titles go straight from A to B.
    const OVObjectId plain = AddObject(1, VRect(250, 100, 270, 120));
    const OVObjectId b = AddObject(1, VRect(300, 100, 320, 120));
    const int32_t d1 = document->NewDrawing(top, a, false);
    const int32_t d2 = document->NewDrawing(top, b, false);
    Drawing()->GetObject(a)->lowerDrawing = d1;
    Drawing()->GetObject(b)->lowerDrawing = d2;
    OVDrawing* one = document->GetDrawing(d1);
    const OVObjectId c = one->NewObject(1);
    one->GetObject(c)->bounds = VRect(100, 250, 120, 270);
    const int32_t d3 = document->NewDrawing(d1, c, false);
    one->GetObject(c)->lowerDrawing = d3;
    OVDrawing* three = document->GetDrawing(d3);
    const OVObjectId e = three->NewObject(1);
    three->GetObject(e)->bounds = VRect(100, 100, 120, 120);
    SetNotecard(top, a, 3, "A");
    SetNotecard(top, b, 3, "B");
    SetNotecard(d1, c, 3, "C");
    SetNotecard(d3, e, 3, "E");
    (void)plain;
    // Builds the title the dialog shows for a drawing: the document's title, then "::" and the
    // drawing's own title if it has one.
    auto page = [&](int32_t number) {
        const std::string title = document->GetDrawing(number)->GetTitle();
        return title.empty() ? document->GetTitle() : document->GetTitle() + "::" + title;
    };

    // The notecards of a drawing come right after its page and before its lower drawings. The
    // first case is printed from d1 and still starts at the top, since the entire document does
    // not depend on the view.
    struct Case {
        const char* name;
        int range;
        int32_t view;
        std::vector<std::string> titles;
    } cases[] = {
        {"entire document", 3, d1,
         {page(top), Heading("A"), Heading("B"), page(d1), Heading("C"), page(d3), Heading("E"), page(d2)}},
        {"this branch", 2, d1, {page(d1), Heading("C"), page(d3), Heading("E")}},
        {"this drawing", 1, top, {page(top), Heading("A"), Heading("B")}},
    };
    RecordPrintedTitles();
    document->GetPrinterSettings().printOption = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(view_->AttachDrawing(c.view));
        // The range values are 1 for this drawing, 2 for the branch and 3 for the entire document.
        document->GetPrinterSettings().printOption2 = int16_t(c.range);
        device.pages.clear();
        titles.clear();
        Print();
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(device.events.back(), "EndDoc");
        // Every notecard page shows its text below the heading.
        for (size_t i = 0; i < titles.size() && i < device.pages.size(); ++i)
            if (titles[i].rfind("Notecard", 0) == 0) {
                // The text starts 24 points down, which is pixel row 48 at zoom 200, so the
                // heading above it cannot satisfy this check.
                EXPECT_GT(InkInRows(device.pages[i], 48, 100), 0) << i;
            }
    }
}

TEST_F(PrintJob, ANotecardViewPrintsOnlyItsNotecardTheHeadingOnPageOneAndALabelOnEveryPage)
{
    // The drawing has pages of its own, and the document asks for the whole
    // document with its notecards: the notecard view prints only its card.
    MarkTiles(2, 1);
    Document()->GetPrinterSettings().printOption = 1;
    Document()->GetPrinterSettings().printOption2 = 3;
    // With the question for a title left on, opening the card could stop at a dialog.
    Document()->GetDefaults()->askNotecardTitle = 0;
    struct Case {
        const char* name;
        const char* title;
        bool heading;
    } cases[] = {{"titled", "Plan", true}, {"untitled", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OVObjectId symbol = AddObject(kKindRectangle, VRect(40, 30, 80, 130));
        // The title is stored before the view opens, so the card already has it, or an empty one,
        // when it is shown.
        SetKeyField(view_->GetDrawingNumber(), symbol, kKeyNoteCardTitle, c.title, uint32_t(std::strlen(c.title) + 1));
        NoteCardWindow* note = OpenNotecardView(symbol);
        ASSERT_NE(note, nullptr);
        // Typed and printed at once: what is typed is printed.
        ::SetFocus(note->m_hWnd);
        std::string text;
        // Forty lines are more than one page holds between 24 and 372 points, so the card needs
        // two.
        for (int line = 1; line <= 40; ++line)
            text += "W\r";
        TypeThroughLoop(app, note->m_hWnd, text);
        // The text is still being edited when the print key comes, so what was typed has not been
        // ended by leaving the editor.
        ASSERT_TRUE(note->IsTextEditing());

        RecordingUI ui;
        ui.m_nID = ID_FILE_PRINT;
        ui.DoUpdate(note, true);
        EXPECT_EQ(ui.enabled, 1);

        // Only this case's pages and titles may be counted; the drawing's two tiles would
        // otherwise be hard to tell from the card's two pages.
        device.pages.clear();
        device.events.clear();
        titles.clear();
        RecordPrintedTitles();
        PressKeyThroughLoop(app, note->m_hWnd, 'P', kLoopControl);
        ASSERT_EQ(device.pages.size(), 2u);
        EXPECT_EQ(device.events.back(), "EndDoc");
        EXPECT_EQ(titles, std::vector<std::string>(2, c.heading ? Heading(c.title) : std::string()));
        // The page is 306 x 396 points at zoom 200: the heading stands at 4
        // points, the text from 24 to 372, the label at 376.
        const TestPrintDevice::Page& first = device.pages[0];
        const TestPrintDevice::Page& second = device.pages[1];
        // Rows 0 to 46 are the first 23 points, above the text: inked only on page one, and only
        // if the card has a title.
        EXPECT_EQ(InkInRows(first, 0, 46) > 0, c.heading);
        EXPECT_EQ(InkInRows(second, 0, 46), 0);
        EXPECT_GT(InkInRows(first, 48, 744), 0);
        EXPECT_GT(InkInRows(second, 48, 744), 0);
        // The text ends at 372 points, row 744, and the label starts at 376, row 752. The rows
        // between stay empty, so text running into the label would show here.
        EXPECT_EQ(InkInRows(first, 744, 750), 0);
        EXPECT_GT(InkInRows(first, 750, 792), 0);
        EXPECT_GT(InkInRows(second, 750, 792), 0);
        // "Page 1" and "Page 2" differ.
        int differing = 0;
        for (int y = 750; y < 792; ++y)
            for (int x = 0; x < first.width; ++x)
                differing += first.Pixel(x, y) != second.Pixel(x, y) ? 1 : 0;
        EXPECT_GT(differing, 0);
        // The frame is closed with its view, so the next case does not start with this card still
        // open.
        note->GetParentFrame()->DestroyWindow();
    }
}

TEST_F(PrintJob, ANotecardViewPrintsDirectlyAndPreviewsItsText)
{
    const OVObjectId symbol = AddObject(kKindRectangle, VRect(40, 30, 80, 130));
    Document()->GetDefaults()->askNotecardTitle = 0;
    SetNotecard(view_->GetDrawingNumber(), symbol, 5, "Plan");
    NoteCardWindow* note = OpenNotecardView(symbol);
    ASSERT_NE(note, nullptr);
    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_DIRECT, 0), 0);
    // The text frame in tiles of 306 x 396 points.
    const VRect frame = note->GetTextFrame();
    // Rounded up, so that a frame 307 points wide takes two columns. Direct printing of a card
    // tiles its text frame as a drawing is tiled, without the heading and label pages of the Print
    // dialog.
    const size_t columns = size_t((frame.right + kTileWidth - 1) / kTileWidth);
    const size_t rows = size_t((frame.bottom + kTileHeight - 1) / kTileHeight);
    ASSERT_EQ(device.pages.size(), columns * rows);
    EXPECT_EQ(device.events.back(), "EndDoc");
    // Five lines from the top of the text frame, nothing further down.
    EXPECT_GT(InkInRows(device.pages[0], 0, 200), 0);
    // Five lines end well above row 300, so ink below it would mean a label or text drawn a second
    // time.
    EXPECT_EQ(InkInRows(device.pages[0], 300, 792), 0);
    for (size_t page = 1; page < device.pages.size(); ++page)
        EXPECT_EQ(InkInRows(device.pages[page], 0, 792), 0) << page;

    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
    CPreviewWnd* preview = CPreviewWnd::Current();
    ASSERT_NE(preview, nullptr);
    // The picture belongs to the caller and is deleted below, once it has been played.
    HENHMETAFILE picture = preview->RenderPage(1);
    ASSERT_NE(picture, nullptr);
    DibSurface surface(kPageWidth, kPageHeight);
    ENHMETAHEADER header = {};
    ::GetEnhMetaFileHeader(picture, sizeof(header), &header);
    // The bounds in the header include their last pixel, while a RECT leaves it out; hence the
    // added 1, without which the picture would shrink by a pixel.
    RECT bounds = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                   header.rclBounds.bottom + 1};
    ::PlayEnhMetaFile(surface.DC(), picture, &bounds);
    ::DeleteEnhMetaFile(picture);
    // Fewer white pixels than the band holds means that something was drawn in it. The text is not
    // compared further.
    EXPECT_LT(surface.CountPixels(RECT{0, 0, kPageWidth, 200}, RGB(255, 255, 255)), kPageWidth * 200);
    ::SendMessageA(::GetDlgItem(preview->m_hWnd, AFX_ID_PREVIEW_CLOSE), BM_CLICK, 0, 0);
    EXPECT_EQ(CPreviewWnd::Current(), nullptr);
}

TEST_F(PrintJob, CopiesOfANotecardRepeatEachPageUncollatedAndTheCardCollated)
{
    const OVObjectId symbol = AddObject(kKindRectangle, VRect(40, 30, 80, 130));
    Document()->GetDefaults()->askNotecardTitle = 0;
    // As many lines as fill two pages, since with one page both orders of the copies would look
    // the same.
    SetNotecard(view_->GetDrawingNumber(), symbol, 40, "Plan");
    NoteCardWindow* note = OpenNotecardView(symbol);
    ASSERT_NE(note, nullptr);
    // Page 1 is the one under the heading.
    auto order = [&] {
        std::vector<int> pages;
        for (const auto& page : device.pages)
            pages.push_back(InkInRows(page, 0, 46) > 0 ? 1 : 2);
        return pages;
    };
    standIn.copies = 3;
    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    EXPECT_EQ(order(), (std::vector<int>{1, 1, 1, 2, 2, 2}));

    device.pages.clear();
    standIn.collate = true;
    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

TEST_F(PrintJob, AQuitTakenWhileThePagesArePumpedEndsTheJobAndIsPostedAgain)
{
    MarkTiles(2, 2);
    // The callback counts pages from 0, so the quit is posted at the end of the first page.
    device.onEndPage = [](int page) {
        if (page == 0)
            ::PostQuitMessage(5);
    };
    Print();
    EXPECT_EQ(device.pages.size(), 1u);
    // The job is aborted and not closed with EndDoc, as its other three pages were never sent.
    EXPECT_EQ(device.events.back(), "AbortDoc");
    EXPECT_TRUE(::IsWindowEnabled(mainFrame->m_hWnd));
    MSG quit = {};
    // The print loop took the quit message, so it has to post it again or the program would never
    // end. It is removed here to keep it from ending a later message loop of the tests.
    ASSERT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 5u);

    // The next job prints all its pages.
    device.onEndPage = nullptr;
    // Nothing of the aborted job may linger: the same four tiles must now all come out.
    device.pages.clear();
    Print();
    EXPECT_EQ(device.pages.size(), 4u);
    EXPECT_EQ(device.events.back(), "EndDoc");
}

// The Printing dialog, the main window, and whether the main window took
// input when the dialog was destroyed (-1: not seen).
HWND g_printingWindow = nullptr;
HWND g_mainWindow = nullptr;
int g_mainEnabledAtDestroy = -1;

// A hook procedure gets no data of its own, which is why it works with globals. HCBT_DESTROYWND
// comes before the window is destroyed, so the state of the main window is read at the moment that
// matters.
LRESULT CALLBACK WatchPrintingDestroy(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_DESTROYWND && g_printingWindow && HWND(wParam) == g_printingWindow)
        g_mainEnabledAtDestroy = ::IsWindowEnabled(g_mainWindow) ? 1 : 0;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(PrintJob, ThePrintingDialogGoesOnlyOnceTheMainWindowTakesInputAgain)
{
    // Destroyed while the main window is still disabled, the dialog would
    // leave the program with no active window at all.
    MarkTiles(1, 1);
    g_mainWindow = mainFrame->m_hWnd;
    g_printingWindow = nullptr;
    g_mainEnabledAtDestroy = -1;
    // The handle is only known while the dialog is up. Until it is set, the hook passes over every
    // window that is destroyed.
    device.onEndPage = [](int) { g_printingWindow = OVPrintingDlg::Current()->Window(); };
    // The hook is limited to the current thread, so it needs no module and sees the windows of the
    // test alone.
    HHOOK hook = ::SetWindowsHookExA(WH_CBT, &WatchPrintingDestroy, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    PressKeyThroughLoop(app, view_->m_hWnd, 'P', kLoopControl);
    ::UnhookWindowsHookEx(hook);
    ASSERT_EQ(device.pages.size(), 1u);
    // The starting value of -1 would also fail here, so the test cannot pass if the hook never saw
    // the dialog go.
    EXPECT_EQ(g_mainEnabledAtDestroy, 1);
}

TEST_F(PrintJob, CancelInThePrintingDialogEndsTheJobAfterThePageWithAbortDoc)
{
    MarkTiles(2, 2);
    device.onEndPage = [](int) {
        ASSERT_NE(OVPrintingDlg::Current(), nullptr);
        ::SendMessageA(::GetDlgItem(OVPrintingDlg::Current()->Window(), IDCANCEL), BM_CLICK, 0, 0);
    };
    // A size that is plainly wrong, so the width of 306 at the end can only come from a new
    // measurement.
    Document()->SetPageSize(VPoint(100, 100), 100);
    Print();
    // The click comes at the end of page one, and the job ends before the second of four pages is
    // started.
    EXPECT_EQ(device.pages.size(), 1u);
    EXPECT_EQ(device.events.back(), "AbortDoc");
    EXPECT_TRUE(::IsWindowEnabled(mainFrame->m_hWnd));
    // The document's page is measured again from the printer.
    EXPECT_EQ(Document()->GetPageSize().h, kTileWidth);
}

TEST_F(PrintJob, ThePrintingDialogShowsTitlePlaceAndPage)
{
    MarkTiles(1, 1);
    std::vector<std::string> seen;
    device.onEndPage = [&](int) {
        HWND printing = OVPrintingDlg::Current()->Window();
        char text[256];
        // The four items are the title, a line that is empty here, the place and the page label.
        // The window's caption is added last as the fifth text.
        for (int id : {201, 202, 203, 204}) {
            ::GetDlgItemTextA(printing, id, text, sizeof(text));
            seen.push_back(text);
        }
        ::GetWindowTextA(printing, text, sizeof(text));
        seen.push_back(text);
    };
    Print();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], Document()->GetTitle() + "::" + Drawing()->GetTitle());
    EXPECT_EQ(seen[1], "");
    // The place is given by the printer's port when the job does not go to a file.
    EXPECT_EQ(seen[2], "on TEST:");
    EXPECT_EQ(seen[3], "Page 1");
    EXPECT_EQ(seen[4], app.m_strAppName);
}

// Pages that take their time each show their label, and a Cancel that is
// posted (as a click is) while one prints is seen after that page.
TEST_F(PrintJob, SlowPagesShowEachLabelAndAPostedCancelEndsTheJobAfterThePage)
{
    MarkTiles(3, 1);
    std::vector<std::string> labels;
    device.onEndPage = [&](int page) {
        HWND printing = OVPrintingDlg::Current()->Window();
        char text[64] = "";
        ::GetDlgItemTextA(printing, OVPrintingDlg::kPageItem, text, sizeof(text));
        labels.push_back(text);
        // Posted at the end of the second page, the click is only found if the job empties its
        // message queue between pages. The third tile would otherwise add "Page 3".
        if (page == 1)
            ::PostMessageA(::GetDlgItem(printing, IDCANCEL), BM_CLICK, 0, 0);
        ::Sleep(60); // longer than the label's and the queue's intervals
    };
    Print();
    EXPECT_EQ(labels, (std::vector<std::string>{"Page 1", "Page 2"}));
    EXPECT_EQ(device.events.back(), "AbortDoc");
    EXPECT_TRUE(::IsWindowEnabled(mainFrame->m_hWnd));
}

TEST_F(PrintJob, APrintDocumentThatCannotStartSaysSoAndEnablesTheMainWindow)
{
    device.startDocResult = SP_ERROR;
    // The recorder must exist before the command, as it answers the message box in the user's
    // place.
    MessageBoxRecorder boxes;
    Print();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Failed to start print job.");
    EXPECT_TRUE(::IsWindowEnabled(mainFrame->m_hWnd));
    EXPECT_EQ(OVPrintingDlg::Current(), nullptr);
}

TEST_F(PrintJob, CancelInThePrintDialogPrintsNothing)
{
    standIn.user = [](HWND) { return false; };
    Print();
    // No event at all, so not even StartDoc was called.
    EXPECT_TRUE(device.events.empty());
    EXPECT_TRUE(::IsWindowEnabled(mainFrame->m_hWnd));
}

TEST_F(PrintJob, PrintToFileNamesTheChosenFileInTheDocumentAndThePlace)
{
    standIn.printToFile = true;
    std::vector<std::string> places;
    device.onEndPage = [&](int) {
        char text[256];
        ::GetDlgItemTextA(OVPrintingDlg::Current()->Window(), 203, text, sizeof(text));
        places.push_back(text);
    };
    const std::string path = folder.File("out.prn");
    // The program asks for the file name through the seam with a save dialog. The handler writes
    // the path into the caller's buffer, bounded by its size, and answers TRUE for OK.
    ModalSeam::FileDialogHandler previous = ModalSeam::SetFileDialogHandler([&](bool open, OPENFILENAMEA& dialog) {
        EXPECT_FALSE(open);
        EXPECT_STREQ(dialog.lpstrTitle, "Print to File");
        lstrcpynA(dialog.lpstrFile, path.c_str(), int(dialog.nMaxFile));
        return TRUE;
    });
    Print();
    // Put back before any ASSERT can leave the test, since the handler refers to local variables.
    ModalSeam::SetFileDialogHandler(previous);
    ASSERT_EQ(device.outputNames.size(), 1u);
    EXPECT_EQ(device.outputNames[0], path);
    ASSERT_FALSE(places.empty());
    // The place now begins with "to" and names the file, where a printer is shown as "on" and its
    // port.
    EXPECT_EQ(places[0], "to " + path);
}

TEST_F(PrintJob, PrintErrorsAreReportedByTheirCommonDialogCode)
{
    // A known code has a text of its own, any other nonzero code shares one, and both offer only
    // OK. With code 0 there is no reason to name, and the user may abort, retry or ignore.
    struct Case {
        DWORD code;
        int answer;
        UINT buttons;
        const char* start;
    } cases[] = {
        {PDERR_NODEFAULTPRN, IDOK, MB_OK, "A default printer does not exist."},
        {PDERR_SETUPFAILURE, IDOK, MB_OK, "The PrintDlg function failed to load the required resources."},
        {0x1234, IDOK, MB_OK, "The printer has reported and unknown error."},
        {0, IDABORT, MB_ABORTRETRYIGNORE, "The printer driver has reported and unknown error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The dialog is confirmed but hands over no printer context, which is what leads the
        // program to ask for the error code.
        standIn.withoutDC = true;
        standIn.errorAfterOK = c.code;
        MessageBoxRecorder boxes(c.answer);
        device.events.clear();
        Print();
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().caption, "Print Error");
        // Searching backwards from position 0 finds the text only at the very start, so this is a
        // test of the prefix.
        EXPECT_EQ(boxes.Last().text.rfind(c.start, 0), 0u) << boxes.Last().text;
        EXPECT_EQ(boxes.Last().style, c.buttons | MB_ICONWARNING);
        EXPECT_TRUE(device.events.empty());
        EXPECT_TRUE(::IsWindowEnabled(mainFrame->m_hWnd));
    }
}

TEST_F(PrintJob, RetryAfterAnUnknownErrorMakesThePrinterContextAndPrints)
{
    MarkTiles(1, 1);
    standIn.withoutDC = true;
    MessageBoxRecorder boxes(IDRETRY);
    Print();
    // One box only: the retry made a context, so the question did not come up again.
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(device.pages.size(), 1u);
}

TEST_F(PrintJob, PrinterZoomTakesScalesFrom5To400AndTheDeviceResolution)
{
    // The zoom at 100 percent is the resolution times 100 / 72, with the fraction dropped: 300 dpi
    // gives 416.67 and so 416, and 600 dpi gives 833.
    struct Resolution {
        int dpi;
        int32_t zoom;
    } resolutions[] = {{72, 100}, {300, 416}, {360, 500}, {600, 833}};
    for (const Resolution& r : resolutions) {
        SCOPED_TRACE(r.dpi);
        TestPrintDevice printer(r.dpi, 64, 64);
        HDC dc = printer.NewDC();
        EXPECT_EQ(OVPrintLayout::PrinterZoom(dc, 100), r.zoom);
        ::DeleteDC(dc);
    }
    HDC printer = device.NewDC();
    // At 72 dpi the zoom equals the scale. Values outside 5 to 400 are taken as 100, not moved to
    // the nearer limit.
    struct Case {
        int scale;
        int32_t zoom;
    } cases[] = {{100, 100}, {4, 100}, {401, 100}, {5, 5}, {400, 400}, {50, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(OVPrintLayout::PrinterZoom(printer, c.scale), c.zoom);
    }
    EXPECT_EQ(OVPrintLayout::PrintablePageSize(printer, 200).h, 306);
    EXPECT_EQ(OVPrintLayout::PrintablePageSize(printer, 200).v, 396);
    // The profile key is written as 0 on its first read.
    EXPECT_EQ(app.GetProfileInt("OVAppInfo", "IgnoreDevResolution", 7), 0u);
    ::DeleteDC(printer);

    // Ignoring the resolution, a 300 dpi page of 2550 x 3300 pixels is
    // 612 x 792 points at zoom 100.
    app.WriteProfileInt("OVAppInfo", "IgnoreDevResolution", 1);
    TestPrintDevice fine(300, 64, 64);
    HDC dc = fine.NewDC();
    fine.pageWidth = 2550; // what the device says, not its surface
    fine.pageHeight = 3300;
    EXPECT_EQ(OVPrintLayout::PrinterZoom(dc, 100), 100);
    EXPECT_EQ(OVPrintLayout::PrinterZoom(dc, 50), 50);
    // 2550 pixels at 300 dpi are 8.5 inches, which is 612 points; 3300 pixels are 11 inches, or
    // 792.
    EXPECT_EQ(OVPrintLayout::PrintablePageSize(dc, 100).h, 612);
    EXPECT_EQ(OVPrintLayout::PrintablePageSize(dc, 100).v, 792);
    ::DeleteDC(dc);
}

TEST(PrintLayout, FitFactorShrinksAnAreaThatDoesNotFitAndKeepsOneThatDoes)
{
    struct Case {
        const char* name;
        VRect bounds;
        int32_t zoom;
        VPoint page;
    } cases[] = {
        {"fits", VRect(10, 10, 700, 500), 200, VPoint(792, 612)},
        // (top + bottom) 1584 down, (left + right) 612 across: factor 0.5.
        {"twice as high", VRect(0, 0, 1584, 300), 100, VPoint(1584, 1224)},
        {"wide", VRect(100, 100, 200, 1124), 100, VPoint(1584, 1224)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Page and zoom are both input and result, so each case starts from fresh values. When the
        // zoom is halved to 100 the page doubles to 1584 x 1224 drawing points.
        VPoint page(792, 612);
        int32_t zoom = 200;
        int32_t columns = 0;
        int32_t rows = 0;
        EXPECT_EQ(OVPrintLayout::ComputePageGrid(page, zoom, c.bounds, true, columns, rows), 1);
        EXPECT_EQ(zoom, c.zoom);
        EXPECT_EQ(page.h, c.page.h);
        EXPECT_EQ(page.v, c.page.v);
    }
}

TEST(PrintLayout, TilesBeyondSixteenBitsAreHeldAtTheLimitNotWrapped)
{
    // At 5 percent a Letter page at 300 dpi is 16500 points high: the
    // second row's bottom passes 32767.
    const VRect second = OVPrintLayout::TileRect(2, 1, VPoint(16500, 12750), 1);
    EXPECT_EQ(second.top, 16499);
    EXPECT_EQ(second.bottom, 32767);
    EXPECT_LT(second.top, second.bottom);
}

TEST_F(PrintJob, DirectPrintingTakesTheDocumentsPrinterWithoutAsking)
{
    MarkTiles(2, 1);
    Command(ID_FILE_PRINT_DIRECT);
    // The list gets an entry when the dialog is shown, so an empty one means that the user was not
    // asked.
    EXPECT_TRUE(standIn.shownFlags.empty());
    EXPECT_EQ(device.pages.size(), 2u);
    EXPECT_EQ(device.events.back(), "EndDoc");
}

TEST_F(PrintJob, PreviewShowsThePagesAndNextAndCloseWork)
{
    const std::vector<VPoint> marks = MarkTiles(2, 1);
    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewWnd* preview = CPreviewWnd::Current();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(standIn.shownFlags.empty());
    EXPECT_EQ(preview->CurrentPage(), 1u);

    // The page as the preview shows it, drawn at the printer's size.
    auto shows = [&](UINT page, int mark) {
        // The page is asked for by number and need not be the current one. The picture is played
        // at the printer's size, so PixelOf finds the marks as it does on a printed page.
        HENHMETAFILE picture = preview->RenderPage(page);
        EXPECT_NE(picture, nullptr);
        DibSurface surface(kPageWidth, kPageHeight);
        RECT whole = {0, 0, kPageWidth, kPageHeight};
        ENHMETAHEADER header = {};
        ::GetEnhMetaFileHeader(picture, sizeof(header), &header);
        RECT bounds = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                       header.rclBounds.bottom + 1};
        ::PlayEnhMetaFile(surface.DC(), picture, &bounds);
        ::DeleteEnhMetaFile(picture);
        (void)whole;
        const POINT at = PixelOf(mark, 2, marks[mark - 1].v, marks[mark - 1].h);
        return surface.Pixel(at.x, at.y) == RGB(0, 0, 0);
    };
    EXPECT_TRUE(shows(1, 1));
    HWND next = ::GetDlgItem(preview->m_hWnd, AFX_ID_PREVIEW_NEXT);
    EXPECT_TRUE(::IsWindowEnabled(next));
    ::SendMessageA(next, BM_CLICK, 0, 0);
    EXPECT_EQ(preview->CurrentPage(), 2u);
    EXPECT_TRUE(shows(2, 2));
    // The second page is the last of the two, so there is nothing further to go to.
    EXPECT_FALSE(::IsWindowEnabled(next));
    ::UpdateWindow(preview->m_hWnd);

    ::SendMessageA(::GetDlgItem(preview->m_hWnd, AFX_ID_PREVIEW_CLOSE), BM_CLICK, 0, 0);
    EXPECT_EQ(CPreviewWnd::Current(), nullptr);
    // The pages were drawn into pictures only; no print job was started on the device.
    EXPECT_TRUE(device.events.empty());
}

TEST_F(PrintJob, APrintStartPrintsItsFileWithoutAskingAndEnds)
{
    const std::vector<VPoint> marks = MarkTiles(2, 1);
    const std::string path = folder.File("printed.OV2");
    // Saved while the scale is 200 percent. The tiles found after reopening match only if that
    // scale is in force again.
    ASSERT_TRUE(Document()->OnSaveDocument(path.c_str()));
    app.CloseAllDocuments(false);
    // Closing the documents destroyed the view, so the fixture must not keep its pointer.
    view_ = nullptr;
    struct Case {
        const char* name;
        // After /pt come the file, the printer, the driver and the port, in that order; /p takes
        // just the file.
        std::vector<std::string> words;
    } cases[] = {
        {"/p", {"/p", path}},
        {"/pt", {"/pt", path, "Test Printer", "winspool", "TEST:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCommandLineInfo info;
        info.ParseWords(c.words);
        device.pages.clear();
        // False tells the caller not to go on running: after a print start the program ends.
        EXPECT_FALSE(app.ProcessShellCommand(info));
        EXPECT_TRUE(standIn.shownFlags.empty());
        EXPECT_EQ(PageSignatures(marks, 2), (std::vector<int>{1, 2}));
        app.CloseAllDocuments(false);
    }
}

} // namespace
