// The "Replace?" question of find and replace: Yes replaces the shown
// occurrence, No skips it, Cancel ends the search.
#pragma once

#include "framework/CDialog.h"

class OVWindow;

class OVReplaceAskDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 307;
    static constexpr int kNoButton = 1000;
    static constexpr int kHelpTopic = 29;

    explicit OVReplaceAskDlg(CWnd* parent);

    // IDYES, IDNO or IDCANCEL, owned by the view's frame.
    static int Ask(OVWindow* view);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
