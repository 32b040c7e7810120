// What every page of the Preferences sheet shares: the sheet it belongs to,
// the "shown" flag its OnInitDialog sets (a page never shown applies
// nothing), and OK and Cancel, which on any page apply or drop every page.
#pragma once

#include "framework/CPropertyPage.h"

class OVDocDefaults;
class OVDocument;
class PreferenceDialog;

class PreferencePage : public CPropertyPage {
    DECLARE_RUNTIME_CLASS(PreferencePage)

public:
    explicit PreferencePage(UINT templateId) : CPropertyPage(templateId) {}

    bool WasShown() const { return shown_; }
    // The page's apply step; nothing unless it was shown.
    virtual void Apply() = 0;

protected:
    PreferenceDialog* GetPreferences() const;
    OVDocument* GetDocument() const;
    // The document's defaults record; null without a document or record.
    OVDocDefaults* GetDefaults() const;

    // The base OK, then every page applied.
    void OnOK() override;
    // The base Cancel, then the sheet ends without applying.
    void OnCancel() override;

    void SetShown() { shown_ = true; }

private:
    bool shown_ = false;
};
