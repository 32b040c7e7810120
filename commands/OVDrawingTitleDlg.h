// The Drawing Title dialog: shows a drawing's title for editing; OK stores
// the edited title and marks the document modified.
#pragma once

#include <windows.h>

#include <cstdint>

class OVDocument;

class OVDrawingTitleDlg {
public:
    // `accepted` (when given) becomes 1 on OK and stays 0 otherwise.
    OVDrawingTitleDlg(OVDocument* document, int32_t drawing, HWND parent, int* accepted);

    // IDOK, IDCANCEL, or -1 when the dialog cannot be made.
    INT_PTR DoModal();

private:
    OVDocument* document_;
    int32_t drawing_;
    HWND parent_;
    int* accepted_;
};
