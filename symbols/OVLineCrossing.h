// One entry of a connecting line's crossing list (NodeConectors): the line
// it crosses (one beneath it), the 1-based number s of its own segment that
// is crossed (from point s - 1 to point s of its computed points) and the
// crossing point. The list is a 32-bit entry count, then the 12-byte
// entries, little-endian, ordered along the line.
#pragma once

#include "foundation/VPoint.h"
#include "foundation/VRect.h"
#include "symbols/OVLinePoint.h"

#include <cstdint>
#include <vector>

struct OVLineCrossing {
    static constexpr uint32_t kStoredSize = 12;

    int32_t crossedLine = 0;
    int32_t segment = 0;
    VPoint point;

    // A whole list; false, `out` untouched, when the bytes are fewer than a
    // count or than the entries it claims.
    static bool ReadList(const uint8_t* bytes, uint32_t length, std::vector<OVLineCrossing>* out);
    static std::vector<uint8_t> ListBytes(const std::vector<OVLineCrossing>& crossings);

    // Adds where line `l` crosses line `b` (id `bId`, rectangle `bRect`) to
    // a list ordered along `l`: by segment, then by distance from the
    // segment's first point (kept in `distances`), after every entry not
    // farther. Curved segments, parallel segments and mere touches at an
    // end point are passed over.
    static void Collect(const std::vector<OVLinePoint>& l, const std::vector<OVLinePoint>& b, int32_t bId,
                        const VRect& bRect, std::vector<OVLineCrossing>& list, std::vector<int>& distances);
};
