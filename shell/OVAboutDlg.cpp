#include "shell/OVAboutDlg.h"

#include "resources/resource.h"

OVAboutDlg::OVAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

bool OVAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The OK button's caption "SPLASH" names its pictures.
    picture_.AutoLoad(IDOK, this);
    return true;
}

LRESULT OVAboutDlg::OnHelp(WPARAM, LPARAM)
{
    // FIXME: open help topic 22 once help topics exist.
    return TRUE;
}
