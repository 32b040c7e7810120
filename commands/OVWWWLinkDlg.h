// The Create WWW Link dialog: a type (http://, mailto: or ftp://) and an
// address, which together become the link's name. An address the user has
// not touched follows the type's default; one with a space is refused.
#pragma once

#include "framework/CDialog.h"

#include <string>

class OVWWWLinkDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 20725;
    static constexpr int kTypeCombo = 1006;
    static constexpr int kAddressEdit = 1021;
    // The name keeps this many characters and its terminator in the record.
    static constexpr size_t kMaxName = 254;
    static constexpr const char* kTypes[] = {"http://", "mailto:", "ftp://"};
    static constexpr const char* kDefaultAddresses[] = {"www.example.com", "info@example.com", "ftp.example.com"};

    explicit OVWWWLinkDlg(CWnd* parent);

    // After OK: the type followed by the address, at most kMaxName characters.
    const std::string& GetName() const { return name_; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int SelectedType() const;
    void ShowDefaultAddress();

    std::string name_;
    // The address edit's text was last set here, not typed.
    bool addressIsDefault_ = true;
    bool settingAddress_ = false;
};
