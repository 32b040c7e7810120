/*
 * Reads a whole file into a vector, and writes one through a buffer of a megabyte that goes to a
 * FileWriteBehind when it is full. In FileSink the bytes flow from Write into buffer_ and through
 * Flush to the writer, while written_ marks the offset where the buffer will land. Once good_ is
 * false, later writes return false. Open comes first and Commit last: a sink destroyed with its
 * file still open deletes that file.
 */
#include "imaging/FileBytes.h"

#include "imaging/ImageLimits.h"
#include "imaging/ImageResult.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes gathered before they go to the file: large enough that few writes
// are made, each while the next bytes are made.
constexpr size_t kBufferSize = size_t(1) << 20;

// A file handle closed when it goes.
class OwnedFile {
public:
    explicit OwnedFile(HANDLE handle) : handle_(handle) {}
    ~OwnedFile()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    OwnedFile(const OwnedFile&) = delete;
    OwnedFile& operator=(const OwnedFile&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

namespace FileBytes {

int ReadAll(const char* path, std::vector<uint8_t>* bytes)
{
    OwnedFile file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE)
        return ImageResult::kCannotOpen;
    DWORD high = 0;
    const DWORD low = ::GetFileSize(file.Get(), &high);
    // 0xFFFFFFFF can also be the low half of a real size, so only the last error tells a failure
    // from it.
    if (low == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR)
        return ImageResult::kReadFailed;
    const uint64_t size = uint64_t(high) << 32 | low;
    if (size > ImageLimits::kLargestFileBytes)
        return ImageResult::kTooLarge;
    std::vector<uint8_t> read;
    try {
        // The size has passed the limit by now, so a huge file is refused before memory is asked
        // for.
        read.resize(size_t(size));
    } catch (...) {
        return ImageResult::kNoMemory;
    }
    size_t done = 0;
    while (done < read.size()) {
        DWORD got = 0;
        const DWORD want = DWORD(std::min<size_t>(read.size() - done, 1 << 24));
        // A read of zero bytes means that the file ended before its stated size; without this test
        // the loop would not end.
        if (!::ReadFile(file.Get(), read.data() + done, want, &got, nullptr) || got == 0)
            return ImageResult::kReadFailed;
        done += got;
    }
    // The caller's vector changes only here, so a failed read leaves it as it was.
    bytes->swap(read);
    return ImageResult::kOk;
}

} // namespace FileBytes

FileSink::~FileSink()
{
    if (file_ == INVALID_HANDLE_VALUE)
        return;
    // The order matters: waiting pieces are dropped, the thread is joined while the handle it uses
    // is still open, and the file is closed before it is deleted, since it was opened without
    // sharing.
    if (behind_)
        behind_->Abandon();
    behind_.reset();
    ::CloseHandle(file_);
    ::DeleteFileA(path_.data());
}

int FileSink::Open(const char* path)
{
    if (file_ != INVALID_HANDLE_VALUE || !path)
        return ImageResult::kCannotOpen;
    // A file already there is written over in place and cut to its new
    // length at the end, which spares the system freeing its room to find
    // it again.
    file_ = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE)
        return ImageResult::kCannotOpen;
    // The terminating null is copied too, because path_.data() is later passed as a C string.
    path_.assign(path, path + std::strlen(path) + 1);
    buffer_.reserve(kBufferSize);
    return ImageResult::kOk;
}

bool FileSink::Behind()
{
    if (!behind_) {
        try {
            behind_ = std::make_unique<FileWriteBehind>(file_);
        } catch (...) {
            good_ = false;
        }
    }
    return good_;
}

bool FileSink::Flush()
{
    if (!good_ || file_ == INVALID_HANDLE_VALUE)
        return false;
    if (buffer_.empty())
        return true;
    // The offset is taken and written_ moved on before Give, which swaps the buffer away and with
    // it the size.
    const uint64_t at = written_;
    written_ += buffer_.size();
    good_ = Behind() && behind_->Give(at, buffer_);
    buffer_.clear();
    // Give may hand back a used buffer or one with no memory, so the room is made up here.
    if (buffer_.capacity() < kBufferSize)
        buffer_.reserve(kBufferSize);
    return good_;
}

bool FileSink::Write(const void* data, size_t size)
{
    if (!good_ || file_ == INVALID_HANDLE_VALUE)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Flushing first keeps the order: the buffered bytes belong before this block, and written_
    // must be their end when the block is placed.
    if (size >= kBufferSize) {
        // A large block goes to the writer as it is.
        if (!Flush() || !Behind())
            return false;
        good_ = behind_->Write(written_, bytes, size);
        written_ += size;
        return good_;
    }
    while (size > 0) {
        // A full buffer is flushed only when more bytes come, so a file of exactly one megabyte
        // written in small parts still needs no thread.
        if (buffer_.size() >= kBufferSize && !Flush())
            return false;
        const size_t room = kBufferSize - buffer_.size();
        const size_t part = size < room ? size : room;
        buffer_.insert(buffer_.end(), bytes, bytes + part);
        bytes += part;
        size -= part;
    }
    return true;
}

bool FileSink::U16(uint16_t value)
{
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    return Write(bytes, 2);
}

bool FileSink::U32(uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return Write(bytes, 4);
}

bool FileSink::Text(const char* text)
{
    return Write(text, std::strlen(text));
}

bool FileSink::WriteAt(uint64_t offset, const void* data, size_t size)
{
    if (!good_ || file_ == INVALID_HANDLE_VALUE)
        return false;
    // Bytes still in the buffer are changed there.
    if (offset >= written_ && offset + size <= written_ + buffer_.size()) {
        std::memcpy(buffer_.data() + (offset - written_), data, size);
        return true;
    }
    // The buffer goes out first, so that a patch overlapping it is written after it and wins.
    if (!Flush() || !Behind())
        return false;
    good_ = behind_->Write(offset, data, size);
    // A patch before the end leaves the end where it was; one that reaches past it moves the end.
    written_ = std::max(written_, offset + size);
    return good_;
}

bool FileSink::WriteLentAt(uint64_t offset, const void* data, size_t size)
{
    if (!Flush() || !Behind())
        return false;
    good_ = behind_->Lend(offset, data, size);
    written_ = std::max(written_, offset + size);
    return good_;
}

int FileSink::Commit()
{
    if (file_ == INVALID_HANDLE_VALUE)
        return ImageResult::kWriteFailed;
    bool written = good_;
    // With no failure and no writer, nothing has left the buffer: written_ is 0 and the buffer is
    // the whole file.
    if (written && !behind_) {
        // A small file, written at once.
        size_t done = 0;
        while (written && done < buffer_.size()) {
            DWORD wrote = 0;
            written = ::WriteFile(file_, buffer_.data() + done, DWORD(buffer_.size() - done), &wrote, nullptr) &&
                      wrote > 0;
            done += wrote;
        }
    } else if (written) {
        written = Flush() && behind_->Finish();
    }
    // Joins the thread, so that nothing is written after the file is cut to length.
    behind_.reset();
    LARGE_INTEGER end;
    end.QuadPart = LONGLONG(Position());
    // An existing file was opened without being emptied: if it held 5000 bytes and 3000 were
    // written, the last 2000 are cut off here.
    written = written && ::SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file_);
    const bool closed = ::CloseHandle(file_) != FALSE;
    // Marks the file as dealt with, so the destructor does not delete it.
    file_ = INVALID_HANDLE_VALUE;
    if (!written || !closed) {
        ::DeleteFileA(path_.data());
        return ImageResult::kWriteFailed;
    }
    return ImageResult::kOk;
}
