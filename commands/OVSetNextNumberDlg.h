// The Set Next Number dialog: the next symbol number of a chart view's
// drawing and the step it advances by. OK reads both texts into copies and
// stores them only when both are valid values; a text that is not keeps the
// dialog open with that text selected.
#pragma once

#include "framework/CDialog.h"
#include "model/OVValue.h"

#include <cstdint>
#include <string>

class OVWindow;

class OVSetNextNumberDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 106;
    static constexpr int kNextEdit = 1035;
    static constexpr int kStepEdit = 1047;
    static constexpr int kMaxText = 7;

    explicit OVSetNextNumberDlg(OVWindow* view);

    // A number as the numbering dialogs show it: the value's text, a
    // negative decimal with its sign.
    static std::string NumberText(const OVValue& value);
    // A value typed in place of `current`, of its kind: a plain number only
    // as a whole signed decimal. False, with `out` untouched, otherwise.
    static bool ReadValue(const char* text, const OVValue& current, OVValue* out);
    // The text of one of a dialog's edits, at most kMaxText characters.
    static std::string EditText(HWND dialog, int id);
    // Refuses the text of an edit: a beep, the focus and the whole text selected.
    static void RefuseEdit(HWND dialog, int id);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    OVWindow* view_;
    int32_t drawing_;
};
