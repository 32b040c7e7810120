// Find and replace over one drawing of 8000 symbols, each with a one-line
// text and a notecard of three paragraphs, in a shown chart view: a word
// found nowhere (the whole scope searched, one beep), Replace All without
// asking of a word that is once in every text and notecard (16,000
// replacements in one undo step) and its Undo, each with the command
// centre's pass and the repaint. One line per figure: name value ms.
#include "ChartViewBench.h"

#include "commands/FindCmd.h"
#include "foundation/VCommandCenter.h"
#include "foundation/VMemoryHandle.h"
#include "framework/ShellSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/VDBAccess.h"
#include "shell/OVApp.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/TEEditModality.h"
#include "view/ChartViewInstall.h"

#include <ole2.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSymbols = 8000;
// 8000 symbols in 50 columns make 160 rows. The last symbol ends at 12800 down and 6000 across,
// within the 16-bit coordinates.
constexpr int kColumns = 50;

// Turns plain text into the bytes a text field stores, by inserting it into an editor that is
// never shown and having the editor write itself to a memory stream. The result is empty if any
// step fails, which main checks.
std::vector<uint8_t> Block(const char* text)
{
    std::vector<uint8_t> bytes;
    TEEditModality* editor = new TEEditModality();
    if (editor->Open(nullptr, nullptr, VRect(0, 0, 60, 160), 36, TEEditModality::kUnshownMode)) {
        editor->DoCommand(TEEditModality::kInsertStringCommand, reinterpret_cast<intptr_t>(text));
        VMemoryHandle stream;
        if (stream.Init(0, false) && stream.Open(VStream::kWrite) && editor->WriteAll(&stream)) {
            // The bytes are copied while the stream is still open, and its position after writing
            // gives their number.
            const auto* data = static_cast<const uint8_t*>(stream.LockedAddress());
            if (data)
                bytes.assign(data, data + stream.GetPosition());
        }
        stream.Close();
    }
    editor->Release();
    return bytes;
}

// Runs what is pending, then repaints the whole view. RDW_UPDATENOW paints before the call
// returns, so a timing around this includes the painting.
void Pass(OVChartWindow* view)
{
    GetCommandCenter().RunPendingCommands();
    ::RedrawWindow(view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Posts one search of the drawing and waits for it and the repaint. A null `replace` means find
// only; otherwise every match is replaced without asking.
bool Post(OVChartWindow* view, const char* find, const char* replace)
{
    auto* command = new FindCmd;
    if (!command->Init(view, find, replace, replace != nullptr, false, false, false, FindCmd::kThisDrawing, false) ||
        !view->PostCommand(command)) {
        // A command that was not accepted is still the caller's to delete; one that was posted
        // must not be deleted here.
        delete command;
        return false;
    }
    Pass(view);
    // Each symbol has the word in two fields, its text and its notecard, so 16000 fields should
    // change. The command is read after its run only for a replacement, which stays available for
    // Undo.
    if (replace && command->GetReplacements().size() != size_t(2 * kSymbols))
        std::printf("# %u fields changed instead of %d\n", unsigned(command->GetReplacements().size()), 2 * kSymbols);
    return true;
}

} // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ::OleInitialize(nullptr);
    InstallChartViews();
    InstallSymbolManagers();
    OVApp app;
    auto* docTemplate = new CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(OVDocument), RUNTIME_CLASS(OVChildFrame),
                                              RUNTIME_CLASS(OVChartWindow));
    app.AddDocTemplate(docTemplate);
    // Frame windows delete themselves when destroyed, so this one is ended with DestroyWindow and
    // never with delete.
    auto* mainFrame = new CMDIFrameWnd;
    app.m_pMainWnd = mainFrame;
    if (!mainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        std::printf("# the main frame could not be made\n");
        return 1;
    }
    ::SetWindowPos(mainFrame->m_hWnd, nullptr, 0, 0, 1000, 800, SWP_NOZORDER | SWP_SHOWWINDOW);
    // A null path makes a new, untitled document with its frame and view.
    auto* document = dynamic_cast<OVDocument*>(docTemplate->OpenDocumentFile(nullptr));
    OVChartWindow* view = document ? document->GetFirstChartView() : nullptr;
    if (!view) {
        std::printf("# the chart view could not be made\n");
        return 1;
    }
    document->GetDefaults()->askDrawingTitle = 0;
    document->GetDefaults()->autoChart = 0;
    GetCommandCenter().Init();
    // Swallows the beep of a search that finds nothing; the handler is taken out again before the
    // end.
    ShellSeam::SetBeepHandler([](UINT) {});

    OVDrawing* drawing = view->GetDrawing();
    VDBAccess* fields = document->GetFieldsDatabase();
    const uint32_t textField = uint32_t(document->GetDataKeyField(kKeySymbolText));
    const uint32_t noteField = uint32_t(document->GetDataKeyField(kKeyNoteCard));
    const std::vector<uint8_t> text = Block("Process step with word");
    const std::vector<uint8_t> note =
        Block("The first paragraph tells what the step does.\nThe second holds the word once.\nThe third ends it.");
    if (text.empty() || note.empty()) {
        std::printf("# the texts could not be made\n");
        return 1;
    }
    for (int i = 0; i < kSymbols; ++i) {
        const OVObjectId id = drawing->NewObject(kKindRectangle);
        OVObjectRecord* record = drawing->GetObject(id);
        // Symbol 51 is in row 1, column 1: top 100, left 140, so its bounds run to 160 and 240.
        // The pitch of 80 by 120 leaves gaps of 20 between symbols.
        const int16_t top = int16_t(20 + (i / kColumns) * 80), left = int16_t(20 + (i % kColumns) * 120);
        record->bounds = VRect(top, left, int16_t(top + 60), int16_t(left + 100));
        drawing->SetObjectListed(true, id);
        fields->SetField(record->fieldsRecord, textField, text.data(), uint32_t(text.size()));
        fields->SetField(record->fieldsRecord, noteField, note.data(), uint32_t(note.size()));
    }
    // Gets the pending work and first painting of the new chart out of the way before the first
    // timing.
    Pass(view);

    const double find = chart_view_bench::BestOf(3, [&] { Post(view, "absent", nullptr); });
    std::printf("find_all_%d %.1f ms\n", kSymbols, find);

    double replace = 1e30, undo = 1e30;
    // Each undo brings "word" back, so the next round again has 16000 fields to replace. Running
    // all the replacements first would leave the later ones nothing to find.
    for (int run = 0; run < 3; ++run) {
        replace = std::min(replace, chart_view_bench::BestOf(1, [&] { Post(view, "word", "term"); }));
        undo = std::min(undo, chart_view_bench::BestOf(1, [&] {
                            GetCommandCenter().Undo(view);
                            Pass(view);
                        }));
    }
    std::printf("replace_all_%d %.1f ms\n", kSymbols, replace);
    std::printf("replace_all_undo_%d %.1f ms\n", kSymbols, undo);

    ShellSeam::SetBeepHandler(nullptr);
    // The commands are dropped before the document they refer to is closed, and the main frame
    // goes last.
    GetCommandCenter().Init();
    app.CloseAllDocuments(false);
    mainFrame->DestroyWindow();
    ::OleUninitialize();
    return 0;
}
