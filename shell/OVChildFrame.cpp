#include "shell/OVChildFrame.h"

#include "framework/CView.h"
#include "view/OVRulerBar.h"

IMPLEMENT_DYNCREATE(OVChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(OVChildFrame, CMDIChildWnd)
END_MESSAGE_MAP()

OVChildFrame::OVChildFrame() = default;

void OVChildFrame::SetRulers(OVRulerBar* vertical, OVRulerBar* horizontal)
{
    verticalRuler_ = vertical;
    horizontalRuler_ = horizontal;
}

void OVChildFrame::RecalcLayout()
{
    if (!m_hWnd)
        return;
    HWND pane = activeView_ ? activeView_->m_hWnd : ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int inset = 0;
    if (verticalRuler_ && horizontalRuler_ && verticalRuler_->m_hWnd && horizontalRuler_->m_hWnd) {
        inset = OVRulerBar::kThickness;
        ::MoveWindow(horizontalRuler_->m_hWnd, inset, 0, client.right - inset, inset, TRUE);
        ::MoveWindow(verticalRuler_->m_hWnd, 0, inset, inset, client.bottom - inset, TRUE);
    }
    if (pane)
        ::MoveWindow(pane, inset, inset, client.right - inset, client.bottom - inset, TRUE);
}

void OVChildFrame::SetCaption(const char* text)
{
    captionLock_ = false;
    SetWindowText(text);
    captionLock_ = true;
}

LRESULT OVChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT && captionLock_)
        return TRUE;
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

void OVChildFrame::OnDestroy()
{
    // The bars go with the frame's child windows.
    verticalRuler_ = nullptr;
    horizontalRuler_ = nullptr;
    CMDIChildWnd::OnDestroy();
}
