// Times the right-angle router and the crossing lists on charts of 2000 and
// 8000 symbols and lines: every symbol moved and every line routed again,
// crossings off; the same layout through the route queue, one posted command
// moving every symbol and the idle pass re-routing every line (best of three
// each); the crossing update
// after one symbol in the middle moved; and every list recomputed. One line
// per figure: name value ms.
#include "commands/MoveSizeCmd.h"
#include "foundation/VCommandCenter.h"
#include "model/OVDocDefaults.h"
#include "symbols/SymbolManagerInstall.h"
#include "RoutingChart.h"

#include <ole2.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <algorithm>
#include <set>
#include <vector>

namespace {

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

std::unique_ptr<OVDocument> NewDocument()
{
    auto document = std::make_unique<OVDocument>(false);
    if (!document->PrepareDocument(true) || !document->CreateFieldsDatabase())
        return nullptr;
    document->GetDefaults()->askDrawingTitle = 0;
    document->GetDefaults()->lineCrossings = 0;
    return document;
}

bool Run(int n)
{
    std::unique_ptr<OVDocument> document = NewDocument();
    routing_chart::Chart chart;
    if (!document || !routing_chart::Build(*document, n, 23, &chart)) {
        std::printf("the chart of %d could not be made\n", n);
        return false;
    }

    // Both figures route the same layout: every symbol moved from the built
    // chart by the same offsets, once by writing the rectangles and routing
    // each line, once by one posted move and the route queue's idle pass.
    // Each is the best of three runs, the lines first fitted to the built
    // chart again (untimed).
    OVDrawing* drawing = document->GetDrawing(chart.drawing);
    std::vector<VRect> built, moved;
    for (OVObjectId id : chart.symbols)
        built.push_back(drawing->GetObject(id)->bounds);
    routing_chart::MoveSymbols(*document, chart, 7);
    for (OVObjectId id : chart.symbols)
        moved.push_back(drawing->GetObject(id)->bounds);
    auto restoreBuilt = [&] {
        for (size_t i = 0; i < chart.symbols.size(); ++i)
            drawing->GetObject(chart.symbols[i])->bounds = built[i];
        for (OVObjectId line : chart.lines)
            routing_chart::RouteOneLine(*document, chart.drawing, line);
    };
    constexpr int kRuns = 3;
    double bestRouteAll = 1e30, bestQueue = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        restoreBuilt();
        for (size_t i = 0; i < chart.symbols.size(); ++i)
            drawing->GetObject(chart.symbols[i])->bounds = moved[i];
        auto start = std::chrono::steady_clock::now();
        int routed = 0;
        for (OVObjectId line : chart.lines)
            routed += routing_chart::RouteOneLine(*document, chart.drawing, line);
        bestRouteAll = std::min(bestRouteAll, Milliseconds(start));
        if (routed != n) {
            std::printf("only %d of %d lines were routed\n", routed, n);
            return false;
        }

        restoreBuilt();
        auto* move = new MoveSizeCmd;
        if (!move->Init(document.get()))
            return false;
        for (size_t i = 0; i < chart.symbols.size(); ++i)
            move->AddEntry(chart.drawing, chart.symbols[i], moved[i]);
        start = std::chrono::steady_clock::now();
        document->ExecuteCommand(move);
        GetCommandCenter().RunPendingCommands();
        bestQueue = std::min(bestQueue, Milliseconds(start));
        if (document->GetPendingRouteQueue() || GetCommandCenter().IsPending()) {
            std::printf("the route queue did not run\n");
            return false;
        }
        GetCommandCenter().FlushCommands(GetCommandCenter().UndoList(), document.get());
    }
    std::printf("route_all_%d %.2f ms\n", n, bestRouteAll);
    std::printf("queue_route_%d %.2f ms\n", n, bestQueue);

    document->GetDefaults()->lineCrossings = OVDocument::kNodeJump;
    auto start = std::chrono::steady_clock::now();
    document->RecomputeAllCrossings();
    std::printf("recompute_crossings_%d %.2f ms\n", n, Milliseconds(start));

    if (n == 8000) {
        // One symbol in the middle moves; its lines are routed, then their
        // crossings updated.
        const OVObjectId middle = chart.symbols[size_t(n / 2 + routing_chart::kColumns / 2)];
        OVObjectRecord* symbol = drawing->GetObject(middle);
        symbol->bounds = VRect(int16_t(symbol->bounds.top + 25), int16_t(symbol->bounds.left + 35),
                               int16_t(symbol->bounds.bottom + 25), int16_t(symbol->bounds.right + 35));
        std::vector<OVObjectId> attached;
        for (OVObjectId line : chart.lines) {
            OVLineConnection connection;
            if (OVLineConnection::ReadField(*document, drawing->GetObject(line)->fieldsRecord, &connection) &&
                (connection.startId == middle || connection.endId == middle)) {
                attached.push_back(line);
                routing_chart::RouteOneLine(*document, chart.drawing, line);
            }
        }
        start = std::chrono::steady_clock::now();
        for (OVObjectId line : attached) {
            document->RemoveLineCrossings(chart.drawing, line);
            document->UpdateLineCrossings(chart.drawing, line);
        }
        std::printf("crossings_after_move_%d %.2f ms\n", n, Milliseconds(start));
    }
    return true;
}

} // namespace

int main()
{
    ::OleInitialize(nullptr);
    InstallSymbolManagers();
    GetCommandCenter().Init();
    bool ok = Run(2000) && Run(8000);
    ::OleUninitialize();
    return ok ? 0 : 1;
}
