#include "storage/OVCntrItem.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVObjectPicture.h"
#include "storage/HimetricUnits.h"
#include "symbols/OVObjectKind.h"
#include "view/OVWindow.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A drawing grows to whole pages, at most this many across and down, and
// never past 16-bit coordinates.
constexpr int kMostPages = 25;
constexpr int kLargestCoordinate = 32767;

// The object that holds an item lets go of it: the item closes its object
// (unsaved: the object itself goes) and is deleted.
void ReleaseHeldItem(uint32_t pictureData)
{
    // Other views of items (the renderers' tests make their own) are not ours.
    auto* view = reinterpret_cast<OVEmbeddedItemView*>(uintptr_t(pictureData));
    if (auto* item = dynamic_cast<OVCntrItem*>(view))
        item->ReleaseFromObject();
}

const bool g_releaseInstalled = (SetEmbeddedItemRelease(&ReleaseHeldItem), true);

int Magnitude(LONG value) { return value >= 0 ? int(value) : value == LONG(0x80000000) ? 0x7FFFFFFF : int(-value); }

// One axis: the length held to [1, most] and the start moved back so that
// start + length stays within `most`.
void HoldToDrawing(int& start, int& length, int most)
{
    length = std::max(1, std::min(length, most));
    start = std::max(0, std::min(start, most - length));
}

} // namespace

IMPLEMENT_RUNTIME_CLASS(OVCntrItem, COleClientItem)

OVCntrItem::OVCntrItem(int32_t drawingNumber, OVDocument* document, OVObjectId objectId)
    : COleClientItem(document), drawingNumber_(drawingNumber), pendingSize_(1)
{
    (void)g_releaseInstalled;
    OVDrawing* drawing = document ? document->GetDrawing(drawingNumber) : nullptr;
    if (!drawing)
        return;
    if (objectId == 0)
        objectId = drawing->NewObject(kKindOleObject);
    OVObjectRecord* record = objectId ? drawing->GetObject(objectId) : nullptr;
    if (!record)
        return;
    objectId_ = objectId;
    record->kind = kKindOleObject;
    OVEmbeddedItemView::Attach(*record, this);
    record->bounds = VRect(0, 0, 50, 50);
    drawing->RedrawObject(objectId);
}

OVCntrItem::OVCntrItem(OVDocument* document) : COleClientItem(document) {}

OVCntrItem* OVCntrItem::Of(const OVObjectRecord& record)
{
    if (record.kind != kKindOleObject)
        return nullptr;
    return dynamic_cast<OVCntrItem*>(OVEmbeddedItemView::Of(record));
}

OVDocument* OVCntrItem::GetOVDocument() const { return dynamic_cast<OVDocument*>(GetDocument()); }

OVDrawing* OVCntrItem::Drawing() const
{
    OVDocument* document = GetOVDocument();
    return document && drawingNumber_ ? document->GetDrawing(drawingNumber_) : nullptr;
}

OVObjectRecord* OVCntrItem::Record() const
{
    OVDrawing* drawing = Drawing();
    OVObjectRecord* record = drawing && objectId_ ? drawing->GetObject(objectId_) : nullptr;
    // Only while the object still holds this item.
    return record && record->kind == kKindOleObject && OVEmbeddedItemView::Of(*record) == this ? record : nullptr;
}

void OVCntrItem::Delete(bool autoDelete)
{
    // An object that still holds the item holds nothing afterwards.
    if (OVObjectRecord* record = Record())
        OVEmbeddedItemView::Attach(*record, nullptr);
    drawingNumber_ = 0;
    objectId_ = 0;
    COleClientItem::Delete(autoDelete);
}

void OVCntrItem::ReleaseFromObject()
{
    drawingNumber_ = 0;
    objectId_ = 0;
    COleClientItem::Delete(true);
}

VRect OVCntrItem::PlacedRect(const OVDocument& document, VPoint topLeft, SIZE himetric)
{
    // Servers may give a negative extent (y up) or one far too large.
    return PlacedPixelRect(document, topLeft, HimetricToPixelsX(nullptr, Magnitude(himetric.cx)),
                           HimetricToPixelsY(nullptr, Magnitude(himetric.cy)));
}

VRect OVCntrItem::PlacedPixelRect(const OVDocument& document, VPoint topLeft, int width, int height)
{
    const VPoint page = document.GetPageSize();
    const int mostAcross = std::min(kLargestCoordinate, std::max(1, int(page.h) * kMostPages));
    const int mostDown = std::min(kLargestCoordinate, std::max(1, int(page.v) * kMostPages));
    int left = topLeft.h, top = topLeft.v, across = width, down = height;
    HoldToDrawing(left, across, mostAcross);
    HoldToDrawing(top, down, mostDown);
    return VRect(int16_t(top), int16_t(left), int16_t(top + down), int16_t(left + across));
}

bool OVCntrItem::PlaceAt(VPoint topLeft)
{
    SIZE extent = {0, 0};
    if (!GetExtent(&extent, GetDrawAspect() == DVASPECT_ICON ? DVASPECT_ICON : DVASPECT_CONTENT) &&
        !GetExtent(&extent, DVASPECT_CONTENT))
        return false;
    return PlaceAt(topLeft, extent);
}

bool OVCntrItem::PlaceAt(VPoint topLeft, SIZE himetric)
{
    OVDocument* document = GetOVDocument();
    return document && PlaceIn(PlacedRect(*document, topLeft, himetric));
}

bool OVCntrItem::PlaceIn(const VRect& rect)
{
    OVDrawing* drawing = Drawing();
    OVObjectRecord* record = Record();
    if (!drawing || !record)
        return false;
    drawing->RedrawObject(objectId_);
    record->bounds = rect;
    drawing->RedrawObject(objectId_);
    drawing->GrowToPages(record->bounds.BottomRight());
    return true;
}

// ---- The framework's item ------------------------------------------------------

void OVCntrItem::Activate(LONG verb, CView* view, MSG* message)
{
    if (GetDrawAspect() == DVASPECT_ICON)
        return;
    COleClientItem::Activate(verb, view, message);
}

void OVCntrItem::OnChange(OleNotification notification, DWORD parameter)
{
    COleClientItem::OnChange(notification, parameter);
    if (OVDocument* document = GetOVDocument()) {
        if (!document->IsClosing())
            document->UpdateAllViews(nullptr);
    }
}

void OVCntrItem::OnGetItemPosition(RECT& position)
{
    position = RECT{10, 10, 210, 210};
    auto* view = dynamic_cast<OVWindow*>(GetActiveView());
    const OVObjectRecord* record = Record();
    if (!view || !record)
        return;
    const VRect client = view->ConvertRect(record->bounds, 4, 2);
    position = RECT{client.left, client.top, client.right, client.bottom};
}

void OVCntrItem::OnDeactivateUI(bool undoable)
{
    COleClientItem::OnDeactivateUI(undoable);
    // An object active whenever it is shown hides when its user interface goes.
    if (GetMiscStatus(GetDrawAspect()) & OLEMISC_INSIDEOUT)
        DoVerb(OLEIVERB_HIDE, GetActiveView());
}

void OVCntrItem::OnShowItem()
{
    if (pendingSize_) {
        pendingSize_ = 0;
        OVObjectRecord* record = Record();
        SIZE extent = {0, 0};
        if (record && GetExtent(&extent, GetDrawAspect()))
            PlaceAt(record->bounds.TopLeft(), extent);
    }
    COleClientItem::OnShowItem();
}

bool OVCntrItem::GetShortTypeName(std::string* name)
{
    const std::wstring type = GetUserType(USERCLASSTYPE_SHORT);
    *name = NarrowName(type.c_str(), type.size());
    return !name->empty();
}

bool OVCntrItem::CanActivate()
{
    if (GetDrawAspect() == DVASPECT_ICON)
        return false;
    // Not while this document is itself edited in place in another program.
    if (OVDocument* document = GetOVDocument(); document && document->IsInPlaceActive())
        return false;
    return COleClientItem::CanActivate();
}

void OVCntrItem::OnActivate()
{
    if (GetDrawAspect() == DVASPECT_ICON)
        return;
    if (COleDocument* document = GetDocument()) {
        COleClientItem* active = document->GetInPlaceActiveItem(GetActiveView());
        if (active && active != this)
            active->Close(OLECLOSE_SAVEIFDIRTY);
    }
    COleClientItem::OnActivate();
}

bool OVCntrItem::OnChangeItemPosition(const RECT& position)
{
    // The object keeps its rectangle: the server is given the place it asked for.
    return COleClientItem::OnChangeItemPosition(position);
}
