// A stream over a disk file named by a path, through the system's OpenFile
// record: every OpenFile call (open, create, exist test, delete) writes the
// path as the system resolved it back into the record, and the name part is
// found again after each call.
//
// Opening an existing file for writing does not truncate it: writing starts
// at position 0 and the bytes after the last one written keep their old
// values. A writer that replaces a file creates it first (Create) or sets
// its size (SetSize) before writing.
//
// Paths hold at most kMaxPathLength characters. A longer one is refused and
// the path stays as it was; it is never cut short, which would name another
// file.
//
// The file dialogs ask the user for a path with the filters of a file kind.
#pragma once

#include "foundation/VStream.h"

#include <windows.h>

#include <cstdint>

class VFile : public VStream {
    V_DECLARE_CLASS(VFile, VStream)
    V_DECLARE_NEW(VFile)
    V_DESTRUCTOR_RELEASES(VFile)

    // The kinds of file the dialogs offer; any other number offers all files.
    enum FileKind : int {
        kAllFiles = 0,
        kShapeFiles = 2,
        kTextFiles = 3,
        kTemplateFiles = 4,
        kTemplateOrChartFiles = 5,
        kMacChartFiles = 6,
    };

    static constexpr uint32_t kMaxPathLength = 127;

    VFile() { RegisterOwnClass(); }
    // Closes an open file.
    void Release() override;

    uint32_t DoOperation(VStreamOp op, void* buffer, uint32_t count) override;

    // Closes an open file, clears the path and, with a name, sets it as
    // SetFileName does. False when the name does not fit.
    bool Init(bool byteSwap, const char* fileName = nullptr);

    // Puts `name` in place of the path's name part, keeping the folder before
    // it (after Init the whole path is the name part). Refused (false) while
    // the file is open, for null, or when the result does not fit.
    bool SetFileName(const char* name);
    // Takes `path` whole; its name part starts after the last backslash
    // (without one, or with only a leading one, the whole path). False, and
    // the path kept, for null or a path that does not fit.
    bool SetPathName(const char* path);
    // Copy the path or its name part into `buffer` of `size` bytes, cut to
    // size - 1 characters and terminated; nothing for null or a size below 1.
    void GetPathName(char* buffer, int size) const;
    void GetFileName(char* buffer, int size) const;
    const char* PathName() const { return m_record.szPathName; }
    const char* FileName() const { return m_record.szPathName + m_nameOffset; }

    using VStream::Exists;
    // True when the path names an existing file (always while it is open).
    bool Exists();
    // Creates the file, or truncates it to 0 bytes, and closes it again.
    bool Create();
    // Closes the file when open and deletes it; true when it was deleted.
    bool Delete();

    // The open and save dialogs, titled `title`, offering the filters of
    // `kind` and starting from the current path. True when the user chose a
    // file and its path is now the file's path; Cancel changes nothing. A
    // chosen path that does not fit is refused with a message.
    bool ChooseFileToOpen(const char* title, int kind);
    bool ChooseFileToSave(const char* title, int kind);

    // The dialog filter ("|"-separated pairs) and the default extension of
    // a file kind (null for none).
    static const char* FilterFor(int kind);
    static const char* DefaultExtensionFor(int kind);

    HFILE Handle() const { return m_handle; }

private:
    uint32_t OpenForTransfer(uint32_t mode);
    void CloseFileHandle();
    bool HasHandleFor(uint32_t modeBits);
    // OpenFile on the current path with `style`; HFILE_ERROR on failure.
    HFILE CallOpenFile(UINT style);
    void FindNamePart();
    bool ChooseFile(bool open, const char* title, int kind);

    uint32_t GetFileSizeOf();
    uint32_t SetFileSizeOf(uint32_t size);
    uint32_t Tell();
    uint32_t Seek(uint32_t position);
    uint32_t WriteFileBytes(const void* data, uint32_t count);
    uint32_t ReadFileBytes(void* destination, uint32_t count);

    HFILE m_handle = 0;
    OFSTRUCT m_record = {};
    uint32_t m_nameOffset = 0; // where the name part starts in the path
};
