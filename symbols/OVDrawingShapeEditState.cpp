// The shape editor's panel state: what the selected elements of a shape
// drawing agree on, which pins and fixed sizes they may not be given, which
// fields the shape holds, and, after a change, the shape's design rectangle,
// minimum size and fixed sizes.
#include "model/OVDrawing.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <algorithm>

namespace {

using State = OVShapeEditorState;

// Each agreement bit of the state and the element flag it stands for.
struct Agreement {
    // Set in the state's availability while all selected elements have the same value for
    // elementBit, be it set or clear.
    uint32_t agreeBit;
    uint32_t elementBit;
    // Index into the state's buttons.
    int button;
    bool conflicts; // pins and sizes can be refused
};

// This table drives both the comparison of the selected elements and the button states, so a
// further flag with a button needs a row here. Fill and pen are never refused: ConflictsOf yields
// pin and size bits only.
const Agreement kAgreements[] = {
    {State::kAgreeFill, kElementSelectableFill, State::kFill, false},
    {State::kAgreePen, kElementSelectablePen, State::kPen, false},
    {State::kAgreeTop, kElementFixTop, State::kTop, true},
    {State::kAgreeLeft, kElementFixLeft, State::kLeft, true},
    {State::kAgreeRight, kElementFixRight, State::kRight, true},
    {State::kAgreeBottom, kElementFixBottom, State::kBottom, true},
    {State::kAgreeWidth, kElementFixedWidth, State::kWidth, true},
    {State::kAgreeHeight, kElementFixedHeight, State::kHeight, true},
};

// Two of the three of a direction forbid the third: both pins fix the size,
// a pin and the size fix the other side.
uint32_t ConflictsOf(uint32_t flags)
{
    // The result is in element flag bits, so it can be tested against elementBit. Top and bottom
    // pins (0x05) give fixed height (0x10). If all three of a direction are set, each pair forbids
    // the third and all three come back.
    uint32_t conflicts = 0;
    auto both = [flags](uint32_t a, uint32_t b) { return (flags & a) && (flags & b); };
    if (both(kElementFixTop, kElementFixBottom))
        conflicts |= kElementFixedHeight;
    if (both(kElementFixTop, kElementFixedHeight))
        conflicts |= kElementFixBottom;
    if (both(kElementFixedHeight, kElementFixBottom))
        conflicts |= kElementFixTop;
    if (both(kElementFixLeft, kElementFixRight))
        conflicts |= kElementFixedWidth;
    if (both(kElementFixLeft, kElementFixedWidth))
        conflicts |= kElementFixRight;
    if (both(kElementFixedWidth, kElementFixRight))
        conflicts |= kElementFixLeft;
    return conflicts;
}

// Other kinds give 0, which leaves the availability unchanged when ORed in.
uint32_t MasterItemBit(int32_t kind)
{
    switch (kind) {
    case kKindPageNumber: return State::kHasPageNumber;
    case kKindPageOfPages: return State::kHasPageOfPages;
    case kKindFileName: return State::kHasFileName;
    case kKindDrawingTitle: return State::kHasDrawingTitle;
    case kKindCreatedDate: return State::kHasCreatedDate;
    case kKindModifiedDate: return State::kHasModifiedDate;
    case kKindPrintedDate: return State::kHasPrintedDate;
    default: return 0;
    }
}

// The space an element needs across one direction of the symbol.
int32_t NeededLength(bool fixedSize, int32_t designLength, bool pinNear, bool pinFar, int32_t nearGap, int32_t farGap)
{
    // A fixed size of 40 pinned near with a gap of 10 needs 50. An element of free size pinned
    // only far with a gap of 15 needs 15, and one with neither pin nor fixed size needs 0.
    int32_t length = fixedSize ? designLength : 0;
    if (pinNear && !pinFar)
        length += nearGap;
    if (pinFar && !pinNear)
        length += farGap;
    return length;
}

} // namespace

// With `full` it walks every listed element and also renews what is stored with the shape;
// otherwise it walks the selection and renews only the panel state. Drawings that are neither a
// shape nor the master page are left alone.
void OVDrawing::UpdateShapeEditState(OVDrawing& drawing, bool full)
{
    OVDocument* document = drawing.document;
    if (!document)
        return;
    const bool shape = drawing.IsShapeDesign();
    // The test for 0 keeps a drawing numbered 0 from passing as the master page when the
    // document's master number is 0 too.
    const bool master = document->GetMasterPageDrawing() == drawing.number && drawing.number != 0;
    if (!shape && !master)
        return;
    const int32_t shapeId = OVShapeArray::ShapeIdOfDrawing(drawing.number);
    if (full && shape && drawing.renderedShapeImage) {
        ::DeleteObject(reinterpret_cast<HBITMAP>(uintptr_t(drawing.renderedShapeImage)));
        // The handle is cleared along with the bitmap, or the next full update would delete it a
        // second time.
        drawing.renderedShapeImage = 0;
        OVShapeArray::RedrawPaletteShape(shapeId);
    }

    const int32_t textField = document->GetDataKeyField(kKeySymbolText);
    const int32_t numberField = document->GetDataKeyField(kKeySymbolNumber);
    // Starts with every agreement bit set; each selected element that differs from the first one
    // takes bits away.
    uint32_t availability = State::kAgreeAll;
    uint32_t conflicts = 0;
    uint32_t reference = 0;
    bool anySelected = false;
    bool anyElement = false;
    VRect design;
    const OVObjectFilter filter = full ? kFilterListed : kFilterSelection;
    for (OVObjectId id = drawing.FirstObject(filter); id != 0; id = drawing.NextObject(id, filter)) {
        const OVObjectRecord* element = drawing.GetObject(id);
        if (!element)
            continue;
        const bool field = element->kind == kKindFieldPlaceholder;
        // Both ids can be 0, so a placeholder without a field must not match a key that has none.
        if (field && element->fieldId != 0 && element->fieldId == textField)
            availability |= State::kHasTextField;
        if (field && element->fieldId != 0 && element->fieldId == numberField)
            availability |= State::kHasNumberField;
        if (master)
            availability |= MasterItemBit(element->kind);
        if (full) {
            // The union starts from the first element's own bounds, so that a default rectangle
            // adds nothing to it.
            design = anyElement ? VRect(std::min(design.top, element->bounds.top), std::min(design.left, element->bounds.left),
                                        std::max(design.bottom, element->bounds.bottom),
                                        std::max(design.right, element->bounds.right))
                                : element->bounds;
            anyElement = true;
        }
        // A full walk also brings unselected elements; they count for the fields and the design
        // rectangle but not for the agreement below.
        if (!element->IsSelected())
            continue;
        if (field)
            availability |= State::kFieldSelected;
        const uint32_t flags = element->elementFlags;
        if (!anySelected) {
            anySelected = true;
            availability |= State::kSomeSelected;
            reference = flags;
        } else {
            // If the first element has 0x03 and this one 0x01, they differ in the left pin:
            // kAgreeLeft goes and kAgreeTop stays.
            for (const Agreement& a : kAgreements)
                if ((flags & a.elementBit) != (reference & a.elementBit))
                    availability &= ~a.agreeBit;
        }
        // Collected over the selection: what one element may not be given is refused for all of
        // them.
        conflicts |= ConflictsOf(flags);
    }
    // Nothing was compared, so the bits set at the start would claim an agreement that does not
    // exist.
    if (!anySelected)
        availability &= ~uint32_t(State::kAgreeAll);

    OVShapeEditorState& state = drawing.editor;
    state.availability = availability;
    state.flags1 = conflicts;
    state.flags2 = reference;
    for (const Agreement& a : kAgreements) {
        // The first element's flag can stand for the whole selection only because the agreement
        // bit is required as well. A pin or size that conflicts shows as not pressed even if it is
        // set.
        const bool pressed = anySelected && (reference & a.elementBit) && (availability & a.agreeBit) &&
                             !(a.conflicts && (conflicts & a.elementBit));
        state.buttons[a.button] = pressed ? 1 : 0;
    }

    if (!full)
        return;
    // The master page stops here: none of the stored shape values below are written for it.
    if (master) {
        document->InvalidateAllViews();
        return;
    }
    drawing.stored.designRect = design;
    int32_t minWidth = 0, minHeight = 0;
    bool allFixedWidth = true, allFixedHeight = true;
    // A second walk, because the gaps to the design rectangle are known only once all bounds have
    // been joined.
    for (OVObjectId id = drawing.FirstObject(kFilterListed); id != 0; id = drawing.NextObject(id, kFilterListed)) {
        const OVObjectRecord* element = drawing.GetObject(id);
        if (!element)
            continue;
        const VRect& r = element->bounds;
        const uint32_t flags = element->elementFlags;
        // The most demanding element decides. With the design's left at 10, an element at 30 that
        // is 50 wide, fixed in width and pinned left needs 20 + 50 = 70.
        minWidth = std::max(minWidth, NeededLength(flags & kElementFixedWidth, r.right - r.left, flags & kElementFixLeft,
                                                   flags & kElementFixRight, r.left - design.left, design.right - r.right));
        minHeight = std::max(minHeight, NeededLength(flags & kElementFixedHeight, r.bottom - r.top, flags & kElementFixTop,
                                                     flags & kElementFixBottom, r.top - design.top, design.bottom - r.bottom));
        // Both bits are required: one element without the left pin or the fixed width ends the
        // fixed width of the whole shape. A right pin does not count in place of the left one.
        if ((flags & (kElementFixLeft | kElementFixedWidth)) != (kElementFixLeft | kElementFixedWidth))
            allFixedWidth = false;
        if ((flags & (kElementFixTop | kElementFixedHeight)) != (kElementFixTop | kElementFixedHeight))
            allFixedHeight = false;
    }
    // Height comes first, as VPoint takes the vertical value first. The limit of 32767 keeps a
    // larger size from wrapping in 16 bits.
    drawing.stored.minimumSize = VPoint(int16_t(std::min(minHeight, 32767)), int16_t(std::min(minWidth, 32767))).Packed();
    // Changes this one bit and keeps the drawing's other flags.
    drawing.stored.flags = uint16_t(allFixedWidth ? drawing.stored.flags | kShapeFixedWidth
                                                  : drawing.stored.flags & ~kShapeFixedWidth);
    drawing.stored.flags = uint16_t(allFixedHeight ? drawing.stored.flags | kShapeFixedHeight
                                                   : drawing.stored.flags & ~kShapeFixedHeight);
    // Comes last, so that the redraw finds the new rectangle, size and flags already stored.
    document->RedrawObjectsOfKind(shapeId);
}
