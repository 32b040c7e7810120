// Writes web export folders for the browser check (a ctest entry outside
// Wine loads every page in a headless browser with
// tests/tools/check_web_pages.py): the benchmark's chart of 100 drawings,
// and a small chart with a link of every kind, with frames and without.
// Beside the folders, web-pages.txt tells the checker what each must show:
// the web addresses that are to be links, the texts that must show without
// being one. Without ORVANTA_WEB_PAGES (the folder) there is nothing to write.
#include <gtest/gtest.h>

#include "bench/WebExportChart.h"
#include "framework/AfxProfile.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVLinkRecord.h"
#include "model/OVWebSite.h"
#include "model/VDBAccess.h"
#include "storage/OVWebExport.h"
#include "storage/WebOpts.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManagerInstall.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"
#include "text/FontManager.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct DocumentCloser {
    void operator()(OVDocument* document) const { document->OnCloseDocument(); }
};
using DocumentPtr = std::unique_ptr<OVDocument, DocumentCloser>;

// Empties and removes a folder of files left by an earlier run.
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

class WebPagesForTheBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The symbols are drawn into the pictures by their managers.
        InstallSymbolManagers();
        previousProfile_ = AfxProfile::FileName();
        AfxProfile::SetFileName(scratch_.File("Orvanta.ini"));
        fontsReady_ = CreateFontManager(::GetModuleHandleA(nullptr), scratch_.File("fonts.ini").c_str());
        previousWriter_ = SetWebPictureWriter({});
    }
    void TearDown() override
    {
        SetWebPictureWriter(previousWriter_);
        DestroyFontManager();
        AfxProfile::SetFileName(previousProfile_);
    }

    static DocumentPtr NewDocument()
    {
        DocumentPtr document(OVDocument::CreateObject());
        document->SetAutoDelete(false);
        return document->OnNewDocument() ? std::move(document) : nullptr;
    }
    OVObjectId Add(OVDocument& document, int32_t drawing, int32_t kind, VRect bounds, const char* label = nullptr)
    {
        OVDrawing* d = document.GetDrawing(drawing);
        const OVObjectId id = d->NewObject(kind);
        d->GetObject(id)->bounds = bounds;
        if (label) {
            const std::vector<uint8_t> text = web_export_chart::Styled(label);
            web_export_chart::SetKey(document, *d->GetObject(id), kKeySymbolText, text.data(), uint32_t(text.size()));
        }
        return id;
    }
    void SetNote(OVDocument& document, int32_t drawing, OVObjectId id, const std::string& text)
    {
        const std::vector<uint8_t> note = web_export_chart::Styled(text);
        ASSERT_TRUE(web_export_chart::SetKey(document, *document.GetDrawing(drawing)->GetObject(id), kKeyNoteCard,
                                             note.data(), uint32_t(note.size())));
    }
    void SetLink(OVDocument& document, int32_t drawing, OVObjectId id, uint8_t kind, const char* address,
                 int32_t target = 0)
    {
        OVLinkRecord link{};
        link.ownerDrawing = drawing;
        link.targetDrawing = target;
        link.symbol = int32_t(id);
        std::strncpy(link.address, address, sizeof link.address - 1);
        link.kind = kind;
        uint8_t bytes[OVLinkRecord::kStoredSize];
        link.Write(bytes);
        ASSERT_TRUE(web_export_chart::SetKey(document, *document.GetDrawing(drawing)->GetObject(id),
                                             kKeyOffPageConectors, bytes, sizeof bytes));
    }
    // Exports into `name` under the target folder and lists it for the checker.
    void Export(OVDocument& document, const std::string& name, int32_t hierarchyFrame)
    {
        WebOpts options;
        options.hierarchyFrame = hierarchyFrame;
        options.exportFolder = target_ + "\\" + name;
        RemoveFolder(options.exportFolder);
        EXPECT_EQ(kWebExportDone, ExportWebFiles(document, options)) << name;
        manifest_ << "FOLDER " << name << "\n";
        manifest_ << "LINK " << name << " " << kWebSiteAddress << "\n";
    }

    std::string target_;
    std::ofstream manifest_;
    TempFolder scratch_;
    std::string previousProfile_;
    WebPictureWriter previousWriter_;
    bool fontsReady_ = false;
    MessageBoxRecorder recorder_;
};

TEST_F(WebPagesForTheBrowser, WritesTheFoldersForTheBrowserCheck)
{
    char target[MAX_PATH] = {};
    if (::GetEnvironmentVariableA("ORVANTA_WEB_PAGES", target, sizeof target) == 0)
        GTEST_SKIP() << "no folder for the web pages given";
    ASSERT_TRUE(fontsReady_);
    target_ = target;
    ::CreateDirectoryA(target, nullptr);
    manifest_.open(target_ + "\\web-pages.txt", std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(manifest_.is_open());

    // The benchmark's chart, frames on.
    {
        DocumentPtr chart = NewDocument();
        ASSERT_TRUE(chart);
        ASSERT_EQ(web_export_chart::kDrawings, web_export_chart::Build(*chart, chart->GetTopDrawing()));
        Export(*chart, "chart.web", 1);
        manifest_ << "LINK chart.web http://" << web_export_chart::kLinkAddress << "\n";
    }

    // A small chart with a link of every kind: a lower level, web links of
    // each form allowed (one in an oval 80 x 80, a circle area, one in a
    // polygon), a rejected javascript: link and a program link, which are
    // no links, notecards, and off-page links from the lower level back up,
    // one of them far into the drawing.
    DocumentPtr document = NewDocument();
    ASSERT_TRUE(document);
    document->SetTitle("Every <link> & kind");
    const int32_t top = document->GetTopDrawing();
    document->GetDrawing(top)->SetTitle("Links & \"more\"");
    const OVObjectId owner = Add(*document, top, kKindRectangle, VRect(20, 20, 60, 120), "Lower");
    const int32_t lower = web_export_chart::Lower(*document, top, owner);
    document->GetDrawing(lower)->SetTitle("Lower <level>");
    struct WebCase {
        int32_t kind;
        VRect bounds;
        const char* address;
        const char* href; // null: no link
        bool note;
    };
    const WebCase cases[] = {
        {kKindOval, VRect(20, 140, 100, 220), "http://example.com/a?b=1&c=2", "http://example.com/a?b=1&c=2", false},
        {kKindOval, VRect(20, 240, 80, 340), "https://example.com/secure", "https://example.com/secure", true},
        {kKindRoundRect, VRect(120, 20, 160, 120), "ftp://ftp.example.com/file.txt", "ftp://ftp.example.com/file.txt",
         false},
        {kKindRectangle, VRect(120, 140, 160, 240), "mailto:someone@example.com", "mailto:someone@example.com", true},
        {kKindRectangle, VRect(120, 260, 160, 360), "www.example.com", "http://www.example.com", true},
        {kKindRectangle, VRect(180, 20, 220, 120), "ftp.example.com", "ftp://ftp.example.com", false},
        {kKindRectangle, VRect(180, 140, 220, 240), "javascript:alert(1)", nullptr, true},
        {kKindPolygon, VRect(420, 400, 500, 560), "www.example.com/poly", "http://www.example.com/poly", false},
    };
    for (const WebCase& c : cases) {
        const OVObjectId id = Add(*document, top, c.kind, c.bounds, c.href ? "web" : "none");
        SetLink(*document, top, id, OVLinkRecord::kWeb, c.address);
        if (c.note)
            SetNote(*document, top, id, std::string("Notes of ") + c.address + "\r\nand a second <line>");
        if (c.kind == kKindPolygon) {
            OVLinePointBlock block;
            block.bounds = c.bounds;
            block.points = {OVLinePoint(420, 400), OVLinePoint(500, 560), OVLinePoint(500, 400)};
            const std::vector<uint8_t> bytes = block.Bytes();
            ASSERT_TRUE(web_export_chart::SetKey(*document, *document->GetDrawing(top)->GetObject(id), kKeyLinePts,
                                                 bytes.data(), uint32_t(bytes.size())));
        }
    }
    const OVObjectId program = Add(*document, top, kKindRectangle, VRect(180, 260, 220, 360), "program");
    SetLink(*document, top, program, OVLinkRecord::kProgram, "notepad.exe");
    SetNote(*document, top, Add(*document, top, kKindRectangle, VRect(240, 20, 280, 120), "note"),
            "A notecard & its <text>\r\nover two lines");
    const OVObjectId back = Add(*document, lower, kKindRectangle, VRect(20, 20, 60, 120), "up");
    SetLink(*document, lower, back, OVLinkRecord::kOffPage, "", top);
    const OVObjectId distant = Add(*document, lower, kKindRectangle, VRect(450, 500, 490, 600), "far up");
    SetLink(*document, lower, distant, OVLinkRecord::kOffPage, "", top);
    SetNote(*document, lower, distant, "Leads back to the top");
    for (const char* name : {"links-frames.web", "links.web"}) {
        Export(*document, name, std::string(name) == "links-frames.web" ? 1 : 0);
        for (const WebCase& c : cases) {
            if (c.href)
                manifest_ << "LINK " << name << " " << c.href << "\n";
            else
                manifest_ << "NOLINK " << name << " " << c.address << "\n";
        }
        manifest_ << "TEXT " << name << " javascript:alert(1)\n";
        manifest_ << "TEXT " << name << " A notecard & its <text>\n";
        manifest_ << "TEXT " << name << " Lower <level>\n";
        manifest_ << "TEXT " << name << " Links & \"more\"\n";
        manifest_ << "NOLINK " << name << " notepad.exe\n";
    }
    manifest_.close();
    EXPECT_TRUE(manifest_.good());
    EXPECT_EQ(0u, recorder_.Count());
}

} // namespace
