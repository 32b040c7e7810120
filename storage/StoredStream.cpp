/*
 * Moves whole streams between a directory and memory, and gives records a growing block to be
 * written into and a bounded view to be parsed from. A writer opens its memory stream on
 * construction, collects fields and passes them to WriteAll in one transfer. A reader keeps the
 * caller's pointer, so those bytes must outlive it.
 */
#include "storage/StoredStream.h"

#include "foundation/VDirectory.h"
#include "foundation/VOleFile.h"

#include <new>

namespace StoredStream {

bool ReadAll(const VDirectory& directory, const WCHAR* name, uint32_t limit, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    VOleFile* file = directory.MakeFile(name);
    if (!file)
        return false;
    bool read = false;
    if (file->Open(VStream::kRead) != 0) {
        const uint32_t size = file->GetSize();
        // Tested before the resize, so an oversized stream costs no allocation; one of exactly
        // `limit` bytes is still read.
        if (size <= limit) {
            try {
                bytes.resize(size);
                read = size == 0 || file->Read(bytes.data(), size) == size;
            } catch (const std::bad_alloc&) {
                read = false;
            }
        }
        file->Close();
    }
    file->Release();
    if (!read)
        bytes.clear();
    return read;
}

bool WriteAll(VDirectory& directory, const WCHAR* name, const void* data, uint32_t size)
{
    if (directory.StreamExists(name) && !directory.DestroyElement(name))
        return false;
    VOleFile* file = directory.MakeFile(name);
    if (!file)
        return false;
    bool written = false;
    if (file->Open(VStream::kWrite) != 0) {
        written = size == 0 || file->Write(data, size) == size;
        file->Close();
    }
    file->Release();
    return written;
}

bool RecreateStorage(VDirectory& directory, const WCHAR* name)
{
    if ((directory.StorageExists(name) || directory.StreamExists(name)) && !directory.DestroyElement(name))
        return false;
    return directory.CreateStorage(name);
}

} // namespace StoredStream

StoredWriter::StoredWriter()
{
    // Open is tried only after Init succeeds; if either fails, WriteTo refuses to store anything.
    m_good = m_stream.Init(4096, false) && m_stream.Open(VStream::kWrite) != 0;
}

StoredWriter::~StoredWriter() { m_stream.Close(); }

bool StoredWriter::WriteTo(VDirectory& directory, const WCHAR* name)
{
    if (!m_good || m_stream.ReadCameUpShort())
        return false;
    return StoredStream::WriteAll(directory, name, Data(), Size());
}

StoredReader::StoredReader(const uint8_t* data, uint32_t size) : m_data(data), m_size(size)
{
    // Null or empty input is replaced by one owned byte with a size of 0, so the stream and Here()
    // still have a real address while Left() is 0.
    if (!m_data || m_size == 0) {
        m_empty.resize(1);
        m_data = m_empty.data();
        m_size = 0;
    }
    m_stream.Init(0, false);
    m_stream.AttachBuffer(const_cast<uint8_t*>(m_data), m_size);
    m_stream.Open(VStream::kRead);
}

StoredReader::~StoredReader() { m_stream.Close(); }

bool StoredReader::Skip(uint32_t count)
{
    // Comparing with the bytes left, instead of adding to the position first, keeps a huge count
    // from wrapping past the test.
    if (count > Left())
        return false;
    m_stream.SetPosition(Position() + count);
    return true;
}

bool StoredReader::Long(int32_t& value)
{
    if (Left() < 4)
        return false;
    value = int32_t(m_stream.ReadLong());
    return true;
}

bool StoredReader::Bytes(void* destination, uint32_t count)
{
    if (count > Left())
        return false;
    return count == 0 || m_stream.Read(destination, count) == count;
}
