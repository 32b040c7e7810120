// Reading a whole picture file into memory, within the library's limit on
// file sizes, and writing one through a buffer that can also patch bytes
// already written. A file being written that is not committed is deleted
// when its writer goes, so a failed save leaves no half file behind. Past
// the first megabyte the bytes are written on a thread of their own while
// the next ones are made.
#pragma once

#include "imaging/FileWriteBehind.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace FileBytes {

// ImageResult code; `bytes` holds the file on success.
int ReadAll(const char* path, std::vector<uint8_t>* bytes);

} // namespace FileBytes

class FileSink {
public:
    FileSink() = default;
    ~FileSink();
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    // Creates (or empties) the file; ImageResult code.
    int Open(const char* path);
    bool Write(const void* data, size_t size);
    bool Byte(uint8_t value) { return Write(&value, 1); }
    bool U16(uint16_t value);  // little-endian
    bool U32(uint32_t value);
    bool Text(const char* text);
    // Writes `size` bytes at `offset` of the file (which may lie before the
    // end), then carries on at the end.
    bool WriteAt(uint64_t offset, const void* data, size_t size);
    // The same with bytes that are not copied: they must stay as they are
    // until the next WriteLentAt or Commit, which wait until they are
    // written, so that they are written while the next ones are made.
    bool WriteLentAt(uint64_t offset, const void* data, size_t size);
    // Bytes written so far (the end of the file).
    uint64_t Position() const { return written_ + buffer_.size(); }
    // Flushes and closes; the file stays. ImageResult code.
    int Commit();

private:
    bool Flush();
    // Starts the writer thread when there is none; false once failed.
    bool Behind();

    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::vector<char> path_;
    std::vector<uint8_t> buffer_;
    // The end of the bytes given to the writer, where the buffer's go.
    uint64_t written_ = 0;
    std::unique_ptr<FileWriteBehind> behind_;
    bool good_ = true;
};
