/*
 * Collects the name of a program or document, either typed or put into the edit by the file
 * picker, and copies the edit's text into name_ on OK, so that GetName can still return it once
 * the window is gone.
 */
#include "commands/OVProgramLinkDlg.h"

#include "framework/CFileDialog.h"

#include <vector>

OVProgramLinkDlg::OVProgramLinkDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

void OVProgramLinkDlg::OnOK()
{
    HWND edit = GetDlgItem(kNameEdit);
    const int length = edit ? ::GetWindowTextLengthA(edit) : 0;
    // One extra zeroed byte holds the terminator, so an empty or absent edit gives an empty name.
    std::vector<char> text(size_t(length > 0 ? length : 0) + 1, '\0');
    if (length > 0)
        ::GetWindowTextA(edit, text.data(), length + 1);
    name_ = text.data();
    if (name_.size() > kMaxName)
        name_.resize(kMaxName);
    CDialog::OnOK();
}

void OVProgramLinkDlg::OnBrowse()
{
    CFileDialog dialog(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter, m_hWnd);
    if (dialog.DoModal() == IDOK)
        ::SetDlgItemTextA(m_hWnd, kNameEdit, dialog.GetPathName().c_str());
}

LRESULT OVProgramLinkDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kBrowseButton && HIWORD(wParam) == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
