// The chart view's printing: the pages of its drawing for the framework's
// print job and preview, and one page tile per OnPrint (also for File >
// Print, which hangs its own job record on the job).
#include "view/OVChartWindow.h"

#include "foundation/imgPort.h"
#include "framework/CCmdUI.h"
#include "framework/CPrintInfo.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "shell/OVPrintDlg.h"
#include "view/OVPrintLayout.h"

#include <algorithm>
#include <memory>

// Sets up the print dialog with a page range worked out from the drawing's full size. Returning
// false stops the job before a dialog appears.
bool OVChartWindow::OnPreparePrinting(CPrintInfo* info)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!info || !document)
        return false;
    // Without a printer the document's page stands, so that the dialog can
    // say there is none.
    VPoint page = document->GetPageSize();
    document->GetPrinterPageSize(page);
    const int32_t scale = document->GetPrinterScale();
    // Both page sides are divisors below, so a zero must be turned away here.
    if (page.h <= 0 || page.v <= 0 || scale <= 0 || !drawing)
        return false;
    const VPoint size = drawing->GetSize();
    // The division rounds up so that a partly filled page counts: a drawing 2000 wide on pages of
    // 600 gives 3 + 1 = 4 columns, while 1800 gives exactly 3.
    const int32_t columns = size.h / page.h + (size.h % page.h != 0 ? 1 : 0);
    const int32_t rows = size.v / page.v + (size.v % page.v != 0 ? 1 : 0);
    auto dialog = std::make_unique<OVPrintDlg>(document, false, PD_NOSELECTION, nullptr);
    dialog->m_pd.nCopies = 1;
    dialog->m_pd.nMinPage = 1;
    // The field is a WORD, so the product is held to 1 to 65534, and an empty drawing still offers
    // one page. The number is provisional: OnBeginPrinting sets the range again from the used
    // area.
    dialog->m_pd.nMaxPage =
        document->GetPrinterSettings().fitToPage ? 1 : WORD(std::clamp<int32_t>(columns * rows, 1, 0xFFFE));
    dialog->SetDrawing(document, drawingNumber_, 0);
    info->ReplaceDialog(std::move(dialog));
    return DoPreparePrinting(info);
}

// Creates the job record that OnPrint reads from m_lpUserData and OnEndPrinting deletes. If it
// returns early it attaches no record.
void OVChartWindow::OnBeginPrinting(HDC printer, CPrintInfo* info)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!info || !document || !drawing)
        return;
    const OVPrinterSettings& settings = document->GetPrinterSettings();
    auto job = std::make_unique<OVPrintJobInfo>();
    // Fit to page ignores the user's scale and starts from 100. The zoom comes first because the
    // page size below is computed from it.
    job->printerZoom = OVPrintLayout::PrinterZoom(printer, settings.fitToPage ? 100 : settings.printScale);
    job->pageSize = OVPrintLayout::PrintablePageSize(printer, job->printerZoom);
    // Only real printing builds the tile index; a preview leaves it unbuilt.
    job->indexTiles = !info->m_bPreview;
    VRect bounds;
    // A drawing without a used area is given the bounds of one page, so the grid still has
    // something to divide.
    if (!OVPrintLayout::GetDrawingUsedBounds(drawing, bounds))
        bounds = VRect(0, 0, job->pageSize.v, job->pageSize.h);
    const int32_t count = OVPrintLayout::ComputePageGrid(job->pageSize, job->printerZoom, bounds,
                                                         settings.fitToPage != 0, job->columns, job->rows);
    info->SetMinPage(1);
    info->SetMaxPage(UINT(std::clamp<int32_t>(count, 1, 0xFFFE)));
    info->m_lpUserData = job.release();
}

// The current page number picks a tile, and the origin shift brings that tile to the page.
// Background, master items and objects are drawn in this order because later drawing covers
// earlier drawing.
void OVChartWindow::OnPrint(HDC printer, CPrintInfo* info)
{
    auto* job = info ? static_cast<OVPrintJobInfo*>(info->m_lpUserData) : nullptr;
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!job || !document || !drawing)
        return;
    const VRect page = OVPrintLayout::TileRect(int32_t(info->m_nCurPage), job->columns, job->pageSize, 1);
    imgPort* port = new imgPort;
    job->port = port;
    port->BeginDraw(printer, nullptr, true, 0);
    // SetZoom takes 16 bits, and without the limit 70000 would wrap to 4464.
    port->SetZoom(uint16_t(std::clamp<int32_t>(job->printerZoom, 1, 0xFFFF)));
    // The offset is the tile's corner negated: a tile with its left edge at 600 passes -600.
    port->SetOriginOffset(VPoint(int16_t(-page.top), int16_t(-page.left)));

    const OVDocDefaults* defaults = document->GetDefaults();
    const VColor& background = drawing->stored.background;
    const bool white = background.kind == VColor::kColor && background.red == 65535 && background.green == 65535 &&
                       background.blue == 65535;
    if (defaults && defaults->printBackground && !white && drawing->stored.backgroundFill != 1) {
        // The tile is widened by 5 on each side within the 16-bit range: a bottom of 32765 would
        // become 32770 and is held at 32767.
        const VRect grown(int16_t(std::max(page.top - 5, -32768)), int16_t(std::max(page.left - 5, -32768)),
                          int16_t(std::min(page.bottom + 5, 32767)), int16_t(std::min(page.right + 5, 32767)));
        port->DrawRectWith(grown, VColor(VColor::kColor, 65535, 65535, 65535), background, 1,
                           drawing->stored.backgroundFill, 1);
    }
    const int32_t count = std::max(job->rows, int32_t(1)) * std::max(job->columns, int32_t(1));
    OVDrawing::PlaceMasterItems(drawing, port, &page, &job->pageSize, count);
    // The page draws only the objects that meet its tile.
    if (job->indexTiles && !job->tiles.IsBuilt())
        job->tiles.Build(document, drawingNumber_, job->columns, job->rows, job->pageSize);
    // The index is built on the first printed page and kept in the job, so later pages only look
    // up their own tile.
    DrawObjects(port, &page, job->tiles.ObjectsOf(int32_t(info->m_nCurPage)));
    port->EndDraw();
    port->Release();
    job->port = nullptr;
}

// Deleting a null record does nothing, so a job that never got one may end here too. Clearing the
// pointer keeps a repeated call from deleting twice.
void OVChartWindow::OnEndPrinting(HDC, CPrintInfo* info)
{
    if (!info)
        return;
    delete static_cast<OVPrintJobInfo*>(info->m_lpUserData);
    info->m_lpUserData = nullptr;
}

void OVChartWindow::OnUpdateFilePrintPreview(CCmdUI* ui) { ui->Enable(!IsShapeEditing() && !IsMasterPage()); }
