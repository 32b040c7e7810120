/*
 * Carries the stream operations over to one IStream inside a compound file. DoOperation is the
 * main entry: it checks the state, then calls the element helpers, which work on m_parent and
 * m_name, or the stream helpers, which work on m_stream. A non-null m_stream means open, and the
 * element helpers refuse to run in that state. The open mode is handed to VStream, and
 * HasStreamFor asks for it back before each transfer. Init or InitOnStorage must come before any
 * open.
 */
#include "foundation/VOleFile.h"

#include "foundation/VDirectory.h"

namespace {

constexpr DWORD kReadAccess = STGM_READ | STGM_SHARE_EXCLUSIVE;        // 0x10
constexpr DWORD kWriteAccess = STGM_WRITE | STGM_SHARE_EXCLUSIVE;      // 0x11
constexpr DWORD kReadWriteAccess = STGM_READWRITE | STGM_SHARE_EXCLUSIVE; // 0x12

// A mode other than kWrite and kReadWrite, zero included, ends up as read access.
DWORD AccessFor(uint32_t mode)
{
    switch (mode) {
    case VStream::kWrite:
        return kWriteAccess;
    case VStream::kReadWrite:
        return kReadWriteAccess;
    default:
        return kReadAccess;
    }
}

} // namespace

void VOleFile::Release()
{
    if (m_stream)
        Close();
    // Reset even if Close left the stream in place, and before the parent pointer is dropped.
    m_stream.Reset();
    m_parent = nullptr;
    VStream::Release();
}

bool VOleFile::Init(const VDirectory* directory, const WCHAR* name, bool byteSwap)
{
    return InitOnStorage(directory ? directory->CurrentStorage() : nullptr, name, byteSwap);
}

bool VOleFile::InitOnStorage(IStorage* storage, const WCHAR* name, bool byteSwap)
{
    // Binding again drops a stream still open under the former name. The members are set even when
    // the answer is false; after a null storage the m_parent tests elsewhere refuse the work.
    m_stream.Reset();
    bool named = CopyElementName(m_name, name);
    m_parent = storage;
    VStream::Init(byteSwap);
    return storage != nullptr && named;
}

bool VOleFile::StreamExists()
{
    // An open stream is held with exclusive sharing, so a probe of the same name would fail and
    // look like a missing stream.
    if (!m_parent || m_stream || !m_name[0])
        return false;
    VComPtr<IStream> probe;
    if (SUCCEEDED(m_parent->OpenStream(m_name, nullptr, kReadAccess, 0, probe.Put())) && probe)
        return true;
    // Storage opened only for writing refuses a read open, so write access is tried before the
    // stream counts as missing.
    return SUCCEEDED(m_parent->OpenStream(m_name, nullptr, kWriteAccess, 0, probe.Put())) && probe;
}

bool VOleFile::CreateStream()
{
    if (!m_parent || m_stream || !m_name[0])
        return false;
    // The new stream is let go on return; kept open, it would block the exclusive opens that
    // follow.
    VComPtr<IStream> created;
    return SUCCEEDED(m_parent->CreateStream(m_name, kReadWriteAccess, 0, 0, created.Put())) && created;
}

bool VOleFile::DestroyStream()
{
    if (!m_parent || m_stream || !m_name[0])
        return false;
    return SUCCEEDED(m_parent->DestroyElement(m_name));
}

bool VOleFile::OpenStream(uint32_t mode)
{
    if (!m_parent || !m_name[0])
        return false;
    HRESULT result = m_parent->OpenStream(m_name, nullptr, AccessFor(mode), 0, m_stream.Put());
    if (FAILED(result))
        m_stream.Reset();
    return m_stream.Get() != nullptr;
}

uint32_t VOleFile::ReadStream(void* destination, uint32_t count)
{
    ULONG read = 0;
    if (!m_stream || !destination || FAILED(m_stream->Read(destination, count, &read)))
        return 0;
    return read;
}

uint32_t VOleFile::WriteStream(const void* data, uint32_t count)
{
    ULONG written = 0;
    if (!m_stream || !data || FAILED(m_stream->Write(data, count, &written)))
        return 0;
    return written;
}

uint32_t VOleFile::SeekStream(uint32_t offset, uint32_t origin)
{
    if (!m_stream || origin > STREAM_SEEK_END)
        return 0;
    LARGE_INTEGER move;
    move.QuadPart = LONGLONG(offset); // high part 0: offsets never go backwards
    ULARGE_INTEGER position;
    position.QuadPart = 0;
    if (FAILED(m_stream->Seek(move, origin, &position)))
        return 0;
    return position.LowPart;
}

bool VOleFile::SetStreamSize(uint32_t size)
{
    if (!m_stream)
        return false;
    ULARGE_INTEGER newSize;
    newSize.QuadPart = size;
    return SUCCEEDED(m_stream->SetSize(newSize));
}

uint32_t VOleFile::GetStreamSize()
{
    // The size is found by moving to the end, so the position is saved and put back: at 100 in a
    // stream of 4096 bytes this returns 4096 and leaves the position at 100.
    uint32_t position = SeekStream(0, STREAM_SEEK_CUR);
    uint32_t size = SeekStream(0, STREAM_SEEK_END);
    SeekStream(position, STREAM_SEEK_SET);
    return size;
}

bool VOleFile::HasStreamFor(uint32_t modeBits)
{
    return m_stream && VStream::DoOperation(VStreamOp::TestMode, nullptr, modeBits) != 0;
}

uint32_t VOleFile::OpenForTransfer(uint32_t mode)
{
    // An open stream is reported but does not stop the call: it is closed and the new open goes
    // on.
    if (m_stream) {
        ReportError("VOleFile Is Already Open!\n");
        CloseStream();
        VStream::DoOperation(VStreamOp::Open, nullptr, kClosed);
    }
    bool wantsWriting = (mode & kWrite) != 0;
    if (!StreamExists()) {
        if (wantsWriting)
            CreateStream();
        // The second probe confirms that creation worked, since CreateStream's own result is
        // ignored.
        if (!wantsWriting || !StreamExists()) {
            ReportError("Can't create the stream!");
            return 0;
        }
    }
    // Only the masked bits choose the access, while VStream below receives the whole mode.
    if (!OpenStream(mode & kOpenModeMask)) {
        ReportError("This Stream won't open!");
        return 0;
    }
    VStream::DoOperation(VStreamOp::Open, nullptr, mode);
    return HasStreamFor(kReadWrite);
}

uint32_t VOleFile::DoOperation(VStreamOp op, void* buffer, uint32_t count)
{
    switch (op) {
    case VStreamOp::Open:
        // For Open, count carries the mode: read or write bits open, kClosed closes, and other
        // values answer 0.
        if (count & kReadWrite)
            return OpenForTransfer(count);
        if (count != kClosed)
            return 0;
        if (m_stream) {
            VStream::DoOperation(VStreamOp::Open, nullptr, kClosed);
            CloseStream();
        }
        // Closing a stream that is already closed also answers 1.
        return m_stream ? 0 : 1;
    case VStreamOp::TestMode:
        return HasStreamFor(count);
    case VStreamOp::Exists:
        return StreamExists();
    case VStreamOp::GetSize:
        return m_stream ? GetStreamSize() : 0;
    case VStreamOp::SetSize:
        if (!HasStreamFor(kWrite))
            return 0;
        if (!SetStreamSize(count)) {
            ReportError("Failed to set file size");
            return 0;
        }
        return 1;
    case VStreamOp::Tell:
        return m_stream ? SeekStream(0, STREAM_SEEK_CUR) : 0;
    case VStreamOp::Seek:
        // Unlike the other streams this answers 0, not the former position.
        if (m_stream)
            SeekStream(count, STREAM_SEEK_SET);
        return 0;
    case VStreamOp::WriteBytes:
        return HasStreamFor(kWrite) ? WriteStream(buffer, count) : 0;
    case VStreamOp::ReadBytes:
        return HasStreamFor(kRead) ? ReadStream(buffer, count) : 0;
    default:
        return VStream::DoOperation(op, buffer, count);
    }
}
