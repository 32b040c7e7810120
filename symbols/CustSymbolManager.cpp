/*
 * Draws, measures and hit-tests symbols whose shape is itself a drawing made of elements. Each
 * operation finds the shape drawing for the symbol's kind, maps every element from the design
 * rectangle into the symbol's rectangle, and hands it to the manager of the element's own kind,
 * which may be a custom shape again. Guard objects lend the element its mapped rectangle for that
 * call and record the kinds being walked, so a shape that contains itself does not recurse
 * forever. Geometry is worked out in the symbol's unturned frame and then turned, or the point is
 * turned back into that frame.
 */
#include "symbols/CustSymbolManager.h"

#include "foundation/VGeometry.h"
#include "foundation/imgPort.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "symbols/SymbolOrientationSave.h"
#include "symbols/SymbolPortSave.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Reach to each side of a corner, so the spot that takes a hit is 7 by 7 units.
constexpr int kHandleReach = 3;
constexpr int32_t kHitBody = 16;
constexpr int32_t kHitBorder = 32;
enum Edge : int32_t { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };
constexpr uint16_t kOrientationBits = OVObjectRecord::kQuarterTurns | OVObjectRecord::kMirrored;

// One chain for all managers, innermost shape last, since nested shapes pass through calls on
// different manager objects.
std::vector<int32_t>& Chain()
{
    static std::vector<int32_t> chain;
    return chain;
}

// Puts a shape on the walk chain for the time of one walk of its elements.
class ChainLink {
public:
    // Push and pop pair up only if links end in reverse order of creation, so they are to be local
    // variables. A copy would pop a second time, which is why copying is deleted.
    explicit ChainLink(int32_t kind) { Chain().push_back(kind); }
    ~ChainLink() { Chain().pop_back(); }
    ChainLink(const ChainLink&) = delete;
    ChainLink& operator=(const ChainLink&) = delete;
};

// Gives an element record another rectangle (and flags) for the time of one
// call into its manager, and its own back afterwards.
class PlacedElement {
public:
    // Saves flags and group as well as the rectangle, so the code that holds the guard may change
    // all three freely. The record is kept by reference and must stay where it is until the guard
    // ends.
    PlacedElement(OVObjectRecord& element, const VRect& placed)
        : element_(element), bounds_(element.bounds), flags_(element.flags), group_(element.groupId)
    {
        element.bounds = placed;
    }
    ~PlacedElement()
    {
        element_.bounds = bounds_;
        element_.flags = flags_;
        element_.groupId = group_;
    }
    PlacedElement(const PlacedElement&) = delete;
    PlacedElement& operator=(const PlacedElement&) = delete;

private:
    OVObjectRecord& element_;
    VRect bounds_;
    uint32_t flags_;
    OVObjectId group_;
};

VPoint Centre(const VRect& rect)
{
    // Halves are cut to whole units: top 0 and bottom 5 give 2. All turns of a symbol use this one
    // centre, so turning there and back meets at the same place.
    return VPoint(int16_t(rect.top + (rect.bottom - rect.top) / 2), int16_t(rect.left + (rect.right - rect.left) / 2));
}

bool Contains(const VRect& rect, VPoint point)
{
    // All four edges count as inside, so a rectangle of zero width, such as a vertical line's, can
    // still contain a point.
    return point.v >= rect.top && point.v <= rect.bottom && point.h >= rect.left && point.h <= rect.right;
}

bool IsCustomKind(int32_t kind)
{
    return kind > kKindFirstCustomShape;
}

} // namespace

// ---- The walk chain ----------------------------------------------------------------

const std::vector<int32_t>& CustSymbolManager::WalkChain()
{
    return Chain();
}

bool CustSymbolManager::IsOnWalkChain(int32_t kind)
{
    // Kinds that are not custom are never reported, even when they occur many times, as only a
    // custom kind leads back into this walk.
    return IsCustomKind(kind) && std::find(Chain().begin(), Chain().end(), kind) != Chain().end();
}

// ---- Helpers -----------------------------------------------------------------------

OVShapeArray* CustSymbolManager::Shapes() const
{
    return GetDocument() ? GetDocument()->GetShapeArray() : nullptr;
}

OVDrawing* CustSymbolManager::ShapeDrawingOf(int32_t kind) const
{
    OVShapeArray* shapes = Shapes();
    return shapes ? shapes->GetShapeDrawing(kind) : nullptr;
}

// The stored bounds are those of the turned symbol, while the design is upright. For a quarter
// turn, bounds of 0,0 to 40,100 (v,h) have their centre at 20,50 and give the upright frame -30,30
// to 70,70. Without that bit the bounds are already the frame.
VRect CustSymbolManager::UnturnedRect(const OVObjectRecord& symbol)
{
    VRect rect = symbol.bounds;
    if (symbol.flags & imgPort::kQuarterTurn)
        imgPort::RotateFlipRect(rect, imgPort::kQuarterTurn, Centre(symbol.bounds));
    return rect;
}

// Takes a rectangle from the upright frame to where it appears in the drawing; without orientation
// bits it stays unchanged.
void CustSymbolManager::TurnRect(const OVObjectRecord& symbol, VRect& rect)
{
    if (const uint16_t flags = uint16_t(symbol.flags & kOrientationBits))
        imgPort::RotateFlipRect(rect, flags, Centre(symbol.bounds));
}

void CustSymbolManager::TurnPoint(const OVObjectRecord& symbol, VPoint& point)
{
    if (const uint16_t flags = uint16_t(symbol.flags & kOrientationBits))
        imgPort::RotateFlipPoint(point, flags, Centre(symbol.bounds));
}

void CustSymbolManager::TurnPointBack(const OVObjectRecord& symbol, VPoint& point)
{
    // The bits mean "turn, then mirror": mirror first, then turn back.
    const VPoint centre = Centre(symbol.bounds);
    if (symbol.flags & OVObjectRecord::kMirrored)
        imgPort::RotateFlipPoint(point, imgPort::kMirror, centre);
    // The number of quarter turns that completes a full circle: 1 becomes 3 and 2 stays 2. The
    // remainder turns the 4 that results from no turn into 0.
    const uint16_t back = uint16_t((4 - (symbol.flags & OVObjectRecord::kQuarterTurns)) % 4);
    if (back)
        imgPort::RotateFlipPoint(point, back, centre);
}

// Stands in for an element that cannot be drawn, either because its kind is already being drawn
// further out or because it has no manager: a red frame on white with both diagonals.
void CustSymbolManager::DrawSubstituteBox(imgPort* port, const VRect& rect)
{
    const VColor red = VColor::FromColorRef(RGB(255, 0, 0));
    port->DrawRectWith(rect, red, VColor::kWhite, kPortColor, kPortColor, 1);
    const VPoint down[] = {VPoint(rect.top, rect.left), VPoint(rect.bottom, rect.right)};
    const VPoint up[] = {VPoint(rect.top, rect.right), VPoint(rect.bottom, rect.left)};
    port->DrawPolylineWith(down, 2, red, kPortColor, 1, 0, 0, 0, 0);
    port->DrawPolylineWith(up, 2, red, kPortColor, 1, 0, 0, 0, 0);
}

// ---- Sizes -------------------------------------------------------------------------

bool CustSymbolManager::GetStandardSize(int32_t kind, VPoint* size)
{
    // The base result matters only when no size is wanted. With a size pointer the answer is true,
    // and the size is a default VPoint if there is no shape array.
    const bool base = SymbolManager::GetStandardSize(kind, size);
    if (!size)
        return base;
    OVShapeArray* shapes = Shapes();
    *size = shapes ? shapes->GetDesignSize(kind) : VPoint();
    return true;
}

bool CustSymbolManager::GetSizeLimits(int32_t kind, VPoint* minimum, VPoint* maximum)
{
    OVShapeArray* shapes = Shapes();
    VPoint least = shapes ? shapes->GetMinSize(kind) : VPoint();
    // One zero extent replaces both: a minimum of 0 by 50 becomes kMinSymbolExtent each way.
    if (least.v == 0 || least.h == 0)
        least = VPoint(kMinSymbolExtent, kMinSymbolExtent);
    // Without a shape drawing for the kind the general maximum applies. The minimum must be
    // settled before this point, since the checks below compare with it: a maximum height of 20
    // under a minimum of 30 becomes kMaxSymbolExtent.
    VPoint most = shapes && ShapeDrawingOf(kind) ? shapes->GetMaxSize(kind) : VPoint(kMaxSymbolExtent, kMaxSymbolExtent);
    // A fixed dimension whose minimum was never set stays resizable.
    if (most.v < least.v)
        most.v = kMaxSymbolExtent;
    if (most.h < least.h)
        most.h = kMaxSymbolExtent;
    if (minimum)
        *minimum = least;
    if (maximum)
        *maximum = most;
    return true;
}

bool CustSymbolManager::KeepsProportions(int32_t kind)
{
    OVShapeArray* shapes = Shapes();
    return shapes && shapes->KeepsProportions(kind);
}

bool CustSymbolManager::ShowsSymbolNumberForKind(int32_t kind)
{
    OVShapeArray* shapes = Shapes();
    // A field id of 0 means there is no symbol number field, and the answer is then false.
    const int32_t number = GetDocument() ? GetDocument()->GetDataKeyField(kKeySymbolNumber) : 0;
    return shapes && number && shapes->FindFieldElement(kind, number) != 0;
}

// ---- Text --------------------------------------------------------------------------

bool CustSymbolManager::IsTextField(int32_t drawing, OVObjectId object, int32_t fieldId)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    OVShapeArray* shapes = Shapes();
    return record && shapes && fieldId != 0 && shapes->FindFieldElement(record->kind, fieldId) != 0;
}

bool CustSymbolManager::GetTextRect(int32_t drawing, OVObjectId object, int32_t fieldId, VRect* rect)
{
    // Success here also proves that the record and the shape array exist, so neither is tested
    // again below.
    if (!IsTextField(drawing, object, fieldId))
        return false;
    if (!rect)
        return true;
    const OVObjectRecord* record = LockObject(drawing, object);
    const VRect frame = UnturnedRect(*record);
    VRect text;
    if (!Shapes()->GetFieldElementRect(record->kind, fieldId, frame, &text))
        return false;
    // The minimum size is applied while text and frame are both upright; after TurnRect width and
    // height may have changed places.
    EnsureMinTextRect(frame, text);
    TurnRect(*record, text);
    *rect = text;
    return true;
}

int32_t CustSymbolManager::HitText(int32_t drawing, OVObjectId object, VPoint point, uint16_t* orientation)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    OVDrawing* shape = record ? ShapeDrawingOf(record->kind) : nullptr;
    if (!shape)
        return 0;
    // Here the rectangles are turned to meet the point, whereas HitObject turns the point back.
    // The point therefore stays in drawing coordinates all through the loop.
    const VRect frame = UnturnedRect(*record);
    const VRect& design = shape->stored.designRect;
    const int32_t numberField = GetDocument()->GetDataKeyField(kKeySymbolNumber);
    VDBAccess* fields = GetDocument()->GetFieldsDatabase();
    for (OVObjectId id = shape->FirstObject(kFilterAllListed); id != 0; id = shape->NextObject(id, kFilterAllListed)) {
        const OVObjectRecord* element = shape->GetObject(id);
        if (element->kind != kKindFieldPlaceholder || element->fieldId == 0)
            continue;
        VRect placed;
        OVShapeArray::MapShapeElementRect(frame, design, *element, &placed, true);
        EnsureMinTextRect(frame, placed);
        TurnRect(*record, placed);
        // The first field in list order that contains the point wins, so of two overlapping fields
        // the later one is not reached.
        if (!Contains(placed, point))
            continue;
        if (element->fieldId == numberField) {
            // A number counts only while it exists and is not hidden.
            uint8_t first = 0;
            // One byte is enough, because only the hidden bit of the first byte is tested; a
            // result below 1 means no number is stored.
            if (!fields || !record->fieldsRecord ||
                fields->GetField(record->fieldsRecord, uint32_t(numberField), &first, 1) < 1 ||
                (first & kNumberHidden) != 0)
                continue;
        }
        // These are the element's own bits from the design; the symbol's turn is not added.
        if (orientation)
            *orientation = uint16_t(element->flags & 0xFFFF);
        return element->fieldId;
    }
    return 0;
}

// ---- Drawing -----------------------------------------------------------------------

bool CustSymbolManager::AddOutline(int32_t kind, const VRect& rect, uint32_t, imgPort* port)
{
    OVDrawing* shape = ShapeDrawingOf(kind);
    if (!shape || !port)
        return false;
    const VRect design = shape->stored.designRect;
    // With shape A holding B and B holding A the chain is A, B when A turns up again, and it is
    // then drawn as a plain rectangle instead of being entered.
    ChainLink link(kind);
    for (OVObjectId id = shape->FirstObject(kFilterAllListed); id != 0; id = shape->NextObject(id, kFilterAllListed)) {
        OVObjectRecord* element = shape->GetObject(id);
        // Members of a group are not outlined one by one, and placeholders for text add nothing to
        // the outline.
        if (element->groupId != 0 || element->kind == kKindFieldPlaceholder)
            continue;
        VRect placed;
        OVShapeArray::MapShapeElementRect(rect, design, *element, &placed, true);
        SymbolManager* manager = GetDocument()->GetSymbolManager(element->kind);
        if (IsOnWalkChain(element->kind) || !manager) {
            port->DrawRect(placed);
            continue;
        }
        // The symbol's pen and fill, the element's outline shape.
        SymbolPortSave saved;
        ApplyObjectAttributes(port, nullptr, &saved);
        VPortState& state = port->State();
        // Arrowheads and line styles are switched off after the symbol's attributes are applied,
        // so neither gets into the outline. Corner size and closing come from the element because
        // they change its shape.
        state.beginArrow = state.endArrow = state.insideArrow = 0;
        state.lineStyle = 0;
        state.cornerSize = element->cornerRounding;
        state.closeFrame = element->closedOutline;
        // From here to the end of this pass element->bounds is the mapped rectangle, which both
        // the orientation calls and the manager use.
        PlacedElement at(*element, placed);
        SymbolOrientationSave orientation;
        BeginOrientedDraw(port, element, &orientation);
        manager->AddOutline(element->kind, element->bounds, element->fieldsRecord, port);
        // Undone in reverse order: orientation first, then the port state, and last the element's
        // record when the guard ends.
        EndOrientedDraw(port, element, &orientation);
        RestorePortState(port, &saved);
    }
    return true;
}

bool CustSymbolManager::DrawBody(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port)
{
    OVDrawing* shape = ShapeDrawingOf(kind);
    const OVDocDefaults* defaults = GetDocument() ? GetDocument()->GetDefaults() : nullptr;
    if (!shape || !port || !defaults)
        return false;
    const VRect design = shape->stored.designRect;
    const int32_t numberField = GetDocument()->GetDataKeyField(kKeySymbolNumber);
    // Decides only about the symbol number field; other fields are drawn whatever this setting is.
    const bool numbersShown = defaults->customShapeFlag != 0;
    const bool portMirrored = (port->GetRotation() & imgPort::kMirror) != 0;
    ChainLink link(kind);

    for (OVObjectId id = shape->FirstObject(kFilterAllListed); id != 0; id = shape->NextObject(id, kFilterAllListed)) {
        OVObjectRecord* element = shape->GetObject(id);
        if (element->groupId != 0)
            continue;
        VRect placed;
        OVShapeArray::MapShapeElementRect(rect, design, *element, &placed, true);

        if (element->kind == kKindFieldPlaceholder) {
            // A text field is passed over when it is a symbol number that is switched off, when
            // the symbol has no field values, when the placeholder names no field, or while a
            // region is being recorded, so that text adds nothing to the region.
            if ((element->fieldId == numberField && !numbersShown) || fieldsRecord == 0 || element->fieldId == 0 ||
                port->IsRecordingRegion())
                continue;
            EnsureMinTextRect(rect, placed);
            // Never mirrored text: the element matches the port's mirroring
            // for this call only; the design keeps its own bit.
            PlacedElement at(*element, placed);
            // The design's mirror bit is dropped and the port's is taken instead, so the two
            // mirrorings cancel out. The guard puts the old flags back.
            element->flags = (element->flags & ~uint32_t(OVObjectRecord::kMirrored)) |
                             (portMirrored ? uint32_t(OVObjectRecord::kMirrored) : 0u);
            SymbolOrientationSave orientation;
            BeginOrientedDraw(port, element, &orientation);
            DrawFieldValue(element->bounds, fieldsRecord, element->fieldId, port);
            EndOrientedDraw(port, element, &orientation);
            continue;
        }

        SymbolManager* manager = GetDocument()->GetSymbolManager(element->kind);
        // Tested before any manager is called, so a shape met inside itself ends in the substitute
        // box.
        if (IsOnWalkChain(element->kind) || !manager) {
            DrawSubstituteBox(port, placed);
            continue;
        }
        // Splits the elements in two: those that take fill or pen from the symbol need a mixed
        // port state, the others are drawn complete by their own manager.
        const uint32_t selectable = element->elementFlags & (kElementSelectableFill | kElementSelectablePen);
        PlacedElement at(*element, placed);
        if (selectable != 0) {
            // The symbol's colours for what is selectable, the element's own
            // for the rest.
            SymbolPortSave saved;
            ApplyObjectAttributes(port, nullptr, &saved);
            VPortState& state = port->State();
            // Starting from the symbol's attributes, only the parts not marked selectable are put
            // back to the element's. An element with just the fill bit is filled in the symbol's
            // colour but keeps its own pen colour, kind and width.
            if (!(selectable & kElementSelectableFill)) {
                state.fillColor = element->fillColor;
                state.fillKind = element->fillKind;
            }
            if (!(selectable & kElementSelectablePen)) {
                state.penColor = element->penColor;
                state.penKind = element->penKind;
                state.penWidth = element->penWidth;
            }
            // Line ends, line style and corners have no selectable bit and are always the
            // element's own.
            state.beginArrow = element->beginLineEnd;
            state.endArrow = element->endLineEnd;
            state.insideArrow = element->insideLineEnd;
            state.lineStyle = element->lineStyle;
            state.cornerSize = element->cornerRounding;
            state.closeFrame = element->closedOutline;
            SymbolOrientationSave orientation;
            BeginOrientedDraw(port, element, &orientation);
            // DrawBody works with the port state prepared above; Draw, used in the other branch,
            // brings in the element's own attributes.
            manager->DrawBody(element->kind, element->bounds, element->fieldsRecord, port);
            EndOrientedDraw(port, element, &orientation);
            RestorePortState(port, &saved);
        } else {
            // All of its own attributes: shadow, text, badges.
            manager->Draw(shape->number, id, port);
        }
    }
    return true;
}

bool CustSymbolManager::DrawHandles(int32_t drawing, OVObjectId object, imgPort* port)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record || !port)
        return false;
    // Side handles would change one extent alone, so a shape that keeps its proportions shows only
    // the four corners. HitHandle makes the same distinction, and the two must agree.
    if (!KeepsProportions(record->kind))
        return SymbolManager::DrawHandles(drawing, object, port);
    const VRect& r = record->bounds;
    const VPoint corners[] = {{r.top, r.left}, {r.bottom, r.left}, {r.bottom, r.right}, {r.top, r.right}};
    for (const VPoint& corner : corners) {
        VRect handle;
        RectAroundPoint(&handle, corner.v, corner.h, -kHandleReach);
        DrawHandleMark(*record, port, handle, true);
    }
    return true;
}

// ---- Hits and connections -------------------------------------------------------

int32_t CustSymbolManager::HitHandle(int32_t drawing, OVObjectId object, VPoint point)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record)
        return 0;
    if (!KeepsProportions(record->kind))
        return SymbolManager::HitHandle(drawing, object, point);
    VRect bounds;
    // GetBounds gives the outer limit for a hit, while the corners below come from the record's
    // own bounds.
    if (!GetBounds(drawing, object, &bounds) || !Contains(bounds, point))
        return 0;
    const VRect& r = record->bounds;
    // The edges a corner moves are added as bits: top left is 2 + 1 = 3 and bottom right is 8 + 4
    // = 12.
    const struct {
        int16_t v, h;
        int32_t edges;
    } corners[] = {
        {r.top, r.left, kTop | kLeft},
        {r.bottom, r.left, kBottom | kLeft},
        {r.bottom, r.right, kBottom | kRight},
        {r.top, r.right, kTop | kRight},
    };
    // Both distances must be within reach: for a corner at 10,20 the point 13,17 hits and 14,20
    // does not. On a symbol so small that the spots overlap, the first corner in the table wins.
    for (const auto& corner : corners)
        if (std::abs(point.v - corner.v) <= kHandleReach && std::abs(point.h - corner.h) <= kHandleReach)
            return corner.edges;
    return 0;
}

int32_t CustSymbolManager::HitObject(int32_t drawing, OVObjectId object, VPoint point)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    OVDrawing* shape = record ? ShapeDrawingOf(record->kind) : nullptr;
    if (!shape)
        return 0;
    const bool locked = record->IsLocked();
    const VRect frame = UnturnedRect(*record);
    const VRect design = shape->stored.designRect;
    // Changes only the local copy of the point. The walk then compares upright rectangles with an
    // upright point, and nested custom shapes repeat this for their own turn.
    TurnPointBack(*record, point);

    ChainLink link(record->kind);
    int32_t hit = 0;
    // Stops at the first element that reports a hit, so list order decides between overlapping
    // elements.
    for (OVObjectId id = shape->FirstObject(kFilterAllListed); id != 0 && hit == 0;
         id = shape->NextObject(id, kFilterAllListed)) {
        OVObjectRecord* element = shape->GetObject(id);
        SymbolManager* manager = GetDocument()->GetSymbolManager(element->kind);
        // The group element is passed over because its members are in the same list and are tested
        // themselves.
        if (IsOnWalkChain(element->kind) || !manager || element->kind == kKindGroup)
            continue;
        VRect placed;
        OVShapeArray::MapShapeElementRect(frame, design, *element, &placed, true);
        if (!Contains(placed, point))
            continue;
        PlacedElement at(*element, placed);
        // The member has to answer for itself, not as part of a group, and its lock in the design
        // must not matter: only the symbol's own lock counts, and that is applied after the loop.
        // The guard gives group and flags back.
        element->groupId = 0;
        element->flags &= ~uint32_t(OVObjectRecord::kLocked);
        hit = manager->HitObject(shape->number, id, point);
    }
    // A locked symbol reacts only on its border, and reports that as the body: 32 becomes 16, and
    // a hit on 16 itself becomes 0.
    if (locked)
        return hit == kHitBorder ? kHitBody : 0;
    return hit;
}

bool CustSymbolManager::GetConnectionPoint(int32_t drawing, OVObjectId object, VPoint from, VPoint toward,
                                           VPoint* point)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    OVDrawing* shape = record ? ShapeDrawingOf(record->kind) : nullptr;
    if (!shape)
        return false;
    const VRect frame = UnturnedRect(*record);
    const VRect design = shape->stored.designRect;
    // Both ends are turned back, so the line keeps its position relative to the upright elements.
    TurnPointBack(*record, from);
    TurnPointBack(*record, toward);
    const VRect segment(from, toward);

    ChainLink link(record->kind);
    bool found = false;
    VPoint nearest;
    int nearestDistance = 0;
    for (OVObjectId id = shape->FirstObject(kFilterAllListed); id != 0; id = shape->NextObject(id, kFilterAllListed)) {
        OVObjectRecord* element = shape->GetObject(id);
        SymbolManager* manager = GetDocument()->GetSymbolManager(element->kind);
        if (IsOnWalkChain(element->kind) || element->kind == kKindFieldPlaceholder || element->groupId != 0 || !manager)
            continue;
        VRect placed;
        OVShapeArray::MapShapeElementRect(frame, design, *element, &placed, true);
        // Sorts out elements the line does not touch before the costlier call to their manager.
        if (!SegmentRectIntersection(segment, placed, nullptr))
            continue;
        VPoint meeting;
        bool met = false;
        {
            // The inner block ends the guard right after the call, so the design rectangle is back
            // before the result is used.
            PlacedElement at(*element, placed);
            met = manager->GetConnectionPoint(shape->number, id, from, toward, &meeting);
        }
        if (!met)
            continue;
        // Measured from the `from` end, so among several crossings the one nearest to it is kept;
        // on equal distance the earlier element stays.
        const int distance = PointDistance(from, meeting);
        if (!found || distance < nearestDistance) {
            nearest = meeting;
            nearestDistance = distance;
            found = true;
        }
    }
    if (!found)
        return false;
    // The result was found in the upright frame and is turned forward only once, after the nearest
    // has been chosen. The caller may pass a null point to learn only whether there is a
    // connection.
    TurnPoint(*record, nearest);
    if (point)
        *point = nearest;
    return true;
}
