/*
 * Sets up a renumbering of one chart drawing's symbols and starts it, either as a posted
 * RenumberCmd or as a manual run handed to the view. Opening fills the controls from the settings
 * kept on the application object and from the drawing's own next number and step. The Renumber
 * button reads everything back, and both numbers must parse before anything is remembered or
 * started. The drawing is looked up by number when it is needed, so no pointer to it is held while
 * the dialog is open.
 */
#include "commands/OVRenumberDlg.h"

#include "commands/OVSetNextNumberDlg.h"
#include "commands/RenumberCmd.h"
#include "framework/AfxMessageBox.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "shell/OVApp.h"
#include "view/OVChartWindow.h"

OVRenumberDlg::OVRenumberDlg(OVChartWindow* view)
    : CDialog(kTemplateId, view),
      view_(view),
      document_(view ? view->GetOVDocument() : nullptr),
      drawing_(view ? view->GetDrawingNumber() : 0)
{
}

bool OVRenumberDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const OVApp* app = GetOVApp();
    // Until a run has been remembered the stored settings are ignored, which gives order 0,
    // automatic mode, the selected box clear and the visible box checked.
    const bool remembered = app && app->m_bRenumberSet;
    for (int i = 0; i < kOrders; ++i)
        ::SendDlgItemMessageA(m_hWnd, kOrderCombo, CB_ADDSTRING, 0,
                              LPARAM(AfxLoadString(kFirstOrderText + UINT(i)).c_str()));
    int order = remembered ? app->m_nRenumberOrder : 0;
    if (order < 0 || order >= kOrders)
        order = 0;
    ::SendDlgItemMessageA(m_hWnd, kOrderCombo, CB_SETCURSEL, WPARAM(order), 0);
    ::CheckDlgButton(m_hWnd, kSelectedCheck, remembered && app->m_bRenumberSelected ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kVisibleCheck, !remembered || app->m_bRenumberVisible ? BST_CHECKED : BST_UNCHECKED);
    const bool automatic = !(remembered && app->m_bRenumberManual);
    ::CheckRadioButton(m_hWnd, kAutomaticRadio, kManualRadio, automatic ? kAutomaticRadio : kManualRadio);
    ShowAutomatic(automatic);
    OVDrawing* drawing = document_ ? document_->GetDrawing(drawing_) : nullptr;
    for (int id : {kStartEdit, kStepEdit})
        ::SendDlgItemMessageA(m_hWnd, id, EM_LIMITTEXT, OVSetNextNumberDlg::kMaxText, 0);
    if (drawing) {
        ::SetDlgItemTextA(m_hWnd, kStartEdit, OVSetNextNumberDlg::NumberText(drawing->GetNextNumber()).c_str());
        ::SetDlgItemTextA(m_hWnd, kStepEdit, OVSetNextNumberDlg::NumberText(drawing->GetNumberStep()).c_str());
    }
    return true;
}

void OVRenumberDlg::ShowAutomatic(bool automatic)
{
    ::ShowWindow(GetDlgItem(kOrderCombo), automatic ? SW_SHOW : SW_HIDE);
    ::EnableWindow(GetDlgItem(kSelectedCheck), automatic);
    ::EnableWindow(GetDlgItem(kVisibleCheck), automatic);
}

bool OVRenumberDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only clicks on the three buttons below are taken here; other commands go on to CDialog.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kAutomaticRadio:
            ShowAutomatic(true);
            return true;
        case kManualRadio:
            ShowAutomatic(false);
            return true;
        case kRenumberButton:
            OnRenumber();
            return true;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void OVRenumberDlg::OnRenumber()
{
    OVDrawing* drawing = document_ ? document_->GetDrawing(drawing_) : nullptr;
    if (!view_ || !drawing)
        return;
    OVValue start, step;
    if (!start.ParseDecimal(OVSetNextNumberDlg::EditText(m_hWnd, kStartEdit).c_str())) {
        OVSetNextNumberDlg::RefuseEdit(m_hWnd, kStartEdit);
        return;
    }
    if (!step.ParseDecimal(OVSetNextNumberDlg::EditText(m_hWnd, kStepEdit).c_str())) {
        OVSetNextNumberDlg::RefuseEdit(m_hWnd, kStepEdit);
        return;
    }
    const bool selected = ::IsDlgButtonChecked(m_hWnd, kSelectedCheck) == BST_CHECKED;
    const bool visible = ::IsDlgButtonChecked(m_hWnd, kVisibleCheck) == BST_CHECKED;
    const bool automatic = ::IsDlgButtonChecked(m_hWnd, kAutomaticRadio) == BST_CHECKED;
    int32_t options = (selected ? RenumberCmd::kSelectedOnly : 0) | (visible ? RenumberCmd::kListedOnly : 0);
    int order = int(::SendDlgItemMessageA(m_hWnd, kOrderCombo, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected; that counts as order 0.
    if (order < 0 || order >= kOrders)
        order = 0;
    auto remember = [&](bool manual) {
        if (OVApp* app = GetOVApp()) {
            app->m_bRenumberSet = 1;
            app->m_nRenumberOrder = order;
            app->m_bRenumberManual = manual ? 1 : 0;
            app->m_bRenumberSelected = selected ? 1 : 0;
            app->m_bRenumberVisible = visible ? 1 : 0;
        }
    };
    if (!automatic) {
        // The view can refuse a manual run; the dialog then stays open and the settings are not
        // remembered.
        if (!view_->StartManualRenumber(options | RenumberCmd::kManualOrder, start, step))
            return;
        remember(true);
        EndDialog(IDOK);
        return;
    }
    options |= RenumberCmd::OrderBitForIndex(order);
    // Unlike the manual branch, this remembers the settings before the command is known to be
    // accepted, so they are kept even when Init or the post fails.
    remember(false);
    auto* command = new RenumberCmd;
    // A failed Init skips the post, and either failure leaves the command to be deleted here.
    // After a successful post the dialog no longer deletes it.
    if (!command->Init(drawing, options, start, step) || !view_->PostCommand(command)) {
        delete command;
        return;
    }
    EndDialog(IDOK);
}
