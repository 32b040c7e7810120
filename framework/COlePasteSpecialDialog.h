// The OLE Paste Special dialog (through the modal seam): it lists the
// formats of the clipboard (or of a given data object) that the caller
// offers, the user picks one, paste or paste link, and whether the object
// shows as an icon. CreateItem makes an embedded or linked object of the
// choice in a container item; plain formats are the caller's to paste.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oledlg.h>

#include <deque>
#include <string>
#include <vector>

class COleClientItem;
class CWnd;

class COlePasteSpecialDialog {
public:
    enum Selection { pasteLink = 1, pasteNormal = 2, pasteStatic = 3, pasteOther = 4 };

    // `data` null means the clipboard's data.
    explicit COlePasteSpecialDialog(DWORD flags = PSF_SELECTPASTE, IDataObject* data = nullptr,
                                    CWnd* parent = nullptr);
    ~COlePasteSpecialDialog();
    COlePasteSpecialDialog(const COlePasteSpecialDialog&) = delete;
    COlePasteSpecialDialog& operator=(const COlePasteSpecialDialog&) = delete;

    // An entry of the list: `name` and `result` may hold "%s" for the
    // object's type name; `flags` are OLEUIPASTEFLAG bits.
    void AddFormat(const FORMATETC& format, const char* name, const char* result, DWORD flags);
    void AddFormat(CLIPFORMAT format, DWORD tymed, const char* name, const char* result, bool embeddable,
                   bool linkable);
    // A format that links, offered for the link entries.
    void AddLinkEntry(CLIPFORMAT format);
    // The embedding formats, the link source when `enableLink`, and the
    // metafile, device-independent bitmap and bitmap pictures.
    void AddStandardFormats(bool enableLink = true);

    // IDOK when the user chose, IDCANCEL otherwise (also when the data or
    // the clipboard cannot be had).
    INT_PTR DoModal();

    Selection GetSelectionType() const;
    // The chosen entry's index and format; -1 and 0 before a choice.
    int GetPasteIndex() const { return ps_.nSelectedIndex; }
    CLIPFORMAT GetSelectedFormat() const;
    bool IsLink() const { return ps_.fLink != FALSE; }
    DWORD GetDrawAspect() const;
    // The icon's metafile picture, owned by the dialog; null for none.
    HGLOBAL GetIconicMetafile() const { return ps_.hMetaPict; }
    IDataObject* GetDataObject() const { return data_; }

    // Makes the chosen object in `item`: linked, static or embedded by the
    // choice, shown as the chosen icon when the user asked for one (the item
    // gets a copy). False when it cannot be made.
    bool CreateItem(COleClientItem* item);

    OLEUIPASTESPECIALA& Request() { return ps_; }

private:
    const char* Keep(const char* text);

    OLEUIPASTESPECIALA ps_;
    IDataObject* data_ = nullptr;
    std::vector<OLEUIPASTEENTRYA> entries_;
    // The entries as the dialog shows them, with the object's type name.
    std::vector<OLEUIPASTEENTRYA> shownEntries_;
    std::vector<UINT> linkTypes_;
    std::deque<std::string> texts_;
};
