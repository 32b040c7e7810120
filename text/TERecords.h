// The records of a text open in the editor: runs, styles, rulers and tab
// stops, and the 32-bit place in a text. They live in the editor's slot
// tables and pool and refer to each other by handle only, never by pointer.
#pragma once

#include "foundation/VColor.h"

#include <cstdint>

// A place between characters: run handle in the low 16 bits, offset within
// the run in the high 16 bits.
using TEPosition = uint32_t;

constexpr TEPosition MakePosition(uint16_t run, uint16_t offset)
{
    return uint32_t(run) | (uint32_t(offset) << 16);
}
constexpr uint16_t PositionRun(TEPosition position) { return uint16_t(position & 0xFFFF); }
constexpr uint16_t PositionOffset(TEPosition position) { return uint16_t(position >> 16); }

constexpr char kParagraphMark = 10;
constexpr char kTabCharacter = 9;

// Run flags, the top byte of a run's order word.
enum TERunFlags : uint8_t {
    kRunCarried = 0x01,     // kept as it is; set on the initial run and on split runs
    kRunVisible = 0x02,     // its characters are drawn
    kRunMark = 0x04,        // paragraph mark
    kRunTab = 0x08,
    kRunChanged = 0x40,     // to be drawn on the next pass
    kRunLineStart = 0x80,   // first run of a visual line
};

// Alignment bits of a style word.
enum TEAlignment : uint16_t {
    kAlignLeftBits = 0x1000,
    kAlignRightBits = 0x2000,
    kAlignCentreBits = 0x4000,
    kAlignFullBits = 0x8000,
    kAlignmentMask = 0xF000,
    kStyleBitsMask = 0x03FF,
};

struct TERun {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
    int16_t ascent;         // top of the visual line to its baseline
    uint16_t count;         // characters
    uint16_t style;         // style handle
    uint32_t orderAndFlags; // order key in bits 0-23, flags in 24-31
    uint32_t text;          // pool block: count characters and a zero
    int16_t drawnTop;
    int16_t drawnLeft;
    int16_t drawnBottom;
    int16_t drawnRight;

    uint8_t Flags() const { return uint8_t(orderAndFlags >> 24); }
    void SetFlags(uint8_t flags) { orderAndFlags = (orderAndFlags & 0x00FFFFFF) | (uint32_t(flags) << 24); }
    void AddFlags(uint8_t flags) { SetFlags(uint8_t(Flags() | flags)); }
    void ClearFlags(uint8_t flags) { SetFlags(uint8_t(Flags() & ~flags)); }
    bool Has(uint8_t flag) const { return (Flags() & flag) != 0; }
    uint32_t Order() const { return orderAndFlags & 0x00FFFFFF; }
    void SetOrder(uint32_t order) { orderAndFlags = (orderAndFlags & 0xFF000000) | (order & 0x00FFFFFF); }
    bool BoxEqualsDrawn() const
    {
        return top == drawnTop && left == drawnLeft && bottom == drawnBottom && right == drawnRight;
    }
    void CopyBoxToDrawn()
    {
        drawnTop = top;
        drawnLeft = left;
        drawnBottom = bottom;
        drawnRight = right;
    }
};

struct TEStyle {
    int16_t font;
    uint16_t styleWord; // style bits 0-9, alignment bits 12-15
    int16_t size;
    VColor color;
    uint16_t ruler;     // ruler handle, 0 none
};
static_assert(sizeof(TEStyle) == 16, "styles are compared as 16 bytes");

#pragma pack(push, 2)
struct TETabStop {
    int16_t position;
    int32_t kind; // 1 left, 2 centred, 3 and 4 right
};
#pragma pack(pop)
static_assert(sizeof(TETabStop) == 6, "tab stops are 6 bytes in the pool");

struct TERuler {
    int16_t leftMargin;
    int16_t rightMargin;
    int16_t firstIndent;
    int16_t otherIndent;
    uint16_t tabCount;
    uint32_t tabs; // pool block of tabCount stops
};
