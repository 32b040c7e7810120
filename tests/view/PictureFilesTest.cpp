// Picture files in and out of a chart: the type of a name, probing a file
// whose name says otherwise, the area and scale of an export, the names
// refused, pictures imported at the last press and taken away by Undo, and
// the files for the independent readers (Pillow, ghostscript).
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageFiles.h"
#include "imaging/ImageResult.h"
#include "model/OVDocDefaults.h"
#include "resources/resource.h"
#include "storage/OVExportOptions.h"
#include "storage/OVImageFile.h"
#include "storage/OVPictureFileQueue.h"
#include "support/FileDialogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVObjectKind.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>
#include <iterator>

namespace {

// Moves pictures between a chart and files by three routes: the menu commands with a recorded file
// dialog, the view's ImportGraphicFile, and the drawing's ExportGraphicFile called directly.
// Exported files are read back and compared by size, by single pixels, row by row or byte for
// byte; imports are checked through the new object's record, the painted view and Undo. Refusals
// are read from a MessageBoxRecorder, which has to exist before the call. The band size in
// ExportBands is static, so a test that lowers it must restore it before anything can end the
// test.
const char kFailedToSave[] = "Failed to save the picture.\nMake sure target drive is not full or write protected.";
const char kCannotOpen[] = "There was an error trying to open the picture.\nMake sure the file is a valid picture format.";

class PictureFiles : public ChartViewTest {
protected:
    // Set in the constructor so that it already holds when ChartViewTest::SetUp runs.
    PictureFiles() { recording = false; }

    void SetUp() override
    {
        ChartViewTest::SetUp();
        GetCommandCenter().Init();
        ASSERT_TRUE(NewView());
        OVDocDefaults* defaults = Document()->GetDefaults();
        // Grid and page breaks are off so that painted pixels come from the objects alone. With
        // the selection tool a press only sets the last press and adds no shape, which the tests
        // that count listed objects depend on.
        defaults->gridVisible = 0;
        defaults->pageBreaksShown = 0;
        defaults->paletteTool = kKindSelectionTool;
        defaults->contextCursor = 0;
        SizeFrame(500, 400);
    }

    // A rectangle filled blue with a thick red outline.
    OVObjectId FilledRectangle(VRect bounds, int32_t penWidth = 6)
    {
        const OVObjectId id = AddObject(kKindRectangle, bounds);
        OVObjectRecord* record = Record(id);
        record->fillColor = VColor::FromColorRef(RGB(0, 0, 255));
        record->fillKind = 3;
        record->penColor = VColor::FromColorRef(RGB(255, 0, 0));
        record->penKind = 3;
        // The default of 6 makes the outline wide enough to sample a pixel in it. Tests that state
        // exact bounds pass 1.
        record->penWidth = penWidth;
        record->shadowStyle = 0;
        return id;
    }
    // A free line through `points`, green and thick.
    OVObjectId GreenLine(std::initializer_list<VPoint> path)
    {
        const OVObjectId id = Drawing()->NewObject(kKindLine);
        OVObjectRecord* record = Record(id);
        std::vector<OVLinePoint> points;
        for (VPoint p : path)
            points.emplace_back(p.v, p.h);
        // The object is made without bounds, so they are computed from the path; the area of an
        // export depends on them.
        record->bounds = LineSymbolManager::GetLinePointsBounds(points.data(), int32_t(points.size()));
        record->penColor = VColor::FromColorRef(RGB(0, 160, 0));
        record->penKind = 3;
        record->penWidth = 6;
        // Zero is returned when the points could not be stored, so callers must check the id
        // before they rely on the line being there.
        auto* lines = dynamic_cast<LineSymbolManager*>(Document()->GetSymbolManager(kKindLine));
        if (!lines || !lines->SetPathPoints(record->fieldsRecord, points.data(), int32_t(points.size())))
            return 0;
        return id;
    }
    // A file's information as the library reads it.
    ImageInfo Info(ImageFiles::Format format, const std::string& path)
    {
        ImageInfo info;
        // A failed read is recorded but does not stop the test; the caller then compares whatever
        // the info holds.
        EXPECT_EQ(ImageResult::kOk, ImageFiles::ReadInfo(format, path.c_str(), &info)) << path;
        return info;
    }
    bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    // A 24-bit BMP of a red picture, written by the library.
    void WriteBmp(const std::string& path, int32_t width, int32_t height)
    {
        ImageBuffer image;
        // A failed ASSERT leaves only this helper. The calling test goes on, without a usable
        // file.
        ASSERT_EQ(ImageResult::kOk, image.Allocate(width, height, 24));
        std::vector<uint8_t> row(size_t(width) * 3);
        for (int32_t x = 0; x < width; ++x) {
            row[size_t(x) * 3] = 0;
            // Green counts the columns, so a sampled pixel tells where in the picture it came
            // from: column 10 is (255, 10, 0). The count starts again at 0 in column 256.
            row[size_t(x) * 3 + 1] = uint8_t(x);
            row[size_t(x) * 3 + 2] = 255;
        }
        for (int32_t y = 0; y < height; ++y)
            image.PutBgrRow(y, row.data());
        ASSERT_EQ(ImageResult::kOk, ImageFiles::Save(ImageFiles::kBmp, path.c_str(), image, 0));
    }
    std::vector<OVObjectId> Listed()
    {
        std::vector<OVObjectId> ids;
        for (OVObjectId id = Drawing()->FirstObject(kFilterListed); id != 0;
             id = Drawing()->NextObject(id, kFilterListed))
            ids.push_back(id);
        return ids;
    }
};

TEST(ImageFileTypes, TheTypeComesFromTheLastThreeCharactersOfALongEnoughName)
{
    // Five characters are too few and six are enough: "a.bmp" gives 0 where "ab.bmp" gives 2.
    // "picbmp" is long enough but has no dot before its last three characters. Case does not
    // matter, and "chart.jpeg" fails because its last three are "peg".
    const struct {
        const char* name;
        int type;
    } cases[] = {
        {"chart.jpg", 4}, {"CHART.JPG", 4}, {"a.bmp", 0},   {"chart.jpeg", 0}, {"ab.bmp", 2},  {"x.bif", 0},
        {"pic.bif", 1},   {"pic.Tga", 6},   {"pic.pcx", 5}, {"pic.tif", 7},    {"pic.gif", 3}, {"pic.png", 8},
        {"pic.eps", 9},   {"pic.dat", 0},   {"picbmp", 0},  {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.type, OVImageFile::TypeFromExtension(c.name)) << c.name;
    EXPECT_EQ(0, OVImageFile::TypeFromExtension(nullptr));
}

TEST_F(PictureFiles, ABmpUnderAnotherNameLoadsOnlyWhenTheNameGivesNoType)
{
    const std::string dat = folder.File("pic.dat"), jpg = folder.File("pic.jpg");
    // Both files hold the same BMP data, so any difference in the results comes from the name.
    WriteBmp(dat, 12, 7);
    WriteBmp(jpg, 12, 7);
    OVImageFile image;
    ASSERT_TRUE(image.Load(dat.c_str(), 0));
    EXPECT_EQ(12, image.Width());
    EXPECT_EQ(7, image.Height());
    // The type goes in as well as out: it starts as what the name says, here none, and comes back
    // as the format the probe found.
    int type = OVImageFile::kTypeNone;
    ImageInfo info;
    EXPECT_EQ(0, OVImageFile::GetFileInfo(dat.c_str(), &type, &info));
    EXPECT_EQ(OVImageFile::kTypeBmp, type);

    OVImageFile wrong;
    EXPECT_FALSE(wrong.Load(jpg.c_str(), 0));
    EXPECT_EQ(ImageResult::kNotThisFormat, wrong.LastError()) << "the JPEG information's failure is the answer";
    EXPECT_FALSE(wrong.HasImage());
    // Starting from JPG the call reports the JPEG reader's error, but still replaces the type with
    // the one found.
    type = OVImageFile::kTypeJpg;
    EXPECT_EQ(ImageResult::kNotThisFormat, OVImageFile::GetFileInfo(jpg.c_str(), &type, &info));
    EXPECT_EQ(OVImageFile::kTypeBmp, type) << "the probe still names the format";
}

TEST_F(PictureFiles, TheAreaEndsAsFarBeyondTheObjectsAsTheyBeginOrIsTrimmedToThem)
{
    // The manager reports a rectangle with a margin of 4 for its handles:
    // the objects occupy (20, 30) to (200, 300).
    const OVObjectId id = FilledRectangle(VRect(24, 34, 196, 296), 1);
    ASSERT_EQ(VRect(20, 30, 200, 300), Drawing()->GetObjectsBounds(false)) << id;
    const std::string whole = folder.File("whole.bmp"), trimmed = folder.File("trimmed.bmp");
    OVExportOptions options;
    ASSERT_TRUE(Drawing()->ExportGraphicFile(whole.c_str(), 0, &options));
    // The margin before the objects is repeated after them: 300 + 30 = 330 wide and 200 + 20 = 220
    // high, with the area starting at 0, 0.
    EXPECT_EQ(330, Info(ImageFiles::kBmp, whole).width);
    EXPECT_EQ(220, Info(ImageFiles::kBmp, whole).height);
    EXPECT_EQ(VRect(0, 0, 220, 330), options.area);

    // An export writes its area and scale back into the options, so a second export starts from a
    // fresh set.
    options = OVExportOptions();
    options.trimToObjects = 1;
    ASSERT_TRUE(Drawing()->ExportGraphicFile(trimmed.c_str(), 0, &options));
    // Trimmed, only the extent of the objects is left: 300 - 30 = 270 and 200 - 20 = 180.
    EXPECT_EQ(270, Info(ImageFiles::kBmp, trimmed).width);
    EXPECT_EQ(180, Info(ImageFiles::kBmp, trimmed).height);
    EXPECT_EQ(VRect(20, 30, 200, 300), options.area);
}

TEST_F(PictureFiles, AWantedSizeSetsTheScaleAndAScaleOfZeroFailsCleanly)
{
    FilledRectangle(VRect(4, 4, 196, 396), 1);
    ASSERT_EQ(VRect(0, 0, 200, 400), Drawing()->GetObjectsBounds(false));
    const std::string path = folder.File("wanted.bmp");
    int16_t wanted[2] = {100, 100}; // height, width
    OVExportOptions options;
    options.trimToObjects = 1;
    options.wantedSize = wanted;
    ASSERT_TRUE(Drawing()->ExportGraphicFile(path.c_str(), 0, &options));
    // The objects are 200 high and 400 wide. Height alone would allow 100 / 200 = 50 %, width 100
    // / 400 = 25 %; the smaller is taken so that both fit, and the picture comes out 100 wide and
    // 50 high.
    EXPECT_EQ(25, options.scalePercent);
    EXPECT_EQ(100, Info(ImageFiles::kBmp, path).width);
    EXPECT_EQ(50, Info(ImageFiles::kBmp, path).height);

    const std::string tiny = folder.File("tiny.bmp");
    // A wanted size of nothing works out to a scale of 0, which must fail before a file appears.
    int16_t none[2] = {0, 0};
    options = OVExportOptions();
    options.wantedSize = none;
    EXPECT_FALSE(Drawing()->ExportGraphicFile(tiny.c_str(), 0, &options));
    EXPECT_EQ(0, options.scalePercent);
    EXPECT_FALSE(Exists(tiny));
}

TEST_F(PictureFiles, ScaledExportDrawsTheFillAtItsScaledPlace)
{
    FilledRectangle(VRect(100, 100, 300, 300));
    const std::string path = folder.File("half.bmp");
    OVExportOptions options;
    options.scalePercent = 50;
    ASSERT_TRUE(Drawing()->ExportGraphicFile(path.c_str(), 0, &options));
    OVImageFile image;
    ASSERT_TRUE(image.Load(path.c_str(), 0));
    // Unscaled, the area is 300 + 100 = 400 each way, and half of that is 200.
    EXPECT_EQ(200, image.Width());
    EXPECT_EQ(200, image.Height());
    // Pixel (100, 100) at half size is (200, 200) in the drawing, the middle of the fill.
    const uint8_t* inside = image.Image().Row(100) + 100 * 3;
    EXPECT_EQ(255, inside[0]); // blue, in B G R
    EXPECT_EQ(0, inside[2]);
    // This is (40, 40) in the drawing, outside the rectangle. Red at 255 tells the white
    // background from the blue fill, where red is 0.
    const uint8_t* outside = image.Image().Row(20) + 20 * 3;
    EXPECT_EQ(255, outside[2]);
}

// A picture handed to a queue is written by its worker as the drawing's own
// export writes it; one that cannot be written is told by Finish, and a
// picture too large for one band is written at once.
TEST_F(PictureFiles, AQueuedPictureIsWrittenByTheWorkerAsTheExportWritesIt)
{
    FilledRectangle(VRect(20, 30, 80, 130));
    ASSERT_NE(0u, GreenLine({VPoint(120, 40), VPoint(120, 200)}));
    OVPictureFileQueue queue;
    const char* const names[] = {"chart.jpg", "chart.bmp", "chart.tif", "chart.pcx"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Two sets of options, so that what the direct export writes back cannot influence the
        // queued one.
        OVExportOptions direct, queued;
        ASSERT_TRUE(Drawing()->ExportGraphicFile(folder.File(std::string("direct-") + name).c_str(), 0, &direct));
        ASSERT_TRUE(Drawing()->ExportGraphicFile(folder.File(std::string("queued-") + name).c_str(), 0, &queued, &queue));
        EXPECT_EQ(direct.area, queued.area);
        EXPECT_EQ(direct.scalePercent, queued.scalePercent);
    }
    const std::string unwritable = folder.File("missing\\chart.jpg");
    OVExportOptions options;
    // The folder "missing" does not exist, but the export still answers true: the failure comes up
    // only when the worker writes, and Finish reports it.
    EXPECT_TRUE(Drawing()->ExportGraphicFile(unwritable.c_str(), 0, &options, &queue));
    const uint64_t band = ExportBands::LargestBandBytes();
    // The chart is about 230 by 140 pixels, some 96 KB at 3 bytes a pixel, so it no longer fits
    // one band of 64 KB.
    ExportBands::SetLargestBandBytes(64 * 1024);
    const std::string banded = folder.File("banded.jpg");
    EXPECT_TRUE(Drawing()->ExportGraphicFile(banded.c_str(), 0, &options, &queue));
    // The export above is checked with EXPECT, not ASSERT, so this line is reached and later
    // exports get their usual band size even when it fails.
    ExportBands::SetLargestBandBytes(band);
    EXPECT_TRUE(Exists(banded)); // written before the queue is done
    // This has to come before the files are compared, since until then the worker may still be
    // writing them.
    EXPECT_EQ(std::vector<std::string>{unwritable}, queue.Finish());
    for (const char* name : names) {
        std::ifstream a(folder.File(std::string("direct-") + name), std::ios::binary);
        std::ifstream b(folder.File(std::string("queued-") + name), std::ios::binary);
        const std::string direct((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
        const std::string queued((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(direct.empty()) << name;
        EXPECT_TRUE(direct == queued) << name;
    }
    // A failure is told once: the second call no longer lists the unwritable path.
    EXPECT_TRUE(queue.Finish().empty());
}

TEST_F(PictureFiles, PngAndGifNamesAreRefusedWithTheSaveMessage)
{
    FilledRectangle(VRect(20, 30, 80, 130));
    for (const char* name : {"x.png", "x.gif"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.File(name);
        FileDialogRecorder dialogs;
        // Queued before the command is sent, because the dialog is asked for while the command
        // runs.
        dialogs.QueuePath(path);
        MessageBoxRecorder boxes;
        Command(OVChartWindow::kExportGraphicCommand);
        ASSERT_EQ(1u, dialogs.Requests().size());
        EXPECT_FALSE(dialogs.Requests()[0].open);
        EXPECT_EQ("BMP", dialogs.Requests()[0].defaultExtension);
        const DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        // Only these two flags are compared; the dialog may carry others.
        EXPECT_EQ(flags, dialogs.Requests()[0].flags & flags);
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ(kFailedToSave, boxes.Last().text);
        EXPECT_EQ("Save Error", boxes.Last().caption);
        EXPECT_EQ(UINT(MB_ICONERROR), boxes.Last().style);
        EXPECT_FALSE(Exists(path)) << "no JPEG bytes under a GIF name";
    }
}

TEST_F(PictureFiles, ANameWithoutAPictureTypeIsNotAValidFormat)
{
    FilledRectangle(VRect(20, 30, 80, 130));
    MessageBoxRecorder boxes;
    EXPECT_FALSE(Drawing()->ExportGraphicFile(folder.File("x.txt").c_str(), 0, nullptr));
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("The file extention is not a valid picture format.\nChoose an extention matching the available types.",
              boxes.Last().text);
    EXPECT_EQ("Save Error", boxes.Last().caption);
    // Called on the drawing itself and not through the view, the export shows its message without
    // an owner window.
    EXPECT_EQ(nullptr, boxes.Last().owner);
}

TEST_F(PictureFiles, ExportThroughTheMenuWritesTheChosenFile)
{
    FilledRectangle(VRect(20, 30, 80, 130));
    const std::string path = folder.File("menu.tga");
    FileDialogRecorder dialogs;
    dialogs.QueuePath(path);
    Command(OVChartWindow::kExportGraphicCommand);
    // The rectangle ends at 130 and begins at 30, so the picture is 130 + 30 = 160 wide.
    EXPECT_EQ(160, Info(ImageFiles::kTga, path).width);
    EXPECT_TRUE(Enabled(OVChartWindow::kExportGraphicCommand));
    EXPECT_TRUE(Enabled(OVChartWindow::kImportGraphicCommand));
}

TEST_F(PictureFiles, AnImportedPictureShowsAtTheLastPressAndUndoRemovesIt)
{
    // With snapping on the picture could move to a grid point and miss the exact bounds checked
    // below.
    Document()->GetDefaults()->snapToGrid = 0;
    const std::string path = folder.File("import.bmp");
    WriteBmp(path, 40, 30);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(50, 70));
    Send(WM_LBUTTONUP, 0, VPoint(50, 70));
    Settle();
    ASSERT_EQ(VPoint(50, 70), view_->GetLastPress());
    FileDialogRecorder dialogs;
    dialogs.QueuePath(path);
    Command(OVChartWindow::kImportGraphicCommand);
    ASSERT_EQ(1u, dialogs.Requests().size());
    EXPECT_TRUE(dialogs.Requests()[0].open);
    EXPECT_EQ(8u, dialogs.Requests()[0].filters.size());
    const std::vector<OVObjectId> ids = Listed();
    ASSERT_EQ(1u, ids.size());
    const OVObjectRecord* record = Record(ids[0]);
    EXPECT_EQ(kKindDib, record->kind);
    // The top left corner is the press at v 50, h 70. The picture is 30 high and 40 wide, which
    // makes the bottom 80 and the right edge 110.
    EXPECT_EQ(VRect(50, 70, 80, 110), record->bounds);
    EXPECT_NE(0u, record->pictureData);

    DibSurface surface(300, 200);
    Paint(surface);
    // Pixel takes x before y, so (80, 60) is 10 right of and 10 below the corner at h 70, v 50.
    // Column 10 has a green of 10.
    EXPECT_EQ(RGB(255, 10, 0), surface.Pixel(80, 60)) << "the picture's pixel (10, 10)";
    EXPECT_EQ(RGB(255, 255, 255), surface.Pixel(60, 40));

    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    Settle();
    EXPECT_TRUE(Listed().empty());
}

// The pop-up of `menu` whose text is `name`; null when there is none.
HMENU Popup(HMENU menu, const char* name)
{
    // The name must match in full, with its & mark. Null also comes back when an item of that name
    // is a plain command without a submenu.
    for (int i = 0, count = ::GetMenuItemCount(menu); i < count; ++i) {
        char text[64] = {};
        ::GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        if (std::strcmp(text, name) == 0)
            return ::GetSubMenu(menu, i);
    }
    return nullptr;
}

TEST_F(PictureFiles, TheFileMenuImportsShapesAndPicturesAndExportsPictures)
{
    // This copy of the menu belongs to no window, so the test destroys it itself; the submenus
    // found in it go with it.
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_DOCTYPE));
    ASSERT_NE(nullptr, menu);
    HMENU file = Popup(menu, "&File");
    ASSERT_NE(nullptr, file);
    HMENU import = Popup(file, "&Import"), exported = Popup(file, "&Export");
    ASSERT_NE(nullptr, import);
    ASSERT_NE(nullptr, exported);
    const struct {
        HMENU menu;
        int position;
        UINT id;
        const char* text;
    } items[] = {
        {import, 0, 32009, "&Shapes From..."},
        {import, 1, 35700, "&Graphic File..."},
        {exported, 0, 35699, "&Graphic File..."},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(item.id, ::GetMenuItemID(item.menu, item.position));
        char text[64] = {};
        ::GetMenuStringA(item.menu, UINT(item.position), text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(item.text, text);
        EXPECT_TRUE(Enabled(item.id));
    }
    ::DestroyMenu(menu);
}

// At 200 % in a scrolled view the picture chosen from the menu lies at the
// document point of the last press, drawn twice its size.
TEST_F(PictureFiles, AnImportedPictureGoesToTheLastPressInAZoomedScrolledView)
{
    Document()->GetDefaults()->snapToGrid = 0;
    // Large enough that the view has room to scroll this far at 200 %.
    Drawing()->SetSize(VPoint(3000, 3000));
    view_->SetZoom(200);
    // The scroll range has to follow the new zoom before the view is scrolled.
    view_->SetScrollSizeForZoom();
    view_->ScrollToDevicePoint(POINT{1500, 1700});
    const VPoint origin = view_->ConvertPoint(VPoint(0, 0), VModalityHost::kClient, VModalityHost::kDocument);
    // The device point is x 1500, y 1700; at 200 % that is h 750, v 850 in the document.
    ASSERT_EQ(VPoint(850, 750), origin);
    // The press is 45 below and 61 right of the visible corner, so at twice the size it shows at x
    // 122, y 90 in the client area.
    const VPoint press(int16_t(origin.v + 45), int16_t(origin.h + 61));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, press);
    Send(WM_LBUTTONUP, 0, press);
    Settle();
    ASSERT_EQ(press, view_->GetLastPress());

    const std::string path = folder.File("zoomed.bmp");
    WriteBmp(path, 40, 30);
    FileDialogRecorder dialogs;
    dialogs.QueuePath(path);
    Command(35700); // File > Import > Graphic File
    ASSERT_EQ(1u, dialogs.Requests().size());
    const std::vector<OVObjectId> ids = Listed();
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(VRect(press.v, press.h, int16_t(press.v + 30), int16_t(press.h + 40)), Record(ids[0])->bounds);

    // The picture's pixel (10, 10) is red with 10 of green.
    DibSurface surface(400, 300);
    Paint(surface);
    // Picture pixel 10 covers device pixels 20 and 21 from the corner, so this samples its second
    // half, at x 143, y 111.
    const COLORREF pixel = surface.Pixel(61 * 2 + 21, 45 * 2 + 21);
    EXPECT_EQ(255, GetRValue(pixel));
    // One step either way is allowed, since enlarging the picture may blend neighbouring columns,
    // whose green differs by 1.
    EXPECT_NEAR(10, GetGValue(pixel), 1);
    EXPECT_EQ(0, GetBValue(pixel));
    EXPECT_EQ(RGB(255, 255, 255), surface.Pixel(61 * 2 - 40, 45 * 2 - 40));

    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    Settle();
    EXPECT_TRUE(Listed().empty());
}

TEST_F(PictureFiles, ImportSnapsTheLastPressToTheGrid)
{
    OVDocDefaults* defaults = Document()->GetDefaults();
    defaults->snapToGrid = 1;
    defaults->gridWidth = 20;
    defaults->gridHeight = 20;
    const std::string path = folder.File("snap.bmp");
    WriteBmp(path, 10, 10);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(52, 71));
    Send(WM_LBUTTONUP, 0, VPoint(52, 71));
    Settle();
    ASSERT_TRUE(view_->ImportGraphicFile(path.c_str()));
    Settle();
    ASSERT_EQ(1u, Listed().size());
    // On a grid of 20 the press at v 52, h 71 moves to v 60, h 80; rounding down would have given
    // 40 and 60.
    EXPECT_EQ(VPoint(60, 80), Record(Listed()[0])->bounds.TopLeft());
}

TEST_F(PictureFiles, DamagedOrOversizedPicturesAreRefusedWithTheirMessageAndAddNothing)
{
    const std::string damaged = folder.File("damaged.bmp");
    WriteBmp(damaged, 40, 30);
    {
        // Offset 22 is the height in a BMP header: 14 bytes of file header and 8 into the
        // information header. The low byte comes first, so the height becomes 2147483647. The
        // enclosing block closes the stream, so the change is on disk before the import reads it.
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(22);
        const char height[4] = {char(0xFF), char(0xFF), char(0xFF), 0x7F};
        file.write(height, 4);
    }
    // Wider than any drawing: 32767 points and more wrap round.
    const std::string wide = folder.File("wide.bmp");
    // As a 16-bit coordinate 33000 would become 33000 - 65536 = -32536.
    WriteBmp(wide, 33000, 2);
    // Within a drawing, but more than a document stores in one picture block.
    const std::string big = folder.File("big.bmp");
    // Both sides fit a drawing, but the pixels take 3000 * 2000 * 3 = 18,000,000 bytes.
    WriteBmp(big, 3000, 2000);
    const struct {
        std::string path;
        const char* text;
    } cases[] = {
        {damaged, kCannotOpen},
        {folder.File("missing.jpg"), kCannotOpen},
        {wide, "The picture is too large to be placed in a drawing.\nMake the picture smaller and import it again."},
        {big, "The picture is too large to be placed in a drawing.\nMake the picture smaller and import it again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        MessageBoxRecorder boxes;
        EXPECT_FALSE(view_->ImportGraphicFile(c.path.c_str()));
        Settle();
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ(c.text, boxes.Last().text);
        EXPECT_EQ("Error", boxes.Last().caption);
        EXPECT_EQ(UINT(MB_ICONERROR), boxes.Last().style);
        // A refused import must leave no empty object behind.
        EXPECT_TRUE(Listed().empty());
    }
}

TEST_F(PictureFiles, APictureDrawnInBandsEqualsOneDrawnWhole)
{
    FilledRectangle(VRect(20, 30, 80, 130));
    FilledRectangle(VRect(95, 10, 250, 60));
    ASSERT_NE(0u, GreenLine({VPoint(120, 40), VPoint(40, 200), VPoint(230, 220)}));
    // Small outlines whose edges step across the bands' first and last rows
    // a unit at a time: each band draws every object that reaches into it.
    for (int16_t k = 0; k < 150; ++k) {
        // The tops run from 60 to 209, one lower each time, and the left edges start again after
        // 50 steps of 8. For k = 51 the outline has its top at 111 and its left edge at 148.
        const int16_t top = int16_t(60 + k), left = int16_t(140 + k % 50 * 8);
        FilledRectangle(VRect(top, left, int16_t(top + 6), int16_t(left + 5)), 1);
    }
    for (int32_t scale : {100, 75, 150, 50}) {
        SCOPED_TRACE(scale);
        OVExportOptions options;
        options.scalePercent = scale;
        const std::string whole = folder.File("whole.bmp"), banded = folder.File("banded.bmp");
        // Drawn first, with the usual band size, to serve as the reference.
        ASSERT_TRUE(Drawing()->ExportGraphicFile(whole.c_str(), 0, &options));
        // Bands of 32 rows or a few more.
        ExportBands::SetLargestBandBytes(1);
        options = OVExportOptions();
        options.scalePercent = scale;
        // The result is only kept here and asserted after the band size is restored, so a failed
        // export cannot leave tiny bands to the tests that follow.
        const bool exported = Drawing()->ExportGraphicFile(banded.c_str(), 0, &options);
        ExportBands::SetLargestBandBytes(ExportBands::kDefaultLargestBandBytes);
        ASSERT_TRUE(exported);
        OVImageFile a, b;
        ASSERT_TRUE(a.Load(whole.c_str(), 0));
        ASSERT_TRUE(b.Load(banded.c_str(), 0));
        ASSERT_EQ(a.Width(), b.Width());
        ASSERT_EQ(a.Height(), b.Height());
        // With bands of about 32 rows, a height over 100 makes sure that several seams are
        // compared, even at 50 %.
        ASSERT_GT(a.Height(), 100);
        int differing = 0;
        // Counts the rows that differ. Only width * 3 bytes are compared, which leaves out any
        // padding at the end of a row.
        for (int32_t y = 0; y < a.Height(); ++y)
            differing += std::memcmp(a.Image().Row(y), b.Image().Row(y), size_t(a.Width()) * 3) != 0;
        EXPECT_EQ(0, differing);
    }
}

TEST_F(PictureFiles, TheLargestDrawingExportsAt100Percent)
{
    // 15300 x 19800 pixels need 909 MB at once; drawn in bands they do not.
    Drawing()->SetSize(VPoint(19800, 15300));
    FilledRectangle(VRect(10, 10, 60, 60));
    // This corner object stretches the area to the full drawing: 15290 + 10 = 15300 wide and 19790
    // + 10 = 19800 high.
    FilledRectangle(VRect(19700, 15200, 19790, 15290));
    const std::string path = folder.File("largest.tga");
    OVExportOptions options;
    ASSERT_TRUE(Drawing()->ExportGraphicFile(path.c_str(), 0, &options));
    // Too large for the library's reader to load back: its header tells.
    std::ifstream file(path, std::ios::binary);
    uint8_t header[18] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    // A TGA header is 18 bytes long, with the width at byte 12 and the height at byte 14, low byte
    // first: 196 + 59 * 256 = 15300.
    EXPECT_EQ(15300, header[12] | header[13] << 8);
    EXPECT_EQ(19800, header[14] | header[15] << 8);
    ImageInfo info;
    EXPECT_EQ(ImageResult::kTooLarge, ImageFiles::ReadInfo(ImageFiles::kTga, path.c_str(), &info));
}

// Writes the exports of a small chart for the independent readers (a ctest
// entry outside Wine runs tests/tools/check_exported_pictures.py on them),
// with the colours each should show; without ORVANTA_EXPORTS (the folder)
// there is nothing to write.
TEST_F(PictureFiles, WritesTheExportsForTheIndependentReaders)
{
    char target[MAX_PATH] = {};
    if (::GetEnvironmentVariableA("ORVANTA_EXPORTS", target, sizeof target) == 0)
        GTEST_SKIP() << "no folder for the exports given";
    ::CreateDirectoryA(target, nullptr);
    // The fill spans x 30 to 130 and y 20 to 80, so (80, 50) is its middle and (31, 50) falls in
    // the outline at its left edge. The line runs along y 120 from x 40 to 200, through (150,
    // 120).
    FilledRectangle(VRect(20, 30, 80, 130));
    ASSERT_NE(0u, GreenLine({VPoint(120, 40), VPoint(120, 200)}));
    std::ofstream manifest(std::string(target) + "\\exports.txt");
    // At (x, y): the background, the fill, the outline, the line.
    const char points[] = "5,5,255,255,255 80,50,0,0,255 31,50,255,0,0 150,120,0,160,0";
    for (const char* name : {"chart.bmp", "chart.jpg", "chart.pcx", "chart.tga", "chart.tif", "chart.eps", "chart.bif"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(target) + "\\" + name;
        OVExportOptions options;
        ASSERT_TRUE(Drawing()->ExportGraphicFile(path.c_str(), 0, &options));
        // The export has put its area into the options. The scale is left at its default of 100 %,
        // so the area's size is also the picture's size in pixels.
        const int width = options.area.Width(), height = options.area.Height();
        // JPEG loses detail, so its colours may be off by up to 48; the other formats have to
        // match exactly.
        const int tolerance = std::string(name) == "chart.jpg" ? 48 : 0;
        // One line a file: name, width, height, tolerance, then the points as x, y, red, green,
        // blue.
        manifest << name << " " << width << " " << height << " " << tolerance << " " << points << "\n";
    }
}

} // namespace
