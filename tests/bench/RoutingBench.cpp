// Times the right-angle router and the crossing lists on charts of 2000 and
// 8000 symbols and lines: every symbol moved and every line routed again,
// crossings off; the same through the route queue, one posted command moving
// every symbol and the idle pass re-routing every line; the crossing update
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
#include <set>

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

    routing_chart::MoveSymbols(*document, chart, 7);
    auto start = std::chrono::steady_clock::now();
    int routed = 0;
    for (OVObjectId line : chart.lines)
        routed += routing_chart::RouteOneLine(*document, chart.drawing, line);
    std::printf("route_all_%d %.2f ms\n", n, Milliseconds(start));
    if (routed != n) {
        std::printf("only %d of %d lines were routed\n", routed, n);
        return false;
    }

    // Every symbol moved back by one command; the queue re-routes the lines.
    {
        OVDrawing* drawing = document->GetDrawing(chart.drawing);
        auto* move = new MoveSizeCmd;
        if (!move->Init(document.get()))
            return false;
        routing_chart::Random random{11};
        for (OVObjectId id : chart.symbols) {
            const VRect& r = drawing->GetObject(id)->bounds;
            const int dv = random.Range(-routing_chart::kPitchV / 3, routing_chart::kPitchV / 3);
            const int dh = random.Range(-routing_chart::kPitchH / 3, routing_chart::kPitchH / 3);
            move->AddEntry(chart.drawing, id,
                           VRect(int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv),
                                 int16_t(r.right + dh)));
        }
        start = std::chrono::steady_clock::now();
        document->ExecuteCommand(move);
        GetCommandCenter().RunPendingCommands();
        std::printf("queue_route_%d %.2f ms\n", n, Milliseconds(start));
        if (document->GetPendingRouteQueue() || GetCommandCenter().IsPending()) {
            std::printf("the route queue did not run\n");
            return false;
        }
        GetCommandCenter().FlushCommands(GetCommandCenter().UndoList(), document.get());
    }

    document->GetDefaults()->lineCrossings = OVDocument::kNodeJump;
    start = std::chrono::steady_clock::now();
    document->RecomputeAllCrossings();
    std::printf("recompute_crossings_%d %.2f ms\n", n, Milliseconds(start));

    if (n == 8000) {
        // One symbol in the middle moves; its lines are routed, then their
        // crossings updated.
        OVDrawing* drawing = document->GetDrawing(chart.drawing);
        const OVObjectId moved = chart.symbols[size_t(n / 2 + routing_chart::kColumns / 2)];
        OVObjectRecord* symbol = drawing->GetObject(moved);
        symbol->bounds = VRect(int16_t(symbol->bounds.top + 25), int16_t(symbol->bounds.left + 35),
                               int16_t(symbol->bounds.bottom + 25), int16_t(symbol->bounds.right + 35));
        std::vector<OVObjectId> attached;
        for (OVObjectId line : chart.lines) {
            OVLineConnection connection;
            if (OVLineConnection::ReadField(*document, drawing->GetObject(line)->fieldsRecord, &connection) &&
                (connection.startId == moved || connection.endId == moved)) {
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
