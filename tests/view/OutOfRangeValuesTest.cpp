// Documents whose damaged values would set how much work drawing does (a
// field placeholder's font of 134 million points, pens millions of pixels
// wide) open through the program's own open path and draw promptly: every
// pen width and text size the drawing code can meet has been brought into
// the range the program itself gives (pens 0 to 4, text 2 to 1000 points).
#include "KeptDocumentView.h"

#include "model/OVAttributeLimits.h"
#include "model/OVFieldStyle.h"
#include "model/VDBAccess.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The text sizes of a styled-text block's size records.
std::vector<int> StyledTextSizes(const std::vector<uint8_t>& block)
{
    std::vector<int> sizes;
    if (block.size() < 13 || std::memcmp(block.data(), "teVQ", 4) != 0)
        return sizes;
    uint32_t length;
    std::memcpy(&length, block.data() + 8, 4);
    size_t at = 12 + size_t(length);
    if (at >= block.size())
        return sizes;
    const bool lineInfo = block[at] != 0;
    at += 1 + (lineInfo ? 6 : 0) + 12;
    while (at < block.size()) {
        const uint8_t tag = block[at++];
        size_t skip = 0;
        if (tag == 250 && at + 2 <= block.size())
            sizes.push_back(int16_t(block[at] | block[at + 1] << 8));
        if (tag == 248 && at + 10 <= block.size())
            skip = 10 + 4u * (block[at + 8] | block[at + 9] << 8);
        else if (tag == 249 || tag == 253)
            skip = tag == 249 || lineInfo ? 7 : 3;
        else if (tag == 254)
            skip = 6;
        else if (tag >= 250 && tag <= 252)
            skip = 2;
        else
            break;
        at += skip;
    }
    return sizes;
}

bool InRange(int32_t size)
{
    return size == 0 || (size >= OVAttributeLimits::kSmallestTextSize && size <= OVAttributeLimits::kLargestTextSize);
}

class OutOfRangeValues : public KeptDocumentView {
protected:
    // Every pen width and text size the drawing code can take from the
    // document: objects of every drawing (shape designs too), the defaults,
    // the field styles and the styled texts among the field values.
    void ExpectEverythingInRange(OVDocument& document)
    {
        const OVDocDefaults* defaults = document.GetDefaults();
        ASSERT_TRUE(defaults);
        EXPECT_GE(defaults->penWidth, 0);
        EXPECT_LE(defaults->penWidth, OVAttributeLimits::kLargestPenWidth);
        EXPECT_TRUE(InRange(defaults->textSize)) << defaults->textSize;
        VDBAccess* fields = document.GetFieldsDatabase();
        ASSERT_TRUE(fields);
        for (uint32_t field = fields->GetFirstFieldId(); field != 0; field = fields->GetNextFieldId(field))
            if (const OVFieldStyle* style = fields->GetFieldDisplayStyle(field)) {
                EXPECT_TRUE(InRange(style->pointSize)) << "field " << field << " " << style->pointSize;
            }
        for (int32_t number = document.FirstDrawing(); number != 0; number = document.NextDrawing(number)) {
            OVDrawing* drawing = document.GetDrawing(number);
            for (OVObjectId id = drawing->objects.First(); id != 0; id = drawing->objects.Next(id)) {
                const OVObjectRecord* record = drawing->objects.GetRecord(id);
                SCOPED_TRACE(testing::Message() << "drawing " << number << " object " << id);
                EXPECT_GE(record->penWidth, 0);
                EXPECT_LE(record->penWidth, OVAttributeLimits::kLargestPenWidth);
                EXPECT_TRUE(InRange(record->fontSize)) << record->fontSize;
                for (uint32_t field = fields->GetFirstFieldId(); field != 0; field = fields->GetNextFieldId(field)) {
                    std::vector<uint8_t> value(fields->GetFieldLength(record->fieldsRecord, field));
                    if (!value.empty())
                        fields->GetField(record->fieldsRecord, field, value.data(), uint32_t(value.size()));
                    for (int size : StyledTextSizes(value))
                        EXPECT_TRUE(InRange(size)) << "field " << field << " " << size;
                }
            }
        }
    }
};

TEST_F(OutOfRangeValues, DocumentsWithValuesThatWouldHangTheDrawingOpenAndDrawWithEveryValueInRange)
{
    // Each file's damaged object, found by its kind in the drawing named,
    // and the value it holds once read.
    struct Case {
        const char* file;
        const char* drawingTitle;
        int32_t kind;
        int32_t penWidth;
        int32_t fontSize;
    };
    const Case cases[] = {
        // A field placeholder of a shape design with a font of 134217739 points.
        {"field-font-size-hang.ov2", nullptr, 4, -1, OVAttributeLimits::kLargestTextSize},
        // A symbol with a pen 4194305 wide.
        {"pen-width-hang.ov2", nullptr, -1, OVAttributeLimits::kLargestPenWidth, -1},
        // An element of a custom shape drawn in the palette, a pen 75300865 wide.
        {"draw-hang-3.ov2", "Mine", 258, OVAttributeLimits::kLargestPenWidth, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OVDocument* document = OpenKept(c.file);
        ASSERT_TRUE(document);
        ASSERT_TRUE(view_);
        DrawEverything(*document);
        ExpectEverythingInRange(*document);

        // The damaged value is there, held at the top of the range.
        bool found = false;
        for (int32_t number = document->FirstDrawing(); number != 0; number = document->NextDrawing(number)) {
            OVDrawing* drawing = document->GetDrawing(number);
            if (c.drawingTitle && drawing->GetTitle() != c.drawingTitle)
                continue;
            for (OVObjectId id = drawing->objects.First(); id != 0; id = drawing->objects.Next(id)) {
                const OVObjectRecord* record = drawing->objects.GetRecord(id);
                found = found || ((c.kind < 0 || record->kind == c.kind) &&
                                  (c.penWidth < 0 || record->penWidth == c.penWidth) &&
                                  (c.fontSize < 0 || record->fontSize == c.fontSize));
            }
        }
        EXPECT_TRUE(found) << "the damaged object is kept, its value held";
        document->OnCloseDocument();
        view_ = nullptr;
    }
}

} // namespace
