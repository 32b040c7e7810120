// Times renumbering 8000 symbols that show their numbers, in rows of 50 with
// equal tops and their stacking order shuffled, in each automatic order, and
// each Undo; every step with its idle pass and a repaint of the hidden window
// that receives the invalidated rectangles. One line per figure: name value ms.
#include "commands/RenumberCmd.h"
#include "CommandBenchChart.h"
#include "symbols/OVShapeArray.h"
#include "symbols/SymbolManagerInstall.h"

#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// Builds a document in memory whose symbols lie on a grid, then renumbers them in four orders,
// timing each command and its Undo separately. A command is posted through the hidden view and
// carried out when the command center runs its pending commands. Its Undo comes before the next
// order, so the renumberings do not pile up. A failure while the chart is built prints a reason
// and returns false before anything is timed.
bool Run()
{
    auto document = std::make_unique<OVDocument>(false);
    if (!document->PrepareDocument(true) || !document->CreateFieldsDatabase()) {
        std::printf("the document could not be made\n");
        return false;
    }
    document->GetDefaults()->askDrawingTitle = 0;
    document->GetDefaults()->autoChart = 0;
    OVShapeArray* shapes = document->GetShapeArray();
    OVDrawing* drawing = document->GetDrawing(document->GetRootDrawing());
    if (!shapes || !shapes->AddBuiltInShapes(OVShapeArray::kAllBuiltInShapes) || !drawing) {
        std::printf("the shapes could not be made\n");
        return false;
    }
    const int32_t numbered = shapes->GetShapeAt(1);
    // The vertical size comes first: 8000 symbols in rows of 50 make 160 rows, so 80 + 160 * 60 =
    // 9680 by 80 + 50 * 100 = 5080, both within int16_t.
    drawing->SetSize(VPoint(int16_t(80 + (kSymbols / kColumns) * 60), int16_t(80 + kColumns * 100)));
    std::vector<int> places(kSymbols);
    for (int i = 0; i < kSymbols; ++i)
        places[size_t(i)] = i;
    // Symbols are created in the shuffled order, which separates their stacking from their
    // position; the fixed seed gives the same shuffle on each run.
    std::shuffle(places.begin(), places.end(), std::mt19937(20261227));
    for (int place : places) {
        OVObjectRecord* record = drawing->GetObject(drawing->NewObject(numbered));
        if (!record) {
            std::printf("the chart could not be made\n");
            return false;
        }
        record->bounds = SymbolRect(place);
    }
    VCommandCenter& center = GetCommandCenter();
    center.Init();
    HiddenView view(*document, drawing->GetNumber());
    const struct {
        const char* name;
        int32_t order;
    } orders[] = {
        {"back_to_front", RenumberCmd::kBackToFront},
        {"front_to_back", RenumberCmd::kFrontToBack},
        {"horizontal", RenumberCmd::kHorizontal},
        {"vertical", RenumberCmd::kVertical},
    };
    char name[64];
    for (const auto& order : orders) {
        std::snprintf(name, sizeof name, "renumber_%s_%d", order.name, kSymbols);
        bool numberedAll = false;
        Time(name, view, [&] {
            auto* command = new RenumberCmd;
            command->Init(drawing, order.order | RenumberCmd::kListedOnly, OVValue::FromInt(1), OVValue::FromInt(1));
            view.PostCommand(command);
            center.RunPendingCommands();
            ::UpdateWindow(view.GetWindowHandle());
            // The command is read after it has run, so it must still exist here.
            numberedAll = int(command->GetEntries().size()) == kSymbols;
        });
        if (!numberedAll)
            std::printf("(not every symbol was numbered)\n");
        std::snprintf(name, sizeof name, "renumber_%s_undo_%d", order.name, kSymbols);
        Time(name, view, [&] {
            center.Undo(&view);
            ::UpdateWindow(view.GetWindowHandle());
        });
    }
    center.Init();
    return true;
}

} // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ::OleInitialize(nullptr);
    InstallSymbolManagers();
    // Run's document and view are destroyed when it returns, and so before OLE is shut down.
    const bool ok = Run();
    ::OleUninitialize();
    return ok ? 0 : 1;
}
