// Reading the single-stream documents with the 140-byte header: the header,
// the preferences, 24 icons, the drawing records, then each drawing's blocks
// in chain order, and the font table, found through a directory when there
// is one. Every integer is big-endian. The old type codes name shapes by
// their place in the shape table, so the built-in and icon shapes are made
// before any drawing. The whole file is read into memory first and every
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
#include "symbols/OVElementFlags.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using OVByteOrder::ReadBig16;
using OVByteOrder::ReadBig32;
using OVFlatFile::FileCursor;
using OVFlatFile::Held16;
using OVFlatFile::RecordBlock;

// All positions in the file follow from these sizes. The blocks start is 140 + 286 + 24 * 128 =
// 3498, and record i of the drawing table lies at 3498 + 118 * i. ReadFlat140Document refuses a
// shorter file, so the preferences and icons can be read without further checks.
constexpr uint32_t kHeaderSize = 140;
constexpr uint32_t kPreferencesSize = 286;
constexpr uint32_t kIconCount = 24;
constexpr uint32_t kIconSize = 128;
constexpr uint32_t kDrawingSize = 118;
constexpr uint32_t kObjectSize = 74;
constexpr uint32_t kShapeCount = 48;
constexpr uint32_t kShapeSize = 44;
constexpr uint32_t kLineEndSize = 20;
constexpr uint32_t kLineSize = 28;
constexpr uint32_t kPointSize = 12;
constexpr uint32_t kDirectoryEntrySize = 12;
constexpr uint16_t kDirectoryMark = 0x574D;
constexpr uint32_t kBlocksStart = kHeaderSize + kPreferencesSize + kIconCount * kIconSize;

// These helpers do no bounds check: the record they are given has to lie whole within the file
// bytes. Values come out signed, so 0xFFFF reads as -1.
int16_t S16(const uint8_t* record, uint32_t offset) { return int16_t(ReadBig16(record + offset)); }
int32_t S32(const uint8_t* record, uint32_t offset) { return int32_t(ReadBig32(record + offset)); }
VColor Code(const uint8_t* record, uint32_t offset) { return OVOldAttributes::ColourCode(ReadBig32(record + offset)); }
// A pen byte: the width in bits 0-3, none when bit 6 is set.
int32_t PenWidth(uint8_t pen) { return (pen & 0x40) ? 0 : pen & 0x0F; }
int16_t Arrowhead(uint8_t on) { return on ? 4 : 1; }

// What ReadBlocks takes from the file for one position of the chain. The pointers lead into the
// file bytes and own nothing. The line ends and lines stay empty for the shape library, and
// `shapes` stays null for a drawing.
struct DrawingBlocks {
    RecordBlock objects;
    RecordBlock lineEnds;
    RecordBlock lines;
    RecordBlock points;
    const uint8_t* shapes = nullptr;  // the shape library's shape records
    std::vector<const uint8_t*> data;  // per object, its variable data or null
    std::vector<uint32_t> dataLength;
};

// Turns the file bytes into drawings of the document in a single Read. It holds references to both
// and keeps pointers into the bytes, so the byte vector must neither change nor go away while the
// reader is in use.
class Flat140Reader {
public:
    Flat140Reader(OVDocument& document, const std::vector<uint8_t>& file, int kind)
        : document_(document), file_(file), kind_(kind)
    {
    }
    // False may leave the document partly filled, since drawings and shapes are added as the file
    // is walked.
    bool Read();

private:
    void ReadPreferences();
    bool MakeIconShapes();
    bool ReadDrawingRecords(int32_t fileRecords);
    bool ReadBlocks(FileCursor& cursor, int32_t position, DrawingBlocks& blocks);
    bool ConvertObjects(int32_t position, const DrawingBlocks& blocks);
    // The new object's id, 0 on failure; in a drawing the id must be the
    // old index.
    OVObjectId ConvertObject(OVDrawing& drawing, const DrawingBlocks& blocks, int32_t index, bool inShape);
    bool ConvertShapes(const DrawingBlocks& library);
    // False when an element does not convert; `made` tells whether the
    // shape table gave a new shape at all.
    bool ConvertShape(const uint8_t* shape, const DrawingBlocks& library, bool* made);
    bool ConvertLines(int32_t position, const DrawingBlocks& blocks);
    void ReadFontTable();
    int32_t MapKind(int32_t type, bool inShape) const;
    // Turns a drawing's position in the file into its number in the document. Positions 0 and 1
    // are not drawings; these, and negative or too large links from a damaged file, give 0.
    int32_t DrawingAt(int32_t position) const
    {
        return position >= 2 && position < int32_t(numbers_.size()) ? numbers_[size_t(position)] : 0;
    }

    OVDocument& document_;
    const std::vector<uint8_t>& file_;
    int kind_;
    const uint8_t* preferences_ = nullptr;
    // Drawing records by position; position 1 is the shape library (the
    // file's record 0), the drawings follow from 2.
    std::vector<const uint8_t*> records_;
    // The chain link of each record, which sets the order in which the blocks are walked.
    std::vector<int32_t> next_;
    // Document drawing numbers by file position, filled completely before any object is converted,
    // so a symbol can link to a drawing whose blocks come later.
    std::vector<int32_t> numbers_;
    // Whether converted symbols may show their numbers; ConvertObjects and ConvertShapes each set
    // it before converting anything.
    bool numbersShown_ = false;
};

bool Flat140Reader::Read()
{
    if (!document_.CreateFieldsDatabase())
        return false;
    // The shapes come first: the type codes name them by position.
    OVShapeArray* shapes = document_.GetShapeArray();
    if (!shapes ||
        !shapes->AddBuiltInShapes(kind_ == 2 ? OVShapeArray::kStandardShapes : OVShapeArray::kAllBuiltInShapes))
        return false;
    preferences_ = file_.data() + kHeaderSize;
    ReadPreferences();
    if (kind_ != 2 && !MakeIconShapes())
        return false;
    // The header count leaves out the first two records. A count of 3 gives 5 records: the library
    // at 0, the unused one at 1 and drawings at 2 to 4.
    const int32_t fileRecords = S16(file_.data(), 4) + 2;
    if (!ReadDrawingRecords(fileRecords))
        return false;

    // The blocks follow the last record without a gap: with 5 records they start at 3498 + 590 =
    // 4088.
    FileCursor cursor(file_, kBlocksStart + uint32_t(fileRecords) * kDrawingSize);
    const bool walked = OVFlatFile::WalkDrawingChain(next_, [&](int32_t position) {
        DrawingBlocks blocks;
        // The cursor only moves on by what is taken, so the blocks of each position are read even
        // when nothing of them is converted, as with the library of a kind 2 file. Skipping them
        // would misplace everything after.
        if (!ReadBlocks(cursor, position, blocks))
            return false;
        if (position == 1 && kind_ != 2 && !ConvertShapes(blocks))
            return false;
        return position < 2 || DrawingAt(position) == 0 ||
               (ConvertObjects(position, blocks) && ConvertLines(position, blocks));
    });
    if (!walked)
        return false;

    // Gives no result to test: a missing or damaged font table does not make the read fail.
    ReadFontTable();
    // A header count of 0 gives no drawing records and so no top drawing; the document gets an
    // empty one instead.
    if (document_.GetTopDrawing() == 0) {
        const int32_t top = document_.NewDrawing(0, 0, false);
        if (top == 0)
            return false;
        document_.SetTopDrawing(top);
    }
    return document_.GetMasterPageDrawing() != 0 || document_.MakeMasterPage() != 0;
}

// Offsets count from the start of the preferences, so p[3] is byte 143 of the file. This runs
// before the conversion because ConvertObjects looks at numberNewSymbols.
void Flat140Reader::ReadPreferences()
{
    OVDocDefaults& d = *document_.GetDefaults();
    const uint8_t* p = preferences_;
    d.flag84 = 1;
    d.flag85 = 0;
    d.drawingTitlesShown = p[3];
    d.rulersShown = p[0];
    d.snapToGrid = p[1];
    d.numberNewSymbols = p[12];
    d.pageBreaksShown = p[19];
    d.gridVisible = p[20];
    d.contextCursor = p[193];
    d.autoChart = p[258];
    d.starBurst = p[259];
    d.gridWidth = S16(p, 28);
    d.gridHeight = S16(p, 30);
    d.measurementUnit = int16_t(int8_t(p[184]));
    d.flag234 = p[186];
    d.flag237 = p[192];
    d.notecardTitledFromSymbol = p[196];
    d.askNotecardTitle = p[197];
    d.drawingTitledFromSymbol = p[194];
    d.askDrawingTitle = p[195];
    // Bits 0 and 1 of one byte stand for the two ends: 3 puts an arrowhead on both, 2 on the end
    // alone.
    d.beginLineEnd = Arrowhead(p[6] & 1);
    d.endLineEnd = Arrowhead(p[6] & 2);
    // Line style and width share a byte: 0x23 is style 2 with width 3, while 0x63 is style 2 with
    // width 0, since bit 6 takes the pen away.
    d.lineStyle = (p[10] & 0x30) >> 4;
    d.penWidth = PenWidth(p[10]);
    d.pathTemplate = int8_t(p[17]);
    d.firstBendDistance = int8_t(p[201]);
    d.fillKind = OVOldAttributes::Pattern(int8_t(p[8]));
    d.fillColor = Code(p, 36);
    d.penKind = OVOldAttributes::Pattern(int8_t(p[9]));
    d.penColor = Code(p, 40);
    d.textFont = S16(p, 34);
    d.textSize = S16(p, 202);
    d.textStyle = int8_t(p[22]);
    d.textJustification = uint16_t(ReadBig16(p + 32) | 0x20);
    d.textColor = Code(p, 188);
    d.textBackground = p[185] == 1 ? 1 : 0;
    // Has to come last: the values above are taken from the file as they stand, and this brings
    // them into the program's limits.
    OVAttributeLimits::Hold(d);
}

// MapKind finds these shapes by adding 274 to the type, giving ids 295 to 318. They must therefore
// be made right after the built-in shapes, in file order, with no other shape in between.
bool Flat140Reader::MakeIconShapes()
{
    OVShapeArray* shapes = document_.GetShapeArray();
    const uint8_t* icons = file_.data() + kHeaderSize + kPreferencesSize;
    const int32_t textField = document_.GetDataKeyField(kKeySymbolText);
    const int32_t numberField = document_.GetDataKeyField(kKeySymbolNumber);
    const uint32_t iconField = uint32_t(document_.GetDataKeyField(kKeyPictureOrIcon));
    VDBAccess* fields = document_.GetFieldsDatabase();
    struct Element {
        int32_t kind;
        VRect bounds;
        uint32_t flags;
        int32_t field;
    };
    // The rectangle begins 36 below the top of the 108 by 108 design, leaving room for the 32 by
    // 32 icon above it. ConvertObject raises the top of an icon symbol by the same 36, so the two
    // figures must change together.
    const Element elements[] = {
        {kKindIcon, VRect(0, 38, 32, 70), 0x31, 0},
        {kKindRectangle, VRect(36, 0, 108, 108), 0x30F, 0},
        {kKindFieldPlaceholder, VRect(39, 3, 105, 105), 0x0F, textField},
        {kKindFieldPlaceholder, VRect(38, 3, 53, 105), 0x1B, numberField},
    };
    for (uint32_t i = 0; i < kIconCount; ++i) {
        const int32_t id = shapes->NewShape();
        OVDrawing* drawing = id ? shapes->GetShapeDrawing(id) : nullptr;
        if (!drawing || !fields)
            return false;
        drawing->stored.flags = kShapeDrawing;
        drawing->stored.designRect = VRect(0, 0, 108, 108);
        std::memcpy(drawing->stored.stamp + 6, &id, 4);
        char title[16];
        std::snprintf(title, sizeof title, "Icon %u", unsigned(i + 1));
        drawing->SetTitle(title);
        for (const Element& element : elements) {
            OVObjectRecord* record = drawing->GetObject(drawing->NewObject(element.kind));
            if (!record)
                return false;
            record->bounds = element.bounds;
            record->elementFlags = element.flags;
            record->fieldId = element.field;
            // Only the icon element carries picture bytes; shape i takes 128 of them from i * 128,
            // so the third icon starts at 256.
            if (element.kind == kKindIcon &&
                !fields->SetField(record->fieldsRecord, iconField, icons + i * kIconSize, kIconSize))
                return false;
        }
    }
    return true;
}

bool Flat140Reader::ReadDrawingRecords(int32_t fileRecords)
{
    const uint8_t* table = file_.data() + kBlocksStart;
    // The subtraction cannot wrap, as the file is already known to reach the blocks start. Testing
    // for fewer than 2 records first keeps a negative count out of the unsigned product.
    if (fileRecords < 2 || uint64_t(fileRecords) * kDrawingSize > file_.size() - kBlocksStart)
        return false;
    // Entry 0 stays null, so loops over the records start at 1.
    records_.assign(size_t(fileRecords), nullptr);
    next_.assign(records_.size(), 0);
    numbers_.assign(records_.size(), 0);
    // The file's record 1 is not used; its place is the shape library's.
    records_[1] = table;
    for (int32_t i = 2; i < fileRecords; ++i)
        records_[size_t(i)] = table + uint32_t(i) * kDrawingSize;
    for (size_t i = 1; i < records_.size(); ++i)
        next_[i] = S16(records_[i], 116);

    for (int32_t i = 2; i < fileRecords; ++i) {
        const uint8_t* record = records_[size_t(i)];
        const int16_t lines = S16(record, 48);
        // A record must carry its own position and hold two line ends for each line, so 3 lines
        // need exactly 6 ends. Anything else is taken for damage and ends the read.
        if (S16(record, 0) != i || record[6] != 0 || lines < 0 || int32_t(S16(record, 34)) != 2 * int32_t(lines))
            return false;
        OVDrawing* drawing = OVFlatFile::AddDrawing(document_);
        if (!drawing)
            return false;
        const int32_t number = drawing->GetNumber();
        numbers_[size_t(i)] = number;
        if (i == 2)
            document_.SetTopDrawing(number);
        // A width or height of zero or less in the file becomes 1.
        drawing->SetSize(VPoint(std::max<int16_t>(1, S16(record, 88)), std::max<int16_t>(1, S16(record, 90))));
        drawing->SetNextNumber(OVValue::FromInt(S16(record, 10)));
    }
    // Parents are linked only now because a record may name a drawing that stands later in the
    // table, and its number has to be known.
    OVFlatFile::LinkParents(document_, records_, numbers_, 112, 110);
    return true;
}

// Takes the blocks in the order they lie in the file: objects, then shapes or line ends and lines,
// then points, title and object data. The order of the calls is the file format and must not
// change.
bool Flat140Reader::ReadBlocks(FileCursor& cursor, int32_t position, DrawingBlocks& blocks)
{
    const uint8_t* record = records_[size_t(position)];
    if (!cursor.Take(blocks.objects, S16(record, 16), kObjectSize))
        return false;
    // Where a drawing has its line ends and lines, the library has a fixed 48 shape records, with
    // no count in its record.
    if (position == 1) {
        blocks.shapes = cursor.Take(kShapeCount, kShapeSize);
        if (!blocks.shapes)
            return false;
    } else if (!cursor.Take(blocks.lineEnds, S16(record, 34), kLineEndSize) ||
               !cursor.Take(blocks.lines, S16(record, 48), kLineSize)) {
        return false;
    }
    OVDrawing* drawing = position >= 2 ? document_.GetDrawing(DrawingAt(position)) : nullptr;
    return cursor.Take(blocks.points, S16(record, 62), kPointSize) &&
           OVFlatFile::TakeTitle(cursor, record[7], drawing) &&
           OVFlatFile::TakeObjectData(cursor, blocks.objects, 48, blocks.data, blocks.dataLength);
}

// Gives the kind for an old type code. Inside a library shape, codes 4 to 6 are plain figures; in
// a drawing the same codes are the shapes 257 to 259. A code outside all ranges becomes a
// rectangle, while 0, 1 and 16 give 0.
int32_t Flat140Reader::MapKind(int32_t type, bool inShape) const
{
    if (inShape) {
        switch (type) {
        case 4: return kKindRectangle;
        case 5: return kKindRoundRect;
        case 6: return kKindOval;
        default: break;
        }
    }
    // Codes 4 to 15, 18 and 19 name the built-in shapes by their ids.
    static const int32_t kTable[21] = {0,   0,   kKindText, kKindLine, 257, 258, 259, 260, 261, 262, 263,
                                       264, 265, 266,       267,       268, 0,   kKindPolygon, 269, 270,
                                       kKindMacPicture};
    if (type >= 0 && type <= 20)
        return kTable[type];
    // Continues the ids of the table, which end at 270: 101 gives 271 and 124 gives 294.
    if (type >= 101 && type <= 124)
        return type + 170;
    if (type >= 21 && type <= 44)
        return type + 274;  // the icon shapes
    // The library's own shapes are found by place, not by id. The ids 257 to 318 above make 62
    // shapes, so type 45 asks for place 63 and type 92 for place 110. A place without a shape
    // gives a rectangle.
    if (type >= 45 && type <= 92) {
        const OVShapeArray* shapes = document_.GetShapeArray();
        const int32_t id = shapes ? shapes->GetShapeAt(uint32_t(type + 18)) : 0;
        return id != 0 ? id : kKindRectangle;
    }
    return kKindRectangle;
}

bool Flat140Reader::ConvertObjects(int32_t position, const DrawingBlocks& blocks)
{
    OVDrawing* drawing = document_.GetDrawing(DrawingAt(position));
    if (!drawing)
        return false;
    // Read before NumberingOff is given the same defaults, so that the document's own setting is
    // kept for the text conversion.
    numbersShown_ = document_.GetDefaults()->numberNewSymbols != 0;
    bool converted = true;
    {
        OVFlatFile::NumberingOff numberingOff(*document_.GetDefaults());
        // Goes through the objects strictly in file order, since each new id has to equal the old
        // number; the first object that fails stops the loop.
        for (int32_t i = 0; i < blocks.objects.count && converted; ++i)
            converted = ConvertObject(*drawing, blocks, i, false) != 0;
    }
    const uint8_t* record = records_[size_t(position)];
    return converted && OVFlatFile::OrderStacking(*drawing, blocks.objects, S16(record, 22), S16(record, 24), 60, 62);
}

OVObjectId Flat140Reader::ConvertObject(OVDrawing& drawing, const DrawingBlocks& blocks, int32_t index, bool inShape)
{
    // Records count from 1 and `index` from 0. The record must repeat its own number, so index 0
    // needs a 1 there.
    const uint8_t* old = blocks.objects.At(index + 1);
    if (S16(old, 8) != index + 1)
        return 0;
    const int32_t type = old[10];
    const int32_t kind = MapKind(type, inShape);
    const OVObjectId id = drawing.NewObject(kind);
    OVObjectRecord* record = drawing.GetObject(id);
    // Line ends and stacking links name objects by their old numbers, so a different id in a
    // drawing would join the wrong objects. Shape elements are made in stacking order instead, and
    // their ids may differ.
    if ((!inShape && id != index + 1) || !record)
        return 0;
    VRect bounds = OVFlatFile::ObjectBounds(old, kind);
    // An icon shape's symbol includes its icon above the old rectangle.
    if (type >= 21 && type <= 44)
        bounds.top = Held16(bounds.top - 36);
    record->bounds = bounds;
    record->selected = old[13];
    record->listed = old[14];
    record->penWidth = PenWidth(old[16]);
    record->lineStyle = (old[16] & 0x30) >> 4;
    record->penKind = OVOldAttributes::Pattern(int8_t(old[17]));
    record->fillKind = OVOldAttributes::Pattern(int8_t(old[23]));
    record->penColor = Code(old, 18);
    record->fillColor = Code(old, 24);
    record->textColor = Code(old, 28);
    record->textBackground = old[11] == 1 ? 1 : 0;
    // The link is a file position, not a drawing number. One that leads to no drawing is dropped,
    // and the symbol is kept without a lower drawing or shadow.
    const int16_t lower = S16(old, 56);
    if (lower != 0 && DrawingAt(lower) != 0) {
        record->lowerDrawing = DrawingAt(lower);
        record->shadowColor = OVOldAttributes::Colour(0, 0, 0);
        record->shadowStyle = 2;
    }
    OVAttributeLimits::Hold(*record);

    if (kind == kKindLine) {
        record->beginLineEnd = Arrowhead(old[72]);
        record->endLineEnd = Arrowhead(old[73]);
        record->insideLineEnd = 0;
    }
    if ((kind == kKindLine || kind == kKindPolygon) &&
        !OVFlatFile::StoreLinePath(document_, drawing, id, blocks.points, S16(old, 70), 8, -1, false))
        return 0;
    const uint8_t* data = blocks.data[size_t(index)];
    const uint32_t length = blocks.dataLength[size_t(index)];
    // Looked up again because StoreLinePath has worked on the drawing since the first lookup. An
    // object without variable data is complete here; only a lost record counts as failure.
    record = drawing.GetObject(id);
    if (!data || !record)
        return record ? id : 0;
    if (type == 20) {
        OVFlatFile::StoreMacPicture(*record, data, length);
    } else {
        OVFlatFile::MacTextSettings settings;
        settings.textVertical = kStyledMiddle;
        settings.transparent = old[11] == 1;
        // The object's own mark is not enough: numbering must also be on in the document, and it
        // is off for library shapes.
        settings.numberShown = old[22] && numbersShown_;
        OVFlatFile::StoreMacText(document_, *record, data, length, settings);
    }
    return id;
}

// Drawings rely on this having run: until then types 45 to 92 find no shape. It stops at the first
// shape that cannot be made, as later ones would move to wrong places, but that alone does not
// fail the read.
bool Flat140Reader::ConvertShapes(const DrawingBlocks& library)
{
    OVFlatFile::NumberingOff numberingOff(*document_.GetDefaults());
    numbersShown_ = false;
    bool converted = true;
    bool made = true;
    for (uint32_t i = 0; i < kShapeCount && converted && made; ++i)
        converted = ConvertShape(library.shapes + i * kShapeSize, library, &made);
    return converted;
}

bool Flat140Reader::ConvertShape(const uint8_t* shape, const DrawingBlocks& library, bool* made)
{
    OVDrawing* drawing = OVFlatFile::NewShapeDrawing(document_, kShapeDrawing, shape + 16);
    *made = drawing != nullptr;
    if (!drawing)
        return true;

    // The elements, from the first to the last along the stacking links.
    auto convert = [&](int32_t at) { return ConvertObject(*drawing, library, at - 1, true) != 0; };
    // The walk hands over object numbers counted from 1, which `convert` lowers by one for
    // ConvertObject.
    if (!OVFlatFile::WalkElements(library.objects, S16(shape, 32), S16(shape, 34), 62, convert))
        return false;
    const OVObjectId text = drawing->NewObject(kKindFieldPlaceholder);
    if (OVObjectRecord* element = drawing->GetObject(text)) {
        element->bounds = VRect(S16(shape, 0), S16(shape, 2), S16(shape, 4), S16(shape, 6));
        element->fieldId = document_.GetDataKeyField(kKeySymbolText);
    }
    // Clears the flags before the number element is added, so that one keeps its
    // kElementFixedHeight.
    for (OVObjectId at = drawing->objects.First(); at != 0; at = drawing->objects.Next(at))
        if (OVObjectRecord* element = drawing->GetObject(at))
            if (element->IsListed())
                element->elementFlags = 0;
    // Measured before the number element exists, so the number does not widen the design
    // rectangle.
    const VRect bounds = OVFlatFile::ListedBounds(*drawing);
    drawing->stored.designRect = bounds;
    if (shape[14])
        OVFlatFile::AddNumberElement(document_, *drawing, bounds, S16(shape, 8), S16(shape, 10), kElementFixedHeight);
    return true;
}

// Runs after ConvertObjects, because the line ends name their symbols by object id. A drawing
// without lines succeeds at once.
bool Flat140Reader::ConvertLines(int32_t position, const DrawingBlocks& blocks)
{
    OVDrawing* drawing = document_.GetDrawing(DrawingAt(position));
    if (!drawing || blocks.lines.count == 0)
        return drawing != nullptr;
    const std::vector<OVFlatFile::LineEnds> ends = OVFlatFile::PairLineEnds(blocks.lineEnds, blocks.lines);
    for (int32_t i = 0; i < blocks.lines.count; ++i) {
        const uint8_t* line = blocks.lines.At(i + 1);
        const uint8_t* start = ends[size_t(i)].start;
        const uint8_t* other = ends[size_t(i)].other;
        // A line for which no start was paired is left out, and the rest of the drawing is still
        // read.
        if (!start)
            continue;
        std::vector<VPoint> points;
        std::vector<uint8_t> curves;
        if (!OVFlatFile::CollectPoints(blocks.points, S16(line, 0), 8, -1, (line[14] & 0x10) != 0, points, curves))
            return false;
        const OVObjectId id = drawing->NewObject(kKindConnectingLine);
        OVObjectRecord* record = drawing->GetObject(id);
        if (!record)
            return false;
        // Fewer than two points make no line: the object just made is deleted again and the read
        // goes on.
        if (points.size() < 2) {
            drawing->DeleteObject(id);
            continue;
        }
        record->selected = line[21];
        record->listed = line[23];
        record->penWidth = PenWidth(line[14]);
        record->lineStyle = (line[14] & 0x30) >> 4;
        record->penKind = record->fillKind = OVOldAttributes::Pattern(int8_t(line[15]));
        record->penColor = record->fillColor = Code(line, 16);
        record->beginLineEnd = Arrowhead(start[10]);
        record->endLineEnd = Arrowhead(other[10]);
        record->insideLineEnd = 0;
        record->lineSetting = line[20];
        OVAttributeLimits::Hold(*record);
        if (!OVFlatFile::StoreConnectingLine(document_, *drawing, id, points, curves, S16(start, 4), S16(other, 4)))
            return false;
        // The route is only queued here, not worked out during the read.
        document_.QueueLineRoute(drawing->GetNumber(), id);
    }
    return true;
}

// Starts from the offset and length in the preferences and lets a directory entry replace both.
// Each early return leaves the font table unapplied.
void Flat140Reader::ReadFontTable()
{
    const uint8_t* p = preferences_;
    int64_t offset = S32(p, 246);
    int64_t length = S32(p, 250);
    bool windowsOrder = false;
    // A directory, in Windows order, may say where the table is instead.
    const int32_t directory = S32(p, 260);
    // The six bytes of mark and count must lie within the file before they are compared or read.
    // The entries are checked next: 3 of them need 6 + 36 = 42 bytes from the directory's start.
    if (ReadBig16(p + 268) == kDirectoryMark && directory > 0 && uint64_t(directory) + 6 <= file_.size() &&
        std::memcmp(file_.data() + directory, "MSWT", 4) == 0) {
        const uint8_t* entries = file_.data() + directory + 6;
        const uint32_t count = OVByteOrder::ReadLittle16(file_.data() + directory + 4);
        if (uint64_t(directory) + 6 + uint64_t(count) * kDirectoryEntrySize <= file_.size())
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* entry = entries + i * kDirectoryEntrySize;
                const int32_t at = int32_t(OVByteOrder::ReadLittle32(entry + 4));
                const int32_t size = int32_t(OVByteOrder::ReadLittle32(entry + 8));
                // The loop does not stop at a match, so the last usable FONT entry counts.
                if (std::memcmp(entry, "FONT", 4) == 0 && at > 0 && size > 0) {
                    offset = at;
                    length = size;
                    windowsOrder = true;
                }
            }
    }
    if (std::memcmp(p + 242, "FONT", 4) != 0)
        return;
    // Offset and length are 64-bit, so their sum cannot overflow; the sign test comes before the
    // unsigned comparison, which a negative offset could otherwise pass.
    if (offset < 0 || length < 8 || uint64_t(offset) + uint64_t(length) > file_.size())
        return;
    const uint8_t* table = file_.data() + offset;
    if (std::memcmp(table, "FCen", 4) != 0 && std::memcmp(table, "MSWT", 4) != 0 &&
        std::memcmp(table, "FCMW", 4) != 0)
        return;
    // The numbers the file's fonts leave out name the first font.
    OVFlatFile::ApplyFontTable(document_, table, uint32_t(length), windowsOrder, true);
}

} // namespace

// Returns the kind of the signature, or 0 when the header is refused. `drawings` may be null; it
// receives the count of all records, 5 for a header count of 3, and is written before the
// signature is looked at, so it means something only with a nonzero result.
int OVDocument::ReadFlat140Header(const uint8_t* header, uint32_t length, int32_t* drawings)
{
    if (!header || length < kHeaderSize)
        return 0;
    const int16_t count = S16(header, 4);
    if (S16(header, 8) != 2 || count < 0 || count > S16(header, 6))
        return 0;
    if (drawings)
        *drawings = count + 2;
    return OVFlatFile::SignatureKind(header + 40);
}

// The two results tell cases apart: false with `headerAccepted` set means the header was
// recognised but the rest could not be read, false without it that the file is not taken for this
// format.
bool OVDocument::ReadFlat140Document(VFile* file, bool* headerAccepted)
{
    if (headerAccepted)
        *headerAccepted = false;
    if (!file || !IsPrepared())
        return false;
    std::vector<uint8_t> bytes;
    bool read = false;
    auto kindOf = [](const uint8_t* header) { return ReadFlat140Header(header, kHeaderSize, nullptr); };
    const int kind = OVFlatFile::ReadWholeFile(*file, kHeaderSize, kindOf, bytes, read);
    if (kind == 0)
        return false;
    if (headerAccepted)
        *headerAccepted = true;
    // The smallest length is tested here once, for all the reader's fixed offsets.
    if (!read || bytes.size() < kBlocksStart)
        return false;
    Flat140Reader reader(*this, bytes, kind);
    return reader.Read();
}
