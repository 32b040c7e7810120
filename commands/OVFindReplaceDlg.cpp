/*
 * Fills the search fields from the values the application remembers and, on OK, turns them into a
 * FindCmd posted to the view. The replace field follows its check box, through EnableReplace,
 * while the dialog is open. OnOK reads the controls afresh, so nothing typed is kept in members.
 */
#include "commands/OVFindReplaceDlg.h"

#include "commands/FindCmd.h"
#include "framework/AfxMessageBox.h"
#include "shell/HelpTopics.h"
#include "shell/OVApp.h"
#include "framework/CFrameWnd.h"
#include "view/OVWindow.h"

#include <algorithm>
#include <string>

OVFindReplaceDlg::OVFindReplaceDlg(OVWindow* view)
    : CDialog(kTemplateId, view ? view->GetParentFrame() : nullptr), view_(view),
      document_(view ? view->GetOVDocument() : nullptr), drawing_(view ? view->GetDrawingNumber() : 0)
{
}

bool OVFindReplaceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const OVApp* app = GetOVApp();
    HWND combo = GetDlgItem(kScopeCombo);
    // The texts are added in scope order, and the selected position is later passed on as the
    // scope number.
    for (UINT text = kFirstScopeText; text < kFirstScopeText + 3; ++text)
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AfxLoadString(text).c_str()));
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(app ? std::clamp<int32_t>(app->m_nFindScope, 0, 2) : 0), 0);
    // Without the application object the fields keep their template state.
    if (!app)
        return true;
    if (app->m_hasLastFind)
        ::SetDlgItemTextA(m_hWnd, kFindEdit, app->m_pszLastFind.c_str());
    ::CheckDlgButton(m_hWnd, kReplaceCheck, app->m_hasLastReplace ? BST_CHECKED : BST_UNCHECKED);
    if (app->m_hasLastReplace)
        ::SetDlgItemTextA(m_hWnd, kReplaceEdit, app->m_pszLastReplace.c_str());
    ::EnableWindow(GetDlgItem(kReplaceEdit), app->m_hasLastReplace);
    ::CheckDlgButton(m_hWnd, kReplaceAllCheck, app->m_bFindReplaceAll ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kPromptCheck, app->m_bFindPrompt ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kCaseCheck, app->m_bFindCaseSensitive ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kCloseWindowCheck, app->m_bFindCloseWindow ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void OVFindReplaceDlg::EnableReplace(bool focus)
{
    const bool on = IsChecked(kReplaceCheck);
    HWND edit = GetDlgItem(kReplaceEdit);
    ::EnableWindow(edit, on);
    // Selecting the old text lets the user type over it at once.
    if (on && focus) {
        ::SetFocus(edit);
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
    }
}

void OVFindReplaceDlg::OnOK()
{
    const std::string find = ItemText(kFindEdit);
    // With nothing to find the dialog stays open.
    if (find.empty())
        return;
    const std::string replace = IsChecked(kReplaceCheck) ? ItemText(kReplaceEdit) : std::string();
    // A checked box with an empty text counts as no replacement, and the command then receives
    // null instead of an empty string.
    const bool hasReplace = IsChecked(kReplaceCheck) && !replace.empty();
    const LRESULT scope = ::SendDlgItemMessageA(m_hWnd, kScopeCombo, CB_GETCURSEL, 0, 0);
    // The dialog owns the command until PostCommand accepts it; a missing view, a failed Init or a
    // refused post all lead to the delete below. A scope of -1, meaning no selection, is passed as
    // 0.
    auto* command = new FindCmd;
    if (view_ && command->Init(view_, find.c_str(), hasReplace ? replace.c_str() : nullptr, IsChecked(kReplaceAllCheck),
                               IsChecked(kPromptCheck), IsChecked(kCaseCheck), IsChecked(kCloseWindowCheck),
                               int32_t(scope < 0 ? 0 : scope), false) &&
        view_->PostCommand(command))
        posted_ = true;
    else
        delete command;
    // The dialog closes even when posting failed, so callers must ask Posted() and not rely on
    // IDOK.
    EndDialog(IDOK);
}

LRESULT OVFindReplaceDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        ShowHelpTopic(kHelpTopic);
        return TRUE;
    }
    // Taken here before the base class sees it, so the edit field is enabled or disabled on the
    // click itself.
    if (message == WM_COMMAND && LOWORD(wParam) == kReplaceCheck && HIWORD(wParam) == BN_CLICKED) {
        EnableReplace(true);
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
