// Pictures of a drawing: the metafile and bitmap that the clipboard, drag and
// drop and the embedding server hand out, the picture an embedded item
// becomes when it is copied, and the drawing of objects into a port that the
// picture-file and web exports set up. Objects are drawn through their
// managers on a port at 100 %, as the chart view draws them.
#include "model/OVDrawing.h"

#include "foundation/VDCSelection.h"
#include "foundation/VGdiObject.h"
#include "foundation/VMemoryDC.h"
#include "foundation/VPatternBrushTable.h"
#include "foundation/VSolidFill.h"
#include "foundation/VWindowDC.h"
#include "foundation/imgPort.h"
#include "model/OVDocument.h"
#include "storage/HimetricUnits.h"
#include "storage/OVEmbeddedItemView.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManager.h"

#include <algorithm>

namespace {

constexpr int32_t kFillSolid = 3;
constexpr int32_t kFillFirstPattern = 4;
constexpr int32_t kFillWhite = 2;

// How the walk draws the objects of one picture.
struct Walk {
    OVObjectFilter filter = kFilterListed;
    OVObjectId only = 0;         // just this object
    const std::vector<OVObjectId>* list = nullptr; // just these, in this order
    RECTL window = {0, 0, 0, 0}; // the window bounds handed to view objects
    bool iconsByManager = true;  // an item's iconic picture drawn by its manager
};

// Draws one embedded item: its iconic picture through the manager, else its
// view object in the object's place on the port's context.
void DrawEmbeddedItem(OVDrawing& drawing, OVObjectId id, const OVObjectRecord& record, SymbolManager& manager,
                      imgPort& port, const Walk& walk)
{
    OVEmbeddedItemView* item = OVEmbeddedItemView::Of(record);
    if (!item)
        return;
    if (walk.iconsByManager && item->KeepsIconPicture()) {
        manager.Draw(drawing.GetNumber(), id, &port);
        return;
    }
    IViewObject2* view = item->GetViewObject();
    if (!view)
        return;
    // The port moves and scales the object as it does every other.
    const RECT place = port.MapRect(record.bounds);
    const RECTL bounds = {place.left, place.top, place.right, place.bottom};
    view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, port.GetDrawDC(), &bounds, &walk.window, nullptr, 0);
}

// Draws the objects in stacking order. False when one has no manager.
bool DrawObjects(OVDrawing& drawing, imgPort& port, const Walk& walk)
{
    OVDocument* document = drawing.GetOwnerDocument();
    if (!document)
        return false;
    const auto draw = [&](OVObjectId id) {
        const OVObjectRecord* record = drawing.GetObject(id);
        if (!record)
            return false;
        // A group draws its members itself.
        if (record->groupId != 0 && !walk.only)
            return true;
        SymbolManager* manager = document->GetSymbolManager(record->kind);
        if (!manager)
            return false;
        if (record->kind == kKindOleObject)
            DrawEmbeddedItem(drawing, id, *record, *manager, port, walk);
        else
            manager->Draw(drawing.GetNumber(), id, &port);
        return true;
    };
    if (walk.list) {
        for (OVObjectId id : *walk.list)
            if (!draw(id))
                return false;
        return true;
    }
    const OVObjectId first = walk.only ? walk.only : drawing.FirstObject(walk.filter);
    for (OVObjectId id = first; id != 0; id = walk.only ? 0 : drawing.NextObject(id, walk.filter))
        if (!draw(id))
            return false;
    return true;
}

// The drawing's background over `frame`. A whole drawing is painted as the
// chart view shows it: no fill shows as white. Objects lie on what the
// drawing's own fill paints, which for no fill is nothing.
void PaintBackground(const OVDrawing& drawing, imgPort& port, const VRect& frame, bool asTheViewShowsIt)
{
    HDC dc = port.GetDrawDC();
    const int32_t kind = drawing.stored.backgroundFill;
    const COLORREF colour = drawing.stored.background.ToColorRef();
    const RECT area = port.MapRect(frame);
    if (kind == kFillSolid) {
        FillSolidRect(dc, area, colour);
        return;
    }
    if (kind >= kFillFirstPattern) {
        // In the pattern's colours on white; a pattern that cannot be had
        // paints nothing, as in the view.
        VGdiObject<HBRUSH> pattern(CreateColouredPatternBrush(kind, colour, RGB(255, 255, 255)));
        if (pattern)
            ::FillRect(dc, &area, pattern.Get());
        return;
    }
    if (asTheViewShowsIt || kind == kFillWhite)
        FillSolidRect(dc, area, RGB(255, 255, 255));
}

// Whether PaintBackground covers its frame whatever the fill's pattern.
bool PaintsEveryPixel(const OVDrawing& drawing)
{
    return drawing.stored.backgroundFill == kFillSolid || drawing.stored.backgroundFill == kFillWhite;
}

bool HoldsPicturesOrItems(const OVDrawing& drawing, OVObjectFilter filter)
{
    for (OVObjectId id = drawing.FirstObject(filter); id != 0; id = drawing.NextObject(id, filter)) {
        const OVObjectRecord* record = drawing.GetObject(id);
        if (record && (record->kind == kKindOleObject || record->kind == kKindMetafile))
            return true;
    }
    return false;
}

// The union of the managers' bounds of the objects of `filter`; false when
// there is none, or one has no manager or no bounds.
bool ObjectSetFrame(const OVDrawing& drawing, OVObjectFilter filter, VRect* frame)
{
    OVDocument* document = drawing.GetOwnerDocument();
    bool any = false;
    VRect all;
    for (OVObjectId id = drawing.FirstObject(filter); id != 0; id = drawing.NextObject(id, filter)) {
        const OVObjectRecord* record = drawing.GetObject(id);
        SymbolManager* manager = record && document ? document->GetSymbolManager(record->kind) : nullptr;
        VRect bounds;
        if (!manager || !manager->GetBounds(drawing.GetNumber(), id, &bounds))
            return false;
        if (!any) {
            all = bounds;
            any = true;
            continue;
        }
        all.top = std::min(all.top, bounds.top);
        all.left = std::min(all.left, bounds.left);
        all.bottom = std::max(all.bottom, bounds.bottom);
        all.right = std::max(all.right, bounds.right);
    }
    *frame = all;
    return any;
}

VRect WholeDrawingFrame(const OVDrawing& drawing)
{
    const VPoint size = drawing.GetSize();
    return VRect(0, 0, size.v, size.h);
}

OVObjectFilter ObjectSetFilter(bool unlockedOnly)
{
    return unlockedOnly ? OVObjectFilter(kFilterListedUnlocked) : OVObjectFilter(kFilterListed);
}

// Every listed object, or the listed and selected ones.
OVObjectFilter PortFilter(bool selectedOnly)
{
    return selectedOnly ? OVObjectFilter(kFilterAllListed | kFilterSelected) : OVObjectFilter(kFilterAllListed);
}

} // namespace

HGLOBAL OVDrawing::RenderMetafilePict(bool wholeDrawing, bool unlockedOnly, OVObjectId object)
{
    PictureContent content;
    VRect frame;
    bool background = true;
    if (wholeDrawing) {
        content.filter = kFilterAllListed;
        content.wholeDrawing = true;
        frame = WholeDrawingFrame(*this);
    } else if (object != 0) {
        const OVObjectRecord* record = GetObject(object);
        SymbolManager* manager = record && document ? document->GetSymbolManager(record->kind) : nullptr;
        VRect bounds;
        if (!manager || !manager->GetBounds(number, object, &bounds))
            return nullptr;
        // The object at the origin: the frame and everything drawn move there.
        content.object = object;
        content.shift = VPoint(int16_t(-bounds.top), int16_t(-bounds.left));
        frame = VRect(0, 0, int16_t(bounds.Height()), int16_t(bounds.Width()));
        background = false;
    } else {
        content.filter = ObjectSetFilter(unlockedOnly);
        if (!ObjectSetFrame(*this, content.filter, &frame))
            return nullptr;
        // Pictures and embedded items over a background could not show what
        // lies under the copy in the program it goes to.
        background = !HoldsPicturesOrItems(*this, content.filter);
    }

    HMETAFILE metafile = RecordMetafile(frame, content, background);
    if (!metafile)
        return nullptr;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
    auto* picture = block ? static_cast<METAFILEPICT*>(::GlobalLock(block)) : nullptr;
    if (!picture) {
        if (block)
            ::GlobalFree(block);
        ::DeleteMetaFile(metafile);
        return nullptr;
    }
    picture->mm = MM_ANISOTROPIC;
    picture->xExt = PixelsToHimetricX(nullptr, frame.Width());
    picture->yExt = PixelsToHimetricY(nullptr, frame.Height());
    picture->hMF = metafile;
    ::GlobalUnlock(block);
    return block;
}

HMETAFILE OVDrawing::RecordMetafile(const VRect& frame, const PictureContent& content, bool backgroundAllowed)
{
    // Text is measured on the screen: a metafile context measures nothing.
    VWindowDC screen(nullptr);
    HDC dc = ::CreateMetaFileA(nullptr);
    if (!dc)
        return nullptr;
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc, frame.Width(), frame.Height(), nullptr);
    ::SetWindowOrgEx(dc, frame.left, frame.top, nullptr);

    imgPort port;
    port.BeginDraw(dc, nullptr, false, 0);
    port.SetVisibleRect(VRect(0, 0, frame.bottom, frame.right));
    port.SetMeasureDC(screen.Get());
    port.SetOnScreen(false);
    // Metafile pictures inside go in as bitmaps: a metafile cannot map them.
    port.SetDrawsIntoMetafile(true);
    port.SetOriginOffset(content.shift);
    if (backgroundAllowed)
        PaintBackground(*this, port, frame, content.wholeDrawing);

    Walk walk;
    walk.filter = content.filter;
    walk.only = content.object;
    walk.window = RECTL{frame.left, frame.top, frame.right, frame.bottom};
    walk.iconsByManager = true;
    const bool drawn = DrawObjects(*this, port, walk);
    port.EndDraw();
    HMETAFILE metafile = ::CloseMetaFile(dc);
    if (!drawn && metafile) {
        ::DeleteMetaFile(metafile);
        return nullptr;
    }
    return metafile;
}

HBITMAP OVDrawing::RenderBitmap(bool wholeDrawing, bool unlockedOnly)
{
    VRect frame;
    Walk walk;
    if (wholeDrawing) {
        walk.filter = kFilterAllListed;
        frame = WholeDrawingFrame(*this);
    } else {
        walk.filter = ObjectSetFilter(unlockedOnly);
        if (!ObjectSetFrame(*this, walk.filter, &frame))
            return nullptr;
    }
    const int width = frame.Width(), height = frame.Height();
    if (width <= 0 || height <= 0)
        return nullptr;

    // The bitmap takes the colours of the screen the main window is on.
    VWindowDC reference(OVDocument::MainWindow());
    VMemoryDC memory(reference.Get());
    if (!reference || !memory)
        return nullptr;
    VGdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(reference.Get(), width, height));
    if (!bitmap)
        return nullptr; // too large for memory, a whole drawing of many pages
    HDC dc = memory.Get();
    bool drawn = false;
    {
        VDCSelection selected(dc, bitmap.Get());
        if (!selected.Selected())
            return nullptr;
        // White where the background paints nothing. A large bitmap costs
        // most when its memory is first written: it is written once.
        if (!PaintsEveryPixel(*this))
            ::PatBlt(dc, 0, 0, width, height, WHITENESS);

        // The frame's top-left becomes the bitmap's first pixel through the
        // port's offset, not a window origin of the context: pictures inside
        // map their own origins from the context's, and the view objects'
        // bounds and window bounds then share the bitmap's pixels.
        imgPort port;
        port.BeginDraw(dc, nullptr, false, 0);
        port.SetVisibleRect(VRect(0, 0, int16_t(height), int16_t(width)));
        port.SetOnScreen(false);
        port.SetOriginOffset(VPoint(int16_t(-frame.top), int16_t(-frame.left)));
        PaintBackground(*this, port, frame, false);
        walk.window = RECTL{0, 0, width, height};
        walk.iconsByManager = false;
        drawn = DrawObjects(*this, port, walk);
        port.EndDraw();
    }
    return drawn ? bitmap.Detach() : nullptr;
}

bool OVDrawing::DrawObjectsToPort(imgPort* port, const VRect& frame, bool selectedOnly, bool paintBackground,
                                  bool withMasterItems, const std::vector<OVObjectId>* only)
{
    if (!port)
        return true;
    if (paintBackground)
        PaintBackground(*this, *port, frame, false);
    if (withMasterItems) {
        // The frame is one page of its own.
        POINT origin = {0, 0};
        const bool hadOrigin = port->GetOrigin(&origin);
        port->SetOrigin(POINT{0, 0});
        const VRect page(0, 0, int16_t(frame.Height()), int16_t(frame.Width()));
        const VPoint pageSize(int16_t(frame.Height()), int16_t(frame.Width()));
        PlaceMasterItems(this, port, &page, &pageSize, 0);
        if (hadOrigin)
            port->SetOrigin(origin);
    }
    Walk walk;
    walk.filter = PortFilter(selectedOnly);
    walk.list = only;
    const RECT window = port->MapRect(frame);
    walk.window = RECTL{window.left, window.top, window.right, window.bottom};
    walk.iconsByManager = true;
    DrawObjects(*this, *port, walk);
    return true;
}

std::vector<OVDrawing::PortObject> OVDrawing::GetPortObjects(bool selectedOnly) const
{
    std::vector<PortObject> objects;
    const OVObjectFilter filter = PortFilter(selectedOnly);
    for (OVObjectId id = FirstObject(filter); id != 0; id = NextObject(id, filter)) {
        const OVObjectRecord* record = GetObject(id);
        if (!record || record->groupId != 0)
            continue;
        PortObject object;
        object.id = id;
        object.bounds = VRect(-32768, -32768, 32767, 32767);
        SymbolManager* manager = document ? document->GetSymbolManager(record->kind) : nullptr;
        VRect reported;
        if (manager && manager->GetBounds(number, id, &reported))
            object.bounds = reported;
        objects.push_back(object);
    }
    return objects;
}

bool OVDrawing::PortBackgroundCoversFrame() const
{
    return PaintsEveryPixel(*this);
}

VRect OVDrawing::GetObjectsBounds(bool selectedOnly) const
{
    const OVObjectFilter filter = PortFilter(selectedOnly);
    int16_t top = 32767, left = 32767, bottom = 0, right = 0;
    for (OVObjectId id = FirstObject(filter); id != 0; id = NextObject(id, filter)) {
        const OVObjectRecord* record = GetObject(id);
        if (!record)
            continue;
        VRect bounds = record->bounds;
        SymbolManager* manager = document ? document->GetSymbolManager(record->kind) : nullptr;
        VRect reported;
        if (manager && manager->GetBounds(number, id, &reported))
            bounds = reported;
        top = std::min(top, bounds.top);
        left = std::min(left, bounds.left);
        bottom = std::max(bottom, bounds.bottom);
        right = std::max(right, bounds.right);
    }
    if (right == 0 || bottom == 0)
        top = left = 0;
    return VRect(top, left, bottom, right);
}
