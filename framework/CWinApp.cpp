/*
 * Starts the program, runs its message loop and ends it. AfxWinMain takes the application object
 * that the constructor registered, initialises it and calls Run, which alternates idle passes with
 * pumping; each pumped message is offered to the windows by PreTranslateMessage before it is
 * dispatched, and WM_QUIT leads to ExitInstance, which writes the recent files back. Document
 * commands are handed on to the document manager, and the methods here allow for its absence. A /p
 * or /pt start runs through ProcessShellCommand, which keeps the command line at hand so that
 * CreatePrintToDC can name the printer while the view prints.
 */
#include "framework/CWinApp.h"

#include "framework/AfxMessageBox.h"
#include "framework/AfxProfile.h"
#include "framework/CCmdUI.h"
#include "framework/CDocManager.h"
#include "framework/CDocTemplate.h"
#include "framework/CDocument.h"
#include "framework/COleServerDoc.h"
#include "framework/CRecentFileList.h"
#include "framework/CWnd.h"
#include "framework/ClassesRegistry.h"
#include "framework/FrameworkIds.h"
#include "framework/PrintDevice.h"
#include "resources/resource.h"

#include <cstdlib>

namespace {

CWinApp*& TheApp()
{
    static CWinApp* app = nullptr;
    return app;
}

// GetModuleFileNameA answers the buffer's size when the path was cut: a path of 300 characters
// gives 260, which is not below 260, so the result is empty rather than a wrong path.
std::string ModulePath()
{
    char path[MAX_PATH] = "";
    DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length < sizeof path ? length : 0);
}

} // namespace

CWinApp* AfxGetApp() { return TheApp(); }

CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

HWND AfxGetMainWindowHandle()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

IMPLEMENT_RUNTIME_CLASS(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    map.OnCommand(ID_FILE_NEW, &ThisClass::OnFileNew);
    map.OnCommand(ID_FILE_OPEN, &ThisClass::OnFileOpen);
    map.OnCommand(ID_APP_EXIT, &ThisClass::OnAppExit);
    map.OnCommandEx(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &ThisClass::OnOpenRecentFile);
    map.OnUpdate(ID_FILE_MRU_FILE1, &ThisClass::OnUpdateRecentFileMenu);
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName)
{
    // Lets AfxWinMain and the rest find the object, so it has to exist before AfxWinMain runs.
    TheApp() = this;
    m_hInstance = ::GetModuleHandleA(nullptr);
    m_strAppName = appName ? appName : AfxLoadString(AFX_IDS_APP_TITLE);
}

CWinApp::~CWinApp()
{
    // Also deletes a manager the program put in itself, so that one must come from new. It goes
    // while AfxGetApp still answers, for code that asks during the clean-up.
    delete m_pDocManager;
    m_pDocManager = nullptr;
    if (TheApp() == this)
        TheApp() = nullptr;
}

bool CWinApp::InitApplication() { return true; }
bool CWinApp::InitInstance() { return true; }

bool CWinApp::OnIdle(LONG count)
{
    // The first pass brings the main window's bars up to date (their
    // buttons and panes follow the commands' update handlers); nothing of
    // the framework's own waits for a later pass.
    if (count == 0) {
        if (CWnd* main = m_pMainWnd)
            if (main->m_hWnd)
                ::SendMessageA(main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        if (CWnd* inPlace = m_pActiveWnd)
            if (inPlace->m_hWnd)
                ::SendMessageA(inPlace->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    }
    // Pass 0 answers true, so Run makes pass 1, which answers false and ends the idle phase until
    // a message starts it again.
    return count < 1;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    // The code given to PostQuitMessage. Without a WM_QUIT, as after a failed start, it is 0;
    // AfxWinMain answers -1 then.
    return int(currentMessage_.message == WM_QUIT ? currentMessage_.wParam : 0);
}

bool CWinApp::IsIdleMessage(const MSG& message)
{
    if (message.message == WM_MOUSEMOVE || message.message == WM_NCMOUSEMOVE) {
        // The system also sends moves when the mouse stands still. Of two WM_MOUSEMOVE at (10,10)
        // only the first starts idle work again; a WM_NCMOUSEMOVE at that point counts once more,
        // as the kind differs.
        if (message.message == lastMouseMessage_ && message.pt.x == lastMousePosition_.x &&
            message.pt.y == lastMousePosition_.y)
            return false;
        lastMousePosition_ = message.pt;
        lastMouseMessage_ = message.message;
        return true;
    }
    // The caret's blink and paint messages come back on their own.
    return message.message != WM_PAINT && message.message != 0x0118; // WM_SYSTIMER
}

bool CWinApp::PreTranslateMessage(MSG* message)
{
    HWND stop = AfxGetMainWindowHandle();
    // GetParent answers the owner of a popup window, so a dialog owned by the main window passes
    // its messages up to it as well.
    for (HWND window = message->hwnd; window; window = ::GetParent(window)) {
        if (CWnd* object = CWnd::FromHandlePermanent(window))
            if (object->PreTranslateMessage(message))
                return true;
        if (window == stop)
            return false;
    }
    // A message for the in-place frame's windows is theirs alone.
    if (CWnd* inPlace = m_pActiveWnd)
        if (inPlace->m_hWnd &&
            (message->hwnd == inPlace->m_hWnd || ::IsChild(inPlace->m_hWnd, message->hwnd)))
            return false;
    // A message for a window outside the main window's tree (a modeless
    // dialog, or no window at all) still passes the main window.
    if (CWnd* main = AfxGetMainWnd())
        if (message->hwnd != main->m_hWnd && !::IsChild(main->m_hWnd, message->hwnd))
            return main->PreTranslateMessage(message);
    return false;
}

bool CWinApp::PumpMessage()
{
    // 0 is WM_QUIT and -1 an error; both end the loop. The message stays in currentMessage_, where
    // Run and ExitInstance look at it later.
    if (::GetMessageA(&currentMessage_, nullptr, 0, 0) <= 0)
        return false;
    if (!PreTranslateMessage(&currentMessage_)) {
        ::TranslateMessage(&currentMessage_);
        ::DispatchMessageA(&currentMessage_);
    }
    return true;
}

void CWinApp::RunBeforeMessageSteps()
{
    OnBeforeMessage();
    // The containers hear once of what the pass changed.
    COleServerDoc::SendPendingChanges();
}

int CWinApp::Run()
{
    bool idle = true;
    LONG idleCount = 0;
    MSG peeked;
    for (;;) {
        // Idle phase: while nothing waits.
        while (idle && !::PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE)) {
            RunBeforeMessageSteps();
            if (!OnIdle(idleCount++))
                idle = false;
        }
        // Pump phase: every waiting message; GetMessage waits when none is
        // left, so the loop never spins.
        do {
            RunBeforeMessageSteps();
            if (!PumpMessage())
                return ExitInstance();
            // A message that is not an idle one, such as a paint, leaves idle and the count alone,
            // so it causes no fresh update of the bars.
            if (IsIdleMessage(currentMessage_)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
    }
}

UINT CWinApp::GetProfileInt(const char* section, const char* key, int defaultValue) const
{
    return ::GetPrivateProfileIntA(section, key, defaultValue, AfxProfile::FileName().c_str());
}

bool CWinApp::WriteProfileInt(const char* section, const char* key, int value)
{
    return AfxProfile::WriteString(section, key, std::to_string(value).c_str());
}

std::string CWinApp::GetProfileString(const char* section, const char* key, const char* defaultValue) const
{
    return AfxProfile::GetString(section, key, defaultValue);
}

bool CWinApp::WriteProfileString(const char* section, const char* key, const char* value)
{
    return AfxProfile::WriteString(section, key, value);
}

void CWinApp::LoadStdProfileSettings(int maxFiles)
{
    recentFiles_.reset();
    if (maxFiles <= 0)
        return;
    recentFiles_ = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, maxFiles);
    recentFiles_->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (recentFiles_)
        recentFiles_->WriteList();
}

void CWinApp::AddToRecentFileList(const char* path)
{
    if (recentFiles_ && path)
        recentFiles_->Add(path);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    info.ParseWords(CCommandLineInfo::SplitCommandLine(m_lpCmdLine));
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        // A program without templates has nothing to make; one with them
        // must have made the document.
        return !m_pDocManager || m_pDocManager->GetTemplates().empty() || m_pDocManager->GetOpenDocumentCount() > 0;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // The document prints without asking and the program ends.
        if (OpenDocumentFile(info.m_strFileName.c_str()) && m_pMainWnd && m_pMainWnd->m_hWnd) {
            // SendMessage, unlike PostMessage, returns only after the command was handled, so the
            // view's job still finds the printer names here.
            printingCommandLine_ = &info;
            ::SendMessageA(m_pMainWnd->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_DIRECT, 0), 0);
            printingCommandLine_ = nullptr;
        }
        return false;
    case CCommandLineInfo::FileNothing:
        return true;
    }
    return false;
}

HDC CWinApp::CreatePrintToDC() const
{
    // A /p start sets the pointer too but is no print-to; for it the view goes on to its usual
    // choice of printer.
    if (!printingCommandLine_ || printingCommandLine_->m_nShellCommand != CCommandLineInfo::FilePrintTo)
        return nullptr;
    return PrintDevice::Current().CreateDC(printingCommandLine_->m_strDriverName.c_str(),
                                           printingCommandLine_->m_strPrinterName.c_str(),
                                           printingCommandLine_->m_strPortName.c_str(), nullptr);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    if (!m_pDocManager)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const char* path)
{
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(path) : nullptr;
}

bool CWinApp::SaveAllModified() { return !m_pDocManager || m_pDocManager->SaveAllModified(); }

void CWinApp::CloseAllDocuments(bool endSession)
{
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(endSession);
}

bool CWinApp::RegisterShellFileTypes(bool compatibility)
{
    if (!m_pDocManager || m_pDocManager->GetTemplates().empty())
        return false;
    CDocTemplate* docTemplate = m_pDocManager->GetTemplates().front();
    std::string extension, typeId, typeName;
    docTemplate->GetDocString(extension, CDocTemplate::filterExt);
    docTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId);
    docTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
    // Without a type id the keys below would start with a backslash and belong to no type.
    if (typeId.empty())
        return false;
    // The program's path may hold blanks: it is quoted, as is the file.
    std::string program = "\"" + ModulePath() + "\"";
    // Each write is tried even after one failed, as &= does not cut short; one failure makes the
    // answer false.
    bool written = ClassesRegistry::SetValue(typeId, nullptr, typeName.empty() ? typeId : typeName);
    written &= ClassesRegistry::SetValue(typeId + "\\DefaultIcon", nullptr, ModulePath() + ",0");
    written &= ClassesRegistry::SetValue(typeId + "\\shell\\open\\command", nullptr, program + " \"%1\"");
    if (compatibility) {
        written &= ClassesRegistry::SetValue(typeId + "\\shell\\print\\command", nullptr, program + " /p \"%1\"");
        // The shell fills in the file, printer, driver and port for %1 to %4; a /pt start needs
        // the last three for CreatePrintToDC.
        written &= ClassesRegistry::SetValue(typeId + "\\shell\\printto\\command", nullptr,
                                             program + " /pt \"%1\" \"%2\" \"%3\" \"%4\"");
    }
    if (!extension.empty())
        written &= ClassesRegistry::SetValue(extension, nullptr, typeId);
    return written;
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager)
        m_pDocManager->OnFileOpen();
}

void CWinApp::OnAppExit()
{
    // Goes through WM_CLOSE, so the main window's OnClose can still ask or refuse.
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        ::SendMessageA(m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
}

bool CWinApp::OnOpenRecentFile(UINT id)
{
    if (!recentFiles_)
        return false;
    // The id after ID_FILE_MRU_FILE1 gives index 1, the second file. When the list answers an
    // empty path, the command is left to others.
    int index = int(id - ID_FILE_MRU_FILE1);
    std::string path = recentFiles_->File(index);
    if (path.empty())
        return false;
    if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // A file that is gone is said so and leaves the list.
        std::string text = AfxLoadString(IDS_FW_CANNOT_OPEN);
        size_t mark = text.find("%1");
        if (mark != std::string::npos)
            text.replace(mark, 2, path);
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
        recentFiles_->Remove(index);
        return true;
    }
    // A file that does not open (its document said why) leaves it too.
    if (!OpenDocumentFile(path.c_str()))
        recentFiles_->Remove(index);
    // The command was dealt with even when the file failed to open, so it must go no further.
    return true;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui)
{
    if (recentFiles_)
        recentFiles_->UpdateMenu(ui);
    else
        ui->Enable(false);
}

int AfxWinMain(HINSTANCE instance, const char* commandLine, int showCommand)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->m_hInstance = instance;
    // Only the pointer is kept, so the buffer must live as long as ParseCommandLine may be called.
    app->m_lpCmdLine = commandLine ? commandLine : "";
    app->m_nCmdShow = showCommand;
    int result = 0;
    try {
        if (!app->InitApplication() || !app->InitInstance()) {
            // The services made before the failure are freed all the same.
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            // Called for its clean-up; its exit code is dropped.
            app->ExitInstance();
            return -1;
        }
        result = app->Run();
    } catch (...) {
        // An exception from the start or the loop becomes exit code -1.
        result = -1;
    }
    return result;
}
