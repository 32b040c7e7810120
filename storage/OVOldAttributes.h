// Attribute values of the older flat formats and what they become in the
// program's object and defaults records.
#pragma once

#include "foundation/VColor.h"

#include <cstdint>

namespace OVOldAttributes {

int32_t Pattern(int32_t old);
// Arrowhead codes 0-17; any other gives 1.
int16_t Arrowhead(int32_t code);
int32_t PenWidth(int32_t old);
// Justification 1-9 (three rows of three) as vertical and horizontal bits.
int16_t Justification(int32_t code);
// TextEdit's 0 left, 1 centre, -1 right as the styled text's justification.
uint16_t TextEditJustification(int16_t code);
uint32_t StyleFlags(uint32_t old);
VColor Colour(uint16_t red, uint16_t green, uint16_t blue);
// The 32-bit colour codes of the 140-byte-header format: 1 to 8 name black,
// white, red, green, blue, cyan, magenta and yellow; any other code holds
// red, green and blue in its bytes 1, 2 and 3 (byte 0 the lowest).
VColor ColourCode(uint32_t code);

} // namespace OVOldAttributes
