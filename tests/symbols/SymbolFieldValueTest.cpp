// Field values inside symbols: numbers, currencies, percents and durations
// in their number formats, hidden values, texts too wide for their box,
// placeholder labels, and styled texts laid out again for their box.
#include <gtest/gtest.h>

#include "SymbolDrawTestSupport.h"
#include "model/OVNumberFormat.h"
#include "model/OVValue.h"
#include "symbols/FieldValueFormatter.h"
#include "foundation/VMemoryHandle.h"
#include "symbols/OVObjectKind.h"
#include "text/OVStyledText.h"
#include "text/TEEditModality.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The magnitude is given without a sign, which is set on the number afterwards. Because the
// function returns a value it can use only EXPECT: a text that does not parse marks the test as
// failed but still yields a value.
OVValue MakeValue(OVValue::Kind kind, const char* magnitude, bool negative)
{
    OVValue value;
    value.SetKind(kind);
    EXPECT_TRUE(value.Parse(magnitude)) << magnitude;
    value.Number().SetNegative(negative);
    return value;
}

// A duration is built from its parts, its sign being one of them, and not from a text as in
// MakeValue.
OVValue MakeDuration(uint32_t days, uint32_t hours, bool negative)
{
    OVValue value;
    value.SetKind(OVValue::kDuration);
    OVValue::DurationParts parts;
    parts.days = days;
    parts.hours = hours;
    parts.negative = negative;
    EXPECT_TRUE(value.SetDurationParts(parts));
    return value;
}

// Copies `text` into a fixed-width field, zero-filling what is left; a text
// as long as the field fills it without a terminator, as stored records allow.
template <size_t N>
void CopyField(char (&field)[N], const char* text)
{
    // The bound is tested before the character is read, and a text longer than the field is cut at
    // N. When the field is full, N - length is 0 and no terminator is written, so readers of such
    // a field have to stop at its size.
    size_t length = 0;
    while (length < N && text[length] != '\0')
        ++length;
    std::memcpy(field, text, length);
    std::memset(field + length, 0, N - length);
}

// Fields not named here stay zero. A number of places below zero means that the digits are shown
// as computed.
OVNumberFormat MakeFormat(uint8_t negativeStyle, bool separators, int8_t places, const char* prefix = "",
                          const char* suffix = "")
{
    OVNumberFormat format = {};
    format.negativeStyle = negativeStyle;
    format.thousandsSeparators = separators ? 1 : 0;
    format.decimalPlaces = places;
    CopyField(format.prefix, prefix);
    CopyField(format.suffix, suffix);
    return format;
}

// A row gives the value with its field type and format, and what Format must produce: the text,
// and as its return value whether the text is to be shown in red.
struct FormatCase {
    const char* name;
    uint16_t type;
    OVValue value;
    OVNumberFormat format;
    const char* expected;
    bool red;
};

// Sign, prefix, suffix, percent sign and places are applied in a fixed order, which the expected
// texts pin down.
TEST(FieldValueFormatterTest, NumbersFollowTheirNumberFormat)
{
    using K = OVValue;
    // For -12 in style 2 with two places, 12 becomes 12.00, then P12.00S, and the brackets go
    // round the whole: (P12.00S). For 12.345 percent with one place the digits are cut to 12.3,
    // then come the percent sign and the suffix. Cutting shows in 3.14159 giving 3.141, where
    // rounding would give 3.142. Style 3 marks a negative by red alone, and styles outside 1 to 3
    // fall back to a minus sign.
    const FormatCase cases[] = {
        {"places and separators", 2, MakeValue(K::kDecimal, "1234.5", false), MakeFormat(1, true, 2), "1,234.50", false},
        {"places are cut, not rounded", 2, MakeValue(K::kDecimal, "12.7", false), MakeFormat(1, false, 0), "12", false},
        {"places as computed", 2, MakeValue(K::kDecimal, "12.7", false), MakeFormat(1, false, -1), "12.7", false},
        {"more places than digits", 2, MakeValue(K::kDecimal, "3.14159", false), MakeFormat(1, false, 3), "3.141", false},
        {"places after a whole number", 2, MakeValue(K::kDecimal, "7", false), MakeFormat(1, false, 2), "7.00", false},
        {"zero", 2, MakeValue(K::kDecimal, "0", false), MakeFormat(1, false, 2), "0.00", false},
        {"millions", 2, MakeValue(K::kDecimal, "1234567", false), MakeFormat(1, true, -1), "1,234,567", false},
        {"separators, no places", 2, MakeValue(K::kDecimal, "1234567.89", false), MakeFormat(1, true, 0), "1,234,567", false},
        {"three digits have no separator", 2, MakeValue(K::kDecimal, "999", false), MakeFormat(1, true, 0), "999", false},
        {"style 1", 2, MakeValue(K::kDecimal, "5", true), MakeFormat(1, false, 0), "-5", false},
        {"style 2", 2, MakeValue(K::kDecimal, "5", true), MakeFormat(2, false, 0), "(5)", false},
        {"style 3", 2, MakeValue(K::kDecimal, "5", true), MakeFormat(3, false, 0), "5", true},
        {"style 0 from a file", 2, MakeValue(K::kDecimal, "5", true), MakeFormat(0, false, 0), "-5", false},
        {"style 7 from a file", 2, MakeValue(K::kDecimal, "5", true), MakeFormat(7, false, 0), "-5", false},
        {"currency style 2", 9, MakeValue(K::kCurrency, "12", true), MakeFormat(2, false, 2, "P", "S"), "(P12.00S)", false},
        {"currency style 3", 9, MakeValue(K::kCurrency, "12", true), MakeFormat(3, false, 2, "P", "S"), "P12.00S", true},
        {"currency style 1", 9, MakeValue(K::kCurrency, "12", true), MakeFormat(1, false, 2, "P", "S"), "-P12.00S", false},
        {"currency shows only its prefix", 9, MakeValue(K::kCurrency, "1250.5", false), MakeFormat(1, true, 2, "$"), "$1,250.50", false},
        {"currency places", 9, MakeValue(K::kCurrency, "12.3456", false), MakeFormat(1, false, 3, "EUR "), "EUR 12.345", false},
        {"percent keeps its sign after the fraction", 16, MakeValue(K::kPercent, "12", false), MakeFormat(1, false, 2), "12.00%", false},
        {"percent with a suffix", 16, MakeValue(K::kPercent, "12.345", false), MakeFormat(2, false, 1, "", " up"), "12.3% up", false},
        {"negative percent", 16, MakeValue(K::kPercent, "4", true), MakeFormat(2, false, 0, "", ""), "(4%)", false},
        {"a prefix of 16 bytes", 9, MakeValue(K::kCurrency, "1", false), MakeFormat(1, false, 0, "ABCDEFGHIJKLMNOP", "Z"), "ABCDEFGHIJKLMNOP1Z", false},
        {"no prefix on plain numbers", 2, MakeValue(K::kDecimal, "1", false), MakeFormat(1, false, 0, "P", "S"), "1", false},
    };
    for (const FormatCase& c : cases) {
        std::string text;
        // Both results count: in style 3 the text 5 alone cannot be told from a positive 5, so a
        // caller that ignores the returned flag loses the sign.
        EXPECT_EQ(c.red, FieldValueFormatter::Format(c.value, c.type, &c.format, text)) << c.name;
        EXPECT_EQ(c.expected, text) << c.name;
    }
}

TEST(FieldValueFormatterTest, ANegativeValueShowsItsSignOnce)
{
    // The text of the positive duration serves as the yardstick, so the test does not depend on
    // how days and hours are worded.
    const std::string day = FieldValueFormatter::UnsignedText(MakeDuration(1, 2, false));
    // The text must not be empty before its first character is looked at. If it began with a minus
    // itself, the expected texts below would hold two signs.
    ASSERT_FALSE(day.empty());
    ASSERT_NE('-', day[0]);
    const OVValue late = MakeDuration(1, 2, true);
    const struct {
        uint8_t style;
        std::string expected;
        bool red;
    } styles[] = {{1, "-" + day, false}, {2, "(" + day + ")", false}, {3, day, true}, {0, "-" + day, false}};
    for (const auto& s : styles) {
        std::string text;
        // The two decimal places asked for have no effect on a duration: the expected text is the
        // plain one with nothing but its sign treated.
        const OVNumberFormat format = MakeFormat(s.style, false, 2);
        EXPECT_EQ(s.red, FieldValueFormatter::Format(late, 8, &format, text)) << int(s.style);
        EXPECT_EQ(s.expected, text) << int(s.style);
    }

    // Without a number format the sign still shows.
    const struct {
        OVValue value;
        std::string expected;
    } plain[] = {
        {MakeValue(OVValue::kDecimal, "5", true), "-5"},
        {MakeValue(OVValue::kDecimal, "5", false), "5"},
        {MakeValue(OVValue::kCurrency, "12", true), "-$12.00"},
        {MakeValue(OVValue::kPercent, "3", false), "3%"},
        {late, "-" + day},
    };
    for (const auto& p : plain) {
        std::string text;
        // The same type 2 is passed for all of them, so without a format it is the kind of the
        // value that brings the dollar sign and two places or the percent sign. The result is
        // false even for negatives, as their minus is already in the text.
        EXPECT_FALSE(FieldValueFormatter::Format(p.value, 2, nullptr, text));
        EXPECT_EQ(p.expected, text);
    }
}

// Values are stored in the fields record of a placed object and drawn from there, so most tests go
// through NewField, Store and DrawFieldValue in that order.
class SymbolFieldValueTest : public ::testing::Test, public DrawingFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prepared);
        document->GetDefaults()->markersShown = 0;
    }

    // Sets up a field with name, type and number format. Its number is never 0, which
    // DrawFieldValue takes as no field.
    uint32_t NewField(uint16_t type, const char* name, const OVNumberFormat& format)
    {
        const uint32_t id = Fields()->NewField();
        EXPECT_NE(0u, id);
        EXPECT_TRUE(Fields()->SetFieldName(id, name));
        EXPECT_TRUE(Fields()->SetFieldType(id, type));
        EXPECT_TRUE(Fields()->SetNumberFormat(id, &format));
        return id;
    }
    // The value is stored as its raw bytes, so the length has to be that of a whole OVValue.
    // Storing again under the same field replaces the value, which the tests use to change it
    // between two draws.
    void Store(OVObjectId object, uint32_t field, const OVValue& value)
    {
        Fields()->SetField(Record(object)->fieldsRecord, field, value.Bytes(), sizeof(OVValue));
    }
    // Counts what was drawn on either background, white or the grey a test fills in. The area is
    // in pixels, and its right and bottom edges are not included.
    int Ink(const RECT& area) const
    {
        int count = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x)
                count += surface.Pixel(x, y) != kWhitePixel && surface.Pixel(x, y) != kGreyPixel;
        return count;
    }
};

// FieldText holds the latest result, so it is read straight after each call. The return value
// again tells whether the text is to be red.
TEST_F(SymbolFieldValueTest, FormatFieldValueUsesTheFieldsTypeAndFormat)
{
    const uint32_t amount = NewField(kFieldNumber, "Amount", MakeFormat(1, true, 2));
    EXPECT_FALSE(Base()->FormatFieldValue(MakeValue(OVValue::kDecimal, "1234.5", false), int32_t(amount)));
    EXPECT_STREQ("1,234.50", SymbolManager::FieldText());

    const uint32_t cost = NewField(kFieldFormula, "Cost", MakeFormat(3, false, 2, "P", "S"));
    // The field is a formula, but its result is currency. The prefix and suffix in the expected
    // text show that the result type decides, since plain numbers get neither.
    ASSERT_TRUE(Fields()->SetFormulaResultType(cost, kFieldCurrency));
    EXPECT_TRUE(Base()->FormatFieldValue(MakeValue(OVValue::kCurrency, "12", true), int32_t(cost)));
    EXPECT_STREQ("P12.00S", SymbolManager::FieldText());

    // No such field: no format, the value's own text with its sign.
    EXPECT_FALSE(Base()->FormatFieldValue(MakeValue(OVValue::kDecimal, "5", true), 9999));
    EXPECT_STREQ("-5", SymbolManager::FieldText());
}

TEST_F(SymbolFieldValueTest, NumbersAreDrawnCentredUnlessHidden)
{
    const uint32_t amount = NewField(kFieldNumber, "Amount", MakeFormat(3, false, 0));
    // The object itself is never drawn here; it only lends its fields record, so all ink comes
    // from the value.
    const OVObjectId id = Place(kKindRectangle, VRect(20, 20, 80, 200));
    const VRect box(30, 30, 70, 190);
    // The same box as a RECT, with h before v.
    const RECT area = {30, 30, 190, 70};

    Restart(100);
    Store(id, amount, MakeValue(OVValue::kDecimal, "42", false));
    EXPECT_TRUE(Base()->DrawFieldValue(box, Record(id)->fieldsRecord, int32_t(amount), &port));
    EXPECT_GT(Ink(area), 10);
    EXPECT_EQ(0, surface.CountPixels(area, kRedPixel));
    // Centred both ways: nothing in the box's outer quarters.
    EXPECT_EQ(0, Ink(RECT{30, 30, 70, 70}));
    EXPECT_EQ(0, Ink(RECT{150, 30, 190, 70}));

    Restart(100);
    // The same field now holds -42. In style 3 it is drawn as 42 without a minus, so the colour is
    // the only sign of it.
    Store(id, amount, MakeValue(OVValue::kDecimal, "42", true));
    EXPECT_TRUE(Base()->DrawFieldValue(box, Record(id)->fieldsRecord, int32_t(amount), &port));
    EXPECT_GT(surface.CountPixels(area, kRedPixel), 10); // style 3: red

    Restart(100);
    OVValue hidden = MakeValue(OVValue::kDecimal, "42", false);
    hidden.SetHidden(true);
    Store(id, amount, hidden);
    // A hidden value counts as drawn: the result is true although no ink appears.
    EXPECT_TRUE(Base()->DrawFieldValue(box, Record(id)->fieldsRecord, int32_t(amount), &port));
    EXPECT_EQ(0, Ink(area));

    // Boxes of 3 pixels or less are not drawn on the screen below 100 %.
    Restart(50);
    Store(id, amount, MakeValue(OVValue::kDecimal, "42", false));
    // At 50 % a height of 6 becomes 3 pixels, just at the limit. Leaving the text out is again a
    // success and not a failure.
    EXPECT_TRUE(Base()->DrawFieldValue(VRect(30, 30, 36, 190), Record(id)->fieldsRecord, int32_t(amount), &port));
    EXPECT_EQ(0, Ink(RECT{0, 0, surface.Width(), surface.Height()}));

    // A missing port, a record number of 0 and a field number of 0 are each refused, unlike the
    // values left out above.
    EXPECT_FALSE(Base()->DrawFieldValue(box, Record(id)->fieldsRecord, int32_t(amount), nullptr));
    EXPECT_FALSE(Base()->DrawFieldValue(box, 0, int32_t(amount), &port));
    EXPECT_FALSE(Base()->DrawFieldValue(box, Record(id)->fieldsRecord, 0, &port));
    // A field without a value draws nothing and is no failure.
    const uint32_t empty = NewField(kFieldNumber, "Empty", MakeFormat(1, false, 0));
    EXPECT_TRUE(Base()->DrawFieldValue(box, Record(id)->fieldsRecord, int32_t(empty), &port));
}

TEST_F(SymbolFieldValueTest, ATextOnePixelTooWideLeavesAWhiteBox)
{
    Restart(100);
    port.SetText(VColor::kBlack, 12, 0, 0, 0x22);
    // At 100 % a unit is a pixel, so the measured width can be used to make a box that fits
    // exactly or misses by one.
    const VPoint extent = port.MeasureText("12345", 5);
    ASSERT_GT(extent.h, 0);
    for (int spare : {-1, 0}) {
        SCOPED_TRACE(spare);
        // Grey ground lets the test tell a box that was cleared to white from one that was never
        // touched.
        surface.Fill(kGreyPixel);
        // The height has 10 to spare, so only the width can decide. The casts are needed because
        // the sums are int and the coordinates 16 bits wide.
        const VRect rect(20, 20, int16_t(20 + extent.v + 10), int16_t(20 + extent.h + spare));
        // The result is true in both passes: a text too wide for its box is dealt with by showing
        // an empty box, never a cut-off number that could be misread.
        EXPECT_TRUE(SymbolManager::DrawFieldText(&port, "12345", rect));
        const RECT inside = {21, 21, rect.right - 1, rect.bottom - 1};
        if (spare < 0) {
            EXPECT_TRUE(surface.AllPixels(inside, kWhitePixel));
        } else {
            EXPECT_GT(surface.CountPixels(inside, kBlackPixel), 5);
            // Two pixels past the right edge the ground is untouched, so neither the clearing nor
            // the text runs out of the box.
            EXPECT_EQ(kGreyPixel, surface.Pixel(rect.right + 2, 25));
        }
    }
    EXPECT_FALSE(SymbolManager::DrawFieldText(&port, "", VRect(0, 0, 50, 50)));
    EXPECT_FALSE(SymbolManager::DrawFieldText(&port, nullptr, VRect(0, 0, 50, 50)));
}

TEST_F(SymbolFieldValueTest, PlaceholderLabelsShrinkToFitTheirBox)
{
    Restart(100);
    port.SetText(VColor::kBlack, 24, 0, 0, 0);
    const VPoint full = port.MeasureText("Customer Number", -1);
    // The box has half the width the label needs at size 24, so it cannot be drawn without being
    // made smaller.
    const VRect narrow(20, 20, 60, int16_t(20 + full.h / 2));
    EXPECT_TRUE(SymbolManager::DrawFieldName(&port, "Customer Number", narrow));
    // The smaller size is used only for the drawing; the port has its own size back afterwards.
    EXPECT_EQ(24, port.State().textSize);
    const RECT inside = {narrow.left, narrow.top, narrow.right + 1, narrow.bottom + 1};
    EXPECT_GT(surface.CountPixels(inside, kBlackPixel), 10);
    // Black inside the box equals black on the whole surface, so no part of the label spills over.
    // The rectangle is one larger to the right and below, to take in the edge pixels.
    EXPECT_EQ(surface.CountPixels(kBlackPixel), surface.CountPixels(inside, kBlackPixel));
    // A box that nothing fits in shows nothing.
    Restart(100);
    // A box of 1 by 1 is too small even for the smallest label, and here the result is false,
    // unlike for a value too wide for its box.
    EXPECT_FALSE(SymbolManager::DrawFieldName(&port, "Customer Number", VRect(20, 20, 21, 21)));
    EXPECT_EQ(0, surface.CountPixels(kBlackPixel));

    // A placeholder of a shape drawing shows its field's name in its box,
    // framed in black on white whatever its attributes.
    Restart(100);
    const uint32_t field = NewField(kFieldNumber, "Quantity on hand", MakeFormat(1, false, 0));
    const OVObjectId id = PlaceFilled(kKindFieldPlaceholder, VRect(20, 20, 60, 100));
    Record(id)->fieldId = int32_t(field);
    EXPECT_TRUE(Base()->Draw(Top(), id, &port));
    // PlaceFilled gives the object a red fill; none of it may show, because a placeholder ignores
    // its attributes.
    EXPECT_EQ(0, surface.CountPixels(kRedPixel));
    // This area is 6 inside the box on each side, so the black counted here is the name and not
    // the frame. The next check takes a point on the upper edge, v = 20, for the frame.
    EXPECT_GT(surface.CountPixels(RECT{26, 26, 94, 54}, kBlackPixel), 5);
    EXPECT_EQ(kBlackPixel, At(20, 50));
}

} // namespace

namespace {

// The stored block of a styled text laid out in a frame of `frame`'s size.
std::vector<uint8_t> StyledBlock(imgPort& port, const char* text, const VRect& frame)
{
    // The bytes stay empty if the editor does not open or the stream cannot be written, and the
    // caller has to check for that.
    std::vector<uint8_t> bytes;
    TEEditModality* editor = new TEEditModality();
    if (editor->Open(nullptr, nullptr, frame, 36, TEEditModality::kUnshownMode)) {
        // The editor is opened without a window and needs a port to measure text with. It has to
        // be lent before the text is inserted and laid out, and taken back before the editor is
        // released, since the port belongs to the caller.
        editor->LendPort(&port, 10000);
        editor->DoCommand(TEEditModality::kInsertStringCommand, reinterpret_cast<intptr_t>(text));
        editor->DoCommand(TEEditModality::kRelayoutCommand, 0);
        VMemoryHandle stream;
        // After writing, the position of the stream is the length of the block. The bytes are
        // copied out while the stream is still open, as its memory does not outlast this scope.
        if (stream.Init(0, false) && stream.Open(VStream::kWrite) && editor->WriteAll(&stream)) {
            const auto* data = static_cast<const uint8_t*>(stream.LockedAddress());
            if (data)
                bytes.assign(data, data + stream.GetPosition());
        }
        stream.Close();
        editor->LendPort(nullptr, 0);
    }
    editor->Release();
    return bytes;
}

// Drawing may replace the stored layout with one that suits the symbol's box, but that is upkeep
// and not an edit. The test checks the new layout, the clear modified flag, and that a second
// paint has nothing left to do.
TEST_F(SymbolFieldValueTest, AStyledTextIsLaidOutOnceForItsBoxAndNothingIsModified)
{
    Restart(100);
    const OVObjectId id = PlaceFilled(kKindRectangle, VRect(20, 20, 100, 200));
    // Without the fill the ground stays white under the text.
    Record(id)->fillKind = kPortNone;
    // Laid out for another box than the symbol's text box.
    const std::vector<uint8_t> block = StyledBlock(port, "Hello", VRect(0, 0, 30, 60));
    ASSERT_FALSE(block.empty());
    SetKeyField(id, kKeySymbolText, block);
    // The flag is cleared after the test's own writes, so if it is set later only Draw can have
    // set it.
    document->SetModifiedFlag(false);
    const VRect text = SymbolManager::TextRectFor(kKindRectangle, Record(id)->bounds);

    EXPECT_TRUE(Base()->Draw(Top(), id, &port));
    const std::vector<uint8_t> stored = KeyField(id, kKeySymbolText);
    VPoint box;
    ASSERT_TRUE(GetStyledTextBox(stored.data(), uint32_t(stored.size()), &box));
    // The box is kept as height and width in a VPoint. It must now be that of the symbol's text
    // box and no longer the 30 by 60 the block was made with.
    EXPECT_EQ(VPoint(int16_t(text.Height()), int16_t(text.Width())), box);
    const RECT inside = {text.left, text.top, text.right, text.bottom};
    EXPECT_GT(surface.CountPixels(inside, kBlackPixel), 10);
    EXPECT_FALSE(document->IsModified());

    // The next paint draws the stored layout as it stands.
    Restart(100);
    EXPECT_TRUE(Base()->Draw(Top(), id, &port));
    // Equal bytes show that the layout was accepted as fitting. A box stored even one unit off
    // would have the text laid out again at every paint.
    EXPECT_EQ(stored, KeyField(id, kKeySymbolText));
    EXPECT_GT(surface.CountPixels(inside, kBlackPixel), 10);

    // A symbol narrower than 22 lays its text out in the box where it is
    // edited, 12 wide, not in its frame inset by 5.
    const OVObjectId low = PlaceFilled(kKindRectangle, VRect(120, 20, 220, 36));
    SetKeyField(low, kKeySymbolText, block);
    Restart(100);
    EXPECT_TRUE(Base()->Draw(Top(), low, &port));
    const std::vector<uint8_t> lowStored = KeyField(low, kKeySymbolText);
    ASSERT_TRUE(GetStyledTextBox(lowStored.data(), uint32_t(lowStored.size()), &box));
    EXPECT_EQ(VPoint(90, 12), box);
    Restart(100);
    EXPECT_TRUE(Base()->Draw(Top(), low, &port));
    // The narrow box has to settle as well: if drawing compared the stored 12 with the inset width
    // 6, each paint would lay the text out anew.
    EXPECT_EQ(lowStored, KeyField(low, kKeySymbolText));

    // Text types other than plain text draw nothing here.
    const uint32_t binary = Fields()->NewField();
    ASSERT_TRUE(Fields()->SetFieldType(binary, kFieldBinary));
    // The bytes are the same block that was drawn as text above, so it is the type of the field
    // alone that keeps it off the surface. The call still reports success.
    Fields()->SetField(Record(id)->fieldsRecord, binary, block.data(), uint32_t(block.size()));
    Restart(100);
    EXPECT_TRUE(Base()->DrawFieldValue(text, Record(id)->fieldsRecord, int32_t(binary), &port));
    EXPECT_EQ(0, surface.CountPixels(kBlackPixel));
}

} // namespace
