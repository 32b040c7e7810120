// Setting a device context's modes only when they change. A metafile or
// printer context records every call, even one that changes nothing, and
// shapes and texts set their modes again for each object; reading a mode
// costs next to nothing.
#pragma once

#include <windows.h>

// As SetBkMode: the mode before.
inline int SetBkModeIfChanged(HDC dc, int mode)
{
    const int previous = ::GetBkMode(dc);
    if (previous != mode)
        ::SetBkMode(dc, mode);
    return previous;
}

// As SetROP2: the raster operation before.
inline int SetROP2IfChanged(HDC dc, int operation)
{
    const int previous = ::GetROP2(dc);
    if (previous != operation)
        ::SetROP2(dc, operation);
    return previous;
}

// As SetTextAlign: the alignment before.
inline UINT SetTextAlignIfChanged(HDC dc, UINT alignment)
{
    const UINT previous = ::GetTextAlign(dc);
    if (previous != alignment)
        ::SetTextAlign(dc, alignment);
    return previous;
}

// As SetTextColor: the colour before.
inline COLORREF SetTextColorIfChanged(HDC dc, COLORREF color)
{
    const COLORREF previous = ::GetTextColor(dc);
    if (previous != color)
        ::SetTextColor(dc, color);
    return previous;
}
