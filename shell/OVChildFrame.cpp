#include "shell/OVChildFrame.h"

#include "framework/CCreateContext.h"
#include "framework/CDocument.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"
#include "view/OVRulerBar.h"

namespace {
// Posted to the frame itself: close the frame's own document.
constexpr UINT kCloseDocumentMessage = WM_APP + 0x132;
// Whether the last menu selection carried a menu, so that the final one
// (the menu closing, without a menu) is passed on too.
bool g_lastSelectionHadMenu = false;
} // namespace

IMPLEMENT_DYNCREATE(OVChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(OVChildFrame, CMDIChildWnd)
    map.OnMessage(kCloseDocumentMessage, &ThisClass::OnCloseDocument);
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
    RepositionBars(client); // docked bars (the shape editor's panel) first
    const int width = client.right - client.left, height = client.bottom - client.top;
    int inset = 0;
    if (verticalRuler_ && horizontalRuler_ && verticalRuler_->m_hWnd && horizontalRuler_->m_hWnd) {
        inset = OVRulerBar::kThickness;
        ::MoveWindow(horizontalRuler_->m_hWnd, client.left + inset, client.top, width - inset, inset, TRUE);
        ::MoveWindow(verticalRuler_->m_hWnd, client.left, client.top + inset, inset, height - inset, TRUE);
    }
    if (pane)
        ::MoveWindow(pane, client.left + inset, client.top + inset, width - inset, height - inset, TRUE);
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

bool OVChildFrame::OnCreateClient(CREATESTRUCTA* cs, CCreateContext* context)
{
    if (!CMDIChildWnd::OnCreateClient(cs, context))
        return false;
    // The first window made for a document is its primary one.
    if (context && context->m_pCurrentDoc) {
        std::vector<CFrameWnd*> frames = context->m_pCurrentDoc->Frames();
        bool onlyThis = true;
        for (CFrameWnd* frame : frames)
            onlyThis = onlyThis && frame == this;
        if (onlyThis)
            SetPrimaryDocument(context->m_pCurrentDoc);
    }
    return true;
}

void OVChildFrame::OnClose()
{
    if (!primaryDocument_) {
        CMDIChildWnd::OnClose();
        return;
    }
    // Closing the first window closes the document with all its windows
    // (with the question about unsaved changes). The close comes after
    // this message, and for this frame's own document: by then another
    // document's window may be the active one.
    ::PostMessageA(m_hWnd, kCloseDocumentMessage, 0, 0);
}

LRESULT OVChildFrame::OnCloseDocument(WPARAM, LPARAM)
{
    // The frame still stands, so its document does too.
    if (CDocument* document = primaryDocument_)
        document->OnCmdMsg(ID_FILE_CLOSE, CmdCode::Command, nullptr);
    return 0;
}

void OVChildFrame::OnInitMenuPopup(HMENU popup, UINT index, bool systemMenu)
{
    CMDIChildWnd::OnInitMenuPopup(popup, index, systemMenu);
    if (CMDIFrameWnd* main = GetMDIFrame())
        ::PostMessageA(main->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                       MAKELPARAM(index, systemMenu ? 1 : 0));
}

void OVChildFrame::OnMenuSelect(UINT item, UINT flags, HMENU menu)
{
    CMDIChildWnd::OnMenuSelect(item, flags, menu);
    const bool hasMenu = menu != nullptr;
    if (hasMenu || g_lastSelectionHadMenu)
        if (CMDIFrameWnd* main = GetMDIFrame())
            ::PostMessageA(main->m_hWnd, WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(menu));
    g_lastSelectionHadMenu = hasMenu;
}
