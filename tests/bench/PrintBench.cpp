// Times File > Print of a drawing of 8000 labelled symbols and 8000 lines
// (the redraw benchmark's layout) tiled over Letter pages at 300 dpi, each
// page recorded into an enhanced metafile of its own through the print
// device (as a spooler keeps them), and in the same run the chart view's
// full redraw of that drawing fitted to 1920 x 1080 in a DIB section, the two
// taking turns. Prints one line per figure, `name value unit`; lines that
// start with # describe the run (of the best print: the time in the page
// brackets and between them, and the rest of the job: dialogs, page grid,
// page reset).
#include "ChartScene.h"
#include "ChartViewBench.h"
#include "foundation/VMemoryHandle.h"
#include "foundation/imgPort.h"
#include "framework/AppPrinterSelection.h"
#include "framework/FrameworkIds.h"
#include "framework/ModalSeam.h"
#include "framework/PrintDevice.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "support/TestPrintDevice.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/OVTextAttr.h"
#include "text/TEEditModality.h"
#include "view/ChartViewInstall.h"
#include "view/OVChartWindow.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace chart_scene;

constexpr int kSymbols = 8000;
constexpr int kLabelSize = 16;
constexpr int kViewWidth = 1920, kViewHeight = 1080;
constexpr int kRounds = 6;
constexpr int kRedrawsPerRound = 2;

} // namespace

namespace {

constexpr int kDpi = 300;
constexpr int kPageWidth = 2550;   // Letter at 300 dpi
constexpr int kPageHeight = 3300;

// The tests' printer with metafile pages that it does not keep, timing its
// page brackets and what the job does between them.
class BenchPrinter : public TestPrintDevice {
public:
    BenchPrinter() : TestPrintDevice(kDpi, kPageWidth, kPageHeight, false, PageKind::kMetafile) {}
    int StartPage(HDC dc) override
    {
        const auto start = Clock::now();
        const int result = TestPrintDevice::StartPage(dc);
        pageStarted_ = Clock::now();
        startPage += Milliseconds(start, pageStarted_);
        return result;
    }
    int EndPage(HDC dc) override
    {
        const auto start = Clock::now();
        drawing += Milliseconds(pageStarted_, start);
        const int result = TestPrintDevice::EndPage(dc);
        endPage += Milliseconds(start, Clock::now());
        return result;
    }
    void Clear()
    {
        startPage = drawing = endPage = 0;
        endedPages = 0;
        metafileBytes = 0;
        events.clear();
    }
    double startPage = 0, drawing = 0, endPage = 0;

private:
    using Clock = std::chrono::steady_clock;
    static double Milliseconds(Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double, std::milli>(to - from).count();
    }
    Clock::time_point pageStarted_;
};

HGLOBAL BenchDevNames()
{
    const char names[] = "winspool\0Bench Printer\0BENCH:\0";
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + sizeof(names));
    auto* devNames = static_cast<DEVNAMES*>(::GlobalLock(block));
    devNames->wDriverOffset = sizeof(DEVNAMES);
    devNames->wDeviceOffset = sizeof(DEVNAMES) + 9;
    devNames->wOutputOffset = sizeof(DEVNAMES) + 9 + 14;
    std::memcpy(reinterpret_cast<char*>(devNames) + sizeof(DEVNAMES), names, sizeof(names));
    ::GlobalUnlock(block);
    return block;
}

} // namespace

int main()
{
    ::OleInitialize(nullptr);
    BenchPrinter printer;
    ModalSeam::SetMessageBoxHandler([](const MessageBoxRequest& request) {
        std::printf("# message box: %s\n", request.text.c_str());
        return IDCANCEL;
    });
    ModalSeam::SetPrintDialogHandler([&](PRINTDLGA& dialog) -> BOOL {
        if (!dialog.hDevNames)
            dialog.hDevNames = BenchDevNames();
        if (!(dialog.Flags & PD_RETURNDEFAULT))
            dialog.hDC = printer.NewDC();
        return TRUE;
    });
    InstallSymbolManagers();
    InstallChartViews();
    chart_view_bench::BenchApp app("Orvanta Print Bench");
    OVChartWindow* view = chart_view_bench::OpenChartView(app, 2100, 1300);
    OVDocument* document = view ? view->GetDrawingDocument() : nullptr;
    OVDrawing* drawing = view ? view->GetDrawing() : nullptr;
    LineSymbolManager* lines = document ? dynamic_cast<LineSymbolManager*>(document->GetSymbolManager(2)) : nullptr;
    if (!drawing || !lines || !document->GetFieldsDatabase() || !document->GetSymbolManager(8)) {
        std::printf("# the document could not be prepared\n");
        return 1;
    }

    OVDocDefaults* defaults = document->GetDefaults();
    defaults->gridVisible = 0;
    defaults->pageBreaksShown = 0;
    defaults->rulersShown = 0;
    defaults->drawingTitlesShown = 0;
    document->ShowRulers();
    PlaceScene(*document, *drawing, kSymbols, kLabelSize, false);

    // The view fitted to 1920 x 1080, as the redraw measures it; printing
    // does not depend on the view's size.
    for (int pass = 0; pass < 3; ++pass) {
        RECT client, outer;
        ::GetClientRect(view->m_hWnd, &client);
        ::GetWindowRect(view->m_hWnd, &outer);
        ::SetWindowPos(view->m_hWnd, nullptr, 0, 0, outer.right - outer.left + kViewWidth - client.right,
                       outer.bottom - outer.top + kViewHeight - client.bottom, SWP_NOZORDER | SWP_NOMOVE);
    }
    view->OnReducedToFit();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kViewWidth;
    info.bmiHeader.biHeight = -kViewHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = ::SelectObject(dc, dib);

    // Prints and redraws take turns, so that both figures come of the same
    // state of the machine (its speed drifts by a third over seconds).
    double print = 1e30, redraw = 1e30;
    double startPage = 0, drawn = 0, endPage = 0;
    size_t bytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The view painted, as it is when a user chooses Print (the page
        // reset after the run before has it painted again).
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        printer.Clear();
        const double ms = chart_view_bench::BestOf(1, [&] {
            ::SendMessageA(view->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
        });
        if (ms < print) {
            print = ms;
            startPage = printer.startPage;
            drawn = printer.drawing;
            endPage = printer.endPage;
            bytes = printer.metafileBytes;
        }
        redraw = std::min(redraw, chart_view_bench::BestOf(kRedrawsPerRound, [&] {
                              view->OnDraw(dc);
                              ::SelectClipRgn(dc, nullptr);
                              ::GdiFlush();
                          }));
    }
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    ::DeleteObject(dib);
    std::printf("# %d x %d points printed on %d Letter pages at %d dpi, %u metafile bytes\n", drawing->GetSize().h,
                drawing->GetSize().v, printer.endedPages, kDpi, unsigned(bytes));
    std::printf("# StartPage %.1f ms, drawing the pages %.1f ms, EndPage %.1f ms, the rest of the job %.1f ms\n",
                startPage, drawn, endPage, print - startPage - drawn - endPage);

    std::printf("print_tiled_8000 %.1f ms\n", print);
    std::printf("redraw_fit_8000 %.1f ms\n", redraw);
    std::printf("# print / redraw %.2f\n", redraw > 0 ? print / redraw : 0.0);
    chart_view_bench::CloseChartView(app);
    ModalSeam::SetPrintDialogHandler(nullptr);
    ModalSeam::SetMessageBoxHandler(nullptr);
    AppPrinterSelection::Instance().SelectPrinter(nullptr, nullptr);
    ::OleUninitialize();
    return 0;
}
