// Times File > Print of a drawing of 8000 labelled symbols and 8000 lines
// (the redraw benchmark's layout) tiled over Letter pages at 300 dpi, each
// page drawn into a page-sized DIB section through the print device, and in
// the same run the chart view's full redraw of that drawing fitted to
// 1920 x 1080 in a DIB section. Prints one line per figure, `name value
// unit`; lines that start with # describe the run.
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
constexpr int kRuns = 7;

} // namespace

namespace {

constexpr int kDpi = 300;
constexpr int kPageWidth = 2550;   // Letter at 300 dpi
constexpr int kPageHeight = 3300;

// A 300 dpi Letter printer whose one device context is a memory DC on a
// page-sized DIB section; it counts the pages.
class BenchPrinter : public PrintDevice {
public:
    BenchPrinter()
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = kPageWidth;
        info.bmiHeader.biHeight = -kPageHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap_ = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        previous_ = PrintDevice::Install(this);
    }
    ~BenchPrinter() override
    {
        PrintDevice::Install(previous_);
        ::DeleteObject(bitmap_);
    }
    HDC CreateDC(const char*, const char*, const char*, const DEVMODEA*) override
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        ::SelectObject(dc, bitmap_);
        dcs_.push_back(dc);
        return dc;
    }
    int GetDeviceCaps(HDC dc, int index) override
    {
        if (std::find(dcs_.begin(), dcs_.end(), dc) == dcs_.end())
            return ::GetDeviceCaps(dc, index);
        switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return kDpi;
        case HORZRES:
            return kPageWidth;
        case VERTRES:
            return kPageHeight;
        default:
            return ::GetDeviceCaps(dc, index);
        }
    }
    int SetAbortProc(HDC, ABORTPROC) override { return 1; }
    int StartDoc(HDC, const DOCINFOA&) override { return 1; }
    int StartPage(HDC) override
    {
        std::memset(bits_, 0xFF, size_t(kPageWidth) * kPageHeight * 4);
        return 1;
    }
    int EndPage(HDC) override
    {
        ::GdiFlush();
        ++pages;
        return 1;
    }
    int EndDoc(HDC) override { return 1; }
    int AbortDoc(HDC) override { return 1; }
    int pages = 0;

private:
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
    std::vector<HDC> dcs_;
    PrintDevice* previous_;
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
            dialog.hDC = printer.CreateDC(nullptr, nullptr, nullptr, nullptr);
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

    std::vector<SceneSymbol> symbols;
    std::vector<SceneLine> sceneLines;
    BuildScene(kSymbols, symbols, sceneLines);
    OVDocDefaults* defaults = document->GetDefaults();
    defaults->gridVisible = 0;
    defaults->pageBreaksShown = 0;
    defaults->rulersShown = 0;
    defaults->drawingTitlesShown = 0;
    document->ShowRulers();
    drawing->SetSize(VPoint(int16_t(20 + (kSymbols / kColumns + 1) * kCellHeight), int16_t(20 + kColumns * kCellWidth)));
    const uint32_t textField = uint32_t(document->GetDataKeyField(kKeySymbolText));
    for (const SceneSymbol& s : symbols) {
        const OVObjectId id = drawing->NewObject(8);
        OVObjectRecord* record = drawing->GetObject(id);
        record->bounds = s.rect;
        record->shadowStyle = 0;
        record->listed = 1;
        const std::vector<uint8_t> label =
            StyledLabel(s.label.c_str(), SymbolManager::TextRectFor(8, s.rect), kLabelSize);
        document->GetFieldsDatabase()->SetField(record->fieldsRecord, textField, label.data(), uint32_t(label.size()));
    }
    for (const SceneLine& l : sceneLines) {
        const OVObjectId id = drawing->NewObject(2);
        OVObjectRecord* record = drawing->GetObject(id);
        record->bounds = LineSymbolManager::GetLinePointsBounds(l.points, 4);
        record->listed = 1;
        lines->SetPathPoints(record->fieldsRecord, l.points, 4);
    }

    const double print = chart_view_bench::BestOf(3, [&] {
        printer.pages = 0;
        ::SendMessageA(view->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    });
    std::printf("# %d x %d points printed on %d Letter pages at %d dpi\n", drawing->GetSize().h, drawing->GetSize().v,
                printer.pages, kDpi);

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
    const double redraw = chart_view_bench::BestOf(kRuns, [&] {
        view->OnDraw(dc);
        ::SelectClipRgn(dc, nullptr);
        ::GdiFlush();
    });
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    ::DeleteObject(dib);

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
