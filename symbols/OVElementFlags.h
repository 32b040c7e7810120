// The flags of a custom shape's elements, kept in each element's record, and
// the shape flags kept in the shape drawing's flags word. The two fixed-size
// bits are assigned the other way round in the two sets: an element's 0x10
// is fixed height, a shape drawing's 0x10 is fixed width.
#pragma once

#include "model/OVDrawingStoredPart.h"

#include <cstdint>

enum OVElementFlags : uint32_t {
    kElementFixTop = 0x01,       // keeps its distance from the symbol's top
    kElementFixLeft = 0x02,
    kElementFixBottom = 0x04,
    kElementFixRight = 0x08,
    kElementFixedHeight = 0x10,  // keeps its design height
    kElementFixedWidth = 0x20,   // keeps its design width
    kElementPlacementBits = 0xFF, // none set: mapped proportionally
    kElementSelectableFill = 0x100, // takes the symbol's fill
    kElementSelectablePen = 0x200,  // takes the symbol's pen
};

enum OVShapeFlags : uint16_t {
    kShapeDrawing = OVDrawingStoredPart::kShapeDesign,             // 0x01
    kShapeKeepsProportions = OVDrawingStoredPart::kKeepsProportions, // 0x02
    kShapeNoAutoConnect = OVDrawingStoredPart::kNoAutoConnect,     // 0x08
    kShapeFixedWidth = OVDrawingStoredPart::kFixedWidth,           // 0x10
    kShapeFixedHeight = OVDrawingStoredPart::kFixedHeight,         // 0x20
    // What every shape drawing carries.
    kShapeDrawingFlags = kShapeDrawing | kShapeNoAutoConnect,      // 9
};
