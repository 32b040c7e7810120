// The contact dialog: the maker's telephone numbers, address and e-mail
// addresses, and its logo as a button that opens the maker's web site.
#pragma once

#include "framework/CBitmapButton.h"
#include "framework/CDialog.h"

// The dialog's template and its logo button.
constexpr UINT IDD_CONTACT = 1030;
constexpr UINT IDC_CONTACT_LOGO = 1000;

class OVContactDlg : public CDialog {
public:
    explicit OVContactDlg(CWnd* parent = nullptr);

    const CBitmapButton& LogoButton() const { return logo_; }
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;

private:
    CBitmapButton logo_;
};
