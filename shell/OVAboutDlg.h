// The About dialog: its OK button shows the splash picture.
#pragma once

#include "framework/CBitmapButton.h"
#include "framework/CDialog.h"

class OVAboutDlg : public CDialog {
public:
    explicit OVAboutDlg(CWnd* parent = nullptr);

    const CBitmapButton& PictureButton() const { return picture_; }

protected:
    bool OnInitDialog() override;
    LRESULT OnHelp(WPARAM wParam, LPARAM lParam);

private:
    CBitmapButton picture_;
};
