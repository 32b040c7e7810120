// A submenu whose items show pictures: each such item is owner-drawn, its
// item data the id of its bitmap resource. The wrapper measures and draws
// those items and remembers which item it checked. It only borrows the menu
// handle (the menu belongs to a menu bar) and never destroys it.
#pragma once

#include <windows.h>

class OVBitmapMenu {
public:
    OVBitmapMenu() = default;
    virtual ~OVBitmapMenu();
    OVBitmapMenu(const OVBitmapMenu&) = delete;
    OVBitmapMenu& operator=(const OVBitmapMenu&) = delete;

    // Takes `menu` (replacing a handle taken before); Detach lets it go.
    void Attach(HMENU menu) { menu_ = menu; }
    HMENU Detach();
    HMENU GetSafeHmenu() const { return menu_; }

    // Makes the item of command `id` (also in nested submenus) show bitmap
    // `bitmapId`; with `newColumn` it starts a new column. An item whose
    // bitmap does not load, or that is not there, stays as it was. True
    // when the item was changed.
    bool SetItemBitmap(UINT id, UINT bitmapId, bool newColumn);

    // Checks or unchecks the item of `id` (MF_CHECKED / MF_UNCHECKED) and
    // remembers it as the checked item; answers what CheckMenuItem does.
    DWORD CheckItem(UINT id, UINT flags);
    UINT GetCheckedItem() const { return checkedId_; }
    // Moves the check mark to `id`: the remembered item is unchecked first.
    void MoveCheckTo(UINT id);

    // Whether command `id` is an item of this menu.
    bool HasItem(UINT id) const;

    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual void DrawItem(DRAWITEMSTRUCT* item);

private:
    HMENU menu_ = nullptr;
    UINT checkedId_ = 0;
};
