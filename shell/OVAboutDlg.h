// The About dialog: its OK button shows the splash picture.
#pragma once

#include "framework/CBitmapButton.h"
#include "framework/CDialog.h"

class OVAboutDlg : public CDialog {
public:
    explicit OVAboutDlg(CWnd* parent = nullptr);

    const CBitmapButton& PictureButton() const { return picture_; }

protected:
    // FIXME: WM_HELP opens help topic 22 once help topics exist.
    bool OnInitDialog() override;

private:
    CBitmapButton picture_;
};
