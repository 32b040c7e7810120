// The base view's part in objects of other programs: the current container
// item, Insert New Object, and an item active in place that follows the
// view's focus and size.
#include "view/OVWindow.h"

#include "framework/AfxMessageBox.h"
#include "framework/COleInsertDialog.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "resources/resource.h"
#include "storage/OVCntrItem.h"
#include "view/OVChartWindow.h"

namespace {

// The wait cursor while an object of another program is made.
class WaitCursor {
public:
    WaitCursor() : previous_(::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)))) {}
    ~WaitCursor() { ::SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};

} // namespace

OVCntrItem* OVWindow::GetSelectedItem() const
{
    const OVDrawing* drawing = GetDrawing();
    const OVObjectRecord* record = drawing && selectedItemObject_ ? drawing->GetObject(selectedItemObject_) : nullptr;
    return record ? OVCntrItem::Of(*record) : nullptr;
}

void OVWindow::SetSelectedItem(OVCntrItem* item)
{
    selectedItemObject_ = item && item->GetDrawingNumber() == drawingNumber_ ? item->GetObjectId() : 0;
}

bool OVWindow::IsSelected(const COleClientItem* item) const
{
    return item && static_cast<const COleClientItem*>(GetSelectedItem()) == item;
}

void OVWindow::OnInsertObject()
{
    OVDocument* document = GetOVDocument();
    if (!document || !GetDrawing())
        return;
    COleInsertDialog dialog(IOF_SELECTCREATENEW, this);
    if (dialog.DoModal() != IDOK)
        return;
    WaitCursor wait;
    auto* item = new OVCntrItem(drawingNumber_, document);
    const OVObjectId object = item->GetObjectId();
    if (object == 0 || !dialog.CreateItem(item)) {
        // Nothing half made stays: neither the item nor its object.
        item->Delete();
        if (OVDrawing* drawing = GetDrawing(); drawing && object)
            drawing->DeleteObject(object);
        AfxMessageBox(IDS_OLE_CREATE_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (dialog.GetSelectionType() == COleInsertDialog::createNewItem)
        item->DoVerb(OLEIVERB_SHOW, this);
    SetSelectedItem(item);
    document->UpdateAllViews(nullptr);
    const auto* chart = dynamic_cast<const OVChartWindow*>(this);
    item->PlaceAt(chart ? chart->GetLastPress() : VPoint(0, 0));
    item->ClearPendingSize();
    // An object already active in place moves with its object.
    item->SetItemRects();
}

void OVWindow::OnSetFocus(HWND oldWindow)
{
    OVDocument* document = GetOVDocument();
    COleClientItem* active = document ? document->GetInPlaceActiveItem(this) : nullptr;
    if (active && active->GetItemState() == COleClientItem::activeUIState) {
        if (HWND window = active->GetInPlaceWindow()) {
            ::SetFocus(window);
            return;
        }
    }
    CScrollView::OnSetFocus(oldWindow);
}

void OVWindow::OnSize(UINT type, int width, int height)
{
    CScrollView::OnSize(type, width, height);
    if (OVDocument* document = GetOVDocument())
        if (COleClientItem* active = document->GetInPlaceActiveItem(this))
            active->SetItemRects();
}
