// The notecard view's printing for the framework's print job and preview:
// its text frame in page tiles at the printer's zoom, each tile drawing the
// notecard as the view shows it when not editing.
#include "view/NoteCardWindow.h"

#include "foundation/imgPort.h"
#include "framework/CPrintInfo.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "shell/OVPrintDlg.h"
#include "symbols/SymbolManager.h"
#include "view/OVPrintLayout.h"

#include <algorithm>
#include <memory>

// Counts the pages for the print dialog from the document's page size; OnBeginPrinting counts them
// again from the printer's device context.
bool NoteCardWindow::OnPreparePrinting(CPrintInfo* info)
{
    OVDocument* document = GetOVDocument();
    if (!info || !document)
        return false;
    VPoint page = document->GetPageSize();
    document->GetPrinterPageSize(page);
    const int32_t scale = document->GetPrinterScale();
    if (page.h <= 0 || page.v <= 0 || scale <= 0 || !GetDrawing())
        return false;
    // What is typed is printed.
    if (IsTextEditing())
        EndTextEdit(false);
    // A partly filled page counts as a whole one: a frame 612 wide on pages 500 wide gives 612 /
    // 500 = 1 column plus 1 for the rest, while a frame exactly 500 wide gives 1.
    const int32_t width = textFrame_.right - textFrame_.left;
    const int32_t height = textFrame_.bottom - textFrame_.top;
    const int32_t columns = width / page.h + (width % page.h != 0 ? 1 : 0);
    const int32_t rows = height / page.v + (height % page.v != 0 ? 1 : 0);
    auto dialog = std::make_unique<OVPrintDlg>(document, false, PD_NOSELECTION, nullptr);
    dialog->m_pd.nCopies = 1;
    dialog->m_pd.nMinPage = 1;
    // An empty frame still offers one page, and the upper bound keeps the count within a WORD.
    dialog->m_pd.nMaxPage =
        document->GetPrinterSettings().fitToPage ? 1 : WORD(std::clamp<int32_t>(columns * rows, 1, 0xFFFE));
    dialog->SetDrawing(document, drawingNumber_, noteSymbol_);
    info->ReplaceDialog(std::move(dialog));
    return DoPreparePrinting(info);
}

void NoteCardWindow::OnBeginPrinting(HDC printer, CPrintInfo* info)
{
    OVDocument* document = GetOVDocument();
    if (!info || !document)
        return;
    const OVPrinterSettings& settings = document->GetPrinterSettings();
    // The record outlives this call: info carries it as a raw pointer to OnPrint, and
    // OnEndPrinting deletes it.
    auto job = std::make_unique<OVPrintJobInfo>();
    job->printerZoom = OVPrintLayout::PrinterZoom(printer, settings.fitToPage ? 100 : settings.printScale);
    job->pageSize = OVPrintLayout::PrintablePageSize(printer, job->printerZoom);
    const int32_t count = OVPrintLayout::ComputePageGrid(job->pageSize, job->printerZoom, textFrame_,
                                                         settings.fitToPage != 0, job->columns, job->rows);
    info->SetMinPage(1);
    info->SetMaxPage(UINT(std::clamp<int32_t>(count, 1, 0xFFFE)));
    info->m_lpUserData = job.release();
}

void NoteCardWindow::OnPrint(HDC printer, CPrintInfo* info)
{
    auto* job = info ? static_cast<OVPrintJobInfo*>(info->m_lpUserData) : nullptr;
    if (!job || job->columns < 1)
        return;
    // Pages count from 1 and run across a row before going down: with 3 columns, page 5 gives n =
    // 4, so column 1 of row 1.
    const int32_t n = int32_t(info->m_nCurPage) - 1;
    const int32_t column = n % job->columns;
    const int32_t row = n / job->columns;
    imgPort* port = new imgPort;
    job->port = port;
    port->BeginDraw(printer, nullptr, true, 0);
    port->SetZoom(uint16_t(std::clamp<int32_t>(job->printerZoom, 1, 0xFFFF)));
    // VPoint takes the vertical part first. The negative offset brings this page's tile to the
    // origin: with pages 700 high, row 1 gives -700. Clamping before the narrowing cast keeps a
    // far tile from wrapping to the other sign.
    port->SetOriginOffset(VPoint(int16_t(std::clamp<int32_t>(-row * job->pageSize.v, -32768, 32767)),
                                 int16_t(std::clamp<int32_t>(-column * job->pageSize.h, -32768, 32767))));
    OVDrawing* drawing = GetDrawing();
    const OVObjectRecord* record = drawing ? drawing->GetObject(noteSymbol_) : nullptr;
    SymbolManager* manager = drawing ? drawing->GetObjectManager(noteSymbol_) : nullptr;
    // Without the symbol or its fields the page stays blank, but the port still goes through
    // EndDraw and Release.
    if (record && manager && record->fieldsRecord)
        manager->DrawFieldValue(textFrame_, record->fieldsRecord, noteField_, port);
    port->EndDraw();
    port->Release();
    job->port = nullptr;
}

void NoteCardWindow::OnEndPrinting(HDC, CPrintInfo* info)
{
    if (!info)
        return;
    // Deleting null does nothing, and clearing the pointer keeps a second call from freeing the
    // record twice.
    delete static_cast<OVPrintJobInfo*>(info->m_lpUserData);
    info->m_lpUserData = nullptr;
}
