/*
 * Translates a command id and its accompanying value into one AttributeChange, by testing the id
 * against fixed ranges and single ids. Palette colours are looked up in the document's colour
 * table, while the other results come from the id or the value alone.
 */
#include "commands/AttributeChange.h"

#include "model/OVColorTable.h"
#include "model/OVDocument.h"

namespace {

bool InRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

bool ColorEntry(OVDocument& document, int32_t index, VColor* out)
{
    OVColorTable* table = document.LockColorTable();
    if (!table)
        return false;
    // The stored count is capped at the array's size, so a larger one cannot lead the lookup past
    // the entries.
    const int32_t count = table->count < OVColorTable::kCount ? table->count : OVColorTable::kCount;
    const bool found = index >= 1 && index <= count;
    if (found)
        *out = table->entries[index - 1];
    document.UnlockColorTable();
    return found;
}

} // namespace

// Narrower than Decode, which also accepts the line distance, the corner size and the
// selection-only ids.
bool AttributeChange::IsPaletteOrMenuId(int32_t id)
{
    return InRange(id, kPenColorFirst, kShadowStyleLast) || InRange(id, kPenColorValue, kShadowColorValue) ||
           InRange(id, kPenWidthFirst, kPenWidthLast) || id == kOpenPolygonId;
}

bool AttributeChange::Decode(OVDocument& document, int32_t id, int32_t value, bool selectionOnly,
                             AttributeChange* out)
{
    // Built in a local, so `out` is untouched when decoding fails.
    AttributeChange change;
    if (InRange(id, kPenColorFirst, kShadowStyleLast)) {
        static const What kinds[] = {kPenColor, kFillColor, kShadowColor, kPenPattern, kFillPattern, kShadowStyle};
        // Each attribute owns a hundred ids, in the order of `kinds`. Id 50603 is 403 past the
        // start: row 4, a fill pattern, with value 3.
        const int32_t row = (id - kPenColorFirst) / 100;
        change.what = kinds[row];
        change.value = (id - kPenColorFirst) % 100;
        if (change.IsColor()) {
            // Colour entries count from 1, so the first id of a colour row, such as 50300, is
            // refused.
            if (!ColorEntry(document, change.value, &change.color))
                return false;
            change.value = 0;
        }
    } else if (InRange(id, kPenColorValue, kShadowColorValue)) {
        static const What kinds[] = {kPenColor, kFillColor, kShadowColor};
        change.what = kinds[id - kPenColorValue];
        change.color = VColor::FromColorRef(COLORREF(value));
    } else if (InRange(id, kPenWidthFirst, kPenWidthLast)) {
        change.what = kPenWidth;
        change.value = id - kPenWidthFirst;
    } else if (id == kLineDistanceId) {
        change.what = kLineDistance;
        change.value = value;
    } else if (id == kCornerSizeId) {
        change.what = kCornerSize;
        change.value = int16_t(value);
    } else if (id == kOpenPolygonId) {
        change.what = kOpenPolygon;
    } else if (selectionOnly && id == kSuppressNumbersId) {
        change.what = kSuppressNumbers;
    } else if (selectionOnly && id == kDisplayNumbersId) {
        change.what = kDisplayNumbers;
    } else if (selectionOnly && id == kResetSizeId) {
        change.what = kResetSize;
    } else {
        return false;
    }
    *out = change;
    return true;
}

int32_t PatternForColor(AttributeChange::What what, int32_t pattern)
{
    if (what == AttributeChange::kShadowColor)
        return pattern >= 1 && pattern <= 8 ? pattern : 2;
    return pattern == 0 || pattern == 1 ? 3 : pattern;
}
