/*
 * Asks a modal yes, no or cancel question and reduces the dialog's result to one of those three
 * answers. WindowProc ends the dialog with IDNO for the No button, whose control id is kNoButton
 * instead.
 */
#include "commands/OVReplaceAskDlg.h"

#include "shell/HelpTopics.h"
#include "framework/CFrameWnd.h"
#include "view/OVWindow.h"

OVReplaceAskDlg::OVReplaceAskDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

int OVReplaceAskDlg::Ask(OVWindow* view)
{
    OVReplaceAskDlg dialog(view ? static_cast<CWnd*>(view->GetParentFrame()) : nullptr);
    const INT_PTR answer = dialog.DoModal();
    // A result other than IDYES or IDNO, such as that of a dialog that failed to open, counts as
    // Cancel.
    return answer == IDYES || answer == IDNO ? int(answer) : IDCANCEL;
}

LRESULT OVReplaceAskDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        ShowHelpTopic(kHelpTopic);
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDYES) {
            EndDialog(IDYES);
            return TRUE;
        }
        if (LOWORD(wParam) == kNoButton) {
            EndDialog(IDNO);
            return TRUE;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
