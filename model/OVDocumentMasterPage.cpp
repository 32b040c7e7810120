/*
 * Makes the document's master page on first request, then returns the same number while its record
 * exists, and keeps the page context for placing it.
 */
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVMasterPage.h"

#include "framework/AfxMessageBox.h"
#include "resources/resource.h"

int32_t OVDocument::MakeMasterPage()
{
    if (GetDrawing(m_masterPageDrawing))
        return m_masterPageDrawing;
    const int32_t number = NewDrawing(0, 0, false);
    OVDrawing* drawing = GetDrawing(number);
    if (!drawing)
        return 0;
    m_masterPageDrawing = number;
    drawing->stored.flags |= OVDrawingStoredPart::kOnAllPages;
    drawing->SetTitle(AfxLoadString(IDS_MASTER_PAGE_TITLE).c_str());
    drawing->SetSize(VPoint(kMasterPageHeight, kMasterPageWidth));
    return number;
}

void OVDocument::SetPlacementContext(int16_t page, int16_t count, int32_t drawing)
{
    m_placingMasterPage = 1;
    m_placingPageNumber = page;
    m_placingPageCount = count;
    m_placingDrawing = drawing;
}

void OVDocument::ClearPlacementContext()
{
    // Only the flag drops here; page, count and drawing keep their last values until the next
    // SetPlacementContext.
    m_placingMasterPage = 0;
}
