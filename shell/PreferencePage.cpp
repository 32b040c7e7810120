#include "shell/PreferencePage.h"

#include "model/OVDocument.h"
#include "shell/PreferenceDialog.h"

#include <vector>

IMPLEMENT_RUNTIME_CLASS(PreferencePage, CPropertyPage)

PreferenceDialog* PreferencePage::GetPreferences() const { return dynamic_cast<PreferenceDialog*>(GetSheet()); }

OVDocument* PreferencePage::GetDocument() const
{
    PreferenceDialog* sheet = GetPreferences();
    return sheet ? sheet->GetDocument() : nullptr;
}

OVDocDefaults* PreferencePage::GetDefaults() const
{
    OVDocument* document = GetDocument();
    return document ? document->GetDefaults() : nullptr;
}

void PreferencePage::OnOK()
{
    CPropertyPage::OnOK();
    if (PreferenceDialog* sheet = GetPreferences())
        sheet->ApplyAll(true);
}

void PreferencePage::OnCancel()
{
    CPropertyPage::OnCancel();
    if (PreferenceDialog* sheet = GetPreferences())
        sheet->ApplyAll(false);
}

bool PreferencePage::IsChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

void PreferencePage::SetCheck(int id, bool on) { ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }

std::string PreferencePage::ItemText(int id) const
{
    HWND item = GetDlgItem(id);
    if (!item)
        return std::string();
    std::vector<char> text(size_t(::GetWindowTextLengthA(item)) + 1, '\0');
    ::GetWindowTextA(item, text.data(), int(text.size()));
    return text.data();
}
