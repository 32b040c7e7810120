// The application object: starts the program (splash window, command
// centre, pattern brushes, font manager, OLE, the document template and its
// OLE server, registry entries, the main frame and the first document), runs
// the message loop with the command centre's pass before every idle step and
// message, and frees the program-wide services at exit. It also keeps what
// the program remembers across documents and dialogs.
#pragma once

#include "framework/COleTemplateServer.h"
#include "framework/CWinApp.h"

#include <cstdint>
#include <memory>
#include <string>

class OVDocument;
class OVMainFrame;

// The show command the program was started with (the main frame reads it).
extern int g_nStartShowCmd;

class OVApp : public CWinApp {
    DECLARE_RUNTIME_CLASS(OVApp)
    DECLARE_MESSAGE_MAP()

public:
    OVApp();
    ~OVApp() override;

    // The transfer documents of the program's own clipboard data and of a
    // drag it started. The clipboard's data object holds its transfer
    // document too, so that one let go of here still answers requests.
    std::shared_ptr<OVDocument> m_pClipboardDoc;
    OVDocument* m_pDragDoc = nullptr;
    int32_t m_nDragDrawing = 0;
    // The last search.
    std::string m_pszLastFind;
    std::string m_pszLastReplace;
    bool m_hasLastFind = false;
    bool m_hasLastReplace = false;
    uint8_t m_bFindCaseSensitive = 0;
    uint8_t m_bFindCloseWindow = 0;
    uint8_t m_bFindReplaceAll = 0;
    uint8_t m_bFindPrompt = 0;
    int32_t m_nFindScope = 0;
    int32_t m_nFindStartDrawing = 0;
    // The last renumbering.
    int32_t m_bRenumberSet = 0;
    int32_t m_nRenumberOrder = 0;
    uint8_t m_bRenumberManual = 0;
    uint8_t m_bRenumberSelected = 0;
    uint8_t m_bRenumberVisible = 0;
    // The control id of the alignment last chosen.
    int32_t m_nAlignChoice = 1028;
    COleTemplateServer m_server;

    bool InitApplication() override;
    bool InitInstance() override;
    int Run() override;
    bool OnIdle(LONG count) override { return CWinApp::OnIdle(count); }
    int ExitInstance() override;

    // Gives `menu` (a menu of an OLE start) the bitmap items of the document
    // menu; with `inPlace` nothing changes.
    void SetBitmapMenuItems(OVMainFrame* frame, HMENU menu, bool inPlace);
    // Lays out every styled text of every document again and repaints.
    void RefreshAllDocuments();

    // What the start did, for the tests of start-up and shutdown.
    bool OleInitialised() const { return oleInitialised_; }
    bool StartedForOle() const { return startedForOle_; }

protected:
    // The command centre performs what was posted to it.
    void OnBeforeMessage() override;

    void OnAppAbout();
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* ui);
    void OnUpdateEditRedo(CCmdUI* ui);
    void OnFilePrintSetup() {}
    void OnFilePrint() {}
    void OnUpdateDisabled(CCmdUI* ui);

private:
    // Steps 14 and 15 of the start: the menu bar's Lines and Format popups
    // with their bitmap items, then the Fonts menu.
    bool PrepareMenuBar();
    void WriteRegistryEntries();

    bool oleInitialised_ = false;
    bool startedForOle_ = false;
};

// The program's application object (null outside the program).
OVApp* GetOVApp();
