// The stored parts of object records (124 bytes) and drawings (84 bytes)
// go through streams field by field, little-endian, or swapped.
#include <gtest/gtest.h>

#include "foundation/VPoint.h"
#include "model/OVDrawingStoredPart.h"
#include "model/OVObjectRecord.h"
#include "RecordStreamBytes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Fills the whole record, memory-only fields included, with 1, 8, 15 and so on. The values repeat
// only after 256 bytes, so neighbouring bytes differ and a swapped or shifted byte shows.
template <typename Record>
Record Patterned()
{
    Record record{};
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    for (size_t i = 0; i < sizeof(Record); ++i)
        bytes[i] = uint8_t(i * 7 + 1);
    return record;
}

// Covers the border between what is stored and what exists in memory only: a write must stop at
// it, and a read must leave what lies behind it alone.
TEST(StoredParts, ObjectRecordIsItsFirst124BytesLittleEndian)
{
    const OVObjectRecord record = Patterned<OVObjectRecord>();
    EXPECT_EQ(Written(record, kStoredObjectRecordSize, false), RawBytes(record, kStoredObjectRecordSize));

    // Read into a record whose memory-only part differs: that part stays.
    OVObjectRecord read{};
    // These three lie behind the stored part. Their values differ from zero, so a read that
    // cleared them would be noticed.
    read.prev = 5;
    read.next = 6;
    read.fieldsRecord = 7;
    ASSERT_TRUE(ReadBack(read, RawBytes(record, kStoredObjectRecordSize), false));
    EXPECT_EQ(RawBytes(read, kStoredObjectRecordSize), RawBytes(record, kStoredObjectRecordSize));
    EXPECT_EQ(read.prev, 5);
    EXPECT_EQ(read.next, 6);
    EXPECT_EQ(read.fieldsRecord, 7u);

    // Swapped: the kind's four bytes reverse, and it reads back the same.
    const std::vector<uint8_t> swapped = Written(record, kStoredObjectRecordSize, true);
    const std::vector<uint8_t> raw = RawBytes(record, kStoredObjectRecordSize);
    // The first byte is a field of its own and has nothing to swap with.
    EXPECT_EQ(swapped[0], raw[0]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(swapped[2 + i], raw[5 - i]);
    OVObjectRecord back{};
    ASSERT_TRUE(ReadBack(back, swapped, true));
    EXPECT_EQ(RawBytes(back, kStoredObjectRecordSize), raw);
}

TEST(StoredParts, DrawingPartIs84BytesLittleEndian)
{
    const OVDrawingStoredPart part = Patterned<OVDrawingStoredPart>();
    const std::vector<uint8_t> raw = RawBytes(part, 84);
    EXPECT_EQ(Written(part, 84, false), raw);
    const std::vector<uint8_t> swapped = Written(part, 84, true);
    // The flags swap; the two field values are bytes and do not.
    EXPECT_EQ(swapped[0], raw[1]);
    // Bytes 24 to 47 are the next number and the numbering step, twelve bytes each. Swapping them
    // as wider values would scramble them.
    EXPECT_EQ(std::vector<uint8_t>(swapped.begin() + 24, swapped.begin() + 48),
              std::vector<uint8_t>(raw.begin() + 24, raw.begin() + 48));
    OVDrawingStoredPart back{};
    ASSERT_TRUE(ReadBack(back, swapped, true));
    EXPECT_EQ(RawBytes(back, 84), raw);
}

// Each field set alone in a zero record lands at its own offset as
// little-endian bytes, and nothing else is written.
template <typename Record>
struct FieldCase {
    const char* name;
    // Sets one field, or a few neighbours whose order is to be fixed, in a record that is
    // otherwise zero.
    void (*set)(Record&);
    size_t offset;
    std::vector<uint8_t> bytes;
};

// A failed read leaves this helper but not the test that called it, and the trace names the row
// concerned.
template <typename Record>
void ExpectFieldsAtTheirOffsets(const std::vector<FieldCase<Record>>& cases, size_t size)
{
    for (const FieldCase<Record>& c : cases) {
        SCOPED_TRACE(c.name);
        Record record{};
        c.set(record);
        std::vector<uint8_t> expected(size, 0);
        // The expected bytes are zeros except at the row's offset. Comparing the full length
        // therefore also catches a value that lands in a second place.
        std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + std::ptrdiff_t(c.offset));
        EXPECT_EQ(Written(record, size, false), expected);
        Record back{};
        ASSERT_TRUE(ReadBack(back, expected, false));
        // The record read back is checked by writing it once more, so a field that Read loses
        // comes out as zeros.
        EXPECT_EQ(Written(back, size, false), expected);
    }
}

TEST(StoredParts, ObjectFieldsAtTheirOffsets)
{
    using R = OVObjectRecord;
    // Values with unequal bytes show the order: a kind of 0x01020304 must come out as 4, 3, 2, 1.
    // A colour is eight bytes, kind, red, green and blue, so the fill colour from 30 has its blue
    // at 36. The line ends are stored as begin, end, inside. The last row expects no bytes at all,
    // because its fields must never reach the stream.
    const std::vector<FieldCase<R>> cases = {
        {"listed", [](R& r) { r.listed = 1; }, 0, {1}},
        {"selected", [](R& r) { r.selected = 1; }, 1, {1}},
        {"kind", [](R& r) { r.kind = 0x01020304; }, 2, {4, 3, 2, 1}},
        {"bounds", [](R& r) { r.bounds = VRect(0x0102, 0x0304, 0x0506, 0x0708); }, 6, {2, 1, 4, 3, 6, 5, 8, 7}},
        {"flags", [](R& r) { r.flags = 0x0A0B0C0D; }, 14, {0xD, 0xC, 0xB, 0xA}},
        {"shadow colour", [](R& r) { r.shadowColor = VColor(1, 0x0203, 0x0405, 0x0607); }, 18, {1, 0, 3, 2, 5, 4, 7, 6}},
        {"shadow style", [](R& r) { r.shadowStyle = 5; }, 26, {5, 0, 0, 0}},
        {"fill colour", [](R& r) { r.fillColor.blue = 0x1122; }, 36, {0x22, 0x11}},
        {"fill kind", [](R& r) { r.fillKind = 4; }, 38, {4, 0, 0, 0}},
        {"pen colour", [](R& r) { r.penColor.red = 0x3344; }, 44, {0x44, 0x33}},
        {"pen kind", [](R& r) { r.penKind = 3; }, 50, {3, 0, 0, 0}},
        {"pen width", [](R& r) { r.penWidth = 0x0102; }, 54, {2, 1, 0, 0}},
        {"line ends", [](R& r) { r.beginLineEnd = 1, r.endLineEnd = 2, r.insideLineEnd = 3; }, 58, {1, 0, 2, 0, 3, 0}},
        {"line style", [](R& r) { r.lineStyle = 6; }, 64, {6, 0, 0, 0}},
        {"line setting", [](R& r) { r.lineSetting = 20; }, 68, {20, 0, 0, 0}},
        {"first bend", [](R& r) { r.firstBendDistance = 32; }, 72, {32, 0, 0, 0}},
        {"font and size", [](R& r) { r.fontNumber = 7, r.fontSize = 11; }, 76, {7, 0, 0, 0, 11, 0, 0, 0}},
        {"style and justification", [](R& r) { r.textStyle = 5, r.justification = 0x22; }, 84, {5, 0, 0, 0, 0x22, 0}},
        {"text colour", [](R& r) { r.textColor.green = 0xFF00; }, 94, {0, 0xFF}},
        {"text background", [](R& r) { r.textBackground = 1; }, 98, {1, 0}},
        {"corner rounding", [](R& r) { r.cornerRounding = 16; }, 100, {16, 0}},
        {"lower drawing", [](R& r) { r.lowerDrawing = 0x0304; }, 102, {4, 3, 0, 0}},
        {"group", [](R& r) { r.groupId = 9; }, 106, {9, 0, 0, 0}},
        {"reserved and closed", [](R& r) { r.reserved = 2, r.closedOutline = 1; }, 110, {2, 1}},
        {"element flags", [](R& r) { r.elementFlags = 0x0300; }, 112, {0, 3, 0, 0}},
        {"field id", [](R& r) { r.fieldId = 2; }, 116, {2, 0, 0, 0}},
        {"text widening", [](R& r) { r.textWidening = 0x10000; }, 120, {0, 0, 1, 0}},
        {"memory only", [](R& r) { r.prev = 1, r.next = 2, r.fieldsRecord = 3, r.attributeMask = 4; }, 0, {}},
    };
    ExpectFieldsAtTheirOffsets(cases, kStoredObjectRecordSize);
}

TEST(StoredParts, DrawingFieldsAtTheirOffsets)
{
    using P = OVDrawingStoredPart;
    // The size is packed with the vertical value first: 792 is 0x0318 and gives 0x18, 3, then 612
    // is 0x0264 and gives 0x64, 2. The first and last of the twelve next-number bytes are set, at
    // 24 and 35, which fixes both ends of the field, and the numbering step begins right after at
    // 36.
    const std::vector<FieldCase<P>> cases = {
        {"flags", [](P& p) { p.flags = 0x0140; }, 0, {0x40, 1}},
        {"background", [](P& p) { p.background = VColor(0, 0xFFFF, 0x0102, 0); }, 2, {0, 0, 0xFF, 0xFF, 2, 1, 0, 0}},
        {"background fill", [](P& p) { p.backgroundFill = 3; }, 10, {3, 0, 0, 0}},
        {"reserved", [](P& p) { p.reserved14 = 100; }, 14, {100, 0}},
        {"parents", [](P& p) { p.parentDrawing = 0x0201, p.parentSymbol = 7; }, 16, {1, 2, 0, 0, 7, 0, 0, 0}},
        {"next number", [](P& p) { p.nextNumber[0] = 0xA1, p.nextNumber[11] = 0xA2; }, 24,
         {0xA1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA2}},
        {"numbering step", [](P& p) { p.numberStep[0] = 0xB1; }, 36, {0xB1}},
        {"size", [](P& p) { p.size = VPoint(792, 612).Packed(); }, 48, {0x18, 3, 0x64, 2}},
        {"reserved 52", [](P& p) { p.reserved52 = 1; }, 52, {1, 0, 0, 0}},
        {"design rectangle", [](P& p) { p.designRect = VRect(1, 2, 3, 4); }, 56, {1, 0, 2, 0, 3, 0, 4, 0}},
        {"minimum size", [](P& p) { p.minimumSize = 0x00050006; }, 64, {6, 0, 5, 0}},
        {"stamp", [](P& p) { for (int i = 0; i < 16; ++i) p.stamp[i] = uint8_t(i + 1); }, 68,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    ExpectFieldsAtTheirOffsets(cases, 84);
}

// Each stream is one byte short of its part. It holds zeros while the records hold the pattern, so
// fields stored before the shortage is noticed would show.
TEST(StoredParts, ShortStreamsAreRefusedAndChangeNothing)
{
    OVObjectRecord record = Patterned<OVObjectRecord>();
    // The copy takes in the memory-only fields too, so a refused read may not disturb those
    // either.
    const std::vector<uint8_t> before = RawBytes(record, sizeof record);
    std::vector<uint8_t> bytes(kStoredObjectRecordSize - 1, 0);
    EXPECT_FALSE(ReadBack(record, bytes, false));
    EXPECT_EQ(RawBytes(record, sizeof record), before);

    OVDrawingStoredPart part = Patterned<OVDrawingStoredPart>();
    const std::vector<uint8_t> partBefore = RawBytes(part, 84);
    EXPECT_FALSE(ReadBack(part, std::vector<uint8_t>(83, 0), false));
    EXPECT_EQ(RawBytes(part, 84), partBefore);
}

} // namespace
