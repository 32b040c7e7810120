/*
 * Moves the first page's settings between the wizard's WebOpts record and the dialog's controls.
 * Load fills the controls and OnKillActive writes them back when the page is left; Browse changes
 * only the folder field, so a chosen path reaches the record with the next OnKillActive. The
 * advanced box is also handed to the wizard on load, on each click and on leaving, because the
 * second page asks the wizard, not the record, whether more pages follow.
 */
#include "storage/WebOptsPage1.h"

#include "framework/CFileDialog.h"
#include "storage/WebOpts.h"
#include "storage/WebOptsDlg.h"

IMPLEMENT_RUNTIME_CLASS(WebOptsPage1, WebOptsPage)

namespace {

// In the order of the record's graphic format.
const char* const kFormats[] = {"JPeg File", "Windows Bitmap *", "BIF File *",
                                "PCX File *", "TGA File *",       "TIFF File *"};

} // namespace

void WebOptsPage1::Load()
{
    const WebOpts& options = Options();
    SetCheck(kAdvanced, options.advanced != 0);
    GetWizard()->SetAdvanced(options.advanced != 0);
    SetItemText(kFolder, options.exportFolder);
    HWND formats = GetDlgItem(kFormat);
    for (const char* format : kFormats)
        ::SendMessageA(formats, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format));
    // The list row is the stored number, so the combo box has to keep the order of kFormats. A
    // record holding 6 or -1 selects row 0, "JPeg File".
    const int format = options.graphicFormat >= 0 && options.graphicFormat < 6 ? options.graphicFormat : 0;
    ::SendMessageA(formats, CB_SETCURSEL, WPARAM(format), 0);
    SetCheck(kHierarchyFrame, options.hierarchyFrame != 0);
    SetCheck(kMasterItems, options.masterItems != 0);
    // The record stores the opposite of the box: noDrawingBackground 0 sets the box, and
    // OnKillActive inverts it again.
    SetCheck(kDrawingBackground, options.noDrawingBackground == 0);
}

DWORD WebOptsPage1::WizardButtons() const { return PSWIZB_NEXT; }

bool WebOptsPage1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kAdvanced:
            // At once, so that the next page shows Next or Finish.
            GetWizard()->SetAdvanced(IsChecked(kAdvanced));
            return true;
        case kBrowse:
            Browse();
            return true;
        default:
            break;
        }
    }
    return WebOptsPage::OnCommand(wParam, lParam);
}

void WebOptsPage1::Browse()
{
    const std::string folder = ItemText(kFolder);
    CFileDialog dialog(false, nullptr, folder.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "All Files (*.*)|*.*||", m_hWnd);
    dialog.SetTitle("Export HTML...");
    if (dialog.DoModal() == IDOK)
        SetItemText(kFolder, dialog.GetPathName());
}

bool WebOptsPage1::OnKillActive()
{
    WebOpts& options = Options();
    options.advanced = IsChecked(kAdvanced) ? 1 : 0;
    GetWizard()->SetAdvanced(options.advanced != 0);
    options.exportFolder = ItemText(kFolder);
    const LRESULT format = ::SendDlgItemMessageA(m_hWnd, kFormat, CB_GETCURSEL, 0, 0);
    // With nothing selected CB_GETCURSEL gives CB_ERR, which is -1, and format 0 is stored.
    options.graphicFormat = format >= 0 && format < 6 ? int32_t(format) : 0;
    options.hierarchyFrame = IsChecked(kHierarchyFrame) ? 1 : 0;
    options.masterItems = IsChecked(kMasterItems) ? 1 : 0;
    options.noDrawingBackground = IsChecked(kDrawingBackground) ? 0 : 1;
    return WebOptsPage::OnKillActive();
}
