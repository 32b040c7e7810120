// The Drawing Title dialog: shows a drawing's title for editing; OK stores
// the edited title (at most 255 characters), which retitles the drawing's
// windows, and marks the document modified. For a drawing that is gone the
// field stays empty and OK only accepts.
#pragma once

#include "framework/CDialog.h"

#include <cstdint>

class OVDocument;

class OVDrawingTitleDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1024;
    static constexpr int kTitleEdit = 1021;
    static constexpr int kPromptText = 1500;
    static constexpr int kHelpTopic = 24;
    static constexpr int kMaxTitle = 255;

    // `accepted` (when given) becomes 1 on OK and stays 0 otherwise.
    OVDrawingTitleDlg(OVDocument* document, int32_t drawing, HWND parent, int* accepted);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    OVDocument* document_;
    int32_t drawing_;
    int* accepted_;
};
