/*
 * Links a page to the sheet that holds it. The document and its defaults are reached through the
 * sheet, and a null at one step is passed on by the next. OK and Cancel hand over to the sheet's
 * ApplyAll.
 */
#include "shell/PreferencePage.h"

#include "model/OVDocument.h"
#include "shell/PreferenceDialog.h"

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
    // The base handler goes first because ApplyAll ends the dialog.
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

