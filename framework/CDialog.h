// A dialog from a resource template with its own object: OnInitDialog fills
// the controls through DoDataExchange, OK reads them back and checks them
// before the dialog ends. DoModal runs it through the modal seam, so a test
// fills and presses the real dialog.
#pragma once

#include "framework/CWnd.h"

#include <string>

class CDataExchange;

class CDialog : public CWnd {
    DECLARE_RUNTIME_CLASS(CDialog)
    DECLARE_MESSAGE_MAP()

public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    UINT GetTemplateId() const { return templateId_; }
    // IDOK, IDCANCEL (or what EndDialog was given); -1 when the dialog
    // could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    // Fills the controls (false) or reads and checks them (true); false
    // when a value did not pass.
    bool UpdateData(bool saveAndValidate = true);
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    // A check box's or radio button's state, set and read.
    bool IsChecked(int id) const;
    void SetCheck(int id, bool on);
    // The text of a control; empty when the dialog has none of that id.
    std::string ItemText(int id) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange*) {}

    // The dialog procedure of every framework dialog: it binds the object
    // given with WM_INITDIALOG and passes each message to WindowProc.
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:

    UINT templateId_;
    CWnd* parent_;
    bool defaultCalled_ = false;
};
