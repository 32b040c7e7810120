// Printing for real: File > Print of a chart view through Wine's PostScript
// driver into the machine's CUPS PDF queue (tools/test.sh starts cupsd with
// one), once to a file (Print to File) and once into the queue, and fitted
// to one page to a file. The pages are read back outside Wine
// (tools/check_printed_pages.py renders them and reads their text): this
// test writes down where each page must be black and where white, and which
// page number its master page gives it.
#include "view/ChartViewFixture.h"

#include "framework/AppPrinterSelection.h"
#include "framework/FrameworkIds.h"
#include "framework/ModalSeam.h"
#include "framework/PrintDevice.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVMasterPage.h"
#include "symbols/OVObjectKind.h"
#include "text/FontManager.h"
#include "view/OVPrintLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The folder the checker reads (Wine's path of it), else the test's own.
std::string OutputFolder(TempFolder& fallback)
{
    const char* named = std::getenv("ORVANTA_PRINT_OUT");
    std::string folder = named && *named ? named : fallback.Path();
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

HDC DeviceContextOf(const PRINTDLGA& dialog)
{
    const auto* names = static_cast<const DEVNAMES*>(::GlobalLock(dialog.hDevNames));
    if (!names)
        return nullptr;
    const char* base = reinterpret_cast<const char*>(names);
    const auto* mode = dialog.hDevMode ? static_cast<const DEVMODEA*>(::GlobalLock(dialog.hDevMode)) : nullptr;
    HDC dc = ::CreateDCA(base + names->wDriverOffset, base + names->wDeviceOffset, base + names->wOutputOffset, mode);
    if (mode)
        ::GlobalUnlock(dialog.hDevMode);
    ::GlobalUnlock(dialog.hDevNames);
    return dc;
}

// GDI's printer calls, recorded with their results.
class RecordingDevice : public PrintDevice {
public:
    RecordingDevice() : previous_(PrintDevice::Install(this)) {}
    ~RecordingDevice() override { PrintDevice::Install(previous_); }
    int StartDoc(HDC dc, const DOCINFOA& info) override { return Note("StartDoc", PrintDevice::StartDoc(dc, info)); }
    int StartPage(HDC dc) override { return Note("StartPage", PrintDevice::StartPage(dc)); }
    int EndPage(HDC dc) override { return Note("EndPage", PrintDevice::EndPage(dc)); }
    int EndDoc(HDC dc) override { return Note("EndDoc", PrintDevice::EndDoc(dc)); }
    int AbortDoc(HDC dc) override { return Note("AbortDoc", PrintDevice::AbortDoc(dc)); }
    std::vector<std::string> calls;

private:
    int Note(const char* call, int result)
    {
        calls.push_back(std::string(call) + (result > 0 ? "" : " failed"));
        return result;
    }
    PrintDevice* previous_;
};

std::vector<std::string> Job(int pages)
{
    std::vector<std::string> calls{"StartDoc"};
    for (int i = 0; i < pages; ++i) {
        calls.push_back("StartPage");
        calls.push_back("EndPage");
    }
    calls.push_back("EndDoc");
    return calls;
}

class PrinterOutput : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        // The program's fonts, as it starts with them: text is printed in
        // its own face and size.
        ASSERT_TRUE(CreateFontManager(::GetModuleHandleA(nullptr), folder.File("fonts.ini").c_str()));
        // The machine's default printer, and a Print dialog answered with a
        // device context of it.
        previous = ModalSeam::SetPrintDialogHandler([this](PRINTDLGA& dialog) -> BOOL {
            if (dialog.Flags & PD_RETURNDEFAULT) {
                const BOOL result = ::PrintDlgA(&dialog);
                ModalSeam::SetLastPrintDialogError(result ? 0 : ::CommDlgExtendedError());
                return result;
            }
            if (!dialog.hDevNames) {
                PRINTDLGA defaults = {};
                defaults.lStructSize = sizeof(defaults);
                defaults.Flags = PD_RETURNDEFAULT;
                if (!::PrintDlgA(&defaults))
                    return FALSE;
                dialog.hDevNames = defaults.hDevNames;
                dialog.hDevMode = defaults.hDevMode;
            }
            if (toFile)
                dialog.Flags |= PD_PRINTTOFILE;
            dialog.nCopies = 1;
            dialog.hDC = DeviceContextOf(dialog);
            return dialog.hDC != nullptr;
        });
        NewView();
        ASSERT_NE(view_, nullptr);
    }
    void TearDown() override
    {
        ModalSeam::SetPrintDialogHandler(previous);
        ChartViewTest::TearDown();
        DestroyFontManager();
        AppPrinterSelection::Instance().SelectPrinter(nullptr, nullptr);
    }

    bool toFile = false;
    ModalSeam::PrintDialogHandler previous;
};

TEST_F(PrinterOutput, TwoByTwoPagesArriveAsFourNumberedPagesWithEachTilesSymbolAndFittedAsOne)
{
    PRINTDLGA defaults = {};
    defaults.lStructSize = sizeof(defaults);
    defaults.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(::PrintDlgA(&defaults)) << "no printer: tools/test.sh starts cupsd with a PDF queue";
    HDC printer = DeviceContextOf(defaults);
    ASSERT_NE(printer, nullptr);
    const int32_t zoom = OVPrintLayout::PrinterZoom(printer, 100);
    const VPoint page = OVPrintLayout::PrintablePageSize(printer, zoom);
    const double physicalWidth = ::GetDeviceCaps(printer, PHYSICALWIDTH);
    const double physicalHeight = ::GetDeviceCaps(printer, PHYSICALHEIGHT);
    const int offsetX = ::GetDeviceCaps(printer, PHYSICALOFFSETX);
    const int offsetY = ::GetDeviceCaps(printer, PHYSICALOFFSETY);
    ::DeleteDC(printer);
    ::GlobalFree(defaults.hDevNames);
    ::GlobalFree(defaults.hDevMode);
    ASSERT_GT(page.h, 100);
    ASSERT_GT(page.v, 100);

    // A 40-point square on each of the 2 x 2 tiles, each at its own place
    // within its tile.
    struct Mark {
        int v;
        int h;
    };
    std::vector<Mark> marks;
    for (int tile = 0; tile < 4; ++tile) {
        const int v = (tile / 2) * page.v + 60 + 50 * tile;
        const int h = (tile % 2) * page.h + 60 + 50 * tile;
        AddObject(1, VRect(int16_t(v - 20), int16_t(h - 20), int16_t(v + 20), int16_t(h + 20)));
        marks.push_back({v, h});
    }
    // The drawing spans the 2 x 2 pages, and its master page numbers them
    // at their foot.
    Drawing()->SetSize(VPoint(int16_t(2 * page.v), int16_t(2 * page.h)));
    OVDrawing* master = Document()->GetDrawing(Document()->MakeMasterPage());
    ASSERT_NE(master, nullptr);
    OVObjectRecord* number = master->GetObject(master->NewObject(kKindPageNumber));
    ASSERT_NE(number, nullptr);
    ASSERT_TRUE(DefaultMasterItemRect(*master, kKindPageNumber, &number->bounds));
    number->justification = DefaultMasterItemJustification(kKindPageNumber);
    number->fontNumber = 1;
    number->fontSize = 12;
    number->textColor = VColor::kBlack;
    number->textBackground = 1;
    number->shadowStyle = 0;

    const std::string folder = OutputFolder(this->folder);
    std::ofstream expected(folder + "\\expected.txt");
    // Where a point of a tile, at a zoom, lies on its page (each tile starts
    // a point before its page), as parts of the paper across and down.
    auto paper = [&](double v, double h, double pageZoom) {
        const double x = (h + 1) * pageZoom / 100.0 + offsetX;
        const double y = (v + 1) * pageZoom / 100.0 + offsetY;
        return std::to_string(x / physicalWidth) + ' ' + std::to_string(y / physicalHeight);
    };
    for (int pageNumber = 1; pageNumber <= 4; ++pageNumber) {
        for (int tile = 0; tile < 4; ++tile)
            expected << "page " << pageNumber << ' ' << paper(marks[tile].v % page.v, marks[tile].h % page.h, zoom)
                     << ' ' << (tile == pageNumber - 1 ? "black" : "white") << '\n';
        // The page number, in the middle of the page's foot, and no other.
        expected << "text " << pageNumber << " Page " << pageNumber << '\n';
        expected << "ink " << pageNumber << ' ' << paper(page.v - 60, page.h / 2 - 100, zoom) << ' '
                 << paper(page.v, page.h / 2 + 100, zoom) << '\n';
    }

    // Fitted to the page, the four squares come on one page at the zoom
    // that fits their area and its margin.
    VRect used;
    ASSERT_TRUE(OVPrintLayout::GetDrawingUsedBounds(Drawing(), used));
    VPoint fittedPage = page;
    int32_t fittedZoom = zoom;
    int32_t columns = 0;
    int32_t rows = 0;
    ASSERT_EQ(OVPrintLayout::ComputePageGrid(fittedPage, fittedZoom, used, true, columns, rows), 1);
    ASSERT_LT(fittedZoom, zoom);
    for (int tile = 0; tile < 4; ++tile)
        expected << "fitted 1 " << paper(marks[tile].v, marks[tile].h, fittedZoom) << " black\n";
    expected << "fitted 1 " << paper(page.v / 2 + 200, page.h / 2 - 200, fittedZoom) << " white\n";
    // The queue names its PDF after the job: a title of this run's own, so
    // that the checker never reads an earlier run's PDF.
    const std::string title = "OrvantaPrinterTest" + std::to_string(::GetTickCount());
    expected << "pdf " << title << '\n';
    expected.close();

    Document()->SetTitle(title.c_str());
    const std::string file = folder + "\\drawing.ps";
    ::DeleteFileA(file.c_str());
    ModalSeam::FileDialogHandler previousFiles =
        ModalSeam::SetFileDialogHandler([&](bool, OPENFILENAMEA& dialog) -> BOOL {
            lstrcpynA(dialog.lpstrFile, file.c_str(), int(dialog.nMaxFile));
            return TRUE;
        });
    RecordingDevice device;
    toFile = true;
    Command(ID_FILE_PRINT);
    ModalSeam::SetFileDialogHandler(previousFiles);
    EXPECT_EQ(device.calls, Job(4));
    device.calls.clear();
    EXPECT_NE(::GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << file;

    toFile = false;
    Command(ID_FILE_PRINT);
    EXPECT_EQ(device.calls, Job(4));
    device.calls.clear();

    const std::string fitted = folder + "\\fitted.ps";
    ::DeleteFileA(fitted.c_str());
    previousFiles = ModalSeam::SetFileDialogHandler([&](bool, OPENFILENAMEA& dialog) -> BOOL {
        lstrcpynA(dialog.lpstrFile, fitted.c_str(), int(dialog.nMaxFile));
        return TRUE;
    });
    Document()->GetPrinterSettings().fitToPage = 1;
    toFile = true;
    Command(ID_FILE_PRINT);
    ModalSeam::SetFileDialogHandler(previousFiles);
    EXPECT_EQ(device.calls, Job(1));
    EXPECT_NE(::GetFileAttributesA(fitted.c_str()), INVALID_FILE_ATTRIBUTES) << fitted;
}

} // namespace
