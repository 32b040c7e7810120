// Times the pictures of a whole large drawing against the chart view's own
// drawing of it: the routing benchmark's chart of 8000 symbols and 8000
// routed connecting lines, each symbol with a styled label, drawn by the
// view (background and objects at 100 %) into a DIB section of the drawing's
// size, then rendered as a metafile picture and as a bitmap. Each surface is
// made, timed and freed before the next, since one is about 200 MB. Best of
// several runs. Prints one line per figure, `name value unit`; lines that
// start with # describe the run.
#include "ChartViewBench.h"
#include "RoutingChart.h"
#include "foundation/VMemoryHandle.h"
#include "foundation/imgPort.h"
#include "model/OVDocDefaults.h"
#include "model/VDBAccess.h"
#include "storage/DrawingRendererInstall.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/FontManager.h"
#include "text/OVTextAttr.h"
#include "text/TEEditModality.h"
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

// A styled label as the text editor stores it, laid out when first drawn.
std::vector<uint8_t> LabelBlock(const std::string& text)
{
    OVTextAttr attr;
    attr.font = 1;
    attr.size = 10;
    attr.justification = OVTextAttr::kCenter | OVTextAttr::kTop;
    attr.background = OVTextAttr::kTransparent;
    std::vector<uint8_t> bytes;
    TEEditModality* editor = new TEEditModality();
    if (editor->Open(nullptr, &attr, VRect(), 36, TEEditModality::kUnshownMode)) {
        editor->DoCommand(TEEditModality::kInsertStringCommand, reinterpret_cast<intptr_t>(text.c_str()));
        VMemoryHandle stream;
        if (stream.Init(0, false) && stream.Open(VStream::kWrite) &&
            editor->WriteStyledText(1, editor->TotalCharCount(), &stream, TEEditModality::kWriteNoGeometry)) {
            const uint8_t* data = static_cast<const uint8_t*>(stream.LockedAddress());
            bytes.assign(data, data + stream.GetPosition());
        }
        stream.Close();
    }
    editor->Release();
    return bytes;
}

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
        labels.push_back(LabelBlock("Process step " + std::to_string(i + 1) + "\nReview"));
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

// The shortest of `runs` renders, in milliseconds; each picture is freed
// after its time is taken. A render that answers null counts a failure.
double BestRender(int runs, const std::function<HANDLE()>& render, const std::function<void(HANDLE)>& free,
                  int* failures)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        HANDLE picture = render();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!picture) {
            ++*failures;
            continue;
        }
        free(picture);
        best = std::min(best, ms);
    }
    return best;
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

    // The view's drawing of the whole drawing at 100 %.
    double redraw = 0;
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size.h;
        info.bmiHeader.biHeight = -size.v;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = ::CreateCompatibleDC(nullptr);
        if (!dib || !dc) {
            std::printf("# no surface of the drawing's size\n");
            return 1;
        }
        HGDIOBJ oldBitmap = ::SelectObject(dc, dib);
        redraw = chart_view_bench::BestOf(kRuns, [&] {
            imgPort port;
            port.BeginDraw(dc, nullptr, false);
            port.SetZoom(100);
            VRect area = whole;
            view->DrawBackground(&port, &area);
            view->DrawObjects(&port, &area);
            port.EndDraw();
            ::SelectClipRgn(dc, nullptr);
            ::GdiFlush();
        });
        ::SelectObject(dc, oldBitmap);
        ::DeleteDC(dc);
        ::DeleteObject(dib);
    }

    // The renders as RenderDrawing answers them; freeing the picture is the
    // caller's and is not timed.
    int failures = 0;
    size_t metafileBytes = 0;
    const double metafile = BestRender(kRuns, [&] { return document->RenderDrawing(CF_METAFILEPICT, 1, 0, 0); },
                                       [&](HANDLE handle) {
                                           auto block = static_cast<HGLOBAL>(handle);
                                           const auto* picture = static_cast<const METAFILEPICT*>(::GlobalLock(block));
                                           if (picture) {
                                               metafileBytes = ::GetMetaFileBitsEx(picture->hMF, 0, nullptr);
                                               ::DeleteMetaFile(picture->hMF);
                                               ::GlobalUnlock(block);
                                           }
                                           ::GlobalFree(block);
                                       },
                                       &failures);
    const double bitmap = BestRender(kRuns, [&] { return document->RenderDrawing(CF_BITMAP, 1, 0, 0); },
                                     [](HANDLE handle) { ::DeleteObject(static_cast<HBITMAP>(handle)); }, &failures);
    if (failures) {
        std::printf("# %d pictures could not be made\n", failures);
        return 1;
    }
    std::printf("# the metafile holds %zu bytes\n", metafileBytes);
    // What any new bitmap of this size costs before anything is drawn: the
    // system hands its memory over page by page as it is first written.
    const double fresh = BestRender(kRuns, [&]() -> HANDLE {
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
    }, [](HANDLE handle) { ::DeleteObject(static_cast<HBITMAP>(handle)); }, &failures);
    std::printf("# a new bitmap of the drawing's size, made and written once: %.2f ms\n", fresh);

    std::printf("redraw_8000 %.2f ms\n", redraw);
    std::printf("render_metafile_8000 %.2f ms\n", metafile);
    std::printf("render_bitmap_8000 %.2f ms\n", bitmap);
    std::printf("metafile_ratio %.2f x\n", redraw > 0 ? metafile / redraw : 0.0);
    std::printf("bitmap_ratio %.2f x\n", redraw > 0 ? bitmap / redraw : 0.0);

    chart_view_bench::CloseChartView(app);
    DestroyFontManager();
    ::OleUninitialize();
    return 0;
}
