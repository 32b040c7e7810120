// The part of a drawing written to and read from the file as one block:
// flags, background, parents, symbol numbering, size, the shape design
// rectangle and minimum size, and the identity stamp. 84 bytes.
#pragma once

#include "foundation/VColor.h"
#include "foundation/VRect.h"

#include <cstddef>
#include <cstdint>

class VStream;

#pragma pack(push, 1)
struct OVDrawingStoredPart {
    // Bits of `flags`.
    enum : uint16_t {
        kShapeDesign = 0x01,      // a custom shape's design drawing
        kKeepsProportions = 0x02,
        kShapeSetting = 0x04,
        kNoAutoConnect = 0x08,    // on every shape design drawing
        kFixedWidth = 0x10,
        kFixedHeight = 0x20,
        kOnAllPages = 0x40,       // master page: items on every page
    };

    uint16_t flags;
    VColor background;
    int32_t backgroundFill;
    int16_t reserved14;
    int32_t parentDrawing;
    int32_t parentSymbol;
    uint8_t nextNumber[12];   // field value of the next symbol number
    uint8_t numberStep[12];   // field value added after each number
    uint32_t size;            // packed point: height low, width high
    int32_t reserved52;
    VRect designRect;
    uint32_t minimumSize;     // packed point
    uint8_t stamp[16];        // identity stamp

    // Field by field, in the stream's byte order. Read leaves the part as
    // it was when the stream comes up short.
    bool Write(VStream& stream) const;
    bool Read(VStream& stream);
};
#pragma pack(pop)
static_assert(sizeof(OVDrawingStoredPart) == 84, "a drawing's stored part is 84 bytes");
static_assert(offsetof(OVDrawingStoredPart, background) == 2 && offsetof(OVDrawingStoredPart, backgroundFill) == 10 &&
                  offsetof(OVDrawingStoredPart, parentDrawing) == 16 && offsetof(OVDrawingStoredPart, nextNumber) == 24 &&
                  offsetof(OVDrawingStoredPart, numberStep) == 36 && offsetof(OVDrawingStoredPart, size) == 48 &&
                  offsetof(OVDrawingStoredPart, designRect) == 56 && offsetof(OVDrawingStoredPart, minimumSize) == 64 &&
                  offsetof(OVDrawingStoredPart, stamp) == 68,
              "stored part layout");
