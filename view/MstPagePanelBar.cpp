/*
 * Creates and docks the panel, finds it again by its control id and lets its window own it. After
 * a successful CreateIn the object deletes itself in PostNcDestroy, so it must come from new.
 */
#include "view/MstPagePanelBar.h"

#include "framework/CFrameWnd.h"

bool MstPagePanelBar::CreateIn(CFrameWnd* frame)
{
    if (!frame || !frame->m_hWnd || m_hWnd)
        return false;
    if (!Create(frame, kTemplate, WS_CHILD | WS_VISIBLE | kBarStyle, kBarId))
        return false;
    EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    // The bar and the frame both have to allow docking before DockControlBar is called.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(this, AFX_IDW_DOCKBAR_LEFT);
    frame->RecalcLayout();
    return true;
}

MstPagePanelBar* MstPagePanelBar::FromFrame(CFrameWnd* frame)
{
    return frame ? dynamic_cast<MstPagePanelBar*>(frame->GetControlBar(kBarId)) : nullptr;
}

LRESULT MstPagePanelBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only presses on the bar itself arrive here; the buttons are child windows and get their own.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK)
        return 0;
    return CDialogBar::WindowProc(message, wParam, lParam);
}

void MstPagePanelBar::PostNcDestroy() { delete this; }
