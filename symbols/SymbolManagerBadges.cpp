// The badges above a symbol that has a lower-level drawing, off-page
// connectors or a notecard: where a click finds them, and how they are
// drawn on the screen (the badge bitmaps) and on a printer (as figures).
#include "symbols/SymbolManager.h"

#include "foundation/imgPort.h"
#include "model/OVDocument.h"
#include "resources/resource.h"

#include <algorithm>

namespace {

// Unzoomed badge row: 12 x 16 places from 19 to 3 above the object.
constexpr int kRowTop = 19;
constexpr int kRowBottom = 3;
constexpr int kBadgeWidth = 12;
constexpr int kBadgeHeight = 16;
constexpr int kBadgeBitmapWidth = 12, kBadgeBitmapHeight = 16;
// Used by both hit testing and drawing, so that a click cannot find a badge too small to be shown.
constexpr int kSmallestBadgeZoom = 50;

// The table's order is a contract: entry i belongs to element i of the present arrays in
// HitTestBadge and DrawBadges, so a reordering has to be made in all three places.
struct BadgePlace {
    int offset; // from the object's left
    int32_t code;
    UINT bitmap;
};
// In drawing order: lower level, off-page connectors, notecard.
constexpr BadgePlace kPlaces[] = {
    {0, SymbolManager::kBadgeLowerLevel, IDB_BADGE_LOWER_LEVEL},
    {16, SymbolManager::kBadgeOffPage, IDB_BADGE_OFF_PAGE},
    {32, SymbolManager::kBadgeNotecard, IDB_BADGE_NOTECARD},
};

// A GDI object the badge drawing made; deleted when it goes.
class OwnedGdiObject {
public:
    // Takes over the handle, which may be null after a failed creation. Copying is disabled
    // because two owners would delete the same object.
    explicit OwnedGdiObject(HGDIOBJ object) : object_(object) {}
    ~OwnedGdiObject()
    {
        if (object_)
            ::DeleteObject(object_);
    }
    OwnedGdiObject(const OwnedGdiObject&) = delete;
    OwnedGdiObject& operator=(const OwnedGdiObject&) = delete;
    HGDIOBJ Get() const { return object_; }

private:
    HGDIOBJ object_;
};

// Selects an object into a context and the previous one back.
class SelectedObject {
public:
    // A null object selects nothing and leaves previous_ null, so the destructor then has nothing
    // to put back.
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object ? ::SelectObject(dc, object) : nullptr) {}
    ~SelectedObject()
    {
        if (previous_)
            ::SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A memory context that goes with the scope.
class MemoryContext {
public:
    explicit MemoryContext(HDC like) : dc_(::CreateCompatibleDC(like)) {}
    ~MemoryContext()
    {
        if (dc_)
            ::DeleteDC(dc_);
    }
    MemoryContext(const MemoryContext&) = delete;
    MemoryContext& operator=(const MemoryContext&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// The figure of a badge on a printer, from its top-left corner; units are
// multiples of the zoom factor, w and h the badge's pixel size.
class BadgeFigure {
public:
    BadgeFigure(HDC dc, int left, int top, double z, int w, int h) : dc_(dc), left_(left), top_(top), z_(z), w_(w), h_(h) {}

    // Truncates toward zero: 3 units at a zoom factor of 1.5 are 4 pixels, not 5.
    int U(double units) const { return int(units * z_); }
    // A point from a vertical and a horizontal offset in pixels.
    POINT At(int v, int h) const { return POINT{left_ + h, top_ + v}; }
    int W() const { return w_; }
    int H() const { return h_; }

    void Polygon(const POINT* points, int count, COLORREF fill) const
    {
        OwnedGdiObject brush(::CreateSolidBrush(fill));
        OwnedGdiObject pen(::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
        // The selections are declared after the objects they use, so they are undone first. GDI
        // does not delete a pen or brush that is still selected in a context.
        SelectedObject selectBrush(dc_, brush.Get());
        SelectedObject selectPen(dc_, pen.Get());
        ::Polygon(dc_, points, count);
    }
    void Polyline(const POINT* points, int count, COLORREF colour) const
    {
        OwnedGdiObject pen(::CreatePen(PS_SOLID, 1, colour));
        SelectedObject selectPen(dc_, pen.Get());
        ::Polyline(dc_, points, count);
    }

private:
    HDC dc_;
    int left_, top_;
    double z_;
    int w_, h_;
};

// Paints from back to front, since each filled figure covers what lies under it: first a silver
// page, then the mark for the code.
void DrawPrintedBadge(HDC dc, int32_t code, int left, int top, double z, int w, int h)
{
    const BadgeFigure f(dc, left, top, z, w, h);
    const COLORREF silver = RGB(192, 192, 192), white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    // The page's top right corner is cut off by 3 units each way. At factor 1, w is 13 and the cut
    // runs from 3 down at the right edge to 10 across at the top; the fold lines then close the
    // corner.
    const POINT page[] = {f.At(0, 0), f.At(h, 0), f.At(h, w), f.At(f.U(3), w), f.At(0, w - f.U(3))};
    f.Polygon(page, 5, silver);
    const POINT fold[] = {f.At(f.U(3), w), f.At(f.U(3), w - f.U(3)), f.At(0, w - f.U(3))};
    f.Polyline(fold, 3, black);

    if (code == SymbolManager::kBadgeLowerLevel) {
        // A second, white sheet with its own cut corner, starting 5 units down and 2 in, so the
        // silver page shows behind it.
        const POINT front[] = {f.At(f.U(5), f.U(2)), f.At(h - f.U(2), f.U(2)), f.At(h - f.U(2), w - f.U(2)),
                               f.At(f.U(8), w - f.U(2)), f.At(f.U(5), w - f.U(5))};
        f.Polygon(front, 5, white);
        const POINT frontFold[] = {f.At(f.U(8), w - f.U(2)), f.At(f.U(8), w - f.U(5)), f.At(f.U(5), w - f.U(5))};
        f.Polyline(frontFold, 3, black);
    } else if (code == SymbolManager::kBadgeOffPage) {
        // The middle point is the tip: 2 units from the left edge here, and 2 from the right edge
        // in the mirrored arrow below.
        const POINT leftArrow[] = {f.At(f.U(6), f.U(5)), f.At(f.U(9), f.U(2)), f.At(f.U(12), f.U(5))};
        f.Polygon(leftArrow, 3, black);
        const POINT rightArrow[] = {f.At(f.U(6), w - f.U(5)), f.At(f.U(9), w - f.U(2)), f.At(f.U(12), w - f.U(5))};
        f.Polygon(rightArrow, 3, black);
    } else {
        const POINT card[] = {f.At(f.U(5), f.U(2)), f.At(h - f.U(2), f.U(2)), f.At(h - f.U(2), w - f.U(2)),
                              f.At(f.U(5), w - f.U(2))};
        f.Polygon(card, 4, white);
        // Four blue writing lines, 4 units in from either side. At factor 1 the card reaches from
        // 5 down to 17 - 2 = 15, so all four lie within it.
        for (int line : {7, 9, 11, 13}) {
            const POINT text[] = {f.At(f.U(line), f.U(4)), f.At(f.U(line), w - f.U(4))};
            f.Polyline(text, 2, RGB(0, 0, 255));
        }
    }
}

} // namespace

int32_t SymbolManager::HitTestBadge(int32_t drawing, OVObjectId object, VPoint point, int zoomPercent)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record || !m_document || zoomPercent < kSmallestBadgeZoom)
        return 0;
    const bool present[] = {record->lowerDrawing != 0, KeyFieldLength(*record, kKeyOffPageConectors) > 0,
                            KeyFieldLength(*record, kKeyNoteCard) > 0};
    if (!present[0] && !present[1] && !present[2])
        return 0;
    // The test is made in drawing units, without the zoom. With the object's top at 100 the row
    // covers 81 to 97, both ends included.
    const int t = record->bounds.top, l = record->bounds.left;
    if (point.v < t - kRowTop || point.v > t - kRowBottom)
        return 0;
    // An absent badge leaves its place empty and the others do not move up. With left at 200 the
    // places are 200-212, 216-228 and 232-244, so 214 falls in a gap and finds nothing.
    for (size_t i = 0; i < 3; ++i) {
        const int from = l + kPlaces[i].offset;
        if (present[i] && point.h >= from && point.h <= from + kBadgeWidth)
            return kPlaces[i].code;
    }
    return 0;
}

bool SymbolManager::DrawBadges(int32_t drawing, OVObjectId object, imgPort* port)
{
    const OVDocDefaults* defaults = m_document ? m_document->GetDefaults() : nullptr;
    if (!defaults || !port || defaults->markersShown == 0 || port->Zoom() < kSmallestBadgeZoom)
        return false;
    const OVObjectRecord* record = LockObject(drawing, object);
    HDC dc = port->GetDrawDC();
    if (!record || !dc)
        return false;
    const bool present[] = {record->lowerDrawing != 0, KeyFieldLength(*record, kKeyOffPageConectors) > 0,
                            KeyFieldLength(*record, kKeyNoteCard) > 0};
    // Having no badge to draw is a success, unlike markers being off or the zoom being too small,
    // which give false above.
    if (!present[0] && !present[1] && !present[2])
        return true;

    // The rectangle is in device units from here on, so row and badge offsets are multiplied by
    // the zoom factor before they are added to it.
    RECT mapped = port->MapRect(record->bounds);
    const double z = port->Zoom() * 0.01;
    // The 1 is added before truncation: at 100 % a badge is 13 by 17 pixels and at 50 % it is 7 by
    // 9, with the row starting 9 pixels above the object.
    const int w = int(kBadgeWidth * z + 1), h = int(kBadgeHeight * z + 1);
    const int top = mapped.top - int(kRowTop * z);

    // A printer gets polygons and lines that scale with the zoom, and returns before any memory
    // context or bitmap is made.
    if (port->IsPrinting()) {
        for (size_t i = 0; i < 3; ++i)
            if (present[i])
                DrawPrintedBadge(dc, kPlaces[i].code, mapped.left + int(kPlaces[i].offset * z), top, z, w, h);
        return true;
    }

    // One context serves all the badges; declared outside the loop, it outlives each bitmap
    // selected into it.
    MemoryContext memory(dc);
    if (!memory.Get())
        return false;
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    for (size_t i = 0; i < 3; ++i) {
        if (!present[i])
            continue;
        OwnedGdiObject bitmap(::LoadBitmapA(instance, MAKEINTRESOURCEA(kPlaces[i].bitmap)));
        if (!bitmap.Get())
            continue; // the others are still drawn
        const int left = mapped.left + int(kPlaces[i].offset * z);
        ::PatBlt(dc, left, top, w, h, WHITENESS);
        // Declared after the bitmap, so at the end of each pass the bitmap is deselected before it
        // is deleted.
        SelectedObject select(memory.Get(), bitmap.Get());
        // COLORONCOLOR drops surplus rows and columns instead of combining their colours when the
        // bitmap shrinks. The context belongs to the port, so its former mode is put back.
        const int previousMode = ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchBlt(dc, left, top, w, h, memory.Get(), 0, 0, kBadgeBitmapWidth, kBadgeBitmapHeight, SRCCOPY);
        ::SetStretchBltMode(dc, previousMode);
    }
    return true;
}
