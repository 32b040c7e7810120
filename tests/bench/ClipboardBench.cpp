// Times Copy and Paste of a large selection through the real clipboard: the
// routing benchmark's chart of 8000 symbols and 8000 routed connecting lines,
// each symbol with a styled label, all selected in a chart view. Copy is
// timed until the data object is on the clipboard; Paste into the empty
// drawing of a second document until its command has run, first from this
// process's transfer document, then as another instance of the program
// would, from the clipboard's storage. Best of three. Prints one line per
// figure, `name value unit`; lines that start with # describe the run.
#include "ChartViewBench.h"
#include "RoutingChart.h"
#include "foundation/VCommandCenter.h"
#include "model/OVDocDefaults.h"
#include "model/VDBAccess.h"
#include "shell/OVApp.h"
#include "storage/DrawingRendererInstall.h"
#include "storage/OVClipFormats.h"
#include "support/StyledTextBlock.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/FontManager.h"
#include "view/ChartViewInstall.h"

#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSymbols = 8000;
constexpr int kRuns = 3;

// The application object, so that the clipboard's transfer document is kept
// where the program keeps it.
class ClipboardBenchApp : public OVApp {
};

bool BuildChart(OVDocument& document)
{
    OVDocDefaults* defaults = document.GetDefaults();
    defaults->askDrawingTitle = 0;
    defaults->lineCrossings = 0;
    defaults->autoChart = 0;
    defaults->starBurst = 0;
    defaults->snapToGrid = 0;
    routing_chart::Chart chart;
    if (!routing_chart::Build(document, kSymbols, 23, &chart))
        return false;
    std::vector<std::vector<uint8_t>> labels;
    for (int i = 0; i < 40; ++i)
        labels.push_back(LabelTextBlock("Process step " + std::to_string(i + 1) + "\nReview"));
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
    drawing->SelectAll(true);
    return true;
}

// A new untitled document's chart view, or null.
OVChartWindow* NewDocumentView(CDocTemplate& docTemplate)
{
    auto* document = dynamic_cast<OVDocument*>(docTemplate.OpenDocumentFile(nullptr));
    if (!document || !document->GetDefaults())
        return nullptr;
    document->GetDefaults()->autoChart = 0;
    document->GetDefaults()->starBurst = 0;
    document->GetDefaults()->snapToGrid = 0;
    return document->GetFirstChartView();
}

int32_t ListedCount(OVDrawing* drawing)
{
    int32_t count = 0;
    for (OVObjectId id = drawing->FirstObject(kFilterAllListed); id; id = drawing->NextObject(id, kFilterAllListed))
        ++count;
    return count;
}

} // namespace

int main()
{
    ::OleInitialize(nullptr);
    OVClipFormats::Register();
    GetCommandCenter().Init();
    InstallSymbolManagers();
    InstallDrawingRenderers();
    InstallChartViews();
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    const std::string profile = std::string(folder) + "orvanta-clipboard-bench.ini";
    if (!CreateFontManager(::GetModuleHandleA(nullptr), profile.c_str())) {
        std::printf("# the font manager could not be made\n");
        return 1;
    }
    ClipboardBenchApp app;
    auto* docTemplate = new CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(OVDocument), RUNTIME_CLASS(OVChildFrame),
                                              RUNTIME_CLASS(OVChartWindow));
    app.AddDocTemplate(docTemplate);
    auto* mainFrame = new CMDIFrameWnd;
    app.m_pMainWnd = mainFrame;
    if (!mainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        std::printf("# the main frame could not be made\n");
        return 1;
    }
    ::SetWindowPos(mainFrame->m_hWnd, nullptr, 0, 0, 1200, 900, SWP_NOZORDER | SWP_SHOWWINDOW);
    OVChartWindow* view = NewDocumentView(*docTemplate);
    OVDocument* document = view ? view->GetOVDocument() : nullptr;
    if (!document || !document->GetFieldsDatabase() || !BuildChart(*document)) {
        std::printf("# the chart could not be made\n");
        return 1;
    }
    OVDrawing* drawing = view->GetDrawing();
    std::printf("# %d objects selected of %d\n", drawing->CountSelected(), ListedCount(drawing));

    int failures = 0;
    const double copy = chart_view_bench::BestOf(kRuns, [&] {
        ::SendMessageA(view->m_hWnd, WM_COMMAND, MAKEWPARAM(OVChartWindow::kCopyCommand, 0), 0);
        if (!app.m_pClipboardDoc)
            ++failures;
    });

    // Each paste goes into a document of its own, made and closed untimed.
    auto timePaste = [&](bool fromStorage) {
        double best = 1e30;
        for (int run = 0; run < kRuns; ++run) {
            if (fromStorage)
                app.m_pClipboardDoc.reset();
            OVChartWindow* target = NewDocumentView(*docTemplate);
            if (!target) {
                ++failures;
                return best;
            }
            const double ms = chart_view_bench::BestOf(1, [&] {
                ::SendMessageA(target->m_hWnd, WM_COMMAND, MAKEWPARAM(OVChartWindow::kPasteCommand, 0), 0);
                GetCommandCenter().RunPendingCommands();
            });
            if (ListedCount(target->GetDrawing()) != ListedCount(drawing))
                ++failures;
            best = std::min(best, ms);
            GetCommandCenter().FlushCommands(GetCommandCenter().UndoList(), target);
            target->GetOVDocument()->SetModifiedFlag(false);
            target->GetOVDocument()->OnCloseDocument();
        }
        return best;
    };
    const double paste = timePaste(false);
    const double pasteFromStorage = timePaste(true);
    if (failures) {
        std::printf("# %d copies or pastes did not give the whole selection\n", failures);
        return 1;
    }
    std::printf("copy_8000 %.2f ms\n", copy);
    std::printf("paste_8000 %.2f ms\n", paste);
    std::printf("paste_from_storage_8000 %.2f ms\n", pasteFromStorage);

    ::OleFlushClipboard();
    app.m_pClipboardDoc.reset();
    app.CloseAllDocuments(false);
    if (app.m_pMainWnd)
        app.m_pMainWnd->DestroyWindow();
    DestroyFontManager();
    ::OleUninitialize();
    return 0;
}
