// The value of SymConnInfo on a connecting line, 28 bytes little-endian: the
// start symbol's id and reference rectangle, the end symbol's id and
// reference rectangle, the line's path number and its distance to the first
// bend. The reference rectangles are the symbols' rectangles to which the
// line's path is relative. An id of 0 means that end is not connected; start
// and end may be the same symbol (a loop).
#pragma once

#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <array>
#include <cstdint>

class OVDocument;

struct OVLineConnection {
    static constexpr uint32_t kStoredSize = 28;

    int32_t startId = 0;
    VRect startRect;
    int32_t endId = 0;
    VRect endRect;
    int16_t pathNumber = 0;       // 0 none, 1 to 20 a line path
    int16_t firstBendDistance = 0; // drawing units

    // False, `out` untouched, when fewer than 28 bytes are given.
    static bool Read(const uint8_t* bytes, uint32_t length, OVLineConnection* out);
    std::array<uint8_t, kStoredSize> Bytes() const;

    // SymConnInfo of a fields record; false when missing or short.
    static bool ReadField(OVDocument& document, uint32_t record, OVLineConnection* out);
    bool WriteField(OVDocument& document, uint32_t record) const;

    friend bool operator==(const OVLineConnection& a, const OVLineConnection& b)
    {
        return a.startId == b.startId && a.startRect == b.startRect && a.endId == b.endId &&
               a.endRect == b.endRect && a.pathNumber == b.pathNumber && a.firstBendDistance == b.firstBendDistance;
    }
};
