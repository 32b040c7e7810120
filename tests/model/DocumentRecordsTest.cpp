// The stored records of a document: header, defaults, label table, colour
// table and identity stamp, checked byte for byte.
#include <gtest/gtest.h>

#include "framework/Clock.h"
#include "model/OVColorTable.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocHeader.h"
#include "model/OVIdentityStamp.h"
#include "model/OVLabelTable.h"

#include <cstring>
#include <vector>

namespace {

// Checks the stored document records against exact byte images. A typical test fills a record with
// 0xCC, runs Init and compares, so a field that Init leaves out stands out. BytesOf turns the
// record into bytes, while Put and PutColor write the expected numbers into an image at fixed
// offsets. Tests that fix the time, the ticks or the random source run under this fixture, whose
// TearDown resets the clock so that no fixed value carries over.
class FixedClock : public ::testing::Test {
protected:
    void TearDown() override { Clock::Reset(); }
};

// Copies the object's memory as it lies, padding included, so T has to be a flat record that holds
// its data in place.
template <typename T>
std::vector<uint8_t> BytesOf(const T& record)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + sizeof record);
}

// Little-endian value of `width` bytes at `offset`.
void Put(std::vector<uint8_t>& image, size_t offset, size_t width, uint32_t value)
{
    // With width 2 and value 0x22 the bytes are 0x22, 0x00. The caller keeps offset + width within
    // the image.
    for (size_t i = 0; i < width; ++i)
        image[offset + i] = uint8_t(value >> (8 * i));
}

void PutColor(std::vector<uint8_t>& image, size_t offset, uint16_t red, uint16_t green, uint16_t blue)
{
    // The kind word comes first and is zero, so a stored colour takes eight bytes: kind, red,
    // green, blue.
    Put(image, offset, 2, 0);
    Put(image, offset + 2, 2, red);
    Put(image, offset + 4, 2, green);
    Put(image, offset + 6, 2, blue);
}

} // namespace

using DocumentRecords = FixedClock;

TEST_F(DocumentRecords, HeaderBytes)
{
    // The four bytes of this time differ, so a wrong byte order would show: it is stored as 34 12
    // 5E 5F.
    Clock::FixNow([] { return std::time_t(0x5F5E1234); });
    OVDocHeader header;
    std::memset(static_cast<void*>(&header), 0xCC, sizeof header);
    header.Init();
    const std::vector<uint8_t> expected = {
        'O', 'V', 'o', 'c', 3, 0, 0, 0,
        0x32, 0x00, 0x53, 0x4D, 0x32, 0x00, 0x53, 0x4D,
        0x34, 0x12, 0x5E, 0x5F, 0x34, 0x12, 0x5E, 0x5F,
    };
    EXPECT_EQ(expected, BytesOf(header));
    EXPECT_TRUE(header.HasSignature());

    // A later save changes the last writer and save time only.
    Clock::FixNow([] { return std::time_t(0x60000001); });
    // Differs from what Init wrote, so StampSaved would be caught if it reset the creator.
    header.creator = 0x11223344;
    header.StampSaved();
    EXPECT_EQ(0x11223344u, header.creator);
    EXPECT_EQ(0x5F5E1234u, header.created);
    EXPECT_EQ(0x60000001u, header.saved);
    EXPECT_EQ(OVDocHeader::kCreatorCode, header.lastWriter);
}

TEST(DocumentDefaults, InitialBytes)
{
    // Every value the new document gets; all other bytes are zero.
    std::vector<uint8_t> expected(274, 0);
    PutColor(expected, 0, 0xFFFF, 0xFFFF, 0xFFFF);  // fill colour white
    // The width matters as much as the value: {246, 4, 0xFFFFFFFF} sets bytes 246 to 249, while
    // {233, 1, 8} sets a single byte.
    struct Value {
        size_t offset, width;
        uint32_t value;
    } const values[] = {
        {8, 4, 3},    {20, 4, 3},   {24, 4, 1},   {28, 2, 1},   {30, 2, 4},   {32, 2, 1},
        {38, 4, 1},   {42, 4, 32},  {46, 4, 1},   {50, 4, 11},  {58, 2, 0x22},
        {70, 1, '$'}, {80, 1, '.'}, {82, 1, ','},
        {84, 1, 1},   {86, 1, 1},   {87, 1, 1},   {88, 1, 1},   {89, 1, 1},   {90, 1, 1},
        {91, 1, 1},   {93, 1, 1},   {95, 1, 1},   {178, 2, 1},  {180, 4, 1},  {192, 4, 9},
        {200, 4, 16}, {204, 2, 72}, {206, 2, 108}, {208, 2, 36}, {210, 2, 36}, {212, 2, 5},
        {214, 2, 5},  {216, 2, 5},  {218, 2, 5},  {222, 2, 1},  {224, 1, 1},  {225, 1, 1},
        {226, 1, 1},  {227, 1, 1},  {233, 1, 8},  {234, 1, 1},  {235, 1, 1},  {236, 1, 1},
        {237, 1, 1},  {238, 1, 1},  {239, 1, 1},  {240, 1, 1},  {242, 4, 36},
        {246, 4, 0xFFFFFFFF},
    };
    for (const Value& v : values)
        Put(expected, v.offset, v.width, v.value);

    OVDocDefaults defaults;
    std::memset(static_cast<void*>(&defaults), 0xCC, sizeof defaults);
    defaults.Init();
    std::vector<uint8_t> actual = BytesOf(defaults);
    for (size_t offset = 0; offset < expected.size(); ++offset)
        EXPECT_EQ(int(expected[offset]), int(actual[offset])) << "at offset " << offset;
}

TEST(DocumentLabels, InitialTextsAndSlotBounds)
{
    OVLabelTable labels;
    std::memset(&labels, 0xCC, sizeof labels);
    labels.Init();
    // Fourteen texts for slots 0 to 13. A slot added to kSlotCount without a text here would leave
    // a null pointer, which strlen below cannot take.
    const char* const expected[OVLabelTable::kSlotCount] = {
        "Page ", "Page ", "Filename: ", "Title: ", "Created: ", "Modified: ", "Printed: ",
        "", " of ", "", "", "", "", "",
    };
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&labels);
    for (int slot = 0; slot < OVLabelTable::kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_STREQ(expected[slot], labels.Text(slot));
        // The stored slot is the text, then zeros to its end.
        size_t length = std::strlen(expected[slot]);
        // Slots are 32 bytes apart, so slot 2 starts at byte 64. Text stops at the terminator, so
        // only the memory shows that the 0xCC behind it is gone.
        EXPECT_EQ(0, std::memcmp(bytes + slot * 32, expected[slot], length));
        for (size_t i = length; i < 32; ++i)
            EXPECT_EQ(0, bytes[slot * 32 + i]);
    }

    // Forty characters are cut to 31, which leaves the last byte of the slot for the terminator,
    // and the call still returns true.
    EXPECT_TRUE(labels.SetText(13, "0123456789012345678901234567890123456789"));
    EXPECT_STREQ("0123456789012345678901234567890", labels.Text(13));
    EXPECT_FALSE(labels.SetText(14, "x"));
    EXPECT_FALSE(labels.SetText(-1, "x"));
    EXPECT_STREQ("", labels.Text(14));

    // A slot read from a damaged file without its terminator reads as empty.
    std::memset(labels.slots[3], 'A', 32);
    // An unbounded read would run through the 32 letters into slot 4 and pick up "Created: " as
    // well.
    EXPECT_STREQ("", labels.Text(3));
    EXPECT_STREQ("Created: ", labels.Text(4));
}

TEST(DocumentColorTable, CheckedEntries)
{
    OVColorTable table;
    std::memset(static_cast<void*>(&table), 0xCC, sizeof table);
    table.Init();
    std::vector<uint8_t> bytes = BytesOf(table);
    // The record starts with its entry count as a four-byte number: 88, eleven rows of eight.
    EXPECT_EQ((std::vector<uint8_t>{88, 0, 0, 0}), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4));

    // An index is row * 8 + column, so 4 * 8 + 3 is entry 35. Its blue is 0xFFFF * 85 / 100 =
    // 55704, with the fraction dropped.
    struct Entry {
        int index;
        VColor color;
    } const entries[] = {
        {0, VColor(0, 0xFFFF, 0xFFFF, 0xFFFF)},
        {2 * 8 + 0, VColor(0, 0xC000, 0xC000, 0xC000)},
        {9 * 8 + 0, VColor(0, 0, 0, 0)},
        {0 * 8 + 7, VColor(0, 0xFFFF, 0xE000, 0xC000)},
        {1 * 8 + 7, VColor(0, 0xFFFF, 0xC000, 0x8000)},
        {2 * 8 + 7, VColor(0, 0xFFFF, 0xC000, 0x4000)},
        {1 * 8 + 1, VColor(0, 0xFFFF, 0x8000, 0x8000)},
        {3 * 8 + 7, VColor(0, 0xFFFF, 0x8000, 0)},
        {4 * 8 + 3, VColor(0, 0, 0, 0xFFFF * 85 / 100)},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(e.color, table.entries[e.index]);
    }
    for (int index = 80; index < 88; ++index)
        EXPECT_EQ(VColor(), table.entries[index]) << index;

    // The rows in 8-bit terms (the high byte of each channel).
    const uint32_t rows[3][8] = {
        {0xFFFFFF, 0xFFC0C0, 0xC0FFC0, 0xC0C0FF, 0xFFC0FF, 0xFFFFC0, 0xC0FFFF, 0xFFE0C0},
        {0xABABAB, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0xFF8000},
        {0x000000, 0x330000, 0x003300, 0x000033, 0x330033, 0x333300, 0x003333, 0x331900},
    };
    const int rowIndex[3] = {0, 3, 9};
    for (int r = 0; r < 3; ++r) {
        for (int column = 0; column < 8; ++column) {
            const VColor& c = table.entries[rowIndex[r] * 8 + column];
            // Entry 7 has green 0xE000 and blue 0xC000 and packs to 0xFFE0C0. Low bytes are lost
            // here, so exact 16-bit values are checked in the entries above.
            uint32_t rgb = uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
            EXPECT_EQ(rows[r][column], rgb) << "row " << rowIndex[r] << " column " << column;
            EXPECT_EQ(0, c.kind);
        }
    }
}

TEST(DocumentColorTable, BuildingAShortTableStaysInside)
{
    // Two entries beyond the count of 10 serve as markers. The build stops in the middle of row 1,
    // after entry 9, and must leave both markers alone.
    VColor entries[12];
    std::fill(entries, entries + 12, VColor(1, 1, 1, 1));
    OVColorTable::BuildColorTable(entries, 10);
    EXPECT_EQ(VColor(0, 0xFFFF, 0xFFFF, 0xFFFF), entries[0]);
    EXPECT_EQ(VColor(0, 0xFFFF, 0xE000, 0xC000), entries[7]);
    EXPECT_EQ(VColor(0, 0xFFFF * 88 / 100, 0xFFFF * 88 / 100, 0xFFFF * 88 / 100), entries[8]);
    EXPECT_EQ(VColor(1, 1, 1, 1), entries[10]);
    EXPECT_EQ(VColor(1, 1, 1, 1), entries[11]);
    // A null table and a negative count must both return without writing.
    OVColorTable::BuildColorTable(nullptr, 10);
    OVColorTable::BuildColorTable(entries, -1);
    EXPECT_EQ(VColor(1, 1, 1, 1), entries[10]);
}

using IdentityStamp = FixedClock;

TEST_F(IdentityStamp, FillsFromTheClockAndRandomBytes)
{
    Clock::FixTickCount([] { return DWORD(0x01020304); });
    Clock::FixNow([] { return std::time_t(0x0A0B0C0D); });
    int next = 0;
    // Draws are reduced modulo 255: 255 becomes 0, 509 becomes 254 and 32767 becomes 127. Modulo
    // 256 would give 255, 253 and 255, so these draws tell the two apart.
    const int draws[] = {254, 255, 509, 32767};
    Clock::FixRandom([&] { return draws[next++ % 4]; });

    OVIdentityStamp stamp;
    stamp.Fill();
    std::vector<uint8_t> bytes = BytesOf(stamp);
    EXPECT_EQ((std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A}),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8));
    EXPECT_EQ((std::vector<uint8_t>{254, 0, 254, 32767 % 255}), std::vector<uint8_t>(bytes.begin() + 12, bytes.end()));
}

TEST_F(IdentityStamp, TwoStampsOfTheSameMomentDiffer)
{
    // Ticks and time are equal for both stamps, so the difference has to come from the random
    // bytes, whose source is not fixed here.
    Clock::FixTickCount([] { return DWORD(1000); });
    Clock::FixNow([] { return std::time_t(1700000000); });
    OVIdentityStamp first, second;
    first.Fill();
    second.Fill();
    EXPECT_EQ(first.tickCount, second.tickCount);
    EXPECT_EQ(first.time, second.time);
    EXPECT_NE(first, second);
    OVIdentityStamp copy = first;
    EXPECT_EQ(first, copy);
}

TEST(DocumentDefaults, TextAttributesReadAndWriteAsOneRecord)
{
    OVDocDefaults defaults;
    defaults.Init();
    OVTextAttr attr = defaults.GetTextAttr();
    EXPECT_EQ(1, attr.font);
    EXPECT_EQ(11, attr.size);
    EXPECT_EQ(0u, attr.style);
    EXPECT_EQ(0x22, attr.justification);
    EXPECT_EQ(VColor(), attr.color);
    EXPECT_EQ(0, attr.background);

    attr.font = 3;
    attr.style = OVTextAttr::kBold;
    attr.color = VColor(0, 0xFF00, 0, 0);
    attr.background = OVTextAttr::kTransparent;
    defaults.SetTextAttr(attr);
    EXPECT_EQ(3, defaults.textFont);
    EXPECT_EQ(1u, defaults.textStyle);
    EXPECT_EQ(VColor(0, 0xFF00, 0, 0), defaults.textColor);
    EXPECT_EQ(1, defaults.textBackground);
    // These fields lie on either side of the text attributes, at bytes 70 and 42, and show that
    // SetTextAttr kept within its own fields.
    EXPECT_EQ(0, defaults.numberPrefix[1]);
    EXPECT_EQ('$', defaults.numberPrefix[0]);
    EXPECT_EQ(32, defaults.firstBendDistance);
}
