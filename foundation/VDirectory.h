// Navigates a compound file the way a shell navigates folders. The directory
// opens or creates the file by path, or takes a storage that OLE hands over;
// names are resolved in its current storage, which is the top of a stack
// whose bottom is the root storage. A single backslash returns to the root,
// ".." to the parent, any other name enters that sub-storage.
//
// Failing to open a file and failing to commit it are told to the user in a
// message box; every other failure is only a false result. A compound file
// whose sectors do not hold together (VOleFileLayout) is refused under "Read
// Error" before the system's storage reads it, since that storage can read
// on for ever in a damaged file.
#pragma once

#include "foundation/VComPtr.h"
#include "foundation/VObject.h"

#include <windows.h>
#include <objbase.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class VOleFile;

class VDirectory : public VObject {
    V_DECLARE_CLASS(VDirectory, VObject)
    V_DECLARE_NEW(VDirectory)

public:
    // Answers of Open. kNotCompoundFile is not zero, so a caller that only
    // tests for non-zero takes it for success; the directory then has no
    // current storage and every later operation fails.
    enum OpenResult : int {
        kOpenFailed = 0,
        kOpened = 1,
        kNotCompoundFile = 2, // the file exists but is not a compound file
    };

    // Longest path Open accepts, in characters without the terminator.
    static constexpr std::size_t kMaxPathLength = 255;

    VDirectory();
    ~VDirectory() override;
    void Release() override;

    // Opens the compound file at `path` (ANSI) with the STGM `mode`; when it
    // cannot be opened and the mode asks for writing with STGM_CREATE, the
    // file is created. Sub-storages and element tests use the mode without
    // STGM_CREATE, STGM_TRANSACTED, STGM_PRIORITY and STGM_DELETEONRELEASE.
    // Failures other than kNotCompoundFile are shown in a message box. A
    // damaged file is refused in every mode, never replaced.
    OpenResult Open(const char* path, DWORD mode);

    // For a file object OLE hands over: keeps it as root (with a reference of
    // its own) and enters its IStorage. True when it has one. When `mode`
    // only reads, the file behind the storage is checked first, and a
    // damaged one is refused.
    bool AttachUnknown(IUnknown* object, DWORD mode);
    // For a storage OLE hands over: it becomes the root storage (with a
    // reference of its own). True when `storage` is not null and, for
    // reading, its file is not damaged.
    bool AttachStorage(IStorage* storage, DWORD mode);

    bool ChangeDirectory(const WCHAR* name);

    bool StorageExists(const WCHAR* name) const;
    // Creates a sub-storage of the current storage without entering it.
    bool CreateStorage(const WCHAR* name);
    bool DestroyElement(const WCHAR* name);
    bool StreamExists(const WCHAR* name) const;

    // A new stream object bound to `name` in the current storage, not yet
    // open, without byte swap; null without a current storage. The caller
    // releases it, and closes it before the directory leaves that storage.
    VOleFile* MakeFile(const WCHAR* name) const;

    // Commits the file: the root object's storage, or for an attached
    // storage that storage itself. A failure is shown in a message box.
    bool Commit();

    IStorage* CurrentStorage() const { return m_stack.empty() ? nullptr : m_stack.back().Get(); }
    IUnknown* RootObject() const { return m_root.Get(); }
    DWORD Mode() const { return m_mode; }
    // The path given to Open, empty for an attached storage.
    const WCHAR* Path() const { return m_path; }
    // Storages on the stack: 1 at the root, 0 with none.
    std::size_t Depth() const { return m_stack.size(); }

private:
    void Clear();
    void ShowOpenError(HRESULT result) const;

    WCHAR m_path[kMaxPathLength + 1] = {};
    VComPtr<IUnknown> m_root;
    DWORD m_mode = 0;
    // Bottom: the root storage; top: the current storage.
    std::vector<VComPtr<IStorage>> m_stack;
};
