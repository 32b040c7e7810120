// What every page of the web export's wizard shares: the wizard's working
// record, the "loaded" flag (a page fills its controls from the record on
// its first activation only), the wizard buttons it asks for when it
// becomes active, and small control helpers.
#pragma once

#include "framework/CPropertyPage.h"

#include <string>

class WebOpts;
class WebOptsDlg;

class WebOptsPage : public CPropertyPage {
    DECLARE_RUNTIME_CLASS(WebOptsPage)

public:
    explicit WebOptsPage(UINT templateId) : CPropertyPage(templateId) {}

    bool IsLoaded() const { return loaded_; }

    // Fills the controls on the first activation, then sets the buttons.
    bool OnSetActive() override;

protected:
    WebOptsDlg* GetWizard() const;
    // The wizard's working record (a page is only shown inside one).
    WebOpts& Options() const;

    // Every edit takes as much text as the record's strings hold.
    bool OnInitDialog() override;
    // Fills the controls from the working record.
    virtual void Load() = 0;
    // PSWIZB_* flags of the page.
    virtual DWORD WizardButtons() const = 0;

    void SetItemText(int id, const std::string& text);
    // An unsigned number typed into an edit; 0 when it holds none.
    unsigned ItemNumber(int id) const;
    void SetItemNumber(int id, unsigned value);
    void ShowItem(int id, bool shown);
    void EnableItem(int id, bool enabled);

private:
    bool loaded_ = false;
};
