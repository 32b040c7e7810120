// A property sheet over the system's: pages added in order, one active at a
// time, each page's dialog made the first time it becomes active. DoModal
// runs the sheet modally over its owner through the modal seam, so a test
// drives the live sheet. In wizard mode the sheet shows Back, Next and
// Finish instead of tabs, and a wizard ended with Finish answers
// ID_WIZFINISH.
#pragma once

#include "framework/CWnd.h"

#include <prsht.h>

#include <string>
#include <vector>

class CPropertyPage;

class CPropertySheet : public CWnd {
    DECLARE_RUNTIME_CLASS(CPropertySheet)
    DECLARE_MESSAGE_MAP()

public:
    explicit CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    // Pages are added before DoModal; the sheet does not own them.
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return int(pages_.size()); }
    CPropertyPage* GetPage(int index) const;
    // The page shown now (before DoModal: the one it starts on).
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
    // Before DoModal: the page to start on; while running: switches to it.
    bool SetActivePage(int index);

    void SetWizardMode() { wizard_ = true; }
    bool IsWizard() const { return wizard_; }
    // PSWIZB_BACK, PSWIZB_NEXT, PSWIZB_FINISH, PSWIZB_DISABLEDFINISH.
    void SetWizardButtons(DWORD flags);
    // Presses a button of the running sheet (PSBTN_OK, PSBTN_CANCEL, ...).
    void PressButton(int button);

    // IDOK, IDCANCEL, ID_WIZFINISH or what EndDialog was given; -1 when the
    // sheet could not be made.
    virtual INT_PTR DoModal();
    // Ends the modal loop with `result` once the current message is done.
    void EndDialog(int result);
    // Whether the modal loop goes on: while the sheet has a window with a
    // current page and nothing ended it.
    virtual bool ContinueModal();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    // The sheet's window exists with its first page: the place to adjust it.
    virtual bool OnInitDialog() { return true; }

private:
    friend class CPropertyPage;
    // A page took the sheet's OK, a page its Cancel, the wizard finished.
    void PageApplied();
    void PageReset();
    void WizardFinished();
    void RunModalLoop();

    std::string caption_;
    CWnd* parent_;
    UINT startPage_;
    std::vector<CPropertyPage*> pages_;
    bool wizard_ = false;
    bool ended_ = false;
    INT_PTR result_ = IDCANCEL;
};
