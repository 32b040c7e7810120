// The text attributes of a symbol's text as one fixed 24-byte record, always
// paired with a change mask that says which of its fields count.
#pragma once

#include "foundation/VColor.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Which fields of an OVTextAttr count (or, for a uniform-attributes mask,
// have one value throughout). -1 means every field.
using OVTextAttrMask = uint32_t;

enum : OVTextAttrMask {
    kTextAttrFont = 0x100,
    kTextAttrSize = 0x200,
    kTextAttrBold = 0x400,
    kTextAttrHorizontalJustify = 0x800,
    kTextAttrColor = 0x1000,
    kTextAttrBackground = 0x2000,
    kTextAttrItalic = 0x80000,
    kTextAttrUnderline = 0x100000,
    kTextAttrVerticalJustify = 0x200000,
    kTextAttrJustify = kTextAttrHorizontalJustify | kTextAttrVerticalJustify,
    kTextAttrStyle = kTextAttrBold | kTextAttrItalic | kTextAttrUnderline,
    kTextAttrAll = 0xFFFFFFFF,
};

struct OVTextAttr {
    enum Style : uint32_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeout = 8 };
    enum Justification : uint16_t {
        kLeft = 0x01, kCenter = 0x02, kRight = 0x04, kFull = 0x08, kHorizontalMask = 0x0F,
        kTop = 0x10, kMiddle = 0x20, kBottom = 0x40, kVerticalMask = 0x70,
    };
    enum Background : int16_t { kOpaque = 0, kTransparent = 1 };

    int32_t font = 0; // font number; 0 none
    int32_t size = 0; // points
    uint32_t style = 0;
    uint16_t justification = 0;
    VColor color{0, 0, 0, 0};
    int16_t background = kOpaque;

    COLORREF WindowsColor() const { return color.ToColorRef(); }
    void SetWindowsColor(COLORREF value) { color = VColor::FromColorRef(value); }
};
static_assert(sizeof(OVTextAttr) == 24, "OVTextAttr is stored in 24 bytes");
static_assert(offsetof(OVTextAttr, justification) == 12, "justification at byte 12");
static_assert(offsetof(OVTextAttr, color) == 14, "colour at byte 14");
static_assert(offsetof(OVTextAttr, background) == 22, "background at byte 22");

// Copies the fields the mask names from source into destination. The
// justification halves replace their own bits and clear any others.
void ApplyTextAttr(OVTextAttr* destination, const OVTextAttr& source, OVTextAttrMask mask);

// The twelve justifications numbered 4 x vertical + horizontal (vertical 0
// top, 1 centre, 2 bottom; horizontal 0 left, 1 centre, 2 right, 3 full);
// -1 for a word that is not exactly one of each.
int JustificationIndex(uint16_t justification);
// The justification word of an index 0..11; 0 outside.
uint16_t JustificationFromIndex(int index);
// The resource string id of an index's name.
int JustificationNameId(int index);

// A Windows font for drawing text in the font (its substitute when it has
// one, font 1 when it has no name) at the point size, style bits and angle in
// degrees. Size 12 of font 0, or no font at all, gives the stock system font.
// The caller deletes the handle when done (deleting the stock font is
// harmless).
HFONT CreateFontHandle(int32_t font, uint32_t style, int32_t size, int angle);
