// The application object: one per program. It starts the program
// (InitApplication, InitInstance), runs the message loop with idle-time
// work, and ends it (ExitInstance). It keeps the main window, the document
// manager, the recently used files and the profile values, and takes the
// commands that no window, view or document took.
#pragma once

#include "framework/CCmdTarget.h"
#include "framework/CCommandLineInfo.h"

#include <windows.h>

#include <memory>
#include <string>

class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CWnd;

class CWinApp : public CCmdTarget {
    DECLARE_RUNTIME_CLASS(CWinApp)
    DECLARE_MESSAGE_MAP()

public:
    // The program's name for captions; without one, string 57344.
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance = nullptr;
    const char* m_lpCmdLine = "";
    int m_nCmdShow = SW_SHOWNORMAL;
    std::string m_strAppName;
    CWnd* m_pMainWnd = nullptr;
    // The frame of a document active in place inside a container, null when
    // none: it takes its own keys and idle updates, the hidden main window
    // none of them.
    CWnd* m_pActiveWnd = nullptr;
    // Owned; made by AddDocTemplate when the program installs none.
    CDocManager* m_pDocManager = nullptr;
    // Pages Print Preview shows at once (1 or 2).
    int m_nNumPreviewPages = 1;

    virtual bool InitApplication();
    virtual bool InitInstance();
    // The message loop; answers the program's exit code.
    virtual int Run();
    // Before a message is dispatched: the windows from its target up to the
    // main window may use it up (accelerators, dialog keys).
    virtual bool PreTranslateMessage(MSG* message);
    // Idle-time work; answers true while more of it remains.
    virtual bool OnIdle(LONG count);
    virtual int ExitInstance();

    // Takes one message (waiting for it) and dispatches it; false for WM_QUIT.
    bool PumpMessage();
    // Whether a message ends an idle pause: not the mouse moving on the
    // spot or the caret's blink timer.
    virtual bool IsIdleMessage(const MSG& message);
    const MSG& CurrentMessage() const { return currentMessage_; }

    // Profile values (the program's profile file).
    UINT GetProfileInt(const char* section, const char* key, int defaultValue) const;
    bool WriteProfileInt(const char* section, const char* key, int value);
    std::string GetProfileString(const char* section, const char* key, const char* defaultValue = "") const;
    bool WriteProfileString(const char* section, const char* key, const char* value);

    // The recent files: read the list of `maxFiles` (written back at exit).
    void LoadStdProfileSettings(int maxFiles = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(const char* path);
    CRecentFileList* GetRecentFileList() const { return recentFiles_.get(); }

    void ParseCommandLine(CCommandLineInfo& info);
    // Does what the command line asks: a new document, open a file, or
    // print one (command 57608 to its view) and end; nothing for an OLE
    // start. False when it failed or the program is to end.
    bool ProcessShellCommand(CCommandLineInfo& info);
    // While a /pt start prints: a device context of the printer it names
    // (the caller's to delete), else null.
    HDC CreatePrintToDC() const;

    void AddDocTemplate(CDocTemplate* docTemplate);
    virtual CDocument* OpenDocumentFile(const char* path);
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);

    // The document type of the first template under HKEY_CLASSES_ROOT: the
    // extension, the type and its icon and open and print commands (the
    // program path and "%1" quoted). Where the system refuses the write,
    // the user's own classes. False when neither could be written.
    bool RegisterShellFileTypes(bool compatibility = false);
    // Documents are opened from the command line; there is nothing to set up.
    void EnableShellOpen() {}

    // Menu commands of the application.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    bool OnOpenRecentFile(UINT id);
    void OnUpdateRecentFileMenu(CCmdUI* ui);

protected:
    // Called before each idle step and each message is fetched: the program
    // performs work that messages posted for it (its command centre).
    virtual void OnBeforeMessage() {}

public:
    // What the loop does before each idle step and each message: the
    // application's own step, then the server documents' containers hear
    // of the changes it made.
    void RunBeforeMessageSteps();

private:
    const CCommandLineInfo* printingCommandLine_ = nullptr;
    MSG currentMessage_ = {};
    POINT lastMousePosition_ = {-1, -1};
    UINT lastMouseMessage_ = 0;
    std::unique_ptr<CRecentFileList> recentFiles_;
};

// The one application object (null before it is made and after it went).
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The main window's handle: the owner of the program's message boxes.
HWND AfxGetMainWindowHandle();

// The program's start: InitApplication and InitInstance, then Run; after a
// failed start ExitInstance still runs. Answers the exit code.
int AfxWinMain(HINSTANCE instance, const char* commandLine, int showCommand);
