/*
 * Turns a combo box into a button for the colour popup. WindowProc sends presses to OpenPopup,
 * which passes record_ to the popup as owner or as target depending on isTarget_, and DrawItem
 * paints the colour that the same record reports. The popup stays open after the press has been
 * handled, so it is told to forget the record when the record is replaced, when the window is
 * destroyed and when this object goes away.
 */
#include "shell/OVPaletteCombo.h"

#include "foundation/VSolidFill.h"
#include "model/OVDocument.h"
#include "model/OVDrawingWindow.h"
#include "shell/OVColorPopup.h"

OVPaletteCombo::OVPaletteCombo(OVDrawingWindow* view, OVColorReceiver* record, bool isTarget)
    : view_(view), record_(record), isTarget_(isTarget ? 1 : 0)
{
}

OVPaletteCombo::~OVPaletteCombo() { OVColorPopup::ForgetReceiver(record_); }

void OVPaletteCombo::SetRecord(OVColorReceiver* record, bool isTarget)
{
    OVColorPopup::ForgetReceiver(record_);
    record_ = record;
    isTarget_ = isTarget ? 1 : 0;
}

bool OVPaletteCombo::TakeOver(int id, CWnd* dialog)
{
    if (!SubclassDlgItem(id, dialog))
        return false;
    // SetCurSel(0) needs an item to select, so an empty combo box gets a blank one; its text is
    // never drawn.
    if (GetCount() <= 0)
        AddString("");
    SetCurSel(0);
    // Index -1 sets the height of the closed box itself, index 0 that of the list's item.
    SetItemHeight(-1, kItemSize);
    SetItemHeight(0, kItemSize);
    return true;
}

bool OVPaletteCombo::OpenPopup()
{
    if (!m_hWnd || !view_ || !record_ || OVColorPopup::OpenPopup())
        return false;
    OVDocument* document = view_->GetDrawingDocument();
    if (!document || !document->GetDrawing(view_->GetDrawingNumber()))
        return false;
    OVColorReceiver* owner = isTarget_ ? nullptr : record_;
    OVColorReceiver* target = isTarget_ ? record_ : nullptr;
    RECT opener;
    ::GetClientRect(m_hWnd, &opener);
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&opener), 2);
    auto* popup = new OVColorPopup(document, owner, target);
    // Only a popup that failed to show is deleted here; after a success no pointer to it is kept.
    // An owner has no pattern to offer, so 0 is passed for it.
    if (!popup->ShowAt(opener, record_->GetChosenColor(), isTarget_ ? record_->GetChosenPattern() : 0,
                       OVColorPopup::kText)) {
        delete popup;
        return false;
    }
    return true;
}

void OVPaletteCombo::DrawItem(DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC)
        return;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    if (item->itemAction & ODA_DRAWENTIRE) {
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_WINDOW));
        const VColor colour = record_ ? record_->GetChosenColor() : VColor(VColor::kNone, 0, 0, 0);
        // Any other kind of colour leaves the box with the plain window background.
        if (colour.kind == VColor::kColor) {
            const RECT swatch = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
            FillSolidRect(dc, swatch, colour.ToColorRef());
        }
        // The fill above has wiped out earlier marks, so they are drawn afresh from the item's
        // full state rather than from what changed.
        if (item->itemState & ODS_SELECTED)
            ::InvertRect(dc, &r);
        if (item->itemState & ODS_FOCUS)
            ::DrawFocusRect(dc, &r);
        return;
    }
    // A change of selection or focus alone: both marks undo themselves.
    if (item->itemAction & ODA_SELECT)
        ::InvertRect(dc, &r);
    if (item->itemAction & ODA_FOCUS)
        ::DrawFocusRect(dc, &r);
}

LRESULT OVPaletteCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The popup takes the place of the list, which never drops down.
        OpenPopup();
        return 0;
    case WM_DESTROY:
        OVColorPopup::ForgetReceiver(record_);
        break;
    default:
        break;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}
