/*
 * Builds a link name by joining the combo's type prefix to the edit's text. OnInitDialog fills
 * both controls; WindowProc then watches them, and two flags tell it whether the address is still
 * a default that may follow the type. OnOK is the one place that sets name_.
 */
#include "commands/OVWWWLinkDlg.h"

#include "framework/ModalSeam.h"

namespace {

constexpr const char* kIllegalAddress = "Illegal character in address.";
constexpr const char* kUrlError = "URL Error";

} // namespace

OVWWWLinkDlg::OVWWWLinkDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

bool OVWWWLinkDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The types are filled here: the framework reads no dialog-init data.
    HWND combo = GetDlgItem(kTypeCombo);
    for (const char* type : kTypes)
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    ::SendDlgItemMessageA(m_hWnd, kAddressEdit, EM_LIMITTEXT, kMaxName, 0);
    ShowDefaultAddress();
    return true;
}

int OVWWWLinkDlg::SelectedType() const
{
    // The index also picks from kDefaultAddresses, so the combo must list the types in kTypes
    // order. With no selection CB_GETCURSEL gives -1, which becomes 0.
    const LRESULT index = ::SendDlgItemMessageA(m_hWnd, kTypeCombo, CB_GETCURSEL, 0, 0);
    return index >= 0 && index < LRESULT(std::size(kTypes)) ? int(index) : 0;
}

void OVWWWLinkDlg::ShowDefaultAddress()
{
    // Setting the text sends EN_CHANGE before the call returns; without this flag WindowProc would
    // take it for typing and clear addressIsDefault_.
    settingAddress_ = true;
    ::SetDlgItemTextA(m_hWnd, kAddressEdit, kDefaultAddresses[SelectedType()]);
    settingAddress_ = false;
    addressIsDefault_ = true;
}

void OVWWWLinkDlg::OnOK()
{
    std::string name = std::string(kTypes[SelectedType()]) + ItemText(kAddressEdit);
    if (name.size() > kMaxName)
        name.resize(kMaxName);
    if (name.find(' ') != std::string::npos) {
        ModalSeam::ShowMessageBox(m_hWnd, kIllegalAddress, kUrlError, MB_OK | MB_ICONQUESTION);
        return;
    }
    name_ = name;
    CDialog::OnOK();
}

LRESULT OVWWWLinkDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        if (LOWORD(wParam) == kTypeCombo && HIWORD(wParam) == CBN_SELCHANGE) {
            if (addressIsDefault_)
                ShowDefaultAddress();
            return TRUE;
        }
        if (LOWORD(wParam) == kAddressEdit && HIWORD(wParam) == EN_CHANGE && !settingAddress_)
            addressIsDefault_ = false;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
