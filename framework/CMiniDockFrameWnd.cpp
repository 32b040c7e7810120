#include "framework/CMiniDockFrameWnd.h"

#include "framework/CControlBar.h"
#include "framework/CFrameWnd.h"

IMPLEMENT_RUNTIME_CLASS(CMiniDockFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CWnd)
    map.OnMessage(WM_NCLBUTTONDOWN, &ThisClass::OnNcLButtonDown);
    map.OnMessage(WM_NCLBUTTONDBLCLK, &ThisClass::OnNcLButtonDblClk);
    map.OnMessage(WM_MOUSEACTIVATE, &ThisClass::OnMouseActivate);
    map.OnMessage(WM_SIZING, &ThisClass::OnSizing);
    map.OnMessage(WM_EXITSIZEMOVE, &ThisClass::OnExitSizeMove);
    map.OnMessage(WM_GETMINMAXINFO, &ThisClass::OnGetMinMaxInfo);
END_MESSAGE_MAP()

namespace {
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;

DWORD StyleFor(const CControlBar& bar) { return bar.ResizesWhenFloating() ? kStyle | WS_THICKFRAME : kStyle; }

// What the frame adds to its bar's size on each axis.
SIZE FrameAddition(DWORD style)
{
    RECT frame = {0, 0, 0, 0};
    ::AdjustWindowRectEx(&frame, style, FALSE, kExStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}
} // namespace

bool CMiniDockFrameWnd::Create(CFrameWnd* owner, CControlBar* bar, POINT topLeft)
{
    if (!owner || !bar || !bar->m_hWnd)
        return false;
    owner_ = owner;
    const char* windowClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                               reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    std::string title = bar->GetWindowText();
    if (!CreateEx(kExStyle, windowClass, title.c_str(), StyleFor(*bar), topLeft.x, topLeft.y, 0, 0, owner->m_hWnd,
                  nullptr))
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
    SIZE frame = FrameSizeFor(*bar_, size);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The system's borders may differ from the reckoned ones (a sizing
    // border): the client is made the bar's size whatever they are.
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (client.right != size.cx || client.bottom != size.cy) {
        frame.cx += size.cx - client.right;
        frame.cy += size.cy - client.bottom;
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::MoveWindow(bar_->m_hWnd, 0, 0, size.cx, size.cy, TRUE);
}

SIZE CMiniDockFrameWnd::FrameSizeFor(const CControlBar& bar, SIZE barSize)
{
    const SIZE addition = FrameAddition(StyleFor(bar));
    return {barSize.cx + addition.cx, barSize.cy + addition.cy};
}

LRESULT CMiniDockFrameWnd::OnSizing(WPARAM wParam, LPARAM lParam)
{
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (!bar_ || !rect)
        return Default();
    // The bar answers the size nearest to the dragged one: an edge that
    // moves up or down asks by height, one that moves sideways by width.
    RECT window, client;
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    const SIZE addition = {window.right - window.left - client.right, window.bottom - window.top - client.bottom};
    const bool byHeight = wParam != WMSZ_LEFT && wParam != WMSZ_RIGHT;
    const int length = byHeight ? rect->bottom - rect->top - addition.cy : rect->right - rect->left - addition.cx;
    const SIZE size = bar_->CalcDynamicLayout(length, byHeight ? (LM_HORZ | LM_LENGTHY) : LM_HORZ);
    const int width = size.cx + addition.cx, height = size.cy + addition.cy;
    // The edges held fixed stay where they are.
    if (wParam == WMSZ_LEFT || wParam == WMSZ_TOPLEFT || wParam == WMSZ_BOTTOMLEFT)
        rect->left = rect->right - width;
    else
        rect->right = rect->left + width;
    if (wParam == WMSZ_TOP || wParam == WMSZ_TOPLEFT || wParam == WMSZ_TOPRIGHT)
        rect->top = rect->bottom - height;
    else
        rect->bottom = rect->top + height;
    sized_ = true;
    return TRUE;
}

void CMiniDockFrameWnd::OnSize(UINT type, int width, int height)
{
    CWnd::OnSize(type, width, height);
    if (bar_ && bar_->m_hWnd && type != SIZE_MINIMIZED)
        ::MoveWindow(bar_->m_hWnd, 0, 0, width, height, TRUE);
}

LRESULT CMiniDockFrameWnd::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    // The frame is as small as its bar: no minimum of a sizing border's.
    const LRESULT result = Default();
    if (auto* limits = reinterpret_cast<MINMAXINFO*>(lParam))
        limits->ptMinTrackSize = {1, 1};
    return result;
}

LRESULT CMiniDockFrameWnd::OnExitSizeMove(WPARAM, LPARAM)
{
    // The size the user chose is the bar's floating size from now on.
    if (sized_ && bar_)
        bar_->CalcDynamicLayout(0, LM_COMMIT);
    sized_ = false;
    return Default();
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
