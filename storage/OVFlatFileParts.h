// What the readers of the two older single-stream formats share once their
// records are located: a cursor that takes blocks only within the file, the
// stacking and point chains (each record visited once), the Macintosh text
// and picture of an object, a connecting line's points and connection, and
// the font table's entries.
#pragma once

#include "foundation/VPoint.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;
struct OVDrawing;

namespace OVFlatFile {

// Larger files are not documents of these formats.
constexpr uint32_t kLargestFile = 0x10000000;

int16_t Held16(int32_t value);

// Walks the file's blocks in order; nothing is taken past its end.
class FileCursor {
public:
    FileCursor(const std::vector<uint8_t>& bytes, uint32_t at) : bytes_(bytes), at_(at) {}
    // `count` records of `size` bytes; null when they do not fit or the
    // count is negative.
    const uint8_t* Take(int64_t count, uint32_t size);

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

// The bounds of a shape drawing's listed elements (the smallest top and
// left, the largest bottom and right); empty when there are none.
VRect ListedBounds(const OVDrawing& drawing);
// Where a shape's number element goes: 16 high around (v, h), as wide as
// fits on both sides of h within `bounds` (at least 20), then moved inside
// `bounds`, bottom, top, right and left in that order.
VRect NumberElementRect(const VRect& bounds, int32_t v, int32_t h);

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

} // namespace OVFlatFile
