// The Create Program Link dialog: the name of a program or document to
// launch, typed or found with Browse.
#pragma once

#include "framework/CDialog.h"

#include <string>

class OVProgramLinkDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 345;
    static constexpr int kBrowseButton = 1000;
    static constexpr int kNameEdit = 1021;
    // The record's 255-byte name keeps this many characters and its
    // terminator, so that a full name never runs into the kind byte.
    static constexpr size_t kMaxName = 254;
    static constexpr const char* kFilter = "Executable Files|*.EXE|All Files (*.*)|*.*||";

    explicit OVProgramLinkDlg(CWnd* parent);

    const std::string& GetName() const { return name_; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnOK() override;

private:
    void OnBrowse();

    std::string name_;
};
