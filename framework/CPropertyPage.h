// One page of a property sheet: a dialog from a resource template that the
// sheet makes the first time the page becomes active. The sheet's
// notifications become the virtual handlers: activation, leaving, OK (the
// sheet's OK or Apply), Cancel and the wizard's Back, Next and Finish.
#pragma once

#include "framework/CDialog.h"

#include <prsht.h>

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_RUNTIME_CLASS(CPropertyPage)
    DECLARE_MESSAGE_MAP()

public:
    explicit CPropertyPage(UINT templateId);
    ~CPropertyPage() override;

    // The sheet the page was added to; null before AddPage.
    CPropertySheet* GetSheet() const { return sheet_; }
    // The page's description for the system's sheet.
    PROPSHEETPAGEA MakePageDescription();

    // A page has no modal loop of its own.
    INT_PTR DoModal() override { return -1; }

    // The page becomes the active one: false refuses.
    virtual bool OnSetActive();
    // The page is left (for another page, OK or Finish): false keeps it.
    virtual bool OnKillActive();
    // The sheet's OK or Apply: base OnOK, then true to let the sheet close.
    virtual bool OnApply();
    // The sheet's Cancel: base OnCancel.
    virtual void OnReset();
    // Wizard buttons: 0 goes to the previous or next page, -1 stays, or a
    // page's template id to go to that page.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    // False keeps the wizard open.
    virtual bool OnWizardFinish();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    // The page's own work for OK and Cancel; the bases end nothing (the
    // sheet closes itself).
    void OnOK() override;
    void OnCancel() override;

private:
    friend class CPropertySheet;
    static INT_PTR CALLBACK PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSheetNotify(const NMHDR& header);

    CPropertySheet* sheet_ = nullptr;
};
