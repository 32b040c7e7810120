// Times saving and opening a large chart: the routing benchmark's chart of
// 8000 symbols and 8000 routed connecting lines, each symbol with a styled
// label, saved as a compound file beside the old one and opened again
// without routing anything. Prints one line per figure: name value unit.
#include "model/OVDocDefaults.h"
#include "model/VDBAccess.h"
#include "support/StyledTextBlock.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/FontManager.h"
#include "RoutingChart.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds one labelled chart, then in each round saves it to the same temporary path, opens that
// file into a fresh document and counts its objects, so figures are printed only if every round
// came back whole. The symbol managers and the font manager are set up before the first document,
// and the font manager is destroyed after the last one is gone. A failed step clears ok, which
// ends the rounds and sets the exit code.
constexpr int kSymbols = 8000;
constexpr int kRounds = 3;

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

std::unique_ptr<OVDocument> NewChart()
{
    auto document = std::make_unique<OVDocument>(false);
    if (!document->PrepareDocument(true) || !document->CreateFieldsDatabase())
        return nullptr;
    // Set before Build, so that both values already hold while it adds the chart's objects.
    document->GetDefaults()->askDrawingTitle = 0;
    document->GetDefaults()->lineCrossings = 0;
    routing_chart::Chart chart;
    if (!routing_chart::Build(*document, kSymbols, 23, &chart))
        return nullptr;
    // Labels of a few kinds, as a real chart repeats its words.
    std::vector<std::vector<uint8_t>> labels;
    for (int i = 0; i < 40; ++i)
        labels.push_back(LabelTextBlock("Process step " + std::to_string(i + 1) + "\nReview"));
    const uint32_t textField = uint32_t(document->GetDataKeyField(kKeySymbolText));
    OVDrawing* drawing = document->GetDrawing(chart.drawing);
    for (size_t i = 0; i < chart.symbols.size(); ++i) {
        // The 40 blocks are made once and dealt out in turn: symbols 0, 40 and 80 get the first.
        // An empty block fails the whole build instead of leaving a symbol without its text.
        const std::vector<uint8_t>& label = labels[i % labels.size()];
        OVObjectRecord* record = drawing->GetObject(chart.symbols[i]);
        if (label.empty() || !record ||
            !document->GetFieldsDatabase()->SetField(record->fieldsRecord, textField, label.data(),
                                                     uint32_t(label.size())))
            return nullptr;
    }
    return document;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Needs at least one value. Three rounds give index 1, the middle one; an even count would
    // give the upper of the two middle values.
    return values[values.size() / 2];
}

} // namespace

int main()
{
    ::OleInitialize(nullptr);
    InstallSymbolManagers();
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    const std::string profile = std::string(folder) + "orvanta-file-bench.ini";
    const std::string path = std::string(folder) + "orvanta-file-bench.OV2";
    if (!CreateFontManager(::GetModuleHandleA(nullptr), profile.c_str())) {
        std::printf("the font manager could not be made\n");
        return 1;
    }
    std::unique_ptr<OVDocument> document = NewChart();
    if (!document) {
        std::printf("the chart could not be made\n");
        return 1;
    }
    std::vector<double> saves, opens;
    bool ok = true;
    for (int round = 0; ok && round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        ok = document->SaveCompoundFile(path.c_str(), false, false) == OVDocument::FileSave::kSaved;
        saves.push_back(Milliseconds(start));

        auto opened = std::make_unique<OVDocument>(false);
        // The unique_ptr owns this document, so OnCloseDocument below must not delete it as well.
        opened->SetAutoDelete(false);
        // The clock restarts here so that constructing the document is not counted as opening
        // time.
        start = std::chrono::steady_clock::now();
        // After a failed save nothing is opened; the tiny time still stored for it is not printed,
        // because ok stays false.
        ok = ok && opened->OnOpenDocument(path.c_str());
        opens.push_back(Milliseconds(start));
        if (ok) {
            int objects = 0;
            OVDrawing* drawing = opened->GetDrawing(opened->GetTopDrawing());
            for (OVObjectId id = drawing ? drawing->objects.First() : 0; id != 0; id = drawing->objects.Next(id))
                ++objects;
            // 8000 symbols and as many lines make 16000 objects. A missing top drawing counts 0
            // and so fails too.
            ok = objects == 2 * kSymbols;
        }
        opened->OnCloseDocument();
    }
    if (!ok) {
        std::printf("the chart could not be saved and opened whole\n");
    } else {
        std::printf("save_8000 %.2f ms\n", Median(saves));
        std::printf("open_8000 %.2f ms\n", Median(opens));
    }
    ::DeleteFileA(path.c_str());
    document.reset();
    DestroyFontManager();
    ::OleUninitialize();
    return ok ? 0 : 1;
}
