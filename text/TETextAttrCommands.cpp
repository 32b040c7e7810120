/*
 * Translates between command ids, attribute records with their field masks, and editor commands.
 * TextAttrFromCommand turns an id into a record and a mask naming the field it sets,
 * TextAttrsEqual compares two such pairs, and ApplyTextAttrToModality goes the other way, sending
 * the editor a command for each masked field. A field outside the mask carries no meaning, so a
 * record has to travel with its mask. The only data kept here are constant tables; colours are
 * read from a table the caller passes or the document lends under a lock.
 */
#include "text/TETextAttrCommands.h"

#include "model/OVColorTable.h"
#include "model/OVDocument.h"
#include "text/FontManager.h"
#include "text/TEEditModality.h"

using namespace TEAttrCommand;

namespace {

// Indexed by id less kFirstSize, so the order must follow the ids: 20006 is index 4 and gives 18.
constexpr int32_t kSizeMenuSizes[8] = {9, 10, 12, 14, 18, 20, 24, 28};
// The justification value of 20015..20026, in id order.
constexpr uint16_t kCombinedJustifications[12] = {17, 18, 20, 24, 33, 34, 36, 40, 65, 66, 68, 72};
constexpr int32_t kFirstColourEntryCommand = 50801;
constexpr int32_t kLastColourEntryCommand = 50899;

} // namespace

uint16_t ToggleBit(int32_t id)
{
    switch (id) {
    case kToggleBold: return OVTextAttr::kBold;
    case kToggleItalic: return OVTextAttr::kItalic;
    case kToggleUnderline: return OVTextAttr::kUnderline;
    default: return 0;
    }
}

bool IsAlignmentCommand(int32_t id)
{
    return (id >= kJustifyLeft && id <= kJustifyBottom) || (id >= kFirstJustification && id <= kLastJustification);
}

// The combined ids run in fours, one four to each vertical value: 20019..20022 stand for 33, 34,
// 36 and 40, which all hold the middle bit 32.
uint16_t VerticalAlignmentOfCommand(int32_t id)
{
    if (id == kJustifyTop || (id >= 20015 && id <= 20018))
        return TEEditModality::kAlignTop;
    if (id == kJustifyMiddle || (id >= 20019 && id <= 20022))
        return TEEditModality::kAlignMiddle;
    if (id == kJustifyBottom || (id >= 20023 && id <= 20026))
        return TEEditModality::kAlignBottom;
    return 0;
}

bool IsSizeMenuValue(int32_t size)
{
    for (int32_t value : kSizeMenuSizes)
        if (value == size)
            return true;
    return false;
}

// A single bit gives a command for one direction alone; a pair is looked up among the combined
// values, so 36 (middle 32, right 4) is found at index 6 and gives 20021. A value found nowhere, 0
// included, ends as 20015.
int32_t JustificationCommand(uint16_t justification)
{
    switch (justification) {
    case 1: return kJustifyLeft;
    case 2: return kJustifyCentre;
    case 4: return kJustifyRight;
    case 8: return kJustifyFull;
    case 16: return kJustifyTop;
    case 32: return kJustifyMiddle;
    case 64: return kJustifyBottom;
    default: break;
    }
    // Top and left has no id of its own beyond the first of the combined ones.
    for (int i = 1; i < 12; ++i)
        if (kCombinedJustifications[i] == justification)
            return kFirstJustification + i;
    return kFirstJustification;
}

bool ColourTableEntry(const OVColorTable* table, int32_t index, VColor* colour)
{
    // The index has to pass both the table's own count and the fixed limit, so a count above
    // kCount does not widen the range.
    if (!table || index < 0 || index >= table->count || index >= OVColorTable::kCount)
        return false;
    // A null `colour` makes this a plain test of whether the entry exists.
    if (colour)
        *colour = table->entries[index];
    return true;
}

OVTextAttrMask TextAttrFromCommand(const OVColorTable* table, int32_t id, OVTextAttr* attr)
{
    OVTextAttr record;
    OVTextAttrMask mask = 0;
    if (id >= kFirstSize && id <= kLastSize) {
        record.size = kSizeMenuSizes[id - kFirstSize];
        mask = kTextAttrSize;
    } else if (id == kOtherSize) {
        // This id carries no point size: the mask names the field, but its value stays 0.
        record.size = 0;
        mask = kTextAttrSize;
    } else if (id >= kFirstFontMenu && id <= kLastFontMenu) {
        record.font = FontManager::FontFromCommand(id);
        mask = kTextAttrFont;
    } else if (id >= kFirstColourEntryCommand && id <= kLastColourEntryCommand) {
        if (ColourTableEntry(table, id - kFirstColourEntryCommand, &record.color))
            mask = kTextAttrColor;
    } else if (id == kJustifyLeft || (id >= kJustifyCentre && id <= kJustifyFull)) {
        static const uint16_t horizontal[4] = {OVTextAttr::kLeft, OVTextAttr::kCenter, OVTextAttr::kRight,
                                               OVTextAttr::kFull};
        // Left (12000) lies apart from centre, right and full (12003..12005) because vertical ids
        // sit between them. Right, 12004, becomes 12004 - 12003 + 1 = 2.
        record.justification = horizontal[id == kJustifyLeft ? 0 : id - kJustifyCentre + 1];
        mask = kTextAttrHorizontalJustify;
    } else if (id == kJustifyTop || id == kJustifyMiddle || id == kJustifyBottom) {
        record.justification = id == kJustifyTop ? OVTextAttr::kTop
                               : id == kJustifyMiddle ? OVTextAttr::kMiddle
                                                    : OVTextAttr::kBottom;
        mask = kTextAttrVerticalJustify;
    } else if (id >= kFirstJustification && id <= kLastJustification) {
        record.justification = kCombinedJustifications[id - kFirstJustification];
        mask = kTextAttrJustify;
    } else if (id == kOpaque || id == kTransparent) {
        record.background = id == kOpaque ? OVTextAttr::kOpaque : OVTextAttr::kTransparent;
        mask = kTextAttrBackground;
    } else if (id == kPlain) {
        record.style = 0;
        mask = kTextAttrStyle;
    } else if (const uint16_t bit = ToggleBit(id)) {
        // The record holds the bit as set, whatever the text's present style: nothing here reads
        // that style, so the choice between on and off is not made here.
        record.style = bit;
        mask = bit == OVTextAttr::kBold ? kTextAttrBold : bit == OVTextAttr::kItalic ? kTextAttrItalic
                                                                                      : kTextAttrUnderline;
    }
    if (attr)
        *attr = record;
    return mask;
}

OVTextAttrMask TextAttrFromCommand(OVDocument* document, int32_t id, OVTextAttr* attr)
{
    // The colour is copied into the record before the unlock, so the result outlives the lock.
    // Without a table there is nothing to unlock, and colour ids give mask 0.
    const OVColorTable* table = document ? document->LockColorTable() : nullptr;
    const OVTextAttrMask mask = TextAttrFromCommand(table, id, attr);
    if (table)
        document->UnlockColorTable();
    return mask;
}

bool TextAttrsEqual(const OVTextAttr& a, OVTextAttrMask maskA, const OVTextAttr& b, OVTextAttrMask maskB)
{
    const OVTextAttrMask both = maskA & maskB;
    if (both == 0)
        return false;
    if ((both & kTextAttrFont) && a.font != b.font)
        return false;
    if ((both & kTextAttrSize) && a.size != b.size)
        return false;
    // The two halves of the justification are compared apart: 17 (top, left) and 33 (middle, left)
    // agree when the masks share only the horizontal bit.
    if ((both & kTextAttrHorizontalJustify) &&
        (a.justification & OVTextAttr::kHorizontalMask) != (b.justification & OVTextAttr::kHorizontalMask))
        return false;
    if ((both & kTextAttrVerticalJustify) &&
        (a.justification & OVTextAttr::kVerticalMask) != (b.justification & OVTextAttr::kVerticalMask))
        return false;
    if ((both & kTextAttrColor) && a.color != b.color)
        return false;
    if ((both & kTextAttrBackground) && a.background != b.background)
        return false;
    if ((both & kTextAttrBold) && (a.style & OVTextAttr::kBold) != (b.style & OVTextAttr::kBold))
        return false;
    if ((both & kTextAttrItalic) && (a.style & OVTextAttr::kItalic) != (b.style & OVTextAttr::kItalic))
        return false;
    if ((both & kTextAttrUnderline) && (a.style & OVTextAttr::kUnderline) != (b.style & OVTextAttr::kUnderline))
        return false;
    return true;
}

void ApplyTextAttrToModality(TEEditModality* modality, const OVTextAttr& attr, OVTextAttrMask mask)
{
    if (!modality)
        return;
    if (mask & kTextAttrFont)
        modality->DoCommand(kFont, attr.font);
    if (mask & kTextAttrSize)
        modality->DoCommand(kSize, attr.size);
    if (mask & kTextAttrJustify)
        modality->DoCommand(JustificationCommand(attr.justification), 0);
    // Colour components are cut to their high byte for RGB: 0x8000 becomes 128.
    if (mask & kTextAttrColor)
        modality->DoCommand(kColour, intptr_t(RGB(attr.color.red >> 8, attr.color.green >> 8, attr.color.blue >> 8)));
    // The unqualified kOpaque and kTransparent are command ids from TEAttrCommand, not the
    // record's background values of the same names.
    if (mask & kTextAttrBackground)
        modality->DoCommand(attr.background == 0 ? kOpaque : kTransparent, 0);
    // Styles go out as explicit on and off commands rather than toggles, so the outcome does not
    // depend on the style the text has now.
    if (mask & kTextAttrBold)
        modality->DoCommand((attr.style & OVTextAttr::kBold) ? kBoldOn : kBoldOff, 0);
    if (mask & kTextAttrItalic)
        modality->DoCommand((attr.style & OVTextAttr::kItalic) ? kItalicOn : kItalicOff, 0);
    if (mask & kTextAttrUnderline)
        modality->DoCommand((attr.style & OVTextAttr::kUnderline) ? kUnderlineOn : kUnderlineOff, 0);
}
