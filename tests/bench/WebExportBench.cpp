// Times the web export of a chart of 100 drawings: the top, 9 below it and
// 10 below each of those, each with 80 labelled symbols and 80 connecting
// lines; 99 symbols own the lower levels, every tenth has a two-line
// notecard and every twentieth a web link. JPG pictures, frames on.
// Prints: name value unit.
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVLinkRecord.h"
#include "model/VDBAccess.h"
#include "storage/BuildStyledText.h"
#include "storage/OVWebExport.h"
#include "storage/WebOpts.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/FontManager.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSymbols = 80;

std::vector<uint8_t> Styled(const std::string& text)
{
    std::vector<uint8_t> block;
    BuildStyledText(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), nullptr, 0, kStyledLeft, true,
                    kStyledTop, &block);
    return block;
}

bool SetKey(OVDocument& document, const OVObjectRecord& record, int key, const void* data, uint32_t size)
{
    return document.GetFieldsDatabase()->SetField(record.fieldsRecord, uint32_t(document.GetDataKeyField(key)), data,
                                                  size);
}

// Fills a drawing; the ids of its symbols in stacking order.
std::vector<OVObjectId> Fill(OVDocument& document, int32_t number)
{
    OVDrawing* drawing = document.GetDrawing(number);
    std::vector<OVObjectId> symbols;
    for (int i = 0; i < kSymbols; ++i) {
        const OVObjectId id = drawing->NewObject(i % 5 == 4 ? kKindOval : kKindRectangle);
        OVObjectRecord* record = drawing->GetObject(id);
        const int16_t top = int16_t(40 + (i / 10) * 80), left = int16_t(40 + (i % 10) * 100);
        record->bounds = VRect(top, left, int16_t(top + 40), int16_t(left + 70));
        const std::vector<uint8_t> label = Styled("Step " + std::to_string(i + 1));
        SetKey(document, *record, kKeySymbolText, label.data(), uint32_t(label.size()));
        if (i % 10 == 9) {
            const std::vector<uint8_t> note = Styled("First line of the note\r\nSecond line");
            SetKey(document, *record, kKeyNoteCard, note.data(), uint32_t(note.size()));
        }
        if (i % 20 == 19) {
            OVLinkRecord link{};
            link.ownerDrawing = number;
            link.symbol = int32_t(id);
            std::strcpy(link.address, "www.example.com/page");
            link.kind = OVLinkRecord::kWeb;
            uint8_t bytes[OVLinkRecord::kStoredSize];
            link.Write(bytes);
            SetKey(document, *record, kKeyOffPageConectors, bytes, sizeof bytes);
        }
        symbols.push_back(id);
    }
    for (int i = 0; i < kSymbols; ++i) {
        const OVObjectId id = drawing->NewObject(kKindConnectingLine);
        OVObjectRecord* record = drawing->GetObject(id);
        const VRect& from = drawing->GetObject(symbols[size_t(i)])->bounds;
        record->bounds = VRect(from.bottom, from.left, int16_t(from.bottom + 40), int16_t(from.left + 2));
    }
    return symbols;
}

int32_t Lower(OVDocument& document, int32_t parent, OVObjectId symbol)
{
    const int32_t lower = document.NewDrawing(0, 0, false);
    OVDrawing* drawing = document.GetDrawing(lower);
    drawing->stored.parentDrawing = parent;
    drawing->stored.parentSymbol = symbol;
    document.GetDrawing(parent)->GetObject(symbol)->lowerDrawing = lower;
    return lower;
}

void RemoveFolder(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((path + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do
            ::DeleteFileA((path + "\\" + found.cFileName).c_str());
        while (::FindNextFileA(find, &found));
        ::FindClose(find);
    }
    ::RemoveDirectoryA(path.c_str());
}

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
    const std::string folder = std::string(temp) + "orvanta-web-bench.web";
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
    const int32_t top = document->GetRootDrawing();
    int drawings = 1;
    const std::vector<OVObjectId> topSymbols = Fill(*document, top);
    for (int i = 0; i < 9; ++i) {
        const int32_t second = Lower(*document, top, topSymbols[size_t(i)]);
        ++drawings;
        const std::vector<OVObjectId> symbols = Fill(*document, second);
        for (int j = 0; j < 10; ++j, ++drawings)
            Fill(*document, Lower(*document, second, symbols[size_t(j)]));
    }
    WebOpts options;
    options.exportFolder = folder;
    // Each round exports into a new folder, so no question is asked.
    std::vector<double> times;
    bool ok = drawings == 100;
    for (int round = 0; ok && round < 3; ++round) {
        const std::string path = folder + std::to_string(round);
        options.exportFolder = path;
        const auto start = std::chrono::steady_clock::now();
        ok = ExportWebFiles(*document, options) == kWebExportDone;
        times.push_back(Milliseconds(start));
        RemoveFolder(path);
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
