// Times opening 30 documents one after the other in one session, each naming
// 1,000 fonts that no other names and this machine lacks: every open adds
// its fonts to the session's font list, so a look-up that walks the list
// makes each open slower than the one before. Prints the first and the last
// open: name value unit.
#include "model/OVDocument.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/FontManager.h"

#include <ole2.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 30;
constexpr int kFontsPerFile = 1000;

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void PutLong(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// Replaces the document's font table with one of `kFontsPerFile` fonts
// named after the file, numbered from 100 as another session would have.
bool WriteFontTable(const std::string& path, int file)
{
    std::vector<uint8_t> table;
    PutLong(table, kFontsPerFile);
    for (int font = 0; font < kFontsPerFile; ++font) {
        PutLong(table, uint32_t(100 + font));
        const std::string name = "Bench Face " + std::to_string(file) + "-" + std::to_string(font);
        table.insert(table.end(), name.begin(), name.end());
        table.push_back(0);
    }
    const std::wstring wide(path.begin(), path.end());
    IStorage* root = nullptr;
    if (FAILED(::StgOpenStorage(wide.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root)))
        return false;
    IStream* stream = nullptr;
    bool written = SUCCEEDED(root->CreateStream(L"OVFontInfo", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                                0, 0, &stream));
    if (written) {
        ULONG count = 0;
        written = SUCCEEDED(stream->Write(table.data(), ULONG(table.size()), &count)) && count == table.size();
        stream->Release();
    }
    written = written && SUCCEEDED(root->Commit(STGC_DEFAULT));
    root->Release();
    return written;
}

} // namespace

int main()
{
    ::OleInitialize(nullptr);
    InstallSymbolManagers();
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    const std::string profile = std::string(folder) + "orvanta-font-bench.ini";
    const std::string base = std::string(folder) + "orvanta-font-bench.OV2";
    ::DeleteFileA(profile.c_str());
    if (!CreateFontManager(::GetModuleHandleA(nullptr), profile.c_str())) {
        std::printf("the font manager could not be made\n");
        return 1;
    }
    bool ok = false;
    {
        auto document = std::make_unique<OVDocument>(false);
        ok = document->PrepareDocument(true) && document->CreateFieldsDatabase() &&
             document->SaveCompoundFile(base.c_str(), false, false) == OVDocument::FileSave::kSaved;
    }
    std::vector<std::string> files;
    for (int file = 0; ok && file < kFiles; ++file) {
        files.push_back(std::string(folder) + "orvanta-font-bench-" + std::to_string(file) + ".OV2");
        ok = ::CopyFileA(base.c_str(), files.back().c_str(), FALSE) && WriteFontTable(files.back(), file);
    }
    std::vector<double> opens;
    const int32_t fontsBefore = GetFontManager()->Count();
    for (size_t file = 0; ok && file < files.size(); ++file) {
        auto opened = std::make_unique<OVDocument>(false);
        opened->SetAutoDelete(false);
        const auto start = std::chrono::steady_clock::now();
        ok = opened->OnOpenDocument(files[file].c_str());
        opens.push_back(Milliseconds(start));
        opened->OnCloseDocument();
    }
    ok = ok && GetFontManager()->Count() == fontsBefore + kFiles * kFontsPerFile;
    if (!ok) {
        std::printf("the documents could not be made and opened whole\n");
    } else {
        std::printf("open_font_heavy_30_first %.2f ms\n", opens.front());
        std::printf("open_font_heavy_30_last %.2f ms\n", opens.back());
    }
    for (const std::string& file : files)
        ::DeleteFileA(file.c_str());
    ::DeleteFileA(base.c_str());
    DestroyFontManager();
    ::DeleteFileA(profile.c_str());
    ::OleUninitialize();
    return ok ? 0 : 1;
}
