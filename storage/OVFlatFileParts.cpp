/*
 * Turns the raw bytes of an older flat file into drawings, objects, fields and fonts of an open
 * document. The file is read whole into memory, and a cursor then hands out stretches of it in
 * file order, so callers must take the parts in the order they were written. Records are mostly
 * numbered from 1 and linked by big-endian 16-bit numbers. The functions that follow such links
 * mark the records they have met, so a damaged chain cannot loop. Later steps work on objects that
 * already exist in the document and store their text, pictures, line points, connections and
 * fonts.
 */
#include "storage/OVFlatFileParts.h"

#include "foundation/VFile.h"
#include "foundation/VIDMapper.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVValue.h"
#include "model/VDBAccess.h"
#include "storage/BuildStyledText.h"
#include "storage/OVByteOrder.h"
#include "storage/OVMacStyledText.h"
#include "storage/OVOldAttributes.h"
#include "storage/StoredStream.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "text/FontManager.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace OVFlatFile {

using OVByteOrder::ReadBig16;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t Held16(int32_t value) { return int16_t(std::max<int32_t>(-32768, std::min<int32_t>(32767, value))); }

// The kind and `read` are separate answers. 0 means the file did not open, is shorter than the
// header or was not recognised; a kind with `read` false means it was recognised but is too large,
// did not fit in memory or came up short. `bytes` is good only when `read` is true.
int ReadWholeFile(VFile& file, uint32_t headerSize, const std::function<int(const uint8_t* header)>& kindOf,
                  std::vector<uint8_t>& bytes, bool& read)
{
    read = false;
    if (file.Open(VStream::kRead) == 0)
        return 0;
    const uint32_t size = file.GetSize();
    std::vector<uint8_t> header(headerSize, 0);
    int kind = 0;
    if (size >= headerSize && file.Read(header.data(), headerSize) == headerSize)
        kind = kindOf(header.data());
    if (kind != 0 && size <= kLargestFile) {
        try {
            bytes.resize(size);
            // The header was read from the front, so the position goes back for the whole file,
            // header included, to land in `bytes`.
            file.SetPosition(0);
            read = file.Read(bytes.data(), size) == size;
        } catch (const std::bad_alloc&) {
            read = false;
        }
    }
    file.Close();
    return kind;
}

// Needs four readable bytes. An unmatched signature gives 5 and never 0, the value ReadWholeFile
// uses for a file it does not recognise.
int SignatureKind(const uint8_t* signature)
{
    if (std::memcmp(signature, "ORVA", 4) == 0)
        return 1;
    // Both spellings give kind 2; the second is the first with the bytes of each pair swapped.
    if (std::memcmp(signature, "OPRF", 4) == 0)
        return 3;
    if (std::memcmp(signature, "PNDX", 4) == 0 || std::memcmp(signature, "NPXD", 4) == 0)
        return 2;
    return 5;
}

// Switches the numbering of new symbols off for the life of the object; the destructor puts back
// the value found here, on early returns too. The defaults are held by reference and must outlive
// it.
NumberingOff::NumberingOff(OVDocDefaults& defaults) : defaults_(defaults), numbering_(defaults.numberNewSymbols)
{
    defaults_.numberNewSymbols = 0;
}

NumberingOff::~NumberingOff() { defaults_.numberNewSymbols = numbering_; }

// Hands out the next `count` records of `size` bytes and moves past them. On failure the position
// stays where it was. The pointer goes into the cursor's bytes and is not a copy, so it is good
// only as long as they are.
const uint8_t* FileCursor::Take(int64_t count, uint32_t size)
{
    if (count < 0)
        return nullptr;
    // Multiplied in 64 bits: 70000 records of 70000 bytes are 4900000000 bytes, which 32 bits
    // would wrap to 605032704 and let through.
    const uint64_t length = uint64_t(count) * size;
    // Compared with what is left rather than by adding to the position, so the sum cannot wrap.
    if (at_ > bytes_.size() || length > bytes_.size() - at_)
        return nullptr;
    const uint8_t* here = bytes_.data() + at_;
    at_ += uint32_t(length);
    return here;
}

// The block is filled in even on failure, with its count set and null records, so the result must
// be checked before the count is used.
bool FileCursor::Take(RecordBlock& block, int32_t count, uint32_t size)
{
    block = RecordBlock{Take(count, size), count, size};
    return block.records != nullptr;
}

// Position 1 is always visited first, so `next` needs at least two entries; entry 0 is unused.
// With next = {0, 3, 0, 2} the visits are 1, 3, 2 and the 0 ends the chain. A link below 2 or past
// the table ends it normally; false means a repeated record or a visit that failed.
bool WalkDrawingChain(const std::vector<int32_t>& next, const std::function<bool(int32_t position)>& visit)
{
    std::vector<uint8_t> visited(next.size(), 0);
    for (int32_t position = 1;;) {
        // Each record is read once: a chain that comes back is damage.
        if (visited[size_t(position)])
            return false;
        visited[size_t(position)] = 1;
        if (!visit(position))
            return false;
        const int32_t following = next[size_t(position)];
        if (following < 2 || following >= int32_t(next.size()))
            return true;
        position = following;
    }
}

// The entry must exist before the drawing can be initialised, so a failed Init takes it out again
// and leaves no half-made drawing behind.
OVDrawing* AddDrawing(OVDocument& document)
{
    const int32_t number = document.AddDrawingEntry();
    OVDrawing* drawing = document.GetDrawing(number);
    if (!drawing)
        return nullptr;
    if (!drawing->Init(&document, number, 0, 0, false, true)) {
        document.RemoveDrawingEntry(number);
        return nullptr;
    }
    return drawing;
}

// Runs after the drawings are made, since a parent may come later in the file than its child.
// `records` and `numbers` share the file's positions, and `numbers` turns a position into the
// document's drawing number. Position 1 gets no parent, and a parent position below 2 or past the
// end leaves the drawing unlinked. Records from 2 on must not be null.
void LinkParents(OVDocument& document, const std::vector<const uint8_t*>& records, const std::vector<int32_t>& numbers,
                 uint32_t parentAt, uint32_t symbolAt)
{
    const int32_t last = int32_t(records.size()) - 1;
    for (int32_t i = 2; i <= last; ++i) {
        OVDrawing* drawing = document.GetDrawing(numbers[size_t(i)]);
        const int16_t parent = int16_t(ReadBig16(records[size_t(i)] + parentAt));
        if (drawing && parent >= 2 && parent <= last) {
            drawing->stored.parentDrawing = numbers[size_t(parent)];
            drawing->stored.parentSymbol = int16_t(ReadBig16(records[size_t(i)] + symbolAt));
        }
    }
}

// `length` counts the leading byte, which is skipped: a length of 6 gives a title of 5 characters.
// The bytes are taken even when there is no drawing, so that the cursor stands at the next part.
bool TakeTitle(FileCursor& cursor, uint8_t length, OVDrawing* drawing)
{
    const uint8_t* title = cursor.Take(length, 1);
    if (!title)
        return false;
    if (length > 1 && drawing)
        drawing->SetTitle(std::string(reinterpret_cast<const char*>(title) + 1, length - 1u).c_str());
    return true;
}

// The data of the objects lies end to end in record order, without offsets, so one wrong length
// would shift everything after it. An object with a length of 0 or less takes no bytes and keeps
// null. The results are indexed from 0 although the records count from 1.
bool TakeObjectData(FileCursor& cursor, const RecordBlock& objects, uint32_t lengthAt,
                    std::vector<const uint8_t*>& data, std::vector<uint32_t>& lengths)
{
    data.assign(size_t(objects.count), nullptr);
    lengths.assign(size_t(objects.count), 0);
    for (int32_t i = 0; i < objects.count; ++i) {
        const int32_t length = int32_t(OVByteOrder::ReadBig32(objects.At(i + 1) + lengthAt));
        if (length <= 0)
            continue;
        data[size_t(i)] = cursor.Take(length, 1);
        if (!data[size_t(i)])
            return false;
        lengths[size_t(i)] = uint32_t(length);
    }
    return true;
}

VRect ObjectBounds(const uint8_t* old, int32_t kind)
{
    VRect bounds(int16_t(ReadBig16(old)), int16_t(ReadBig16(old + 2)), int16_t(ReadBig16(old + 4)),
                 int16_t(ReadBig16(old + 6)));
    // Text bounds grow by one on each side; Held16 keeps an edge already at the 16-bit limit from
    // wrapping to the opposite side.
    if (kind == kKindText)
        bounds = VRect(Held16(bounds.top - 1), Held16(bounds.left - 1), Held16(bounds.bottom + 1),
                       Held16(bounds.right + 1));
    return bounds;
}

// Record numbers serve directly as object ids, so the objects must have been made in record order.
// The whole chain is checked before the first move. With first 2 and links 2, 3, 1, the moves put
// 2 at the bottom, 3 after 2 and 1 after 3.
bool OrderStacking(OVDrawing& drawing, const RecordBlock& objects, int32_t first, int32_t last, uint32_t previousAt,
                   uint32_t nextAt)
{
    const int32_t count = objects.count;
    if (count == 0)
        return true;
    std::vector<OVObjectId> order;
    std::vector<uint8_t> seen(size_t(count) + 1, 0);
    int32_t previous = 0;
    for (int32_t at = first; at != 0;) {
        if (at < 1 || at > count || seen[size_t(at)])
            return false;
        const uint8_t* old = objects.At(at);
        // The backward link must name the record just left, and 0 for the first one, so a chain
        // whose two directions disagree is refused.
        if (int16_t(ReadBig16(old + previousAt)) != previous)
            return false;
        seen[size_t(at)] = 1;
        order.push_back(at);
        previous = at;
        at = int16_t(ReadBig16(old + nextAt));
    }
    // A chain that ends early would leave objects without a place in the stacking, so its length
    // must equal the count and its end must be `last`.
    if (int32_t(order.size()) != count || previous != last)
        return false;
    OVObjectId below = 0;
    for (OVObjectId id : order) {
        if (!drawing.objects.MoveAfter(id, below))
            return false;
        below = id;
    }
    return true;
}

// Appends to `at` and `flags` in step, one flag for each point. A negative `curveAt` means the
// records hold no curve byte. When false comes back, the points gathered before the damage are
// still in the vectors.
bool CollectPoints(const RecordBlock& points, int32_t first, uint32_t nextAt, int32_t curveAt, bool allCurved,
                   std::vector<VPoint>& at, std::vector<uint8_t>& flags)
{
    std::vector<uint8_t> seen(size_t(points.count) + 1, 0);
    for (int32_t index = first; index != 0;) {
        if (index < 0 || index > points.count || seen[size_t(index)])
            return false;
        seen[size_t(index)] = 1;
        const uint8_t* point = points.At(index);
        at.push_back(VPoint(int16_t(ReadBig16(point)), int16_t(ReadBig16(point + 2))));
        flags.push_back(allCurved || (curveAt >= 0 && point[curveAt]) ? OVLinePoint::kCurve : 0);
        index = int16_t(ReadBig16(point + nextAt));
    }
    return true;
}

bool StoreLinePath(OVDocument& document, OVDrawing& drawing, OVObjectId id, const RecordBlock& points, int32_t first,
                   uint32_t nextAt, int32_t curveAt, bool allCurved)
{
    std::vector<VPoint> at;
    std::vector<uint8_t> curves;
    if (!CollectPoints(points, first, nextAt, curveAt, allCurved, at, curves))
        return false;
    const OVObjectRecord* record = drawing.GetObject(id);
    // A line without points, or an id without an object, counts as success with nothing stored;
    // only a damaged chain or a failed write gives false.
    return at.empty() || !record ||
           WriteLinePathInfo(document, record->fieldsRecord, curves.data(), at.data(), int32_t(at.size()), nullptr);
}

// `name` is a counted string whose first byte is its length. `made` is set only when the shape's
// drawing was obtained.
OVDrawing* NewShapeDrawing(OVDocument& document, uint32_t flags, const uint8_t* name, int32_t* made)
{
    OVShapeArray* shapes = document.GetShapeArray();
    const int32_t id = shapes ? shapes->NewShape() : 0;
    OVDrawing* drawing = id ? shapes->GetShapeDrawing(id) : nullptr;
    if (!drawing)
        return nullptr;
    if (made)
        *made = id;
    drawing->stored.flags = flags;
    drawing->stored.designRect = VRect();
    // The shape's id goes into bytes 6 to 9 of the stamp, in the machine's own byte order.
    std::memcpy(drawing->stored.stamp + 6, &id, 4);
    const uint32_t nameLength = std::min<uint32_t>(name[0], 15);
    if (nameLength > 0)
        drawing->SetTitle(std::string(reinterpret_cast<const char*>(name + 1), nameLength).c_str());
    return drawing;
}

// More lenient than OrderStacking: a link out of range or back to a visited element just ends the
// walk with true, and what was converted stays. Only a failing `convert` gives false.
bool WalkElements(const RecordBlock& objects, int32_t first, int32_t last, uint32_t nextAt,
                  const std::function<bool(int32_t at)>& convert)
{
    std::vector<uint8_t> seen(size_t(objects.count) + 1, 0);
    for (int32_t at = first; at >= 1 && at <= objects.count && !seen[size_t(at)];) {
        seen[size_t(at)] = 1;
        if (!convert(at))
            return false;
        if (at == last)
            break;
        at = int16_t(ReadBig16(objects.At(at) + nextAt));
    }
    return true;
}

VRect ListedBounds(const OVDrawing& drawing)
{
    // Starts inside out, so the first listed element sets all four edges. If none is listed the
    // edges stay crossed, which the check after the loop turns into an empty rectangle.
    VRect bounds(32767, 32767, -32768, -32768);
    for (OVObjectId at = drawing.objects.First(); at != 0; at = drawing.objects.Next(at)) {
        const OVObjectRecord* element = drawing.GetObject(at);
        if (!element || !element->IsListed())
            continue;
        bounds.top = std::min(bounds.top, element->bounds.top);
        bounds.left = std::min(bounds.left, element->bounds.left);
        bounds.bottom = std::max(bounds.bottom, element->bounds.bottom);
        bounds.right = std::max(bounds.right, element->bounds.right);
    }
    if (bounds.top > bounds.bottom || bounds.left > bounds.right)
        bounds = VRect();
    return bounds;
}

// Centres a box 16 high on the point, as wide as the nearer side edge allows, then moves it inside
// the bounds. In bounds 0 to 100 across, h = 30 gives a half width of 30 and a box from 0 to 60.
VRect NumberElementRect(const VRect& bounds, int32_t v, int32_t h)
{
    int32_t half = std::min(bounds.right - h, h - bounds.left);
    // The point lies outside the bounds sideways: its distance serves as the half width, but at
    // least 10. For h = -25 and a left edge of 0, the box of -50 to 0 is later moved to 0 to 50.
    if (half < 0)
        half = -half > 10 ? -half : 10;
    int32_t top = v - 8, bottom = v + 8, left = h - half, right = h + half;
    // The box is moved, not cut, so it keeps its height. The top is checked last and wins: in
    // bounds 0 to 10 with v = 5 the box ends as 0 to 16, past the bottom.
    if (bottom > bounds.bottom) {
        top -= bottom - bounds.bottom;
        bottom = bounds.bottom;
    }
    if (top < bounds.top) {
        bottom += bounds.top - top;
        top = bounds.top;
    }
    if (right > bounds.right) {
        left -= right - bounds.right;
        right = bounds.right;
    }
    if (left < bounds.left) {
        right += bounds.left - left;
        left = bounds.left;
    }
    return VRect(Held16(top), Held16(left), Held16(bottom), Held16(right));
}

// The placeholder names the field of the symbol number instead of holding text.
void AddNumberElement(OVDocument& document, OVDrawing& drawing, const VRect& bounds, int32_t v, int32_t h,
                      uint32_t elementFlags)
{
    drawing.stored.flags |= OVDrawingStoredPart::kShapeSetting;
    const OVObjectId number = drawing.NewObject(kKindFieldPlaceholder);
    if (OVObjectRecord* element = drawing.GetObject(number)) {
        element->bounds = NumberElementRect(bounds, v, h);
        element->elementFlags = elementFlags;
        element->fieldId = document.GetDataKeyField(kKeySymbolNumber);
    }
}

// Each section found is stored in its own field, and one that is absent or empty leaves its field
// untouched. Nothing is stored when the conversion fails or the object has no fields record.
void StoreMacText(OVDocument& document, OVObjectRecord& record, const uint8_t* data, uint32_t length,
                  const MacTextSettings& settings)
{
    // The conversion works on a copy, because `data` is read-only to this function.
    std::vector<uint8_t> copy(data, data + length);
    OVMacStyledText text(copy.data(), length);
    if (!text.ToIntel())
        return;
    VDBAccess* fields = document.GetFieldsDatabase();
    if (!fields || record.fieldsRecord == 0)
        return;
    const uint8_t* bytes = nullptr;
    uint32_t count = 0;
    if (text.GetCountedString(OVMacStyledText::kSymbolNumber, &bytes, &count) && count > 0) {
        OVValue value;
        value.Parse(std::string(reinterpret_cast<const char*>(bytes), count).c_str());
        // A number that is not shown is still stored, only marked hidden.
        value.SetHidden(!settings.numberShown);
        fields->SetField(record.fieldsRecord, uint32_t(document.GetDataKeyField(kKeySymbolNumber)), value.Bytes(), 12);
    }
    const uint8_t* runs = nullptr;
    uint32_t runsLength = 0;
    std::vector<uint8_t> block;
    if (text.GetSection(OVMacStyledText::kText, &bytes, &count) && count > 0) {
        // Text without style runs is still stored; the null tells the builder there are none.
        if (!text.GetSection(OVMacStyledText::kTextRuns, &runs, &runsLength) || runsLength == 0)
            runs = nullptr;
        // A justification in the settings wins; 0 there falls back to the one the text keeps for
        // item 1. The note card below uses item 2 and no setting.
        const uint16_t horizontal = settings.textJustification != 0
                                        ? settings.textJustification
                                        : OVOldAttributes::TextEditJustification(text.ItemJustification(1));
        if (BuildStyledText(bytes, count, runs, runsLength, horizontal, settings.transparent, settings.textVertical,
                            &block))
            fields->SetField(record.fieldsRecord, uint32_t(document.GetDataKeyField(kKeySymbolText)), block.data(),
                             uint32_t(block.size()));
    }
    if (text.GetSection(OVMacStyledText::kNoteCard, &bytes, &count) && count > 0) {
        if (!text.GetSection(OVMacStyledText::kNoteCardRuns, &runs, &runsLength) || runsLength == 0)
            runs = nullptr;
        const uint16_t horizontal = OVOldAttributes::TextEditJustification(text.ItemJustification(2));
        if (BuildStyledText(bytes, count, runs, runsLength, horizontal, false, kStyledTop, &block))
            fields->SetField(record.fieldsRecord, uint32_t(document.GetDataKeyField(kKeyNoteCard)), block.data(),
                             uint32_t(block.size()));
    }
    if (settings.notecardTitle && text.GetCountedString(OVMacStyledText::kNoteCardTitle, &bytes, &count) &&
        count > 0) {
        std::vector<uint8_t> title(bytes, bytes + count);
        // The counted string has no end mark, so a zero is added and stored as part of the field.
        title.push_back(0);
        fields->SetField(record.fieldsRecord, uint32_t(document.GetDataKeyField(kKeyNoteCardTitle)), title.data(),
                         uint32_t(title.size()));
    }
}

// Copies the picture into a global block of its own, so the file's bytes can go afterwards. When
// memory runs out the record is left as it was.
void StoreMacPicture(OVObjectRecord& record, const uint8_t* data, uint32_t length)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, length);
    void* bytes = block ? ::GlobalLock(block) : nullptr;
    if (!bytes) {
        if (block)
            ::GlobalFree(block);
        return;
    }
    std::memcpy(bytes, data, length);
    ::GlobalUnlock(block);
    // What is kept is the block's handle, not the locked address, so a reader must lock it first.
    // The field has 32 bits, which holds a handle whole in a 32-bit process.
    record.pictureData = uint32_t(reinterpret_cast<uintptr_t>(block));
}

// The result is indexed from 0 by line. An end record holds its line's number at 0, its partner's
// at 6 and its point at 8. A line with no end record, or whose partner is out of range or the
// record itself, keeps an unfilled pair.
std::vector<LineEnds> PairLineEnds(const RecordBlock& ends, const RecordBlock& lines)
{
    std::vector<LineEnds> paired(size_t(lines.count));
    // The first end record of each line.
    std::vector<int32_t> endOf(size_t(lines.count), 0);
    for (int32_t e = 1; e <= ends.count; ++e) {
        const int32_t line = int16_t(ReadBig16(ends.At(e))) - 1;
        // Later records of the same line are passed over; they are reached through the partner
        // number instead. 0 can mean none because end records count from 1.
        if (line >= 0 && line < lines.count && endOf[size_t(line)] == 0)
            endOf[size_t(line)] = e;
    }
    for (int32_t i = 0; i < lines.count; ++i) {
        const int32_t e = endOf[size_t(i)];
        if (e == 0)
            continue;
        const int32_t partner = int16_t(ReadBig16(ends.At(e) + 6));
        if (partner < 1 || partner > ends.count || partner == e)
            continue;
        const int16_t firstPoint = int16_t(ReadBig16(lines.At(i + 1)));
        LineEnds& pair = paired[size_t(i)];
        pair.start = ends.At(e);
        pair.other = ends.At(partner);
        // The start is the end that sits on the line's first point. If that is point 5 and the
        // records hold 9 and 5, the two are swapped; if neither matches, the first record stays
        // the start.
        if (int16_t(ReadBig16(pair.other + 8)) == firstPoint)
            std::swap(pair.start, pair.other);
    }
    return paired;
}

// `flags` needs an entry for every point. The points and bounds are stored before the symbols are
// checked, so a false from the connection leaves a line that is drawn but not connected.
bool StoreConnectingLine(OVDocument& document, OVDrawing& drawing, OVObjectId line, const std::vector<VPoint>& points,
                         const std::vector<uint8_t>& flags, OVObjectId startSymbol, OVObjectId endSymbol)
{
    OVObjectRecord* record = drawing.GetObject(line);
    if (!record)
        return false;
    OVLinePointBlock block;
    for (size_t k = 0; k < points.size(); ++k)
        block.points.push_back(OVLinePoint(points[k].v, points[k].h, flags[k]));
    block.bounds = GetLinePointsBounds(block.points.data(), block.Count());
    record->bounds = block.bounds;
    const uint32_t fieldsRecord = record->fieldsRecord;
    // The same block goes under both keys, so the two fields agree on the points.
    if (!block.WriteField(document, fieldsRecord, document.GetDataKeyField(kKeyLinePathInfo)) ||
        !block.WriteField(document, fieldsRecord, document.GetDataKeyField(kKeyLinePts)))
        return false;
    const OVObjectRecord* from = drawing.GetObject(startSymbol);
    const OVObjectRecord* to = drawing.GetObject(endSymbol);
    if (!from || !to || startSymbol == line || endSymbol == line ||
        !drawing.ConnectLine(line, startSymbol, from->bounds, endSymbol, to->bounds))
        return false;
    return true;
}

// Rewrites the file's font table as a count followed by number and zero-ended name for each font,
// in the machine's byte order. The source has its count at 6 and entries of 14 bytes from 8, so 3
// fonts need at least 50 bytes. `used` reports which of the numbers 0 to 2 appear.
bool BuildFontInfo(const uint8_t* table, uint32_t length, bool windowsOrder, std::vector<uint8_t>* info,
                   bool used[3])
{
    auto read16 = [windowsOrder](const uint8_t* at) {
        return windowsOrder ? OVByteOrder::ReadLittle16(at) : OVByteOrder::ReadBig16(at);
    };
    auto read32 = [windowsOrder](const uint8_t* at) {
        return int32_t(windowsOrder ? OVByteOrder::ReadLittle32(at) : OVByteOrder::ReadBig32(at));
    };
    for (int k = 0; k < 3; ++k)
        used[k] = false;
    if (length < 8)
        return false;
    const uint32_t count = read16(table + 6);
    if (8 + uint64_t(count) * 14 > uint64_t(length))
        return false;
    // Room for the count, which is known only at the end because entries with a name offset
    // outside the table are skipped.
    info->assign(4, 0);
    uint32_t kept = 0;
    auto put = [info](const void* bytes, size_t size) {
        const auto* b = static_cast<const uint8_t*>(bytes);
        info->insert(info->end(), b, b + size);
    };
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = table + 8 + 14 * i;
        const int32_t number = read32(entry + 2);
        const int32_t nameAt = read32(entry + 10);
        if (nameAt < 0 || uint32_t(nameAt) >= length)
            continue;
        uint32_t nameLength = table[nameAt];
        const char* name = reinterpret_cast<const char*>(table + nameAt + 1);
        // A name that runs past the table is dropped whole, but its font number is kept under the
        // substitute name.
        if (uint64_t(nameAt) + 1 + nameLength > uint64_t(length))
            nameLength = 0;
        // A zero ends the name there, keeping the characters before it.
        for (uint32_t k = 0; k < nameLength; ++k)
            if (name[k] == 0) {
                nameLength = k;
                break;
            }
        if (number >= 0 && number <= 2)
            used[number] = true;
        put(&number, 4);
        // 13 bytes are the 12 characters and their ending zero. A name whose first character is
        // zero also comes here.
        if (nameLength == 0)
            put("Unknown Font", 13);
        else {
            put(name, nameLength);
            put("", 1);
        }
        ++kept;
    }
    std::memcpy(info->data(), &kept, 4);
    return true;
}

// The font manager reads the rebuilt table and fills the census, which then renumbers the
// document's fonts. Renumbering is the last step, so a failure before it leaves the document
// unchanged.
void ApplyFontTable(OVDocument& document, const uint8_t* table, uint32_t length, bool windowsOrder, bool unusedToFirst)
{
    std::vector<uint8_t> info;
    bool used[3] = {};
    if (!BuildFontInfo(table, length, windowsOrder, &info, used))
        return;
    FontManager* fonts = GetFontManager();
    VIDMapper census;
    if (!fonts || !census.Init())
        return;
    StoredReader reader(info.data(), uint32_t(info.size()));
    if (!fonts->ReadFontTable(&reader.Stream(), &census))
        return;
    // Of the numbers 0 to 2, those the table does not list are mapped to 1: a table listing only
    // font 1 sends 0 and 2 there.
    if (unusedToFirst)
        for (uint32_t number = 0; number < 3; ++number)
            if (!used[number])
                census.AddMapping(number, 1);
    document.RenumberFonts(&census);
}

} // namespace OVFlatFile
