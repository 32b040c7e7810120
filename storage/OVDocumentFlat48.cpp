// Reading the single-stream documents of the previous version and of the
// related product: a 48-byte header, the preferences, the drawing records,
// then each drawing's blocks in chain order, and the font table. Every
// integer is big-endian. The whole file is read into memory first and every
// count, length and offset is checked against it before use.
#include "model/OVDocument.h"

#include "foundation/VFile.h"
#include "model/OVAttributeLimits.h"
#include "model/OVDataKey.h"
#include "model/OVDrawing.h"
#include "model/OVValue.h"
#include "model/VDBAccess.h"
#include "storage/BuildStyledText.h"
#include "storage/OVByteOrder.h"
#include "storage/OVFlatFileParts.h"
#include "storage/OVOldAttributes.h"
#include "symbols/OVBoundText.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <cstring>
#include <string>
#include <vector>

namespace {

using OVByteOrder::ReadBig16;
using OVByteOrder::ReadBig32;
using OVFlatFile::FileCursor;
using OVFlatFile::Held16;
using OVFlatFile::RecordBlock;

// Strides of the on-disk records. With the two leading sizes, the drawing table starts at 48 + 324
// = byte 372, and record i of it lies at 372 + 144 * i.
constexpr uint32_t kHeaderSize = 48;
constexpr uint32_t kPreferencesSize = 324;
constexpr uint32_t kDrawingSize = 144;
constexpr uint32_t kObjectSize = 102;
constexpr uint32_t kShapeSize = 212;
constexpr uint32_t kLineEndSize = 22;
constexpr uint32_t kLineSize = 34;
constexpr uint32_t kPointSize = 14;

// Reads a signed big-endian value with no range check of its own, so the caller must already know
// that the record reaches past the offset.
int16_t S16(const uint8_t* record, uint32_t offset) { return int16_t(ReadBig16(record + offset)); }
int32_t S32(const uint8_t* record, uint32_t offset) { return int32_t(ReadBig32(record + offset)); }
VColor Rgb(const uint8_t* record, uint32_t offset)
{
    return OVOldAttributes::Colour(ReadBig16(record + offset), ReadBig16(record + offset + 2),
                                   ReadBig16(record + offset + 4));
}
// What one step of the chain walk takes from the file. For the shape library (position 1) shapes
// is set and lineEnds and lines stay unfilled; for every other position it is the other way round.
struct DrawingBlocks {
    RecordBlock objects;
    RecordBlock lineEnds;
    RecordBlock lines;
    RecordBlock points;
    std::vector<const uint8_t*> data;  // per object, its variable data or null
    std::vector<uint32_t> dataLength;
    const uint8_t* shapes = nullptr;  // the shape library's shape records
};

class Flat48Reader {
public:
    // The document and the file bytes are held by reference, and preferences_ and records_ point
    // into those bytes, so both must outlive the reader and the vector must not be resized
    // meanwhile.
    Flat48Reader(OVDocument& document, const std::vector<uint8_t>& file, int kind)
        : document_(document), file_(file), kind_(kind)
    {
    }
    bool Read();

private:
    bool ReadPreferences();
    bool ReadDrawingRecords(int32_t fileRecords);
    bool ReadBlocks(FileCursor& cursor, int32_t position, DrawingBlocks& blocks);
    bool ConvertObjects(int32_t position, const DrawingBlocks& blocks);
    // The new object's id, 0 on failure; in a drawing the id must be the
    // old index.
    OVObjectId ConvertObject(OVDrawing& drawing, const uint8_t* old, const DrawingBlocks& blocks, int32_t index,
                             bool inShape);
    void ConvertShapes(const DrawingBlocks& library);
    bool ConvertShape(const uint8_t* shape, const DrawingBlocks& library);
    void MapCustomKinds();
    bool ConvertLines(int32_t position, const DrawingBlocks& blocks);
    void ConvertText(OVObjectRecord& record, const uint8_t* old, const uint8_t* data, uint32_t length);
    void ConvertPicture(OVObjectRecord& record, const uint8_t* old, const uint8_t* data, uint32_t length);
    void ConvertGroup(OVObjectRecord& record, int32_t drawing, const uint8_t* data, uint32_t length);
    void ReadFontTable();
    int32_t MapKind(int32_t type);
    // Turns an old position into the document's drawing number. Positions 0 and 1 and those past
    // the table give 0, so a stray lower-level link simply becomes no link.
    int32_t DrawingAt(int32_t position) const
    {
        return position >= 2 && position < int32_t(numbers_.size()) ? numbers_[size_t(position)] : 0;
    }

    OVDocument& document_;
    const std::vector<uint8_t>& file_;
    // The value from the header check; 2 means that the library's shapes are read past but not
    // converted.
    int kind_;
    const uint8_t* preferences_ = nullptr;
    int32_t shapeRecords_ = 0;
    // Drawing records by position, positions 0 to N + 2; the master page's
    // record is the last.
    std::vector<const uint8_t*> records_;
    // By position, the drawing whose blocks follow in the file; 0 ends the chain.
    std::vector<int32_t> next_;
    // By position, the number of the drawing made in the document; 0 for positions 0 and 1, which
    // get none.
    std::vector<int32_t> numbers_;
    int32_t masterPosition_ = 0;
    int32_t offpageShape_ = -1;  // -1 not yet asked for, 0 none
    std::vector<std::pair<int32_t, int32_t>> customKinds_;  // old custom kind to shape id
    // The numbering preference as it stood before numbering was switched off for the conversion;
    // false while library shapes are converted.
    bool numbersShown_ = false;
};

// Runs the conversion in a fixed order: preferences, drawing records, the blocks along the chain,
// and then the steps that need every object to exist. On false the document may be partly filled.
bool Flat48Reader::Read()
{
    if (!document_.CreateFieldsDatabase())
        return false;
    preferences_ = file_.data() + kHeaderSize;
    if (!ReadPreferences())
        return false;
    // The count leaves out the shape library and the master page, hence the + 2. A count of 3
    // means 5 records in the table.
    const int32_t drawings = S16(file_.data(), 4);
    shapeRecords_ = S16(file_.data(), 12);
    if (shapeRecords_ < 0 || !ReadDrawingRecords(drawings + 2))
        return false;

    // The first block follows the table directly: with 5 records at 48 + 324 + 5 * 144 = 1092.
    // ReadDrawingRecords has already checked that the table lies within the file.
    FileCursor cursor(file_, kHeaderSize + kPreferencesSize + uint32_t(drawings + 2) * kDrawingSize);
    // Blocks carry no offsets, so the cursor must take those of every position in the chain, even
    // where nothing gets converted; leaving one out would shift all that follow.
    const bool walked = OVFlatFile::WalkDrawingChain(next_, [&](int32_t position) {
        DrawingBlocks blocks;
        if (!ReadBlocks(cursor, position, blocks))
            return false;
        // ConvertShapes gives no result: a shape that cannot be converted ends the library but
        // does not fail the document.
        if (position == 1 && kind_ != 2)
            ConvertShapes(blocks);
        // Objects go before lines: ConvertObjects needs each new id to equal the old index, and
        // connecting lines made earlier would use up those ids.
        return position < 2 || DrawingAt(position) == 0 ||
               (ConvertObjects(position, blocks) && ConvertLines(position, blocks));
    });
    if (!walked)
        return false;

    // Waits for the end of the walk, when the objects of all the drawings and the ids of the
    // converted shapes are there.
    MapCustomKinds();
    ReadFontTable();
    if (document_.GetTopDrawing() == 0)
        return false;
    // Reached without a master page when the file counts no drawings, because its single remaining
    // record then became the top drawing.
    if (document_.GetMasterPageDrawing() == 0 && document_.MakeMasterPage() == 0)
        return false;
    // Cleared after the last object is converted. ConvertObject only ever clears an object's
    // shadow style and never sets one from the file, so the style read from the preferences must
    // stay in the defaults until here.
    document_.GetDefaults()->shadowStyle = 0;
    return true;
}

// Copies the preferences field by field; offsets count from the start of the block, so p[3] is
// byte 51 of the file. The block's presence is checked by ReadFlat48Document.
bool Flat48Reader::ReadPreferences()
{
    OVDocDefaults& d = *document_.GetDefaults();
    const uint8_t* p = preferences_;
    d.flag84 = 1;
    d.flag85 = 0;
    d.drawingTitlesShown = p[3];
    d.rulersShown = p[0];
    d.snapToGrid = p[1];
    d.numberNewSymbols = p[14];
    d.pageBreaksShown = p[22];
    d.gridVisible = p[23];
    d.contextCursor = p[208];
    d.autoChart = p[220];
    d.starBurst = p[221];
    d.gridWidth = S16(p, 32);
    d.gridHeight = S16(p, 34);
    // Sign-extended on purpose through int8_t: a stored 0xFF becomes -1, not 255.
    d.measurementUnit = int16_t(int8_t(p[204]));
    d.flag234 = p[206];
    d.flag237 = p[207];
    d.notecardTitledFromSymbol = p[211];
    d.askNotecardTitle = p[212];
    d.drawingTitledFromSymbol = p[209];
    d.askDrawingTitle = p[210];
    d.beginLineEnd = OVOldAttributes::Arrowhead(p[6]);
    d.endLineEnd = OVOldAttributes::Arrowhead(p[26]);
    // Bits 4 and 5 hold the style, giving 0 to 3; a byte of 0x20 gives 2. Objects and lines pack
    // theirs the same way.
    d.lineStyle = (p[12] & 0x30) >> 4;
    d.pathTemplate = int8_t(p[20]);
    d.firstBendDistance = S16(p, 232);
    d.cornerRounding = S16(p, 230);
    d.fillKind = OVOldAttributes::Pattern(int8_t(p[8]));
    d.fillColor = Rgb(p, 44);
    d.penKind = OVOldAttributes::Pattern(int8_t(p[9]));
    d.penColor = Rgb(p, 50);
    d.penWidth = OVOldAttributes::PenWidth(p[11]);
    d.textFont = S16(p, 38);
    d.textSize = S16(p, 40);
    d.textStyle = p[25];
    d.textColor = Rgb(p, 62);
    d.textBackground = p[205] == 1 ? 1 : 0;
    d.markersShown = p[13];
    d.textJustification = uint16_t(OVOldAttributes::Justification(S16(p, 36)));
    d.closedOutline = p[224];
    d.shadowColor = Rgb(p, 56);
    // Old style numbers are ordered differently: 1 becomes 4, 2 becomes 3, 3 becomes 1 and 4
    // becomes 2. A byte above 4 would index past the table and gives 0 instead.
    static const int32_t kShadowStyles[5] = {0, 4, 3, 1, 2};
    d.shadowStyle = p[223] <= 4 ? kShadowStyles[p[223]] : 0;
    // Must come last, so that the limits are applied to all the raw values copied above.
    OVAttributeLimits::Hold(d);
    return true;
}

// Works in two passes: first the record pointers and chain links by position, then one new drawing
// per position from 2 on. Parents are linked at the end, when every position has its number.
bool Flat48Reader::ReadDrawingRecords(int32_t fileRecords)
{
    const uint8_t* table = file_.data() + kHeaderSize + kPreferencesSize;
    // The library and the master page are the least a table can hold. The subtraction cannot wrap,
    // since ReadFlat48Document refuses files shorter than the header and preferences together.
    if (fileRecords < 2 ||
        uint64_t(fileRecords) * kDrawingSize > file_.size() - kHeaderSize - kPreferencesSize)
        return false;
    masterPosition_ = fileRecords;
    records_.assign(size_t(fileRecords) + 1, nullptr);
    next_.assign(records_.size(), 0);
    numbers_.assign(records_.size(), 0);
    // Drawings keep their table index as position, because links in the file name them by it. The
    // first two table entries are moved: the library to position 1 and the master page to the end.
    // With 5 records, positions 2 to 4 are drawings and 5 is the master page.
    for (int32_t i = 2; i < fileRecords; ++i)
        records_[size_t(i)] = table + uint32_t(i) * kDrawingSize;
    records_[1] = table;                        // the shape library
    records_[size_t(masterPosition_)] = table + kDrawingSize;  // the master page
    // Starts at 1 because records_[0] stays null.
    for (size_t i = 1; i < records_.size(); ++i)
        next_[i] = S16(records_[i], 142);
    // The master page ends the chain whatever its record says.
    next_[size_t(masterPosition_)] = 0;

    for (int32_t i = 2; i <= masterPosition_; ++i) {
        const uint8_t* record = records_[size_t(i)];
        const bool master = i == masterPosition_;
        // A drawing without a successor leads on to the master page, so its blocks are read after
        // those of the last drawing.
        if (!master && next_[size_t(i)] == 0)
            next_[size_t(i)] = masterPosition_;
        const int16_t lines = S16(record, 48);
        // Each drawing must name its own position; the master page is exempt because it was moved.
        // Every line has two ends, so 3 lines need exactly 6 line-end records, which PairLineEnds
        // later matches up.
        if ((!master && S16(record, 0) != i) || record[6] != 0 || lines < 0 ||
            int32_t(S16(record, 34)) != 2 * int32_t(lines))
            return false;
        OVDrawing* drawing = OVFlatFile::AddDrawing(document_);
        if (!drawing)
            return false;
        const int32_t number = drawing->GetNumber();
        numbers_[size_t(i)] = number;
        // With no drawings in the file, position 2 is also the master position. Its record then
        // becomes the top drawing, and Read makes a new master page.
        if (i == 2)
            document_.SetTopDrawing(number);
        else if (master) {
            document_.SetMasterPageDrawing(number);
            drawing->stored.flags |= OVDrawingStoredPart::kOnAllPages;
        }
        // Stored sizes of zero or less are raised to 1; the master page is further raised to at
        // least letter size below.
        int16_t height = std::max<int16_t>(1, S16(record, 88));
        int16_t width = std::max<int16_t>(1, S16(record, 90));
        VColor colour = Rgb(record, 102);
        int16_t nextNumber = S16(record, 10);
        if (master) {
            height = std::max<int16_t>(height, OVDocument::kLetterHeight);
            width = std::max<int16_t>(width, OVDocument::kLetterWidth);
            colour = OVOldAttributes::Colour(0xFFFF, 0xFFFF, 0xFFFF);
            nextNumber = std::max<int16_t>(nextNumber, 1);
        }
        drawing->SetSize(VPoint(height, width));
        drawing->stored.background = colour;
        drawing->SetNextNumber(OVValue::FromInt(nextNumber));
    }
    // Follows the loop because a parent may stand at a later position than its child and would
    // have no number yet.
    OVFlatFile::LinkParents(document_, records_, numbers_, 138, 136);
    return true;
}

// Takes one position's blocks in the order they lie in the file: objects, then shapes or line ends
// and lines, then points, title and the objects' variable data. Changing the order would misread
// everything after it.
bool Flat48Reader::ReadBlocks(FileCursor& cursor, int32_t position, DrawingBlocks& blocks)
{
    const uint8_t* record = records_[size_t(position)];
    if (!cursor.Take(blocks.objects, S16(record, 16), kObjectSize))
        return false;
    if (position == 1) {
        // One shape record precedes the counted ones and is passed over.
        if (!cursor.Take(1, kShapeSize))
            return false;
        blocks.shapes = cursor.Take(shapeRecords_, kShapeSize);
        if (!blocks.shapes)
            return false;
    } else if (!cursor.Take(blocks.lineEnds, S16(record, 34), kLineEndSize) ||
               !cursor.Take(blocks.lines, S16(record, 48), kLineSize)) {
        return false;
    }
    // The library has no drawing of its own, so TakeTitle gets null for it; the title's bytes
    // still have to be passed to reach the object data.
    OVDrawing* drawing = position >= 2 ? document_.GetDrawing(DrawingAt(position)) : nullptr;
    return cursor.Take(blocks.points, S16(record, 62), kPointSize) &&
           OVFlatFile::TakeTitle(cursor, record[7], drawing) &&
           OVFlatFile::TakeObjectData(cursor, blocks.objects, 64, blocks.data, blocks.dataLength);
}

// Maps an old object type to the new kind; types without a counterpart become rectangles, so an
// unknown type does not fail the read.
int32_t Flat48Reader::MapKind(int32_t type)
{
    // Custom types move up by 57, so 200 becomes 257. ConvertShape records the same sum in
    // customKinds_, and MapCustomKinds later swaps it for the real shape id; the two offsets must
    // stay equal.
    if (type > 199)
        return type + 57;
    switch (type) {
    case 1: return kKindText;
    case 3: return kKindLine;
    case 4: return kKindRectangle;
    case 5: return kKindRoundRect;
    case 6: return kKindOval;
    case 7: return kKindPolygon;
    case 17: return kKindGroup;
    case 20: return kKindMacPicture;
    case 109: return kKindHalfOvalTop;
    case 110: return kKindHalfOvalRight;
    case 111: return kKindHalfOvalBottom;
    case 112: return kKindHalfOvalLeft;
    case 19:
        // The built-in shape is added on first need. A failure is remembered as 0, so it is not
        // tried again and all such objects become rectangles.
        if (offpageShape_ < 0) {
            int32_t id = 0;
            OVShapeArray* shapes = document_.GetShapeArray();
            offpageShape_ = shapes && shapes->AddBuiltInShapes(OVShapeArray::kOffpageConnectorOnly, &id) ? id : 0;
        }
        return offpageShape_ > 0 ? offpageShape_ : kKindRectangle;
    default: return kKindRectangle;
    }
}

bool Flat48Reader::ConvertObjects(int32_t position, const DrawingBlocks& blocks)
{
    OVDrawing* drawing = document_.GetDrawing(DrawingAt(position));
    if (!drawing)
        return false;
    // Read before the guard below is made, since the guard works on the same defaults.
    numbersShown_ = document_.GetDefaults()->numberNewSymbols != 0;
    bool converted = true;
    {
        // Ends with the inner scope, before the stacking order is set.
        OVFlatFile::NumberingOff numberingOff(*document_.GetDefaults());
        // Records are counted from 1 and i from 0, so record i + 1 must yield object id i + 1.
        for (int32_t i = 0; i < blocks.objects.count && converted; ++i)
            converted = ConvertObject(*drawing, blocks.objects.At(i + 1), blocks, i, false) != 0;
    }
    const uint8_t* record = records_[size_t(position)];
    return converted && OVFlatFile::OrderStacking(*drawing, blocks.objects, S16(record, 22), S16(record, 24), 76, 78);
}

// Makes one new object from an old record: plain attributes first, then a line's path, then the
// variable data as picture, group or text. In a drawing the id must match the old index, because
// group, text and line-end references are taken over unchanged. In a shape ids may differ, and
// ConvertShape maps the references.
OVObjectId Flat48Reader::ConvertObject(OVDrawing& drawing, const uint8_t* old, const DrawingBlocks& blocks,
                                       int32_t index, bool inShape)
{
    // The record must carry its own index; a mismatch means that the blocks are out of step.
    if (S16(old, 8) != index + 1)
        return 0;
    const int16_t type = S16(old, 10);
    // A shape's elements never add the off-page connector.
    const int32_t kind = inShape && type == 19 ? kKindRectangle : MapKind(type);
    const OVObjectId id = drawing.NewObject(kind);
    OVObjectRecord* record = drawing.GetObject(id);
    if ((!inShape && id != index + 1) || !record)
        return 0;
    record->bounds = OVFlatFile::ObjectBounds(old, kind);
    record->selected = old[34];
    record->listed = old[35];
    const uint8_t oldFlags = old[47];
    // The low two bits are kept, 0x10 becomes 4, and 0x08 then flips bits 2 and 4. So 0x09 gives
    // 1, then 7, while 0x1A gives 2, then 6, then 0. The flip has to follow the other two steps.
    uint32_t flags = oldFlags & 0x03;
    if (oldFlags & 0x10)
        flags |= 4;
    if (oldFlags & 0x08)
        flags ^= 0x06;
    if (old[44])
        flags |= OVObjectRecord::kLocked;
    record->flags = flags;
    record->penWidth = OVOldAttributes::PenWidth(old[37]);
    record->lineStyle = (old[38] & 0x30) >> 4;
    record->penKind = OVOldAttributes::Pattern(int8_t(old[39]));
    record->penColor = Rgb(old, 12);
    record->fillKind = OVOldAttributes::Pattern(int8_t(old[42]));
    record->fillColor = Rgb(old, 18);
    record->shadowColor = Rgb(old, 24);
    if (old[41] == 0)
        record->shadowStyle = 0;
    // Still the old index, which is right within a drawing; ConvertShape replaces it for library
    // elements.
    record->groupId = ReadBig16(old + 80);
    record->textBackground = old[32] == 1 ? 1 : 0;
    record->elementFlags = OVOldAttributes::StyleFlags(ReadBig32(old + 60));
    record->closedOutline = old[46];
    // Offset 98 depends on the kind: corner rounding here, but for lines and polygons the value
    // handed to StoreLinePath with the points.
    if (kind == kKindRoundRect)
        record->cornerRounding = S16(old, 98);
    record->justification = uint16_t(OVOldAttributes::Justification(old[31]));
    const uint16_t lower = ReadBig16(old + 72);
    if (lower != 0)
        record->lowerDrawing = DrawingAt(lower);
    OVAttributeLimits::Hold(*record);

    if (kind == kKindLine) {
        record->beginLineEnd = OVOldAttributes::Arrowhead(old[100]);
        record->endLineEnd = OVOldAttributes::Arrowhead(old[101]);
        record->insideLineEnd = 0;
    }
    if ((kind == kKindLine || kind == kKindPolygon) &&
        !OVFlatFile::StoreLinePath(document_, drawing, id, blocks.points, S16(old, 98), 10, 8, (old[38] & 0x10) != 0))
        return 0;
    const uint8_t* data = blocks.data[size_t(index)];
    const uint32_t length = blocks.dataLength[size_t(index)];
    // Looked up again because StoreLinePath has worked on the drawing since the pointer was taken.
    record = drawing.GetObject(id);
    // An object without variable data is complete as it is and still counts as converted.
    if (!data || !record)
        return record ? id : 0;
    if (kind == kKindMacPicture)
        ConvertPicture(*record, old, data, length);
    else if (kind == kKindGroup)
        ConvertGroup(*record, drawing.GetNumber(), data, length);
    else
        ConvertText(*record, old, data, length);
    return id;
}

// Uses the justification already translated and limited in the new record, not the old byte. Bits
// that are not set fall to the middle: 0x41 gives left and bottom, 0 gives centre and middle.
void Flat48Reader::ConvertText(OVObjectRecord& record, const uint8_t* old, const uint8_t* data, uint32_t length)
{
    OVFlatFile::MacTextSettings settings;
    const uint16_t j = record.justification;
    settings.textJustification = (j & 1) ? kStyledLeft : (j & 4) ? kStyledRight : kStyledCentre;
    settings.textVertical = (j & 0x10) ? kStyledTop : (j & 0x40) ? kStyledBottom : kStyledMiddle;
    settings.transparent = old[32] == 1;
    // A number shows when both the object and the document's preference ask for it; in library
    // shapes numbersShown_ is false, so it stays off.
    settings.numberShown = old[40] && numbersShown_;
    settings.notecardTitle = true;
    OVFlatFile::StoreMacText(document_, record, data, length, settings);
}

// Byte 32 decides the form: 10 means an 8-bit image, which is rebuilt as a packed DIB, and any
// other value is handed on as a Macintosh picture. A bad image returns early, leaving the kind as
// it was and no picture set here.
void Flat48Reader::ConvertPicture(OVObjectRecord& record, const uint8_t* old, const uint8_t* data, uint32_t length)
{
    record.textWidening = old[32];
    HGLOBAL block = nullptr;
    if (old[32] == 10) {
        if (length < 16 || std::memcmp(data, "PCPX", 4) != 0)
            return;
        const int32_t width = S16(data, 6);
        const int32_t height = S16(data, 8);
        // The pixels must lie within the picture's data.
        if (width <= 0 || height <= 0 || 1040 + uint64_t(width) * uint64_t(height) > length)
            return;
        // DIB rows are padded to 4 bytes, while the source rows are packed: a width of 10 takes 12
        // bytes per row. Both sides are at most 32767, so the image size fits 32 bits.
        const uint32_t row = (uint32_t(width) + 3) & ~3u;
        const uint32_t image = row * uint32_t(height);
        // Zero-filled, so the padding at the end of each row is defined.
        block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 1024 + image);
        auto* bytes = block ? static_cast<uint8_t*>(::GlobalLock(block)) : nullptr;
        if (!bytes) {
            if (block)
                ::GlobalFree(block);
            return;
        }
        BITMAPINFOHEADER header = {};
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 8;
        header.biCompression = BI_RGB;
        header.biSizeImage = image;
        header.biClrUsed = 256;
        header.biClrImportant = 256;
        std::memcpy(bytes, &header, sizeof header);
        std::memcpy(bytes + sizeof header, data + 16, 1024);
        uint8_t* bits = bytes + sizeof header + 1024;
        // A positive biHeight means that rows run from the bottom up, so source row 0 goes to the
        // last row of the image.
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(bits + uint32_t(height - 1 - y) * row, data + 1040 + uint32_t(y) * uint32_t(width),
                        uint32_t(width));
        ::GlobalUnlock(block);
        // Set once the block is complete, so that the kind and the data handed over below agree.
        record.kind = kKindDib;
    } else {
        OVFlatFile::StoreMacPicture(record, data, length);
        return;
    }
    // The record holds the block from here on; nothing in this method frees it.
    record.pictureData = uint32_t(reinterpret_cast<uintptr_t>(block));
}

// Rewrites the group's 10-byte entries as a 28-byte head and 12-byte member entries in the
// machine's byte order. The first old entry gives the group's own four values; the rest are
// members. A group without entries or fields record gets no group data.
void Flat48Reader::ConvertGroup(OVObjectRecord& record, int32_t drawing, const uint8_t* data, uint32_t length)
{
    const uint32_t entries = length / 10;
    VDBAccess* fields = document_.GetFieldsDatabase();
    if (entries == 0 || !fields || record.fieldsRecord == 0)
        return;
    // Sized for all entries including the first, so one zero entry stays at the end. With 4 old
    // entries the block has 76 bytes: members at 28, 40 and 52, zeros from 64.
    std::vector<uint8_t> info(12 * entries + 28, 0);
    auto put16 = [&](uint32_t at, int16_t value) { std::memcpy(info.data() + at, &value, 2); };
    auto put32 = [&](uint32_t at, int32_t value) { std::memcpy(info.data() + at, &value, 4); };
    for (int k = 0; k < 4; ++k)
        put16(uint32_t(2 * k), S16(data, uint32_t(2 + 2 * k)));
    put16(8, int16_t(entries - 1));
    // Offset 12 names the drawing in which the members live; ConvertShape writes and reads this
    // same layout.
    put32(12, drawing);
    for (uint32_t i = 1; i < entries; ++i) {
        const uint8_t* entry = data + 10 * i;
        const uint32_t at = 28 + 12 * (i - 1);
        put32(at, S16(entry, 0));
        for (int k = 0; k < 4; ++k)
            put16(at + 4 + uint32_t(2 * k), S16(entry, uint32_t(2 + 2 * k)));
    }
    fields->SetField(record.fieldsRecord, uint32_t(document_.GetDataKeyField(kKeyGroupInfo)), info.data(),
                     uint32_t(info.size()));
}

void Flat48Reader::ConvertShapes(const DrawingBlocks& library)
{
    OVFlatFile::NumberingOff numberingOff(*document_.GetDefaults());
    // Only for the library: ConvertObjects sets the value anew for each drawing.
    numbersShown_ = false;
    // Stops at the first shape that fails; the ones before it remain usable.
    for (int32_t i = 0; i < shapeRecords_; ++i)
        if (!ConvertShape(library.shapes + uint32_t(i) * kShapeSize, library))
            break;
}

// Builds a shape drawing from a library record. Its elements are made along the stacking links, so
// their ids follow that order and not the old indexes; newIds keeps the pairs for the second pass.
bool Flat48Reader::ConvertShape(const uint8_t* shape, const DrawingBlocks& library)
{
    int32_t id = 0;
    OVDrawing* drawing = OVFlatFile::NewShapeDrawing(document_, kShapeDrawingFlags, shape + 48, &id);
    if (!drawing)
        return false;
    const int16_t type = S16(shape, 136);
    // Built-in types already have a fixed kind, so only types above 199 need an entry to find
    // their shape by.
    if (type > 199)
        customKinds_.push_back({type + 57, id});
    drawing->stored.minimumSize = 0;

    // The elements, from the first to the last along the stacking links.
    std::map<int32_t, OVObjectId> newIds;
    auto convert = [&](int32_t at) {
        const OVObjectId element = ConvertObject(*drawing, library.objects.At(at), library, at - 1, true);
        if (element == 0)
            return false;
        newIds[at] = element;
        return true;
    };
    if (!OVFlatFile::WalkElements(library.objects, S16(shape, 120), S16(shape, 122), 78, convert))
        return false;
    VDBAccess* fields = document_.GetFieldsDatabase();
    const uint32_t groupField = uint32_t(document_.GetDataKeyField(kKeyGroupInfo));
    // A separate pass, since a group or member may name an element that comes later in the
    // stacking order. References to elements that were not converted become 0.
    for (const auto& entry : newIds) {
        OVObjectRecord* element = drawing->GetObject(entry.second);
        if (!element)
            continue;
        if (element->groupId != 0) {
            auto found = newIds.find(element->groupId);
            element->groupId = found == newIds.end() ? 0 : found->second;
        }
        if (element->kind == kKindGroup && fields && element->fieldsRecord) {
            const uint32_t length = fields->GetFieldLength(element->fieldsRecord, groupField);
            // Anything shorter than the head cannot hold the drawing number or members.
            if (length >= 28) {
                std::vector<uint8_t> info(length);
                fields->GetField(element->fieldsRecord, groupField, info.data(), length);
                const int32_t number = drawing->GetNumber();
                std::memcpy(info.data() + 12, &number, 4);
                // For a block of 76 bytes this visits 28, 40, 52 and 64; the last is the spare
                // zero entry, which the test for 0 passes over.
                for (uint32_t at = 28; at + 12 <= length; at += 12) {
                    int32_t member = 0;
                    std::memcpy(&member, info.data() + at, 4);
                    if (member != 0) {
                        auto found = newIds.find(member);
                        member = found == newIds.end() ? 0 : found->second;
                        std::memcpy(info.data() + at, &member, 4);
                    }
                }
                fields->SetField(element->fieldsRecord, groupField, info.data(), length);
            }
        }
    }
    if (shape[117])
        drawing->stored.flags |= 2;
    const VPoint size = drawing->GetSize();
    if (shape[116]) {
        const OVObjectId text = drawing->NewObject(kKindFieldPlaceholder);
        if (OVObjectRecord* element = drawing->GetObject(text)) {
            // Clipped to the shape's size: the top and left are held to at least 0, the bottom and
            // right to at most the height and width.
            element->bounds = VRect(std::max<int16_t>(0, S16(shape, 78)), std::max<int16_t>(0, S16(shape, 80)),
                                    std::min<int16_t>(size.v, S16(shape, 82)), std::min<int16_t>(size.h, S16(shape, 84)));
            element->elementFlags = OVOldAttributes::StyleFlags(ReadBig32(shape + 138));
            element->fieldId = document_.GetDataKeyField(kKeySymbolText);
        }
    }
    // Taken after the text placeholder is made and before the number element, whose placement uses
    // these bounds; the design rectangle thus leaves the number out.
    const VRect bounds = OVFlatFile::ListedBounds(*drawing);
    drawing->stored.designRect = bounds;
    if (shape[114])
        OVFlatFile::AddNumberElement(document_, *drawing, bounds, S16(shape, 110), S16(shape, 112),
                                     OVOldAttributes::StyleFlags(ReadBig32(shape + 142)));
    return true;
}

// Replaces the provisional kinds from MapKind by shape ids in the top drawing and the drawings
// below it. A kind without an entry stays as it is.
void Flat48Reader::MapCustomKinds()
{
    if (customKinds_.empty() || document_.GetTopDrawing() == 0)
        return;
    for (int32_t number : document_.DrawingsInBranch(document_.GetTopDrawing())) {
        OVDrawing* drawing = document_.GetDrawing(number);
        if (!drawing)
            continue;
        for (OVObjectId id = drawing->objects.First(); id != 0; id = drawing->objects.Next(id)) {
            OVObjectRecord* record = drawing->GetObject(id);
            if (!record || record->kind <= kKindLastPlain)
                continue;
            for (const auto& entry : customKinds_)
                if (entry.first == record->kind) {
                    record->kind = entry.second;
                    // Needed for more than speed: the new kind is itself compared with the later
                    // entries. With 257 to 300 and 300 to 305 in the list, going on would turn 257
                    // into 305.
                    break;
                }
        }
    }
}

// Makes the connecting lines from the line records and their paired ends. Objects must be
// converted already, since the ends name them by old index, which is also their id. A drawing
// without lines succeeds at once.
bool Flat48Reader::ConvertLines(int32_t position, const DrawingBlocks& blocks)
{
    OVDrawing* drawing = document_.GetDrawing(DrawingAt(position));
    if (!drawing || blocks.lines.count == 0)
        return drawing != nullptr;
    const std::vector<OVFlatFile::LineEnds> ends = OVFlatFile::PairLineEnds(blocks.lineEnds, blocks.lines);
    for (int32_t i = 0; i < blocks.lines.count; ++i) {
        const uint8_t* line = blocks.lines.At(i + 1);
        const uint8_t* start = ends[size_t(i)].start;
        const uint8_t* other = ends[size_t(i)].other;
        // A line whose ends could not be paired is left out without failing the read.
        if (!start)
            continue;
        std::vector<VPoint> points;
        std::vector<uint8_t> curves;
        if (!OVFlatFile::CollectPoints(blocks.points, S16(line, 0), 10, 8, (line[15] & 0x10) != 0, points, curves))
            return false;
        const OVObjectId id = drawing->NewObject(kKindConnectingLine);
        OVObjectRecord* record = drawing->GetObject(id);
        if (!record)
            return false;
        // A path needs two points; the object just made is removed again and the line is dropped.
        if (points.size() < 2) {
            drawing->DeleteObject(id);
            continue;
        }
        record->bounds = VRect();
        record->selected = line[25];
        record->listed = line[27];
        record->penWidth = OVOldAttributes::PenWidth(line[14]);
        record->lineStyle = (line[15] & 0x30) >> 4;
        record->penKind = record->fillKind = OVOldAttributes::Pattern(int8_t(line[16]));
        record->penColor = record->fillColor = Rgb(line, 18);
        record->beginLineEnd = OVOldAttributes::Arrowhead(S16(start, 10));
        record->endLineEnd = OVOldAttributes::Arrowhead(S16(other, 10));
        record->insideLineEnd = 0;
        record->lineSetting = line[24];
        OVAttributeLimits::Hold(*record);

        if (!OVFlatFile::StoreConnectingLine(document_, *drawing, id, points, curves, S16(start, 4), S16(other, 4)))
            return false;
        for (const uint8_t* end : {start, other}) {
            const OVObjectId textId = S16(end, 16);
            // The text is named by its old index. The kind is checked too, because the id may
            // belong to some other object.
            const OVObjectRecord* text = textId > 0 && textId != id ? drawing->GetObject(textId) : nullptr;
            if (!text || text->kind != kKindText)
                continue;
            OVBoundTextInfo placement;
            placement.fromStart = end == start ? 1 : 0;
            placement.fromEnd = end == start ? 0 : 1;
            // The distance is half the larger side, less a margin of 2, plus 5. A text 62 wide and
            // 22 high gives 60 / 2 + 5 = 35.
            const int32_t height = text->bounds.bottom - text->bounds.top - 2;
            const int32_t width = text->bounds.right - text->bounds.left - 2;
            placement.distance = std::max(height, width) / 2 + 5;
            AttachBoundText(&document_, drawing->GetNumber(), textId, id, placement);
        }
        document_.QueueLineRoute(drawing->GetNumber(), id);
    }
    return true;
}

// The font table is optional: with a missing tag, a bad range or an unknown table tag the fonts
// are left alone and the read still succeeds.
void Flat48Reader::ReadFontTable()
{
    const uint8_t* p = preferences_;
    if (std::memcmp(p + 250, "FONT", 4) != 0)
        return;
    const int32_t offset = S32(p, 254);
    const int32_t length = S32(p, 258);
    // The offset counts from the start of the file. The length test also rejects negative values,
    // and the sum is made in 64 bits so that it cannot wrap.
    if (offset < 0 || length < 8 || uint64_t(offset) + uint64_t(length) > file_.size())
        return;
    const uint8_t* table = file_.data() + offset;
    if (std::memcmp(table, "FCen", 4) != 0 && std::memcmp(table, "MSWT", 4) != 0)
        return;
    OVFlatFile::ApplyFontTable(document_, table, uint32_t(length), false, false);
}

} // namespace

// Returns the document kind, or 0 when the header is not accepted. Either output may be null. They
// are written before the signature is judged, so they count only when the result is not 0.
int OVDocument::ReadFlat48Header(const uint8_t* header, uint32_t length, int32_t* drawings, int32_t* shapes)
{
    if (!header || length < kHeaderSize)
        return 0;
    const int16_t count = S16(header, 4);
    if (S16(header, 16) != 2 || count < 0 || count > S16(header, 14))
        return 0;
    // Counts records, not drawings: the shape library and the master page are included.
    if (drawings)
        *drawings = count + 2;
    if (shapes)
        *shapes = S16(header, 12);
    return OVFlatFile::SignatureKind(header + 22);
}

// A false result has two meanings, told apart by headerAccepted: false when the header is not of
// this format, true when it is but reading failed.
bool OVDocument::ReadFlat48Document(VFile* file, bool* headerAccepted)
{
    if (headerAccepted)
        *headerAccepted = false;
    if (!file || !IsPrepared())
        return false;
    std::vector<uint8_t> bytes;
    bool read = false;
    auto kindOf = [](const uint8_t* header) { return ReadFlat48Header(header, kHeaderSize, nullptr, nullptr); };
    const int kind = OVFlatFile::ReadWholeFile(*file, kHeaderSize, kindOf, bytes, read);
    if (kind == 0)
        return false;
    if (headerAccepted)
        *headerAccepted = true;
    // Read and ReadPreferences use fixed offsets up to byte 372 without checks of their own and
    // rely on this one.
    if (!read || bytes.size() < kHeaderSize + kPreferencesSize)
        return false;
    Flat48Reader reader(*this, bytes, kind);
    return reader.Read();
}
