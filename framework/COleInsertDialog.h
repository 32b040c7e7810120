// The OLE Insert Object dialog (through the modal seam): the user picks a
// class to make a new object of, or a file to embed or link, and whether the
// object shows as an icon. CreateItem then makes the chosen object in a
// container item.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oledlg.h>

#include <string>

class COleClientItem;
class CWnd;

class COleInsertDialog {
public:
    enum Selection { createNewItem = 0, insertFromFile = 1, linkToFile = 2 };

    explicit COleInsertDialog(DWORD flags = IOF_SELECTCREATENEW, CWnd* parent = nullptr);
    ~COleInsertDialog();
    COleInsertDialog(const COleInsertDialog&) = delete;
    COleInsertDialog& operator=(const COleInsertDialog&) = delete;

    // IDOK when the user chose, IDCANCEL otherwise.
    INT_PTR DoModal();

    Selection GetSelectionType() const;
    const CLSID& GetClassID() const { return io_.clsid; }
    std::string GetPathName() const { return file_; }
    // DVASPECT_ICON when the user asked for an icon, else DVASPECT_CONTENT.
    DWORD GetDrawAspect() const;
    // The icon's metafile picture, owned by the dialog; null for none.
    HGLOBAL GetIconicMetafile() const { return io_.hMetaPict; }

    // Makes the chosen object in `item`, shown as the chosen icon when the
    // user asked for one (the item gets a copy). False when it cannot be made.
    bool CreateItem(COleClientItem* item);

    // The dialog's request as the system takes it.
    OLEUIINSERTOBJECTA& Request() { return io_; }

private:
    OLEUIINSERTOBJECTA io_;
    char file_[MAX_PATH] = "";
};
