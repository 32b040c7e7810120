// The stored parts of object records (124 bytes) and drawings (84 bytes)
// go through streams field by field, little-endian, or swapped.
#include <gtest/gtest.h>

#include "foundation/VMemoryObject.h"
#include "model/OVDrawing.h"
#include "model/OVObjectRecord.h"

#include <cstring>
#include <vector>

namespace {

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

template <typename Record>
Record Patterned()
{
    Record record{};
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    for (size_t i = 0; i < sizeof(Record); ++i)
        bytes[i] = uint8_t(i * 7 + 1);
    return record;
}

template <typename Record>
std::vector<uint8_t> Raw(const Record& record, size_t size)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + size);
}

TEST(StoredParts, ObjectRecordIsItsFirst124BytesLittleEndian)
{
    const OVObjectRecord record = Patterned<OVObjectRecord>();
    EXPECT_EQ(Written(record, kStoredObjectRecordSize, false), Raw(record, kStoredObjectRecordSize));

    // Read into a record whose memory-only part differs: that part stays.
    OVObjectRecord read{};
    read.prev = 5;
    read.next = 6;
    read.fieldsRecord = 7;
    ASSERT_TRUE(ReadBack(read, Raw(record, kStoredObjectRecordSize), false));
    EXPECT_EQ(Raw(read, kStoredObjectRecordSize), Raw(record, kStoredObjectRecordSize));
    EXPECT_EQ(read.prev, 5);
    EXPECT_EQ(read.next, 6);
    EXPECT_EQ(read.fieldsRecord, 7u);

    // Swapped: the kind's four bytes reverse, and it reads back the same.
    const std::vector<uint8_t> swapped = Written(record, kStoredObjectRecordSize, true);
    const std::vector<uint8_t> raw = Raw(record, kStoredObjectRecordSize);
    EXPECT_EQ(swapped[0], raw[0]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(swapped[2 + i], raw[5 - i]);
    OVObjectRecord back{};
    ASSERT_TRUE(ReadBack(back, swapped, true));
    EXPECT_EQ(Raw(back, kStoredObjectRecordSize), raw);
}

TEST(StoredParts, DrawingPartIs84BytesLittleEndian)
{
    const OVDrawingStoredPart part = Patterned<OVDrawingStoredPart>();
    const std::vector<uint8_t> raw = Raw(part, 84);
    EXPECT_EQ(Written(part, 84, false), raw);
    const std::vector<uint8_t> swapped = Written(part, 84, true);
    // The flags swap; the two field values are bytes and do not.
    EXPECT_EQ(swapped[0], raw[1]);
    EXPECT_EQ(std::vector<uint8_t>(swapped.begin() + 24, swapped.begin() + 48),
              std::vector<uint8_t>(raw.begin() + 24, raw.begin() + 48));
    OVDrawingStoredPart back{};
    ASSERT_TRUE(ReadBack(back, swapped, true));
    EXPECT_EQ(Raw(back, 84), raw);
}

TEST(StoredParts, ShortStreamsAreRefusedAndChangeNothing)
{
    OVObjectRecord record = Patterned<OVObjectRecord>();
    const std::vector<uint8_t> before = Raw(record, sizeof record);
    std::vector<uint8_t> bytes(kStoredObjectRecordSize - 1, 0);
    EXPECT_FALSE(ReadBack(record, bytes, false));
    EXPECT_EQ(Raw(record, sizeof record), before);

    OVDrawingStoredPart part = Patterned<OVDrawingStoredPart>();
    const std::vector<uint8_t> partBefore = Raw(part, 84);
    EXPECT_FALSE(ReadBack(part, std::vector<uint8_t>(83, 0), false));
    EXPECT_EQ(Raw(part, 84), partBefore);
}

} // namespace
