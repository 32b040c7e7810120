// The colour box of a dialog or preference page: a combo box whose press
// opens the colour popup (text colours) instead of its list, writing the
// chosen colour (and, for a page, keeping its pattern) into the dialog or
// page. Its single owner-drawn item shows the chosen colour.
#pragma once

#include "framework/CComboBox.h"

#include <cstdint>

class OVColorReceiver;
class OVDrawingWindow;

class OVPaletteCombo : public CComboBox {
public:
    static constexpr int kItemSize = 16;

    // `record` is a page that takes colour and pattern when `isTarget` is
    // set, else a dialog that takes the colour. Either pointer may be null
    // for now and given later.
    OVPaletteCombo(OVDrawingWindow* view, OVColorReceiver* record, bool isTarget);
    ~OVPaletteCombo() override;

    // Takes over the dialog's combo box `id` and gives it its one item,
    // 16 pixels high; false when there is no such control.
    bool TakeOver(int id, CWnd* dialog);
    void SetView(OVDrawingWindow* view) { view_ = view; }
    void SetRecord(OVColorReceiver* record, bool isTarget);

    // What a press does: opens the popup under the box for the view's
    // document. False (nothing opens) without a view, a record or the
    // view's drawing, or while another popup is open.
    bool OpenPopup();

    // The chosen colour inset by 2 pixels; a selected item is inverted and
    // a focused one framed by the focus rectangle.
    void DrawItem(DRAWITEMSTRUCT* item) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    OVDrawingWindow* view_;
    OVColorReceiver* record_;
    uint8_t isTarget_;
};
