/*
 * Runs a server's frame inside a container's window during in-place activation. CreateInPlace
 * makes a child window of no size, SetItemRects places it, and ShowContainerBars and
 * BuildSharedMenu add bars and menus to the container's frame. m_lpFrame must be set before the
 * bars or the menu are asked for, and still be set when the menu is torn down, so that the
 * container can take its part back. Ending the activation during a command only hides the window;
 * a posted close destroys it later.
 */
#include "framework/COleIPFrameWnd.h"

#include "framework/CControlBar.h"
#include "framework/CDockBar.h"
#include "framework/CDocTemplate.h"
#include "framework/COleCntrFrameWnd.h"
#include "framework/COleResizeBar.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(COleIPFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(COleIPFrameWnd, CFrameWnd)
END_MESSAGE_MAP()

COleIPFrameWnd::COleIPFrameWnd() = default;

COleIPFrameWnd::~COleIPFrameWnd()
{
    // Both find nothing to do when OnDestroy has already run.
    DestroySharedMenu();
    DestroyContainerBars();
}

bool COleIPFrameWnd::CreateInPlace(UINT resourceId, HWND parent, CCreateContext* context,
                                   HACCEL sharedAccelerators)
{
    if (!parent)
        return false;
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    resourceId_ = resourceId;
    frameStyle_ = 0;
    // A table set beforehand is kept, while the shared one is replaced on each call.
    if (!accelerators_)
        accelerators_ = ::LoadAcceleratorsA(instance, MAKEINTRESOURCEA(resourceId));
    sharedAccelerators_ = sharedAccelerators;
    const char* windowClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                               reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // Set only around CreateEx, because the window's creation messages are handled inside that
    // call.
    creatingContext_ = context;
    loading_ = true;
    const bool made = CreateEx(0, windowClass, nullptr, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                               parent, nullptr);
    loading_ = false;
    creatingContext_ = nullptr;
    return made;
}

bool COleIPFrameWnd::OnCreateControlBars(CFrameWnd*, CFrameWnd*) { return true; }

CFrameWnd* COleIPFrameWnd::GetContainerFrame() const { return containerFrame_.get(); }

bool COleIPFrameWnd::ShowContainerBars(bool show)
{
    // The container's frame is made on the first show; hiding before that succeeds and makes
    // nothing.
    if (show && !containerFrame_) {
        if (!m_lpFrame)
            return false;
        // The handle in the frame info is preferred. Without one the container's frame is asked,
        // and AttachContainer refuses a null handle.
        HWND window = m_frameInfo.hwndFrame;
        if (!window)
            m_lpFrame->GetWindow(&window);
        containerFrame_ = std::make_unique<COleCntrFrameWnd>(this, m_lpFrame);
        // Either failure drops the whole container frame, so a later show starts afresh.
        if (!containerFrame_->AttachContainer(window) || !OnCreateControlBars(containerFrame_.get(), nullptr)) {
            DestroyContainerBars();
            return false;
        }
    }
    if (!containerFrame_)
        return true;
    for (CControlBar* bar : containerFrame_->ControlBars())
        if (bar->m_hWnd && !dynamic_cast<CDockBar*>(bar))
            ::ShowWindow(bar->m_hWnd, show ? SW_SHOWNA : SW_HIDE);
    // The loop above skips the dock bars: a show leaves them to the layout, a hide hides them
    // here.
    if (show) {
        containerFrame_->RecalcLayout();
    } else {
        for (CControlBar* bar : containerFrame_->ControlBars())
            if (bar->m_hWnd && dynamic_cast<CDockBar*>(bar))
                ::ShowWindow(bar->m_hWnd, SW_HIDE);
    }
    return true;
}

void COleIPFrameWnd::DestroyContainerBars()
{
    if (!containerFrame_)
        return;
    containerFrame_->ReleaseContainer();
    containerFrame_.reset();
}

// ---- The shared menu ------------------------------------------------------------

bool COleIPFrameWnd::BuildSharedMenu(HMENU inPlaceMenu)
{
    // An earlier shared menu goes first, so calling this again rebuilds it.
    DestroySharedMenu();
    if (!m_lpFrame)
        return false;
    sharedMenu_ = ::CreateMenu();
    if (!sharedMenu_)
        return false;
    OLEMENUGROUPWIDTHS widths = {};
    if (FAILED(m_lpFrame->InsertMenus(sharedMenu_, &widths)))
        widths = {};
    // The server's groups are the odd ones: edit 1, object 3, help 5; a
    // separator of the in-place menu moves on to the next.
    inPlaceMenu_ = inPlaceMenu;
    // Say the container has 2, 1 and 1 popups in groups 0, 2 and 4, and the in-place menu is Edit,
    // separator, Object, separator, Help. Edit goes in at 2, Object at 2+1+1 = 4 and Help at
    // 2+1+1+1+1 = 6, as each insertion widens its group.
    int group = 1;
    const int count = inPlaceMenu ? ::GetMenuItemCount(inPlaceMenu) : 0;
    for (int index = 0; index < count; ++index) {
        HMENU popup = ::GetSubMenu(inPlaceMenu, index);
        if (!popup) {
            // Further separators stay at 5, which keeps the index inside the six widths.
            group = std::min(group + 2, 5);
            continue;
        }
        char title[128] = "";
        ::GetMenuStringA(inPlaceMenu, UINT(index), title, sizeof title, MF_BYPOSITION);
        UINT place = 0;
        // The sum includes the group itself, so a popup lands after those already in it.
        for (int before = 0; before <= group; ++before)
            place += UINT(widths.width[before]);
        ::InsertMenuA(sharedMenu_, place, MF_BYPOSITION | MF_POPUP | MF_STRING, UINT_PTR(popup), title);
        ++widths.width[group];
    }
    // OLE uses the descriptor to tell the server's popups from the container's when it sends menu
    // messages on, so it is made from the final widths.
    menuDescriptor_ = ::OleCreateMenuDescriptor(sharedMenu_, &widths);
    // When the container refuses the menu, it stays allocated until DestroySharedMenu.
    return SUCCEEDED(m_lpFrame->SetMenu(sharedMenu_, menuDescriptor_, m_hWnd));
}

void COleIPFrameWnd::DestroySharedMenu()
{
    if (!sharedMenu_)
        return;
    if (m_lpFrame) {
        // The container stops showing the menu and takes its own popups out before the menu is
        // destroyed.
        m_lpFrame->SetMenu(nullptr, nullptr, nullptr);
        m_lpFrame->RemoveMenus(sharedMenu_);
    }
    // The document's popups are the template's: taken out, not destroyed.
    for (int index = ::GetMenuItemCount(sharedMenu_) - 1; index >= 0; --index)
        ::RemoveMenu(sharedMenu_, UINT(index), MF_BYPOSITION);
    ::DestroyMenu(sharedMenu_);
    sharedMenu_ = nullptr;
    if (menuDescriptor_)
        ::OleDestroyMenuDescriptor(menuDescriptor_);
    menuDescriptor_ = nullptr;
    inPlaceMenu_ = nullptr;
}

// ---- Place ----------------------------------------------------------------------

void COleIPFrameWnd::SetItemRects(const RECT& position, const RECT&)
{
    // Keeps the item's own rectangle; the window is larger by kBorder on each side, which leaves
    // room for the resize bar.
    position_ = position;
    const int border = COleResizeBar::kBorder;
    ::SetWindowPos(m_hWnd, nullptr, position.left - border, position.top - border,
                   position.right - position.left + 2 * border, position.bottom - position.top + 2 * border,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcLayout();
}

void COleIPFrameWnd::RequestPositionChange(const RECT& position)
{
    // This only asks: position_ and the window stay as they are until SetItemRects is called.
    if (m_lpSite)
        m_lpSite->OnPosRectChange(&position);
}

void COleIPFrameWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    HWND resizeBar = nullptr;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (dynamic_cast<COleResizeBar*>(FromHandlePermanent(child)))
            resizeBar = child;
    // The bar fills the client area at the bottom of the z-order and the view covers its middle,
    // so just a rim of kBorder shows.
    if (resizeBar) {
        ::SetWindowPos(resizeBar, HWND_BOTTOM, 0, 0, client.right, client.bottom, SWP_NOACTIVATE);
        ::InflateRect(&client, -COleResizeBar::kBorder, -COleResizeBar::kBorder);
    }
    HWND pane = activeView_ ? activeView_->m_hWnd : ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    // In a frame smaller than its borders the pane gets size zero instead of a negative one.
    if (pane)
        ::MoveWindow(pane, client.left, client.top, std::max(0L, client.right - client.left),
                     std::max(0L, client.bottom - client.top), TRUE);
}

// ---- Commands and keys ----------------------------------------------------------

bool COleIPFrameWnd::OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui)
{
    // The container's frame is no frame of the program: what the view and
    // this frame leave goes to the application.
    if (RouteToViewAndSelf(id, code, ui))
        return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, ui);
}

bool COleIPFrameWnd::PreTranslateMessage(MSG* message)
{
    if (message->message < WM_KEYFIRST || message->message > WM_KEYLAST)
        return false;
    // The frame's own keys (Escape ends the activation) wait while the
    // mouse is captured, as a drag ends on Escape itself.
    if (accelerators_ && !::GetCapture() && ::TranslateAcceleratorA(m_hWnd, accelerators_, message))
        return true;
    // The shared table comes second, so the frame's own keys win. Commands from both tables are
    // sent to this window and so are counted in commandDepth_.
    return sharedAccelerators_ && ::TranslateAcceleratorA(m_hWnd, sharedAccelerators_, message);
}

void COleIPFrameWnd::UpdateControlBarsCmdUI(bool disableIfNoHandler)
{
    // The base class sees to this frame's bars. Those in the container's frame follow below with
    // this frame as their target, so their state comes from the same command route.
    CFrameWnd::UpdateControlBarsCmdUI(disableIfNoHandler);
    if (!containerFrame_)
        return;
    std::vector<CControlBar*> bars = containerFrame_->ControlBars();
    for (CControlBar* bar : bars)
        if (!dynamic_cast<CDockBar*>(bar) && bar->IsVisible())
            bar->OnUpdateCmdUI(this, disableIfNoHandler);
}

LRESULT COleIPFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COMMAND)
        return CFrameWnd::WindowProc(message, wParam, lParam);
    // A command may end the activation: the frame goes after it.
    ++commandDepth_;
    // The depth is a count, not a flag, since one command may send another before it returns.
    LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
    --commandDepth_;
    return result;
}

void COleIPFrameWnd::DestroyInPlace()
{
    if (!m_hWnd)
        return;
    ::ShowWindow(m_hWnd, SW_HIDE);
    // Destroying the window now would take it from under the WindowProc call still running. The
    // close is posted once, however often this is called, and OnClose then destroys the window.
    if (commandDepth_ > 0) {
        if (!destroyPending_)
            ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
        destroyPending_ = true;
        return;
    }
    DestroyWindow();
}

void COleIPFrameWnd::OnClose()
{
    // Closed only by the end of the activation.
    DestroyWindow();
}

void COleIPFrameWnd::OnDestroy()
{
    // The menu is taken back while the window handle given to SetMenu still exists.
    DestroySharedMenu();
    DestroyContainerBars();
    CFrameWnd::OnDestroy();
}
