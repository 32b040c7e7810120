/*
 * Carries out stream operations on a disk file and keeps its path in an OFSTRUCT. Requests arrive
 * at DoOperation, which checks handle and mode before calling the private helpers and leaves the
 * rest to VStream; opening runs Exists, Create where needed, then CallOpenFile. The open state is
 * held twice, as m_handle here and as the mode in VStream, and both must change together.
 * m_nameOffset belongs to the path in m_record and is found again when the whole path is replaced.
 * A path must be set before the file is opened, created or deleted.
 */
#include "foundation/VFile.h"

#include "framework/AfxMessageBox.h"
#include "framework/CFileDialog.h"
#include "resources/resource.h"

#include <cstring>
#include <string>

static_assert(sizeof(OFSTRUCT) == 136, "the open record has the system's size");
// 127 characters and a terminator fill the 128 bytes, so a length checked against kMaxPathLength
// leaves room to copy length + 1.
static_assert(VFile::kMaxPathLength + 1 == sizeof(OFSTRUCT::szPathName), "the path fills the record's field");

namespace {

constexpr UINT kReadStyle = OF_READ | OF_SHARE_DENY_WRITE;         // 0x20
constexpr UINT kWriteStyle = OF_WRITE | OF_SHARE_EXCLUSIVE;        // 0x11
constexpr UINT kReadWriteStyle = OF_READWRITE | OF_SHARE_EXCLUSIVE; // 0x12

// Opening demands an existing file; saving demands only the folder, since the file may be new, and
// asks before one is replaced.
constexpr DWORD kOpenDialogFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;  // 0x1804
constexpr DWORD kSaveDialogFlags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY; // 0x806

HANDLE SystemHandle(HFILE file)
{
    // Widened with its sign, so HFILE_ERROR (-1) becomes INVALID_HANDLE_VALUE on 64-bit systems as
    // well.
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(file));
}

// Where the name starts in `path`: after the last backslash, unless there
// is none or only a leading one.
uint32_t NamePartOf(const char* path)
{
    const char* slash = std::strrchr(path, '\\');
    // In C:\DATA\A.OV2 the last backslash is at 7 and the name starts at 8; \A.OV2 gives 0.
    return slash && slash != path ? uint32_t(slash - path + 1) : 0;
}

// Whether the file is marked read-only. The system refuses to write such a
// file; Wine lets a process running as root do it, so it is asked here.
bool IsReadOnly(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information;
    return ::GetFileInformationByHandle(file, &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool IsReadOnly(const char* path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has every bit set: without the first test a missing file would count
    // as read-only and Create could not make a new one.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void CopyCut(const char* text, char* buffer, int size)
{
    if (!buffer || size < 1)
        return;
    size_t length = std::strlen(text);
    if (length > size_t(size - 1))
        length = size_t(size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

} // namespace

void VFile::Release()
{
    if (m_handle) {
        VStream::DoOperation(VStreamOp::Open, nullptr, kClosed);
        CloseFileHandle();
    }
    VStream::Release();
}

bool VFile::Init(bool byteSwap, const char* fileName)
{
    CloseFileHandle();
    std::memset(&m_record, 0, sizeof m_record);
    VStream::Init(byteSwap);
    m_record.cBytes = sizeof m_record;
    m_nameOffset = 0;
    return fileName ? SetFileName(fileName) : true;
}

bool VFile::SetFileName(const char* name)
{
    if (!name || IsOpenFor(kReadWrite))
        return false;
    const size_t length = std::strlen(name);
    if (m_nameOffset + length > kMaxPathLength)
        return false;
    // The offset stays as it is: at 8 in C:\DATA\A.OV2, the name B.OV2 gives C:\DATA\B.OV2.
    // Folders inside the new name count as part of the name until CallOpenFile looks for the name
    // part again.
    std::memcpy(m_record.szPathName + m_nameOffset, name, length + 1);
    return true;
}

bool VFile::SetPathName(const char* path)
{
    if (!path)
        return false;
    const size_t length = std::strlen(path);
    if (length > kMaxPathLength)
        return false;
    std::memcpy(m_record.szPathName, path, length + 1);
    m_nameOffset = NamePartOf(m_record.szPathName);
    return true;
}

void VFile::GetPathName(char* buffer, int size) const
{
    CopyCut(PathName(), buffer, size);
}

void VFile::GetFileName(char* buffer, int size) const
{
    CopyCut(FileName(), buffer, size);
}

void VFile::FindNamePart()
{
    m_nameOffset = NamePartOf(m_record.szPathName);
}

HFILE VFile::CallOpenFile(UINT style)
{
    // OpenFile writes the record's path field while it reads the name, so
    // it is given a copy; a failed call leaves the path as it was.
    char path[sizeof m_record.szPathName];
    std::memcpy(path, m_record.szPathName, sizeof path);
    path[sizeof path - 1] = '\0';
    if (!path[0])
        return HFILE_ERROR;
    const HFILE result = ::OpenFile(path, &m_record, style);
    m_record.szPathName[sizeof m_record.szPathName - 1] = '\0';
    if (result == HFILE_ERROR || !m_record.szPathName[0])
        std::memcpy(m_record.szPathName, path, sizeof path);
    // The resolved path can be longer than the one given: A.OV2 at offset 0 may become
    // C:\DATA\A.OV2, whose name starts at 8.
    FindNamePart();
    return result;
}

bool VFile::Exists()
{
    // A file held open exclusively cannot be tested by opening it again.
    if (m_handle)
        return true;
    // OF_EXIST opens the file and closes it again within the call, so no handle is left to close.
    return CallOpenFile(OF_EXIST) != HFILE_ERROR;
}

bool VFile::Create()
{
    // Asked by path beforehand, because OF_CREATE would already have emptied the file by the time
    // its handle could be tested.
    if (IsReadOnly(PathName()))
        return false;
    const HFILE created = CallOpenFile(OF_CREATE);
    if (created == HFILE_ERROR)
        return false;
    ::_lclose(created);
    return true;
}

bool VFile::Delete()
{
    // Comes first, because Exists answers true for a held handle without asking the disk.
    if (m_handle)
        Close();
    if (!Exists())
        return false;
    return CallOpenFile(OF_DELETE) != HFILE_ERROR;
}

// Drops only the system handle. Release and DoOperation pass kClosed to VStream before calling it,
// and Init runs VStream::Init afterwards. Zeroing m_handle makes a second call do nothing.
void VFile::CloseFileHandle()
{
    if (m_handle) {
        ::_lclose(m_handle);
        m_handle = 0;
    }
}

bool VFile::HasHandleFor(uint32_t modeBits)
{
    return m_handle != 0 && VStream::DoOperation(VStreamOp::TestMode, nullptr, modeBits) != 0;
}

// Closes a file still held, checks the mode, makes sure the file exists, opens it and only then
// records the mode in VStream. Each failure returns 0 before VStream is told of the new mode.
uint32_t VFile::OpenForTransfer(uint32_t mode)
{
    if (m_handle) {
        ReportError("VFile Is Already Open!\n");
        Close();
    }
    UINT style = 0;
    switch (mode & kOpenModeMask) {
    case kRead:
        style = kReadStyle;
        break;
    case kWrite:
        style = kWriteStyle;
        break;
    case kReadWrite:
        style = kReadWriteStyle;
        break;
    default:
        // Checked before a missing file is made for a mode that cannot open it.
        ReportError("Error Opening File.\n");
        return 0;
    }
    const bool wantsWriting = (mode & kWrite) != 0;
    if (!Exists()) {
        // Create's own answer is not needed: the second Exists below decides whether there is now
        // a file to open.
        if (wantsWriting)
            Create();
        if (!wantsWriting || !Exists()) {
            ReportError("Can't Open This File.\n");
            return 0;
        }
    }
    HFILE opened = CallOpenFile(style);
    if (opened != HFILE_ERROR && wantsWriting && IsReadOnly(SystemHandle(opened))) {
        ::_lclose(opened);
        opened = HFILE_ERROR;
    }
    if (opened == HFILE_ERROR) {
        m_handle = 0;
        ReportError("Error Opening File.\n");
        return 0;
    }
    m_handle = opened;
    VStream::DoOperation(VStreamOp::Open, nullptr, mode);
    return IsOpenFor(kReadWrite);
}

uint32_t VFile::GetFileSizeOf()
{
    DWORD high = 0;
    const DWORD size = ::GetFileSize(SystemHandle(m_handle), &high);
    // 0xFFFFFFFF can be a failure or the low half of a real size, so the last error tells them
    // apart. A size of 4 GB or more sets high and is refused, since the answer has 32 bits.
    if ((size == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) || high != 0) {
        ReportError("Error Retrieving the File Size.\n");
        return 0;
    }
    return size;
}

uint32_t VFile::SetFileSizeOf(uint32_t size)
{
    // The size is set at the handle itself; the position stays where it was.
    HANDLE file = SystemHandle(m_handle);
    // Given a place for the high half, SetFilePointer takes the low half as unsigned, so sizes and
    // positions from 2 GB up are not read as negative offsets.
    LONG positionHigh = 0;
    const DWORD position = ::SetFilePointer(file, 0, &positionHigh, FILE_CURRENT);
    LONG sizeHigh = 0;
    ::SetLastError(NO_ERROR);
    // INVALID_SET_FILE_POINTER is also the low half of a size of 0xFFFFFFFF, so the last error,
    // cleared beforehand, has to decide.
    const bool moved = ::SetFilePointer(file, LONG(size), &sizeHigh, FILE_BEGIN) != INVALID_SET_FILE_POINTER ||
                       ::GetLastError() == NO_ERROR;
    // SetEndOfFile cuts or extends at the current position, hence the move first; the call after
    // it goes back even when sizing failed.
    const bool sized = moved && ::SetEndOfFile(file);
    ::SetFilePointer(file, LONG(position), &positionHigh, FILE_BEGIN);
    if (!sized) {
        ReportError("Error Setting The File Size.\n");
        return 0;
    }
    return 1;
}

uint32_t VFile::Tell()
{
    const LONG position = ::_llseek(m_handle, 0, FILE_CURRENT);
    if (position == HFILE_ERROR) {
        ReportError("Error In Seek File Position.\n");
        return 0;
    }
    return uint32_t(position);
}

// Answers the position held before the move: from 100 to 40 gives 100. A seek to the present
// position returns early with that same value.
uint32_t VFile::Seek(uint32_t position)
{
    const LONG before = ::_llseek(m_handle, 0, FILE_CURRENT);
    if (before == HFILE_ERROR) {
        ReportError("Error In Seek File Position.\n");
        return 0;
    }
    if (uint32_t(before) == position)
        return position;
    // _llseek takes a signed offset, so anything above LONG_MAX is refused before the cast could
    // turn it negative.
    if (position > uint32_t(LONG_MAX) || ::_llseek(m_handle, LONG(position), FILE_BEGIN) == HFILE_ERROR) {
        ReportError("Error In Seek File Position.\n");
        return 0;
    }
    return uint32_t(before);
}

uint32_t VFile::WriteFileBytes(const void* data, uint32_t count)
{
    // A write of no bytes would cut the file off at the position.
    if (!data || count == 0 || count > uint32_t(LONG_MAX))
        return 0;
    const LONG written = ::_hwrite(m_handle, static_cast<LPCCH>(data), LONG(count));
    return written == HFILE_ERROR ? 0 : uint32_t(written);
}

uint32_t VFile::ReadFileBytes(void* destination, uint32_t count)
{
    if (!destination || count == 0 || count > uint32_t(LONG_MAX))
        return 0;
    const LONG read = ::_hread(m_handle, destination, LONG(count));
    return read == HFILE_ERROR ? 0 : uint32_t(read);
}

// Tests handle and mode on behalf of the helpers, which use m_handle unchecked; a refused
// operation answers 0.
uint32_t VFile::DoOperation(VStreamOp op, void* buffer, uint32_t count)
{
    switch (op) {
    case VStreamOp::Open:
        if (count & kReadWrite)
            return OpenForTransfer(count);
        if ((count & kOpenModeMask) != kClosed)
            return 0;
        // Closing a file that is not open skips this and still answers 1.
        if (m_handle) {
            VStream::DoOperation(VStreamOp::Open, nullptr, kClosed);
            CloseFileHandle();
        }
        return m_handle ? 0 : 1;
    case VStreamOp::TestMode:
        return HasHandleFor(count);
    case VStreamOp::Exists:
        return Exists();
    case VStreamOp::GetSize:
        return m_handle ? GetFileSizeOf() : 0;
    case VStreamOp::SetSize:
        return HasHandleFor(kWrite) ? SetFileSizeOf(count) : 0;
    case VStreamOp::Tell:
        return m_handle ? Tell() : 0;
    case VStreamOp::Seek:
        return m_handle ? Seek(count) : 0;
    case VStreamOp::WriteBytes:
        return HasHandleFor(kWrite) ? WriteFileBytes(buffer, count) : 0;
    case VStreamOp::ReadBytes:
        return HasHandleFor(kRead) ? ReadFileBytes(buffer, count) : 0;
    default:
        return VStream::DoOperation(op, buffer, count);
    }
}

const char* VFile::FilterFor(int kind)
{
    switch (kind) {
    case kShapeFiles:
        return "All Files (*.*)|*.*|Glyphery! Shapes|*.GLY||";
    case kTextFiles:
        return "Text Files (*.txt)|*.TXT|All Files (*.*)|*.*||";
    case kTemplateFiles:
        return "Template Files (*.ovt)|*.OVT|All Files (*.*)|*.*||";
    case kTemplateOrChartFiles:
        return "Template Files (*.ovt)|*.OVT|Orvanta Files (*.ov2)|*.OV2|All Files (*.*)|*.*||";
    case kMacChartFiles:
        return "Orvanta Mac Files (*.ov2)|*.OV2|All Files (*.*)|*.*||";
    default:
        return "All Files (*.*)|*.*||";
    }
}

const char* VFile::DefaultExtensionFor(int kind)
{
    switch (kind) {
    case kTextFiles:
        return "TXT";
    case kTemplateFiles:
    case kTemplateOrChartFiles:
        return "OVT";
    case kMacChartFiles:
        return "OV2";
    default:
        return nullptr;
    }
}

bool VFile::ChooseFileToOpen(const char* title, int kind)
{
    return ChooseFile(true, title, kind);
}

bool VFile::ChooseFileToSave(const char* title, int kind)
{
    return ChooseFile(false, title, kind);
}

bool VFile::ChooseFile(bool open, const char* title, int kind)
{
    CFileDialog dialog(open, open ? nullptr : DefaultExtensionFor(kind), PathName(),
                       open ? kOpenDialogFlags : kSaveDialogFlags, FilterFor(kind), nullptr);
    dialog.SetTitle(title);
    if (dialog.DoModal() != IDOK)
        return false;
    const std::string path = dialog.GetPathName();
    // Checked before m_record is touched, so a refusal keeps the old path.
    if (path.size() > kMaxPathLength) {
        AfxMessageBox(IDS_STG_INVALID_NAME, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::memcpy(m_record.szPathName, path.c_str(), path.size() + 1);
    // An offset beyond the path's end is not used; the name part is then found from the last
    // backslash.
    m_nameOffset = dialog.GetFileNameOffset() <= path.size() ? dialog.GetFileNameOffset() : NamePartOf(path.c_str());
    return true;
}
