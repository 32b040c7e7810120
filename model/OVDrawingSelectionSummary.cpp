/*
 * Works out which formatting attributes the editable selection shares, and keeps the values
 * together with a mask of those that agree. GetSelectionAttributes walks the objects; the first to
 * contribute a group of attributes supplies its values through Take, and later ones go through
 * Compare, which clears the bits that differ. With nothing selected, the document's defaults stand
 * in. The result is stored in the drawing's summary and shown through hooks that all drawings
 * share.
 */
#include "model/OVDrawing.h"

#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawingWindow.h"

#include <cstring>

namespace {

using Summary = OVSelectionSummary;

// Being local to the function, the set is built on first use, whatever the order of static
// initialisation. Each hook is tested before it is called, so one left unset is skipped.
OVDrawing::SelectionSummaryHooks& Hooks()
{
    static OVDrawing::SelectionSummaryHooks hooks;
    return hooks;
}

constexpr int32_t kKindNone = 0;
constexpr int32_t kKindText = 1;
constexpr int32_t kKindOleObject = 11;
constexpr int32_t kKindGroup = 22;

// Separate bits, so that one int can hold both the groups of an object and those already taken.
enum Group { kPenGroup = 1, kLineGroup = 2, kTextGroup = 4, kFillGroup = 8 };

// The attribute groups an object of `kind` contributes.
int GroupsOf(int32_t kind)
{
    switch (kind) {
    case kKindNone: case kKindOleObject: case kKindGroup:
        return 0;
    case kKindText:
        return kTextGroup;
    // These kinds leave text and fill alone, so selecting one beside a filled shape clears no fill
    // bit.
    case 2: case 3: case 5: case 6:
        return kLineGroup | kPenGroup;
    case 7:
        return kPenGroup | kLineGroup | kTextGroup | kFillGroup;
    default:
        return kPenGroup | kTextGroup | kFillGroup;
    }
}

void ClearIf(uint32_t& mask, bool differs, uint32_t bit)
{
    // Bits are only ever cleared, so one disagreement stays on record whatever later objects hold.
    if (differs)
        mask &= ~bit;
}

// Agreement of one group between the summary `sum` and an object `o`.
void Compare(int group, const OVObjectRecord& sum, const OVObjectRecord& o, uint8_t sumOutline, uint32_t& mask)
{
    switch (group) {
    case kPenGroup:
        ClearIf(mask, !(sum.penColor == o.penColor), Summary::kPenColor);
        ClearIf(mask, sum.penKind != o.penKind, Summary::kPenKind);
        ClearIf(mask, sum.penWidth != o.penWidth, Summary::kPenWidth);
        break;
    case kLineGroup:
        ClearIf(mask, sum.beginLineEnd != o.beginLineEnd, Summary::kBeginLineEnd);
        ClearIf(mask, sum.insideLineEnd != o.insideLineEnd, Summary::kInsideLineEnd);
        ClearIf(mask, sum.endLineEnd != o.endLineEnd, Summary::kEndLineEnd);
        ClearIf(mask, sum.lineSetting != o.lineSetting, Summary::kLineSetting);
        ClearIf(mask, sum.lineStyle != o.lineStyle, Summary::kLineStyle);
        break;
    case kTextGroup:
        ClearIf(mask, sum.fontNumber != o.fontNumber, Summary::kFontNumber);
        ClearIf(mask, sum.fontSize != o.fontSize, Summary::kFontSize);
        // The exclusive or leaves just the differing style bits: 3 against 1 gives 2, which clears
        // italic and keeps bold and underline.
        ClearIf(mask, ((sum.textStyle ^ o.textStyle) & 1) != 0, Summary::kBold);
        ClearIf(mask, ((sum.textStyle ^ o.textStyle) & 2) != 0, Summary::kItalic);
        ClearIf(mask, ((sum.textStyle ^ o.textStyle) & 4) != 0, Summary::kUnderline);
        // One byte holds both directions: 0x21 against 0x11 differs by 0x30, so the horizontal bit
        // stays and the vertical one is cleared.
        ClearIf(mask, ((sum.justification ^ o.justification) & 0x0F) != 0, Summary::kHorizontalJustification);
        ClearIf(mask, ((sum.justification ^ o.justification) & 0x70) != 0, Summary::kVerticalJustification);
        ClearIf(mask, !(sum.textColor == o.textColor), Summary::kTextColor);
        ClearIf(mask, sum.textBackground != o.textBackground, Summary::kTextBackground);
        break;
    case kFillGroup:
        ClearIf(mask, !(sum.shadowColor == o.shadowColor), Summary::kShadowColor);
        ClearIf(mask, sum.shadowStyle != o.shadowStyle, Summary::kShadowStyle);
        ClearIf(mask, !(sum.fillColor == o.fillColor), Summary::kFillColor);
        ClearIf(mask, sum.fillKind != o.fillKind, Summary::kFillKind);
        ClearIf(mask, sumOutline != o.closedOutline, Summary::kClosedOutline);
        break;
    }
}

// The first contributor of a group gives the summary its values.
void Take(int group, OVObjectRecord& sum, const OVObjectRecord& o, uint8_t& sumOutline)
{
    switch (group) {
    case kPenGroup:
        sum.penColor = o.penColor;
        sum.penKind = o.penKind;
        sum.penWidth = o.penWidth;
        break;
    case kLineGroup:
        sum.beginLineEnd = o.beginLineEnd;
        sum.insideLineEnd = o.insideLineEnd;
        sum.endLineEnd = o.endLineEnd;
        sum.lineSetting = o.lineSetting;
        sum.lineStyle = o.lineStyle;
        // Compare does not test this distance, so the mask says nothing about it; it is simply the
        // first contributor's value.
        sum.firstBendDistance = o.firstBendDistance;
        break;
    case kTextGroup:
        sum.fontNumber = o.fontNumber;
        sum.fontSize = o.fontSize;
        sum.textStyle = o.textStyle;
        sum.justification = o.justification;
        sum.textColor = o.textColor;
        sum.textBackground = o.textBackground;
        break;
    case kFillGroup:
        sum.shadowColor = o.shadowColor;
        sum.shadowStyle = o.shadowStyle;
        sum.fillColor = o.fillColor;
        sum.fillKind = o.fillKind;
        sumOutline = o.closedOutline;
        break;
    }
}

} // namespace

void OVDrawing::SetSelectionSummaryHooks(const SelectionSummaryHooks& hooks)
{
    Hooks() = hooks;
}

OVObjectRecord OVDrawing::SummaryAttributes() const
{
    // Fields outside the copied block stay zero, apart from the outline set below, so the result
    // is no complete object record.
    OVObjectRecord record = {};
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + kObjectAttributesOffset, summary.attributes,
                kObjectAttributesSize);
    record.closedOutline = summary.closedOutline;
    return record;
}

void OVDrawing::GetSelectionAttributes(OVDrawingWindow* view)
{
    const SelectionSummaryHooks& hooks = Hooks();
    // Runs before the summary and selection are read, so changes the hook makes to them are seen
    // below.
    if (view && (view->IsShapeEditing() || view->IsMasterPage()) && hooks.updateShapeEditState)
        hooks.updateShapeEditState(*this, true);

    // Starting from the stored summary means that a group no object contributes keeps its earlier
    // values.
    OVObjectRecord sum = SummaryAttributes();
    uint8_t outline = summary.closedOutline;
    uint32_t mask = Summary::kAllAttributes;
    const OVObjectId first = FirstObject(kFilterEditableSelection);
    if (first == 0) {
        if (const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr) {
            const auto* from = reinterpret_cast<const uint8_t*>(defaults);
            sum.shadowColor = defaults->shadowColor;
            sum.shadowStyle = defaults->shadowStyle;
            // The first 46 bytes of the defaults land from fillColor onward and the next 24 from
            // fontNumber onward. Both structures must therefore keep the same field order and
            // sizes over these stretches; changing one alone would put values in the wrong fields.
            std::memcpy(reinterpret_cast<uint8_t*>(&sum) + offsetof(OVObjectRecord, fillColor), from, 46);
            std::memcpy(reinterpret_cast<uint8_t*>(&sum) + offsetof(OVObjectRecord, fontNumber), from + 46, 24);
            outline = defaults->closedOutline;
        }
    } else {
        int taken = 0;
        // Once the mask is empty, no later object can change it, so the walk stops early.
        for (OVObjectId id = first; id != 0 && mask != 0; id = NextObject(id, kFilterEditableSelection)) {
            const OVObjectRecord* object = GetObject(id);
            if (!object)
                continue;
            const int groups = GroupsOf(object->kind);
            // A nonzero attributeMask limits what can still agree, even for the first text
            // contributor, which Compare never sees. Zero sets no limit.
            if ((groups & kTextGroup) && object->attributeMask != 0)
                mask &= object->attributeMask | Summary::kUnmaskedTextBits;
            for (int group : {kPenGroup, kLineGroup, kTextGroup, kFillGroup}) {
                if (!(groups & group))
                    continue;
                // With pen widths 1 and then 2, the first object puts 1 in the summary and the
                // second clears kPenWidth; the summary still holds 1, which the mask marks as not
                // shared.
                if (taken & group) {
                    Compare(group, sum, *object, outline, mask);
                } else {
                    Take(group, sum, *object, outline);
                    taken |= group;
                }
            }
        }
    }
    summaryStale = 0;

    if (hooks.hasShapePalette && hooks.hasShapePalette()) {
        // The neutral values are used only when colour and kind both disagree; if either bit is
        // left, both fields keep the first contributor's values. They also go into the stored
        // summary below, not just to the colour wells.
        if (!(mask & (Summary::kFillColor | Summary::kFillKind))) {
            sum.fillKind = -1;
            sum.fillColor.kind = 1;
        }
        if (!(mask & (Summary::kPenColor | Summary::kPenKind))) {
            sum.penKind = -1;
            sum.penColor.kind = 1;
        }
        if (!(mask & Summary::kTextColor))
            sum.textColor.kind = 1;
        if (!(mask & (Summary::kShadowColor | Summary::kShadowStyle))) {
            sum.shadowStyle = -1;
            sum.shadowColor.kind = 1;
        }
        if (hooks.setColorWell) {
            hooks.setColorWell(1, sum.fillColor, sum.fillKind);
            hooks.setColorWell(2, sum.penColor, sum.penKind);
            // Text has no kind of its own in the summary, so 0 is passed.
            hooks.setColorWell(3, sum.textColor, 0);
            hooks.setColorWell(4, sum.shadowColor, sum.shadowStyle);
        }
    }
    summary.agreementMask = mask;
    summary.closedOutline = outline;
    // The reverse of the copy in SummaryAttributes; both must use the same offset and size.
    std::memcpy(summary.attributes, reinterpret_cast<const uint8_t*>(&sum) + kObjectAttributesOffset,
                kObjectAttributesSize);

    // Called last, so a hook that reads the summary finds the new mask and values.
    if (view && hooks.updateMenusForShapeEdit)
        hooks.updateMenusForShapeEdit(view);
}
