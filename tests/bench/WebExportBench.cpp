// Times the web export of a chart of 100 drawings: the top, 9 below it and
// 10 below each of those, each with 80 labelled symbols and 80 connecting
// lines; 99 symbols own the lower levels, every tenth has a two-line
// notecard and every twentieth a web link. JPG pictures, frames on.
// Prints: name value unit.
#include "WebExportChart.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "storage/OVWebExport.h"
#include "storage/WebOpts.h"
#include "support/TempFolder.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/FontManager.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main()
{
    ::OleInitialize(nullptr);
    InstallSymbolManagers();
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::string profile = std::string(temp) + "orvanta-web-bench.ini";
    // Each round exports into a new folder of its own, so no question is
    // asked; they go with the temporary folder.
    TempFolder exports;
    if (!CreateFontManager(::GetModuleHandleA(nullptr), profile.c_str())) {
        std::printf("the font manager could not be made\n");
        return 1;
    }
    auto document = std::make_unique<OVDocument>(false);
    if (!document->PrepareDocument(true) || !document->CreateFieldsDatabase()) {
        std::printf("the chart could not be made\n");
        return 1;
    }
    document->GetDefaults()->askDrawingTitle = 0;
    const int drawings = web_export_chart::Build(*document, document->GetRootDrawing());
    WebOpts options;
    std::vector<double> times;
    bool ok = drawings == web_export_chart::kDrawings;
    for (int round = 0; ok && round < 3; ++round) {
        options.exportFolder = exports.File("round" + std::to_string(round) + ".web");
        const auto start = std::chrono::steady_clock::now();
        ok = ExportWebFiles(*document, options) == kWebExportDone;
        times.push_back(Milliseconds(start));
    }
    if (ok) {
        std::sort(times.begin(), times.end());
        std::printf("export_html_8000 %.2f ms\n", times[1]);
    } else {
        std::printf("the chart could not be exported\n");
    }
    document.reset();
    DestroyFontManager();
    ::OleUninitialize();
    return ok ? 0 : 1;
}
