/*
 * Defines the fixed palette and converts Windows colour values by shifting each 8-bit component
 * into the high byte of its channel. ToColorRef shifts back, so a component survives the round
 * trip.
 */
#include "foundation/VColor.h"

const VColor VColor::kBlack(kColor, 0, 0, 0);
const VColor VColor::kDarkRed(kColor, 0x8000, 0, 0);
const VColor VColor::kDarkGreen(kColor, 0, 0x8000, 0);
const VColor VColor::kOlive(kColor, 0x8000, 0x8000, 0);
const VColor VColor::kNavy(kColor, 0, 0, 0x8000);
const VColor VColor::kPurple(kColor, 0x8000, 0, 0x8000);
const VColor VColor::kTeal(kColor, 0, 0x8000, 0x8000);
const VColor VColor::kGrey(kColor, 0x8000, 0x8000, 0x8000);
const VColor VColor::kSilver(kColor, 0xC000, 0xC000, 0xC000);
const VColor VColor::kRed(kColor, 0xFFFF, 0, 0);
const VColor VColor::kGreen(kColor, 0, 0xFFFF, 0);
const VColor VColor::kYellow(kColor, 0xFFFF, 0xFFFF, 0);
const VColor VColor::kBlue(kColor, 0, 0, 0xFFFF);
const VColor VColor::kMagenta(kColor, 0xFFFF, 0, 0xFFFF);
const VColor VColor::kCyan(kColor, 0, 0xFFFF, 0xFFFF);
const VColor VColor::kWhite(kColor, 0xFFFF, 0xFFFF, 0xFFFF);
const VColor VColor::kSilver2(kColor, 0xC000, 0xC000, 0xC000);

void VColor::SetFromColorRef(COLORREF value)
{
    // The old channels stay and == compares them too, so two none colours are equal only when
    // their channels match.
    if (value == COLORREF(-1)) {
        kind = kNone;
        return;
    }
    kind = kColor;
    // 0xFF becomes 0xFF00, not the 0xFFFF of the palette, so white converted from a colour value
    // differs from kWhite under ==.
    red = uint16_t(GetRValue(value) << 8);
    green = uint16_t(GetGValue(value) << 8);
    blue = uint16_t(GetBValue(value) << 8);
}

VColor VColor::FromColorRef(COLORREF value)
{
    VColor color;
    color.SetFromColorRef(value);
    return color;
}
