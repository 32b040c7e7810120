// The About dialog: its OK button shows the splash picture.
#pragma once

#include "framework/CBitmapButton.h"
#include "framework/CDialog.h"

class OVAboutDlg : public CDialog {
    DECLARE_MESSAGE_MAP()

public:
    explicit OVAboutDlg(CWnd* parent = nullptr);

    const CBitmapButton& PictureButton() const { return picture_; }

protected:
    bool OnInitDialog() override;
    // F1 opens the help on the program (topic 22).
    LRESULT OnHelp(WPARAM, LPARAM);

private:
    CBitmapButton picture_;
};
