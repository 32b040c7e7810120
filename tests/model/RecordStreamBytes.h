// Stored records through a memory stream: the bytes a record writes, and a
// record read back from bytes, with the byte swap on or off.
#pragma once

#include <gtest/gtest.h>

#include "foundation/VMemoryObject.h"

#include <cstdint>
#include <vector>

// The first `size` bytes of the record as they lie in memory.
template <typename Record>
std::vector<uint8_t> RawBytes(const Record& record, size_t size = sizeof(Record))
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// What the record writes; it must write exactly `size` bytes.
template <typename Record>
std::vector<uint8_t> Written(const Record& record, size_t size, bool swap)
{
    std::vector<uint8_t> buffer(size + 8, 0xEE);
    VMemoryObject stream;
    EXPECT_TRUE(stream.Init(0, false));
    stream.SetByteSwap(swap);
    stream.AttachBuffer(buffer.data(), uint32_t(buffer.size()));
    EXPECT_NE(0u, stream.Open(VStream::kWrite));
    EXPECT_TRUE(record.Write(stream));
    EXPECT_EQ(size, stream.GetPosition());
    stream.Close();
    buffer.resize(size);
    return buffer;
}

template <typename Record>
std::vector<uint8_t> Written(const Record& record, bool swap)
{
    return Written(record, sizeof(Record), swap);
}

// Reads the record from `bytes`; answers what its Read answered.
template <typename Record>
bool ReadBack(Record& record, std::vector<uint8_t> bytes, bool swap)
{
    VMemoryObject stream;
    EXPECT_TRUE(stream.Init(0, false));
    stream.SetByteSwap(swap);
    stream.AttachBuffer(bytes.data(), uint32_t(bytes.size()));
    EXPECT_NE(0u, stream.Open(VStream::kRead));
    const bool read = record.Read(stream);
    stream.Close();
    return read;
}
