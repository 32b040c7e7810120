#include "foundation/VDirectory.h"

#include "foundation/VElementName.h"
#include "foundation/VOleFile.h"
#include "foundation/VOleFileLayout.h"
#include "framework/AfxMessageBox.h"
#include "framework/CWinApp.h"
#include "framework/ModalSeam.h"
#include "resources/resource.h"

#include <cstdio>
#include <string>

namespace {

// Mode bits that apply to the file only, never to its sub-storages.
constexpr DWORD kFileOnlyModeBits = STGM_CREATE | STGM_TRANSACTED | STGM_PRIORITY | STGM_DELETEONRELEASE;

const WCHAR kRootName[] = L"\\";
const WCHAR kParentName[] = L"..";

HWND MessageOwner()
{
    return AfxGetMainWindowHandle();
}

void ShowError(UINT captionId, const std::string& text)
{
    std::string caption = AfxLoadString(captionId);
    ModalSeam::ShowMessageBox(MessageOwner(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

UINT OpenErrorText(HRESULT result)
{
    switch (result) {
    case STG_E_SHAREVIOLATION:
        return IDS_STG_SHARE_VIOLATION;
    case STG_E_FILENOTFOUND:
    case STG_E_PATHNOTFOUND:
    case STG_E_INVALIDFUNCTION:
        return IDS_STG_FILE_NOT_FOUND;
    case STG_E_ACCESSDENIED:
    case STG_E_LOCKVIOLATION:
        return IDS_STG_ACCESS_DENIED;
    case STG_E_TOOMANYOPENFILES:
        return IDS_STG_TOO_MANY_OPEN_FILES;
    case STG_E_INSUFFICIENTMEMORY:
        return IDS_STG_INSUFFICIENT_MEMORY;
    case STG_E_INVALIDNAME:
        return IDS_STG_INVALID_NAME;
    case STG_E_SHAREREQUIRED:
        return IDS_STG_SHARE_REQUIRED;
    default:
        return 0;
    }
}

UINT CommitErrorText(HRESULT result)
{
    switch (result) {
    case STG_E_MEDIUMFULL:
        return IDS_STG_MEDIUM_FULL;
    case STG_E_TOOMANYOPENFILES:
        return IDS_STG_COMMIT_TOO_MANY_FILES;
    default:
        return IDS_STG_COMMIT_UNKNOWN;
    }
}

// Widens an ANSI path through the system's ANSI code page into `wide`
// (kMaxPathLength + 1 characters). False when it does not fit: a path cut
// short would name another file.
bool WidenPath(const char* path, WCHAR* wide)
{
    wide[0] = 0;
    if (!path)
        return false;
    if (path[0] == 0)
        return true;
    int length = ::MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (length <= 0 || std::size_t(length) > VDirectory::kMaxPathLength + 1)
        return false;
    return ::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, length) == length;
}

// A damaged file is refused as the document reader refuses one, before the
// system's storage can lose itself in it.
void ShowReadError()
{
    ShowError(IDS_DOC_READ_ERROR, AfxLoadString(IDS_DOC_READ_UNKNOWN));
}

bool AsksForWriting(DWORD mode)
{
    return (mode & (STGM_WRITE | STGM_READWRITE)) != 0;
}

// The path of the file behind a root storage; empty for a sub-storage or a
// storage in memory, whose names hold no path.
std::wstring FileOf(IStorage* storage)
{
    STATSTG stat = {};
    if (!storage || FAILED(storage->Stat(&stat, STATFLAG_DEFAULT)) || !stat.pwcsName)
        return std::wstring();
    std::wstring name(stat.pwcsName);
    ::CoTaskMemFree(stat.pwcsName);
    // Element names never hold a backslash or a colon; paths do.
    return name.find_first_of(L"\\:") == std::wstring::npos ? std::wstring() : name;
}

// A storage handed over for reading, whose file is damaged. One handed over
// for writing is left alone: what the file held is about to be replaced.
bool IsDamagedForReading(IStorage* storage, DWORD mode)
{
    if (AsksForWriting(mode))
        return false;
    std::wstring file = FileOf(storage);
    return !file.empty() && VOleFileLayout::CheckFile(file.c_str()) == VOleFileLayout::kDamaged;
}

} // namespace

VDirectory::VDirectory()
{
    RegisterOwnClass();
}

VDirectory::~VDirectory()
{
    if (BeginDestructorRelease())
        VDirectory::Release();
}

void VDirectory::Release()
{
    Clear();
    VObject::Release();
}

void VDirectory::Clear()
{
    // Sub-storages go before their parents, the root object last.
    while (!m_stack.empty())
        m_stack.pop_back();
    m_root.Reset();
}

VDirectory::OpenResult VDirectory::Open(const char* path, DWORD mode)
{
    Clear();
    if (!WidenPath(path, m_path)) {
        m_path[0] = 0;
        ShowOpenError(STG_E_INVALIDNAME);
        return kOpenFailed;
    }
    m_mode = mode & ~kFileOnlyModeBits;
    if (VOleFileLayout::CheckFile(m_path) == VOleFileLayout::kDamaged) {
        ShowReadError();
        return kOpenFailed;
    }

    VComPtr<IStorage> opened;
    HRESULT result = ::StgOpenStorage(m_path, nullptr, m_mode, nullptr, 0, opened.Put());
    bool wantsWriting = AsksForWriting(mode);
    bool triedCreating = FAILED(result) && wantsWriting && (mode & STGM_CREATE);
    if (triedCreating) {
        HRESULT openResult = result;
        result = ::StgCreateDocfile(m_path, mode, 0, opened.Put());
        // Creating can fail without naming a cause, as Wine does; the failed
        // open then names it (a file in use, a folder that is missing). A
        // file that was to be created never gets the not-a-compound-file
        // answer.
        if (result == E_FAIL && openResult != STG_E_FILEALREADYEXISTS)
            result = openResult;
    }

    if (SUCCEEDED(result) && opened) {
        VComPtr<IStorage> root = opened.Query<IStorage>(IID_IStorage);
        if (root) {
            m_root = opened.Query<IUnknown>(IID_IUnknown);
            m_stack.push_back(std::move(root));
            return kOpened;
        }
        result = E_NOINTERFACE;
    }

    Clear();
    if (result == STG_E_FILEALREADYEXISTS && !triedCreating)
        return kNotCompoundFile;
    ShowOpenError(result);
    return kOpenFailed;
}

void VDirectory::ShowOpenError(HRESULT result) const
{
    UINT textId = OpenErrorText(result);
    std::string text;
    if (textId) {
        text = AfxLoadString(textId);
    } else {
        char buffer[256];
        std::string format = AfxLoadString(IDS_STG_OPEN_ERROR_CODE);
        std::snprintf(buffer, sizeof buffer, format.c_str(), static_cast<unsigned long>(result));
        text = buffer;
    }
    ShowError(IDS_STG_FILE_OPEN_ERROR, text);
}

bool VDirectory::AttachUnknown(IUnknown* object, DWORD mode)
{
    Clear();
    m_path[0] = 0;
    m_mode = mode;
    m_root = VComPtr<IUnknown>::Retain(object);
    VComPtr<IStorage> storage = m_root.Query<IStorage>(IID_IStorage);
    if (!storage)
        return false;
    if (IsDamagedForReading(storage.Get(), mode)) {
        m_root.Reset();
        ShowReadError();
        return false;
    }
    m_stack.push_back(std::move(storage));
    return true;
}

bool VDirectory::AttachStorage(IStorage* storage, DWORD mode)
{
    Clear();
    m_path[0] = 0;
    m_mode = mode;
    if (!storage)
        return false;
    if (IsDamagedForReading(storage, mode)) {
        ShowReadError();
        return false;
    }
    m_stack.push_back(VComPtr<IStorage>::Retain(storage));
    return true;
}

bool VDirectory::ChangeDirectory(const WCHAR* name)
{
    if (CompareElementNames(name, kRootName)) {
        if (m_stack.empty())
            return false;
        while (m_stack.size() > 1)
            m_stack.pop_back();
        return true;
    }
    if (CompareElementNames(name, kParentName)) {
        if (m_stack.size() < 2)
            return false;
        m_stack.pop_back();
        return true;
    }
    IStorage* current = CurrentStorage();
    if (!current || !name)
        return false;
    VComPtr<IStorage> entered;
    if (FAILED(current->OpenStorage(name, nullptr, m_mode, nullptr, 0, entered.Put())) || !entered)
        return false;
    m_stack.push_back(std::move(entered));
    return true;
}

bool VDirectory::StorageExists(const WCHAR* name) const
{
    IStorage* current = CurrentStorage();
    if (!current || !name)
        return false;
    VComPtr<IStorage> storage;
    return SUCCEEDED(current->OpenStorage(name, nullptr, m_mode, nullptr, 0, storage.Put())) && storage;
}

bool VDirectory::CreateStorage(const WCHAR* name)
{
    IStorage* current = CurrentStorage();
    if (!current || !name)
        return false;
    VComPtr<IStorage> storage;
    return SUCCEEDED(current->CreateStorage(name, m_mode, 0, 0, storage.Put())) && storage;
}

bool VDirectory::DestroyElement(const WCHAR* name)
{
    IStorage* current = CurrentStorage();
    return current && name && SUCCEEDED(current->DestroyElement(name));
}

bool VDirectory::StreamExists(const WCHAR* name) const
{
    IStorage* current = CurrentStorage();
    if (!current || !name)
        return false;
    VComPtr<IStream> stream;
    return SUCCEEDED(current->OpenStream(name, nullptr, m_mode, 0, stream.Put())) && stream;
}

VOleFile* VDirectory::MakeFile(const WCHAR* name) const
{
    if (!CurrentStorage())
        return nullptr;
    VOleFile* file = new VOleFile();
    file->Init(this, name, false);
    return file;
}

bool VDirectory::Commit()
{
    // An attached storage has no root object: the bottom of the stack is the
    // storage it was given, and that is what gets committed.
    VComPtr<IStorage> root = m_root ? m_root.Query<IStorage>(IID_IStorage)
                                    : VComPtr<IStorage>::Retain(m_stack.empty() ? nullptr : m_stack.front().Get());
    HRESULT result = root ? root->Commit(STGC_DEFAULT) : STG_E_INVALIDPARAMETER;
    if (result == S_OK)
        return true;
    ShowError(IDS_STG_WRITE_ERROR, AfxLoadString(CommitErrorText(result)));
    return false;
}
