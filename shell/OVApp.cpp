/*
 * Runs the program from start to exit and handles its application-wide commands. InitApplication
 * puts up the splash window, InitInstance builds the services, OLE, the document template, the
 * main frame and the menus in that order, and Run takes the splash down before the message loop.
 * An OLE start leaves InitInstance early, with no window shown and no document opened.
 * ExitInstance releases what InitInstance set up. Undo and redo go through the shared command
 * center to its active window.
 */
#include "shell/OVApp.h"

#include "foundation/VCommandCenter.h"
#include "foundation/VPatternBrushTable.h"
#include "game/VekkoGame.h"
#include "framework/AfxMessageBox.h"
#include "framework/AfxProfile.h"
#include "framework/CCmdUI.h"
#include "framework/FrameworkIds.h"
#include "model/OVDocument.h"
#include "resources/resource.h"
#include "shell/BitmapMenuItems.h"
#include "shell/OVAboutDlg.h"
#include "shell/OVChildFrame.h"
#include "shell/OVDocManager.h"
#include "shell/OVDocTemplate.h"
#include "shell/OVMainFrame.h"
#include "shell/PreferenceDialog.h"
#include "shell/ShellRegistration.h"
#include "shell/SplashWindow.h"
#include "storage/OVDocumentClassId.h"
#include "storage/OVInPlaceFrame.h"
#include "storage/DrawingRendererInstall.h"
#include "storage/OVClipFormats.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/FontManager.h"
#include "view/ChartViewInstall.h"
#include "view/LinkLauncher.h"
#include "view/OVChartWindow.h"
#include "view/OVChartDragOut.h"

#include <ole2.h>
#include <shellapi.h>

int g_nStartShowCmd = SW_SHOWNORMAL;

namespace {

constexpr const char* kPlacementSection = "OVAppPlacement";

void OpenMasterPagePreferences(OVDocument* document, OVChartWindow* view)
{
    PreferenceDialog::OpenForMasterPage(document, view);
}

} // namespace

// Gives null when there is no application object or when it is not an OVApp.
OVApp* GetOVApp() { return dynamic_cast<OVApp*>(AfxGetApp()); }

IMPLEMENT_RUNTIME_CLASS(OVApp, CWinApp)

BEGIN_MESSAGE_MAP(OVApp, CWinApp)
    map.OnCommand(ID_APP_ABOUT, &ThisClass::OnAppAbout);
    map.OnCommand(ID_EDIT_UNDO, &ThisClass::OnEditUndo);
    map.OnUpdate(ID_EDIT_UNDO, &ThisClass::OnUpdateEditUndo);
    map.OnCommand(ID_EDIT_REDO, &ThisClass::OnEditRedo);
    map.OnUpdate(ID_EDIT_REDO, &ThisClass::OnUpdateEditRedo);
    map.OnCommand(ID_FILE_PRINT_SETUP, &ThisClass::OnFilePrintSetup);
    map.OnUpdate(ID_FILE_PRINT_SETUP, &ThisClass::OnUpdateDisabled);
    map.OnCommand(ID_FILE_PRINT, &ThisClass::OnFilePrint);
    map.OnUpdate(ID_FILE_PRINT, &ThisClass::OnUpdateDisabled);
END_MESSAGE_MAP()

OVApp::OVApp() : CWinApp(nullptr) {}

OVApp::~OVApp() = default;

bool OVApp::InitApplication()
{
    ShowSplashWindow(m_hInstance);
    return CWinApp::InitApplication();
}

bool OVApp::InitInstance()
{
    // 1-2: the start's show command and the program-wide services.
    g_nStartShowCmd = m_nCmdShow;
    GetCommandCenter().Init();
    InstallSymbolManagers();
    // A selection moved out of a chart view leaves by drag and drop.
    OVDragOut::Install(&OVChartDragOut::Instance());
    InstallDrawingRenderers();
    InstallChartViews();
    InstallCommandRouterHooks();
    LinkLauncher::SetHiddenGameStarter([](HINSTANCE instance) { VekkoGameMain(instance); });
    // The master page's Options open the Preferences sheet on its page.
    OVChartWindow::SetMasterPageOptionsOpener(&OpenMasterPagePreferences);
    LoadPatternBrushes(m_hInstance);
    // Created before the main frame exists; the window is handed over with SetMainWindow once the
    // frame is loaded, and PrepareMenuBar later builds the font menu from it.
    CreateFontManager(m_hInstance, AfxProfile::FileName().c_str());

    // 3: OLE.
    if (FAILED(::OleInitialize(nullptr))) {
        AfxMessageBox(IDS_OLE_INIT_FAILED);
        return false;
    }
    // Set only after OleInitialize succeeds, so ExitInstance calls OleUninitialize exactly when
    // there is a call to balance. S_FALSE, which means already initialised, also counts as success
    // and needs balancing.
    oleInitialised_ = true;
    // The clipboard formats of the program's own selections.
    OVClipFormats::Register();

    // 4-6: recent files, the document manager and the one template.
    LoadStdProfileSettings(4);
    m_pDocManager = new OVDocManager;
    auto* docTemplate = new OVDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(OVDocument), RUNTIME_CLASS(OVChildFrame),
                                          RUNTIME_CLASS(OVChartWindow));
    docTemplate->SetContainerInfo(IDR_CONTAINER_INPLACE);
    docTemplate->SetServerInfo(IDR_DOCTYPE, IDR_SERVER_INPLACE, RUNTIME_CLASS(OVInPlaceFrame), nullptr);
    AddDocTemplate(docTemplate);

    // 7-8: the OLE class factory, registered when OLE started the program.
    m_server.ConnectTemplate(kOVDocumentClassId, docTemplate, false);
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    // This one flag decides three things below: whether the class factories are registered,
    // whether the program ends when it is no longer used, and whether the start stops before a
    // document is opened.
    startedForOle_ = commandLine.m_bRunEmbedded || commandLine.m_bRunAutomated;
    if (startedForOle_)
        COleTemplateServer::RegisterAll();
    // Started by OLE, the program ends when the containers let go of it.
    COleTemplateServer::SetExitWhenUnused(startedForOle_);

    // 9: the main frame.
    auto* frame = new OVMainFrame;
    m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete frame;
        // Cleared together with the delete, so m_pMainWnd is not left pointing at a destroyed
        // frame.
        m_pMainWnd = nullptr;
        return false;
    }
    ::DragAcceptFiles(frame->m_hWnd, TRUE);
    EnableShellOpen();
    if (FontManager* fonts = GetFontManager())
        fonts->SetMainWindow(frame->m_hWnd);

    // 10: the registry, at every start.
    WriteRegistryEntries();

    // 11: started by OLE: no window shown, no document.
    if (startedForOle_) {
        // Only the embedding menu gets bitmap items here; for the in-place menu SetBitmapMenuItems
        // returns at once.
        SetBitmapMenuItems(frame, docTemplate->GetEmbeddingMenu(), false);
        SetBitmapMenuItems(frame, docTemplate->GetInPlaceServerMenu(), true);
        return true;
    }

    // 12: the document the command line asks for.
    if (!ProcessShellCommand(commandLine))
        return false;

    // 13: the saved placement may ask for a maximised window.
    int showCommand = m_nCmdShow;
    // Both entries must be nonzero. A missing entry reads as 0, so without a saved placement the
    // show command given at the start is used.
    if (GetProfileInt(kPlacementSection, "showCmd", 0) != 0 && GetProfileInt(kPlacementSection, "IsValid", 0) != 0)
        showCommand = SW_MAXIMIZE;
    ::ShowWindow(frame->m_hWnd, showCommand);
    ::UpdateWindow(frame->m_hWnd);

    // 14-15: the menu bar.
    if (!PrepareMenuBar())
        return false;

    // 16.
    m_pClipboardDoc = nullptr;
    m_pDragDoc = nullptr;
    m_nDragDrawing = 0;
    return true;
}

// Called before the OLE branch of InitInstance, so starts by OLE write the entries too. The path
// is read anew each time, so the server keys follow the program when it is run from another
// folder.
void OVApp::WriteRegistryEntries()
{
    std::string path = GetShortModulePath(m_hInstance);
    RegisterShellFileTypes(true);
    RegisterShellNewKey();
    RegisterServerKeys(path);
}

// Requires the main frame's menu bar to have been loaded. Returning false makes InitInstance fail
// and so stops the start.
bool OVApp::PrepareMenuBar()
{
    HMENU bar = m_pMainWnd ? ::GetMenu(m_pMainWnd->m_hWnd) : nullptr;
    if (!bar)
        return false;
    // Positions count from 0, so these are the fourth and third menus of the bar. They are only
    // tested for presence, and a change in the menu resource's order changes which menus are
    // tested.
    HMENU lines = ::GetSubMenu(bar, 3);
    if (!lines)
        return false;
    HMENU format = ::GetSubMenu(bar, 2);
    if (!format)
        return false;
    if (auto* frame = dynamic_cast<OVMainFrame*>(m_pMainWnd))
        AttachBitmapMenus(*frame, bar, true);
    if (FontManager* fonts = GetFontManager())
        fonts->BuildFontMenu(ID_FORMAT_FONTS);
    return true;
}

void OVApp::SetBitmapMenuItems(OVMainFrame* frame, HMENU menu, bool inPlace)
{
    // The in-place server menu holds none of the items.
    if (inPlace || !menu || !frame)
        return;
    AttachBitmapMenus(*frame, menu, false);
}

// Reaches every open chart through the templates of the document manager; documents of another
// class are skipped by the cast.
void OVApp::RefreshAllDocuments()
{
    if (!m_pDocManager)
        return;
    for (CDocTemplate* docTemplate : m_pDocManager->GetTemplates())
        for (CDocument* document : docTemplate->GetDocuments())
            if (auto* chart = dynamic_cast<OVDocument*>(document)) {
                // The layouts are dropped before the views are invalidated, so the repaint works
                // from new text layouts and not from the old ones.
                chart->InvalidateTextLayouts();
                chart->InvalidateAllViews();
            }
}

// The splash window stays up for the whole of InitInstance and goes only when the message loop is
// about to start.
int OVApp::Run()
{
    DestroySplashWindow();
    return CWinApp::Run();
}

void OVApp::OnBeforeMessage() { GetCommandCenter().RunPendingCommands(); }

// The class factories are revoked and the base class finishes while OLE is still initialised;
// OleUninitialize has to come after both.
int OVApp::ExitInstance()
{
    FreePatternBrushes();
    DestroyFontManager();
    COleTemplateServer::RevokeAll();
    int result = CWinApp::ExitInstance();
    if (oleInitialised_) {
        ::OleUninitialize();
        oleInitialised_ = false;
    }
    // Repeated here for a run that ends without having reached Run, where the splash window is
    // otherwise removed.
    DestroySplashWindow();
    return result;
}

void OVApp::OnAppAbout()
{
    OVAboutDlg dialog;
    dialog.DoModal();
}

// Without an active window the command does nothing. The update handlers make the same check, so
// the menu item is greyed in that case.
void OVApp::OnEditUndo()
{
    VCommandCenter& center = GetCommandCenter();
    if (VCommandTarget* window = center.ActiveWindow())
        center.Undo(window);
}

void OVApp::OnEditRedo()
{
    VCommandCenter& center = GetCommandCenter();
    if (VCommandTarget* window = center.ActiveWindow())
        center.Redo(window);
}

void OVApp::OnUpdateEditUndo(CCmdUI* ui)
{
    VCommandCenter& center = GetCommandCenter();
    VCommandTarget* window = center.ActiveWindow();
    // The window is tested first, so CanUndo is not asked about a null window.
    ui->Enable(window && center.CanUndo(window));
}

void OVApp::OnUpdateEditRedo(CCmdUI* ui)
{
    VCommandCenter& center = GetCommandCenter();
    VCommandTarget* window = center.ActiveWindow();
    ui->Enable(window && center.CanRedo(window));
}

// Shared by Print and Print Setup, which the message map both greys through this handler.
void OVApp::OnUpdateDisabled(CCmdUI* ui) { ui->Enable(false); }
