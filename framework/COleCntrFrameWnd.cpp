/*
 * Binds the in-place frame's bars to a container window that it does not own: layout turns the
 * room the bars take into border widths the container must accept, and release destroys the bars
 * before letting the window go.
 */
#include "framework/COleCntrFrameWnd.h"

#include "framework/CControlBar.h"
#include "framework/CDockBar.h"
#include "framework/COleIPFrameWnd.h"

#include <vector>

IMPLEMENT_RUNTIME_CLASS(COleCntrFrameWnd, CFrameWnd)

COleCntrFrameWnd::COleCntrFrameWnd(COleIPFrameWnd* inPlaceFrame, IOleInPlaceUIWindow* window)
    : inPlaceFrame_(inPlaceFrame), window_(window)
{
    if (window_)
        window_->AddRef();
}

COleCntrFrameWnd::~COleCntrFrameWnd()
{
    ReleaseContainer();
    if (window_)
        window_->Release();
}

bool COleCntrFrameWnd::AttachContainer(HWND window) { return window && Attach(window); }

void COleCntrFrameWnd::ReleaseContainer()
{
    if (!m_hWnd)
        return;
    // The dock bars first: they take the bars in them along.
    std::vector<CControlBar*> bars = ControlBars();
    for (CControlBar* bar : bars)
        if (dynamic_cast<CDockBar*>(bar) && bar->m_hWnd)
            ::DestroyWindow(bar->m_hWnd);
    // The list is read again because the first pass may have changed it; bars with another parent
    // are left alone.
    bars = ControlBars();
    for (CControlBar* bar : bars)
        if (bar->m_hWnd && ::GetParent(bar->m_hWnd) == m_hWnd)
            ::DestroyWindow(bar->m_hWnd);
    Detach();
}

void COleCntrFrameWnd::RecalcLayout()
{
    if (!m_hWnd || !window_)
        return;
    RECT border = {};
    if (FAILED(window_->GetBorder(&border)))
        ::GetClientRect(m_hWnd, &border);
    RECT area = border;
    RepositionBars(area);
    // With a border of 0,0,800,600 and a remaining area of 0,28,800,580 the widths asked for are
    // 0, 28, 0 and 20.
    BORDERWIDTHS widths = {area.left - border.left, area.top - border.top, border.right - area.right,
                           border.bottom - area.bottom};
    // A refusal leaves granted_ at the last widths accepted.
    if (window_->RequestBorderSpace(&widths) == S_OK && SUCCEEDED(window_->SetBorderSpace(&widths)))
        granted_ = widths;
}

bool COleCntrFrameWnd::OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui)
{
    return inPlaceFrame_ && inPlaceFrame_->OnCmdMsg(id, code, ui);
}
