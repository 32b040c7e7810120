#include "framework/CPropertySheet.h"

#include "framework/CPropertyPage.h"
#include "framework/CWinApp.h"
#include "framework/FrameworkIds.h"
#include "framework/ModalSeam.h"

#include <commctrl.h>

namespace {

// Posted to a sheet that has started, for a test's handler; then posted
// after the handler, behind the buttons it pressed (which the system may
// post too), to cancel a sheet the handler left open.
constexpr UINT kRunSheetHandler = WM_APP + 0x3E2;
constexpr UINT kEndUnanswered = WM_APP + 0x3E3;

} // namespace

IMPLEMENT_RUNTIME_CLASS(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : caption_(caption ? caption : ""), parent_(parent), startPage_(selectPage)
{
}

CPropertySheet::~CPropertySheet()
{
    if (m_hWnd)
        DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    page->sheet_ = this;
    pages_.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)] : nullptr;
}

int CPropertySheet::GetActiveIndex() const
{
    if (!m_hWnd)
        return int(startPage_);
    HWND current = PropSheet_GetCurrentPageHwnd(m_hWnd);
    for (size_t i = 0; current && i < pages_.size(); ++i)
        if (pages_[i]->m_hWnd == current)
            return int(i);
    return -1;
}

bool CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= int(pages_.size()))
        return false;
    if (!m_hWnd) {
        startPage_ = UINT(index);
        return true;
    }
    return PropSheet_SetCurSel(m_hWnd, nullptr, index) != FALSE;
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    HWND sheet = m_hWnd;
    // The first page becomes active while the system makes the sheet, before
    // this object holds its window: the page's window leads to it.
    for (size_t i = 0; !sheet && i < pages_.size(); ++i)
        if (pages_[i]->m_hWnd)
            sheet = ::GetParent(pages_[i]->m_hWnd);
    if (sheet)
        PropSheet_SetWizButtons(sheet, flags);
}

void CPropertySheet::PressButton(int button)
{
    if (m_hWnd)
        PropSheet_PressButton(m_hWnd, button);
}

void CPropertySheet::EndDialog(int result)
{
    result_ = result;
    ended_ = true;
}

void CPropertySheet::PageApplied()
{
    if (!ended_)
        result_ = IDOK;
}

void CPropertySheet::PageReset()
{
    if (!ended_)
        result_ = IDCANCEL;
}

void CPropertySheet::WizardFinished()
{
    if (!ended_)
        result_ = ID_WIZFINISH;
}

bool CPropertySheet::ContinueModal()
{
    return !ended_ && m_hWnd && ::IsWindow(m_hWnd) && PropSheet_GetCurrentPageHwnd(m_hWnd) != nullptr;
}

bool CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The sheet's own buttons are the system's; only commands this class
    // maps are taken here.
    if (!GetMessageMap()->HasCommandHandler(LOWORD(wParam)))
        return false;
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRunSheetHandler) {
        ModalSeam::RunLiveSheetHandler(m_hWnd);
        if (m_hWnd)
            ::PostMessageA(m_hWnd, kEndUnanswered, 0, 0);
        return 0;
    }
    if (message == kEndUnanswered) {
        // Reached only while the sheet still runs: the handler left it open.
        if (ContinueModal())
            PressButton(PSBTN_CANCEL);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

INT_PTR CPropertySheet::DoModal()
{
    if (m_hWnd || pages_.empty())
        return -1;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    std::vector<PROPSHEETPAGEA> descriptions;
    descriptions.reserve(pages_.size());
    for (CPropertyPage* page : pages_)
        descriptions.push_back(page->MakePageDescription());
    HWND owner = parent_ ? parent_->m_hWnd : AfxGetMainWindowHandle();

    PROPSHEETHEADERA header = {};
    header.dwSize = PROPSHEETHEADERA_V1_SIZE;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_NOAPPLYNOW | (wizard_ ? PSH_WIZARD : 0);
    header.hwndParent = owner;
    header.hInstance = ::GetModuleHandleA(nullptr);
    header.pszCaption = caption_.c_str();
    header.nPages = UINT(descriptions.size());
    header.nStartPage = startPage_ < descriptions.size() ? startPage_ : 0;
    header.ppsp = descriptions.data();

    ended_ = false;
    result_ = IDCANCEL;
    HWND sheet = reinterpret_cast<HWND>(::PropertySheetA(&header));
    if (!sheet || sheet == reinterpret_cast<HWND>(-1))
        return -1;
    if (!SubclassWindow(sheet)) {
        ::DestroyWindow(sheet);
        return -1;
    }
    // Modal: the owner takes no input while the sheet runs.
    const bool ownerEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerEnabled)
        ::EnableWindow(owner, FALSE);
    RECT started = {};
    ::GetWindowRect(m_hWnd, &started);
    OnInitDialog();
    ModalSeam::PlaceStartedWindow(m_hWnd, started);
    ::ShowWindow(m_hWnd, SW_SHOW);
    if (ModalSeam::HasLiveSheetHandler())
        ::PostMessageA(m_hWnd, kRunSheetHandler, 0, 0);

    RunModalLoop();

    // The owner is enabled before the sheet goes, so that it is activated.
    if (ownerEnabled)
        ::EnableWindow(owner, TRUE);
    if (owner && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    if (m_hWnd)
        DestroyWindow();
    return result_;
}

void CPropertySheet::RunModalLoop()
{
    while (ContinueModal()) {
        MSG message;
        const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            // The program is quitting: the loop that waits for it sees it too.
            ::PostQuitMessage(int(message.wParam));
            break;
        }
        if (got < 0)
            break;
        if (!m_hWnd || !PropSheet_IsDialogMessage(m_hWnd, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }
}
