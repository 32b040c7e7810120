/*
 * Loads up to four pictures for an owner-drawn button and paints the one that fits the button's
 * state. Loading runs from AutoLoad or LoadBitmaps through LoadNamed, which recolours greys while
 * mapsButtonColors_ is set, so that switch has no effect on pictures already loaded. The handles
 * sit in bitmaps_ in the order up, down, focused, disabled. A null slot means there is no such
 * picture, and DrawItem then tries the states after it and at last the up picture. The object owns
 * the handles and deletes them before a reload and on destruction.
 */
#include "framework/CBitmapButton.h"

#include <cstdlib>
#include <string>

IMPLEMENT_RUNTIME_CLASS(CBitmapButton, CWnd)

namespace {

// The system colour a picture's grey stands for, or the colour itself.
COLORREF ButtonColorFor(COLORREF color)
{
    // Only exact matches are replaced: a grey of 192 in all three channels is mapped, one of 193
    // stays as drawn.
    switch (color) {
    case RGB(192, 192, 192):
        return ::GetSysColor(COLOR_3DFACE);
    case RGB(128, 128, 128):
        return ::GetSysColor(COLOR_3DSHADOW);
    case RGB(223, 223, 223):
        return ::GetSysColor(COLOR_3DLIGHT);
    default:
        return color;
    }
}

// Gives a loaded DIB section the button colours: in its colour table when it
// has one, else pixel by pixel.
void MapButtonColors(HBITMAP bitmap)
{
    DIBSECTION section = {};
    // GetObject fills a whole DIBSECTION only for a DIB section; for another kind of bitmap it
    // returns a smaller size, and the picture is left unchanged.
    if (::GetObjectA(bitmap, sizeof section, &section) != sizeof section || !section.dsBm.bmBits)
        return;
    const BITMAP& bits = section.dsBm;
    if (bits.bmBitsPixel <= 8) {
        HDC memory = ::CreateCompatibleDC(nullptr);
        if (!memory)
            return;
        // The colour table can be reached only through a device context that has the bitmap
        // selected.
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        RGBQUAD table[256];
        const UINT count = ::GetDIBColorTable(memory, 0, 256, table);
        for (UINT i = 0; i < count; ++i) {
            const COLORREF mapped = ButtonColorFor(RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
            table[i].rgbRed = GetRValue(mapped);
            table[i].rgbGreen = GetGValue(mapped);
            table[i].rgbBlue = GetBValue(mapped);
        }
        ::SetDIBColorTable(memory, 0, count, table);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        return;
    }
    if (bits.bmBitsPixel != 24 && bits.bmBitsPixel != 32)
        return;
    ::GdiFlush();
    // A pixel takes 3 or 4 bytes, stored as blue, green, red; a fourth byte is left as it is.
    const int step = bits.bmBitsPixel / 8;
    auto* rows = static_cast<BYTE*>(bits.bmBits);
    for (int y = 0; y < std::abs(bits.bmHeight); ++y) {
        // Rows are padded to bmWidthBytes: five 24-bit pixels fill 15 bytes, but the next row
        // starts at byte 16.
        BYTE* pixel = rows + size_t(y) * size_t(bits.bmWidthBytes);
        for (int x = 0; x < bits.bmWidth; ++x, pixel += step) {
            const COLORREF mapped = ButtonColorFor(RGB(pixel[2], pixel[1], pixel[0]));
            pixel[0] = GetBValue(mapped);
            pixel[1] = GetGValue(mapped);
            pixel[2] = GetRValue(mapped);
        }
    }
}

} // namespace

HBITMAP CBitmapButton::LoadNamed(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    if (!mapsButtonColors_)
        return ::LoadBitmapA(instance, name);
    // A DIB section gives direct access to the colour table or pixels, which MapButtonColors
    // needs; the plain load above does not.
    auto bitmap = static_cast<HBITMAP>(::LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bitmap)
        MapButtonColors(bitmap);
    return bitmap;
}

CBitmapButton::~CBitmapButton() { FreeBitmaps(); }

void CBitmapButton::FreeBitmaps()
{
    for (HBITMAP& bitmap : bitmaps_) {
        if (bitmap)
            ::DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

bool CBitmapButton::LoadBitmaps(const char* up, const char* down, const char* focus, const char* disabled)
{
    FreeBitmaps();
    const char* names[4] = {up, down, focus, disabled};
    for (int index = 0; index < 4; ++index)
        bitmaps_[index] = LoadNamed(names[index]);
    return bitmaps_[0] != nullptr;
}

bool CBitmapButton::AutoLoad(UINT id, CWnd* parent)
{
    if (!SubclassDlgItem(int(id), parent))
        return false;
    // A button with the caption "Play" looks for PlayU, PlayD, PlayF and PlayX.
    std::string name = GetWindowText();
    if (!LoadBitmaps((name + "U").c_str(), (name + "D").c_str(), (name + "F").c_str(), (name + "X").c_str()))
        return false;
    // The button becomes owner-drawn only once an up picture is there, so after a failed load the
    // system still draws it. The type bits hold a number rather than separate flags, so the old
    // type is cleared before the new one is set.
    LONG style = ::GetWindowLongA(m_hWnd, GWL_STYLE);
    ::SetWindowLongA(m_hWnd, GWL_STYLE, (style & ~LONG(BS_TYPEMASK)) | BS_OWNERDRAW);
    SizeToContent();
    return true;
}

void CBitmapButton::SizeToContent()
{
    BITMAP info = {};
    if (!bitmaps_[0] || !::GetObjectA(bitmaps_[0], sizeof info, &info))
        return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(DRAWITEMSTRUCT* item)
{
    HBITMAP picture = bitmaps_[0];
    // The order sets the priority: a pressed button normally has the focus too, and must show the
    // down picture.
    if ((item->itemState & ODS_SELECTED) && bitmaps_[1])
        picture = bitmaps_[1];
    else if ((item->itemState & ODS_FOCUS) && bitmaps_[2])
        picture = bitmaps_[2];
    else if ((item->itemState & ODS_DISABLED) && bitmaps_[3])
        picture = bitmaps_[3];
    if (!picture)
        return;
    HDC memory = ::CreateCompatibleDC(item->hDC);
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory, picture);
    const RECT& area = item->rcItem;
    ::BitBlt(item->hDC, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}
