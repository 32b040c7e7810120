// Times the chart view's input over the benchmark chart of 8000 symbols and
// 8000 connecting lines at 100 %: the mouse-over hit test over empty space
// (every object is tested) with markers hidden and shown, and one tracked
// move of 1000 selected symbols with their attached lines (outlines erased
// and drawn on the view's window). Best of several runs. Prints one line per
// figure, `name value unit`; lines that start with # describe the run.
#include "ChartViewBench.h"
#include "RoutingChart.h"

#include "symbols/SymbolManagerInstall.h"
#include "view/ChartViewInstall.h"
#include "view/OVChartWindow.h"
#include "view/OVShapeSizer.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kObjects = 8000;
constexpr int kSelected = 1000;
constexpr int kHoverMoves = 200;
constexpr int kTrackedMoves = 40;
constexpr int kRuns = 5;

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

    chart_view_bench::CloseChartView(app);
    ::OleUninitialize();
    return 0;
}
