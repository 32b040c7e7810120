/*
 * Checks the records of VDatabase, each one block of bytes: a 32-byte header with the total length
 * and entry count, a directory of 12-byte entries sorted by field id, then the packed values.
 * Helpers set and get values as strings or copy out the raw directory and bytes, so tests can
 * compare both what is returned and how it is stored. Records made by SetField must pass
 * IsWellFormed, and stored bytes must pass the same kind of checks before they become a record.
 * Field ids found on either path raise the counter behind NextFieldId.
 */
#include <gtest/gtest.h>

#include "foundation/VMemoryPool.h"
#include "model/VDatabase.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

class VDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.Init()); }

    // Returns the record's new total length, or 0 when the value is refused. An empty string
    // arrives as length 0, which empties an entry instead of adding one.
    uint32_t Set(uint32_t record, uint32_t id, const std::string& value)
    {
        return db.SetField(record, id, value.data(), uint32_t(value.size()));
    }
    // GetField returns the full length of the value, even if less was copied, so values read here
    // must fit in the 256 bytes.
    std::string Get(uint32_t record, uint32_t id)
    {
        char buffer[256] = {};
        uint32_t n = db.GetField(record, id, buffer, sizeof(buffer));
        return std::string(buffer, n);
    }
    // The record must exist, since LockRecord gives null for an unknown one. The entries are
    // copied out, so a test can hold them and compare after the record has been rebuilt.
    std::vector<VDatabase::DirectoryEntry> Directory(uint32_t record)
    {
        const uint8_t* bytes = db.LockRecord(record);
        VDatabase::RecordHeader header;
        std::memcpy(&header, bytes, sizeof(header));
        std::vector<VDatabase::DirectoryEntry> entries(header.entryCount);
        std::memcpy(entries.data(), bytes + 32, entries.size() * 12);
        return entries;
    }
    std::vector<uint8_t> Bytes(uint32_t record)
    {
        const uint8_t* bytes = db.LockRecord(record);
        return std::vector<uint8_t>(bytes, bytes + db.GetRecordLength(record));
    }

    VDatabase db;
};

} // namespace

TEST_F(VDatabaseTest, NewRecordIsAnEmptyHeader)
{
    uint32_t record = db.NewRecord();
    ASSERT_NE(0u, record);
    EXPECT_EQ(32u, db.GetRecordLength(record));
    std::vector<uint8_t> expected(32, 0);
    // Only the total length is set, 32 in its low byte; the entry count and the rest are 0.
    expected[0] = 32;
    EXPECT_EQ(expected, Bytes(record));
    EXPECT_EQ(0u, Directory(record).size());
    EXPECT_EQ(0u, db.GetFieldLength(record, 1));
    EXPECT_EQ(nullptr, db.GetFieldAddress(record, 1));
    EXPECT_EQ(1u, db.NextFieldId());
    EXPECT_EQ(2u, db.NextFieldId());
}

TEST_F(VDatabaseTest, InsertsKeepTheDirectorySortedAndTheValuesPacked)
{
    uint32_t record = db.NewRecord();
    Set(record, 5, "five");
    Set(record, 2, "two!!");
    // Header 32, three entries of 12, and values of 4, 5 and 3 bytes make 80.
    EXPECT_EQ(32u + 36u + 4u + 5u + 3u, Set(record, 9, "nin"));
    std::vector<VDatabase::DirectoryEntry> d = Directory(record);
    ASSERT_EQ(3u, d.size());
    EXPECT_EQ(2u, d[0].fieldId);
    EXPECT_EQ(5u, d[1].fieldId);
    EXPECT_EQ(9u, d[2].fieldId);
    EXPECT_EQ("five", Get(record, 5));
    EXPECT_EQ("two!!", Get(record, 2));
    EXPECT_EQ("nin", Get(record, 9));
    // Offsets count from the start of the record, so the data begins at 32 + 36 = 68. Only the
    // directory is sorted; the values keep the order in which they were stored.
    EXPECT_EQ(68u, d[1].offset) << "the first value stored comes first";
    EXPECT_TRUE(VDatabase::IsWellFormed(db.LockRecord(record), db.GetRecordLength(record)));

    // Unsigned order: the top bit sorts last.
    Set(record, 0x80000001u, "top");
    Set(record, 7, "x");
    d = Directory(record);
    EXPECT_EQ(0x80000001u, d.back().fieldId);
    EXPECT_EQ(7u, d[2].fieldId);
    EXPECT_EQ("top", Get(record, 0x80000001u));
}

TEST_F(VDatabaseTest, RewritingAndResizingValues)
{
    uint32_t record = db.NewRecord();
    Set(record, 1, "aaaa");
    Set(record, 2, "bb");
    Set(record, 3, "ccc");
    std::vector<VDatabase::DirectoryEntry> before = Directory(record);
    uint32_t total = db.GetRecordLength(record);

    EXPECT_EQ(total, Set(record, 2, "BB")) << "same length: in place";
    std::vector<VDatabase::DirectoryEntry> same = Directory(record);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(before[i].offset, same[i].offset);
    EXPECT_EQ("BB", Get(record, 2));

    // Growing the first-stored value moves it behind the others, whose
    // offsets drop by its old length.
    EXPECT_EQ(total + 2, Set(record, 1, "AAAAAA"));
    std::vector<VDatabase::DirectoryEntry> after = Directory(record);
    EXPECT_EQ(before[1].offset - 4, after[1].offset);
    EXPECT_EQ(before[2].offset - 4, after[2].offset);
    EXPECT_EQ(total + 2 - 6, after[0].offset);
    EXPECT_EQ("AAAAAA", Get(record, 1));
    EXPECT_EQ("BB", Get(record, 2));
    EXPECT_EQ("ccc", Get(record, 3));

    // Length 0: nothing for an absent id, an empty entry for a present one.
    uint32_t now = db.GetRecordLength(record);
    EXPECT_EQ(now, db.SetField(record, 8, nullptr, 0));
    EXPECT_EQ(3u, Directory(record).size());
    // "ccc" gives up its 3 bytes but keeps its entry, so a field set to nothing differs from one
    // never set.
    uint32_t shrunk = db.SetField(record, 3, nullptr, 0);
    EXPECT_EQ(now - 3, shrunk);
    EXPECT_EQ(3u, Directory(record).size());
    EXPECT_EQ(0u, db.GetFieldLength(record, 3));
    EXPECT_EQ(db.LockRecord(record) + shrunk, db.GetFieldAddress(record, 3)) << "at the end of the data";
    EXPECT_TRUE(VDatabase::IsWellFormed(db.LockRecord(record), shrunk));
}

TEST_F(VDatabaseTest, TheRecordKeepsItsHandleAndOldBlocksGoBack)
{
    uint32_t record = db.NewRecord();
    uint32_t masters = 0;
    std::string value;
    // The value grows by a byte each time, so no pass can overwrite in place and each builds the
    // record anew. The handle count is taken after eleven passes; a handle lost per rebuild would
    // show as a higher count at the end.
    for (int i = 0; i < 200; ++i) {
        value += char('a' + i % 26);
        ASSERT_NE(0u, Set(record, 4, value));
        if (i == 10)
            masters = db.Pool()->GetMasterCount();
    }
    EXPECT_EQ(value, Get(record, 4));
    EXPECT_EQ(masters, db.Pool()->GetMasterCount()) << "the second handle of every rebuild is returned";

    char small[3] = {};
    // A buffer of 2 bytes receives 2 bytes and the caller learns the full length, so it can tell
    // that the value was cut.
    EXPECT_EQ(200u, db.GetField(record, 4, small, 2)) << "the length, whatever was copied";
    EXPECT_EQ('a', small[0]);
    EXPECT_EQ(0, small[2]);
}

TEST_F(VDatabaseTest, RecordsAreWalkedByIndex)
{
    uint32_t a = db.NewRecord(), b = db.NewRecord(), c = db.NewRecord();
    EXPECT_EQ(3u, db.GetRecordCount());
    // Positions start at 1, and 0 is returned outside the range. Deleting the middle record moves
    // the later one down, so a position is no lasting name for a record; the handle is.
    EXPECT_EQ(a, db.GetRecordAt(1));
    EXPECT_EQ(c, db.GetRecordAt(3));
    EXPECT_EQ(0u, db.GetRecordAt(0));
    EXPECT_EQ(0u, db.GetRecordAt(4));
    EXPECT_TRUE(db.DeleteRecord(b));
    EXPECT_EQ(2u, db.GetRecordCount());
    EXPECT_EQ(c, db.GetRecordAt(2));
    EXPECT_EQ(0u, db.GetRecordLength(b));
    EXPECT_EQ(0u, Set(b, 1, "x")) << "a deleted record takes no values";
    EXPECT_EQ(0u, db.GetField(b, 1, nullptr, 0));
    EXPECT_EQ(nullptr, db.LockRecord(12345));
    // Deleting record 0, which is none, counts as success.
    EXPECT_TRUE(db.DeleteRecord(0));
}

TEST_F(VDatabaseTest, StoredBytesMakeAnEqualRecord)
{
    uint32_t record = db.NewRecord();
    Set(record, 3, "three");
    Set(record, 40, "forty");
    // The shorter value moves behind "forty", so values and directory run in different orders. The
    // copy must keep that layout byte for byte.
    Set(record, 3, "3");
    std::vector<uint8_t> bytes = Bytes(record);
    uint32_t copy = db.NewRecordFromBytes(bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(0u, copy);
    EXPECT_EQ(bytes, Bytes(copy));
    EXPECT_EQ("forty", Get(copy, 40));
    EXPECT_EQ(41u, db.NextFieldId()) << "ids found in stored records are not handed out again";
}

TEST_F(VDatabaseTest, DamagedStoredRecordsAreRefused)
{
    uint32_t record = db.NewRecord();
    Set(record, 2, "ab");
    Set(record, 5, "cde");
    const std::vector<uint8_t> good = Bytes(record); // 32 + 24 + 5 = 61 bytes
    ASSERT_EQ(61u, good.size());

    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        // In the good record the entries start at 32 and 44, each with id, offset and length, and
        // the values at 56 and 58. Three entries would put the end of the directory at 68, beyond
        // the 61 bytes. Offset 57 starts the second value inside the first. A length of 0xFFFFFFFF
        // added to 58 wraps to 57 in 32 bits, so the sum alone would look valid.
        size_t keep; // bytes handed over, 0 = all
    } cases[] = {
        {"shorter than a header", [](std::vector<uint8_t>&) {}, 20},
        {"total length disagrees", [](std::vector<uint8_t>& b) { Put32(b, 0, 1000); }, 0},
        {"bytes cut short", [](std::vector<uint8_t>&) {}, 60},
        {"too many entries", [](std::vector<uint8_t>& b) { Put32(b, 4, 3); }, 0},
        {"huge entry count", [](std::vector<uint8_t>& b) { Put32(b, 4, 0xFFFFFFFFu); }, 0},
        {"ids out of order", [](std::vector<uint8_t>& b) { Put32(b, 32, 9); }, 0},
        {"repeated id", [](std::vector<uint8_t>& b) { Put32(b, 32, 5); }, 0},
        {"offset inside the directory", [](std::vector<uint8_t>& b) { Put32(b, 36, 40); }, 0},
        {"value past the end", [](std::vector<uint8_t>& b) { Put32(b, 48, 0xFFFFFFF0u); }, 0},
        {"length past the end", [](std::vector<uint8_t>& b) { Put32(b, 52, 0xFFFFFFFFu); }, 0},
        {"overlapping values", [](std::vector<uint8_t>& b) { Put32(b, 48, 57); }, 0},
        {"field id 0", [](std::vector<uint8_t>& b) { Put32(b, 32, 0); }, 0},
        {"field id with no room above it", [](std::vector<uint8_t>& b) { Put32(b, 44, 0xFFFFFFFFu); }, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        uint32_t length = uint32_t(c.keep ? c.keep : bad.size());
        EXPECT_EQ(0u, db.NewRecordFromBytes(bad.data(), length)) << c.what;
    }
    EXPECT_EQ(0u, db.NewRecordFromBytes(nullptr, 32));
    EXPECT_NE(0u, db.NewRecordFromBytes(good.data(), uint32_t(good.size())));
    // The first record and the one good copy; no refused attempt left a record behind.
    EXPECT_EQ(2u, db.GetRecordCount());
}

TEST_F(VDatabaseTest, FieldIdsNeverWrap)
{
    // The highest id there is: taken over from a stored record, it leaves
    // the counter at its end, which then hands out nothing.
    uint32_t record = db.NewRecord();
    EXPECT_EQ(0u, Set(record, 0, "zero")) << "0 is no field id";
    EXPECT_EQ(0u, Set(record, 0xFFFFFFFFu, "top")) << "no room above it";
    EXPECT_EQ(32u, db.GetRecordLength(record));
    ASSERT_NE(0u, Set(record, 0xFFFFFFFEu, "last"));
    std::vector<uint8_t> bytes = Bytes(record);
    EXPECT_NE(0u, db.NewRecordFromBytes(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(0u, db.NextFieldId());
    EXPECT_EQ(0u, db.NextFieldId()) << "and never wraps round to the ids in use";

    // Values under ids not handed out yet keep the counter above them.
    VDatabase other;
    ASSERT_TRUE(other.Init());
    uint32_t r = other.NewRecord();
    ASSERT_NE(0u, other.SetField(r, 500, "x", 1));
    EXPECT_EQ(501u, other.NextFieldId());
}

TEST_F(VDatabaseTest, EmptyValuesStandBetweenValues)
{
    // Empty values left by SetField, then every kind of rewrite: the record
    // stays one that its own check accepts.
    uint32_t record = db.NewRecord();
    const struct {
        uint32_t id;
        const char* value;
    } steps[] = {{2, "ab"}, {5, "cde"}, {9, "fghi"}, {5, ""}, {7, "jk"}, {2, ""}, {9, "F"},
                 {5, "long value"}, {3, ""}, {7, ""}, {3, "m"}, {2, "again"}, {9, ""}};
    for (const auto& step : steps) {
        // Emptying the absent id 3 adds no entry, yet the call still returns the record's length,
        // so 0 remains the sign of failure.
        ASSERT_NE(0u, Set(record, step.id, step.value)) << step.id;
        std::vector<uint8_t> bytes = Bytes(record);
        ASSERT_TRUE(VDatabase::IsWellFormed(bytes.data(), uint32_t(bytes.size()))) << step.id << " " << step.value;
        EXPECT_EQ(step.value, Get(record, step.id));
    }

    // An empty value inside another is refused: rewriting the other would
    // move it below the start of the data.
    std::vector<uint8_t> inside(32 + 36 + 5, 0);
    Put32(inside, 0, uint32_t(inside.size()));
    Put32(inside, 4, 3);
    const uint32_t data = 32 + 36;
    // The empty value of field 5 sits at 69, between 68 and 70 where the first value lies. Moving
    // that first value away would lower the offset by 2 to 67, inside the directory. At 70 or 73
    // it is on a boundary, and both are accepted below.
    const uint32_t entries[3][3] = {{2, data, 2}, {5, data + 1, 0}, {9, data + 2, 3}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Put32(inside, 32 + 12 * i + 4 * j, entries[i][j]);
    EXPECT_FALSE(VDatabase::IsWellFormed(inside.data(), uint32_t(inside.size())));
    EXPECT_EQ(0u, db.NewRecordFromBytes(inside.data(), uint32_t(inside.size())));
    Put32(inside, 32 + 12 + 4, data + 2); // where the first value ends
    EXPECT_NE(0u, db.NewRecordFromBytes(inside.data(), uint32_t(inside.size())));
    Put32(inside, 32 + 12 + 4, data + 5); // at the end of the data
    EXPECT_NE(0u, db.NewRecordFromBytes(inside.data(), uint32_t(inside.size())));
}
