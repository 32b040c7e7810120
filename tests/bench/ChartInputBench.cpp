// Times the chart view's input over the benchmark chart of 8000 symbols and
// 8000 connecting lines at 100 %: the mouse-over hit test over empty space
// (every object is tested) with markers hidden and shown, and one tracked
// move of 1000 selected symbols with their attached lines (outlines erased
// and drawn on the view's window); a full paint of a 1400 x 1000 view with a
// one-point grid against the default grid; and one idle update pass of the
// program's own main frame, with its tool bars, over the same chart with one
// symbol selected. Best of several runs. Prints one line per figure,
// `name value unit`; lines that start with # describe the run.
#include "ChartViewBench.h"
#include "RoutingChart.h"

#include "framework/AfxProfile.h"
#include "framework/CFrameWnd.h"
#include "shell/OVApp.h"
#include "symbols/SymbolManagerInstall.h"
#include "view/ChartViewInstall.h"
#include "view/OVChartWindow.h"
#include "view/OVShapeSizer.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int kObjects = 8000;
constexpr int kSelected = 1000;
constexpr int kHoverMoves = 200;
constexpr int kTrackedMoves = 40;
constexpr int kRuns = 5;
constexpr int kPaintWidth = 1400, kPaintHeight = 1000;
constexpr int kIdleRuns = 20;

// A full paint of the view into a 1400 x 1000 DIB section with the grid
// shown at `step` points, best of several runs.
double PaintWithGrid(OVChartWindow& view, int16_t step)
{
    OVDocDefaults* defaults = view.GetDrawingDocument()->GetDefaults();
    const OVDocDefaults saved = *defaults;
    defaults->gridVisible = 1;
    defaults->gridHeight = defaults->gridWidth = step;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kPaintWidth;
    info.bmiHeader.biHeight = -kPaintHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = ::SelectObject(dc, dib);
    const double ms = chart_view_bench::BestOf(kRuns, [&] {
        view.OnDraw(dc);
        ::SelectClipRgn(dc, nullptr);
        ::GdiFlush();
    });
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    ::DeleteObject(dib);
    *defaults = saved;
    return ms;
}

// The program's application started with a profile of its own; one idle
// update pass of its main frame over the benchmark chart in its untitled
// document, one symbol selected.
bool TimeIdleUpdate()
{
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    const std::string profile = std::string(folder) + "orvanta-input-bench.ini";
    AfxProfile::SetFileName(profile);
    bool ok = false;
    {
        OVApp app;
        app.m_lpCmdLine = "";
        app.m_nCmdShow = SW_SHOWNORMAL;
        auto* frame = app.InitApplication() && app.InitInstance() ? dynamic_cast<CFrameWnd*>(app.m_pMainWnd) : nullptr;
        CFrameWnd* child = frame ? frame->GetActiveFrame() : nullptr;
        auto* view = child ? dynamic_cast<OVChartWindow*>(child->GetActiveView()) : nullptr;
        OVDocument* document = view ? view->GetDrawingDocument() : nullptr;
        routing_chart::Chart chart;
        if (!view || !routing_chart::Build(*document, kObjects, 36, &chart) || chart.drawing != view->GetDrawingNumber()) {
            std::printf("# the chart could not be made in the program's view\n");
        } else {
            OVDrawing* drawing = view->GetDrawing();
            drawing->SelectObject(true, chart.symbols[chart.symbols.size() / 2]);
            drawing->summaryStale = 1;
            const double idle = chart_view_bench::BestOf(kIdleRuns, [&] { app.OnIdle(0); });
            std::printf("idle_update_%zu %.3f ms\n", chart.symbols.size() + chart.lines.size(), idle);
            ok = true;
        }
        if (app.m_pMainWnd) {
            app.CloseAllDocuments(false);
            app.m_pMainWnd->DestroyWindow();
        }
        app.ExitInstance();
    }
    ::DeleteFileA(profile.c_str());
    return ok;
}

} // namespace

int main()
{
    ::OleInitialize(nullptr);
    InstallSymbolManagers();
    InstallChartViews();
    chart_view_bench::BenchApp app("Orvanta Chart Input Bench");
    OVChartWindow* view = chart_view_bench::OpenChartView(app, 1400, 1000);
    OVDocument* document = view ? view->GetDrawingDocument() : nullptr;
    routing_chart::Chart chart;
    if (!view || !routing_chart::Build(*document, kObjects, 36, &chart) || chart.drawing != view->GetDrawingNumber()) {
        std::printf("# the chart could not be made in the view's drawing\n");
        return 1;
    }
    OVDrawing* drawing = view->GetDrawing();
    OVDocDefaults* defaults = document->GetDefaults();
    defaults->paletteTool = 0;
    defaults->contextCursor = 1;
    defaults->snapToGrid = 0;
    std::printf("# %zu symbols and %zu lines at %d %%\n", chart.symbols.size(), chart.lines.size(), view->GetZoom());

    // Empty space: between the first two columns, below the last row's
    // symbols, where no symbol, line or marker lies.
    const VPoint empty(int16_t(routing_chart::kMargin + 5), int16_t(routing_chart::kMargin + 75));
    int32_t part = 0;
    if (view->HitTest(empty, &part, false) != 0)
        std::printf("# the hover point is not empty\n");
    for (int markers = 0; markers < 2; ++markers) {
        defaults->markersShown = uint8_t(markers);
        const double ms = chart_view_bench::BestOf(kRuns, [&] {
            for (int i = 0; i < kHoverMoves; ++i)
                view->OnMouseOver(VPoint(empty.v, int16_t(empty.h + (i & 7))), 0);
        });
        std::printf("# markers %s: %.3f ms per move\n", markers ? "shown" : "hidden", ms / kHoverMoves);
        if (markers)
            std::printf("hover_hit_test_8000 %.3f ms\n", ms / kHoverMoves);
    }

    // 1000 symbols selected from row 10 down, leaving out the outer columns,
    // whose lines' detours reach beyond the drawing's sides (the limits would
    // hold the move still); a press on the first one starts the move with
    // their outlines and those of their attached lines.
    OVObjectId firstSelected = 0;
    for (int i = 10 * routing_chart::kColumns, count = 0; count < kSelected; ++i) {
        const int column = i % routing_chart::kColumns;
        if (column < 2 || column >= routing_chart::kColumns - 2)
            continue;
        drawing->SelectObject(true, chart.symbols[size_t(i)]);
        if (!firstSelected)
            firstSelected = chart.symbols[size_t(i)];
        ++count;
    }
    const VRect first = drawing->GetObject(firstSelected)->bounds;
    const VPoint press(int16_t(first.top + 10), int16_t(first.left + 20));
    view->OnMouseDown(press, 0);
    auto* sizer = dynamic_cast<OVShapeSizer*>(view->GetTracker());
    if (!sizer) {
        std::printf("# the move did not start\n");
        return 1;
    }
    int outlines = 0;
    for (VDragOutline* o = sizer->Outlines(); o; o = o->Next())
        ++outlines;
    std::printf("# %d outlines (symbols and attached lines)\n", outlines);
    VRect united;
    VDragOutline::GetOutlinesBounds(sizer->Outlines(), VPoint(), united, 0);
    std::printf("# outlines within %d %d %d %d, limits %d %d %d %d\n", united.top, united.left, united.bottom,
                united.right, sizer->Limits().top, sizer->Limits().left, sizer->Limits().bottom,
                sizer->Limits().right);
    sizer->TrackTo(VPoint(int16_t(press.v + 20), int16_t(press.h + 20)), 0);
    if (!sizer->IsShown()) {
        std::printf("# the outlines could not be shown\n");
        return 1;
    }
    int step = 0, moved = 0;
    const double move = chart_view_bench::BestOf(kRuns, [&] {
        for (int i = 0; i < kTrackedMoves; ++i, ++step) {
            const VPoint before = sizer->ShownDelta();
            sizer->TrackTo(VPoint(int16_t(press.v + 20 + step % 30), int16_t(press.h + 20 + step % 17)), 0);
            moved += sizer->ShownDelta() != before;
        }
        ::GdiFlush();
    });
    std::printf("# %d of %d tracked moves moved the outlines\n", moved, kRuns * kTrackedMoves);
    std::printf("# outlines %s after the moves, last offset %d, %d\n", sizer->IsShown() ? "shown" : "not shown",
                sizer->ShownDelta().v, sizer->ShownDelta().h);
    std::printf("move_1000_selected %.3f ms\n", move / kTrackedMoves);
    sizer->Abort();

    const double defaultGrid = PaintWithGrid(*view, 36);
    const double fineGrid = PaintWithGrid(*view, 1);
    std::printf("# paint with the default grid %.2f ms\n", defaultGrid);
    std::printf("paint_grid_1pt %.2f ms\n", fineGrid);
    std::printf("paint_grid_ratio %.2f x\n", defaultGrid > 0 ? fineGrid / defaultGrid : 0.0);

    chart_view_bench::CloseChartView(app);
    const bool idle = TimeIdleUpdate();
    ::OleUninitialize();
    return idle ? 0 : 1;
}
