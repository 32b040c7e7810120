/*
 * Turns the sheet's notifications into virtual handlers, and their answers into the values the
 * system's sheet expects. MakePageDescription puts the object's address in lParam; PageProc takes
 * it back at WM_INITDIALOG and attaches the object to the new window. From then on WindowProc
 * picks out the sheet's WM_NOTIFY messages, and OnSheetNotify runs the handler and tells the sheet
 * object which result DoModal is to return.
 */
#include "framework/CPropertyPage.h"

#include "framework/CPropertySheet.h"
#include "framework/FrameworkIds.h"

IMPLEMENT_RUNTIME_CLASS(CPropertyPage, CDialog)

BEGIN_MESSAGE_MAP(CPropertyPage, CDialog)
END_MESSAGE_MAP()

CPropertyPage::CPropertyPage(UINT templateId) : CDialog(templateId) {}

CPropertyPage::~CPropertyPage() = default;

PROPSHEETPAGEA CPropertyPage::MakePageDescription()
{
    PROPSHEETPAGEA page = {};
    // The system walks an array of descriptions by their sizes.
    page.dwSize = sizeof(PROPSHEETPAGEA);
    // With no title flag set, the tab shows the caption of the dialog template.
    page.dwFlags = PSP_DEFAULT;
    page.hInstance = ::GetModuleHandleA(nullptr);
    page.pszTemplate = MAKEINTRESOURCEA(GetTemplateId());
    page.pfnDlgProc = PageProc;
    // The system copies the description but not the object, so the page must stay alive until the
    // sheet is gone.
    page.lParam = reinterpret_cast<LPARAM>(this);
    return page;
}

bool CPropertyPage::OnSetActive() { return true; }

// A failed UpdateData keeps the user on this page.
bool CPropertyPage::OnKillActive() { return UpdateData(true); }

bool CPropertyPage::OnApply()
{
    OnOK();
    return true;
}

void CPropertyPage::OnReset() { OnCancel(); }

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

LRESULT CPropertyPage::OnWizardBack() { return 0; }

LRESULT CPropertyPage::OnWizardNext() { return 0; }

bool CPropertyPage::OnWizardFinish() { return true; }

bool CPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // OK and Cancel belong to the sheet; a page's command is its own.
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CPropertyPage::OnSheetNotify(const NMHDR& header)
{
    switch (header.code) {
    case PSN_SETACTIVE:
        // -1 makes the system pass over this page to a neighbouring one.
        return OnSetActive() ? 0 : -1;
    case PSN_KILLACTIVE:
        // The sense turns round here: TRUE tells the system to stay, so a handler's false becomes
        // TRUE. PSN_WIZFINISH below works the same way.
        return OnKillActive() ? FALSE : TRUE;
    case PSN_APPLY: {
        const bool close = OnApply();
        // PageApplied records IDOK unless EndDialog has already given a result. A page that
        // refuses records nothing, and the sheet stays open.
        if (close && sheet_)
            sheet_->PageApplied();
        return close ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
    }
    case PSN_RESET:
        OnReset();
        if (sheet_)
            sheet_->PageReset();
        return 0;
    case PSN_WIZBACK:
        return OnWizardBack();
    case PSN_WIZNEXT:
        return OnWizardNext();
    case PSN_WIZFINISH: {
        const bool finish = OnWizardFinish();
        if (finish && sheet_)
            sheet_->WizardFinished();
        return finish ? FALSE : TRUE;
    }
    default:
        return 0;
    }
}

LRESULT CPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && lParam) {
        const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
        // Notifications from the page's own controls have another sender and go on to CDialog.
        if (header.hwndFrom == ::GetParent(m_hWnd)) {
            // The sheet reads the answer from the page's message result.
            const LRESULT result = OnSheetNotify(header);
            if (m_hWnd)
                ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
            return result;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

INT_PTR CALLBACK CPropertyPage::PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG && lParam && !FromHandlePermanent(dialog)) {
        // The system hands the page its copy of the page's description.
        auto* page = reinterpret_cast<CPropertyPage*>(reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->lParam);
        if (page)
            page->Attach(dialog);
        // DialogProc gets the object's address here, where the system had sent the description.
        return DialogProc(dialog, message, wParam, reinterpret_cast<LPARAM>(page));
    }
    return DialogProc(dialog, message, wParam, lParam);
}
