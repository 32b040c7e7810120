// Times opening a file of the older 48-byte-header format: one drawing of
// 8000 symbols with texts, each joined to the next by a connecting line,
// made by the tests' file writer, until the document is open and its lines
// routed. Best of three. One line per figure: name value unit.
#include "foundation/VCommandCenter.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "support/Flat48File.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/FontManager.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int kSymbols = 8000;
constexpr int kColumns = 80;

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

flat48::File BenchFile()
{
    flat48::File file;
    flat48::Drawing& chart = file.drawings[2];
    chart = flat48::Drawing(int16_t(kSymbols / kColumns * 100 + 100), int16_t(kColumns * 120 + 100));
    for (int i = 0; i < kSymbols; ++i) {
        const int16_t top = int16_t(i / kColumns * 100 + 20);
        const int16_t left = int16_t(i % kColumns * 120 + 20);
        chart.objects.push_back(flat48::Object(4, top, left, int16_t(top + 50), int16_t(left + 80)));
        chart.objects.back().data = flat48::TextRecord("Step " + std::to_string(i + 1), std::to_string(i + 1));
    }
    for (int i = 0; i < kSymbols; ++i) {
        const int next = (i + 1) % kSymbols;
        const auto& from = chart.objects[size_t(i)].r;
        const auto& to = chart.objects[size_t(next)].r;
        auto at = [](const std::array<uint8_t, 102>& r, int offset) { return int16_t((r[offset] << 8) | r[offset + 1]); };
        chart.AddLine(int16_t(i + 1), int16_t(next + 1),
                      {{int16_t((at(from, 0) + at(from, 4)) / 2), at(from, 6)},
                       {int16_t((at(to, 0) + at(to, 4)) / 2), at(to, 2)}});
    }
    return file;
}

} // namespace

int main()
{
    ::OleInitialize(nullptr);
    InstallSymbolManagers();
    GetCommandCenter().Init();
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    const std::string profile = std::string(folder) + "orvanta-flat-bench.ini";
    const std::string path = std::string(folder) + "orvanta-flat-bench.ovc";
    ::DeleteFileA(profile.c_str());
    if (!CreateFontManager(::GetModuleHandleA(nullptr), profile.c_str()) || !BenchFile().Write(path)) {
        std::printf("the bench file could not be made\n");
        return 1;
    }
    double best = 1e30;
    bool ok = true;
    for (int run = 0; run < 3 && ok; ++run) {
        OVDocument* document = OVDocument::CreateObject();
        document->SetAutoDelete(false);
        const auto start = std::chrono::steady_clock::now();
        ok = document->OnOpenDocument(path.c_str());
        GetCommandCenter().RunPendingCommands();
        const double time = Milliseconds(start);
        OVDrawing* top = ok ? document->GetDrawing(document->GetTopDrawing()) : nullptr;
        if (!top || top->objects.Count() != 2 * kSymbols || document->GetPendingRouteQueue()) {
            std::printf("the file did not open whole\n");
            ok = false;
        }
        best = std::min(best, time);
        GetCommandCenter().FlushCommands(GetCommandCenter().UndoList(), document);
        document->OnCloseDocument();
        delete document;
    }
    if (ok)
        std::printf("open_flat_%d %.2f ms\n", kSymbols, best);
    ::DeleteFileA(path.c_str());
    DestroyFontManager();
    ::OleUninitialize();
    return ok ? 0 : 1;
}
