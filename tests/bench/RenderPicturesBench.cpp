// Times the pictures of a whole large drawing against the chart view's own
// drawing of it: the routing benchmark's chart of 8000 symbols and 8000
// routed connecting lines, each symbol with a styled label, drawn by the
// view (background and objects at 100 %) into a DIB section of the drawing's
// size, then rendered as a metafile picture and as a bitmap. Every run of
// each figure makes its own surface, as a render makes its picture, and
// frees it before the next is made, since one is about 200 MB. The system
// hands a new surface's memory over page by page as it is first written,
// which for this size costs about half what drawing the objects does; a
// surface kept between runs would leave that cost out of the redraw alone.
// The figures take turns run by run, so that the machine's load falls on all
// of them alike; each is the best of several runs. Prints one line per
// figure, `name value unit`; lines that start with # describe the run.
#include "ChartViewBench.h"
#include "RoutingChart.h"
#include "foundation/imgPort.h"
#include "model/OVDocDefaults.h"
#include "model/VDBAccess.h"
#include "storage/DrawingRendererInstall.h"
#include "support/StyledTextBlock.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/FontManager.h"
#include "view/ChartViewInstall.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSymbols = 8000;
constexpr int kRuns = 5;

// The chart in the view's document, every symbol labelled with one of a few
// labels, as a real chart repeats its words.
bool BuildChart(OVDocument& document)
{
    OVDocDefaults* defaults = document.GetDefaults();
    defaults->askDrawingTitle = 0;
    defaults->lineCrossings = 0;
    defaults->gridVisible = 0;
    defaults->pageBreaksShown = 0;
    defaults->drawingTitlesShown = 0;
    routing_chart::Chart chart;
    if (!routing_chart::Build(document, kSymbols, 23, &chart))
        return false;
    std::vector<std::vector<uint8_t>> labels;
    for (int i = 0; i < 40; ++i)
        labels.push_back(LabelTextBlock("Process step " + std::to_string(i + 1) + "\nReview"));
    const uint32_t textField = uint32_t(document.GetDataKeyField(kKeySymbolText));
    OVDrawing* drawing = document.GetDrawing(chart.drawing);
    for (size_t i = 0; i < chart.symbols.size(); ++i) {
        const std::vector<uint8_t>& label = labels[i % labels.size()];
        OVObjectRecord* record = drawing->GetObject(chart.symbols[i]);
        if (label.empty() || !record ||
            !document.GetFieldsDatabase()->SetField(record->fieldsRecord, textField, label.data(),
                                                    uint32_t(label.size())))
            return false;
    }
    return true;
}

// One figure: `make` makes a picture or surface of the whole drawing and
// draws it, answering its handle (null when it could not be made); `free`
// frees it, untimed, as the caller of a render does.
struct Figure {
    std::function<HANDLE()> make;
    std::function<void(HANDLE)> free;
    double best = 1e30;
};

// Runs the figures in turn `runs` times, keeping each one's shortest time in
// milliseconds. A make that answers null counts a failure.
void RunInTurn(int runs, std::vector<Figure*> figures, int* failures)
{
    for (int i = 0; i < runs; ++i) {
        for (Figure* figure : figures) {
            const auto start = std::chrono::steady_clock::now();
            HANDLE made = figure->make();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (!made) {
                ++*failures;
                continue;
            }
            figure->free(made);
            figure->best = std::min(figure->best, ms);
        }
    }
}

// A DIB section of `width` x `height` 32-bit pixels, top-down.
HBITMAP MakeDibSection(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    return ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// The view's drawing of the whole drawing at 100 % into `dib`.
void RedrawInto(OVChartWindow& view, HBITMAP dib, const VRect& whole)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = ::SelectObject(dc, dib);
    imgPort port;
    port.BeginDraw(dc, nullptr, false);
    port.SetZoom(100);
    VRect area = whole;
    view.DrawBackground(&port, &area);
    view.DrawObjects(&port, &area);
    port.EndDraw();
    ::GdiFlush();
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
}

void FreeBitmap(HANDLE handle)
{
    ::DeleteObject(static_cast<HBITMAP>(handle));
}

} // namespace

int main()
{
    ::OleInitialize(nullptr);
    InstallSymbolManagers();
    InstallDrawingRenderers();
    InstallChartViews();
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    const std::string profile = std::string(folder) + "orvanta-render-bench.ini";
    if (!CreateFontManager(::GetModuleHandleA(nullptr), profile.c_str())) {
        std::printf("# the font manager could not be made\n");
        return 1;
    }
    chart_view_bench::BenchApp app("Orvanta Render Pictures Bench");
    OVChartWindow* view = chart_view_bench::OpenChartView(app, 1200, 900);
    OVDocument* document = view ? view->GetOVDocument() : nullptr;
    OVDrawing* drawing = view ? view->GetDrawing() : nullptr;
    if (!drawing || !document->GetFieldsDatabase() || !BuildChart(*document)) {
        std::printf("# the chart could not be made\n");
        return 1;
    }
    const VPoint size = drawing->GetSize();
    const VRect whole(0, 0, size.v, size.h);
    std::printf("# %d symbols and %d lines on %d x %d points\n", kSymbols, kSymbols, size.h, size.v);

    int failures = 0;
    // The view's drawing into a surface made for it, as a render makes its
    // picture.
    Figure redraw;
    redraw.make = [&]() -> HANDLE {
        HBITMAP dib = MakeDibSection(size.h, size.v);
        if (dib)
            RedrawInto(*view, dib, whole);
        return dib;
    };
    redraw.free = FreeBitmap;
    // The renders as RenderDrawing answers them.
    size_t metafileBytes = 0;
    Figure metafile;
    metafile.make = [&] { return document->RenderDrawing(CF_METAFILEPICT, 1, 0, 0); };
    metafile.free = [&](HANDLE handle) {
        auto block = static_cast<HGLOBAL>(handle);
        const auto* picture = static_cast<const METAFILEPICT*>(::GlobalLock(block));
        if (picture) {
            metafileBytes = ::GetMetaFileBitsEx(picture->hMF, 0, nullptr);
            ::DeleteMetaFile(picture->hMF);
            ::GlobalUnlock(block);
        }
        ::GlobalFree(block);
    };
    Figure bitmap;
    bitmap.make = [&] { return document->RenderDrawing(CF_BITMAP, 1, 0, 0); };
    bitmap.free = FreeBitmap;
    // What a new bitmap of this size costs before anything is drawn: the
    // system hands its memory over page by page as it is first written.
    Figure fresh;
    fresh.make = [&]() -> HANDLE {
        HDC screen = ::GetDC(nullptr);
        HBITMAP made = ::CreateCompatibleBitmap(screen, size.h, size.v);
        HDC memory = ::CreateCompatibleDC(screen);
        HGDIOBJ old = ::SelectObject(memory, made);
        ::PatBlt(memory, 0, 0, size.h, size.v, WHITENESS);
        ::GdiFlush();
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        ::ReleaseDC(nullptr, screen);
        return made;
    };
    fresh.free = FreeBitmap;
    RunInTurn(kRuns, {&redraw, &metafile, &bitmap, &fresh}, &failures);

    // The view's drawing again and again into one surface, its memory
    // written before the first timed run, as a window's drawing is.
    double redrawKept = 0;
    if (HBITMAP dib = MakeDibSection(size.h, size.v)) {
        RedrawInto(*view, dib, whole);
        redrawKept = chart_view_bench::BestOf(kRuns, [&] { RedrawInto(*view, dib, whole); });
        ::DeleteObject(dib);
    } else {
        ++failures;
    }
    if (failures) {
        std::printf("# %d pictures or surfaces could not be made\n", failures);
        return 1;
    }
    std::printf("# the metafile holds %zu bytes\n", metafileBytes);
    std::printf("# a new bitmap of the drawing's size, made and written once: %.2f ms\n", fresh.best);
    std::printf("# the view's drawing into one surface kept between runs: %.2f ms (the bitmap %.2f x of it)\n",
                redrawKept, redrawKept > 0 ? bitmap.best / redrawKept : 0.0);

    std::printf("redraw_8000 %.2f ms\n", redraw.best);
    std::printf("render_metafile_8000 %.2f ms\n", metafile.best);
    std::printf("render_bitmap_8000 %.2f ms\n", bitmap.best);
    std::printf("metafile_ratio %.2f x\n", redraw.best > 0 ? metafile.best / redraw.best : 0.0);
    std::printf("bitmap_ratio %.2f x\n", redraw.best > 0 ? bitmap.best / redraw.best : 0.0);

    chart_view_bench::CloseChartView(app);
    DestroyFontManager();
    ::OleUninitialize();
    return 0;
}
