// The Find And Replace dialog of a chart or notecard view: the find text,
// the replace text when "Replace with" is checked, the scope and the
// options, all filled from the last search. Find posts the search on the
// view; Done closes without searching.
#pragma once

#include "framework/CDialog.h"

#include <cstdint>

class OVDocument;
class OVWindow;

class OVFindReplaceDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1023;
    static constexpr int kFindEdit = 1004;
    static constexpr int kReplaceEdit = 1005;
    static constexpr int kScopeCombo = 1006;
    static constexpr int kCloseWindowCheck = 1018;
    static constexpr int kReplaceCheck = 1037;
    static constexpr int kPromptCheck = 1038;
    static constexpr int kReplaceAllCheck = 1039;
    static constexpr int kCaseCheck = 1040;
    static constexpr int kHelpTopic = 16;
    static constexpr UINT kFirstScopeText = 35452;

    explicit OVFindReplaceDlg(OVWindow* view);

    // Whether Find posted a search.
    bool Posted() const { return posted_; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void EnableReplace(bool focus);

    OVWindow* view_;
    OVDocument* document_;
    int32_t drawing_;
    bool posted_ = false;
};
