/*
 * Scales lengths between pixels and HIMETRIC, each axis by its own resolution. ResolutionOf picks
 * the device, MulDiv multiplies in 64 bits and rounds to nearest, and the way to pixels ends in
 * AtLeastSmallest. Rounding makes the trip inexact: at 96 pixels per inch, 1 pixel becomes 26
 * units.
 */
#include "storage/HimetricUnits.h"

#include "foundation/VWindowDC.h"

namespace {

constexpr int kHimetricPerInch = 2540;
constexpr int kSmallestPixels = 5;

struct Resolution {
    int x;
    int y;
};

Resolution ResolutionOf(HDC dc)
{
    if (dc) {
        const Resolution own = {::GetDeviceCaps(dc, LOGPIXELSX), ::GetDeviceCaps(dc, LOGPIXELSY)};
        if (own.x != 0)
            return own;
    }
    VWindowDC screen(nullptr);
    return {::GetDeviceCaps(screen.Get(), LOGPIXELSX), ::GetDeviceCaps(screen.Get(), LOGPIXELSY)};
}

// Only an exact 0 is raised; 1 to 4 and negative values pass unchanged. At 96 pixels per inch, 13
// units give 0.49, which rounds to 0 and becomes 5, while 26 units give 1.
int AtLeastSmallest(int pixels) { return pixels == 0 ? kSmallestPixels : pixels; }

} // namespace

void PixelsToHimetric(HDC dc, const SIZE& pixels, SIZE* himetric)
{
    const Resolution resolution = ResolutionOf(dc);
    if (!himetric)
        return;
    himetric->cx = ::MulDiv(kHimetricPerInch, pixels.cx, resolution.x);
    himetric->cy = ::MulDiv(kHimetricPerInch, pixels.cy, resolution.y);
}

void HimetricToPixels(HDC dc, const SIZE& himetric, SIZE* pixels)
{
    const Resolution resolution = ResolutionOf(dc);
    if (!pixels)
        return;
    pixels->cx = AtLeastSmallest(::MulDiv(resolution.x, himetric.cx, kHimetricPerInch));
    pixels->cy = AtLeastSmallest(::MulDiv(resolution.y, himetric.cy, kHimetricPerInch));
}

int PixelsToHimetricX(HDC dc, int pixels) { return ::MulDiv(kHimetricPerInch, pixels, ResolutionOf(dc).x); }

int PixelsToHimetricY(HDC dc, int pixels) { return ::MulDiv(kHimetricPerInch, pixels, ResolutionOf(dc).y); }

int HimetricToPixelsX(HDC dc, int himetric)
{
    return AtLeastSmallest(::MulDiv(ResolutionOf(dc).x, himetric, kHimetricPerInch));
}

int HimetricToPixelsY(HDC dc, int himetric)
{
    return AtLeastSmallest(::MulDiv(ResolutionOf(dc).y, himetric, kHimetricPerInch));
}
