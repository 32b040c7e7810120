// Reading a whole picture file into memory, within the library's limit on
// file sizes, and writing one through a buffer that can also patch bytes
// already written. A file being written that is not committed is deleted
// when its writer goes, so a failed save leaves no half file behind.
#pragma once

#include <windows.h>

#include <cstdint>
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
    // Bytes written so far (the end of the file).
    uint64_t Position() const { return written_ + buffer_.size(); }
    // Flushes and closes; the file stays. ImageResult code.
    int Commit();

private:
    bool Flush();

    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::vector<char> path_;
    std::vector<uint8_t> buffer_;
    uint64_t written_ = 0;
    bool good_ = true;
};
