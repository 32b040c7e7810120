/*
 * A click on the logo button opens the web page and then ends the dialog with IDOK; other commands
 * go on to CDialog.
 */
#include "shell/OVContactDlg.h"

#include "shell/OVMainFrame.h"

OVContactDlg::OVContactDlg(CWnd* parent) : CDialog(IDD_CONTACT, parent) {}

bool OVContactDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The logo button's caption "DORNALYLOGO" names its picture.
    logo_.AutoLoad(IDC_CONTACT_LOGO, this);
    return true;
}

bool OVContactDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_CONTACT_LOGO && HIWORD(wParam) == BN_CLICKED) {
        OpenWebPage(kWebSiteAddress);
        EndDialog(IDOK);
        return true;
    }
    return CDialog::OnCommand(wParam, lParam);
}
