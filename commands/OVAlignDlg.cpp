/*
 * Keeps picture buttons and radios in step and turns the checked radio into an alignment command
 * posted to the view. The start of the dialog and a picture click both go through ChooseOnly, and
 * OnOK reads the radios back in table order, so the radios themselves hold the current choice
 * while the dialog is open.
 */
#include "commands/OVAlignDlg.h"

#include "commands/AlignSymCmd.h"
#include "model/OVDrawingWindow.h"
#include "model/PostNewCommand.h"
#include "shell/HelpTopics.h"
#include "shell/OVApp.h"

const OVAlignDlg::Pairing OVAlignDlg::kPairings[kChoices] = {
    {1022, AlignSymCmd::kAlignLeft},         {1024, AlignSymCmd::kAlignCentreHorizontally},
    {1025, AlignSymCmd::kAlignRight},        {1039, AlignSymCmd::kAlignTop},
    {1040, AlignSymCmd::kAlignCentreVertically}, {1026, AlignSymCmd::kAlignBottom},
    {1027, AlignSymCmd::kDistributeHorizontally}, {1037, AlignSymCmd::kDistributeVertically},
    {1038, AlignSymCmd::kDistributeBoth},
};

OVAlignDlg::OVAlignDlg(OVDrawingWindow* view, OVDrawing* drawing, CWnd* parent)
    : CDialog(kTemplateId, parent), view_(view), drawing_(drawing)
{
}

bool OVAlignDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Each picture button's caption ("ALIGN1" ...) names its pictures.
    for (int i = 0; i < kChoices; ++i)
        pictures_[i].AutoLoad(UINT(kPairings[i].picture), this);
    const OVApp* app = GetOVApp();
    // A remembered kind that matches no pairing leaves every radio off, and OnOK then waits for a
    // choice.
    ChooseOnly(app ? app->m_nAlignChoice : AlignSymCmd::kAlignLeft);
    return true;
}

void OVAlignDlg::ChooseOnly(int radio)
{
    // CheckDlgButton changes a single button, so each radio is written, which also clears the old
    // choice.
    for (const Pairing& pairing : kPairings)
        ::CheckDlgButton(m_hWnd, pairing.radio, pairing.radio == radio ? BST_CHECKED : BST_UNCHECKED);
}

bool OVAlignDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Just the picture ids are handled here; a click on a radio goes on to the base class.
    if (HIWORD(wParam) == BN_CLICKED) {
        for (const Pairing& pairing : kPairings) {
            if (LOWORD(wParam) == pairing.picture) {
                ChooseOnly(pairing.radio);
                return true;
            }
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void OVAlignDlg::OnOK()
{
    int32_t kind = 0;
    for (const Pairing& pairing : kPairings) {
        if (::IsDlgButtonChecked(m_hWnd, pairing.radio) == BST_CHECKED) {
            kind = pairing.radio;
            break;
        }
    }
    if (kind == 0)
        return; // nothing chosen: the dialog stays open
    // Stored before posting, so the choice is remembered even when the post fails and the dialog
    // stays open.
    if (OVApp* app = GetOVApp())
        app->m_nAlignChoice = kind;
    if (!view_ || !PostNewCommand<AlignSymCmd>(*view_, drawing_, kind))
        return;
    chosen_ = kind;
    EndDialog(IDOK);
}

LRESULT OVAlignDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        ShowHelpTopic(kHelpTopic);
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
