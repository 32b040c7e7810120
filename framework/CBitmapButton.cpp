#include "framework/CBitmapButton.h"

#include <string>

IMPLEMENT_RUNTIME_CLASS(CBitmapButton, CWnd)

namespace {
HBITMAP LoadNamed(const char* name)
{
    return name && *name ? ::LoadBitmapA(::GetModuleHandleA(nullptr), name) : nullptr;
}
} // namespace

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
    std::string name = GetWindowText();
    if (!LoadBitmaps((name + "U").c_str(), (name + "D").c_str(), (name + "F").c_str(), (name + "X").c_str()))
        return false;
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
