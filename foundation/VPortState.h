// The pen, fill, text, arrow and line state of a graphics port: a plain record
// that callers may fill field by field.
#pragma once

#include "foundation/VColor.h"

#include <cstdint>

// Pen and fill kinds: 1 none, 2 white, 3 the given colour, 4 and above the fill
// pattern of that number.
enum VPortKind : int32_t { kPortNone = 1, kPortWhite = 2, kPortColor = 3, kPortFirstPattern = 4 };

// Pen modes; each becomes the Windows raster operation of the same order.
enum VPenMode : int32_t {
    kPenCopy = 8, kPenOr = 9, kPenXor = 10, kPenAnd = 11,
    kPenNotCopy = 12, kPenNotOr = 13, kPenNotXor = 14, kPenNotAnd = 15
};

enum VLineStyle : int32_t { kLineDashed = 0x02 };
enum VTextStyleBits : int32_t { kTextBold = 1, kTextItalic = 2, kTextUnderline = 4, kTextStrikeout = 8 };
enum VTextAlignment : int32_t { kAlignLeft = 0, kAlignCenter = 0x02, kAlignRight = 0x04 };

struct VPortState {
    VColor penColor;
    int32_t penKind = kPortColor;
    int32_t penWidth = 1;       // document units before zoom
    int16_t beginArrow = 0;     // arrowhead styles; 0 or 1 none
    int16_t endArrow = 0;
    int16_t insideArrow = 0;
    int32_t lineStyle = 0;
    VColor fillColor;
    int32_t fillKind = kPortColor;
    VColor textColor;
    int32_t textSize = 12;      // points before zoom
    int32_t fontNumber = 0;
    int32_t textStyle = 0;
    int32_t textAlignment = 0;
    int16_t closeFrame = 1;     // low byte non-zero: polygons close back to the first point
    int32_t cornerSize = 25;    // rounded-rectangle corner diameter, document units
    int32_t penMode = kPenCopy;

    // Every field "unset": colours of kind none, everything else -1.
    void Reset();

    void SetPen(const VColor& color, int32_t kind, int32_t width);
    void SetFill(const VColor& color, int32_t kind);
    void SetText(const VColor& color, int32_t size, int32_t font, int32_t style, int32_t alignment);
    void SetCornerSize(int32_t size) { cornerSize = size; }
    void SetPenMode(int32_t mode) { penMode = mode; }
    void SetCloseFrame(int16_t close) { closeFrame = close; }

    // As the setters, but -1 leaves a field as it is, and so does a colour whose
    // kind has a non-zero low byte.
    void UpdatePen(const VColor& color, int32_t kind, int32_t width);
    void UpdateFill(const VColor& color, int32_t kind);
    void UpdateArrows(int32_t begin, int32_t inside, int32_t end, int32_t style);
    void UpdateText(const VColor& color, int32_t size, int32_t font, int32_t style, int32_t alignment);

    static bool LeavesColor(const VColor& color) { return (color.kind & 0xFF) != 0; }
};
