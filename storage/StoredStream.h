// Whole streams of a compound file moved in one transfer. A stream is read
// into memory whole, within a limit, and its records are parsed from there
// with every count and length checked against the bytes left; records are
// written field by field into memory and the stream is then written at once.
#pragma once

#include "foundation/VMemoryHandle.h"
#include "foundation/VMemoryObject.h"

#include <windows.h>

#include <cstdint>
#include <vector>

class VDirectory;

namespace StoredStream {

// The whole stream `name` of the directory's current storage; false when
// it is missing, cannot be read whole or is longer than `limit`.
bool ReadAll(const VDirectory& directory, const WCHAR* name, uint32_t limit, std::vector<uint8_t>& bytes);
// Replaces the stream `name` (made anew when it exists) with `size` bytes.
bool WriteAll(VDirectory& directory, const WCHAR* name, const void* data, uint32_t size);
// Removes a sub-storage or stream when it exists and makes the storage anew.
bool RecreateStorage(VDirectory& directory, const WCHAR* name);

} // namespace StoredStream

// Records written field by field into a growing memory block.
class StoredWriter {
public:
    StoredWriter();
    ~StoredWriter();
    StoredWriter(const StoredWriter&) = delete;
    StoredWriter& operator=(const StoredWriter&) = delete;

    VStream& Stream() { return m_stream; }
    bool Bytes(const void* data, uint32_t size) { return size == 0 || m_stream.Write(data, size) == size; }
    bool Long(int32_t value) { return m_stream.WriteLong(uint32_t(value)); }
    // False once a write has failed (the block could not grow).
    bool Good() const { return m_good; }
    void Fail() { m_good = false; }
    uint32_t Size() { return m_stream.GetPosition(); }
    const void* Data() const { return m_stream.LockedAddress(); }
    // Writes what was collected as the stream `name` of the current storage.
    bool WriteTo(VDirectory& directory, const WCHAR* name);

private:
    VMemoryHandle m_stream;
    bool m_good = true;
};

// Bounded reading of bytes read whole from a stream.
class StoredReader {
public:
    StoredReader(const uint8_t* data, uint32_t size);
    ~StoredReader();
    StoredReader(const StoredReader&) = delete;
    StoredReader& operator=(const StoredReader&) = delete;

    VStream& Stream() { return m_stream; }
    uint32_t Left() { return m_size - m_stream.GetPosition(); }
    uint32_t Position() { return m_stream.GetPosition(); }
    const uint8_t* Here() { return m_data + m_stream.GetPosition(); }
    bool Skip(uint32_t count);
    // False when fewer than 4 bytes are left.
    bool Long(int32_t& value);
    bool Bytes(void* destination, uint32_t count);

private:
    const uint8_t* m_data;
    uint32_t m_size;
    std::vector<uint8_t> m_empty;
    VMemoryObject m_stream;
};
