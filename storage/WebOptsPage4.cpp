/*
 * Edits eleven optional strings through one text field. current_ is the insertion point whose text
 * is on screen; each change of selection, and leaving the page, first saves the field into that
 * point.
 */
#include "storage/WebOptsPage4.h"

#include "storage/WebOpts.h"
#include "storage/WebOptsDlg.h"

IMPLEMENT_RUNTIME_CLASS(WebOptsPage4, WebOptsPage)

void WebOptsPage4::Load()
{
    HWND list = GetDlgItem(kLocations);
    for (const char* name : WebOpts::kInsertionNames)
        ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    ::SendMessageA(list, LB_SETCURSEL, 0, 0);
    // Makes the StoreCurrent inside SelectionChanged do nothing; otherwise the field's text at
    // load time could overwrite a point's markup.
    current_ = -1;
    SelectionChanged();
}

DWORD WebOptsPage4::WizardButtons() const { return PSWIZB_BACK | PSWIZB_NEXT; }

bool WebOptsPage4::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kLocations && HIWORD(wParam) == LBN_SELCHANGE) {
        SelectionChanged();
        return true;
    }
    return WebOptsPage::OnCommand(wParam, lParam);
}

void WebOptsPage4::StoreCurrent()
{
    if (current_ < 0 || current_ >= WebOpts::kInsertionCount)
        return;
    // Once a point has a string, clearing the field stores an empty string and does not make it
    // unset again.
    std::optional<std::string>& slot = Options().customHtml[size_t(current_)];
    const std::string text = ItemText(kCustomHtml);
    // A point without markup gets a string only when something was typed.
    if (slot || !text.empty())
        slot = text;
}

void WebOptsPage4::SelectionChanged()
{
    // Must run before current_ changes, or the old text would go into the newly selected point.
    StoreCurrent();
    current_ = int(::SendDlgItemMessageA(m_hWnd, kLocations, LB_GETCURSEL, 0, 0));
    const WebOpts& options = Options();
    const bool valid = current_ >= 0 && current_ < WebOpts::kInsertionCount;
    SetItemText(kCustomHtml, valid ? options.customHtml[size_t(current_)].value_or(std::string()) : std::string());
}

bool WebOptsPage4::OnKillActive()
{
    StoreCurrent();
    return WebOptsPage::OnKillActive();
}
