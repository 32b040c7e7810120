/*
 * Runs a modal dialog whose messages reach a C++ object. DoModal passes the object as the creation
 * parameter, DialogProc binds it to the window at WM_INITDIALOG, and from then on each message
 * goes through WindowProc until WM_NCDESTROY unbinds it. DefWindowProc only sets defaultCalled_,
 * from which DialogProc tells the dialog manager whether the message was handled. OnInitDialog and
 * OnOK both use UpdateData, in opposite directions.
 */
#include "framework/CDialog.h"

#include "framework/CDataExchange.h"
#include "framework/CWinApp.h"
#include "framework/ModalSeam.h"

#include <vector>

IMPLEMENT_RUNTIME_CLASS(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : templateId_(templateId), parent_(parent) {}

CDialog::~CDialog()
{
    // An object that goes before its window must be unbound, or later messages would reach a dead
    // object.
    if (m_hWnd)
        Detach();
}

INT_PTR CDialog::DoModal()
{
    HWND owner = parent_ ? parent_->m_hWnd : AfxGetMainWindowHandle();
    return ModalSeam::RunModalDialog(owner, int(templateId_), DialogProc, reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(int result)
{
    if (m_hWnd)
        ::EndDialog(m_hWnd, result);
}

bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    // Fail leaves DoDataExchange by this exception, so members read before the bad value keep what
    // was read. Other exceptions pass through.
    try {
        DoDataExchange(&exchange);
    } catch (const CDataExchange::Failure&) {
        return false;
    }
    return true;
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true; // the system gives the first control the focus
}

void CDialog::OnOK()
{
    if (!UpdateData(true))
        return; // the dialog stays open on the value that did not pass
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT code = HIWORD(wParam);
    // A menu or accelerator command has no control handle, and an accelerator's code is 1, so the
    // code alone would miss it. Other notifications from a control numbered IDOK or IDCANCEL do
    // not close the dialog.
    if (code == BN_CLICKED || lParam == 0) {
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            return true;
        case IDCANCEL:
            OnCancel();
            return true;
        default:
            break;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CDialog::DefWindowProc(UINT, WPARAM, LPARAM)
{
    // The dialog manager does the default work when the procedure says it
    // did not handle the message.
    defaultCalled_ = true;
    return 0;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Taken before the message map, because the answer here tells the system whether to set the
    // first focus.
    if (message == WM_INITDIALOG)
        return OnInitDialog() ? TRUE : FALSE;
    return CWnd::WindowProc(message, wParam, lParam);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* dialog = dynamic_cast<CDialog*>(FromHandlePermanent(window));
    // Messages sent before WM_INITDIALOG find no object and are left to the dialog manager.
    if (!dialog && message == WM_INITDIALOG) {
        dialog = reinterpret_cast<CDialog*>(lParam);
        if (dialog)
            dialog->Attach(window);
    }
    if (!dialog)
        return FALSE;
    // Nothing may unwind through the system's dialog loop.
    try {
        // A handler may send messages that enter this procedure again. Each call starts with a
        // clear flag and puts the outer call's value back, so an inner default does not mark the
        // outer message as unhandled.
        bool outer = dialog->defaultCalled_;
        dialog->defaultCalled_ = false;
        LRESULT result = dialog->WindowProc(message, wParam, lParam);
        bool handled = !dialog->defaultCalled_;
        dialog->defaultCalled_ = outer;
        if (message == WM_NCDESTROY) {
            dialog->Detach();
            return FALSE;
        }
        if (message == WM_INITDIALOG)
            return result;
        // The return value of a dialog procedure says only whether the message was handled; the
        // sender's answer travels in DWLP_MSGRESULT.
        if (handled && result != 0)
            ::SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
        return handled ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

bool CDialog::IsChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

void CDialog::SetCheck(int id, bool on) { ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }

std::string CDialog::ItemText(int id) const
{
    HWND item = GetDlgItem(id);
    if (!item)
        return std::string();
    // One more byte than the text, for the terminating null.
    std::vector<char> text(size_t(::GetWindowTextLengthA(item)) + 1, '\0');
    ::GetWindowTextA(item, text.data(), int(text.size()));
    return text.data();
}
