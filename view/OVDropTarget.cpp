/*
 * Receives OLE drags over a chart view, shows where the data would land and, at the drop, moves or
 * copies chart symbols or embeds another program's object. Data from a drag running in this
 * process is recognised by its stamp and shown through that drag's sizer; other data gets a
 * rectangle of the item's size. Feedback is a toggle, so it is erased at lastPoint_ before it
 * moves, the view scrolls or a drop is carried out, and feedbackShown_ records whether it is on
 * screen. OnDropEx chooses between DropOwn and DropOther.
 */
#include "view/OVDropTarget.h"

#include "commands/CreateSymbolCmd.h"
#include "foundation/VDragOutline.h"
#include "foundation/imgPort.h"
#include "framework/COleClientItem.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "storage/BuildObjectDescriptor.h"
#include "storage/HimetricUnits.h"
#include "storage/OVClipFormats.h"
#include "storage/OVClipPrivateRecord.h"
#include "storage/OVCntrItem.h"
#include "storage/OVDocumentClassId.h"
#include "view/OVChartDragOut.h"
#include "view/OVChartWindow.h"
#include "view/OVShapeSizer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

FORMATETC GlobalFormat(UINT format)
{
    return FORMATETC{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// A block of `format` from `data`, as many bytes as the block really holds.
bool ReadBlock(IDataObject* data, UINT format, std::vector<uint8_t>* bytes)
{
    FORMATETC wanted = GlobalFormat(format);
    STGMEDIUM medium = {};
    if (!data || !format || FAILED(data->GetData(&wanted, &medium)))
        return false;
    // From here the medium must be released, so a failure leaves `read` false instead of returning
    // early.
    bool read = false;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        const SIZE_T size = ::GlobalSize(medium.hGlobal);
        if (const auto* address = static_cast<const uint8_t*>(::GlobalLock(medium.hGlobal))) {
            bytes->assign(address, address + size);
            read = true;
            ::GlobalUnlock(medium.hGlobal);
        }
    }
    ::ReleaseStgMedium(&medium);
    return read;
}

int32_t LongAt(const std::vector<uint8_t>& bytes, uint32_t offset)
{
    // Copied bytewise because the offset need not be aligned. The caller must already know that
    // four bytes lie there.
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Another program's number held to a magnitude that fits 32 bits.
LONG Magnitude(int32_t value) { return value == INT32_MIN ? INT32_MAX : std::abs(value); }

VPoint Moved(VPoint point, VPoint by) { return VPoint(int16_t(point.v + by.v), int16_t(point.h + by.h)); }

} // namespace

bool OVDropTarget::ReadDescriptor(IDataObject* data, Descriptor* descriptor)
{
    std::vector<uint8_t> bytes;
    // The fixed fields below are read without further tests, so a block shorter than the header is
    // turned away first.
    if (!ReadBlock(data, OVClipFormats::ObjectDescriptor(), &bytes) ||
        bytes.size() < ObjectDescriptorLayout::kHeaderSize)
        return false;
    std::memcpy(&descriptor->clsid, bytes.data() + ObjectDescriptorLayout::kClassId, sizeof descriptor->clsid);
    // The sign of a size is dropped: -500 counts as 500.
    descriptor->himetric = SIZE{Magnitude(LongAt(bytes, ObjectDescriptorLayout::kWidth)),
                                Magnitude(LongAt(bytes, ObjectDescriptorLayout::kHeight))};
    descriptor->point = POINT{LongAt(bytes, ObjectDescriptorLayout::kX), LongAt(bytes, ObjectDescriptorLayout::kY)};
    return true;
}

bool OVDropTarget::Refuses() const
{
    return !view_ || !view_->GetOVDocument() || !view_->GetDrawing() || view_->IsShapeEditing() ||
           view_->IsMasterPage();
}

VPoint OVDropTarget::ToDocument(POINT client) const
{
    // VPoint holds 16-bit coordinates; without the clamp an x of 40000 would wrap to -25536.
    const LONG x = std::clamp<LONG>(client.x, -32768, 32767), y = std::clamp<LONG>(client.y, -32768, 32767);
    return view_->ConvertPoint(VPoint(int16_t(y), int16_t(x)), VModalityHost::kClient, VModalityHost::kDocument);
}

DWORD OVDropTarget::Effect(DWORD keyState) const
{
    // Control asks for a copy, otherwise a move.
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

SIZE OVDropTarget::ItemSizeOf(SIZE himetric) const
{
    const VPoint drawing = view_->GetDrawing()->GetSize();
    SIZE pixels = {0, 0};
    HimetricToPixels(nullptr, SIZE{Magnitude(himetric.cx), Magnitude(himetric.cy)}, &pixels);
    // A zero extent stays zero whatever the conversion made of it, so that the fallback below
    // catches it.
    if (himetric.cx == 0)
        pixels.cx = 0;
    if (himetric.cy == 0)
        pixels.cy = 0;
    // An item is never larger than the drawing, and an unknown side takes the drawing's whole
    // length: in a drawing 800 wide, both 1000 and 0 become 800.
    pixels.cx = std::clamp<LONG>(pixels.cx, 0, std::max<LONG>(1, drawing.h));
    pixels.cy = std::clamp<LONG>(pixels.cy, 0, std::max<LONG>(1, drawing.v));
    if (pixels.cx == 0)
        pixels.cx = std::max<LONG>(1, drawing.h);
    if (pixels.cy == 0)
        pixels.cy = std::max<LONG>(1, drawing.v);
    return pixels;
}

bool OVDropTarget::IsBelowDraggedSymbol(int32_t number) const
{
    const OVChartDragOut::Running* drag = OVChartDragOut::Current();
    // Only a drag from this same document can carry a symbol that this drawing hangs below.
    if (!drag || !view_ || view_->GetOVDocument() != drag->sourceDocument || !drag->transfer)
        return false;
    OVDocument* document = drag->sourceDocument;
    const OVDrawing* dragged = drag->transfer->GetDrawing(drag->transferDrawing);
    if (!dragged)
        return false;
    // Up through the parents; a damaged chain ends after as many steps as
    // there can be drawings.
    const OVDrawing* drawing = document->GetDrawing(number);
    for (int steps = 0; drawing && steps < 65536; ++steps) {
        const int32_t parent = drawing->stored.parentDrawing;
        // The top drawing, or one naming itself as parent, ends the search: nothing dragged lies
        // above.
        if (parent == 0 || parent == drawing->GetNumber())
            return false;
        // Say drawing 7 is under 4, and 4 is under source drawing 2. The walk goes from 7 to 4,
        // finds 2 as parent and asks whether the drag carries the symbol that 4 belongs to. If so,
        // a move would put that symbol inside its own child drawing.
        if (parent == drag->sourceDrawing) {
            // Through a symbol the drag carries (it keeps its id there).
            const OVObjectRecord* symbol = dragged->GetObject(drawing->stored.parentSymbol);
            return symbol && symbol->IsListed();
        }
        drawing = document->GetDrawing(parent);
    }
    return false;
}

OVShapeSizer* OVDropTarget::OwnTracker(IDataObject* data) const
{
    const OVChartDragOut::Running* drag = OVChartDragOut::Current();
    // Without a running drag there is no tracker to find, and the data is not read at all.
    if (!drag || !drag->sizer)
        return nullptr;
    std::vector<uint8_t> bytes;
    OVClipPrivateRecord record;
    if (!ReadBlock(data, OVClipFormats::PrivateData(), &bytes) || !record.Read(bytes.data(), bytes.size()))
        return nullptr;
    // The data is the running drag's when it names its transfer document;
    // handles and the tracker field are anyone's to write.
    return record.transferStamp == drag->stamp ? drag->sizer : nullptr;
}

VPoint OVDropTarget::ConstrainThroughTracker(VPoint point, bool draw) const
{
    const OVDrawing* drawing = view_->GetDrawing();
    const OVDocDefaults* defaults = view_->GetOVDocument()->GetDefaults();
    const VPoint size = drawing->GetSize();
    const VRect limits(0, 0, size.v, size.h);
    // Without defaults the point moves in single steps and does not snap.
    VPoint step(1, 1);
    bool snap = false;
    if (defaults) {
        // Grid sizes below 1 are raised to 1, so the tracker never gets a zero or negative step.
        step = VPoint(int16_t(std::max<int16_t>(1, defaults->gridHeight)), int16_t(std::max<int16_t>(1, defaults->gridWidth)));
        snap = defaults->snapToGrid != 0;
    }
    // The result is used as an offset from where the drag began, not as a position. With `draw`
    // set the call also toggles the tracker's outlines.
    return tracker_->ConstrainPoint(view_, point, 0, draw, limits, step, snap);
}

void OVDropTarget::DrawFeedbackRect(VPoint point, SIZE size)
{
    imgPort* port = view_ ? view_->AcquirePort() : nullptr;
    if (!port)
        return;
    // The rectangle is centred on the mouse, as DropOther centres the item. Halves round down, so
    // a width of 25 shows as 24.
    const LONG halfWidth = size.cx / 2, halfHeight = size.cy / 2;
    const VRect rect(int16_t(std::clamp<LONG>(point.v - halfHeight, -32768, 32767)),
                     int16_t(std::clamp<LONG>(point.h - halfWidth, -32768, 32767)),
                     int16_t(std::clamp<LONG>(point.v + halfHeight, -32768, 32767)),
                     int16_t(std::clamp<LONG>(point.h + halfWidth, -32768, 32767)));
    // Drawn by XOR: the same rectangle drawn a second time restores the pixels.
    port->DrawXorRect(rect, 1);
    view_->ReleasePort(port);
}

void OVDropTarget::ToggleFeedback(VPoint point)
{
    // Erasing repeats the drawing, so own_, tracker_ and itemSize_ must not change between the two
    // calls. Code that switches trackers erases first.
    if (own_ && tracker_)
        ConstrainThroughTracker(point, true);
    else
        DrawFeedbackRect(point, itemSize_);
}

DWORD OVDropTarget::OnDragEnter(IDataObject* data, DWORD keyState, POINT point)
{
    // Forgets the previous drag before any refusal, so that nothing of it is used for this one.
    data_.Reset();
    feedbackShown_ = 0;
    own_ = 0;
    tracker_ = nullptr;
    if (Refuses() || !data)
        return DROPEFFECT_NONE;
    const VPoint at = ToDocument(point);
    // A move into a drawing below a dragged symbol is refused; a copy may go there.
    if (IsBelowDraggedSymbol(view_->GetDrawingNumber()) && !(keyState & MK_CONTROL))
        return DROPEFFECT_NONE;
    Descriptor descriptor;
    if (!ReadDescriptor(data, &descriptor))
        return DROPEFFECT_NONE;
    // Set only once the data is accepted. While it is empty, OnDragOver, OnDragLeave and
    // OnDragScroll do nothing.
    data_ = VComPtr<IDataObject>::Retain(data);
    const bool ownClass = IsEqualCLSID(descriptor.clsid, kOVDocumentClassId) != 0;
    SIZE himetric = descriptor.himetric;
    if (!ownClass) {
        // The object's own extent, from a passing item of no drawing.
        himetric = SIZE{0, 0};
        // The item serves only to measure and is deleted either way. If it cannot be made or has
        // no extent, the zero size becomes the drawing's size in ItemSizeOf.
        auto* item = new OVCntrItem(view_->GetOVDocument());
        SIZE extent = {0, 0};
        if (item->CreateFromData(data, OLERENDER_DRAW) && item->GetExtent(&extent, DVASPECT_CONTENT))
            himetric = extent;
        item->Delete();
    }
    itemSize_ = ItemSizeOf(himetric);
    hotSpot_ = descriptor.point;
    descriptorFormat_ = GlobalFormat(OVClipFormats::ObjectDescriptor());
    lastPoint_ = at;
    // Only data of this document class is asked for a tracker; without one it is shown as a plain
    // rectangle.
    if (ownClass && (tracker_ = OwnTracker(data)) != nullptr)
        own_ = 1;
    ToggleFeedback(at);
    feedbackShown_ = 1;
    return Effect(keyState);
}

DWORD OVDropTarget::OnDragOver(DWORD keyState, POINT point)
{
    if (Refuses() || !data_)
        return DROPEFFECT_NONE;
    const VPoint at = ToDocument(point);
    Descriptor descriptor;
    if (!ReadDescriptor(data_.Get(), &descriptor))
        return DROPEFFECT_NONE;
    if (own_ && !OwnTracker(data_.Get())) {
        // The drag this process ran is over: what remains is data.
        if (feedbackShown_)
            ToggleFeedback(lastPoint_);
        // Cleared after the erase above, which still needs the tracker to undo what it drew.
        own_ = 0;
        tracker_ = nullptr;
        feedbackShown_ = 0;
    }
    // Asked on each call, since the Control key can change while the mouse rests.
    const bool below = IsBelowDraggedSymbol(view_->GetDrawingNumber()) && !(keyState & MK_CONTROL);
    if (below) {
        if (feedbackShown_)
            ToggleFeedback(lastPoint_);
        feedbackShown_ = 0;
        return DROPEFFECT_NONE;
    }
    // OLE keeps calling while the mouse is still; leaving the outline alone avoids flicker, and
    // the effect still follows the Control key.
    if (feedbackShown_ && at == lastPoint_)
        return Effect(keyState);
    if (feedbackShown_)
        ToggleFeedback(lastPoint_);
    scrollState_ = 0;
    lastPoint_ = at;
    ToggleFeedback(at);
    feedbackShown_ = 1;
    return Effect(keyState);
}

void OVDropTarget::OnDragLeave()
{
    // Only the feedback goes; data_ is kept until the next OnDragEnter. OnDropEx also calls this
    // to erase before it refuses or changes trackers.
    if (!data_ || !view_)
        return;
    if (feedbackShown_)
        ToggleFeedback(lastPoint_);
    feedbackShown_ = 0;
}

DWORD OVDropTarget::OnDragScroll(DWORD keyState, POINT point)
{
    if (Refuses() || !data_)
        return DROPEFFECT_NONE;
    // The feedback is erased before the pixels move, and drawn again by the
    // move that follows.
    const bool shown = feedbackShown_ != 0;
    if (shown)
        ToggleFeedback(lastPoint_);
    feedbackShown_ = 0;
    const DWORD scrolled = COleDropTarget::OnDragScroll(keyState, point);
    if (scrolled & DROPEFFECT_SCROLL) {
        // The rulers follow the scrolling.
        view_->InvalidateRulers();
    } else if (shown) {
        // Nothing scrolled, so the feedback returns to where it was.
        ToggleFeedback(lastPoint_);
        feedbackShown_ = 1;
    }
    return scrolled;
}

DWORD OVDropTarget::OnDropEx(IDataObject* data, DWORD dropDefault, DWORD dropList, POINT point)
{
    if (Refuses() || !data)
        return DROPEFFECT_NONE;
    // Below a dragged symbol only a copy goes, and only from a source that
    // allows one.
    if (IsBelowDraggedSymbol(view_->GetDrawingNumber()) &&
        (dropList == DROPEFFECT_MOVE || dropDefault != DROPEFFECT_COPY)) {
        // A refused drop still has to remove the outline.
        OnDragLeave();
        return DROPEFFECT_NONE;
    }
    Descriptor descriptor;
    if (!ReadDescriptor(data, &descriptor)) {
        OnDragLeave();
        return DROPEFFECT_NONE;
    }
    if (IsEqualCLSID(descriptor.clsid, kOVDocumentClassId)) {
        // The tracker is looked up afresh from the dropped data instead of relying on what
        // OnDragEnter found.
        if (OVShapeSizer* tracker = OwnTracker(data)) {
            if (!own_ || tracker_ != tracker) {
                // Entered as other data: that feedback goes first.
                OnDragLeave();
                own_ = 1;
                tracker_ = tracker;
            }
            return DropOwn(data, dropDefault, point);
        }
    }
    return DropOther(data, dropDefault, point);
}

DWORD OVDropTarget::DropOwn(IDataObject*, DWORD dropDefault, POINT point)
{
    const OVChartDragOut::Running* drag = OVChartDragOut::Current();
    OVDocument* document = view_->GetOVDocument();
    OVDrawing* drawing = view_->GetDrawing();
    // Erased before any test below can return, so no outline is left on the drawing.
    if (feedbackShown_)
        ToggleFeedback(lastPoint_);
    feedbackShown_ = 0;
    if (!drag || !drag->transfer || !tracker_->Outlines())
        return DROPEFFECT_NONE;
    const VPoint at = ToDocument(point);
    // Computes the constrained offset without drawing, so the drop lands where the feedback stood.
    const VPoint offset = ConstrainThroughTracker(at, false);
    // The copy goes where the selection's outlines are shown; the outlines
    // of lines stretching to symbols left behind do not move it.
    const VPoint topLeft = Moved(drag->origin, offset);
    const OVChartWindow* source = tracker_->View();
    // Document and drawing number are compared, not the view, so a second window on the same
    // drawing counts as the same place.
    const bool sameDrawing = source && source->GetOVDocument() == document &&
                             source->GetDrawingNumber() == view_->GetDrawingNumber();
    if (sameDrawing && dropDefault == DROPEFFECT_MOVE) {
        // An ordinary move: the tracker shows its outlines at the drop and,
        // once the drag returns, moves the objects there.
        tracker_->TrackTo(Moved(tracker_->Anchor(), offset), 0);
        // Answering none keeps the source from taking this for a move to elsewhere and removing
        // the originals.
        return DROPEFFECT_NONE;
    }
    // A copy of what the drag carries: the very objects, as Paste copies
    // them within one process.
    if (!drag->transfer->CopyDrawingObjects(drag->transferDrawing, document, drawing->GetNumber(), topLeft,
                                            view_->IsShapeEditing(), view_, true))
        return DROPEFFECT_NONE;
    // A move into another drawing is reported as such, which by OLE convention leaves removing the
    // originals to the source.
    return dropDefault;
}

DWORD OVDropTarget::DropOther(IDataObject* data, DWORD dropDefault, POINT point)
{
    if (feedbackShown_)
        ToggleFeedback(lastPoint_);
    feedbackShown_ = 0;
    OVDocument* document = view_->GetOVDocument();
    OVDrawing* drawing = view_->GetDrawing();
    COleClientItem::PrepareOleFormats();
    // OLE is asked first whether the data can become an embedded object, before an item is made.
    if (!document || !drawing || ::OleQueryCreateFromData(data) != S_OK)
        return DROPEFFECT_NONE;
    // Covers a drop whose size was not worked out on entry; an unreadable descriptor gives the
    // drawing's size.
    if (itemSize_.cx <= 0 || itemSize_.cy <= 0) {
        Descriptor descriptor;
        itemSize_ = ItemSizeOf(ReadDescriptor(data, &descriptor) ? descriptor.himetric : SIZE{0, 0});
    }
    const VPoint at = ToDocument(point);
    // Given a drawing number, the item also has an object in the drawing, so each failure below
    // must undo both.
    auto* item = new OVCntrItem(view_->GetDrawingNumber(), document);
    const OVObjectId object = item->GetObjectId();
    // An object id of 0 means there is no object to delete, only the item.
    if (object == 0 || !item->CreateFromData(data, OLERENDER_DRAW)) {
        item->Delete();
        if (object)
            drawing->DeleteObject(object);
        return DROPEFFECT_NONE;
    }
    item->ClearPendingSize();
    // Centres the item on the mouse but keeps it from starting above or left of the drawing: at 30
    // with a width of 100, -20 becomes 0.
    const LONG top = std::max<LONG>(0, at.v - itemSize_.cy / 2), left = std::max<LONG>(0, at.h - itemSize_.cx / 2);
    item->PlaceIn(OVCntrItem::PlacedPixelRect(*document, VPoint(int16_t(std::min<LONG>(top, 32767)), int16_t(std::min<LONG>(left, 32767))),
                                              int(itemSize_.cx), int(itemSize_.cy)));
    view_->SetSelectedItem(item);
    auto* command = new CreateSymbolCmd;
    // The object already exists, and the command takes it over as a creation. If any step fails,
    // the command is released and both item and object are removed, leaving the drawing without
    // the new symbol.
    if (!command->Init(drawing, false) || !command->AddObject(object) || !view_->PostCommand(command)) {
        command->Release();
        item->Delete();
        drawing->DeleteObject(object);
        return DROPEFFECT_NONE;
    }
    document->UpdateAllViews(nullptr);
    return dropDefault;
}
