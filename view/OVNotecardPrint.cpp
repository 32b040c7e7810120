/*
 * Builds the two texts of a printed notecard and places them around its text rectangle.
 * DrawNotecardPageLabel is the entry for printing: it gets the label from PageLabel, measures and
 * draws it, and on page 1 adds what GetNotecardHeading returns. An empty heading means there is
 * nothing to draw.
 */
#include "view/OVNotecardPrint.h"

#include "foundation/VColor.h"
#include "foundation/imgPort.h"
#include "framework/AfxMessageBox.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVLabelTable.h"
#include "model/VDBAccess.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr UINT kHeadingFormat = 35471;
constexpr UINT kPageFormat = 35472;
constexpr int32_t kFont = 1;
constexpr int32_t kTextFlags = 1;
const VColor kBlack(VColor::kColor, 0, 0, 0);

void DrawLine(imgPort* port, const std::string& text, VPoint at, int32_t size)
{
    port->DrawTextAtWith(text.c_str(), int(text.size()), at, kFont, size, 0, kBlack, kTextFlags);
}

} // namespace

std::string OVNotecardPrint::GetNotecardHeading(OVDocument* document, int32_t drawingNumber, OVObjectId symbol)
{
    OVDrawing* drawing = document ? document->GetDrawing(drawingNumber) : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(symbol) : nullptr;
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    // Without a document the field number is 0, which the test below turns into an empty heading
    // along with a missing record or database.
    const int32_t titleField = document ? document->GetDataKeyField(kKeyNoteCardTitle) : 0;
    if (!record || !record->fieldsRecord || !fields || titleField <= 0)
        return std::string();
    const uint32_t length = fields->GetFieldLength(record->fieldsRecord, uint32_t(titleField));
    if (length == 0)
        return std::string();
    std::vector<char> bytes(length);
    const uint32_t read = fields->GetField(record->fieldsRecord, uint32_t(titleField), bytes.data(), length);
    // Ends the access that GetField began; the bytes are already in our own buffer.
    fields->EndFieldAccess(record->fieldsRecord, uint32_t(titleField));
    // A title read from a file need not end in a zero: only its own bytes count.
    const auto end = bytes.begin() + std::min(read, length);
    const std::string title(bytes.begin(), std::find(bytes.begin(), end, '\0'));
    if (title.empty())
        return std::string();
    const std::string format = AfxLoadString(kHeadingFormat);
    // The first call only measures, without the closing zero: a heading of 18 characters needs 19
    // bytes. A result of 0 or less is an error or an empty text.
    const int size = std::snprintf(nullptr, 0, format.c_str(), title.c_str());
    if (size <= 0)
        return std::string();
    std::vector<char> heading(size_t(size) + 1);
    std::snprintf(heading.data(), heading.size(), format.c_str(), title.c_str());
    return heading.data();
}

std::string OVNotecardPrint::PageLabel(OVDocument* document, int32_t page, int32_t count)
{
    // Longer label texts are cut to 159 characters and a closing zero.
    char text[160];
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!defaults) {
        std::snprintf(text, sizeof(text), AfxLoadString(kPageFormat).c_str(), long(page));
        return text;
    }
    const OVLabelTable& labels = document->GetLabels();
    // Style 0 shows the page alone. The other styles put the count after the suffix: with the
    // texts "Page " and " of ", page 3 of 7 becomes "Page 3 of 7".
    if (defaults->pageNumberStyle == 0)
        std::snprintf(text, sizeof(text), "%s%d%s", labels.Text(OVLabelTable::PrefixSlot(OVLabelTable::kPageNumber)),
                      int(page), labels.Text(OVLabelTable::SuffixSlot(OVLabelTable::kPageNumber)));
    else
        std::snprintf(text, sizeof(text), "%s%d%s%d",
                      labels.Text(OVLabelTable::PrefixSlot(OVLabelTable::kPageOfCount)), int(page),
                      labels.Text(OVLabelTable::SuffixSlot(OVLabelTable::kPageOfCount)), int(count));
    return text;
}

void OVNotecardPrint::DrawNotecardPageLabel(OVDocument* document, int32_t drawing, OVObjectId symbol, imgPort* port,
                                            const VRect& text, int32_t page, int32_t count)
{
    if (!port)
        return;
    const std::string label = PageLabel(document, page, count);
    // Measured with the font and size that DrawLine uses below, or the label would not be centred.
    const VPoint extent = port->MeasureTextWith(label.c_str(), int(label.size()), kFont, kLabelSize, 0, kBlack);
    // With left 50, right 250 and a label 60 wide this is 50 + 100 - 30 = 120. A label 300 wide
    // gives 0, which the next line raises to 50.
    const int32_t centred = text.left + (text.right - text.left) / 2 - extent.h / 2;
    const int16_t left = int16_t(std::max<int32_t>(centred, text.left));
    DrawLine(port, label, VPoint(int16_t(text.bottom + kLabelGap), left), kLabelSize);
    if (page != 1)
        return;
    const std::string heading = GetNotecardHeading(document, drawing, symbol);
    if (!heading.empty())
        DrawLine(port, heading, VPoint(kHeadingTop, text.left), kHeadingSize);
}
