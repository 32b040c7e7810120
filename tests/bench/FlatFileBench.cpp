// Times opening a file of each older format (the 48-byte and the 140-byte
// header): one drawing of 8000 symbols with texts, each joined to the next
// by a connecting line, made by the tests' file writers, until the document
// is open and its lines routed. Best of three. One line per figure: name
// value unit.
#include "foundation/VCommandCenter.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "support/Flat140File.h"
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
// 80 columns make 100 rows, so the drawing is 10100 high and 9700 wide, which fits the 16-bit
// sizes.
constexpr int kColumns = 80;

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Builds the chart for the 48-byte-header format. All the symbols are added before any line, since
// a line needs the rectangles of both its ends.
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
        // The last symbol is joined to the first, so there are as many lines as symbols. Lines
        // name symbols by numbers from 1: index 7999 gives a line from 8000 to 1.
        const int next = (i + 1) % kSymbols;
        const auto& from = chart.objects[size_t(i)].r;
        const auto& to = chart.objects[size_t(next)].r;
        // Reads a 16-bit value, high byte first, from an object's record. Offsets 0, 2, 4 and 6
        // hold top, left, bottom and right. A line runs from the middle of one symbol's right side
        // to the middle of the next one's left side: the first goes from (45, 100) to (45, 140),
        // vertical coordinate first.
        auto at = [](const std::array<uint8_t, 102>& r, int offset) { return int16_t((r[offset] << 8) | r[offset + 1]); };
        chart.AddLine(int16_t(i + 1), int16_t(next + 1),
                      {{int16_t((at(from, 0) + at(from, 4)) / 2), at(from, 6)},
                       {int16_t((at(to, 0) + at(to, 4)) / 2), at(to, 2)}});
    }
    return file;
}

// The same chart in the 140-byte-header format, its symbols of a built-in
// shape.
flat140::File BenchFile140()
{
    flat140::File file;
    flat140::Drawing& chart = file.drawings[2];
    chart = flat140::Drawing(int16_t(kSymbols / kColumns * 100 + 100), int16_t(kColumns * 120 + 100));
    for (int i = 0; i < kSymbols; ++i) {
        const int16_t top = int16_t(i / kColumns * 100 + 20);
        const int16_t left = int16_t(i % kColumns * 120 + 20);
        chart.objects.push_back(flat140::Object(4, top, left, int16_t(top + 50), int16_t(left + 80)));
        chart.objects.back().data = flat140::TextRecord("Step " + std::to_string(i + 1), std::to_string(i + 1));
    }
    for (int i = 0; i < kSymbols; ++i) {
        const int next = (i + 1) % kSymbols;
        // The ends are worked out from the grid instead of being read from the records: 25 is half
        // a symbol's height and 80 its width, which gives the same points as in the other format.
        const int16_t fromTop = int16_t(i / kColumns * 100 + 20), fromLeft = int16_t(i % kColumns * 120 + 20);
        const int16_t toTop = int16_t(next / kColumns * 100 + 20), toLeft = int16_t(next % kColumns * 120 + 20);
        chart.AddLine(int16_t(i + 1), int16_t(next + 1),
                      {{int16_t(fromTop + 25), int16_t(fromLeft + 80)}, {int16_t(toTop + 25), toLeft}});
    }
    return file;
}

// Opens `path` three times; the best time in ms, or a negative value when
// the file did not open whole.
double BestOpen(const std::string& path)
{
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        OVDocument* document = OVDocument::CreateObject();
        // Keeps OnCloseDocument from deleting the document, which this function deletes itself
        // after closing it.
        document->SetAutoDelete(false);
        const auto start = std::chrono::steady_clock::now();
        bool ok = document->OnOpenDocument(path.c_str());
        // Part of the timing, because opening leaves work to the command centre; the document
        // counts as ready only when that has run.
        GetCommandCenter().RunPendingCommands();
        const double time = Milliseconds(start);
        OVDrawing* top = ok ? document->GetDrawing(document->GetTopDrawing()) : nullptr;
        // Whole means 8000 symbols plus 8000 lines in the top drawing, and no lines still queued
        // for routing.
        ok = top && top->objects.Count() == 2 * kSymbols && !document->GetPendingRouteQueue();
        best = std::min(best, time);
        // Commands still on the undo list are committed while their document exists. The result is
        // tested only after the clean-up, so a failed open leaves no document behind.
        GetCommandCenter().FlushCommands(GetCommandCenter().UndoList(), document);
        document->OnCloseDocument();
        delete document;
        if (!ok)
            return -1;
    }
    return best;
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
    // The font manager has to exist before a document is opened, and it starts from a profile that
    // was just deleted, so settings of an earlier run play no part.
    if (!CreateFontManager(::GetModuleHandleA(nullptr), profile.c_str()) || !BenchFile().Write(path)) {
        std::printf("the bench file could not be made\n");
        return 1;
    }
    const double best48 = BestOpen(path);
    // Both formats use the same path, so the first must be measured before this overwrites it. If
    // the writing fails, -1 stands in for the time and the older file is not opened by mistake.
    const bool written140 = BenchFile140().Write(path);
    const double best140 = written140 ? BestOpen(path) : -1;
    const bool ok = best48 >= 0 && best140 >= 0;
    if (ok) {
        std::printf("open_flat_%d %.2f ms\n", kSymbols, best48);
        std::printf("open_flat140_%d %.2f ms\n", kSymbols, best140);
    } else {
        std::printf("the file did not open whole\n");
    }
    ::DeleteFileA(path.c_str());
    // Comes after BestOpen has closed and deleted every document.
    DestroyFontManager();
    ::OleUninitialize();
    return ok ? 0 : 1;
}
