// Conversions between device pixels and HIMETRIC units (hundredths of a
// millimetre, 2540 to the inch), which every OLE size exchange uses. The
// device's pixels per inch come from `dc`; without one, or from one that
// knows no resolution (LOGPIXELSX 0), from the screen.
#pragma once

#include <windows.h>

void PixelsToHimetric(HDC dc, const SIZE& pixels, SIZE* himetric);
// A result of 0 on either axis becomes 5, so that nothing shrinks to nothing.
void HimetricToPixels(HDC dc, const SIZE& himetric, SIZE* pixels);

int PixelsToHimetricX(HDC dc, int pixels);
int PixelsToHimetricY(HDC dc, int pixels);
// 0 becomes 5, as above.
int HimetricToPixelsX(HDC dc, int himetric);
int HimetricToPixelsY(HDC dc, int himetric);
