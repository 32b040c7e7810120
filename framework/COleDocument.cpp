/*
 * Keeps a document's root storage matched to the file it belongs to. With compound files, a
 * successful open or save leaves a storage set through SetRootStorage, which holds one reference
 * and clears the path, so rootPath_ is filled in only after that call. Saving compares this path
 * with the target to choose between emptying the open storage and opening or creating another. The
 * storages opened here are transacted, and the caller writes and commits. The document also owns
 * its container items and deletes them before it lets the storage go.
 */
#include "framework/COleDocument.h"

#include "framework/AfxMessageBox.h"
#include "framework/COleClientItem.h"
#include "framework/CView.h"
#include "resources/resource.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::wstring Widen(const char* text)
{
    // With -1 the count includes the closing null: "abc" gives 4, and the fourth character is cut
    // off again below. A failed conversion gives an empty string, which the callers take as
    // failure.
    int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(size_t(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
    wide.resize(size_t(length - 1));
    return wide;
}

void ReportFile(UINT messageId, const char* path)
{
    std::string text = AfxLoadString(messageId);
    size_t mark = text.find("%1");
    if (mark != std::string::npos)
        text.replace(mark, 2, path);
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

std::string FullPath(const char* path)
{
    char full[MAX_PATH * 4];
    // On success the count leaves out the null; when the buffer is too small it is the size
    // needed, so a count at or above the buffer size means failure.
    DWORD length = ::GetFullPathNameA(path, sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full)
        return std::string();
    return std::string(full, length);
}

// Only `b` is made absolute here, as `a` is a full path stored earlier. Case is ignored, and an
// empty path on either side matches nothing, so a storage without a path is not reused for a save.
bool SamePath(const std::string& a, const char* b)
{
    std::string full = FullPath(b);
    return !a.empty() && !full.empty() && ::lstrcmpiA(a.c_str(), full.c_str()) == 0;
}

} // namespace

IMPLEMENT_RUNTIME_CLASS(COleDocument, CDocument)

COleDocument::COleDocument() = default;

COleDocument::~COleDocument()
{
    // Each item leaves the list as it is deleted.
    while (!items_.empty())
        items_.back()->Delete();
    SetRootStorage(nullptr);
}

void COleDocument::AddItem(COleClientItem* item)
{
    if (item && std::find(items_.begin(), items_.end(), item) == items_.end())
        items_.push_back(item);
}

void COleDocument::RemoveItem(COleClientItem* item)
{
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
}

COleClientItem* COleDocument::GetInPlaceActiveItem(const CWnd* view) const
{
    for (COleClientItem* item : items_)
        if (item->IsInPlaceActive() && static_cast<const CWnd*>(item->GetActiveView()) == view)
            return item;
    return nullptr;
}

void COleDocument::ItemsLoseView(const CView* view)
{
    // Closing comes first, as the item is found through the view it is still tied to.
    if (COleClientItem* active = GetInPlaceActiveItem(view))
        active->Close();
    // The loop runs over a copy, so an item leaving the list meanwhile does not upset it.
    for (COleClientItem* item : std::vector<COleClientItem*>(items_))
        item->ForgetView(view);
}

void COleDocument::SetRootStorage(IStorage* storage)
{
    // The new reference is taken before the old one is dropped, so passing the storage already
    // held cannot free it.
    if (storage)
        storage->AddRef();
    if (rootStorage_)
        rootStorage_->Release();
    rootStorage_ = storage;
    rootPath_.clear();
    rootWritable_ = false;
    if (storage) {
        STATSTG stat = {};
        // STGM_READ is zero, so only the write bits can be tested. A storage whose mode cannot be
        // read counts as read-only.
        if (SUCCEEDED(storage->Stat(&stat, STATFLAG_NONAME)))
            rootWritable_ = (stat.grfMode & (STGM_WRITE | STGM_READWRITE)) != 0;
    }
}

bool COleDocument::OpenRootStorage(const char* path)
{
    std::wstring wide = Widen(path);
    if (wide.empty())
        return false;

    // Transacted, so nothing reaches the file before a commit; read-only
    // when the file cannot be written.
    const DWORD modes[] = {
        STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
        STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
    };
    HRESULT result = E_FAIL;
    for (DWORD mode : modes) {
        IStorage* storage = nullptr;
        result = ::StgOpenStorage(wide.c_str(), nullptr, mode, nullptr, 0, &storage);
        if (SUCCEEDED(result) && storage) {
            SetRootStorage(storage);
            // SetRootStorage took a reference of its own, so the one from StgOpenStorage is given
            // back.
            storage->Release();
            rootPath_ = FullPath(path);
            return true;
        }
        // A file that is missing or no compound file would fail read-only too, so the second mode
        // is tried only after other errors, such as denied access.
        if (result == STG_E_FILEALREADYEXISTS || result == STG_E_FILENOTFOUND ||
            result == STG_E_PATHNOTFOUND)
            break;
    }
    ReportFile(result == STG_E_FILEALREADYEXISTS ? IDS_FW_NOT_A_DOCUMENT : IDS_FW_CANNOT_OPEN, path);
    return false;
}

bool COleDocument::OnOpenDocument(const char* path)
{
    if (!compoundFile_)
        return CDocument::OnOpenDocument(path);
    if (!path || !*path)
        return false;

    // Open first, so a file that cannot be opened leaves the document as it was.
    IStorage* previous = rootStorage_;
    const std::string previousPath = rootPath_;
    // Held across the call so that the old storage can be put back on failure; its path is kept as
    // well, since SetRootStorage clears it.
    if (previous)
        previous->AddRef();
    if (!OpenRootStorage(path)) {
        SetRootStorage(previous);
        rootPath_ = previousPath;
        if (previous)
            previous->Release();
        return false;
    }
    if (previous)
        previous->Release();

    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

// Needs a root storage already set. A false result may leave some elements destroyed, which is why
// the callers revert afterwards.
bool COleDocument::EmptyRootStorage()
{
    IEnumSTATSTG* elements = nullptr;
    if (FAILED(rootStorage_->EnumElements(0, nullptr, 0, &elements)) || !elements)
        return false;
    // The names are collected before anything is destroyed, so the enumeration does not run over a
    // storage that is changing. OLE allocates each name, and it is freed here.
    std::vector<std::wstring> names;
    STATSTG stat;
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        if (stat.pwcsName) {
            names.emplace_back(stat.pwcsName);
            ::CoTaskMemFree(stat.pwcsName);
        }
    }
    elements->Release();
    for (const std::wstring& name : names) {
        if (FAILED(rootStorage_->DestroyElement(name.c_str())))
            return false;
    }
    return true;
}

bool COleDocument::OnSaveDocument(const char* path)
{
    if (!compoundFile_)
        return CDocument::OnSaveDocument(path);
    if (!path || !*path)
        return false;

    // The storage is reused only for the file it came from: after a copy
    // saved elsewhere, or a save elsewhere that failed, it belongs to another
    // file than the document's name.
    if (rootStorage_ && rootWritable_ && SamePath(rootPath_, path)) {
        if (EmptyRootStorage())
            return true;
        // Brings back the elements already destroyed; the save then goes on by opening the file
        // again.
        rootStorage_->Revert();
    }

    std::wstring wide = Widen(path);
    if (wide.empty())
        return false;
    // The file open in this document must be let go before it can be opened
    // again for writing.
    if (rootStorage_ && SamePath(rootPath_, path))
        SetRootStorage(nullptr);

    const DWORD mode = STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE;
    IStorage* storage = nullptr;
    HRESULT result = E_FAIL;
    // An existing compound file is emptied inside its transaction, so that
    // it keeps its contents until the new ones are committed; creating it
    // afresh would cut it short at once.
    if (::StgIsStorageFile(wide.c_str()) == S_OK) {
        result = ::StgOpenStorage(wide.c_str(), nullptr, mode, nullptr, 0, &storage);
        if (SUCCEEDED(result) && storage) {
            SetRootStorage(storage);
            storage->Release();
            rootPath_ = FullPath(path);
            if (EmptyRootStorage())
                return true;
            rootStorage_->Revert();
            // After this failure the document has no root storage, so a later save has to open the
            // file anew.
            SetRootStorage(nullptr);
            ReportFile(IDS_FW_CANNOT_SAVE, path);
            return false;
        }
    } else {
        // Reached for a missing file and for one in another format; STGM_CREATE replaces the
        // latter.
        result = ::StgCreateDocfile(wide.c_str(), STGM_CREATE | mode, 0, &storage);
    }
    if (FAILED(result) || !storage) {
        ReportFile(IDS_FW_CANNOT_SAVE, path);
        return false;
    }
    SetRootStorage(storage);
    storage->Release();
    rootPath_ = FullPath(path);
    return true;
}

bool COleDocument::RootStorageIsFor(const char* path) const
{
    return rootStorage_ && path && SamePath(rootPath_, path);
}

bool COleDocument::ReopenRootStorage(const char* path)
{
    // Let go first, since the sharing mode of the open storage could block opening the same file
    // again.
    SetRootStorage(nullptr);
    return path && *path && OpenRootStorage(path);
}

void COleDocument::OnCloseDocument()
{
    SetRootStorage(nullptr);
    CDocument::OnCloseDocument();
}
