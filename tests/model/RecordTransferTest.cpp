// The document's records go through streams field by field: little-endian
// without byte swap (the same bytes as held), big-endian with it, and a
// short stream is refused without touching the record.
#include <gtest/gtest.h>

#include "framework/Clock.h"
#include "model/OVColorTable.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocHeader.h"
#include "model/OVIdentityStamp.h"
#include "model/OVLabelTable.h"
#include "RecordStreamBytes.h"

#include <cstring>
#include <vector>

namespace {

// There is no general definition, so a record type added to the list below needs its own Sample or
// the tests won't link.
template <typename Record>
Record Sample();

template <>
OVDocHeader Sample<OVDocHeader>()
{
    // The clock stands still during Init, so a time taken from it is the same at each call. It is
    // reset straight after, so that other tests see the real time.
    Clock::FixNow([] { return std::time_t(0x5F000001); });
    OVDocHeader header;
    header.Init();
    Clock::Reset();
    return header;
}

template <>
OVDocDefaults Sample<OVDocDefaults>()
{
    OVDocDefaults defaults;
    defaults.Init();
    std::strcpy(defaults.text110, "a text");
    // The two bytes of each colour value differ, so a missing or doubled swap changes the result.
    defaults.shadowColor = VColor(0, 0x1234, 0x5678, 0x9ABC);
    return defaults;
}

template <>
OVLabelTable Sample<OVLabelTable>()
{
    OVLabelTable labels;
    labels.Init();
    labels.SetText(12, "after");
    return labels;
}

template <>
OVColorTable Sample<OVColorTable>()
{
    OVColorTable table;
    table.Init();
    // Entry 85 lies near the end of the 88 entries, so a transfer that stops early loses it.
    table.entries[85] = VColor(1, 0x0102, 0x0304, 0x0506);
    return table;
}

template <>
OVIdentityStamp Sample<OVIdentityStamp>()
{
    OVIdentityStamp stamp;
    stamp.Fill();
    return stamp;
}

// The fixture holds nothing. It exists so that the test below is built once for each record type
// in the list.
template <typename Record>
class RecordTransfer : public ::testing::Test {};

using StoredRecords = ::testing::Types<OVDocHeader, OVDocDefaults, OVLabelTable, OVColorTable, OVIdentityStamp>;
TYPED_TEST_SUITE(RecordTransfer, StoredRecords);

} // namespace

TYPED_TEST(RecordTransfer, RoundTripsInBothByteOrdersAndRefusesAShortStream)
{
    // This one sample is the reference throughout. The later calls to Sample only supply an object
    // whose bytes are then overwritten, so it doesn't matter whether two samples are alike.
    const TypeParam sample = Sample<TypeParam>();
    // The comparison covers the whole size of the record, so a gap between fields that Write left
    // out would fail here too.
    EXPECT_EQ(RawBytes(sample), Written(sample, false)) << "unswapped the stored bytes are the record's";

    std::vector<uint8_t> swapped = Written(sample, true);
    TypeParam read = Sample<TypeParam>();
    // Starting from zeros, a field that Read passes over stays zero and differs from the sample.
    std::memset(static_cast<void*>(&read), 0, sizeof read);
    ASSERT_TRUE(ReadBack(read, swapped, true));
    EXPECT_EQ(RawBytes(sample), RawBytes(read));

    std::vector<uint8_t> cut = Written(sample, false);
    // One byte too few is the hardest case, since all but the last field could be read before the
    // end is noticed. The 0x33 filling shows any byte changed on the way.
    cut.pop_back();
    TypeParam untouched = Sample<TypeParam>();
    std::memset(static_cast<void*>(&untouched), 0x33, sizeof untouched);
    const std::vector<uint8_t> before = RawBytes(untouched);
    EXPECT_FALSE(ReadBack(untouched, cut, false));
    EXPECT_EQ(before, RawBytes(untouched));
}

// Looks at single places in the swapped bytes, which a round trip can't do: a field swapped
// wrongly in both directions would still come back right.
TEST(RecordTransferBytes, SwappedFieldsAreBigEndian)
{
    std::vector<uint8_t> header = Written(Sample<OVDocHeader>(), true);
    // The four letters keep their order because they are single bytes, while the 3 after them
    // moves from the first byte of its field to the second.
    EXPECT_EQ((std::vector<uint8_t>{'O', 'V', 'o', 'c', 0, 3, 0, 0, 0x4D, 0x53, 0x00, 0x32}),
              std::vector<uint8_t>(header.begin(), header.begin() + 12));

    std::vector<uint8_t> defaults = Written(Sample<OVDocDefaults>(), true);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0xFF, 0xFF}), std::vector<uint8_t>(defaults.begin(), defaults.begin() + 4));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 3}), std::vector<uint8_t>(defaults.begin() + 8, defaults.begin() + 12));
    EXPECT_EQ((std::vector<uint8_t>{0, 36}), std::vector<uint8_t>(defaults.begin() + 210, defaults.begin() + 212));
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}),
              std::vector<uint8_t>(defaults.begin() + 246, defaults.begin() + 250));
    // Text is carried byte by byte, so it starts with the same letter in either byte order.
    EXPECT_EQ('a', defaults[110]);

    std::vector<uint8_t> colors = Written(Sample<OVColorTable>(), true);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 88}), std::vector<uint8_t>(colors.begin(), colors.begin() + 4));
}

TEST(RecordTransferBytes, AHeaderFromAnotherCreatorIsWrittenInItsOwnFields)
{
    // Creator and last writer, creation and save time all differ, so a field
    // written in another's place shows.
    OVDocHeader header = Sample<OVDocHeader>();
    header.creator = 0x11223344;
    header.created = 0x5E000002;
    header.saved = 0x60000003;
    // Checks that the last writer is still the usual code and so differs from the creator set
    // above. If both were equal, an exchange of the two fields would pass unseen.
    ASSERT_EQ(OVDocHeader::kCreatorCode, header.lastWriter);
    const std::vector<uint8_t> little = {
        'O', 'V', 'o', 'c', 3, 0, 0, 0,
        0x44, 0x33, 0x22, 0x11, 0x32, 0x00, 0x53, 0x4D,
        0x02, 0x00, 0x00, 0x5E, 0x03, 0x00, 0x00, 0x60,
    };
    const std::vector<uint8_t> big = {
        'O', 'V', 'o', 'c', 0, 3, 0, 0,
        0x11, 0x22, 0x33, 0x44, 0x4D, 0x53, 0x00, 0x32,
        0x5E, 0x00, 0x00, 0x02, 0x60, 0x00, 0x00, 0x03,
    };
    EXPECT_EQ(little, Written(header, false));
    EXPECT_EQ(big, Written(header, true));

    // The header starts as zeros, so the four values checked below can only come from the stream.
    OVDocHeader read = {};
    ASSERT_TRUE(ReadBack(read, big, true));
    EXPECT_EQ(0x11223344u, read.creator);
    EXPECT_EQ(OVDocHeader::kCreatorCode, read.lastWriter);
    EXPECT_EQ(0x5E000002u, read.created);
    EXPECT_EQ(0x60000003u, read.saved);
}

TEST(RecordTransferBytes, AColourTableOfAnotherCountIsRefused)
{
    OVColorTable table = Sample<OVColorTable>();
    std::vector<uint8_t> bytes = Written(table, false);
    // The count comes first and its low byte is 88, so this turns it into 5 while the length of
    // the stream stays right.
    bytes[0] = 5;
    OVColorTable read = Sample<OVColorTable>();
    // The first entry is marked to show that the count is checked before any entry is stored.
    read.entries[0] = VColor(1, 2, 3, 4);
    EXPECT_FALSE(ReadBack(read, bytes, false));
    EXPECT_EQ(VColor(1, 2, 3, 4), read.entries[0]);
}

TEST(RecordTransferBytes, DefaultsTextsWithoutTerminatorsEndInsideTheirFields)
{
    std::vector<uint8_t> bytes = Written(Sample<OVDocDefaults>(), false);
    struct Text {
        // The fields lie directly next to each other in two runs, 70 to 83 and 110 to 173. A text
        // without an end would therefore run on into its neighbour.
        size_t offset, size;
    } const texts[] = {{70, 5}, {75, 5}, {80, 2}, {82, 2}, {110, 32}, {142, 32}};
    for (const Text& t : texts)
        std::memset(&bytes[t.offset], 'A', t.size);

    OVDocDefaults read;
    ASSERT_TRUE(ReadBack(read, bytes, false));
    const std::vector<uint8_t> held = RawBytes(read);
    for (const Text& t : texts) {
        SCOPED_TRACE(t.offset);
        // Read gives up the last character to make room for the zero. The field at 110 with 32
        // bytes has its zero at 141 and keeps 31 letters, and a field of 2 bytes keeps one.
        EXPECT_EQ(0, held[t.offset + t.size - 1]);
        EXPECT_EQ(t.size - 1, std::strlen(reinterpret_cast<const char*>(&held[t.offset])));
    }
    // A field outside the texts still has its value, so ending the texts has not disturbed the
    // rest.
    EXPECT_EQ(36, read.gridWidth);
}
