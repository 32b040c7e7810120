// Times the edit commands on a chart of 8000 symbols and 8000 connecting
// lines, each symbol joined to the next, shown in a hidden window whose
// update region receives every rectangle invalidated: Select All and Clear,
// its Undo, Redo and commit; an insertion of 8000 symbols done, undone, redone
// and committed undone. One line per figure: name value ms.
#include "commands/CreateSymbolCmd.h"
#include "commands/DeleteObjectCmd.h"
#include "foundation/VCommandCenter.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "CommandBenchChart.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManager.h"
#include "symbols/SymbolManagerInstall.h"

#include <ole2.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Takes one new document through every step, and the order matters, as each works on the state the
// one before left: clear, undo, redo and commit empty the drawing, then the insertion starts from
// there. `suffix` keeps the two passes' figures apart, as in clear_8000 and clear_8000_crossings.
bool Run(int32_t crossings, const char* suffix)
{
    auto document = std::make_unique<OVDocument>(false);
    if (!document->PrepareDocument(true) || !document->CreateFieldsDatabase()) {
        std::printf("the document could not be made\n");
        return false;
    }
    OVDocDefaults* defaults = document->GetDefaults();
    defaults->askDrawingTitle = 0;
    defaults->autoChart = 0;
    defaults->lineCrossings = uint8_t(crossings);
    OVDrawing* drawing = document->GetDrawing(document->GetRootDrawing());
    if (!drawing || !BuildChart(*document, *drawing)) {
        std::printf("the chart could not be made\n");
        return false;
    }
    VCommandCenter& center = GetCommandCenter();
    // The command centre is shared by both passes, so it is reset before the first command and
    // again at the end, while the view and the document still exist.
    center.Init();
    char name[64];
    {
        HiddenView view(*document, drawing->GetNumber());
        std::snprintf(name, sizeof name, "clear_%d%s", kSymbols, suffix);
        // Selecting, posting and running are timed together, so the figure covers the whole of
        // what the user waits for.
        Time(name, view, [&] {
            drawing->SelectAll(true);
            auto* clear = new DeleteObjectCmd;
            clear->Init(drawing, false);
            view.PostCommand(clear);
            center.RunPendingCommands();
        });
        std::snprintf(name, sizeof name, "clear_undo_%d%s", kSymbols, suffix);
        Time(name, view, [&] { center.Undo(&view); });
        std::snprintf(name, sizeof name, "clear_redo_%d%s", kSymbols, suffix);
        Time(name, view, [&] { center.Redo(&view); });
        std::snprintf(name, sizeof name, "clear_commit_%d%s", kSymbols, suffix);
        // The redo has put the command back on the undo list, so that is the list to flush.
        Time(name, view, [&] { center.FlushCommands(center.UndoList(), &view); });
        // Once the clear is committed no object may remain. A failure is only reported; the pass
        // goes on.
        if (drawing->FirstObject(kFilterEvery) != 0)
            std::printf("(objects left after the commit)\n");

        std::snprintf(name, sizeof name, "create_%d%s", kSymbols, suffix);
        // All the rectangles go into a single command, so the one Undo and the one Redo below
        // cover every symbol.
        Time(name, view, [&] {
            auto* create = new CreateSymbolCmd;
            create->Init(drawing, false);
            for (int i = 0; i < kSymbols; ++i)
                create->AddNewSymbol(kKindRectangle, SymbolRect(i));
            view.PostCommand(create);
            center.RunPendingCommands();
        });
        std::snprintf(name, sizeof name, "create_undo_%d%s", kSymbols, suffix);
        Time(name, view, [&] { center.Undo(&view); });
        std::snprintf(name, sizeof name, "create_redo_%d%s", kSymbols, suffix);
        Time(name, view, [&] { center.Redo(&view); });
        // An untimed undo that moves the insertion to the redo list, so the flush below commits it
        // in its undone state.
        center.Undo(&view);
        std::snprintf(name, sizeof name, "create_commit_%d%s", kSymbols, suffix);
        Time(name, view, [&] { center.FlushCommands(center.RedoList(), &view); });
        center.Init();
    }
    return true;
}

} // namespace

int main()
{
    // Without buffering each figure appears as soon as it is printed, even if a later step stops
    // the program.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ::OleInitialize(nullptr);
    InstallSymbolManagers();
    // The second pass, with line crossings drawn as node jumps, runs only if the first could be
    // set up.
    const bool ok = Run(0, "") && Run(OVDocument::kNodeJump, "_crossings");
    ::OleUninitialize();
    return ok ? 0 : 1;
}
