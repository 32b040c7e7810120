/*
 * Makes a control bar out of a modeless child dialog. Create lets the dialog manager build the
 * controls, then subclasses the window so that the bar object gets its messages, takes the
 * template's size and joins the bar to a frame. After that the layout asks CalcFixedLayout for the
 * size, idle updates visit the controls one by one, and button clicks are sent on to the docking
 * frame.
 */
#include "framework/CDialogBar.h"

#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"

IMPLEMENT_RUNTIME_CLASS(CDialogBar, CControlBar)

BEGIN_MESSAGE_MAP(CDialogBar, CControlBar)
END_MESSAGE_MAP()

CDialogBar::CDialogBar() = default;
CDialogBar::~CDialogBar() = default;

INT_PTR CALLBACK CDialogBar::BarDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // The bar's object takes the dialog's messages once it is made; the
    // dialog manager only needs to hear that the dialog may start.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

bool CDialogBar::Create(CWnd* parent, const char* templateName, DWORD style, UINT id)
{
    // A bar object makes one window at a time, and the parent must already have its own.
    if (!parent || !parent->m_hWnd || m_hWnd || !templateName)
        return false;
    // Keeps the low 16 bits, which hold the bar styles; WS_VISIBLE lies above them and is read
    // from the argument further down.
    m_dwStyle = style & CBRS_ALL;
    HWND window = ::CreateDialogParamA(::GetModuleHandleA(nullptr), templateName, parent->m_hWnd, BarDialogProc, 0);
    if (!window)
        return false;
    LONG windowStyle = ::GetWindowLongA(window, GWL_STYLE);
    if (!(windowStyle & WS_CHILD)) {
        ::DestroyWindow(window); // the template must make a child window
        return false;
    }
    ::SetWindowLongA(window, GWL_STYLE, windowStyle | WS_CLIPSIBLINGS);
    ::SetWindowLongA(window, GWL_ID, LONG(id));
    // From here the object receives the window's messages. The controls already exist, so what was
    // sent while they were made did not reach it.
    if (!SubclassWindow(window)) {
        ::DestroyWindow(window);
        return false;
    }
    RECT rect;
    ::GetWindowRect(window, &rect);
    // Measured once, before any layout can stretch the window, so the template's size stays the
    // base of later answers.
    defaultSize_ = {rect.right - rect.left, rect.bottom - rect.top};
    if (style & WS_VISIBLE)
        ::ShowWindow(window, SW_SHOWNA);
    // A parent that is not itself a frame hands over to the frame around it.
    AttachToFrame(dynamic_cast<CFrameWnd*>(parent) ? static_cast<CFrameWnd*>(parent) : parent->GetParentFrame());
    return true;
}

SIZE CDialogBar::CalcFixedLayout(bool stretch, bool horizontal)
{
    // 32767 stands for as long as the side allows. A template of 200 by 30 answers 32767 by 30
    // when stretched horizontally, and 200 by 32767 vertically.
    if (stretch)
        return horizontal ? SIZE{32767, defaultSize_.cy} : SIZE{defaultSize_.cx, 32767};
    return defaultSize_;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler)
{
    CCmdUI state;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        UINT id = UINT(::GetDlgCtrlID(child));
        // Static controls commonly have the id -1, which a template with 16-bit ids gives as
        // 0xFFFF. They have no command to ask about.
        if (id == 0 || id == UINT(-1) || id == 0xFFFF)
            continue;
        state.m_nID = id;
        state.m_hOther = child;
        state.DoUpdate(target, disableIfNoHandler);
    }
}

bool CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A control's command goes to the frame, as a menu command would.
    if (lParam != 0 && HIWORD(wParam) == BN_CLICKED)
        if (CFrameWnd* frame = GetDockingFrame()) {
            ::SendMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(LOWORD(wParam), 0), 0);
            return true;
        }
    return CControlBar::OnCommand(wParam, lParam);
}
