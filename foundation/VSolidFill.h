// Fills a device rectangle with one solid colour through a brush made and
// deleted for the fill; nothing is drawn when the brush cannot be made.
#pragma once

#include "foundation/VGdiObject.h"

#include <windows.h>

inline void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour)
{
    VGdiObject<HBRUSH> brush(::CreateSolidBrush(colour));
    if (brush)
        ::FillRect(dc, &rect, brush.Get());
}
