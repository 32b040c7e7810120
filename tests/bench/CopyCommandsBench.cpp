// Times Duplicate in the chart view: all symbols and lines of the benchmark
// chart (2000, 4000 and 8000 symbols with as many connecting lines; 8000 once
// more with line crossings shown), and one symbol of a document with 1000
// user fields. Each run is undone and forgotten before the next; best of
// several runs. Prints one line per figure, `name value unit`; lines that
// start with # describe the run. An argument sets the number of runs.
#include "ChartViewBench.h"
#include "RoutingChart.h"

#include "foundation/VCommandCenter.h"
#include "model/OVFieldType.h"
#include "model/VDBAccess.h"
#include "symbols/SymbolManagerInstall.h"
#include "view/ChartViewInstall.h"

#include <ole2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kUserFields = 1000;

// A new untitled document of the view's template; its first chart view.
OVChartWindow* NewChartView(CDocTemplate& docTemplate)
{
    auto* document = dynamic_cast<OVDocument*>(docTemplate.OpenDocumentFile(nullptr));
    return document ? document->GetFirstChartView() : nullptr;
}

void Close(OVChartWindow* view)
{
    GetCommandCenter().Init();
    if (CDocument* document = view->GetDocument())
        document->OnCloseDocument();
}

int CountListed(OVDrawing& drawing)
{
    int count = 0;
    for (OVObjectId id = drawing.FirstObject(kFilterAllListed); id != 0; id = drawing.NextObject(id, kFilterAllListed))
        ++count;
    return count;
}

// Duplicate of what `select` selects, run to its end: best of `runs`, each
// undone and forgotten after it is timed.
double TimeDuplicate(OVChartWindow& view, int runs, const std::function<void()>& select)
{
    VCommandCenter& center = GetCommandCenter();
    OVDrawing& drawing = *view.GetDrawing();
    const int before = CountListed(drawing);
    int after = 0;
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        select();
        best = std::min(best, chart_view_bench::BestOf(1, [&] {
                            view.OnDuplicate();
                            center.RunPendingCommands();
                        }));
        after = CountListed(drawing);
        center.Undo(&view);
        center.FlushCommands(center.RedoList(), &view);
    }
    std::printf("# %d objects, %d after the duplicate, %d after its undo\n", before, after, CountListed(drawing));
    return best;
}

bool DuplicateChart(CDocTemplate& docTemplate, int symbols, bool crossings, int runs)
{
    OVChartWindow* view = NewChartView(docTemplate);
    OVDocument* document = view ? view->GetDrawingDocument() : nullptr;
    routing_chart::Chart chart;
    if (!view || !routing_chart::Build(*document, symbols, 36, &chart) || chart.drawing != view->GetDrawingNumber()) {
        std::printf("# the chart could not be made in the view's drawing\n");
        return false;
    }
    OVDocDefaults* defaults = document->GetDefaults();
    defaults->autoChart = 0;
    defaults->starBurst = 0;
    defaults->lineCrossings = uint8_t(crossings ? OVDocument::kNodeJump : 0);
    if (crossings)
        document->RecomputeAllCrossings();
    OVDrawing* drawing = view->GetDrawing();
    const double ms = TimeDuplicate(*view, runs, [&] { drawing->SelectAll(true); });
    std::printf("duplicate_%d%s %.1f ms\n", symbols, crossings ? "_crossings" : "", ms);
    Close(view);
    return true;
}

bool DuplicateWithUserFields(CDocTemplate& docTemplate, int runs)
{
    OVChartWindow* view = NewChartView(docTemplate);
    OVDocument* document = view ? view->GetDrawingDocument() : nullptr;
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    if (!fields) {
        std::printf("# the document could not be made\n");
        return false;
    }
    document->GetDefaults()->autoChart = 0;
    document->GetDefaults()->starBurst = 0;
    // User fields after the built-in ones in the order chain, numbers and
    // texts in turn.
    int32_t order = 1;
    while (fields->GetFieldAfterInOrder(order) != 0)
        ++order;
    for (int i = 0; i < kUserFields; ++i) {
        const uint32_t id = fields->NewField();
        const std::string name = "Field" + std::to_string(i);
        if (id == 0 || !fields->SetFieldType(id, i % 2 ? kFieldText : kFieldNumber) ||
            !fields->SetFieldName(id, name.c_str()) || !fields->SetFieldOrder(id, ++order)) {
            std::printf("# field %d could not be made\n", i);
            return false;
        }
    }
    OVDrawing* drawing = view->GetDrawing();
    const OVObjectId symbol = drawing->NewObject(kKindRectangle);
    drawing->GetObject(symbol)->bounds = VRect(40, 40, 70, 100);
    const double ms = TimeDuplicate(*view, runs, [&] {
        drawing->SelectAll(false);
        drawing->SelectObject(true, symbol);
    });
    std::printf("# %u fields in the document\n", fields->GetFieldCount());
    std::printf("merge_fields_%d %.2f ms\n", kUserFields, ms);
    Close(view);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    ::OleInitialize(nullptr);
    InstallSymbolManagers();
    InstallChartViews();
    chart_view_bench::BenchApp app("Orvanta Copy Commands Bench");
    OVChartWindow* first = chart_view_bench::OpenChartView(app, 1400, 1000);
    CDocTemplate* docTemplate = first ? first->GetDocument()->GetDocTemplate() : nullptr;
    if (!docTemplate)
        return 1;
    Close(first);
    const bool ok = DuplicateWithUserFields(*docTemplate, std::max(runs, 5)) &&
                    DuplicateChart(*docTemplate, 2000, false, runs) && DuplicateChart(*docTemplate, 4000, false, runs) &&
                    DuplicateChart(*docTemplate, 8000, false, runs) && DuplicateChart(*docTemplate, 8000, true, runs);
    chart_view_bench::CloseChartView(app);
    ::OleUninitialize();
    return ok ? 0 : 1;
}
