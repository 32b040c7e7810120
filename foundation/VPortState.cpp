/*
 * Keeps a set of drawing attributes in which -1 means that a number is not specified. Reset marks
 * the numbers that way, the Set methods overwrite their group outright, and the Update methods
 * merge in just the specified values. Colours have no -1 and are judged by LeavesColor instead.
 */
#include "foundation/VPortState.h"

namespace {

void UpdateField(int32_t& field, int32_t value)
{
    if (value != -1)
        field = value;
}

void UpdateField(int16_t& field, int32_t value)
{
    // The test comes before the narrowing, on the full 32-bit value.
    if (value != -1)
        field = int16_t(value);
}

void UpdateColor(VColor& field, const VColor& value)
{
    if (!VPortState::LeavesColor(value))
        field = value;
}

} // namespace

void VPortState::Reset()
{
    penColor = fillColor = textColor = VColor();
    // The default colours are given the kind kNone after being assigned.
    penColor.kind = fillColor.kind = textColor.kind = VColor::kNone;
    penKind = penWidth = lineStyle = fillKind = -1;
    beginArrow = endArrow = insideArrow = -1;
    textSize = fontNumber = textStyle = textAlignment = -1;
    closeFrame = -1;
    cornerSize = penMode = -1;
}

// A -1 passed here is stored, whereas UpdatePen would keep the old value.
void VPortState::SetPen(const VColor& color, int32_t kind, int32_t width)
{
    penColor = color;
    penKind = kind;
    penWidth = width;
}

void VPortState::SetFill(const VColor& color, int32_t kind)
{
    fillColor = color;
    fillKind = kind;
}

void VPortState::SetText(const VColor& color, int32_t size, int32_t font, int32_t style, int32_t alignment)
{
    textColor = color;
    textSize = size;
    fontNumber = font;
    textStyle = style;
    textAlignment = alignment;
}

void VPortState::UpdatePen(const VColor& color, int32_t kind, int32_t width)
{
    UpdateColor(penColor, color);
    UpdateField(penKind, kind);
    UpdateField(penWidth, width);
}

void VPortState::UpdateFill(const VColor& color, int32_t kind)
{
    UpdateColor(fillColor, color);
    UpdateField(fillKind, kind);
}

void VPortState::UpdateArrows(int32_t begin, int32_t inside, int32_t end, int32_t style)
{
    UpdateField(beginArrow, begin);
    UpdateField(insideArrow, inside);
    UpdateField(endArrow, end);
    UpdateField(lineStyle, style);
}

// Passing size 12 and -1 for the other numbers changes the size and keeps font, style and
// alignment.
void VPortState::UpdateText(const VColor& color, int32_t size, int32_t font, int32_t style, int32_t alignment)
{
    UpdateColor(textColor, color);
    UpdateField(textSize, size);
    UpdateField(fontNumber, font);
    UpdateField(textStyle, style);
    UpdateField(textAlignment, alignment);
}
