#include "framework/CMiniDockFrameWnd.h"

#include "framework/CControlBar.h"
#include "framework/CFrameWnd.h"

IMPLEMENT_RUNTIME_CLASS(CMiniDockFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CWnd)
    map.OnMessage(WM_NCLBUTTONDOWN, &ThisClass::OnNcLButtonDown);
    map.OnMessage(WM_NCLBUTTONDBLCLK, &ThisClass::OnNcLButtonDblClk);
    map.OnMessage(WM_MOUSEACTIVATE, &ThisClass::OnMouseActivate);
END_MESSAGE_MAP()

namespace {
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;
} // namespace

bool CMiniDockFrameWnd::Create(CFrameWnd* owner, CControlBar* bar, POINT topLeft)
{
    if (!owner || !bar || !bar->m_hWnd)
        return false;
    owner_ = owner;
    const char* windowClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                               reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    std::string title = bar->GetWindowText();
    if (!CreateEx(kExStyle, windowClass, title.c_str(), kStyle, topLeft.x, topLeft.y, 0, 0, owner->m_hWnd, nullptr))
        return false;
    bar_ = bar;
    bar->m_pMiniFrame = this;
    ::SetParent(bar->m_hWnd, m_hWnd);
    RecalcLayout();
    return true;
}

void CMiniDockFrameWnd::RecalcLayout()
{
    if (!bar_ || !m_hWnd)
        return;
    SIZE size = bar_->CalcFloatingSize();
    const SIZE frame = FrameSizeFor(size);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::MoveWindow(bar_->m_hWnd, 0, 0, size.cx, size.cy, TRUE);
}

SIZE CMiniDockFrameWnd::FrameSizeFor(SIZE barSize)
{
    RECT frame = {0, 0, barSize.cx, barSize.cy};
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void CMiniDockFrameWnd::ReleaseBar()
{
    if (bar_)
        bar_->m_pMiniFrame = nullptr;
    bar_ = nullptr;
    if (m_hWnd)
        DestroyWindow();
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing a floating bar hides it; the bar stays floating.
    if (bar_ && owner_)
        owner_->ShowControlBar(bar_, false);
}

bool CMiniDockFrameWnd::OnEraseBkgnd(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    return true;
}

LRESULT CMiniDockFrameWnd::OnNcLButtonDown(WPARAM wParam, LPARAM lParam)
{
    if (wParam == HTCAPTION && bar_ && bar_->GetDockingStyle()) {
        POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
        bar_->TrackDrag(point);
        return 0;
    }
    return Default();
}

LRESULT CMiniDockFrameWnd::OnNcLButtonDblClk(WPARAM wParam, LPARAM)
{
    if (wParam == HTCAPTION && bar_ && owner_ && bar_->GetDockingStyle()) {
        owner_->DockControlBar(bar_, bar_->LastDockBarId());
        return 0;
    }
    return Default();
}

LRESULT CMiniDockFrameWnd::OnMouseActivate(WPARAM, LPARAM)
{
    // A click on a floating bar leaves the main window active.
    return MA_NOACTIVATE;
}
