/*
 * Shows print progress in a modeless dialog and turns its Cancel button into the print job's abort
 * flag. Create clears that flag and records the dialog as the current one, the setters then write
 * into its items, and Destroy, also run by the destructor, undoes both. The setters do nothing
 * while there is no window.
 */
#include "view/OVPrintingDlg.h"

#include "framework/CWinApp.h"
#include "framework/PrintAbort.h"

OVPrintingDlg* OVPrintingDlg::current_ = nullptr;

OVPrintingDlg::~OVPrintingDlg() { Destroy(); }

bool OVPrintingDlg::Create(HWND parent)
{
    // Cleared before the window exists, so a Cancel from an earlier job cannot end this one.
    PrintAbort::ClearUserAbort();
    window_ = ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kTemplateId), parent, DialogProc,
                                   reinterpret_cast<LPARAM>(this));
    if (window_)
        current_ = this;
    return window_ != nullptr;
}

void OVPrintingDlg::Destroy()
{
    // The window may already be gone, for instance destroyed along with its parent, so the handle
    // is tested first.
    if (window_ && ::IsWindow(window_))
        ::DestroyWindow(window_);
    window_ = nullptr;
    // Another dialog may have become current since; its pointer must survive this one's end.
    if (current_ == this)
        current_ = nullptr;
}

void OVPrintingDlg::SetItemText(int id, const std::string& text)
{
    if (window_)
        ::SetDlgItemTextA(window_, id, text.c_str());
}

void OVPrintingDlg::Show()
{
    if (window_)
        ::ShowWindow(window_, SW_SHOW);
}

void OVPrintingDlg::Update()
{
    if (window_)
        ::UpdateWindow(window_);
}

void OVPrintingDlg::ShowPageLabel(const std::string& label)
{
    constexpr std::chrono::milliseconds kLabelInterval(50);
    const auto now = std::chrono::steady_clock::now();
    // With labels at 0, 20 and 60 ms, the first and third are shown. A skipped label neither moves
    // labelTime_ nor is kept for later.
    if (labelShown_ && now - labelTime_ < kLabelInterval)
        return;
    labelShown_ = true;
    labelTime_ = now;
    SetItemText(kPageItem, label);
    Update();
}

INT_PTR CALLBACK OVPrintingDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        CWinApp* app = AfxGetApp();
        if (app && !app->m_strAppName.empty())
            ::SetWindowTextA(dialog, app->m_strAppName.c_str());
        // Centred on its owner (the screen without one).
        RECT own = {};
        RECT area = {};
        ::GetWindowRect(dialog, &own);
        HWND owner = ::GetParent(dialog);
        if (!owner || !::GetWindowRect(owner, &area))
            ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        const int width = own.right - own.left;
        const int height = own.bottom - own.top;
        ::SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
                       area.top + (area.bottom - area.top - height) / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // TRUE lets the system give the focus to the default control.
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            // Only the flag is set here; the dialog stays open until Destroy.
            PrintAbort::SetUserAbort();
            ::EnableWindow(::GetDlgItem(dialog, IDCANCEL), FALSE);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
