// The framework's print job of a view (command 57608 and a /p start) and the
// common part of every view's print preparation.
#include "framework/CView.h"

#include "framework/AfxMessageBox.h"
#include "framework/AppPrinterSelection.h"
#include "framework/CDocument.h"
#include "framework/CFileDialog.h"
#include "framework/CFrameWnd.h"
#include "framework/CPreviewWnd.h"
#include "framework/CPrintInfo.h"
#include "framework/CWinApp.h"
#include "framework/FrameworkIds.h"
#include "framework/PrintAbort.h"
#include "framework/PrintDevice.h"

#include <string>

// Leaves a printer device context and a page range in the job's dialog. A preview or direct job
// tries, in turn, a context already there, the printer of a /pt start, the defaults
// AppPrinterSelection gives, and only then the dialog; other jobs go straight to the dialog.
bool CView::DoPreparePrinting(CPrintInfo* info)
{
    CPrintDialog* dialog = info ? info->GetDialog() : nullptr;
    if (!dialog)
        return false;
    if (info->m_bPreview || info->m_bDirect) {
        if (!dialog->GetPrinterDC()) {
            // A /pt start names its printer.
            if (CWinApp* app = AfxGetApp())
                if (HDC named = app->CreatePrintToDC())
                    dialog->AdoptPrinterDC(named);
        }
        if (!dialog->GetPrinterDC()) {
            if (!AppPrinterSelection::Instance().GetPrinterDeviceDefaults(dialog->m_pd) &&
                dialog->DoModal() != IDOK)
                return false;
            if (!dialog->GetPrinterDC() && !dialog->CreatePrinterDC())
                return false;
        }
        // This kind of job covers all pages, even when the dialog had to be shown for a printer.
        dialog->m_pd.nFromPage = dialog->m_pd.nMinPage;
        dialog->m_pd.nToPage = dialog->m_pd.nMaxPage;
    } else {
        dialog->m_pd.nFromPage = dialog->m_pd.nMinPage;
        dialog->m_pd.nToPage = dialog->m_pd.nMaxPage;
        if (dialog->DoModal() != IDOK)
            return false;
    }
    return dialog->GetPrinterDC() != nullptr;
}

// With an unknown length, page 1 leaves m_bContinuePrinting alone and page 2 clears it, on which
// PrintJob stops before starting that page.
void CView::OnPrepareDC(HDC dc, CPrintInfo* info)
{
    if (!info) {
        OnPrepareDC(dc);
        return;
    }
    // A job that does not know its length prints one page.
    if (info->GetMaxPage() == 0xFFFF && info->m_nCurPage != 1)
        info->m_bContinuePrinting = false;
}

bool CView::PrintJob(bool direct)
{
    CPrintInfo info;
    info.m_bDirect = direct;
    if (!OnPreparePrinting(&info))
        return false;
    CPrintDialog* dialog = info.GetDialog();
    HDC dc = dialog ? dialog->GetPrinterDC() : nullptr;
    if (!dc)
        return false;

    // Declared here because the DOCINFOA below keeps a pointer into it, as it does into the title,
    // until StartDoc has run.
    std::string output;
    if (dialog->PrintToFile()) {
        const std::string extension = AfxLoadString(AFX_IDS_PRINTDEFAULTEXT);
        const std::string name = AfxLoadString(AFX_IDS_PRINTDEFAULT);
        const std::string filter = AfxLoadString(AFX_IDS_PRINTFILTER);
        CFileDialog files(false, extension.c_str(), name.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                          filter.c_str(), AfxGetMainWindowHandle());
        const std::string caption = AfxLoadString(AFX_IDS_PRINTCAPTION);
        files.SetTitle(caption.c_str());
        if (files.DoModal() != IDOK)
            return false;
        output = files.GetPathName();
    }

    std::string title = GetDocument() ? GetDocument()->GetTitle()
                        : GetParentFrame()           ? GetParentFrame()->GetWindowText()
                                                     : std::string();
    if (title.size() > 31)
        title.resize(31);
    DOCINFOA document = {};
    document.cbSize = sizeof(document);
    document.lpszDocName = title.c_str();
    document.lpszOutput = output.empty() ? nullptr : output.c_str();

    PrintDevice& device = PrintDevice::Current();
    PrintJobScope scope(dc);
    // Called before the page range is read, so a page limit the view sets here still counts. From
    // here on OnEndPrinting has to follow on each way out.
    OnBeginPrinting(dc, &info);
    if (device.StartDoc(dc, document) == SP_ERROR) {
        OnEndPrinting(dc, &info);
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return false;
    }

    // Puts the range in order and fits it to the document: 9 to 4 in a document of pages 1 to 6
    // becomes 4 to 9, then 4 to 6.
    UINT first = info.GetFromPage();
    UINT last = info.GetToPage();
    if (first > last)
        std::swap(first, last);
    if (first < info.GetMinPage())
        first = info.GetMinPage();
    if (last > info.GetMaxPage())
        last = info.GetMaxPage();
    bool failed = false;
    for (UINT page = first; page <= last && !failed; ++page) {
        info.m_nCurPage = page;
        // Asked before StartPage, so a view that ends the job here leaves no empty page behind.
        OnPrepareDC(dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        if (device.StartPage(dc) < 0) {
            failed = true;
            break;
        }
        HDC pageDC = device.PageDC(dc);
        // Prepared again because drawing goes to the context PageDC answers, which need not be dc.
        OnPrepareDC(pageDC, &info);
        OnPrint(pageDC, &info);
        if (device.EndPage(dc) < 0 || !PrintAbort::Proc(dc, 0))
            failed = true;
    }
    OnEndPrinting(dc, &info);
    // Only a failed or cancelled job is thrown away; one ended by m_bContinuePrinting is closed
    // normally and counts as printed.
    if (failed)
        device.AbortDoc(dc);
    else
        device.EndDoc(dc);
    return !failed;
}

void CView::OnFilePrintPreview()
{
    // On the heap because the preview window takes it over; when preparation fails it is freed on
    // return.
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = true;
    if (!OnPreparePrinting(info.get()) || !info->GetDialog() || !info->GetDialog()->GetPrinterDC())
        return;
    CPreviewWnd::Open(this, std::move(info));
}
