/*
 * Exercises three small helpers: an id map, a table of string resources and a text formatter. The
 * id map cases start without a list, then call Init and add entries, and later expectations count
 * on the entries added above them. The string cases read resources 64000 to 64004 from the test
 * program's own module, so these must be linked into it. The formatter cases write into one buffer
 * of kFormatBufferSize characters and compare both the returned length and the text.
 */
#include <gtest/gtest.h>

#include "foundation/FormatString.h"
#include "foundation/OVStringTable.h"
#include "foundation/VIDMapper.h"

#include <windows.h>

#include <cstring>
#include <string>

TEST(VIDMapper, MapsOldIdsToNewAndUnknownIdsToThemselves)
{
    // Before Init there is no list: Map hands back the id it was given, and AddMapping refuses
    // instead of creating a list.
    VIDMapper mapper;
    EXPECT_EQ(7u, mapper.Map(7)) << "works without a list too";
    EXPECT_FALSE(mapper.AddMapping(1, 2));
    EXPECT_EQ(0u, mapper.GetCount());

    ASSERT_TRUE(mapper.Init());
    EXPECT_EQ(42u, mapper.Map(42));
    EXPECT_TRUE(mapper.AddMapping(5, 50));
    EXPECT_TRUE(mapper.AddMapping(3, 30));
    EXPECT_EQ(50u, mapper.Map(5));
    EXPECT_EQ(50u, mapper.Map(5)) << "asked twice in a row";
    EXPECT_EQ(30u, mapper.Map(3));
    EXPECT_EQ(2u, mapper.GetCount());
    // Positions count from 1 in the order of the old ids, not of insertion: 5 was added first, yet
    // 3 takes position 1. Zero means not found.
    EXPECT_EQ(1u, mapper.FindEntry(3));
    EXPECT_EQ(2u, mapper.FindEntry(5));
    EXPECT_EQ(0u, mapper.FindEntry(4));

    EXPECT_TRUE(mapper.AddMapping(5, 55));
    EXPECT_EQ(2u, mapper.GetCount()) << "an old id present is replaced, not added";
    EXPECT_EQ(55u, mapper.Map(5));
}

TEST(VIDMapper, OrdersOldIdsAsUnsignedAndStaysRightAfterInsertions)
{
    VIDMapper mapper;
    ASSERT_TRUE(mapper.Init());
    // As a signed number 0x80000000 would be negative and sort before 1. Position 2 below shows
    // the unsigned order.
    EXPECT_TRUE(mapper.AddMapping(0x80000000u, 9));
    EXPECT_TRUE(mapper.AddMapping(1, 8));
    EXPECT_EQ(1u, mapper.FindEntry(1));
    EXPECT_EQ(2u, mapper.FindEntry(0x80000000u));

    // A remembered index must not outlive an insertion before it.
    EXPECT_EQ(9u, mapper.Map(0x80000000u));
    // These 60 ids sort between 1 and 0x80000000, so the last entry moves from position 2 to 62.
    for (uint32_t id = 100; id < 160; ++id)
        ASSERT_TRUE(mapper.AddMapping(id, id + 1000));
    EXPECT_EQ(9u, mapper.Map(0x80000000u));
    for (uint32_t id = 100; id < 160; ++id)
        ASSERT_EQ(id + 1000, mapper.Map(id));
    EXPECT_EQ(62u, mapper.GetCount());

    VIDMapper* onHeap = new VIDMapper();
    ASSERT_TRUE(onHeap->Init());
    onHeap->AddMapping(1, 2);
    onHeap->Release();
}

TEST(OVStringTable, LoadsARangeAndAnswersByIdWithinIt)
{
    OVStringTable table(GetModuleHandleA(nullptr));
    EXPECT_EQ(nullptr, table.GetString(64001)) << "nothing loaded yet";
    ASSERT_TRUE(table.Load(64000, 64004));
    // Both ends belong to the range: 64004 - 64000 + 1 = 5, ids with empty text included.
    EXPECT_EQ(5u, table.GetCount());

    struct Case {
        uint32_t id;
        const char* text; // null: no string at all
    } cases[] = {
        {63999, nullptr}, {64000, ""}, {64001, "first"}, {64002, ""}, {64003, "third"}, {64005, nullptr},
    };
    // Null marks an id outside the loaded range, while an id inside it without text answers an
    // empty string.
    for (const Case& c : cases) {
        const char* text = table.GetString(c.id);
        if (!c.text)
            EXPECT_EQ(nullptr, text) << c.id;
        else
            ASSERT_STREQ(c.text, text) << c.id;
    }
    const char* longText = table.GetString(64004);
    ASSERT_NE(nullptr, longText);
    EXPECT_EQ(254u, std::strlen(longText)) << "cut to 254 characters";
    EXPECT_EQ(0, std::strncmp(longText, "A string that is longer", 23));

    // The texts sit one after the other in a buffer cut to what they use.
    EXPECT_EQ(table.GetString(64001) + 6, table.GetString(64002));

    EXPECT_FALSE(table.Load(10, 9));
    // The last id must fit in 16 bits, which 0x10000 just exceeds.
    EXPECT_FALSE(table.Load(1, 0x10000));
    // Id 64001 answered "first" earlier, so a refused load does not leave the old strings in
    // place.
    EXPECT_EQ(nullptr, table.GetString(64001));
}

TEST(FormatString, FollowsTheWindowsFormatterRules)
{
    char buffer[kFormatBufferSize];
    EXPECT_EQ(13, FormatString(buffer, "%s %d of %u", "Page", -3, 10u));
    EXPECT_STREQ("Page -3 of 10", buffer);
    EXPECT_EQ(8, FormatString(buffer, "%08lX", 0xBEEFul));
    EXPECT_STREQ("0000BEEF", buffer);
    EXPECT_EQ(3, FormatString(buffer, "%c%%%c", 'a', 'b'));
    EXPECT_STREQ("a%b", buffer);

    // The exact cut is left open: the result must exceed 1000 characters, stay below the buffer
    // size and equal the stored length.
    std::string huge(3000, 'x');
    int stored = FormatString(buffer, "%s", huge.c_str());
    EXPECT_EQ(size_t(stored), std::strlen(buffer)) << "the answer is what was stored";
    EXPECT_LT(stored, kFormatBufferSize) << "never past the buffer";
    EXPECT_GT(stored, 1000);
}
