/*
 * Gives the framework tests a small MDI program whose command handlers write to one shared log, so
 * a test can read which object a command reached. TestDocument, TestView, TestChildFrame,
 * TestMainFrame and TestApp each map their own ids, and some ids are mapped by several of them to
 * show who gets a command first. FrameworkProgram's constructor empties the log and ties
 * application, template and main frame together; its destructor takes them down again.
 */
#include "FrameworkFixture.h"

#include "framework/CDocManager.h"

std::vector<std::string>& CommandLog()
{
    static std::vector<std::string> log;
    return log;
}

namespace {
void Log(const char* who, UINT id) { CommandLog().push_back(std::string(who) + " " + std::to_string(id)); }
} // namespace

IMPLEMENT_DYNCREATE(TestDocument, CDocument)
BEGIN_MESSAGE_MAP(TestDocument, CDocument)
    map.OnCommand(ID_TEST_DOCUMENT, &ThisClass::OnDocumentCommand);
    map.OnCommandRange(ID_TEST_RANGE_FIRST, ID_TEST_RANGE_LAST, &ThisClass::OnRange);
    map.OnUpdateRange(ID_TEST_RANGE_FIRST, ID_TEST_RANGE_LAST, &ThisClass::OnUpdateRange);
    map.OnCommandEx(ID_TEST_DECLINED, ID_TEST_DECLINED, &ThisClass::OnDeclined);
END_MESSAGE_MAP()

void TestDocument::OnDocumentCommand() { Log("document", ID_TEST_DOCUMENT); }
void TestDocument::OnRange(UINT id) { Log("document", id); }
// Of the ids 40010 to 40019 only 40019 gets the check; 40012, for example, is explicitly
// unchecked.
void TestDocument::OnUpdateRange(CCmdUI* ui) { ui->SetCheck(ui->m_nID == ID_TEST_RANGE_LAST); }
// Returns false and logs nothing, whereas the main frame and the application log the same id and
// return true.
bool TestDocument::OnDeclined(UINT) { return false; }
bool TestDocument::OnSaveDocument(const char* path)
{
    // The path is recorded before the base class saves, so a save that fails is still seen by the
    // test.
    saved.push_back(path);
    return CDocument::OnSaveDocument(path);
}

IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
    map.OnCommand(ID_TEST_VIEW, &ThisClass::OnViewCommand);
    map.OnCommand(ID_TEST_VIEW_AND_APP, &ThisClass::OnViewAndApp);
    map.OnUpdate(ID_TEST_VIEW, &ThisClass::OnUpdateView);
END_MESSAGE_MAP()

void TestView::OnViewCommand() { Log("view", ID_TEST_VIEW); }
void TestView::OnViewAndApp() { Log("view", ID_TEST_VIEW_AND_APP); }
void TestView::OnUpdateView(CCmdUI* ui) { ui->SetCheck(1); }

IMPLEMENT_DYNCREATE(TestChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(TestChildFrame, CMDIChildWnd)
    map.OnCommand(ID_TEST_CHILD, &ThisClass::OnChildCommand);
END_MESSAGE_MAP()

void TestChildFrame::OnChildCommand() { Log("child", ID_TEST_CHILD); }

IMPLEMENT_DYNCREATE(TestMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(TestMainFrame, CMDIFrameWnd)
    map.OnCommand(ID_TEST_MAIN, &ThisClass::OnMainCommand);
    map.OnUpdate(ID_TEST_MAIN, &ThisClass::OnUpdateMain);
    map.OnCommandEx(ID_TEST_DECLINED, ID_TEST_DECLINED, &ThisClass::OnDeclined);
END_MESSAGE_MAP()

void TestMainFrame::OnMainCommand() { Log("main", ID_TEST_MAIN); }
void TestMainFrame::OnUpdateMain(CCmdUI* ui) { ui->Enable(false); }
bool TestMainFrame::OnDeclined(UINT id)
{
    Log("main", id);
    return true;
}

IMPLEMENT_DYNCREATE(TestApp, CWinApp)
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    map.OnCommand(ID_TEST_APP, &ThisClass::OnAppCommand);
    map.OnCommand(ID_TEST_VIEW_AND_APP, &ThisClass::OnViewAndApp);
    map.OnCommandEx(ID_TEST_DECLINED, ID_TEST_DECLINED, &ThisClass::OnDeclined);
END_MESSAGE_MAP()

void TestApp::OnAppCommand() { Log("app", ID_TEST_APP); }
void TestApp::OnViewAndApp() { Log("app", ID_TEST_VIEW_AND_APP); }
bool TestApp::OnDeclined(UINT id)
{
    Log("app", id);
    return true;
}

FrameworkProgram::FrameworkProgram()
{
    // The log is static and outlives each program, so entries of an earlier test would otherwise
    // show up here.
    CommandLog().clear();
    docTemplate = new CMultiDocTemplate(IDR_TEST_DOC, RUNTIME_CLASS(TestDocument), RUNTIME_CLASS(TestChildFrame),
                                        RUNTIME_CLASS(TestView));
    app.AddDocTemplate(docTemplate);
    mainFrame = new TestMainFrame;
    app.m_pMainWnd = mainFrame;
    if (!mainFrame->LoadFrame(IDR_TEST_MAIN, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        // Both pointers are cleared, so MainWindow() returns null and the destructor skips its
        // closing steps.
        delete mainFrame;
        mainFrame = nullptr;
        app.m_pMainWnd = nullptr;
    }
}

FrameworkProgram::~FrameworkProgram()
{
    // Also null once a test has closed the main window itself; then nothing is left to close here.
    if (app.m_pMainWnd) {
        app.CloseAllDocuments(false);
        app.m_pMainWnd->DestroyWindow();
    }
    // The main window's end posted the quit message; it is not for the tests.
    MSG message;
    // A WM_QUIT left in the thread's queue would end the next message loop a later test runs.
    while (::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

TestDocument* FrameworkProgram::NewDocument()
{
    return dynamic_cast<TestDocument*>(docTemplate->OpenDocumentFile(nullptr));
}

UINT FrameworkProgram::MenuStateAfterOpening(int popupIndex, UINT id)
{
    // The bar is read at each call because an active document swaps it, so popupIndex counts
    // within the bar shown now.
    HMENU bar = ::GetMenu(MainWindow());
    HMENU popup = ::GetSubMenu(bar, popupIndex);
    ::SendMessageA(MainWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(popupIndex, 0));
    // An id the popup lacks gives 0xFFFFFFFF, which has every flag set.
    return ::GetMenuState(popup, id, MF_BYCOMMAND);
}
