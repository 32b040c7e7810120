/*
 * Creates, activates, titles and tears down one document window of an MDI client. Creation and
 * destruction go as messages to the client window of mdiFrame_, which LoadFrame sets; until then
 * the other methods fall back to the base or skip their work on the frame. When activation changes
 * or the window dies, the child asks the frame to work out its menu bar and title again, and the
 * frame does so from whichever child is active at that moment.
 */
#include "framework/CMDIChildWnd.h"

#include "framework/CDocument.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"

#include <algorithm>

IMPLEMENT_RUNTIME_CLASS(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    map.OnMessage(WM_MDIACTIVATE, &ThisClass::OnMDIActivate);
END_MESSAGE_MAP()

bool CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    if (!parent)
        if (CWinApp* app = AfxGetApp())
            parent = app->m_pMainWnd;
    // The cast gives null for a null parent and for one of another class, so the next test covers
    // both, along with a frame whose client does not exist yet.
    mdiFrame_ = dynamic_cast<CMDIFrameWnd*>(parent);
    if (!mdiFrame_ || !mdiFrame_->m_hWndMDIClient)
        return false;
    docTemplate_ = context ? context->m_pNewDocTemplate : nullptr;

    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    resourceId_ = resourceId;
    frameStyle_ = style & FWS_ADDTOTITLE;
    // The title flag is kept in frameStyle_ above. The visible and maximise bits go because
    // showing is left to ActivateFrame, whose visibility test tells a new window from one already
    // shown.
    style &= ~DWORD(FWS_ADDTOTITLE | WS_VISIBLE | WS_MAXIMIZE);
    accelerators_ = ::LoadAcceleratorsA(instance, MAKEINTRESOURCEA(resourceId));
    HICON icon = ::LoadIconA(instance, MAKEINTRESOURCEA(resourceId));
    if (!icon)
        icon = ::LoadIconA(instance, MAKEINTRESOURCEA(128));
    const char* windowClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                               reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);

    MDICREATESTRUCTA create = {};
    create.szClass = windowClass;
    create.szTitle = "";
    create.hOwner = instance;
    create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
    create.style = style | WS_CHILD;
    creatingContext_ = context;
    loading_ = true;
    // The client makes the window inside the WM_MDICREATE call, so this object has to be lined up
    // for it beforehand. The binding is cleared afterwards so that a failed creation leaves
    // nothing lined up for a later window.
    BindNextWindowTo(this);
    HWND window = reinterpret_cast<HWND>(
        ::SendMessageA(mdiFrame_->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    BindNextWindowTo(nullptr);
    loading_ = false;
    creatingContext_ = nullptr;
    return window != nullptr && m_hWnd == window;
}

bool CMDIChildWnd::DestroyWindow()
{
    // With a client, WM_MDIDESTROY is needed so that the client can drop the child from its window
    // list and activate another.
    if (!m_hWnd || !mdiFrame_ || !mdiFrame_->m_hWndMDIClient)
        return CFrameWnd::DestroyWindow();
    ::SendMessageA(mdiFrame_->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return true;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::ActivateFrame(int showCommand)
{
    // Read before the window is shown, since showing it can change the active child.
    CMDIChildWnd* active = mdiFrame_ ? mdiFrame_->MDIGetActive() : nullptr;
    if (showCommand == -1) {
        // A new window follows a maximised active one.
        if (!::IsWindowVisible(m_hWnd))
            showCommand = active && active != this && ::IsZoomed(active->m_hWnd) ? SW_SHOWMAXIMIZED : SW_SHOW;
        else
            showCommand = ::IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOWNA;
    }
    ::ShowWindow(m_hWnd, showCommand);
    if (mdiFrame_ && active != this)
        ::SendMessageA(mdiFrame_->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::OnUpdateFrameTitle(bool addToTitle)
{
    CDocument* document = GetActiveDocument();
    if (addToTitle && document) {
        std::string text = document->GetTitle();
        // Several windows of one document are numbered ":1", ":2", ...
        std::vector<CFrameWnd*> frames = document->Frames();
        if (frames.size() > 1) {
            // The place in the document's list gives the number: the second frame is at offset 1
            // and gets ":2".
            auto found = std::find(frames.begin(), frames.end(), this);
            text += ":" + std::to_string(found - frames.begin() + 1);
        }
        SetWindowText(text.c_str());
    }
}

LRESULT CMDIChildWnd::OnMDIActivate(WPARAM, LPARAM lParam)
{
    LRESULT result = Default();
    // In the message a child receives, lParam is the window being activated, so the child that is
    // leaving sees another handle, or zero.
    bool activating = reinterpret_cast<HWND>(lParam) == m_hWnd;
    CView* view = GetActiveView();
    if (view)
        view->OnActivateView(activating, activating ? view : nullptr, activating ? nullptr : view);
    if (mdiFrame_) {
        // A window going with none after it gives the bar back to the frame's menu.
        if (activating || lParam == 0) {
            mdiFrame_->OnUpdateFrameMenu();
            mdiFrame_->OnUpdateFrameTitle(true);
        }
    }
    return result;
}

void CMDIChildWnd::PostNcDestroy()
{
    // Copied first because the base call deletes this object and its members with it.
    CMDIFrameWnd* frame = mdiFrame_;
    CFrameWnd::PostNcDestroy(); // deletes this
    // The window is gone from the client now: the bar and title follow the
    // child that is active after it, or the frame's own.
    if (frame && frame->m_hWnd && ::IsWindow(frame->m_hWndMDIClient)) {
        frame->OnUpdateFrameMenu();
        frame->OnUpdateFrameTitle(true);
    }
}
