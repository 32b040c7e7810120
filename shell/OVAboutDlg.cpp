/*
 * Shows the About box as a single picture button: the OK button is loaded with the splash picture
 * and the dialog is then sized around it. If the picture cannot be loaded, the dialog keeps the
 * size and layout of its template.
 */
#include "shell/OVAboutDlg.h"

#include "resources/resource.h"
#include "shell/HelpTopics.h"

BEGIN_MESSAGE_MAP(OVAboutDlg, CDialog)
    map.OnMessage(WM_HELP, &ThisClass::OnHelp);
END_MESSAGE_MAP()

OVAboutDlg::OVAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

LRESULT OVAboutDlg::OnHelp(WPARAM, LPARAM)
{
    ShowHelpTopic(22);
    return TRUE;
}

bool OVAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The OK button's caption "SPLASH" names its pictures; the splash shows
    // in its own colours.
    picture_.SetMapsButtonColors(false);
    if (picture_.AutoLoad(IDOK, this)) {
        // The dialog fits the picture, centred over its owner.
        RECT button;
        ::GetWindowRect(picture_.m_hWnd, &button);
        // The button's size becomes the client area, and AdjustWindowRectEx adds the borders and
        // caption for the dialog's own styles; FALSE means no menu bar.
        RECT frame = {0, 0, button.right - button.left, button.bottom - button.top};
        ::AdjustWindowRectEx(&frame, DWORD(::GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                             DWORD(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
        int width = frame.right - frame.left;
        int height = frame.bottom - frame.top;
        // The screen is the fallback when there is no owner. On a screen 1024 wide, a dialog 400
        // wide starts at (1024 - 400) / 2 = 312.
        RECT over = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER))
            ::GetWindowRect(owner, &over);
        ::SetWindowPos(m_hWnd, nullptr, over.left + (over.right - over.left - width) / 2,
                       over.top + (over.bottom - over.top - height) / 2, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowPos(picture_.m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}
