// A combo box: the system's COMBOBOX control bound to a framework object,
// made here or taken over from a dialog (SubclassDlgItem). An owner-drawn
// combo box draws its items in DrawItem, which the parent hands on.
#pragma once

#include "framework/CWnd.h"

class CComboBox : public CWnd {
    DECLARE_RUNTIME_CLASS(CComboBox)

public:
    CComboBox() = default;

    // A child combo box of `parent` with control id `id`; false when the
    // control could not be made or bound.
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The index of the new item, or CB_ERR / CB_ERRSPACE.
    int AddString(const char* text);
    int GetCount() const;
    int GetCurSel() const;
    // CB_ERR when `index` is no item (-1 clears the selection and also answers CB_ERR).
    int SetCurSel(int index);
    // Index -1 is the selection field, 0 the items of a fixed-height list.
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index) const;
    bool GetDroppedState() const;
};
