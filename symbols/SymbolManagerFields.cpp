// Drawing one field's value inside a symbol: styled text from its stored
// layout (laid out again when the layout was made for another box), numbers,
// dates and times in their number format, and the name of a placeholder's
// field.
#include "symbols/SymbolManager.h"

#include "foundation/VMemoryHandle.h"
#include "foundation/imgPort.h"
#include "model/OVDocument.h"
#include "model/OVFieldType.h"
#include "model/OVMasterPlaceholders.h"
#include "model/OVValue.h"
#include "model/VDBAccess.h"
#include "symbols/FieldValueFormatter.h"
#include "symbols/TextSizeFit.h"
#include "text/OVStyledText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Commands of the text editor that RelayoutFieldText runs.
constexpr int32_t kSetFrameSizeCommand = 11141;
constexpr int32_t kLayOutCommand = 11111;
constexpr int16_t kDefaultTabWidth = 36;
// Added to the length of the value when the stream is set up, so that the restyled text has some
// room to be longer than the old one.
constexpr uint32_t kRelayoutSpare = 32;
// Mapped text boxes this small are not drawn on the screen below 100 %.
constexpr int kSmallestDrawnExtent = 3;
// The two centre bits below put together, 0x02 | 0x20.
constexpr uint16_t kCentredBothWays = 0x22;
// DrawFieldText tests these bits with centre before right and centre before bottom. With none of
// them set the line sits at the top left.
constexpr int32_t kTextCentreH = 0x02, kTextRight = 0x04, kTextCentreV = 0x20, kTextBottom = 0x40;
constexpr int32_t kSmallestLabelSize = 3;

// One buffer for all managers. FormatFieldValue overwrites it on each call, so the pointer that
// FieldText returns is good only until the next value is formatted, and the text must be copied to
// be kept.
char g_fieldText[SymbolManager::kFieldTextSize];

// The types that DrawFieldValue keeps away from the number formatter. Of these, only kFieldText is
// then drawn; the others leave the box empty.
bool IsTextType(uint16_t type)
{
    return type == kFieldText || type == 4 || type == kFieldNone || type == kFieldBinary;
}

std::vector<uint8_t> ReadField(VDBAccess& fields, uint32_t record, uint32_t field)
{
    // The length is asked first and the result cut to what GetField really delivered. An empty
    // value gives an empty vector without a read.
    std::vector<uint8_t> bytes(fields.GetFieldLength(record, field));
    if (!bytes.empty())
        bytes.resize(fields.GetField(record, field, bytes.data(), uint32_t(bytes.size())));
    return bytes;
}

// Draws a styled-text value from its stored layout; false when the layout
// was made for another box (or the value is empty).
bool DrawStoredTextField(VDBAccess& fields, uint32_t record, uint32_t field, const VRect& rect, imgPort* port)
{
    const uint32_t length = fields.GetFieldLength(record, field);
    // The address is borrowed from the database and must be given back with EndFieldAccess, so
    // there is no return between the two. RelayoutFieldText writes to the same field, and it runs
    // only after this access has ended.
    const uint8_t* block = length ? fields.GetFieldAddress(record, field) : nullptr;
    if (!block)
        return false;
    const bool drawn = DrawStoredStyledText(port, rect, block, length);
    fields.EndFieldAccess(record, field);
    return drawn;
}

// The ascent of the font that measuring selected, in document units.
int16_t MeasuredAscent(imgPort* port)
{
    // Call this right after MeasureText, which leaves the font selected: in the drawing context
    // when printing, in the measuring context on the screen. On failure the ascent is 0 and the
    // baseline falls on the top of the box.
    HDC dc = port->IsPrinting() ? port->GetDrawDC() : port->GetMeasureDC();
    TEXTMETRICA metrics = {};
    if (!dc || !::GetTextMetricsA(dc, &metrics))
        return 0;
    return int16_t(std::min<LONG>(metrics.tmAscent, 0x7FFF));
}

// Draws a line of text in `box` on `baseline` with plain alignment.
void DrawPlainLine(imgPort* port, const char* text, int length, const VRect& box, int16_t baseline)
{
    // The callers have already placed the box, so the alignment bits are cleared for the call;
    // otherwise the line could be shifted a second time.
    VPortState& state = port->State();
    const int32_t alignment = state.textAlignment;
    state.textAlignment = 0;
    port->DrawTextLine(text, length, box, baseline);
    state.textAlignment = alignment;
}

int16_t Clamp16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

} // namespace

const char* SymbolManager::FieldText()
{
    return g_fieldText;
}

bool SymbolManager::FormatFieldValue(const OVValue& value, int32_t fieldId)
{
    // Emptied first so that an old text cannot remain. The return value says whether the number is
    // to be shown in red.
    g_fieldText[0] = '\0';
    VDBAccess* fields = m_document ? m_document->GetFieldsDatabase() : nullptr;
    const OVNumberFormat* format = nullptr;
    uint16_t type = kFieldNone;
    // With no field, or one that does not exist, the value is formatted without a number format
    // and as kFieldNone. A formula takes the type of its result instead.
    if (fields && fieldId != 0 && fields->FieldExists(uint32_t(fieldId))) {
        format = fields->GetNumberFormat(uint32_t(fieldId));
        type = fields->GetFieldType(uint32_t(fieldId));
        if (type == kFieldFormula)
            type = fields->GetFormulaResultType(uint32_t(fieldId));
    }
    std::string text;
    const bool red = FieldValueFormatter::Format(value, type, format, text);
    // A longer text is cut so that the closing zero still fits; a text exactly as long as the
    // buffer loses its last byte.
    const size_t count = std::min(text.size(), sizeof(g_fieldText) - 1);
    std::memcpy(g_fieldText, text.data(), count);
    g_fieldText[count] = '\0';
    return red;
}

bool SymbolManager::DrawFieldValue(const VRect& rect, uint32_t fieldsRecord, int32_t fieldId, imgPort* port)
{
    VDBAccess* fields = m_document ? m_document->GetFieldsDatabase() : nullptr;
    // These missing parts are the only reason for false. An empty, hidden or tiny value counts as
    // drawn, although nothing appears.
    if (!port || fieldsRecord == 0 || fieldId == 0 || !fields)
        return false;
    if (!port->IsPrinting() && port->Zoom() < 100) {
        const RECT mapped = port->MapRect(rect);
        // A box that maps to 3 pixels wide or high is skipped, one of 4 by 4 is drawn. Printing
        // and zooms of 100 % or more do not come here.
        if (mapped.right - mapped.left <= kSmallestDrawnExtent || mapped.bottom - mapped.top <= kSmallestDrawnExtent)
            return true;
    }
    const uint32_t field = uint32_t(fieldId);
    const uint16_t type = fields->GetFieldType(field);
    if (fields->GetFieldLength(fieldsRecord, field) == 0)
        return true;

    if (IsTextType(type)) {
        if (type != kFieldText)
            return true;
        // While a master page is being placed, a text with a placeholder goes through
        // ExpandMasterPlaceholders, and its stored layout is not used. A text without one goes on
        // to the normal path below.
        if (m_document->IsPlacingMasterPage()) {
            const std::vector<uint8_t> value = ReadField(*fields, fieldsRecord, field);
            int32_t start = -1, end = 0, index = 0;
            if (GetMasterPlaceholder(value.data(), uint32_t(value.size()), &start, &end, &index)) {
                ExpandMasterPlaceholders(*m_document, port, rect, value.data(), uint32_t(value.size()));
                return true;
            }
        }
        // Painted straight from the record: no copy on every paint.
        if (DrawStoredTextField(*fields, fieldsRecord, field, rect, port))
            return true;
        // Laid out at most once per paint. Success writes the new layout to the record, so later
        // paints in the same box can take the short path above; if the second attempt fails too,
        // nothing is drawn and there is no loop.
        if (RelayoutFieldText(rect, fieldsRecord, fieldId, port))
            DrawStoredTextField(*fields, fieldsRecord, field, rect, port);
        return true;
    }

    // Zeroed so that a value shorter than OVValue leaves zeros, not stack contents, in the rest.
    uint8_t bytes[sizeof(OVValue)] = {};
    if (fields->GetField(fieldsRecord, field, bytes, sizeof(bytes)) == 0)
        return true;
    if ((bytes[0] & OVValue::kHidden) != 0)
        return true;
    const OVValue number = OVValue::FromBytes(bytes);
    const bool red = FormatFieldValue(number, fieldId);

    SymbolPortSave save;
    // Saves only, so the attributes that Draw set for the object remain in force where the field
    // has no style of its own.
    ApplyObjectAttributes(port, nullptr, &save);
    VPortState& state = port->State();
    const OVFieldStyle* style = fields->GetFieldDisplayStyle(field);
    // A style without a positive point size is ignored as a whole, its colour and font included.
    if (style && style->pointSize > 0) {
        state.textColor = style->color;
        state.textSize = style->pointSize;
        state.fontNumber = style->fontNumber;
        state.textStyle = style->styleBits;
    }
    state.textAlignment = kCentredBothWays;
    // Comes after the style so that red wins over the style's colour.
    if (red)
        state.textColor = VColor::FromColorRef(RGB(255, 0, 0));
    DrawFieldText(port, g_fieldText, rect);
    RestorePortState(port, &save);
    return true;
}

bool SymbolManager::RelayoutFieldText(const VRect& rect, uint32_t fieldsRecord, int32_t fieldId, imgPort* port)
{
    VDBAccess* fields = m_document ? m_document->GetFieldsDatabase() : nullptr;
    if (!fields || !port || fieldsRecord == 0 || fieldId == 0)
        return false;
    const uint32_t field = uint32_t(fieldId);
    const std::vector<uint8_t> value = ReadField(*fields, fieldsRecord, field);
    if (value.empty())
        return false;

    VMemoryHandle stream;
    if (!stream.Init(uint32_t(value.size()) + kRelayoutSpare, true) || !stream.Open(VStream::kWrite) ||
        stream.Write(value.data(), uint32_t(value.size())) != value.size()) {
        // Also reached when Init or Open failed, so the stream is closed on every way out.
        stream.Close();
        return false;
    }
    stream.Close();

    const OVDocDefaults* defaults = m_document->GetDefaults();
    const int16_t tabWidth = defaults ? Clamp16(defaults->tabInterval) : kDefaultTabWidth;
    // Height goes in the low half and width in the high half: 40 high and 200 wide give
    // 0x00C80028. The casts to uint16_t stop the sign bits of a negative height from spilling into
    // the width.
    const uint32_t frame = uint32_t(uint16_t(rect.Height())) | (uint32_t(uint16_t(rect.Width())) << 16);
    // The frame size has to be set before the layout is made for it, and the zero entry ends the
    // list.
    const OVRestyleCommand commands[] = {
        {kSetFrameSizeCommand, intptr_t(frame)},
        {kLayOutCommand, 0},
        {0, 0},
    };
    // A size of 0 means failure. The record is written only at the very end, so until then a
    // failure leaves the stored text as it was.
    const uint32_t size = RestyleStoredText(nullptr, port, &stream, tabWidth, commands);
    if (size == 0)
        return false;

    std::vector<uint8_t> rewritten(size);
    if (!stream.Open(VStream::kRead) || stream.Read(rewritten.data(), size) != size) {
        stream.Close();
        return false;
    }
    stream.Close();
    // Straight into the record: a new layout is no change the user made.
    return fields->SetField(fieldsRecord, field, rewritten.data(), size) != 0;
}

bool SymbolManager::DrawFieldText(imgPort* port, const char* text, const VRect& rect)
{
    if (!port || !text || text[0] == '\0')
        return false;
    const int length = int(std::strlen(text));
    const VPoint extent = port->MeasureText(text, length);
    // A text too wide for the box is not cut: the whole box is painted white instead, and the call
    // still returns true.
    if (extent.v == 0 || extent.h == 0 || extent.h > rect.Width()) {
        port->DrawRectWith(rect, VColor::kWhite, VColor::kWhite, kPortWhite, kPortWhite, 1);
        return true;
    }
    const int16_t ascent = MeasuredAscent(port);

    VRect space = rect;
    // Keeps the centring below from going negative. A text 14 high in a box 10 high gets a space
    // of 14, so it starts at the top of the box and runs 4 past its bottom.
    if (space.Height() < extent.v)
        space.bottom = Clamp16(space.top + extent.v);
    const int32_t flags = port->State().textAlignment;
    int32_t left = space.left, top = space.top;
    if (flags & kTextCentreH)
        left = space.left + (space.Width() - extent.h) / 2;
    else if (flags & kTextRight)
        left = space.right - extent.h;
    if (flags & kTextCentreV)
        top = space.top + (space.Height() - extent.v) / 2;
    else if (flags & kTextBottom)
        top = space.bottom - extent.v;
    const VRect box(Clamp16(top), Clamp16(left), Clamp16(top + extent.v), Clamp16(left + extent.h));
    const int16_t baseline = Clamp16(box.top + ascent);

    HDC dc = port->GetDrawDC();
    if (dc && ::GetBkMode(dc) != TRANSPARENT) {
        ::SetBkMode(dc, OPAQUE);
        // The white strip reaches 2 units above and below the line and must be painted before it.
        // It appears only when ApplyObjectAttributes left the background opaque.
        const VRect behind(Clamp16(box.top - 2), box.left, Clamp16(box.bottom + 2), box.right);
        port->DrawRectWith(behind, VColor::kWhite, VColor::kWhite, kPortWhite, kPortWhite, 1);
    }
    DrawPlainLine(port, text, length, box, baseline);
    return true;
}

bool SymbolManager::DrawFieldName(imgPort* port, const char* text, const VRect& rect)
{
    if (!port || !text || text[0] == '\0')
        return false;
    VPortState& state = port->State();
    const int32_t size = state.textSize;
    int length = int(std::strlen(text));

    // MeasureText works from the port's state, so each size tried has to be written there first.
    // The search runs between kSmallestLabelSize and the current size.
    state.textSize = LargestFittingTextSize(size, kSmallestLabelSize, rect.Width(), [&](int32_t at) {
        state.textSize = at;
        return int32_t(port->MeasureText(text, length).h);
    });
    // Measured again, because the last size tried need not be the one chosen.
    VPoint extent = port->MeasureText(text, length);
    while (length > 1 && extent.v > rect.Height()) {
        --length;
        extent = port->MeasureText(text, length);
    }
    bool drawn = false;
    // A name that still does not fit is left out altogether, and false is returned.
    if (extent.h <= rect.Width() && extent.v <= rect.Height() && extent.h > 0) {
        const int16_t ascent = MeasuredAscent(port);
        const int16_t top = Clamp16(rect.top + (rect.Height() - extent.v) / 2);
        const int16_t left = Clamp16(rect.left + (rect.Width() - extent.h) / 2);
        const VRect box(top, left, Clamp16(top + extent.v), Clamp16(left + extent.h));
        DrawPlainLine(port, text, length, box, Clamp16(top + ascent));
        drawn = true;
    }
    state.textSize = size;
    return drawn;
}
