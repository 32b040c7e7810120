// The stored point list of a line, the value of LinePts and of LinePathInfo:
// a 32-bit count, the bounds of the points (top, left, bottom, right), then
// the 6-byte points in drawing order, little-endian. 12 + 6 x count bytes.
#pragma once

#include "foundation/VRect.h"
#include "symbols/OVLinePoint.h"

#include <cstdint>
#include <vector>

class OVDocument;

struct OVLinePointBlock {
    static constexpr uint32_t kHeaderSize = 12;
    // A block must fit one field value of the record store.
    static constexpr int32_t kMaxPoints = (0x7FFFFFFF - int32_t(kHeaderSize)) / int32_t(OVLinePoint::kStoredSize);

    VRect bounds;
    std::vector<OVLinePoint> points;

    int32_t Count() const { return int32_t(points.size()); }
    uint32_t StoredSize() const { return kHeaderSize + OVLinePoint::kStoredSize * uint32_t(points.size()); }

    // Reads a stored block. Refused (false, `out` untouched) when the bytes
    // are fewer than a header, the count is negative or the points it claims
    // do not fit in the bytes.
    static bool Read(const uint8_t* bytes, uint32_t length, OVLinePointBlock* out);
    // The stored form: the count of `points`, the bounds as held, the points.
    std::vector<uint8_t> Bytes() const;

    // Reads the block of field `fieldId` in a fields record; false when the
    // field is missing or damaged.
    static bool ReadField(OVDocument& document, uint32_t record, int32_t fieldId, OVLinePointBlock* out);
    bool WriteField(OVDocument& document, uint32_t record, int32_t fieldId) const;
};

// The smallest rectangle that holds every point; a zero height or width is
// widened to 1, so an empty list gives (0, 0, 1, 1).
VRect GetLinePointsBounds(const OVLinePoint* points, int32_t count);
VRect GetLinePointsBounds(const VPoint* points, int32_t count);

// Writes LinePathInfo of a fields record from packed points. The flags are
// one byte per point, or in the second form one value (0 to 3) for every
// point. `bounds`, when given, receives the bounds of the points. False when
// the document has no fields database or LinePathInfo field, the points are
// missing or too many, or the value cannot be written.
bool WriteLinePathInfo(OVDocument& document, uint32_t record, const uint8_t* flags, const VPoint* points,
                       int32_t count, VRect* bounds);
bool WriteLinePathInfo(OVDocument& document, uint32_t record, uint16_t flagsForAll, const VPoint* points,
                       int32_t count, VRect* bounds);
