// The built-in shapes a new document can receive: 38 records compiled into
// the program. Rectangles, round rectangles and ovals take their rectangle
// from the first two points (top-left, bottom-right); lines and polygons use
// every point, with one flag byte per point (bit 0 a curve point; a line's
// two bytes are also its begin and end arrowheads, at least 1).
#pragma once

#include "foundation/VPoint.h"

#include <cstdint>

#pragma pack(push, 1)
struct OVBuiltInElement {
    int16_t kind;
    int16_t pointCount;      // at most 12
    uint32_t flags;          // OVElementFlags
    uint8_t pointFlags[12];
    VPoint points[12];
};

struct OVBuiltInShape {
    int32_t nameId;          // string id of the name
    uint8_t wantsNumber;     // a field element for the symbol number
    uint8_t wantsText;       // a field element for the symbol text
    uint16_t shapeFlags;     // ORed into the drawing flags
    int16_t elementCount;    // at most 3
    OVBuiltInElement elements[3];
};
#pragma pack(pop)
static_assert(sizeof(OVBuiltInElement) == 68, "a built-in element is 68 bytes");
static_assert(sizeof(OVBuiltInShape) == 214, "a built-in shape record is 214 bytes");

constexpr int kBuiltInShapeCount = 38;
// Records 0 to 11 are the standard set of a new document.
constexpr int kStandardShapeCount = 12;
// The off-page connector, added on its own.
constexpr int kOffpageConnectorShape = 13;

const OVBuiltInShape& GetBuiltInShape(int index);
