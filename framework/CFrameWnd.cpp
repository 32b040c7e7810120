/*
 * Runs a frame window from its creation out of resources to its own deletion. LoadFrame creates
 * the window, and while that call is under way OnCreate makes the first view from the context it
 * parked in a member. Afterwards commands, focus, layout and the caption all follow activeView_,
 * which SetActiveView changes and OnDestroy clears. Closing is settled between the frame, its
 * document and the application, and PostNcDestroy then deletes the object, so a frame that loaded
 * must live on the heap.
 */
#include "framework/CFrameWnd.h"

#include "framework/AfxMessageBox.h"
#include "framework/CDocument.h"
#include "framework/CMiniDockFrameWnd.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"

#include <shellapi.h>

#include <algorithm>

IMPLEMENT_RUNTIME_CLASS(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    map.OnMessage(WM_DROPFILES, &ThisClass::OnDropFiles);
    map.OnMessage(WM_QUERYENDSESSION, &ThisClass::OnQueryEndSession);
    map.OnMessage(WM_ENDSESSION, &ThisClass::OnEndSession);
    map.OnMessage(WM_MENUSELECT, &ThisClass::OnMenuSelectMessage);
    map.OnMessage(WM_IDLEUPDATECMDUI, &ThisClass::OnIdleUpdateCmdUI);
    map.OnMessage(WM_SETMESSAGESTRING, &ThisClass::OnSetMessageString);
    map.OnMessage(WM_ENABLE, &ThisClass::OnEnableFrame);
    map.OnUpdate(ID_INDICATOR_CAPS, &ThisClass::OnUpdateKeyIndicator);
    map.OnUpdate(ID_INDICATOR_NUM, &ThisClass::OnUpdateKeyIndicator);
    map.OnUpdate(ID_INDICATOR_SCRL, &ThisClass::OnUpdateKeyIndicator);
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

namespace {

// Carries the owner and the wanted state through the LPARAM of the enumeration. It can live on the
// caller's stack, since EnumThreadWindows returns only when the enumeration is done.
struct FloatingBars {
    HWND owner;
    BOOL enable;
};

BOOL CALLBACK EnableFloatingBar(HWND window, LPARAM parameter)
{
    const auto* bars = reinterpret_cast<const FloatingBars*>(parameter);
    // The thread's other windows, such as a dialog owned by the same frame, must keep their state,
    // so both the owner and the class have to match.
    if (::GetWindow(window, GW_OWNER) == bars->owner &&
        dynamic_cast<CMiniDockFrameWnd*>(CWnd::FromHandlePermanent(window)))
        ::EnableWindow(window, bars->enable);
    // TRUE keeps the enumeration going; FALSE would leave the remaining floating bars untouched.
    return TRUE;
}

} // namespace

LRESULT CFrameWnd::OnEnableFrame(WPARAM wParam, LPARAM)
{
    FloatingBars bars = {m_hWnd, wParam ? TRUE : FALSE};
    ::EnumThreadWindows(::GetCurrentThreadId(), EnableFloatingBar, reinterpret_cast<LPARAM>(&bars));
    return Default();
}

CFrameWnd::~CFrameWnd()
{
    // The default menu is destroyed with the window it is set on; one that
    // is not set on it (the window never made, or a child frame) goes here.
    if (defaultMenu_ && !(m_hWnd && ::GetMenu(m_hWnd) == defaultMenu_))
        ::DestroyMenu(defaultMenu_);
}

bool CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    resourceId_ = resourceId;
    std::string text = AfxLoadString(resourceId);
    title_ = text.substr(0, text.find('\n'));
    // FWS_ADDTOTITLE is the framework's own flag, so it is kept in frameStyle_ for AddsToTitle and
    // taken out of the style before Windows sees it.
    frameStyle_ = style & FWS_ADDTOTITLE;
    style &= ~DWORD(FWS_ADDTOTITLE);
    // A menu or accelerator table that is already there is kept, so calling again does not leak
    // the first handle.
    if (!defaultMenu_)
        defaultMenu_ = ::LoadMenuA(instance, MAKEINTRESOURCEA(resourceId));
    if (!accelerators_)
        accelerators_ = ::LoadAcceleratorsA(instance, MAKEINTRESOURCEA(resourceId));

    HICON icon = ::LoadIconA(instance, MAKEINTRESOURCEA(resourceId));
    const char* windowClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                               reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    // CreateEx sends WM_CREATE before it returns, and OnCreate reads the context from this member.
    // It is cleared afterwards because the context belongs to the caller.
    creatingContext_ = context;
    // Must be set before CreateEx: if OnCreate fails, the window is destroyed inside that call,
    // and PostNcDestroy would otherwise delete the object while LoadFrame is still using it.
    loading_ = true;
    bool made = CreateEx(0, windowClass, title_.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, defaultMenu_);
    loading_ = false;
    creatingContext_ = nullptr;
    if (made && !(frameStyle_ & FWS_ADDTOTITLE))
        SetWindowText(title_.c_str());
    return made;
}

int CFrameWnd::OnCreate(CREATESTRUCTA* cs)
{
    // Returning -1 from WM_CREATE makes Windows destroy the window, so a view that cannot be made
    // also fails LoadFrame.
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    if (!OnCreateClient(cs, creatingContext_))
        return -1;
    return 0;
}

bool CFrameWnd::OnCreateClient(CREATESTRUCTA*, CCreateContext* context)
{
    // A frame without a context or view class is valid and simply starts with no view.
    if (context && context->m_pNewViewClass)
        return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    return true;
}

CView* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    CCmdTarget* made = context->m_pNewViewClass->CreateObject();
    // The runtime class may make something that is not a view, or nothing; the object is then
    // deleted here, as nobody else has it yet.
    auto* view = dynamic_cast<CView*>(made);
    if (!view) {
        delete made;
        return nullptr;
    }
    if (!view->Create(this, id, context)) {
        // A view whose window was made and destroyed deleted itself.
        if (!view->m_hWnd)
            delete view;
        return nullptr;
    }
    return view;
}

void CFrameWnd::SetActiveView(CView* view, bool notify)
{
    CView* previous = activeView_;
    if (view == previous)
        return;
    // Set before the notifications, so a view that asks the frame for its active view from
    // OnActivateView already gets the new one. The old view is told first, then the new one.
    activeView_ = view;
    if (notify && previous)
        previous->OnActivateView(false, view, previous);
    if (notify && view)
        view->OnActivateView(true, view, previous);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, bool makeVisible)
{
    // The pane is made active without notice here; the activation call further down tells it once
    // the frame is shown.
    if (!activeView_)
        if (auto* first = dynamic_cast<CView*>(FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))))
            SetActiveView(first, false);
    if (document) {
        // Iterates over a copy, so a change to the document's view list during OnInitialUpdate
        // does not disturb the loop. Views of the same document in other frames are passed over.
        std::vector<CView*> views = document->GetViews();
        for (CView* view : views)
            if (view->GetParentFrame() == this)
                view->OnInitialUpdate();
    }
    if (makeVisible) {
        ActivateFrame();
        if (activeView_)
            activeView_->OnActivateView(true, activeView_, activeView_);
    }
    OnUpdateFrameTitle(true);
    if (CFrameWnd* top = GetTopLevelFrame())
        if (top != this)
            top->OnUpdateFrameTitle(true);
}

void CFrameWnd::ActivateFrame(int showCommand)
{
    // -1 picks the command from the window's state: a minimized frame is restored, a visible one
    // keeps its size and state, and a hidden one is shown.
    if (showCommand == -1)
        showCommand = ::IsIconic(m_hWnd) ? SW_RESTORE : (::IsWindowVisible(m_hWnd) ? SW_SHOWNA : SW_SHOW);
    ::ShowWindow(m_hWnd, showCommand);
    ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::UpdateFrameTitleForDocument(const char* documentName)
{
    std::string text = title_;
    if (documentName && *documentName) {
        text += " - ";
        text += documentName;
    }
    SetWindowText(text.c_str());
}

void CFrameWnd::OnUpdateFrameTitle(bool addToTitle)
{
    if (!AddsToTitle())
        return;
    CDocument* document = GetActiveDocument();
    if (addToTitle && document)
        UpdateFrameTitleForDocument(document->GetTitle().c_str());
    else
        UpdateFrameTitleForDocument(nullptr);
}

bool CFrameWnd::RouteToViewAndSelf(UINT id, CmdCode code, CCmdUI* ui)
{
    // The view comes first, so its handler wins over one the frame has for the same command.
    if (CView* view = GetActiveView())
        if (view->OnCmdMsg(id, code, ui))
            return true;
    return CWnd::OnCmdMsg(id, code, ui);
}

bool CFrameWnd::OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui)
{
    if (RouteToViewAndSelf(id, code, ui))
        return true;
    // A top-level frame passes what nobody under it took to the application.
    if (!GetParentFrame())
        if (CWinApp* app = AfxGetApp())
            return app->OnCmdMsg(id, code, ui);
    return false;
}

bool CFrameWnd::PreTranslateMessage(MSG* message)
{
    // Only keyboard messages can match an accelerator. A translated key must return true, or the
    // message loop would dispatch it a second time as ordinary input.
    if (message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST)
        if (HACCEL accelerators = CurrentAccelerators())
            return ::TranslateAcceleratorA(m_hWnd, accelerators, message) != 0;
    return false;
}

void CFrameWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    RECT area;
    ::GetClientRect(m_hWnd, &area);
    // RepositionBars shrinks the rectangle to what the bars leave. With a client area of 800 by
    // 600, a 28 pixel bar on top and a 20 pixel status bar, the pane gets 800 by 552 at (0, 28).
    RepositionBars(area);
    HWND pane = activeView_ ? activeView_->m_hWnd : ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (!pane)
        return;
    ::MoveWindow(pane, area.left, area.top, std::max(0L, area.right - area.left),
                 std::max(0L, area.bottom - area.top), TRUE);
}

void CFrameWnd::OnSize(UINT type, int width, int height)
{
    CWnd::OnSize(type, width, height);
    // A minimized frame has no useful client area, and laying out for it would squeeze the bars
    // and the view to nothing.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(HWND oldWindow)
{
    if (activeView_ && activeView_->m_hWnd)
        ::SetFocus(activeView_->m_hWnd);
    else
        CWnd::OnSetFocus(oldWindow);
}

void CFrameWnd::OnInitMenuPopup(HMENU popup, UINT, bool systemMenu)
{
    Default();
    if (!systemMenu)
        UpdateMenuItems(popup, this, m_bAutoMenuEnable);
}

// The cases run from widest to narrowest: the main window closes every document, a frame of a
// closing document just goes, the last frame of a self-deleting document closes that document, and
// any other frame goes alone. A refusal by the user returns with the window still open.
void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The main window: every document is asked about first.
        if (!app->SaveAllModified())
            return;
        app->CloseAllDocuments(false);
        if (m_hWnd)
            DestroyWindow();
        return;
    }
    CDocument* document = GetActiveDocument();
    // While the document closes, it has asked its question already and
    // takes every frame down itself: this one just goes.
    if (document && document->IsClosing()) {
        DestroyWindow();
        return;
    }
    if (document && !document->CanCloseFrame(this))
        return;
    // The document's last frame closes the document, which takes the frame.
    if (document && document->GetAutoDelete() && document->Frames().size() == 1) {
        document->OnCloseDocument();
        return;
    }
    DestroyWindow();
}

void CFrameWnd::OnFileClose() { OnClose(); }

void CFrameWnd::OnDestroy()
{
    // Children are destroyed after this message reaches the parent, so the pointer is dropped now,
    // before focus or layout code could follow it to a dead view.
    activeView_ = nullptr;
    // The menu on the bar goes with the window; the destructor must not
    // destroy it a second time.
    if (defaultMenu_ && ::GetMenu(m_hWnd) == defaultMenu_)
        defaultMenu_ = nullptr;
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Cleared before the object is deleted, so the application is not left with a dangling
        // main window. The quit message then ends the message loop.
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    if (!loading_)
        delete this;
}

LRESULT CFrameWnd::OnDropFiles(WPARAM wParam, LPARAM)
{
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    ::SetActiveWindow(m_hWnd);
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    CWinApp* app = AfxGetApp();
    for (UINT index = 0; index < count && app; ++index) {
        char path[MAX_PATH] = "";
        if (::DragQueryFileA(drop, index, path, sizeof path))
            app->OpenDocumentFile(path);
    }
    ::DragFinish(drop);
    return 0;
}

LRESULT CFrameWnd::OnQueryEndSession(WPARAM, LPARAM)
{
    CWinApp* app = AfxGetApp();
    // Only the main window asks, so the user is not questioned once per frame. FALSE vetoes the
    // end of the session.
    if (app && app->m_pMainWnd == this)
        return app->SaveAllModified() ? TRUE : FALSE;
    return TRUE;
}

LRESULT CFrameWnd::OnEndSession(WPARAM wParam, LPARAM)
{
    CWinApp* app = AfxGetApp();
    // A zero wParam means the session goes on after all, so nothing is closed. Otherwise Windows
    // may end the process once this returns, and the clean-up cannot wait for the message loop to
    // finish.
    if (wParam && app && app->m_pMainWnd == this) {
        app->CloseAllDocuments(true);
        app->ExitInstance();
    }
    return 0;
}
