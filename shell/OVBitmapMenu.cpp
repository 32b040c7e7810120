/*
 * Shows bitmap resources as menu items. SetItemBitmap turns an item into an owner-drawn one whose
 * item data is the bitmap's resource id, and MeasureItem and DrawItem get that id back from
 * Windows and load the picture afresh. Each of them deletes the bitmap before it returns, so no
 * bitmap handle outlives a call. The check mark is followed separately through checkedId_, which
 * CheckItem sets and MoveCheckTo reads.
 */
#include "shell/OVBitmapMenu.h"

#include <algorithm>

namespace {

// The room the menu adds to an item for its check mark.
constexpr int kCheckRoom = 12;

HBITMAP LoadItemBitmap(ULONG_PTR bitmapId)
{
    // MAKEINTRESOURCE keeps 16 bits, so a larger value would name a different resource. The caller
    // owns the bitmap returned and must delete it.
    if (bitmapId == 0 || bitmapId > 0xFFFF)
        return nullptr;
    return ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(bitmapId));
}

// A hollow black frame of pen width 2 just inside the item's rectangle.
void DrawFrame(HDC dc, const RECT& rect)
{
    HPEN pen = ::CreatePen(PS_INSIDEFRAME, 2, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    // The hollow brush keeps Rectangle from painting over the picture. Both old objects go back
    // before the pen is deleted, because a selected pen must not be.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

} // namespace

OVBitmapMenu::~OVBitmapMenu() { Detach(); }

HMENU OVBitmapMenu::Detach()
{
    HMENU menu = menu_;
    menu_ = nullptr;
    return menu;
}

bool OVBitmapMenu::HasItem(UINT id) const
{
    return menu_ && ::GetMenuState(menu_, id, MF_BYCOMMAND) != UINT(-1);
}

bool OVBitmapMenu::SetItemBitmap(UINT id, UINT bitmapId, bool newColumn)
{
    if (!HasItem(id))
        return false;
    // Loaded just to prove that the resource exists; the item itself stores the id.
    HBITMAP bitmap = LoadItemBitmap(bitmapId);
    if (!bitmap)
        return false;
    ::DeleteObject(bitmap);
    // ModifyMenu replaces all the flags of an item, so its check and grey states are read first
    // and passed on.
    UINT state = ::GetMenuState(menu_, id, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    UINT flags = MF_BYCOMMAND | MF_OWNERDRAW | state | (newColumn ? MF_MENUBARBREAK : 0);
    // With MF_OWNERDRAW the last argument is the item data, not a text.
    return ::ModifyMenuA(menu_, id, flags, id, reinterpret_cast<const char*>(UINT_PTR(bitmapId))) != 0;
}

DWORD OVBitmapMenu::CheckItem(UINT id, UINT flags)
{
    // The id is remembered on unchecking too, and even without a menu.
    checkedId_ = id;
    return menu_ ? ::CheckMenuItem(menu_, id, MF_BYCOMMAND | (flags & MF_CHECKED)) : DWORD(-1);
}

void OVBitmapMenu::MoveCheckTo(UINT id)
{
    // Zero means that nothing was checked yet. Unchecking sets checkedId_ to the old id, so the
    // new item has to be checked last.
    if (UINT previous = GetCheckedItem())
        CheckItem(previous, MF_UNCHECKED);
    CheckItem(id, MF_CHECKED);
}

void OVBitmapMenu::MeasureItem(MEASUREITEMSTRUCT* item)
{
    if (!item || item->CtlType != ODT_MENU)
        return;
    HBITMAP bitmap = LoadItemBitmap(item->itemData);
    if (!bitmap)
        return;
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof info, &info);
    ::DeleteObject(bitmap);
    // Windows adds the check mark's room itself: a bitmap 40 wide reports 28, and one of 12 or
    // less reports 0.
    item->itemWidth = UINT(info.bmWidth > kCheckRoom ? info.bmWidth - kCheckRoom : 0);
    item->itemHeight = UINT(info.bmHeight);
}

void OVBitmapMenu::DrawItem(DRAWITEMSTRUCT* item)
{
    if (!item || item->CtlType != ODT_MENU)
        return;
    HDC dc = item->hDC;
    const RECT rect = item->rcItem;
    HBITMAP bitmap = LoadItemBitmap(item->itemData);
    BITMAP info = {};
    if (bitmap)
        ::GetObjectA(bitmap, sizeof info, &info);
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    const bool entire = (item->itemAction & ODA_DRAWENTIRE) != 0;
    if (entire) {
        if (bitmap) {
            // The picture is combined with the menu's background: its white
            // takes the background, its black stays.
            HDC source = ::CreateCompatibleDC(dc);
            HGDIOBJ old = ::SelectObject(source, bitmap);
            ::BitBlt(dc, rect.left, rect.top, std::min<int>(info.bmWidth, rect.right - rect.left),
                     std::min<int>(info.bmHeight, rect.bottom - rect.top), source, 0, 0, SRCAND);
            ::SelectObject(source, old);
            ::DeleteDC(source);
        }
        if (item->itemState & (ODS_SELECTED | ODS_CHECKED))
            DrawFrame(dc, rect);
    }
    // The focus frame is drawn on a full draw of a focused item and on every focus change.
    if ((entire && (item->itemState & ODS_FOCUS)) || (item->itemAction & ODA_FOCUS))
        DrawFrame(dc, rect);
    // ODA_SELECT comes when the item gains the selection and again when it loses it. Inverting
    // twice restores the pixels, so the picture need not be redrawn.
    if ((entire && (item->itemState & ODS_SELECTED)) || (item->itemAction & ODA_SELECT))
        ::PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, DSTINVERT);
    ::RestoreDC(dc, saved);
    if (bitmap)
        ::DeleteObject(bitmap);
}
