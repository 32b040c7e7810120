// An 8-byte colour: kind (0 a colour, 1 none or default), then red, green and
// blue as 16-bit channels whose high bytes are the 8-bit components.
#pragma once

#include <windows.h>

#include <cstdint>

struct VColor {
    enum Kind : uint16_t { kColor = 0, kNone = 1 };

    uint16_t kind = kColor;
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    constexpr VColor() = default;
    constexpr VColor(uint16_t k, uint16_t r, uint16_t g, uint16_t b) : kind(k), red(r), green(g), blue(b) {}

    // From a Windows colour value; -1 marks "none" and leaves the channels.
    void SetFromColorRef(COLORREF value);
    static VColor FromColorRef(COLORREF value);
    COLORREF ToColorRef() const { return RGB(red >> 8, green >> 8, blue >> 8); }
    bool IsNone() const { return kind == kNone; }

    friend constexpr bool operator==(const VColor& a, const VColor& b)
    {
        return a.kind == b.kind && a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
    friend constexpr bool operator!=(const VColor& a, const VColor& b) { return !(a == b); }

    // The seventeen colours that exist from start-up.
    static const VColor kBlack, kDarkRed, kDarkGreen, kOlive, kNavy, kPurple, kTeal, kGrey,
        kSilver, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite, kSilver2;
};
static_assert(sizeof(VColor) == 8, "VColor is stored as four 16-bit values");
