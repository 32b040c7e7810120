// File > Export > Web Page in the running program: the menu item is enabled
// with a document, the command runs the wizard from the frame's message
// loop, proposes a folder beside the saved document (an untitled one in the
// user's documents folder) or the one stored by the last export, stores the
// finished options on the document and writes the pages; Cancel changes
// nothing, No at "Replace Files" ends silently and a failed export says so.
#include "ShellFixture.h"

#include "framework/FrameworkIds.h"
#include "framework/ModalSeam.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "resources/resource.h"
#include "shell/OVMainFrame.h"
#include "storage/OVWebExport.h"
#include "storage/WebOpts.h"
#include "storage/WebOptsPage1.h"
#include "support/LoopInput.h"
#include "support/MessageBoxRecorder.h"

#include <commctrl.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class WebExportCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start());
        frame = dynamic_cast<OVMainFrame*>(program.app->m_pMainWnd);
        ASSERT_TRUE(frame);
        document = dynamic_cast<OVDocument*>(frame->GetActiveDocument());
        ASSERT_TRUE(document);
        site = program.folder.File("Site");
    }
    void TearDown() override
    {
        SetWebPictureWriter(nullptr);
        MessageBoxRecorder boxes(IDNO);
        program.CloseAndRun();
    }

    // File > Export > Web Page as the menu sends it, through the loop;
    // `user` drives the wizard. False when no wizard ran.
    bool Command(const std::function<void(HWND)>& user)
    {
        bool ran = false;
        auto previous = ModalSeam::SetLiveSheetHandler([&](HWND window) {
            ran = true;
            user(window);
        });
        ::PostMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_EXPORT_WEB, 0), 0);
        PumpThroughLoop(*program.app);
        ModalSeam::SetLiveSheetHandler(previous);
        return ran;
    }
    // The item's state as its menu opens.
    UINT MenuState(UINT id)
    {
        HMENU bar = ::GetMenu(frame->m_hWnd);
        HMENU file = ::GetSubMenu(bar, 0);
        for (int i = 0; i < ::GetMenuItemCount(file); ++i) {
            HMENU popup = ::GetSubMenu(file, i);
            if (!popup || ::GetMenuState(popup, id, MF_BYCOMMAND) == UINT(-1))
                continue;
            ::SendMessageA(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
            return ::GetMenuState(popup, id, MF_BYCOMMAND);
        }
        ADD_FAILURE() << "no File menu popup holds " << id;
        return MF_GRAYED;
    }

    static HWND Page(HWND window) { return PropSheet_GetCurrentPageHwnd(window); }
    static std::string Folder(HWND window)
    {
        char text[MAX_PATH] = {};
        ::GetDlgItemTextA(Page(window), WebOptsPage1::kFolder, text, sizeof text);
        return text;
    }
    static void Press(HWND window, int id)
    {
        ::SendMessageA(::GetDlgItem(window, id), BM_CLICK, 0, 0);
        MSG message;
        for (int n = 0; n < 500 && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++n) {
            if (::IsWindow(window) && PropSheet_IsDialogMessage(window, &message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }
    // The folder typed on page 1, then Next and Finish.
    static void FinishInto(HWND window, const std::string& folder)
    {
        ::SetDlgItemTextA(Page(window), WebOptsPage1::kFolder, folder.c_str());
        Press(window, ID_WIZNEXT);
        Press(window, ID_WIZFINISH);
    }

    ShellProgram program;
    OVMainFrame* frame = nullptr;
    OVDocument* document = nullptr;
    std::string site;
};

} // namespace

TEST_F(WebExportCommand, TheWizardRunsFromTheMenuAndThePagesAreWritten)
{
    EXPECT_FALSE(MenuState(ID_FILE_EXPORT_WEB) & (MF_GRAYED | MF_DISABLED));
    ASSERT_EQ(nullptr, document->GetWebOptions());
    document->SetModifiedFlag(false);

    // Untitled: proposed in the user's documents folder.
    char documents[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents)));
    std::string proposed;
    MessageBoxRecorder boxes;
    ASSERT_TRUE(Command([&](HWND window) {
        proposed = Folder(window);
        FinishInto(window, site);
    }));
    EXPECT_EQ(std::string(documents) + "\\" + document->GetTitle() + ".web", proposed);
    EXPECT_EQ(0u, boxes.Count()) << (boxes.Count() ? boxes.Last().text : "");
    EXPECT_TRUE(Exists(site + "\\index.htm"));
    EXPECT_TRUE(Exists(site + "\\Dwg1.htm"));
    EXPECT_TRUE(Exists(site + "\\Dwg1.JPG"));
    // The options stay with the document, to be saved with it.
    ASSERT_NE(nullptr, document->GetWebOptions());
    EXPECT_EQ(site, document->GetWebOptions()->exportFolder);
    EXPECT_TRUE(document->IsModified());

    // Next time the stored folder is offered; No at "Replace Files" ends the
    // export without another word.
    ::DeleteFileA((site + "\\index.htm").c_str());
    boxes.QueueAnswer(IDNO);
    ASSERT_TRUE(Command([&](HWND window) {
        proposed = Folder(window);
        FinishInto(window, proposed);
    }));
    EXPECT_EQ(site, proposed);
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("Replace Files", boxes.Last().caption);
    EXPECT_FALSE(Exists(site + "\\index.htm"));
}

TEST_F(WebExportCommand, CancelLeavesTheDocumentsOptionsAsTheyWere)
{
    WebOpts& stored = document->EnsureWebOptions();
    stored.exportFolder = site;
    stored.graphicFormat = 2;
    document->SetModifiedFlag(false);
    ASSERT_TRUE(Command([&](HWND window) {
        ::SetDlgItemTextA(Page(window), WebOptsPage1::kFolder, "C:\\Elsewhere");
        Press(window, ID_WIZNEXT);
        PropSheet_PressButton(window, PSBTN_CANCEL);
    }));
    EXPECT_EQ(site, document->GetWebOptions()->exportFolder);
    EXPECT_EQ(2, document->GetWebOptions()->graphicFormat);
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(Exists(site));
}

TEST_F(WebExportCommand, ASavedDocumentProposesTheFolderBesideIt)
{
    const std::string path = program.folder.File("Plan.ov2");
    ASSERT_TRUE(document->DoSave(path.c_str()));
    std::string proposed;
    ASSERT_TRUE(Command([&](HWND window) {
        proposed = Folder(window);
        PropSheet_PressButton(window, PSBTN_CANCEL);
    }));
    EXPECT_EQ(program.folder.File("Plan.web"), proposed);
    EXPECT_EQ(nullptr, document->GetWebOptions());
}

TEST_F(WebExportCommand, AFailedExportSaysSo)
{
    SetWebPictureWriter([](OVDrawing&, const WebPictureRequest&, WebPictureResult&) { return false; });
    MessageBoxRecorder boxes;
    ASSERT_TRUE(Command([&](HWND window) { FinishInto(window, site); }));
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("Failed to export the document to HTML.", boxes.Last().text);
    EXPECT_EQ("Export Failed", boxes.Last().caption);
    EXPECT_EQ(UINT(MB_OK | MB_ICONWARNING), boxes.Last().style);
    EXPECT_EQ(nullptr, boxes.Last().owner);
    // What could be written was.
    EXPECT_TRUE(Exists(site + "\\Dwg1.htm"));
}
