// File > Print, the program's own print job, and the print preparation that
// the views share.
#include "view/OVWindow.h"

#include "framework/AfxMessageBox.h"
#include "framework/AppPrinterSelection.h"
#include "framework/CCmdUI.h"
#include "framework/CDocument.h"
#include "framework/CFileDialog.h"
#include "framework/CFrameWnd.h"
#include "framework/CPrintInfo.h"
#include "framework/CWinApp.h"
#include "framework/FrameworkIds.h"
#include "framework/ModalSeam.h"
#include "framework/PrintAbort.h"
#include "framework/PrintDevice.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "shell/OVPrintDlg.h"
#include "view/OVPrintLayout.h"
#include "view/OVPrintingDlg.h"

#include <cderr.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

constexpr UINT kOnPlace = 35473;
constexpr UINT kToPlace = 35474;
constexpr char kPrintErrorCaption[] = "Print Error";

// Gives the text for an extended error code of the print dialog. Code 0 means that no error was
// recorded, and its text speaks of Retry and Abort because the caller shows it in a box with those
// buttons. Codes not listed get the general text at the end.
const char* PrintErrorText(DWORD code)
{
    switch (code) {
    case 0:
        return "The printer driver has reported and unknown error. Choose Retry to try and print again, or Abort to "
               "stop printing.";
    case PDERR_SETUPFAILURE:
        return "The PrintDlg function failed to load the required resources.";
    case PDERR_PARSEFAILURE:
        return "The PrintDlg function failed to parse the strings in the [devices] section of the WIN.INI file.";
    case PDERR_RETDEFFAILURE:
        return "The PD_RETURNDEFAULT flag was specified in the Flags member of the PRINTDLG structure, but the "
               "hDevMode or hDevNames member was not NULL.";
    case PDERR_LOADDRVFAILURE:
        return "The PrintDlg function failed to load the device driver for the specified printer.";
    case PDERR_GETDEVMODEFAIL:
        return "The printer driver failed to initialize a DEVMODE structure. (This error code applies only to "
               "printer drivers written for Windows versions 3.0 and later.)";
    case PDERR_INITFAILURE:
        return "The PrintDlg function failed during initialization, and there is no more specific extended error "
               "code to describe the failure. This is the generic default error code for the function.";
    case PDERR_NODEVICES:
        return "No printer drivers were found.";
    case PDERR_NODEFAULTPRN:
        return "A default printer does not exist.";
    case PDERR_DNDMMISMATCH:
        return "The data in the DEVMODE and DEVNAMES structures describes two different printers.";
    case PDERR_CREATEICFAILURE:
        return "The PrintDlg function failed when it attempted to create an information context.";
    case PDERR_PRINTERNOTFOUND:
        return "The [devices] section of the WIN.INI file did not contain an entry for the requested printer.";
    case PDERR_DEFAULTDIFFERENT:
        return "You called the PrintDlg function with the DN_DEFAULTPRN flag specified in the wDefault member of "
               "the DEVNAMES structure, but the printer described by the other structure members did not match the "
               "current default printer.";
    default:
        return "The printer has reported and unknown error. Please make sure the printer is on and attatched "
               "correctly.";
    }
}

} // namespace

// Sees to it that the dialog in info has a printer DC, then fills in what the preview shows.
// Preview and direct printing look for a printer without asking, while an ordinary print puts up
// the document's dialog. A true result does not promise a DC, since the user may choose Ignore;
// OnFilePrint reports a null one as a failed start.
bool OVWindow::DoPreparePrinting(CPrintInfo* info)
{
    CPrintDialog* dialog = info ? info->GetDialog() : nullptr;
    OVDocument* document = GetOVDocument();
    // The sources are tried in order: a DC the dialog already has, the one the application names,
    // the stored defaults, and last the print dialog.
    if (dialog && (info->m_bPreview || info->m_bDirect)) {
        if (!dialog->GetPrinterDC()) {
            // A /pt start names its printer.
            if (CWinApp* app = AfxGetApp())
                if (HDC named = app->CreatePrintToDC())
                    dialog->AdoptPrinterDC(named);
        }
        if (!dialog->GetPrinterDC()) {
            const bool defaults = document ? document->GetPrinterDefaults(dialog->m_pd)
                                           : AppPrinterSelection::Instance().GetPrinterDeviceDefaults(dialog->m_pd);
            // The dialog comes up only when no defaults were found, and it needs a document;
            // without one the preparation ends here.
            if (!defaults && (!document || document->DoPrintDialog(dialog->m_pd) != IDOK))
                return false;
            // Defaults or an accepted dialog may fill m_pd and still leave no DC, so one is made
            // from them now. Failure here returns without the message further down.
            if (!dialog->GetPrinterDC() && !dialog->CreatePrinterDC())
                return false;
        }
        // On this path the full range replaces whatever was set before, even after the fallback
        // dialog.
        dialog->m_pd.nFromPage = dialog->m_pd.nMinPage;
        dialog->m_pd.nToPage = dialog->m_pd.nMaxPage;
    } else if (dialog) {
        // Set before the dialog so that it opens on the full range. Done afterwards, this would
        // wipe out the pages the user picked.
        dialog->m_pd.nFromPage = dialog->m_pd.nMinPage;
        dialog->m_pd.nToPage = dialog->m_pd.nMaxPage;
        if (!document || document->DoPrintDialog(dialog->m_pd) != IDOK)
            return false;
    }
    // Reached without a DC when there is no dialog at all or when an accepted one produced none; a
    // cancelled dialog has already returned.
    if (!dialog || !dialog->GetPrinterDC()) {
        const DWORD code = ModalSeam::LastPrintDialogError();
        HWND owner = AfxGetMainWindowHandle();
        // A recorded error is shown and ends the preparation. Only without a code does the user
        // get a choice.
        if (code != 0) {
            ModalSeam::ShowMessageBox(owner, PrintErrorText(code), kPrintErrorCaption, MB_OK | MB_ICONWARNING);
            return false;
        }
        const int answer = ModalSeam::ShowMessageBox(owner, PrintErrorText(0), kPrintErrorCaption,
                                                     MB_ABORTRETRYIGNORE | MB_ICONWARNING);
        if (answer == IDABORT)
            return false;
        // Retry makes one more attempt and gives up if that fails too. Ignore passes both tests
        // and goes on without a DC.
        if (answer == IDRETRY && (!dialog || !dialog->CreatePrinterDC()))
            return false;
    }
    if (CWinApp* app = AfxGetApp())
        info->m_nNumPreviewPages = app->m_nNumPreviewPages;
    info->m_strPageDesc = AfxLoadString(AFX_IDS_PREVIEWPAGEDESC);
    return true;
}

// Greyed without a document, because OnFilePrint would then return without doing anything.
void OVWindow::OnUpdateFilePrint(CCmdUI* ui) { ui->Enable(GetOVDocument() != nullptr); }

void OVWindow::OnPrintDirect() { CView::OnFilePrintDirect(); }

void OVWindow::OnPrintPreview() { CView::OnFilePrintPreview(); }
