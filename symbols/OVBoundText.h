// Texts bound to connecting lines: the text's BoundTxtInfo record names its
// line, and the line's BoundTxtInfo list names its texts.
#pragma once

#include "model/OVObjectRecord.h"

#include "foundation/VPoint.h"

#include <cstdint>
#include <vector>

class OVDocument;

// Releases a text from its line: the text's placement record is emptied and
// the text leaves the list of the line it names. Nothing happens without the
// document, the drawing, the text, its fields record or the field, or when the
// text is bound to nothing.
void DetachBoundText(OVDocument* document, int32_t drawing, OVObjectId text);

struct OVLinePoint;

// BoundTxtInfo of a text bound to a line, 28 bytes little-endian: where on
// the line the text sits and on which side of that point.
struct OVBoundTextInfo {
    static constexpr uint32_t kStoredSize = 28;

    int32_t line = 0;
    int32_t distance = 0;     // drawing units from an end, or percent 0..100 of the length
    uint8_t fromStart = 0;
    uint8_t fromEnd = 0;
    int16_t pinned = 0;       // not 0: at point `pointIndex`
    int32_t pointIndex = -1;  // 0-based; -1 none
    int32_t pinnedCount = 0;  // the line's point count when it was pinned
    uint8_t above = 0;
    uint8_t below = 0;
    uint8_t right = 0;
    uint8_t left = 0;

    // False, `out` untouched, when fewer than 28 bytes are given.
    static bool Read(const uint8_t* bytes, uint32_t length, OVBoundTextInfo* out);
    // The stored form, the reserved bytes 0.
    std::vector<uint8_t> Bytes() const;
};

// The top-left corner of a text of `size` (v the height, h the width) bound
// by `info` to a line of these points. A percent outside 0 to 100 counts as
// the nearer end. False when the line has fewer than two points.
bool ComputeBoundTextPosition(const OVLinePoint* points, int32_t count, const OVBoundTextInfo& info, VPoint size,
                              VPoint* topLeft);
// Moves a bound text to its place on its line, its size kept. True also when
// there is nothing to do; a text whose record is short or names no
// connecting line stays where it is.
bool PlaceBoundText(OVDocument* document, int32_t drawing, OVObjectId text);
// Binds a text to a connecting line: the text leaves any line it was bound
// to, joins this line's list and takes the placement (its line id set to
// `line`), then sits at its place on the line. False, with the text bound to
// nothing, when either object or its fields record is missing or a value
// cannot be written.
bool AttachBoundText(OVDocument* document, int32_t drawing, OVObjectId text, OVObjectId line,
                     const OVBoundTextInfo& placement);
