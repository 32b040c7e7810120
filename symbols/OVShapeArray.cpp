/*
 * Keeps a document's custom shapes as an ordered list of ids, each standing for a design drawing
 * that holds the shape's elements. NewShape makes the drawing and appends its id, and the built-in
 * shapes are then filled in element by element from their records. Most queries go through
 * GetShapeDrawing, which turns an id back into its drawing, while MapShapeElementRect is the
 * layout rule that fits a design element to a symbol's rectangle. The palette section draws or
 * stores each shape's icon and tells the one shared palette to repaint. Init must come first,
 * because without the list and document nothing can be added.
 */
#include "symbols/OVShapeArray.h"

#include "foundation/FormatString.h"
#include "foundation/VCommandCenter.h"
#include "foundation/VGeometry.h"
#include "foundation/VList.h"
#include "foundation/VSortedList.h"
#include "foundation/imgPort.h"
#include "framework/AfxMessageBox.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/VDBAccess.h"
#include "resources/resource.h"
#include "symbols/OVBuiltInShapes.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeDeleter.h"
#include "symbols/OVShapePalette.h"
#include "symbols/SymbolManager.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

namespace {

constexpr uint32_t kListCapacity = 5;
constexpr uint32_t kListGrowBy = 5;
constexpr int16_t kMaxCoordinate = 0x7FFF;
// Field elements of the built-in shapes: the text inset from the design,
// the number band near its top.
constexpr int kTextElementInset = 3;
// The number band runs from 2 to 17 below the design's top, so it is 15 high.
constexpr int kNumberElementTop = 2;
constexpr int kNumberElementBottom = 17;
constexpr int kNumberElementInset = 3;
// Bounds the correction loop of SizeSymbolForElement, which could otherwise creep on while
// rounding holds the element short.
constexpr int kMaxLengthenSteps = 10;

// One pointer shared by all shape arrays of the program. It starts null, and the redraw functions
// then do nothing.
OVShapePalette*& Palette()
{
    static OVShapePalette* palette = nullptr;
    return palette;
}

int16_t Clamp16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

// One axis of the layout rule: the element's span [low, high] in the design
// span, mapped into the symbol span, given the proportionally mapped span.
void PlaceSpan(int32_t symbolLow, int32_t symbolHigh, int32_t designLow, int32_t designHigh, int32_t elementLow,
               int32_t elementHigh, int32_t mappedLow, int32_t mappedHigh, bool fixLow, bool fixHigh, bool fixedSize,
               int32_t& low, int32_t& high)
{
    // The gaps are measured in the design and kept unscaled on a fixed side. Take design 0 to 100,
    // element 10 to 30 and symbol 0 to 200, which maps the element to 20 to 60: lowGap is 10 and
    // highGap is 70.
    const int32_t lowGap = elementLow - designLow;
    const int32_t highGap = designHigh - elementHigh;
    if (fixedSize) {
        const int32_t size = elementHigh - elementLow;
        // With the numbers above, a fixed low side gives 10 to 30 and a fixed high side 110 to
        // 130. When both sides are fixed the low one wins, as the size cannot stretch.
        if (fixLow) {
            low = symbolLow + lowGap;
        } else if (fixHigh) {
            low = symbolHigh - highGap - size;
        } else {
            // With no fixed side the element keeps its size around the centre of the mapped span:
            // centre 40, so 30 to 50.
            const int32_t centre = mappedLow + ((mappedHigh - mappedLow) >> 1);
            low = centre - (size >> 1);
        }
        high = low + size;
        return;
    }
    const int32_t mappedSize = mappedHigh - mappedLow;
    // Stretchable elements in the same example: both sides fixed give 10 to 130, low only 10 to
    // 50, high only 90 to 130, and neither the mapped 20 to 60.
    if (fixLow && fixHigh) {
        low = symbolLow + lowGap;
        high = symbolHigh - highGap;
    } else if (fixLow) {
        low = symbolLow + lowGap;
        high = low + mappedSize;
    } else if (fixHigh) {
        high = symbolHigh - highGap;
        low = high - mappedSize;
    } else {
        low = mappedLow;
        high = mappedHigh;
    }
}

// Moves a fixed-size span into [symbolLow, symbolHigh] without shrinking it,
// then limits both ends to the span.
void ClampSpan(int32_t symbolLow, int32_t symbolHigh, bool fixedSize, int32_t& low, int32_t& high)
{
    // The shift keeps the size: 90 to 110 in a symbol of 0 to 100 becomes 80 to 100. The low end
    // is checked second, so an element longer than the symbol ends up starting at symbolLow.
    if (fixedSize) {
        if (high > symbolHigh) {
            low -= high - symbolHigh;
            high = symbolHigh;
        }
        if (low < symbolLow) {
            high += symbolLow - low;
            low = symbolLow;
        }
    }
    // This cuts what still sticks out. std::clamp needs its lower bound not above its upper one,
    // hence the max: a symbol span turned inside out collapses to symbolLow.
    low = std::clamp(low, symbolLow, std::max(symbolLow, symbolHigh));
    high = std::clamp(high, symbolLow, std::max(symbolLow, symbolHigh));
}

std::string ReadTerminatedBlock(OVDocument* document, uint32_t handle)
{
    // A zero handle, a missing document or a failed lock all give an empty string.
    const char* text = handle && document ? static_cast<const char*>(document->LockBlock(handle)) : nullptr;
    // Copied while the block is locked, because the pointer may not be used after the unlock.
    std::string result = text ? text : "";
    if (text)
        document->UnlockBlock(handle);
    return result;
}

// Comparison context of SortShapes: the compare callback has no argument of
// its own.
struct SortContext {
    const OVShapeArray* shapes = nullptr;
    int key = 0;
};
// Valid only while SortShapes runs, which sets it before the first comparison and puts the former
// value back afterwards.
SortContext& CurrentSort()
{
    static SortContext context;
    return context;
}

// Both arguments point to shape ids in list memory: the one being inserted and one already there.
// Categories decide first when sorting by category, and equal categories fall through to the
// names. Letter case is ignored by lstrcmpiA.
int16_t CompareShapes(const void* key, uint32_t, const void* element)
{
    const SortContext& sort = CurrentSort();
    int32_t a = 0;
    int32_t b = 0;
    std::memcpy(&a, key, sizeof(a));
    std::memcpy(&b, element, sizeof(b));
    if (sort.key == OVShapeArray::kSortByCategory) {
        const int order = lstrcmpiA(sort.shapes->GetShapeCategory(a).c_str(), sort.shapes->GetShapeCategory(b).c_str());
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    if (sort.key == OVShapeArray::kSortByCategory || sort.key == OVShapeArray::kSortByName) {
        // Never equal: a name not greater than the other goes before it.
        return lstrcmpiA(sort.shapes->GetShapeName(a).c_str(), sort.shapes->GetShapeName(b).c_str()) <= 0 ? -1 : 1;
    }
    // With any other sort key the new id counts as greater than each one present, so the ids stay
    // in their present order.
    return 1;
}

// A memory DC compatible with the screen, deleted on scope exit.
class ScopedMemoryDC {
public:
    explicit ScopedMemoryDC(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~ScopedMemoryDC()
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the DC's first object goes
        // back in before the DC is deleted and the caller can then delete its bitmap.
        if (dc_ && previous_)
            SelectObject(dc_, previous_);
        if (dc_)
            DeleteDC(dc_);
    }
    ScopedMemoryDC(const ScopedMemoryDC&) = delete;
    ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
    HDC Get() const { return dc_; }
    bool Select(HGDIOBJ object)
    {
        HGDIOBJ old = SelectObject(dc_, object);
        if (!old || old == HGDI_ERROR)
            return false;
        // Only the first replaced object is remembered, since that is the one the DC came with.
        if (!previous_)
            previous_ = old;
        return true;
    }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

class ScopedScreenDC {
public:
    ScopedScreenDC() : dc_(GetDC(nullptr)) {}
    ~ScopedScreenDC()
    {
        // A DC from GetDC is handed back with ReleaseDC; DeleteDC is for DCs that were created.
        if (dc_)
            ReleaseDC(nullptr, dc_);
    }
    ScopedScreenDC(const ScopedScreenDC&) = delete;
    ScopedScreenDC& operator=(const ScopedScreenDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// Drawings store their bitmaps as 32-bit numbers, which is enough because Windows keeps GDI
// handles within 32 significant bits in 64-bit programs too.
HBITMAP ToBitmap(uint32_t handle)
{
    return reinterpret_cast<HBITMAP>(uintptr_t(handle));
}

} // namespace

// ---- The list ----------------------------------------------------------------------

void OVShapeArray::Release()
{
    // Must come before m_document is cleared: RemoveAll finds the drawings, and through them the
    // bitmaps to free, by way of the document.
    RemoveAll();
    if (VList* list = m_list) {
        m_list = nullptr;
        list->Release();
    }
    m_document = nullptr;
    VObject::Release();
}

bool OVShapeArray::Init(OVDocument* document)
{
    // A second Init reuses the list. The old entries are removed while m_document still names the
    // old document, so that the bitmaps freed are those of its drawings.
    if (m_list) {
        RemoveAll();
    } else {
        VList* list = nullptr;
        try {
            list = new VList;
        } catch (const std::bad_alloc&) {
            return false;
        }
        // The list is stored in the member only once it is ready, so a failed Init leaves m_list
        // null and may be tried again.
        if (!list->Init(sizeof(int32_t), kListCapacity, kListGrowBy)) {
            list->Release();
            return false;
        }
        m_list = list;
    }
    m_document = document;
    return true;
}

uint32_t OVShapeArray::GetCount() const
{
    return m_list ? m_list->GetCount() : 0;
}

void OVShapeArray::RemoveAll()
{
    if (!m_list)
        return;
    // Frees the palette bitmaps while the ids can still be read. The design drawings themselves
    // stay in the document.
    for (uint32_t i = 1; i <= m_list->GetCount(); ++i)
        if (OVDrawing* drawing = GetShapeDrawing(GetShapeAt(i)))
            FreeShapeBitmaps(*drawing);
    m_list->RemoveAll();
}

// Positions count from 1, which leaves 0 free to mean that the id is not listed.
uint32_t OVShapeArray::FindShape(int32_t id) const
{
    for (uint32_t i = 1; i <= GetCount(); ++i)
        if (GetShapeAt(i) == id)
            return i;
    return 0;
}

// Gives 0 for a position outside 1 to the count, so callers need no range check of their own.
int32_t OVShapeArray::GetShapeAt(uint32_t position) const
{
    if (!m_list || position < 1 || position > m_list->GetCount())
        return 0;
    int32_t id = 0;
    std::memcpy(&id, m_list->ElementAt(position), sizeof(id));
    return id;
}

bool OVShapeArray::InsertShapeAt(uint32_t position, int32_t id)
{
    if (!m_list || position < 1 || position > m_list->GetCount() + 1)
        return false;
    // Position count + 1 means append, which the list expresses as Insert(0). Either call returns
    // the new element's position, or 0 when it failed.
    const uint32_t slot = position == m_list->GetCount() + 1 ? m_list->Insert(0) : m_list->Insert(position);
    void* element = slot ? m_list->ElementAt(slot) : nullptr;
    if (!element)
        return false;
    std::memcpy(element, &id, sizeof(id));
    return true;
}

// Takes only the id off the list; the drawing and its bitmaps are left to the caller.
bool OVShapeArray::RemoveShapeAt(uint32_t position)
{
    if (!m_list || position < 1 || position > m_list->GetCount())
        return false;
    m_list->Remove(position);
    return true;
}

// ---- Making shapes -----------------------------------------------------------------

int32_t OVShapeArray::NewShape()
{
    if (!m_document || !m_list)
        return 0;
    const int32_t number = m_document->NewDrawing(0, 0, false);
    OVDrawing* drawing = m_document->GetDrawing(number);
    if (!drawing)
        return 0;
    const int32_t id = ShapeIdOfDrawing(number);
    // An id that cannot be listed would leave a design drawing no one could reach through the
    // array, so the drawing is deleted again.
    if (!InsertShapeAt(GetCount() + 1, id)) {
        m_document->DeleteDrawing(number);
        return 0;
    }
    drawing->stored.flags = kShapeDrawingFlags;
    // The design starts empty with no minimum size. DrawShapeScaled refuses such a shape until its
    // design rectangle has a width and height.
    drawing->stored.designRect = VRect();
    drawing->stored.minimumSize = 0;
    drawing->SetTitle(AfxLoadString(IDS_SHAPE_UNTITLED).c_str());
    RedrawPalette();
    return id;
}

bool OVShapeArray::AddBuiltInShapes(int which, int32_t* lastId)
{
    int first = 0;
    // Unless one of the two special choices is given, the range covers just the standard shapes at
    // the start of the table.
    int last = kStandardShapeCount - 1;
    if (which == kAllBuiltInShapes) {
        last = kBuiltInShapeCount - 1;
    } else if (which == kOffpageConnectorOnly) {
        first = last = kOffpageConnectorShape;
    }
    for (int index = first; index <= last; ++index) {
        const int32_t id = AddBuiltInShape(index);
        // Stops at the first failure. Shapes added before it stay, and lastId names the last one
        // that was completed.
        if (id == 0)
            return false;
        if (lastId)
            *lastId = id;
    }
    return true;
}

int32_t OVShapeArray::AddBuiltInShape(int index)
{
    if (index < 0 || index >= kBuiltInShapeCount)
        return 0;
    const OVBuiltInShape& record = GetBuiltInShape(index);
    const int32_t id = NewShape();
    OVDrawing* drawing = GetShapeDrawing(id);
    // Also catches a failed NewShape, whose id of 0 has no drawing.
    if (!drawing)
        return 0;

    // The name doubles as the identity stamp, so that the same built-in
    // shape is recognised in another document.
    const std::string name = AfxLoadString(UINT(record.nameId));
    // The stamp has a fixed size: the rest is zeroed so that the same name gives the same bytes,
    // and a longer name is cut to fit.
    std::memset(drawing->stored.stamp, 0, sizeof(drawing->stored.stamp));
    std::memcpy(drawing->stored.stamp, name.data(), std::min(name.size(), sizeof(drawing->stored.stamp)));
    drawing->SetTitle(name.c_str());
    drawing->stored.flags = uint16_t(record.shapeFlags | kShapeDrawingFlags);

    VRect design;
    const int count = std::clamp<int>(record.elementCount, 0, 3);
    // Each element added widens `design`, so the full design size is known only after this loop;
    // the minimum size and the field elements below depend on it.
    for (int i = 0; i < count; ++i)
        if (!AddBuiltInElement(*drawing, record.elements[i], design))
            return 0;

    VPoint minimum;
    // A fixed direction takes the design's size as its minimum. GetMaxSize returns the same number
    // for that direction, which leaves a symbol no room to change there.
    if (record.shapeFlags & kShapeFixedWidth)
        minimum.h = int16_t(design.Width());
    if (record.shapeFlags & kShapeFixedHeight)
        minimum.v = int16_t(design.Height());
    drawing->stored.designRect = design;
    drawing->stored.minimumSize = minimum.Packed();

    if (record.wantsText) {
        // Fixed on all four sides, so the margin of 3 stays the same at any symbol size. A design
        // 60 high and 100 wide gives a text area from 3 to 57 down and 3 to 97 across.
        const VRect text(Clamp16(design.top + kTextElementInset), Clamp16(design.left + kTextElementInset),
                         Clamp16(design.bottom - kTextElementInset), Clamp16(design.right - kTextElementInset));
        if (!AddFieldElement(*drawing, kKeySymbolText, text,
                             kElementFixTop | kElementFixLeft | kElementFixBottom | kElementFixRight))
            return 0;
    }
    if (record.wantsNumber) {
        // Fixed to the top with a fixed height, so a taller symbol keeps the band 15 high under
        // its upper edge, while a wider one stretches it sideways.
        const VRect number(Clamp16(design.top + kNumberElementTop), Clamp16(design.left + kNumberElementInset),
                           Clamp16(design.top + kNumberElementBottom), Clamp16(design.right - kNumberElementInset));
        if (!AddFieldElement(*drawing, kKeySymbolNumber, number,
                             kElementFixTop | kElementFixLeft | kElementFixRight | kElementFixedHeight))
            return 0;
    }
    return id;
}

bool OVShapeArray::AddBuiltInElement(OVDrawing& drawing, const OVBuiltInElement& element, VRect& design)
{
    const OVObjectId object = drawing.NewObject(element.kind);
    OVObjectRecord* record = drawing.GetObject(object);
    if (!record)
        return false;
    record->elementFlags = element.flags;
    // An element whose fill or pen may not be chosen gets kind 1 here; otherwise the value
    // NewObject gave is kept.
    if (!(element.flags & kElementSelectableFill))
        record->fillKind = 1;
    if (!(element.flags & kElementSelectablePen))
        record->penKind = 1;

    // However large the record's count is, no more than 12 points are read.
    const int count = std::clamp<int>(element.pointCount, 0, 12);
    VRect bounds;
    if (element.kind == kKindLine || element.kind == kKindPolygon) {
        if (element.kind == kKindLine) {
            // For a line, the flags of the first two points double as its begin and end styles,
            // raised to at least 1.
            record->beginLineEnd = std::max<int16_t>(element.pointFlags[0], 1);
            record->endLineEnd = std::max<int16_t>(element.pointFlags[1], 1);
            record->insideLineEnd = 1;
        } else {
            // Open: the frame is not closed back to the first point.
            record->closedOutline = 0;
        }
        // Lines and polygons keep their points in a block of their own, and the call hands back
        // the rectangle that encloses them.
        if (!WriteLinePathInfo(*m_document, record->fieldsRecord, element.pointFlags, element.points, count, &bounds))
            return false;
    } else {
        // Other kinds are described by two corners, the top left and the bottom right, and cannot
        // be placed with fewer.
        if (count < 2)
            return false;
        bounds = VRect(element.points[0].v, element.points[0].h, element.points[1].v, element.points[1].h);
    }
    record->bounds = bounds;
    // Only the bottom and right edges grow, so the design keeps the top and left it started with.
    // Elements ending at 40 and 60 give a bottom of 60.
    design.bottom = std::max(design.bottom, bounds.bottom);
    design.right = std::max(design.right, bounds.right);
    return true;
}

bool OVShapeArray::AddFieldElement(OVDrawing& drawing, int key, const VRect& rect, uint32_t flags)
{
    const int32_t field = m_document->GetDataKeyField(key);
    // A key without a field in this document makes no object: the id stays 0, which stands for
    // none.
    const OVObjectId object = field ? drawing.NewObject(kKindFieldPlaceholder) : 0;
    OVObjectRecord* record = drawing.GetObject(object);
    if (!record)
        return false;
    record->bounds = rect;
    record->elementFlags = flags;
    // FindFieldElement looks the placeholder up by this field id.
    record->fieldId = field;
    return true;
}

// ---- Deleting ------------------------------------------------------------------------

int32_t OVShapeArray::FindShapeUse(int32_t id, OVObjectId* found) const
{
    const OVDrawing* own = GetShapeDrawing(id);
    const int32_t ownNumber = own ? own->number : 0;
    // Breadth first from the top drawing and the master page, then the
    // other shapes: a shape used inside another shape is in use too.
    std::deque<int32_t> pending;
    // The shape's own drawing counts as visited from the start, so its own contents never make it
    // count as used. The set also ends the search when drawings lead back to one another.
    std::set<int32_t> queued{ownNumber};
    auto enqueue = [&](int32_t number) {
        // Zero means no lower drawing and is dropped here, as are numbers without a drawing.
        if (number > 0 && m_document->GetDrawing(number) && queued.insert(number).second)
            pending.push_back(number);
    };
    enqueue(m_document->GetTopDrawing());
    enqueue(m_document->GetMasterPageDrawing());
    for (uint32_t i = 1; i <= GetCount(); ++i)
        if (const OVDrawing* shape = GetShapeDrawing(GetShapeAt(i)))
            enqueue(shape->number);

    while (!pending.empty()) {
        const int32_t number = pending.front();
        pending.pop_front();
        OVDrawing* drawing = m_document->GetDrawing(number);
        for (OVObjectId object = drawing->FirstObject(kFilterAllListed); object != 0;
             object = drawing->NextObject(object, kFilterAllListed)) {
            const OVObjectRecord* record = drawing->GetObject(object);
            // A placed symbol carries its shape's id as its kind. The first match ends the search,
            // giving the drawing's number and, if asked for, the symbol.
            if (record->kind == id) {
                if (found)
                    *found = object;
                return number;
            }
            enqueue(record->lowerDrawing);
        }
    }
    return 0;
}

void OVShapeArray::ShowShapeUse(int32_t number, OVObjectId object)
{
    OVDrawing* drawing = m_document->GetDrawing(number);
    if (!drawing)
        return;
    if (OVDrawingWindow* window = drawing->ShowWindow(nullptr)) {
        if (const OVObjectRecord* record = drawing->GetObject(object)) {
            RECT client = {};
            if (HWND handle = window->GetWindowHandle())
                GetClientRect(handle, &client);
            // At least 1, so that a zero zoom cannot bring every symbol's position to 0.
            const int zoom = std::max(window->GetZoom(), 1);
            // The symbol's centre in zoomed pixels, less half the window. Top 100 and bottom 200
            // at zoom 50 give 75; a client area 60 high then scrolls to 45, while one 400 high
            // gives -125, which is raised to 0 below.
            const int32_t v = (int32_t(record->bounds.top) + record->bounds.bottom) / 2 * zoom / 100 - client.bottom / 2;
            const int32_t h = (int32_t(record->bounds.left) + record->bounds.right) / 2 * zoom / 100 - client.right / 2;
            window->ScrollToPoint(POINT{LONG(std::max(h, 0)), LONG(std::max(v, 0))});
        }
    }
    // Done even when no window could be shown; the earlier selection is dropped so that the found
    // symbol stands alone.
    drawing->SelectAll(false);
    drawing->SelectObject(true, object);
}

bool OVShapeArray::DeleteShape(int32_t id, bool showMessage)
{
    if (!m_document || FindShape(id) == 0)
        return false;
    OVObjectId object = 0;
    const int32_t usedOn = FindShapeUse(id, &object);
    // The deletion is posted as a command, not carried out here, so true means it was accepted and
    // the shape may still be listed on return.
    if (usedOn == 0) {
        OVShapeDeleter* deleter = nullptr;
        try {
            deleter = new OVShapeDeleter;
        } catch (const std::bad_alloc&) {
            return false;
        }
        // When either step fails the command has not been taken over, so it is released here.
        if (!deleter->Init(m_document, this, id) || !GetCommandCenter().PostCommand(m_document, deleter)) {
            deleter->Release();
            return false;
        }
        return true;
    }
    if (showMessage) {
        // The user is taken to the symbol first, so that it is already in view behind the message
        // naming its drawing.
        ShowShapeUse(usedOn, object);
        const OVDrawing* drawing = m_document->GetDrawing(usedOn);
        char text[kFormatBufferSize];
        FormatString(text, AfxLoadString(IDS_SHAPE_IN_USE).c_str(), drawing ? drawing->GetTitle().c_str() : "");
        ModalSeam::ShowMessageBox(OVDocument::MainWindow(), text, AfxLoadString(IDS_PASTE_WARNING).c_str(),
                                  MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

// ---- Sorting -------------------------------------------------------------------------

bool OVShapeArray::SortShapes(int sortKey)
{
    const uint32_t count = GetCount();
    // Fewer than two shapes are in order already, and no repaint is needed.
    if (count < 2)
        return true;
    VSortedList* sorted = nullptr;
    try {
        sorted = new VSortedList;
    } catch (const std::bad_alloc&) {
        return false;
    }
    bool ok = sorted->Init(CompareShapes, sizeof(int32_t), count, kListGrowBy);
    // The compare function reads this shared context, so the former one is saved and put back
    // after the last insertion.
    const SortContext saved = CurrentSort();
    CurrentSort() = SortContext{this, sortKey};
    for (uint32_t i = 1; ok && i <= count; ++i) {
        // InsertSorted only makes room at the right place; the id itself is copied in afterwards,
        // before the next comparison can read that element.
        const int32_t id = GetShapeAt(i);
        // The first id goes in before any comparison.
        const uint32_t slot = i == 1 ? sorted->Insert(0) : sorted->InsertSorted(&id, sizeof(id));
        void* element = slot ? sorted->ElementAt(slot) : nullptr;
        if (element)
            std::memcpy(element, &id, sizeof(id));
        ok = element != nullptr;
    }
    CurrentSort() = saved;
    // The ids go back into the real list only once all of them were sorted, so a failure halfway
    // leaves the old order whole.
    if (ok && sorted->GetCount() == count) {
        for (uint32_t i = 1; i <= count; ++i)
            std::memcpy(m_list->ElementAt(i), sorted->ElementAt(i), sizeof(int32_t));
    }
    sorted->Release();
    if (ok)
        RedrawPalette();
    return ok;
}

// ---- Queries ---------------------------------------------------------------------------

OVDrawing* OVShapeArray::GetShapeDrawing(int32_t id) const
{
    // An id is the drawing's number plus kShapeIdBase: drawing 7 has the id kShapeIdBase + 7. Ids
    // up to the base itself belong to no shape.
    if (!m_document || id <= kShapeIdBase)
        return nullptr;
    OVDrawing* drawing = m_document->GetDrawing(id - kShapeIdBase);
    // An ordinary drawing whose number happens to match is not accepted, so callers can rely on
    // getting a design or null.
    return drawing && drawing->IsShapeDesign() ? drawing : nullptr;
}

VPoint OVShapeArray::GetMinSize(int32_t id) const
{
    const OVDrawing* drawing = GetShapeDrawing(id);
    return drawing ? VPoint::FromPacked(drawing->stored.minimumSize) : VPoint();
}

VPoint OVShapeArray::GetMaxSize(int32_t id) const
{
    const OVDrawing* drawing = GetShapeDrawing(id);
    if (!drawing)
        return VPoint();
    const VPoint minimum = VPoint::FromPacked(drawing->stored.minimumSize);
    const uint16_t flags = drawing->stored.flags;
    // VPoint takes the vertical value first. A shape of fixed width with a minimum of 80 gets 80
    // across as its maximum too, and 32767 down if its height is free.
    return VPoint((flags & kShapeFixedHeight) ? minimum.v : kMaxCoordinate,
                  (flags & kShapeFixedWidth) ? minimum.h : kMaxCoordinate);
}

VPoint OVShapeArray::GetDesignSize(int32_t id) const
{
    const OVDrawing* drawing = GetShapeDrawing(id);
    if (!drawing)
        return VPoint();
    return VPoint(Clamp16(drawing->stored.designRect.Height()), Clamp16(drawing->stored.designRect.Width()));
}

bool OVShapeArray::KeepsProportions(int32_t id) const
{
    const OVDrawing* drawing = GetShapeDrawing(id);
    return drawing && (drawing->stored.flags & kShapeKeepsProportions) != 0;
}

bool OVShapeArray::GetShapeName(int32_t id, char* buffer, uint32_t size) const
{
    if (!buffer || size == 0)
        return false;
    // Emptied before the lookup, so that an unknown shape leaves an empty string rather than old
    // contents.
    buffer[0] = 0;
    const OVDrawing* drawing = GetShapeDrawing(id);
    if (!drawing)
        return false;
    const std::string name = drawing->GetTitle();
    // One byte is kept for the terminator: a buffer of 8 takes at most 7 bytes of the name.
    const size_t length = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), length);
    buffer[length] = 0;
    return true;
}

std::string OVShapeArray::GetShapeName(int32_t id) const
{
    const OVDrawing* drawing = GetShapeDrawing(id);
    return drawing ? drawing->GetTitle() : std::string();
}

std::string OVShapeArray::GetShapeCategory(int32_t id) const
{
    const OVDrawing* drawing = GetShapeDrawing(id);
    std::string category = drawing ? ReadTerminatedBlock(m_document, drawing->shapeCategory) : std::string();
    // A shape without a category, or an unknown id, reports the default one, so sorting groups it
    // with the shapes that bear that name.
    return category.empty() ? AfxLoadString(IDS_SHAPE_DEFAULT_CATEGORY) : category;
}

OVObjectId OVShapeArray::FindFieldElement(int32_t id, int32_t fieldId) const
{
    const OVDrawing* drawing = GetShapeDrawing(id);
    // Field 0 is refused because a placeholder with no field set would match it.
    if (!drawing || fieldId == 0)
        return 0;
    // Searched from the last object back, so if two placeholders show the same field the later one
    // is found.
    for (OVObjectId object = drawing->LastObject(kFilterAllListed); object != 0;
         object = drawing->PrevObject(object, kFilterAllListed)) {
        const OVObjectRecord* record = drawing->GetObject(object);
        if (record->kind == kKindFieldPlaceholder && record->fieldId == fieldId)
            return object;
    }
    return 0;
}

bool OVShapeArray::GetFieldElementRect(int32_t id, int32_t fieldId, const VRect& symbolRect, VRect* out) const
{
    const OVDrawing* drawing = GetShapeDrawing(id);
    const OVObjectId object = FindFieldElement(id, fieldId);
    if (!drawing || object == 0 || !out)
        return false;
    // Clamped to the symbol, so the field never reaches outside it. On the failures above `out` is
    // left alone.
    MapShapeElementRect(symbolRect, drawing->stored.designRect, *drawing->GetObject(object), out, true);
    return true;
}

bool OVShapeArray::SizeSymbolForElement(int32_t id, int32_t fieldId, const VRect& needed, VRect* symbolRect) const
{
    const OVDrawing* drawing = GetShapeDrawing(id);
    const OVObjectId object = FindFieldElement(id, fieldId);
    if (!drawing || object == 0 || !symbolRect)
        return false;
    const OVObjectRecord& element = *drawing->GetObject(object);
    // An element of fixed height stays the same however tall the symbol gets, so no symbol size
    // can help.
    if (element.elementFlags & kElementFixedHeight)
        return false;
    const VRect& design = drawing->stored.designRect;
    const VRect& e = element.bounds;
    const int32_t neededHeight = needed.Height();
    VRect symbol = *symbolRect;
    // Asks the layout rule itself, so the height tested is the one the element will really be
    // given, rounding and clamping included.
    auto placedHeight = [&](const VRect& at) {
        VRect placed;
        MapShapeElementRect(at, design, element, &placed, true);
        return placed.Height();
    };
    // The top edge stays put and only the bottom moves, up or down, stopping at the highest
    // coordinate.
    auto setBottom = [&](int32_t bottom) { symbol.bottom = int16_t(std::min<int32_t>(bottom, kMaxCoordinate)); };

    if ((element.elementFlags & (kElementFixTop | kElementFixBottom)) == (kElementFixTop | kElementFixBottom)) {
        // With top and bottom fixed, the symbol is the needed height plus both margins. Design 0
        // to 60, element 3 to 57, symbol top 10 and a needed height of 100 give a bottom of 10 + 3
        // + 100 + 3 = 116.
        setBottom(int32_t(symbol.top) + (e.top - design.top) + neededHeight + (design.bottom - e.bottom));
    } else {
        // At least 1, since it is divided by below.
        const int32_t elementHeight = std::max(e.Height(), 1);
        // Scales the design's height by needed over element height, rounded to the nearest. Design
        // 60, element 40 and needed 35 give 52.5, which becomes 53. The product is formed in 64
        // bits so that large sizes cannot overflow it.
        const int64_t scaled = (int64_t(design.Height()) * neededHeight * 2 + elementHeight) / (2 * elementHeight);
        setBottom(int32_t(std::min<int64_t>(int64_t(symbol.top) + scaled, kMaxCoordinate)));
        // Rounding in the mapping can still leave the element a little short, so the symbol is
        // lengthened by what is missing and measured again.
        for (int step = 0; step < kMaxLengthenSteps && placedHeight(symbol) < neededHeight; ++step) {
            // No further growth is possible at the limit.
            if (symbol.bottom == kMaxCoordinate)
                break;
            const int32_t shortfall = neededHeight - placedHeight(symbol);
            setBottom(int32_t(symbol.bottom) + std::max(shortfall, 1));
        }
    }
    // Still too small, so the caller's rectangle is left as it was; it is written only on success.
    if (placedHeight(symbol) < neededHeight)
        return false;
    *symbolRect = symbol;
    return true;
}

// ---- Layout ------------------------------------------------------------------------------

void OVShapeArray::MapShapeElementRect(const VRect& symbol, const VRect& design, const VRect& element,
                                       uint32_t flags, VRect* out, bool clamp)
{
    if (!out)
        return;
    // The plain proportional mapping comes first: it is the result when no placement flags are
    // set, and PlaceSpan takes its sizes and centre from it.
    VRect mapped = element;
    MapRectBetween(&mapped, VPoint(design.top, design.left), VPoint(design.bottom, design.right),
                   VPoint(symbol.top, symbol.left), VPoint(symbol.bottom, symbol.right));
    int32_t top = mapped.top;
    int32_t left = mapped.left;
    int32_t bottom = mapped.bottom;
    int32_t right = mapped.right;
    const bool fixedWidth = (flags & kElementFixedWidth) != 0;
    const bool fixedHeight = (flags & kElementFixedHeight) != 0;
    if (flags & kElementPlacementBits) {
        // Width and height follow the same rule independently, so an element may be fixed to the
        // left and yet stretch downwards.
        PlaceSpan(symbol.left, symbol.right, design.left, design.right, element.left, element.right, mapped.left,
                  mapped.right, (flags & kElementFixLeft) != 0, (flags & kElementFixRight) != 0, fixedWidth, left,
                  right);
        PlaceSpan(symbol.top, symbol.bottom, design.top, design.bottom, element.top, element.bottom, mapped.top,
                  mapped.bottom, (flags & kElementFixTop) != 0, (flags & kElementFixBottom) != 0, fixedHeight, top,
                  bottom);
    }
    // Done last, because a fixed gap or size can push an element outside a symbol smaller than its
    // design.
    if (clamp) {
        ClampSpan(symbol.top, symbol.bottom, fixedHeight, top, bottom);
        ClampSpan(symbol.left, symbol.right, fixedWidth, left, right);
    }
    *out = VRect(Clamp16(top), Clamp16(left), Clamp16(bottom), Clamp16(right));
}

// ---- Palette images ------------------------------------------------------------------------

bool OVShapeArray::DrawShapeScaled(imgPort* port, int32_t id, const VRect& rect)
{
    const OVDrawing* drawing = GetShapeDrawing(id);
    SymbolManager* manager = m_document ? m_document->GetSymbolManager(id) : nullptr;
    if (!port || !drawing || !manager)
        return false;
    const VRect design = drawing->stored.designRect;
    if (design.Width() <= 0 || design.Height() <= 0 || rect.Width() <= 0 || rect.Height() <= 0)
        return false;
    // Never above 1, so small designs are not enlarged. A design 200 wide and 100 high in a 50 by
    // 50 rectangle gives the smaller of 0.25 and 0.5, a zoom of 25.
    const double scale = std::min({1.0, double(rect.Width()) / design.Width(), double(rect.Height()) / design.Height()});
    const int zoom = std::max(int(scale * 100), 1);

    // The design is drawn where it lies, with the port's origin moved so
    // that at the new zoom it lands centred in `rect`.
    const uint16_t oldZoom = port->Zoom();
    const VPoint oldOrigin = port->OriginOffset();
    const int32_t drawnWidth = int32_t(design.Width()) * zoom / 100;
    const int32_t drawnHeight = int32_t(design.Height()) * zoom / 100;
    // Where the drawn design begins in device pixels: the rectangle's own corner at the old zoom
    // plus half the space left over. In the example, with the rectangle at 10, 10, zoom 100 and no
    // origin offset, the width fills all 50 and starts at 10, while the height of 25 starts at 22.
    const int32_t deviceLeft = (int32_t(rect.left) + oldOrigin.h) * oldZoom / 100 + (rect.Width() * oldZoom / 100 - drawnWidth) / 2;
    const int32_t deviceTop = (int32_t(rect.top) + oldOrigin.v) * oldZoom / 100 + (rect.Height() * oldZoom / 100 - drawnHeight) / 2;
    port->SetZoom(uint16_t(zoom));
    // The origin is added before zooming, so the pixel position is turned back into units and the
    // design's own corner taken off: 22 at zoom 25 is 88 units, and 88 * 25 / 100 is 22 again.
    port->SetOriginOffset(VPoint(Clamp16(deviceTop * 100 / zoom - design.top), Clamp16(deviceLeft * 100 / zoom - design.left)));
    const bool drawn = manager->DrawBody(id, design, 0, port);
    // The port belongs to the caller, who goes on drawing with it, so its origin and zoom are put
    // back whether or not the body was drawn.
    port->SetOriginOffset(oldOrigin);
    port->SetZoom(oldZoom);
    return drawn;
}

bool OVShapeArray::DrawShapeIcon(imgPort* port, int32_t id, const VRect& rect)
{
    OVDrawing* drawing = GetShapeDrawing(id);
    HDC target = port ? port->GetDrawDC() : nullptr;
    if (!drawing || !target)
        return false;
    // The blits below work on the DC directly and bypass the port's zoom and origin, so the
    // rectangle is turned into pixels first.
    const RECT device = port->MapRect(rect);
    const int width = device.right - device.left;
    const int height = device.bottom - device.top;
    if (width <= 0 || height <= 0)
        return false;

    // A pasted picture takes the place of the drawn design and is stretched over the whole icon,
    // whatever its own proportions.
    if (drawing->pastedShapeImage) {
        ScopedMemoryDC memory(target);
        BITMAP info = {};
        if (!memory.Get() || !GetObjectA(ToBitmap(drawing->pastedShapeImage), sizeof(info), &info) ||
            !memory.Select(ToBitmap(drawing->pastedShapeImage)))
            return false;
        return StretchBlt(target, device.left, device.top, width, height, memory.Get(), 0, 0, info.bmWidth,
                          info.bmHeight, SRCCOPY) != 0;
    }

    // Rendered afresh on every paint; nothing of it is kept.
    HBITMAP image = CreateCompatibleBitmap(target, width, height);
    if (!image)
        return false;
    bool ok = false;
    {
        // Lives in a scope of its own so that the image is deselected before DeleteObject below,
        // which fails on a bitmap still selected.
        ScopedMemoryDC memory(target);
        imgPort* render = nullptr;
        if (memory.Get() && memory.Select(image)) {
            try {
                render = new imgPort;
            } catch (const std::bad_alloc&) {
                render = nullptr;
            }
        }
        if (render) {
            render->BeginDraw(memory.Get());
            render->State() = port->State();
            const VColor grey(VColor::kColor, 0xC000, 0xC000, 0xC000);
            // The grey ground covers the whole icon, as a new bitmap's contents are not defined.
            render->DrawRectWith(VRect(0, 0, Clamp16(height), Clamp16(width)), grey, grey, 3, 3, 1);
            // The result is ignored on purpose of the grey box: a shape with an empty design still
            // shows as a plain one. The inset of 2 keeps the design off the border.
            DrawShapeScaled(render, id, VRect(2, 2, Clamp16(height - 2), Clamp16(width - 2)));
            render->EndDraw();
            render->Release();
            ok = BitBlt(target, device.left, device.top, width, height, memory.Get(), 0, 0, SRCCOPY) != 0;
        }
    }
    DeleteObject(image);
    return ok;
}

bool OVShapeArray::PasteShapePicture(int32_t id)
{
    OVDrawing* drawing = GetShapeDrawing(id);
    if (!drawing)
        return false;
    if (!OpenClipboard(nullptr))
        return false;
    // A clipboard without a bitmap is no failure: the shape keeps the picture it has and the
    // result stays true.
    bool ok = true;
    // The clipboard owns this handle. It is copied from before CloseClipboard and must not be
    // deleted here.
    HBITMAP source = IsClipboardFormatAvailable(CF_BITMAP) ? static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)) : nullptr;
    BITMAP info = {};
    if (source && GetObjectA(source, sizeof(info), &info)) {
        ScopedScreenDC screen;
        HBITMAP picture = nullptr;
        {
            // Both DCs end with this scope, which frees the new picture to be stored in the
            // drawing or deleted.
            ScopedMemoryDC from(screen.Get());
            ScopedMemoryDC to(screen.Get());
            picture = screen.Get() ? CreateCompatibleBitmap(screen.Get(), kPictureSide, kPictureSide) : nullptr;
            ok = from.Get() && to.Get() && picture && from.Select(source) && to.Select(picture);
            if (ok) {
                // The palette's grey, then as much of the bitmap's centre
                // as it holds, centred.
                const RECT all = {0, 0, kPictureSide, kPictureSide};
                HBRUSH grey = CreateSolidBrush(kPaletteGrey);
                FillRect(to.Get(), &all, grey);
                DeleteObject(grey);
                const int copyWidth = std::min<int>(info.bmWidth, kPictureSide);
                const int copyHeight = std::min<int>(info.bmHeight, kPictureSide);
                // Takes the middle of a bitmap larger than the picture. Were the side 32, one 100
                // wide would be copied from 34, and one 20 wide from 0 and placed at 6, leaving
                // grey around it.
                const int sourceX = std::max<int>(0, info.bmWidth / 2 - kPictureSide / 2);
                const int sourceY = std::max<int>(0, info.bmHeight / 2 - kPictureSide / 2);
                ok = BitBlt(to.Get(), (kPictureSide - copyWidth) / 2, (kPictureSide - copyHeight) / 2, copyWidth,
                            copyHeight, from.Get(), sourceX, sourceY, SRCCOPY) != 0;
            }
        }
        if (ok) {
            // The old picture is deleted before its handle is overwritten; afterwards nothing
            // would refer to it.
            ClearShapePicture(id);
            drawing->pastedShapeImage = uint32_t(reinterpret_cast<uintptr_t>(picture));
            RedrawPaletteShape(id);
        } else if (picture) {
            // The copy failed, so the new bitmap goes and the former picture stays in place.
            DeleteObject(picture);
        }
    }
    if (!CloseClipboard())
        ok = false;
    return ok;
}

// Does not repaint the palette, which is left to the caller. It succeeds also when there was no
// picture.
bool OVShapeArray::ClearShapePicture(int32_t id)
{
    OVDrawing* drawing = GetShapeDrawing(id);
    if (drawing && drawing->pastedShapeImage) {
        DeleteObject(ToBitmap(drawing->pastedShapeImage));
        // Zero tells DrawShapeIcon to draw the design again and keeps the handle from being
        // deleted twice.
        drawing->pastedShapeImage = 0;
    }
    return true;
}

void OVShapeArray::FreeShapeBitmaps(OVDrawing& drawing)
{
    if (drawing.renderedShapeImage)
        DeleteObject(ToBitmap(drawing.renderedShapeImage));
    if (drawing.pastedShapeImage)
        DeleteObject(ToBitmap(drawing.pastedShapeImage));
    // Cleared together, so that a later call finds nothing left to delete.
    drawing.renderedShapeImage = 0;
    drawing.pastedShapeImage = 0;
}

// ---- The palette -------------------------------------------------------------------------------

void OVShapeArray::SetPalette(OVShapePalette* palette)
{
    // The pointer is only borrowed: nothing here releases it, so it must be replaced or set to
    // null before the palette goes away.
    Palette() = palette;
}

OVShapePalette* OVShapeArray::GetPalette()
{
    return Palette();
}

void OVShapeArray::RedrawPalette()
{
    if (OVShapePalette* palette = Palette())
        palette->RedrawAll();
}

void OVShapeArray::RedrawPaletteShape(int32_t id)
{
    // Repaints one shape's entry, which is enough when only its picture changed; changes to the
    // list itself use RedrawPalette.
    if (OVShapePalette* palette = Palette())
        palette->RedrawShape(id);
}
