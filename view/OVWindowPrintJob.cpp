// File > Print: the program's own print job. It prints the view's drawing,
// its branch or the whole document, each drawing followed by its
// notecards, with copies and collation, under a Printing dialog whose
// Cancel ends the job after the current page.
#include "view/OVWindow.h"

#include "framework/AfxMessageBox.h"
#include "framework/CDocument.h"
#include "framework/CFileDialog.h"
#include "framework/CFrameWnd.h"
#include "framework/CPrintInfo.h"
#include "framework/CWinApp.h"
#include "framework/FrameworkIds.h"
#include "framework/PrintAbort.h"
#include "framework/PrintDevice.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "shell/OVPrintDlg.h"
#include "view/OVPrintLayout.h"
#include "view/OVPrintingDlg.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace {

// String-table ids for AfxLoadString. The text of kPageFormat is used as a printf format, so it
// must take one long and nothing else.
constexpr UINT kPageFormat = 35472;
constexpr UINT kOnPlace = 35473;
constexpr UINT kToPlace = 35474;

// Formats through the loaded resource text; the 64-byte buffer cuts a longer label to 63
// characters.
std::string PageLabel(long page)
{
    char text[64];
    std::snprintf(text, sizeof(text), AfxLoadString(kPageFormat).c_str(), page);
    return text;
}

// The job's hold on the screen: the main window disabled (and enabled
// again), the Printing dialog, the abort procedure. The main window takes
// input again before the dialog goes, so that the activation passes back
// to it (members end in reverse order).
class PrintingScreen {
public:
    // Both members exist before this body runs, so the dialog's window is created with the scope
    // already in force.
    PrintingScreen(HDC printer, HWND view) : scope_(printer) { dialog_.Create(view); }
    OVPrintingDlg& Dialog() { return dialog_; }

private:
    OVPrintingDlg dialog_;
    PrintJobScope scope_;
};

} // namespace

// Runs the job in three steps: OnPreparePrinting fills info and its dialog, an optional file
// dialog names the output, and PrintJobPages prints between StartDoc and EndDoc or AbortDoc.
// Cancelling either dialog leaves before anything has started.
void OVWindow::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    auto* dialog = dynamic_cast<OVPrintDlg*>(info.GetDialog());
    OVDocument* document = GetOVDocument();
    if (!dialog || !document)
        return;

    // Stays empty unless the job goes to a file; the tests for empty below then choose the
    // printer's port both for the job and for the place shown.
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
            return;
        output = files.GetPathName();
    }

    std::string title = GetDocument() ? GetDocument()->GetTitle()
                        : GetParentFrame()           ? GetParentFrame()->GetWindowText()
                                                     : std::string();
    // The cut title serves as the job's name and as the dialog's text: of 40 characters the first
    // 31 stay.
    if (title.size() > 31)
        title.resize(31);
    DOCINFOA documentInfo = {};
    documentInfo.cbSize = sizeof(documentInfo);
    // The structure only borrows these pointers, so title and output must stay alive and unchanged
    // until StartDoc has returned.
    documentInfo.lpszDocName = title.c_str();
    documentInfo.lpszOutput = output.empty() ? nullptr : output.c_str();
    const std::string place =
        output.empty() ? AfxLoadString(kOnPlace) + dialog->GetPortName() : AfxLoadString(kToPlace) + output;

    HDC printer = dialog->GetPrinterDC();
    PrintDevice& device = PrintDevice::Current();
    // Declared outside the block so that the failure message comes up only after the main window
    // takes input again.
    bool started = false;
    {
        PrintingScreen screen(printer, m_hWnd);
        OVPrintingDlg& printing = screen.Dialog();
        printing.SetItemText(OVPrintingDlg::kTitleItem, title);
        printing.SetItemText(OVPrintingDlg::kPlaceItem, place);
        printing.Show();
        printing.Update();
        // A null printer DC counts as a failed start, so neither EndDoc nor AbortDoc is called for
        // it.
        started = printer && device.StartDoc(printer, documentInfo) != SP_ERROR;
        if (started) {
            // False means a cancel as well as an error, and both drop the document with AbortDoc.
            // The user gets no message then; only a failed start shows one.
            const bool printed = PrintJobPages(info, *dialog, printer, printing, title);
            if (printed)
                device.EndDoc(printer);
            else
                device.AbortDoc(printer);
        }
        // Leaving the block enables the main window and ends the dialog.
    }
    if (!started) {
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return;
    }
    document->ResetPageFromPrinter();
}

// Prints inside a document that the caller has started and will end. The loops nest as passes,
// drawings, pages and repeats, with a drawing's notecards after its pages. The first failure
// returns false at once, leaving the rest of the job unprinted.
bool OVWindow::PrintJobPages(CPrintInfo& info, OVPrintDlg& dialog, HDC printer, OVPrintingDlg& printing,
                             const std::string& title)
{
    OVDocument* document = GetOVDocument();
    PrintDevice& device = PrintDevice::Current();
    const int copies = dialog.GetCopies();
    const bool collate = dialog.PrintCollate();
    // Collation repeats the whole job, otherwise each page repeats. Three copies of two pages come
    // out as 1 2 1 2 1 2 with three passes and one repeat, or as 1 1 1 2 2 2 with one pass and
    // three repeats. A count of zero or less prints once.
    const int passes = collate && copies > 0 ? int16_t(copies) : 1;
    const int32_t zoom = OVPrintLayout::PrinterZoom(printer, dialog.scaleToPage ? 100 : dialog.printScale);
    const VPoint page = OVPrintLayout::PrintablePageSize(printer, zoom);
    // The page grid needs a usable scale and a page with some area, so the job stops here before
    // any page is started.
    if (zoom < 5 || page.h < 1 || page.v < 1)
        return false;
    const int32_t ownDrawing = drawingNumber_;

    for (int pass = 0; pass < passes; ++pass) {
        // A range below 3 starts at the view's own drawing, a higher one at the document's top
        // drawing. Range 1 ends after that first drawing; the others go on through NextInWalk
        // until it gives 0.
        const int32_t start = dialog.printRange < 3 ? ownDrawing : document->GetTopDrawing();
        // A lower level that names a drawing already printed (a damaged
        // file's loop) ends the walk rather than printing for ever.
        std::set<int32_t> printed;
        for (int32_t number = start; number != 0;
             number = dialog.printRange == 1 ? 0 : OVPrintLayout::NextInWalk(document, start, number)) {
            if (!printed.insert(number).second)
                break;
            OVDrawing* drawing = document->GetDrawing(number);
            if (!drawing)
                return false;
            const std::string drawingTitle = drawing->GetTitle();
            printing.SetItemText(OVPrintingDlg::kTitleItem,
                                 drawingTitle.empty() ? title : title + "::" + drawingTitle);
            printing.Update();

            VRect bounds;
            // A drawing without used bounds is given one page's area, so that the grid still has
            // something to divide. VRect takes the vertical value before the horizontal one.
            if (!OVPrintLayout::GetDrawingUsedBounds(drawing, bounds))
                bounds = VRect(0, 0, page.v, page.h);
            OVPrintJobInfo job;
            job.pageSize = page;
            job.printerZoom = zoom;
            job.indexTiles = true;
            const int32_t count = OVPrintLayout::ComputePageGrid(job.pageSize, job.printerZoom, bounds,
                                                                 dialog.scaleToPage != 0, job.columns, job.rows);
            // The pointer is to a local of this loop round, so each way out from here on must
            // clear it before job ends.
            info.m_lpUserData = &job;

            int32_t first = 1;
            int32_t last = count;
            // From and to count only when the view's drawing is printed alone without notecards.
            // They may come reversed and are held to the pages there are: from 5 to 2 with four
            // pages prints 2 to 4. If both lie past the end, no page is printed.
            if (!dialog.printNotecards && dialog.printRange == 1 && number == ownDrawing) {
                const int32_t from = dialog.GetFromPage();
                const int32_t to = dialog.GetToPage();
                first = std::max<int32_t>(std::min(from, to), 1);
                last = std::min<int32_t>(std::max(from, to), count);
            }
            const int repeats = !collate && copies > 0 ? copies : 1;
            // As first is at least 1, a last of 0 skips the drawing's pages and leaves only the
            // notecard below.
            if (dialog.IsSingleNotecard())
                last = 0;

            for (int32_t pageNumber = first; pageNumber <= last; ++pageNumber) {
                for (int repeat = 0; repeat < repeats; ++repeat) {
                    info.m_nCurPage = UINT(pageNumber);
                    // Asked before StartPage, so that a view which clears m_bContinuePrinting
                    // stops the job without leaving a page begun.
                    static_cast<CView*>(this)->OnPrepareDC(printer, &info);
                    printing.ShowPageLabel(PageLabel(pageNumber));
                    if (!info.m_bContinuePrinting || device.StartPage(printer) < 0) {
                        info.m_lpUserData = nullptr;
                        return false;
                    }
                    HDC pageDC = device.PageDC(printer);
                    // The DC drawn on is fetched only after StartPage and may differ from the
                    // printer's, so it is prepared in its own right.
                    static_cast<CView*>(this)->OnPrepareDC(pageDC, &info);
                    // OnPrint takes no drawing number, so the view stands in for the page's
                    // drawing during this one call. The view's own number must be back before any
                    // return.
                    drawingNumber_ = number;
                    OnPrint(pageDC, &info);
                    drawingNumber_ = ownDrawing;
                    if (device.EndPage(printer) < 0 || !PrintAbort::Proc(printer, 0)) {
                        info.m_lpUserData = nullptr;
                        return false;
                    }
                }
            }
            // Cleared before the notecards, because PrintNotecard hands the same info to
            // OnPrepareDC and its pages do not belong to this grid.
            info.m_lpUserData = nullptr;

            if (dialog.printNotecards || dialog.IsSingleNotecard()) {
                // Printing all notecards wins over the single one. A single notecard sets symbol
                // to 0 after one round; otherwise the walk covers the drawing's listed objects,
                // and those without a notecard count as success.
                const bool single = dialog.IsSingleNotecard() && !dialog.printNotecards;
                OVObjectId symbol = single ? dialog.GetNotecardObject() : drawing->FirstObject(kFilterAllListed);
                while (symbol != 0) {
                    if (!PrintNotecard(number, symbol, zoom, page, info, printer, printing))
                        return false;
                    symbol = single ? 0 : drawing->NextObject(symbol, kFilterAllListed);
                }
            }
        }
    }
    return true;
}
