/*
 * Builds the placeholder text of a master-page item and draws it inside the item's rectangle. Draw
 * locks the object's record, has GetFieldText choose the string by the record's kind, then
 * measures it and places it by the justification bits. The port changes nest: attributes are
 * applied before the orientation, so the orientation is ended first and the attributes are
 * restored last.
 */
#include "symbols/MstPgSymbolManager.h"

#include "foundation/imgPort.h"
#include "framework/AfxMessageBox.h"
#include "model/OVDocument.h"
#include "resources/resource.h"
#include "symbols/OVObjectKind.h"

namespace {

// Label slot of the text after the page number of a page-of-count item.
constexpr int kPageOfCountSuffixSlot = 8;
constexpr const char* kNumberPlaceholder = "###";

// Text flags of an item.
enum : uint16_t { kTextCentreH = 0x02, kTextRight = 0x04, kTextCentreV = 0x20, kTextBottom = 0x40 };

// Positions are computed in 32 bits and narrowed here. A plain cast would wrap 40000 to -25536 and
// throw the text to the opposite side.
int16_t Clamp16(int32_t value)
{
    return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

} // namespace

bool MstPgSymbolManager::GetStandardSize(int32_t, VPoint* size)
{
    const OVDocDefaults* defaults = GetDocument() ? GetDocument()->GetDefaults() : nullptr;
    if (!defaults || !size)
        return false;
    *size = VPoint(defaults->symbolHeight, defaults->symbolWidth);
    return true;
}

bool MstPgSymbolManager::IsTextField(int32_t, OVObjectId, int32_t)
{
    return false;
}

bool MstPgSymbolManager::GetFieldText(std::string* text, int32_t kind) const
{
    const OVDocument* document = GetDocument();
    if (!text || !document || !IsMasterPageKind(kind))
        return false;
    // The kind's offset from kKindPageNumber is its label slot, so the kind test above must come
    // first.
    const OVLabelTable& labels = document->GetLabels();
    *text = labels.Text(int(kind - kKindPageNumber));
    switch (kind) {
    case kKindPageNumber:
        *text += kNumberPlaceholder;
        break;
    case kKindPageOfPages:
        *text += kNumberPlaceholder;
        *text += labels.Text(kPageOfCountSuffixSlot);
        *text += kNumberPlaceholder;
        break;
    case kKindFileName:
    case kKindDrawingTitle:
        break;
    // The kinds left over after the cases above are the three times.
    default:
        *text += AfxLoadString(IDS_MASTER_DATE_TIME);
        break;
    }
    return true;
}

bool MstPgSymbolManager::Draw(int32_t drawing, OVObjectId object, imgPort* port)
{
    OVObjectRecord* record = LockObject(drawing, object);
    if (!record || !port)
        return false;
    // An unknown kind counts as drawn. That return comes before the port is changed, so nothing
    // needs restoring.
    std::string text;
    if (!GetFieldText(&text, record->kind))
        return true;

    SymbolPortSave portSave;
    ApplyObjectAttributes(port, record, &portSave);
    // The port turns about the item's centre; the record holds its unturned
    // extents until the end.
    SymbolOrientationSave orientation;
    BeginOrientedDraw(port, record, &orientation);

    const int length = int(text.size());
    const VPoint extent = port->MeasureTextWith(text.c_str(), length, record->fontNumber, record->fontSize,
                                                record->textStyle, record->textColor);
    const VRect& r = record->bounds;
    int32_t h = r.left, v = r.top;
    // Right wins over centre, and neither means left. With left 10, right 110 and a text 40 wide,
    // right gives 70 and centre 10 + 50 - 20 = 40.
    if (record->justification & kTextRight)
        h = r.right - extent.h;
    else if (record->justification & kTextCentreH)
        h = r.left + (r.right - r.left) / 2 - extent.h / 2;
    if (record->justification & kTextBottom)
        v = r.bottom - extent.v;
    else if (record->justification & kTextCentreV)
        v = r.top + (r.bottom - r.top) / 2 - extent.v / 2;
    const bool drawn = port->DrawTextAtWith(text.c_str(), length, VPoint(Clamp16(v), Clamp16(h)), record->fontNumber,
                                            record->fontSize, record->textStyle, record->textColor, 0);

    EndOrientedDraw(port, record, &orientation);
    RestorePortState(port, &portSave);
    return drawn;
}
