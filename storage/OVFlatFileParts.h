// What the readers of the two older single-stream formats share: reading
// the file whole, the header's signature, a cursor that takes blocks only
// within the file, the drawing chain, the stacking, element and point chains
// (each record visited once), the drawings and their parents, the shapes and
// their number elements, the Macintosh text and picture of an object, a
// connecting line's ends, points and connection, and the font table.
#pragma once

#include "foundation/VPoint.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <functional>
#include <vector>

class OVDocument;
class VFile;
struct OVDocDefaults;
struct OVDrawing;

namespace OVFlatFile {

// Larger files are not documents of these formats.
constexpr uint32_t kLargestFile = 0x10000000;

int16_t Held16(int32_t value);

// Opens `file` and, when `kindOf` takes its first `headerSize` bytes (gives
// a kind other than 0) and it is no larger than kLargestFile, reads it whole
// into `bytes`. Returns the header's kind, 0 when the file did not open or
// has no such header; `read` tells whether all of the file is in `bytes`.
// Only the header is read of a file of another format.
int ReadWholeFile(VFile& file, uint32_t headerSize, const std::function<int(const uint8_t* header)>& kindOf,
                  std::vector<uint8_t>& bytes, bool& read);
// The kind a header's four-byte signature names: 1 this program's, 3 its
// preferences file's, 2 the related product's, 5 any other.
int SignatureKind(const uint8_t* signature);

// While one lives, new symbols are not numbered: the file gives every
// object its number.
class NumberingOff {
public:
    explicit NumberingOff(OVDocDefaults& defaults);
    ~NumberingOff();
    NumberingOff(const NumberingOff&) = delete;
    NumberingOff& operator=(const NumberingOff&) = delete;

private:
    OVDocDefaults& defaults_;
    uint8_t numbering_;
};

struct RecordBlock;

// Walks the file's blocks in order; nothing is taken past its end.
class FileCursor {
public:
    FileCursor(const std::vector<uint8_t>& bytes, uint32_t at) : bytes_(bytes), at_(at) {}
    // `count` records of `size` bytes; null when they do not fit or the
    // count is negative.
    const uint8_t* Take(int64_t count, uint32_t size);
    // The same as a block of records; false when they do not fit.
    bool Take(RecordBlock& block, int32_t count, uint32_t size);

private:
    const std::vector<uint8_t>& bytes_;
    uint32_t at_;
};

// Big-endian records of one kind, counted from 1 by the file's indexes.
struct RecordBlock {
    const uint8_t* records = nullptr;
    int32_t count = 0;
    uint32_t size = 0;
    const uint8_t* At(int32_t index) const { return records + uint32_t(index - 1) * size; }
};

// Visits the drawing records along their next indexes from position 1, each
// once, while the next index lies within 2 to next.size() - 1. False when
// the chain comes back to a record or `visit` fails.
bool WalkDrawingChain(const std::vector<int32_t>& next, const std::function<bool(int32_t position)>& visit);

// A new, initialised drawing entry of `document`; null, with no entry left,
// when it cannot be made.
OVDrawing* AddDrawing(OVDocument& document);
// Gives each drawing at positions 2 to records.size() - 1 the parent that
// its record names (a position at `parentAt`, the symbol at `symbolAt`),
// when that is one of those positions; `numbers` are the drawings' numbers
// by position.
void LinkParents(OVDocument& document, const std::vector<const uint8_t*>& records, const std::vector<int32_t>& numbers,
                 uint32_t parentAt, uint32_t symbolAt);

// The drawing's title after its blocks: `length` bytes, a length byte and
// the title, given to `drawing` when there is one. False when the bytes do
// not fit the file.
bool TakeTitle(FileCursor& cursor, uint8_t length, OVDrawing* drawing);
// Each object's variable data, in object order: as many bytes as the
// object's length at `lengthAt` says, none when it is not positive. False
// when the data do not fit the file.
bool TakeObjectData(FileCursor& cursor, const RecordBlock& objects, uint32_t lengthAt,
                    std::vector<const uint8_t*>& data, std::vector<uint32_t>& lengths);

// An old object's rectangle (top, left, bottom, right at 0); a text's is
// one larger all round.
VRect ObjectBounds(const uint8_t* old, int32_t kind);

// Puts a drawing's objects, ids 1 to count, in the stacking order that the
// old records' previous and next indexes (at `previousAt` and `nextAt`)
// give from `first` to `last`. The links must make one chain over exactly
// the drawing's objects, else false: a loop would hang every paint.
bool OrderStacking(OVDrawing& drawing, const RecordBlock& objects, int32_t first, int32_t last, uint32_t previousAt,
                   uint32_t nextAt);

// The points of a chain of point records from `first` (vertical at 0,
// horizontal at 2, the next index at `nextAt`, 0 ends; the curve byte at
// `curveAt` when not negative). False when the chain leaves the records or
// comes back to one.
bool CollectPoints(const RecordBlock& points, int32_t first, uint32_t nextAt, int32_t curveAt, bool allCurved,
                   std::vector<VPoint>& at, std::vector<uint8_t>& flags);

// A line's or polygon's points from the chain at `first` (see
// CollectPoints) as the object's path. False when the chain is damaged or
// the path cannot be stored.
bool StoreLinePath(OVDocument& document, OVDrawing& drawing, OVObjectId id, const RecordBlock& points, int32_t first,
                   uint32_t nextAt, int32_t curveAt, bool allCurved);

// A new custom shape's drawing with `flags`, an empty design rectangle, the
// shape's id in its stamp and the name (a length byte, at most 15 of its
// characters taken); null when the shape table gives none. `id` receives
// the shape's id.
OVDrawing* NewShapeDrawing(OVDocument& document, uint32_t flags, const uint8_t* name, int32_t* id = nullptr);
// Visits a shape's elements among the library's objects from `first` along
// their next indexes (at `nextAt`) up to `last`, each object once, while
// they lie within the library. False when `convert` fails.
bool WalkElements(const RecordBlock& objects, int32_t first, int32_t last, uint32_t nextAt,
                  const std::function<bool(int32_t at)>& convert);

// The bounds of a shape drawing's listed elements (the smallest top and
// left, the largest bottom and right); empty when there are none.
VRect ListedBounds(const OVDrawing& drawing);
// Where a shape's number element goes: 16 high around (v, h), as wide as
// fits on both sides of h within `bounds` (at least 20), then moved inside
// `bounds`, bottom, top, right and left in that order.
VRect NumberElementRect(const VRect& bounds, int32_t v, int32_t h);
// A shape's number element at NumberElementRect(bounds, v, h) with
// `elementFlags`, and the shape drawing's setting that it has one.
void AddNumberElement(OVDocument& document, OVDrawing& drawing, const VRect& bounds, int32_t v, int32_t h,
                      uint32_t elementFlags);

// How the Macintosh text record of an object becomes its fields.
struct MacTextSettings {
    uint16_t textJustification = 0;  // 0: from the text's paragraph item
    uint16_t textVertical = 0;
    bool transparent = false;
    bool numberShown = false;
    bool notecardTitle = false;      // the format stores one
};
// A record that does not convert leaves the object without text, symbol
// number and notecard.
void StoreMacText(OVDocument& document, OVObjectRecord& record, const uint8_t* data, uint32_t length,
                  const MacTextSettings& settings);

// The Macintosh picture as stored, in a movable global block; none when the
// block cannot be had.
void StoreMacPicture(OVObjectRecord& record, const uint8_t* data, uint32_t length);

// A connecting line's two end records, `start` the one at its first point;
// both null when the line has none.
struct LineEnds {
    const uint8_t* start = nullptr;
    const uint8_t* other = nullptr;
};
// Each line's ends: the first end record naming the line (its index plus
// one at 0) and the partner that this end names (its index plus one at 6),
// the partner becoming `start` when its point (at 8) is the line's first
// point (at 0 of the line record). A line whose partner is missing or the
// end itself has none.
std::vector<LineEnds> PairLineEnds(const RecordBlock& ends, const RecordBlock& lines);

// A connecting line's points under both point fields, its bounds, its
// connection from `startSymbol` to `endSymbol` (both must be other objects
// of the drawing). False when any of it fails.
bool StoreConnectingLine(OVDocument& document, OVDrawing& drawing, OVObjectId line, const std::vector<VPoint>& points,
                         const std::vector<uint8_t>& flags, OVObjectId startSymbol, OVObjectId endSymbol);

// The font table's entries (8-byte head with the count at 6, 14-byte
// entries with the font number at 2 and the name's offset at 10, both
// big-endian unless `windowsOrder`) as the font manager's table: a count,
// then each font's number and zero-terminated name. An entry whose name
// lies outside the table is left out; a name cut by the table's end is
// "Unknown Font"; a zero in a name ends it there. `used` receives whether
// each of the font numbers 0, 1 and 2 occurred. False when the entries do
// not fit the table.
bool BuildFontInfo(const uint8_t* table, uint32_t length, bool windowsOrder, std::vector<uint8_t>* info,
                   bool used[3]);
// Gives the font manager the table's fonts (see BuildFontInfo) and
// renumbers the document's fonts to match; with `unusedToFirst` the numbers
// 0 to 2 that no entry has name the first font. Nothing changes when the
// table does not read.
void ApplyFontTable(OVDocument& document, const uint8_t* table, uint32_t length, bool windowsOrder,
                    bool unusedToFirst);

} // namespace OVFlatFile
