// Times the arranging commands on a chart of 8000 symbols and 8000
// connecting lines, each symbol joined to the next, shown in a hidden window:
// Bring To Front of every object, Send To Back of one, Group of all and
// Ungroup, Align Left and Distribute Horizontally of all symbols, each done
// and undone; then the resize of a group of the 8000 symbols (its members
// placed in its new rectangle), best of five. One line per figure: name
// value ms.
#include "commands/AlignSymCmd.h"
#include "commands/ChgOrderCmd.h"
#include "commands/ZGroupCmd.h"
#include "foundation/VCommandCenter.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "CommandBenchChart.h"
#include "symbols/GroupSymbolManager.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManager.h"
#include "symbols/SymbolManagerInstall.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Posts the command and runs it, then undoes it, timing both; each with the
// idle pass after it, which routes the lines it queued.
void DoAndUndo(const char* name, HiddenView& view, VCommand* command)
{
    VCommandCenter& center = GetCommandCenter();
    char label[64];
    std::snprintf(label, sizeof label, "%s_%d", name, kSymbols);
    Time(label, view, [&] {
        view.PostCommand(command);
        center.RunPendingCommands();
    });
    std::snprintf(label, sizeof label, "%s_undo_%d", name, kSymbols);
    Time(label, view, [&] {
        center.Undo(&view);
        center.RunPendingCommands();
    });
    center.FlushCommands(center.RedoList(), &view);
}

template <typename T>
T* Made(OVDrawing* drawing, int32_t id)
{
    auto* command = new T;
    if (!command->Init(drawing, id)) {
        delete command;
        return nullptr;
    }
    return command;
}

bool Run()
{
    auto document = std::make_unique<OVDocument>(false);
    if (!document->PrepareDocument(true) || !document->CreateFieldsDatabase()) {
        std::printf("the document could not be made\n");
        return false;
    }
    OVDocDefaults* defaults = document->GetDefaults();
    defaults->askDrawingTitle = 0;
    defaults->autoChart = 0;
    OVDrawing* drawing = document->GetDrawing(document->GetRootDrawing());
    if (!drawing || !BuildChart(*document, *drawing)) {
        std::printf("the chart could not be made\n");
        return false;
    }
    VCommandCenter& center = GetCommandCenter();
    center.Init();
    {
        HiddenView view(*document, drawing->GetNumber());
        drawing->SelectAll(true);
        DoAndUndo("bring_to_front_all", view, Made<ChgOrderCmd>(drawing, ChgOrderCmd::kBringToFront));
        drawing->SelectAll(false);
        drawing->SelectObject(true, drawing->objects.Last());
        DoAndUndo("send_to_back_one", view, Made<ChgOrderCmd>(drawing, ChgOrderCmd::kSendToBack));
        drawing->SelectAll(true);
        DoAndUndo("group_all", view, Made<ZGroupCmd>(drawing, ZGroupCmd::kGroupCommand));
        // Ungroup of a group of everything: grouped first, outside the timing.
        view.PostCommand(Made<ZGroupCmd>(drawing, ZGroupCmd::kGroupCommand));
        center.RunPendingCommands();
        DoAndUndo("ungroup_all", view, Made<ZGroupCmd>(drawing, ZGroupCmd::kUngroupCommand));
        center.Undo(&view);
        drawing->SelectAll(false);
        drawing->SelectAll(true);
        DoAndUndo("align_left_all", view, Made<AlignSymCmd>(drawing, AlignSymCmd::kAlignLeft));
        DoAndUndo("distribute_horizontally_all", view,
                  Made<AlignSymCmd>(drawing, AlignSymCmd::kDistributeHorizontally));

        // A group of the symbols, made to a tenth more room each way.
        drawing->SelectAll(false);
        for (OVObjectId id = drawing->FirstObject(kFilterAllListed); id != 0;
             id = drawing->NextObject(id, kFilterAllListed))
            if (drawing->GetObject(id)->kind == kKindRectangle)
                drawing->SelectObject(true, id);
        view.PostCommand(Made<ZGroupCmd>(drawing, ZGroupCmd::kGroupCommand));
        center.RunPendingCommands();
        const OVObjectId group = drawing->FindObjectOfKind(kKindGroup, kFilterAllListed);
        SymbolManager* groups = document->GetSymbolManager(kKindGroup);
        if (!group || !groups) {
            std::printf("the group could not be made\n");
            return false;
        }
        const VRect frame = drawing->GetObject(group)->bounds;
        const VRect grown(frame.top, frame.left, int16_t(frame.top + (frame.bottom - frame.top) * 11 / 10),
                          int16_t(frame.left + (frame.right - frame.left) * 11 / 10));
        // Best of five, grown and back in turn.
        double best = 1e30;
        for (int run = 0; run < 5; ++run) {
            view.Validate();
            const auto start = std::chrono::steady_clock::now();
            groups->SetRect(drawing->GetNumber(), group, run % 2 ? frame : grown, false);
            best = std::min(best, Milliseconds(start));
        }
        std::printf("group_resize_%d %.2f ms\n", kSymbols, best);
        center.Init();
    }
    return true;
}

} // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ::OleInitialize(nullptr);
    InstallSymbolManagers();
    const bool ok = Run();
    ::OleUninitialize();
    return ok ? 0 : 1;
}
