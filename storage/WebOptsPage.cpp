/*
 * Gives the wizard's pages their shared behaviour. Each activation runs through OnSetActive, which
 * loads the controls if that has not been done, sets the derived page's buttons and then calls the
 * base class. Options needs a wizard, so OnSetActive makes sure of one before Load runs.
 */
#include "storage/WebOptsPage.h"

#include "storage/WebOpts.h"
#include "storage/WebOptsDlg.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_RUNTIME_CLASS(WebOptsPage, CPropertyPage)

namespace {

BOOL CALLBACK LimitEdit(HWND child, LPARAM)
{
    char name[16] = {};
    ::GetClassNameA(child, name, sizeof name);
    // Window class names ignore case, so the comparison does too.
    if (_stricmp(name, "Edit") == 0)
        ::SendMessageA(child, EM_LIMITTEXT, WebOpts::kLongestString, 0);
    // TRUE carries the enumeration on to the next child.
    return TRUE;
}

} // namespace

WebOptsDlg* WebOptsPage::GetWizard() const { return dynamic_cast<WebOptsDlg*>(GetSheet()); }

WebOpts& WebOptsPage::Options() const { return GetWizard()->Options(); }

bool WebOptsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    ::EnumChildWindows(m_hWnd, LimitEdit, 0);
    return true;
}

bool WebOptsPage::OnSetActive()
{
    if (!GetWizard())
        return false;
    if (!loaded_) {
        // Later activations skip Load, so going back to a page keeps what was typed there.
        loaded_ = true;
        Load();
    }
    GetWizard()->SetWizardButtons(WizardButtons());
    return CPropertyPage::OnSetActive();
}

void WebOptsPage::SetItemText(int id, const std::string& text) { ::SetDlgItemTextA(m_hWnd, id, text.c_str()); }

unsigned WebOptsPage::ItemNumber(int id) const
{
    // Digits only; a number too long for 32 bits is as large as can be.
    const std::string text = ItemText(id);
    // Only leading spaces are passed over: " 42 mm" gives 42, "-5" gives 0.
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos || text[first] < '0' || text[first] > '9')
        return 0;
    unsigned long long value = 0;
    for (size_t i = first; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + unsigned(text[i] - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return unsigned(value);
}

void WebOptsPage::SetItemNumber(int id, unsigned value)
{
    char text[16] = {};
    std::snprintf(text, sizeof text, "%u", value);
    SetItemText(id, text);
}

void WebOptsPage::ShowItem(int id, bool shown)
{
    if (HWND item = GetDlgItem(id))
        ::ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
}

void WebOptsPage::EnableItem(int id, bool enabled)
{
    if (HWND item = GetDlgItem(id))
        ::EnableWindow(item, enabled);
}
