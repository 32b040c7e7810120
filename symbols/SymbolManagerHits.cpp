// Where a click lands on a plain symbol (body, border band, handle, text),
// the selection handles, where a line meets the symbol, and the outlines
// dragged while symbols are made, moved or resized.
#include "symbols/SymbolManager.h"

#include "foundation/VGeometry.h"
#include "foundation/imgPort.h"
#include "model/OVDocument.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolDragOutline.h"

#include <algorithm>

namespace {

constexpr int kBorderBand = 6;
// Used both to draw the handles and to test clicks on them, so a change here moves both together.
constexpr int kHandleReach = 3;
// Half of kCornerDiameter, so each zone is exactly the quarter of the circle's square that lies at
// the corner. The two must be changed together.
constexpr int kCornerZone = 8;
constexpr int kCornerDiameter = 16;
// The results of HitObject; 0 means a miss.
constexpr int32_t kHitBody = 16;
constexpr int32_t kHitBorder = 32;
// The first four are bits and can be joined, so a top-left handle is 3. kAllEdges is a value of
// its own and not the four bits together, which would be 15.
enum Edge : uint32_t { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8, kAllEdges = 16 };

int16_t Clamp16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

// All four edges belong to the rectangle: with right at 100, a point at 100 is inside. A rectangle
// whose edges have crossed contains no point.
bool Contains(const VRect& rect, VPoint point)
{
    return point.v >= rect.top && point.v <= rect.bottom && point.h >= rect.left && point.h <= rect.right;
}

// In a small rectangle the edges cross: top 0 and bottom 10 inset by 6 give 6 and 4. Contains then
// finds nothing inside, so HitObject takes the whole of a thin rectangle as border.
VRect Inset(const VRect& rect, int by)
{
    return VRect(Clamp16(rect.top + by), Clamp16(rect.left + by), Clamp16(rect.bottom - by), Clamp16(rect.right - by));
}

// The corner circle of a round rectangle whose zone holds the point; false
// when the point lies in no corner zone. Zones are tried top-left, top-right,
// bottom-right, bottom-left.
bool CornerCircle(const VRect& r, VPoint point, VRect* circle)
{
    // The comparisons are strict, so with left at 0 the zone covers 0 to 7. In a symbol narrower
    // than two zones a point can lie in several, and the order of the tests below decides.
    const bool left = point.h < r.left + kCornerZone, right = point.h > r.right - kCornerZone;
    const bool top = point.v < r.top + kCornerZone, bottom = point.v > r.bottom - kCornerZone;
    const int d = kCornerDiameter;
    if (left && top)
        *circle = VRect(r.top, r.left, Clamp16(r.top + d), Clamp16(r.left + d));
    else if (right && top)
        *circle = VRect(r.top, Clamp16(r.right - d), Clamp16(r.top + d), r.right);
    else if (right && bottom)
        *circle = VRect(Clamp16(r.bottom - d), Clamp16(r.right - d), r.bottom, r.right);
    else if (left && bottom)
        *circle = VRect(Clamp16(r.bottom - d), r.left, r.bottom, Clamp16(r.left + d));
    else
        return false;
    return true;
}

uint16_t FixedEdges(uint32_t allowedEdges)
{
    // Turns the edges that may move into the edges the outline has to hold: kRight | kBottom holds
    // left and top, and 0 holds all four.
    if (allowedEdges == kAllEdges)
        return 0;
    uint16_t fixed = 0;
    if (!(allowedEdges & kLeft))
        fixed |= VDragOutline::kHoldLeft;
    if (!(allowedEdges & kTop))
        fixed |= VDragOutline::kHoldTop;
    if (!(allowedEdges & kRight))
        fixed |= VDragOutline::kHoldRight;
    if (!(allowedEdges & kBottom))
        fixed |= VDragOutline::kHoldBottom;
    return fixed;
}

} // namespace

int32_t SymbolManager::HitObject(int32_t drawing, OVObjectId object, VPoint point)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record)
        return 0;
    const VRect& r = record->bounds;
    if (!Contains(r, point))
        return 0;
    // The band of 6 units lies inside the outline, so a click just outside the symbol is a miss.
    const VRect inner = Inset(r, kBorderBand);
    int32_t hit = 0;
    if (record->kind == kKindOval) {
        if (!PointInEllipse(r, point))
            return 0;
        hit = PointInEllipse(inner, point) ? kHitBody : kHitBorder;
    } else if (record->kind == kKindRoundRect) {
        hit = Contains(inner, point) ? kHitBody : kHitBorder;
        VRect circle;
        // Overrides the hit just found when the point is in the cut-off part of a corner. With the
        // symbol's corner at 0, 0 the circle has its centre at 8, 8 and a radius of 8: the point
        // 1, 1 is about 9.9 away and misses, while 3, 3 is about 7.1 away and stays a border hit.
        if (CornerCircle(r, point, &circle) && !PointInEllipse(circle, point))
            return 0;
    } else {
        hit = Contains(inner, point) ? kHitBody : kHitBorder;
    }
    // A locked object is hit only on its border band, and then as its body.
    if (record->IsLocked())
        hit = hit == kHitBorder ? kHitBody : 0;
    return hit;
}

int32_t SymbolManager::HitHandle(int32_t drawing, OVObjectId object, VPoint point)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    VRect bounds;
    // The first test uses GetBounds and not the stored rectangle, because handles reach 3 units
    // beyond the latter. A click out there counts only as far as GetBounds extends.
    if (!record || !GetBounds(drawing, object, &bounds) || !Contains(bounds, point))
        return 0;
    const VRect& r = record->bounds;
    const int16_t vc = Clamp16(r.top + (r.bottom - r.top) / 2), hc = Clamp16(r.left + (r.right - r.left) / 2);
    const struct {
        int16_t v, h;
        int32_t edges;
    } handles[] = {
        {r.top, r.left, kTop | kLeft},     {vc, r.left, kLeft},         {r.bottom, r.left, kBottom | kLeft},
        {r.bottom, hc, kBottom},           {r.bottom, r.right, kBottom | kRight}, {vc, r.right, kRight},
        {r.top, r.right, kTop | kRight},   {r.top, hc, kTop},
    };
    // Each handle answers in a square of 7 by 7 units around its centre. On a very small symbol
    // the squares overlap and the first in the table wins, starting with top left. The result
    // names the edges that a drag from this handle would move.
    for (const auto& handle : handles)
        if (std::abs(point.v - handle.v) <= kHandleReach && std::abs(point.h - handle.h) <= kHandleReach)
            return handle.edges;
    return 0;
}

int32_t SymbolManager::HitText(int32_t drawing, OVObjectId object, VPoint point, uint16_t*)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    // A locked object gives no text hit, so a click cannot lead from here into its text.
    if (!record || record->IsLocked())
        return 0;
    const int32_t textField = m_document->GetDataKeyField(kKeySymbolText);
    VRect text;
    if (textField == 0 || !GetTextRect(drawing, object, textField, &text) || !Contains(text, point))
        return 0;
    // The field number serves as the answer, which is why a text field of 0 has to be turned away
    // above.
    return textField;
}

bool SymbolManager::DrawHandles(int32_t drawing, OVObjectId object, imgPort* port)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record || !port)
        return false;
    const VRect& r = record->bounds;
    const int16_t vc = Clamp16(r.top + (r.bottom - r.top) / 2), hc = Clamp16(r.left + (r.right - r.left) / 2);
    // The same eight places as in HitHandle, in another order. Both work out the middles in the
    // same way and must stay in step, or the marks would not sit where clicks are found.
    const VPoint centres[] = {
        {r.top, r.left}, {r.bottom, r.left}, {r.bottom, r.right}, {r.top, r.right},
        {r.top, hc},     {vc, r.left},       {vc, r.right},       {r.bottom, hc},
    };
    for (const VPoint& centre : centres) {
        VRect handle;
        RectAroundPoint(&handle, centre.v, centre.h, -kHandleReach);
        DrawHandleMark(*record, port, handle, true);
    }
    return true;
}

bool SymbolManager::DrawHandleMark(const OVObjectRecord& record, imgPort* port, const VRect& rect, bool filled)
{
    if (!port)
        return false;
    // The whole state is copied, since colours, kinds and width are all changed below, and it is
    // put back before returning.
    const VPortState saved = port->State();
    // Drawing the same mark again removes it, as with the outline in DrawXorOutline.
    port->SetPenMode(kPenNotXor);
    VPortState& state = port->State();
    state.fillKind = filled ? kPortColor : kPortNone;
    state.penWidth = 1;
    // Locked objects get grey ovals, others black squares. Grey 128 over white gives 128 with this
    // pen, where black would give full black.
    if (record.IsLocked()) {
        const VColor grey = VColor::FromColorRef(RGB(128, 128, 128));
        state.penColor = grey;
        state.fillColor = grey;
        state.penKind = filled ? kPortNone : kPortColor;
        port->DrawOval(rect);
    } else {
        state.penColor = VColor::kBlack;
        state.fillColor = VColor::kBlack;
        state.penKind = kPortColor;
        port->DrawRect(rect);
    }
    port->State() = saved;
    return true;
}

bool SymbolManager::GetConnectionPoint(int32_t drawing, OVObjectId object, VPoint from, VPoint toward, VPoint* point)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record)
        return false;
    const VRect& r = record->bounds;
    // The rectangle only carries the two ends of a line here, and so do the sides below; some of
    // them run from right to left or from bottom to top.
    const VRect line(from, toward);
    VPoint meeting;
    if (record->kind == kKindOval) {
        if (!LineEllipseIntersection(line, r, &meeting))
            return false;
    } else {
        const VRect sides[] = {
            VRect(r.top, r.left, r.top, r.right),       // top
            VRect(r.top, r.right, r.bottom, r.right),   // right
            VRect(r.bottom, r.right, r.bottom, r.left), // bottom
            VRect(r.bottom, r.left, r.top, r.left),     // left
        };
        bool found = false;
        int nearest = 0;
        for (const VRect& side : sides) {
            VPoint crossing;
            if (!LineSegmentIntersection(line, side, &crossing))
                continue;
            const int distance = PointDistance(from, crossing);
            // The first crossing is taken whatever its distance, later ones only if strictly
            // nearer to the start. A level line from 0 to 300 through a symbol from 100 to 200
            // crosses at both, and 100 is kept. At a corner, where two sides meet at equal
            // distance, the earlier side in the table stays.
            if (!found || distance < nearest) {
                meeting = crossing;
                nearest = distance;
                found = true;
            }
        }
        if (!found)
            return false;
        VRect circle;
        // A crossing within a corner zone is moved onto the round corner. If the line passes the
        // circle by, there is no meeting point, although it touched the straight sides.
        if (record->kind == kKindRoundRect && CornerCircle(r, meeting, &circle) &&
            !LineEllipseIntersection(line, circle, &meeting))
            return false;
    }
    // The caller may pass null to ask only whether the line meets the symbol. On failure the
    // caller's point is left unchanged.
    if (point)
        *point = meeting;
    return true;
}

VDragOutline* SymbolManager::CreateNewFeedback(const VRect& rect, int32_t kind, uint32_t allowedEdges)
{
    const OVDocDefaults* defaults = m_document ? m_document->GetDefaults() : nullptr;
    // The pen width comes from the document's defaults because there is no object yet, so without
    // them no outline can be made.
    if (!defaults)
        return nullptr;
    // Drawing and object are 0 for the same reason; only the kind tells the outline what to draw.
    // It is made with new and handed to the caller, and this class keeps no pointer to it here.
    auto* outline = new SymbolDragOutline(this, 0, 0, kind);
    outline->Init(rect, uint16_t(VDragOutline::kRectangle | FixedEdges(allowedEdges)));
    outline->SetPenColor(VColor::kBlack);
    outline->SetPenKind(kPortColor);
    outline->SetFillColor(VColor::kWhite);
    outline->SetFillKind(kPortNone);
    outline->SetPenWidth(defaults->penWidth);
    return outline;
}

VDragOutline* SymbolManager::CreateFeedback(int32_t drawing, OVObjectId object, uint32_t allowedEdges)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record || !m_document->GetDefaults())
        return nullptr;
    auto* outline = new SymbolDragOutline(this, drawing, object, record->kind);
    // Starts from the object's stored rectangle, with the edges outside allowedEdges held in
    // place.
    outline->Init(record->bounds, uint16_t(VDragOutline::kRectangle | FixedEdges(allowedEdges)));
    outline->SetPenColor(VColor::kBlack);
    outline->SetPenKind(kPortColor);
    outline->SetFillColor(VColor::kWhite);
    outline->SetFillKind(kPortNone);
    // Unlike a new symbol's outline, this one takes the object's own pen width, so it is as thick
    // as the object being dragged.
    outline->SetPenWidth(record->penWidth);
    return outline;
}
