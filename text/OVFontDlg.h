// The Text Attributes dialog: the system's font dialog on the template
// "MY_FONT_DLG", whose own font name, size and colour lists stay while the
// program's controls take the place of its styles and effects: three-state
// Bold, Italic and Underline buttons with Plain, the twelve justifications,
// Opaque or Transparent, and a sample pane. Fields the caller's mask calls
// not uniform open undecided and stay unchanged unless the user sets them.
#pragma once

#include "text/OVFontSample.h"
#include "text/OVTextAttr.h"

#include <windows.h>
#include <commdlg.h>

#include <string>

class CWnd;

class OVFontDlg {
public:
    static constexpr int kCommandId = 32035; // Format > Text Attributes...
    static constexpr char kTemplateName[] = "MY_FONT_DLG";
    static constexpr int kHelpTopic = 15;
    enum Control : int {
        kFontList = 1136,
        kSizeList = 1138,
        kColourList = 1139,
        kPlain = 1501,
        kItalic = 1502,
        kBold = 1503,
        kUnderline = 1504,
        kBackgroundList = 1505,
        kJustificationList = 1506,
        kSamplePane = 1507,
    };
    static constexpr int kSmallestSize = 2;
    static constexpr int kLargestSize = 1000;

    // `mask` names the fields of `record` that are uniform over the target.
    OVFontDlg(CWnd* parent, const OVTextAttr& record, OVTextAttrMask mask);
    OVFontDlg(const OVFontDlg&) = delete;
    OVFontDlg& operator=(const OVFontDlg&) = delete;

    // IDOK when the user confirmed, else IDCANCEL.
    INT_PTR DoModal();
    // The edited record; answers the mask of the fields the user left decided.
    OVTextAttrMask GetAttributes(OVTextAttr* record) const;

    // What the system dialog is given.
    const CHOOSEFONTA& Request() const { return m_request; }
    const LOGFONTA& LogFont() const { return m_logFont; }
    // The sample pane while the dialog runs.
    const OVFontSample& Sample() const { return m_sample; }
    // The dialog while it runs, null otherwise.
    HWND Window() const { return m_window; }
    // The dialog running on this thread, null when none.
    static OVFontDlg* Running();

private:
    static UINT_PTR CALLBACK HookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    UINT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    bool OnCommand(int id, int code);
    void OnStyleButton(int id);
    void UpdateSample();
    void ReadControls();
    // The font the name box stands for: the record's while it shows the
    // name it opened with, else the font of that name.
    int32_t FontOfName(const std::string& name) const;
    std::string ControlText(int id) const;
    int ScreenDpi() const;

    HWND m_owner = nullptr;
    HWND m_window = nullptr;
    OVTextAttr m_record;
    OVTextAttrMask m_mask = 0;
    LOGFONTA m_logFont = {};
    CHOOSEFONTA m_request = {};
    OVFontSample m_sample;
    std::string m_openingName;
    OVFontDlg* m_outer = nullptr;
};
