// The open and save common dialogs. The filter is given as "|"-separated
// pairs of description and pattern ("Text Files (*.txt)|*.TXT||"); the
// dialog is shown through the modal seam, so a test can answer it.
//
// The OPENFILENAMEA record is public, as callers tune it (an initial folder,
// a buffer of their own for lpstrFile with its nMaxFile) before DoModal.
// It points into the object's own buffers, so the object is not copied.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

class CFileDialog {
public:
    // `open` chooses the open dialog, else the save dialog. `defaultExtension`
    // (without the dot) is added to a name typed without one; `fileName` is
    // the name the dialog starts with (at most MAX_PATH - 1 characters are
    // kept). Null texts and parent mean none.
    explicit CFileDialog(bool open, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                         HWND parent = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // The dialog's caption; null gives the system's "Open" or "Save As".
    void SetTitle(const char* title);

    // Shows the dialog: IDOK when the user chose a file, IDCANCEL for Cancel
    // or when the dialog failed (LastError tells which).
    virtual INT_PTR DoModal();
    // The common-dialog error of the last DoModal, 0 for OK or Cancel.
    DWORD LastError() const { return error_; }

    bool IsOpenDialog() const { return open_; }

    // After OK: the full path, its file name (from the file-name offset), the
    // extension without the dot, and the name without its extension.
    std::string GetPathName() const;
    std::string GetFileName() const;
    std::string GetFileExt() const;
    std::string GetFileTitle() const;
    // Where the file name starts within the path.
    WORD GetFileNameOffset() const { return m_ofn.nFileOffset; }

    // The filter in the dialog's form: each "|" a terminator, and two
    // terminators at the end.
    static std::string FilterPairs(const char* filter);

    OPENFILENAMEA m_ofn;

private:
    bool open_;
    DWORD error_ = 0;
    std::string defaultExtension_;
    std::string filter_;
    std::string title_;
    char fileName_[MAX_PATH] = {};
    char fileTitle_[MAX_PATH] = {};
};
