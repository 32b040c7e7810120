/*
 * Hosts the MDI client and answers for whichever child is active in it. Commands, document, menu
 * bar, accelerators and title are each worked out by asking the client through MDIGetActive at the
 * time of the call, so no active child is cached that could go stale; without one, the frame's own
 * document, menu and accelerators serve. Child windows call OnUpdateFrameMenu and
 * OnUpdateFrameTitle when they are activated or destroyed, which keeps the bar and caption in
 * step.
 */
#include "framework/CMDIFrameWnd.h"

#include "framework/CDocTemplate.h"
#include "framework/CDocument.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CCmdUI.h"

IMPLEMENT_RUNTIME_CLASS(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    map.OnCommand(ID_WINDOW_ARRANGE, &ThisClass::OnWindowArrange);
    map.OnCommand(ID_WINDOW_CASCADE, &ThisClass::OnWindowCascade);
    map.OnCommand(ID_WINDOW_TILE_HORZ, &ThisClass::OnWindowTileHorz);
    map.OnCommand(ID_WINDOW_TILE_VERT, &ThisClass::OnWindowTileVert);
    map.OnCommand(ID_WINDOW_NEW, &ThisClass::OnWindowNew);
    // One handler serves the whole span of ids, so the Window commands must stay numbered from
    // ID_WINDOW_NEW to ID_WINDOW_TILE_VERT. FindWindowMenu relies on the same span.
    map.OnUpdateRange(ID_WINDOW_NEW, ID_WINDOW_TILE_VERT, &ThisClass::OnUpdateWindowCommand);
END_MESSAGE_MAP()

bool CMDIFrameWnd::OnCreateClient(CREATESTRUCTA*, CCreateContext*)
{
    CLIENTCREATESTRUCT client = {};
    client.hWindowMenu = FindWindowMenu(defaultMenu_);
    // The client numbers its children upwards from this id, and OnCommand leaves ids from here on
    // to the default processing.
    client.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    RECT area;
    ::GetClientRect(m_hWnd, &area);
    // The client is the frame's first pane, so the frame's layout fills it.
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL |
                                            MDIS_ALLCHILDSTYLES,
                                        0, 0, area.right, area.bottom, m_hWnd,
                                        reinterpret_cast<HMENU>(UINT_PTR(AFX_IDW_PANE_FIRST)),
                                        ::GetModuleHandleA(nullptr), &client);
    return m_hWndMDIClient != nullptr;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The frame's default procedure needs the client's handle to carry out MDI work, such as
    // activating a child picked from the window list. Messages that arrive before OnCreateClient
    // has run pass a null client.
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    if (!m_hWndMDIClient)
        return nullptr;
    HWND active = reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    // The cast gives null for an active window that is not a CMDIChildWnd, so callers need only
    // one null test.
    return dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(active));
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

HMENU CMDIFrameWnd::FindWindowMenu(HMENU menu)
{
    if (!menu)
        return nullptr;
    int count = ::GetMenuItemCount(menu);
    // Searched from the right, so if two popups held Window commands the rightmost would win. Only
    // the popups directly on the bar are looked at.
    for (int index = count - 1; index >= 0; --index) {
        HMENU popup = ::GetSubMenu(menu, index);
        if (!popup)
            continue;
        for (int item = 0, items = ::GetMenuItemCount(popup); item < items; ++item) {
            // A nested popup has no id and yields UINT(-1), which lies outside the span tested
            // next.
            UINT id = ::GetMenuItemID(popup, item);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_TILE_VERT)
                return popup;
        }
    }
    return nullptr;
}

void CMDIFrameWnd::OnUpdateFrameMenu()
{
    if (!m_hWndMDIClient)
        return;
    // The frame's own menu stands unless the active child's template has a shared one.
    HMENU menu = defaultMenu_;
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->GetDocTemplate() && child->GetDocTemplate()->GetSharedMenu())
            menu = child->GetDocTemplate()->GetSharedMenu();
    if (!menu)
        return;
    // Moving between two children of one template finds the same menu on the bar, so the swap is
    // skipped and only the window list is refreshed below.
    if (::GetMenu(m_hWnd) != menu) {
        ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
                       reinterpret_cast<LPARAM>(FindWindowMenu(menu)));
        ::DrawMenuBar(m_hWnd);
    }
    // The client only moves its list of windows to a new Window menu when it
    // already had one: the first document's window, made while the frame's
    // own menu (which has no Window menu) was up, would otherwise be missing.
    ::SendMessageA(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

void CMDIFrameWnd::OnUpdateFrameTitle(bool addToTitle)
{
    if (!AddsToTitle())
        return;
    CDocument* document = GetActiveDocument();
    // Null stands for no document title. A string returned by value lives until the end of this
    // full expression, so the pointer holds good for the call.
    UpdateFrameTitleForDocument(addToTitle && document ? document->GetTitle().c_str() : nullptr);
}

bool CMDIFrameWnd::OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui)
{
    // A command the child handles stops here; the frame sees only what the child declined.
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->OnCmdMsg(id, code, ui))
            return true;
    return CFrameWnd::OnCmdMsg(id, code, ui);
}

bool CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The Window menu's list of children is the MDI client's.
    if (lParam == 0 && LOWORD(wParam) >= AFX_IDM_FIRST_MDICHILD)
        return false;
    // Control notifications, whose lParam is not zero, come here whatever their id, as do menu and
    // accelerator commands below the children's range.
    return CFrameWnd::OnCommand(wParam, lParam);
}

HACCEL CMDIFrameWnd::CurrentAccelerators() const
{
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->GetDocTemplate() && child->GetDocTemplate()->GetSharedAccelerators())
            return child->GetDocTemplate()->GetSharedAccelerators();
    return accelerators_;
}

bool CMDIFrameWnd::PreTranslateMessage(MSG* message)
{
    // The MDI keys, such as Ctrl+F4 and Ctrl+F6, are tried first, so a message used for one never
    // reaches the base's translation.
    if (m_hWndMDIClient && ::TranslateMDISysAccel(m_hWndMDIClient, message))
        return true;
    return CFrameWnd::PreTranslateMessage(message);
}

void CMDIFrameWnd::OnDestroy()
{
    // The frame's own menu goes with the window; a template's shared menu
    // on the bar stays the template's.
    if (defaultMenu_ && ::GetMenu(m_hWnd) != defaultMenu_)
        ::SetMenu(m_hWnd, defaultMenu_);
    CFrameWnd::OnDestroy();
}

void CMDIFrameWnd::OnWindowArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
void CMDIFrameWnd::OnWindowCascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::OnWindowTileHorz() { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0); }
void CMDIFrameWnd::OnWindowTileVert() { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, MDITILE_VERTICAL, 0); }

void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* child = MDIGetActive();
    CDocument* document = child ? child->GetActiveDocument() : nullptr;
    // Each step gives null if the one before did, so a missing child, document or template ends in
    // the quiet return below.
    CDocTemplate* docTemplate = document ? document->GetDocTemplate() : nullptr;
    if (!docTemplate)
        return;
    // The new frame shows the same document, with the active child passed along to the template.
    // It is filled by InitialUpdateFrame only once it has been created.
    if (CFrameWnd* frame = docTemplate->CreateNewFrame(document, child))
        docTemplate->InitialUpdateFrame(frame, document);
}

void CMDIFrameWnd::UpdateControlBarsCmdUI(bool disableIfNoHandler)
{
    CFrameWnd::UpdateControlBarsCmdUI(disableIfNoHandler);
    if (CMDIChildWnd* child = MDIGetActive())
        child->UpdateControlBarsCmdUI(disableIfNoHandler);
}

void CMDIFrameWnd::OnUpdateWindowCommand(CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); }
