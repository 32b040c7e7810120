// The stored line records: id lists of attached lines, point blocks,
// connections and crossing lists, read within their bytes; connecting and
// disconnecting lines; the path writer and the document's crossing setting.
#include <gtest/gtest.h>

#include "SymbolTestSupport.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLineCrossing.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"

#include <string>

namespace {

// Writes each value as four bytes, low byte first, so that a test can state a stored list as plain
// numbers: LE32({2, 5}) gives 2, 0, 0, 0, 5, 0, 0, 0. The result depends on the shifts alone, not
// on the byte order of the machine.
std::vector<uint8_t> LE32(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> bytes;
    for (uint32_t value : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(value >> shift));
    return bytes;
}

class LineRecordsTest : public ::testing::Test, public SymbolFixture {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so the tests on this fixture
    // use the document without checking it again.
    void SetUp() override { ASSERT_TRUE(prepared); }
    int32_t ListField() { return document->GetDataKeyField(kKeyLineConnInfo); }
    // Reads the object's record anew at each call, so a test that overwrites fieldsRecord changes
    // what this returns from then on. The id must name an existing object, as the record is used
    // without a null check.
    uint32_t FieldsOf(OVObjectId id) { return Record(id)->fieldsRecord; }
};

// ---- Id lists ----------------------------------------------------------------

TEST_F(LineRecordsTest, AddingAnIdFillsTheFirstFreeSlotOrGrowsTheListByTwo)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> before; // empty: no list
        int32_t id;
        std::vector<uint8_t> after;
    };
    // The leading count is the number of slots, not of ids, and an id of 0 marks a free slot. {7,
    // 0} therefore has a count of 2 while it lists one line. In the third row both slots are
    // taken, so the count goes from 2 to 4, the new id takes slot 3 and slot 4 stays free for the
    // next one.
    const Case cases[] = {
        {"a first id starts a list of two slots", {}, 7, IdListBytes(2, {7, 0})},
        {"the second fills the free slot", IdListBytes(2, {7, 0}), 9, IdListBytes(2, {7, 9})},
        {"a full list grows by two, the id in slot 3", IdListBytes(2, {7, 9}), 4, IdListBytes(4, {7, 9, 4, 0})},
        {"a freed middle slot is reused", IdListBytes(3, {7, 0, 9}), 5, IdListBytes(3, {7, 5, 9})},
        {"an id already listed is listed twice", IdListBytes(2, {7, 0}), 7, IdListBytes(2, {7, 7})},
        {"an empty list grows", IdListBytes(0, {}), 3, IdListBytes(2, {3, 0})},
    };
    for (const Case& c : cases) {
        // A fresh symbol per row keeps one row's list from reaching the next.
        const OVObjectId symbol = Place(kKindRectangle, VRect(0, 0, 10, 10));
        // With no bytes the field is left unwritten, so the first row covers a list that has to be
        // created. That is not the same as IdListBytes(0, {}), which is a stored list with a count
        // of 0.
        if (!c.before.empty())
            SetKeyField(symbol, kKeyLineConnInfo, c.before);
        EXPECT_TRUE(AddConnectedLine(Fields(), FieldsOf(symbol), ListField(), c.id)) << c.name;
        EXPECT_EQ(KeyField(symbol, kKeyLineConnInfo), c.after) << c.name;
    }
}

TEST_F(LineRecordsTest, RemovingAnIdFreesItsSlotAndTrimsOnlyALastSlot)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> before;
        int32_t id;
        bool removed;
        std::vector<uint8_t> after;
    };
    // Only the position of the freed slot decides whether the list gets shorter. Taking 9 out of
    // {7, 8, 0, 9} drops slot 4 and leaves {7, 8, 0}: the free slot that has now become the last
    // is kept. Taking 7 out of {7, 7} frees slot 1, so the count stays at 2 and the second entry
    // survives for a second removal. Searching for 0 must not match a free slot, or an absent id
    // would count as removed.
    const Case cases[] = {
        {"a middle id leaves a free slot", IdListBytes(3, {7, 8, 9}), 8, true, IdListBytes(3, {7, 0, 9})},
        {"the last slot shortens the list by one", IdListBytes(4, {7, 8, 0, 9}), 9, true,
         IdListBytes(3, {7, 8, 0})},
        {"only the first of two is freed", IdListBytes(2, {7, 7}), 7, true, IdListBytes(2, {0, 7})},
        {"an id not listed", IdListBytes(2, {7, 0}), 8, false, IdListBytes(2, {7, 0})},
        {"0 is never removed", IdListBytes(2, {7, 0}), 0, false, IdListBytes(2, {7, 0})},
        {"no list", {}, 7, false, {}},
    };
    for (const Case& c : cases) {
        const OVObjectId symbol = Place(kKindRectangle, VRect(0, 0, 10, 10));
        if (!c.before.empty())
            SetKeyField(symbol, kKeyLineConnInfo, c.before);
        EXPECT_EQ(RemoveConnectedLine(Fields(), FieldsOf(symbol), ListField(), c.id), c.removed) << c.name;
        EXPECT_EQ(KeyField(symbol, kKeyLineConnInfo), c.after) << c.name;
    }
}

TEST_F(LineRecordsTest, ADamagedListIsNeitherGrownNorTrimmed)
{
    // The first list claims 1000 slots, 4000 bytes, and holds two ids. In the second, 0x40000001
    // times 4 is 0x100000004, which cut to 32 bits is 4, just the size of the one id that follows;
    // a size check done in 32 bits would let it pass. The third has two of the four count bytes.
    const std::vector<std::vector<uint8_t>> damaged = {
        IdListBytes(1000, {7, 0}),           // claims more slots than it holds
        IdListBytes(0x40000001u, {7}),        // a count whose bytes would wrap
        {1, 0},                                // shorter than a count
    };
    for (const auto& bytes : damaged) {
        const OVObjectId symbol = Place(kKindRectangle, VRect(0, 0, 10, 10));
        SetKeyField(symbol, kKeyLineConnInfo, bytes);
        EXPECT_FALSE(AddConnectedLine(Fields(), FieldsOf(symbol), ListField(), 5));
        // Id 7 does stand in the first two lists, so the refusal has to come from the damaged
        // count and not from an id that is missing.
        EXPECT_FALSE(RemoveConnectedLine(Fields(), FieldsOf(symbol), ListField(), 7));
        EXPECT_EQ(KeyField(symbol, kKeyLineConnInfo), bytes);
    }
    EXPECT_FALSE(AddConnectedLine(nullptr, 1, ListField(), 5)) << "no database";
    const OVObjectId symbol = Place(kKindRectangle, VRect(0, 0, 10, 10));
    // The write goes to a fields record number the database does not have, not to the symbol
    // placed above; the symbol's list is then read to show that nothing was stored there instead.
    EXPECT_FALSE(AddConnectedLine(Fields(), 0x7FFF0000u, ListField(), 5)) << "a list that cannot be written";
    EXPECT_TRUE(KeyField(symbol, kKeyLineConnInfo).empty());
}

// ---- Stored blocks -------------------------------------------------------------

TEST(LinePointBlock, IsReadOnlyWithinItsBytes)
{
    // A block is a 4-byte count, 8 bytes of bounds and 6 bytes per point: v, h and flags, two
    // bytes each. Two points make 12 + 2 * 6 = 24 bytes. The bytes 0xFF 0xFF are read as a signed
    // 16-bit -1, so points left of or above the origin are kept.
    const std::vector<uint8_t> two = {2, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0,  // count, bounds
                                      10, 0, 20, 0, 1, 0,                    // (10, 20) curve
                                      0xFF, 0xFF, 30, 0, 0, 0};             // (-1, 30)
    OVLinePointBlock block;
    ASSERT_TRUE(OVLinePointBlock::Read(two.data(), uint32_t(two.size()), &block));
    EXPECT_EQ(block.bounds, VRect(1, 2, 3, 4));
    ASSERT_EQ(block.Count(), 2);
    EXPECT_EQ(block.points[0], OVLinePoint(10, 20, OVLinePoint::kCurve));
    EXPECT_EQ(block.points[1], OVLinePoint(-1, 30, 0));
    EXPECT_EQ(block.Bytes(), two) << "written back byte for byte";

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool read;
        int32_t count;
    };
    // The variants each differ from the good block in one respect. Spare bytes at the end are
    // allowed, as the count alone says how many points there are.
    std::vector<uint8_t> withSpare = two;
    withSpare.insert(withSpare.end(), {9, 9, 9});
    std::vector<uint8_t> negative = two;
    // Byte 3 is the high byte of the count, so 0x80 there sets its sign bit and the count reads as
    // negative.
    negative[3] = 0x80;
    std::vector<uint8_t> tooMany = two;
    // Three points would need 12 + 3 * 6 = 30 bytes, and the block has 24.
    tooMany[0] = 3;
    const Case cases[] = {
        {"whole", two, true, 2},
        {"spare bytes after the points", withSpare, true, 2},
        {"a count beyond the bytes", tooMany, false, 0},
        {"a negative count", negative, false, 0},
        {"one byte short", std::vector<uint8_t>(two.begin(), two.end() - 1), false, 0},
        {"no room for the header", std::vector<uint8_t>(two.begin(), two.begin() + 11), false, 0},
        {"an empty block", std::vector<uint8_t>(12, 0), true, 0},
    };
    for (const Case& c : cases) {
        OVLinePointBlock out;
        // Five points are put in beforehand so that a refusal which empties or half fills the
        // output would show. After a successful read the stored count replaces the five, also when
        // it is 0.
        out.points.resize(5);
        EXPECT_EQ(OVLinePointBlock::Read(c.bytes.data(), uint32_t(c.bytes.size()), &out), c.read) << c.name;
        EXPECT_EQ(out.Count(), c.read ? c.count : 5) << c.name << ": a refused block leaves the output";
    }
}

TEST(LinePointBlock, BoundsHoldEveryPointAndAreNeverFlat)
{
    struct Case {
        std::vector<OVLinePoint> points;
        VRect bounds;
    };
    // Points are given as v, h and rectangles as top, left, bottom, right. A side without extent
    // is widened by one at its far edge: (5, 7) and (5, 20) give top 5 and bottom 6, while left 7
    // and right 20 stay as they are. No points at all give a 1 by 1 rectangle at the origin.
    const Case cases[] = {
        {{}, VRect(0, 0, 1, 1)},
        {{{5, 7}}, VRect(5, 7, 6, 8)},
        {{{5, 7}, {5, 20}}, VRect(5, 7, 6, 20)},
        {{{5, 7}, {9, 7}}, VRect(5, 7, 9, 8)},
        {{{50, 7}, {-3, 20}, {10, -4}}, VRect(-3, -4, 50, 20)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetLinePointsBounds(c.points.data(), int32_t(c.points.size())), c.bounds);
}

TEST(LineConnection, Is28BytesInItsOrder)
{
    // Each field gets a value of its own, so two fields stored in the wrong order would change the
    // bytes. The negative top and bend distance cover the sign of the 16-bit values.
    OVLineConnection connection;
    connection.startId = 0x01020304;
    connection.startRect = VRect(1, 2, 3, 4);
    connection.endId = 9;
    connection.endRect = VRect(-1, 6, 7, 8);
    connection.pathNumber = 20;
    connection.firstBendDistance = -5;
    // The sizes add up as 4 + 8 for the start id and rectangle, 4 + 8 for the end, and 2 + 2 for
    // the path number and the bend distance: 28 bytes. The last pair, 0xFB 0xFF, is -5 with the
    // low byte first.
    const std::vector<uint8_t> expected = {4, 3, 2, 1, 1, 0, 2, 0, 3, 0, 4, 0, 9, 0, 0, 0,
                                           0xFF, 0xFF, 6, 0, 7, 0, 8, 0, 20, 0, 0xFB, 0xFF};
    const auto bytes = connection.Bytes();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);
    // Reading the expected bytes into a second object and comparing it with the first shows that
    // reader and writer agree on the order, which the comparison of bytes alone would not.
    OVLineConnection read;
    ASSERT_TRUE(OVLineConnection::Read(expected.data(), 28, &read));
    EXPECT_EQ(read, connection);
    EXPECT_FALSE(OVLineConnection::Read(expected.data(), 27, &read)) << "a short value";
}

TEST(LineCrossingList, RefusesACountBeyondItsBytes)
{
    // After the count, a crossing takes three 4-byte values: the crossed line, the segment and the
    // packed point. Two crossings make 4 + 2 * 12 = 28 bytes.
    std::vector<uint8_t> bytes = LE32({2, 5, 1, VPoint(10, 20).Packed(), 6, 3, VPoint(-2, 40).Packed()});
    std::vector<OVLineCrossing> crossings;
    ASSERT_TRUE(OVLineCrossing::ReadList(bytes.data(), uint32_t(bytes.size()), &crossings));
    ASSERT_EQ(crossings.size(), 2u);
    EXPECT_EQ(crossings[1].crossedLine, 6);
    EXPECT_EQ(crossings[1].segment, 3);
    EXPECT_EQ(crossings[1].point, VPoint(-2, 40));
    EXPECT_EQ(OVLineCrossing::ListBytes(crossings), bytes);

    for (uint32_t count : {3u, 0x80000000u, 0x15555556u}) {
        bytes[0] = uint8_t(count);
        bytes[3] = uint8_t(count >> 24);
        // One entry is put in beforehand, so that a refused list can be seen to leave the output
        // alone.
        std::vector<OVLineCrossing> out(1);
        EXPECT_FALSE(OVLineCrossing::ReadList(bytes.data(), uint32_t(bytes.size()), &out)) << count;
        EXPECT_EQ(out.size(), 1u);
    }
    // Three bytes do not even hold the count, so it must not be read.
    EXPECT_FALSE(OVLineCrossing::ReadList(bytes.data(), 3, &crossings));
}

// ---- The path writer --------------------------------------------------------------

TEST_F(LineRecordsTest, PathsAreWrittenWithFlagsPerPointOrOneForAll)
{
    const OVObjectId line = Place(kKindLine, VRect(0, 0, 10, 10));
    const VPoint points[] = {{10, 20}, {30, 5}, {12, 40}};
    // One flag byte per point, in the order of the points, so this array must be as long as the
    // count passed with it.
    const uint8_t flags[] = {0, 1, 0};
    VRect bounds;
    ASSERT_TRUE(WriteLinePathInfo(*document, FieldsOf(line), flags, points, 3, &bounds));
    // The bounds come from the three points: v runs from 10 to 30 and h from 5 to 40. The same
    // rectangle is handed back to the caller and stored in the block, as the read below checks.
    EXPECT_EQ(bounds, VRect(10, 5, 30, 40));
    OVLinePointBlock path;
    ASSERT_TRUE(OVLinePointBlock::ReadField(*document, FieldsOf(line), document->GetDataKeyField(kKeyLinePathInfo),
                                            &path));
    EXPECT_EQ(KeyField(line, kKeyLinePathInfo).size(), 12u + 18u);
    EXPECT_EQ(path.bounds, bounds);
    EXPECT_EQ(path.points, (std::vector<OVLinePoint>{{10, 20, 0}, {30, 5, 1}, {12, 40, 0}}));

    // An integer in place of the array gives all the points the same flags. The null bounds show
    // that the caller need not ask for them, and the shorter path has to replace the three points
    // stored before, leaving none behind.
    ASSERT_TRUE(WriteLinePathInfo(*document, FieldsOf(line), uint16_t(1), points, 2, nullptr));
    ASSERT_TRUE(OVLinePointBlock::ReadField(*document, FieldsOf(line), document->GetDataKeyField(kKeyLinePathInfo),
                                            &path));
    EXPECT_EQ(path.points, (std::vector<OVLinePoint>{{10, 20, 1}, {30, 5, 1}}));
    EXPECT_EQ(path.bounds, VRect(10, 5, 30, 20));

    EXPECT_FALSE(WriteLinePathInfo(*document, FieldsOf(line), static_cast<const uint8_t*>(nullptr), points, 3,
                                   nullptr));
    // The cast picks the form with one flag for all: a bare 0 would also convert to a null pointer
    // to flags.
    EXPECT_FALSE(WriteLinePathInfo(*document, FieldsOf(line), uint16_t(0), nullptr, 3, nullptr));
    EXPECT_FALSE(WriteLinePathInfo(*document, 0x7FFF0000u, uint16_t(0), points, 3, &bounds));
}

// ---- Connecting and disconnecting ---------------------------------------------------

class LineConnectTest : public LineRecordsTest {
protected:
    // Reads the stored connection back for the tests. The check is an EXPECT, as googletest's
    // ASSERT macros cannot be used in a function that returns a value; after a failed read the
    // caller gets an object that may hold nothing but its defaults, and the test goes on.
    OVLineConnection Connection(OVObjectId line)
    {
        OVLineConnection connection;
        EXPECT_TRUE(OVLineConnection::ReadField(*document, FieldsOf(line), &connection));
        return connection;
    }
};

TEST_F(LineConnectTest, ConnectingListsTheLineOnBothSymbolsAndRecordsItsEnds)
{
    const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 50, 80));
    const OVObjectId b = Place(kKindOval, VRect(100, 100, 150, 180));
    // The end symbol starts with a full list, so connecting has to grow it, while the start symbol
    // has no list and needs a new one. One call thus covers both ways of adding.
    SetKeyField(b, kKeyLineConnInfo, IdListBytes(2, {44, 45}));
    const OVObjectId line = Place(kKindConnectingLine, VRect(25, 40, 125, 140));
    // The connection takes its path number and bend distance from the line's own record, so they
    // must be set before the line is connected.
    Record(line)->lineSetting = 4;
    Record(line)->firstBendDistance = 15;

    // The end rectangle is deliberately not the symbol's bounds: the rectangles are stored as the
    // caller gives them and not looked up from the objects.
    ASSERT_TRUE(TopDrawing()->ConnectLine(line, a, VRect(0, 0, 50, 80), b, VRect(1, 2, 3, 4)));
    EXPECT_EQ(KeyField(a, kKeyLineConnInfo), IdListBytes(2, {line, 0}));
    EXPECT_EQ(KeyField(b, kKeyLineConnInfo), IdListBytes(4, {44, 45, line, 0}));
    OVLineConnection connection = Connection(line);
    EXPECT_EQ(connection.startId, a);
    EXPECT_EQ(connection.startRect, VRect(0, 0, 50, 80));
    EXPECT_EQ(connection.endId, b);
    EXPECT_EQ(connection.endRect, VRect(1, 2, 3, 4));
    EXPECT_EQ(connection.pathNumber, 4);
    EXPECT_EQ(connection.firstBendDistance, 15);

    ASSERT_TRUE(TopDrawing()->DisconnectLine(line));
    // The line stood in slot 1 of 2 here and in slot 3 of 4 on the end symbol. Neither is a last
    // slot, so both lists keep their length with a 0 in the freed place.
    EXPECT_EQ(KeyField(a, kKeyLineConnInfo), IdListBytes(2, {0, 0}));
    EXPECT_EQ(KeyField(b, kKeyLineConnInfo), IdListBytes(4, {44, 45, 0, 0}));
    const OVLineConnection after = Connection(line);
    EXPECT_EQ(after.startId, 0);
    EXPECT_EQ(after.endId, 0);
    EXPECT_EQ(after.startRect, connection.startRect) << "rectangles, path and bend stay";
    EXPECT_EQ(after.endRect, connection.endRect);
    EXPECT_EQ(after.pathNumber, 4);
    EXPECT_EQ(after.firstBendDistance, 15);
}

TEST_F(LineConnectTest, ALoopIsListedTwiceOnItsSymbolAndLeavesItWhole)
{
    const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 50, 80));
    const OVObjectId line = Place(kKindConnectingLine, VRect(0, 0, 60, 90));
    ASSERT_TRUE(TopDrawing()->ConnectLine(line, a, VRect(0, 0, 50, 80), a, VRect(0, 0, 50, 80)));
    // The start end creates {line, 0} and the end puts the same id into the free slot.
    // Disconnecting removes the id once for each end: first {0, line}, then the last slot goes and
    // {0} with a count of 1 remains. A single removal would leave the symbol listing a line that
    // is gone from it.
    EXPECT_EQ(KeyField(a, kKeyLineConnInfo), IdListBytes(2, {line, line}));
    ASSERT_TRUE(TopDrawing()->DisconnectLine(line));
    EXPECT_EQ(KeyField(a, kKeyLineConnInfo), IdListBytes(1, {0}));
}

TEST_F(LineConnectTest, AFailedStepLeavesNeitherSymbolHoldingTheLine)
{
    struct Case {
        const char* name;
        bool endCannotBeWritten;
        bool lineCannotBeWritten;
        bool loop;
    };
    // The rows break the connecting at two stages. With the end list unwritable, only the start
    // list has been changed and must be put back. With the line unwritable, both lists have been
    // changed, and in a loop the same list twice.
    const Case cases[] = {
        {"the end symbol's list", true, false, false},
        {"the line's connection", false, true, false},
        {"the connection of a loop", false, true, true},
    };
    for (const Case& c : cases) {
        const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 50, 80));
        const OVObjectId b = c.loop ? a : Place(kKindOval, VRect(100, 100, 150, 180));
        // A full list makes the undoing harder: adding the line gives {31, 32, line, 0}, and
        // merely removing it again would leave {31, 32, 0, 0}. The comparison below asks for the
        // old bytes, so the length has to go back to two slots as well.
        SetKeyField(a, kKeyLineConnInfo, IdListBytes(2, {31, 32}));
        const OVObjectId line = Place(kKindConnectingLine, VRect(25, 40, 125, 140));
        // Both lists are noted before a fields record is overwritten below, while they can still
        // be reached through the symbols.
        const std::vector<uint8_t> aBefore = KeyField(a, kKeyLineConnInfo);
        const std::vector<uint8_t> bBefore = KeyField(b, kKeyLineConnInfo);
        // A fields record that is not one of the database's cannot be written.
        if (c.endCannotBeWritten)
            Record(b)->fieldsRecord = 0x7FFF0000u;
        // The true number is kept so that it can be put back after the attempt; only then can the
        // last check look in the line's own fields and find no connection there.
        const uint32_t lineFields = Record(line)->fieldsRecord;
        if (c.lineCannotBeWritten)
            Record(line)->fieldsRecord = 0x7FFF0000u;

        EXPECT_FALSE(TopDrawing()->ConnectLine(line, a, VRect(), b, VRect())) << c.name;
        EXPECT_EQ(KeyField(a, kKeyLineConnInfo), aBefore) << c.name << ": the start list as it was";
        // The end list is compared only where the end symbol's fields record was not itself
        // replaced.
        if (!c.endCannotBeWritten) {
            EXPECT_EQ(KeyField(b, kKeyLineConnInfo), bBefore) << c.name << ": the end list as it was";
        }
        Record(line)->fieldsRecord = lineFields;
        EXPECT_TRUE(KeyField(line, kKeySymConnInfo).empty()) << c.name;
    }
}

TEST_F(LineConnectTest, RefusesWhatIsNotAConnectionBetweenObjects)
{
    const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 50, 80));
    const OVObjectId b = Place(kKindRectangle, VRect(100, 100, 150, 180));
    const OVObjectId line = Place(kKindConnectingLine, VRect(25, 40, 125, 140));
    const OVObjectId freeLine = Place(kKindLine, VRect(25, 40, 125, 140));
    OVDrawing& drawing = *TopDrawing();
    EXPECT_FALSE(drawing.ConnectLine(line, 0, VRect(), b, VRect()));
    EXPECT_FALSE(drawing.ConnectLine(line, a, VRect(), 0, VRect()));
    // The start is valid here and only the end is missing, so a connection made one end at a time
    // would already have listed the line on the start. The two empty lists checked below rule that
    // out.
    EXPECT_FALSE(drawing.ConnectLine(line, a, VRect(), 999, VRect()));
    EXPECT_FALSE(drawing.ConnectLine(999, a, VRect(), b, VRect()));
    // The kind of the line decides: a plain line is refused even though both symbols exist.
    EXPECT_FALSE(drawing.ConnectLine(freeLine, a, VRect(), b, VRect()));
    EXPECT_TRUE(KeyField(a, kKeyLineConnInfo).empty());
    EXPECT_TRUE(KeyField(b, kKeyLineConnInfo).empty());

    EXPECT_FALSE(drawing.DisconnectLine(line)) << "never connected";
    EXPECT_FALSE(drawing.DisconnectLine(a));
    ASSERT_TRUE(drawing.ConnectLine(line, a, VRect(), b, VRect()));
    ASSERT_TRUE(drawing.DeleteObject(b));
    EXPECT_TRUE(drawing.DisconnectLine(line)) << "an end that is gone is passed over";
    EXPECT_EQ(KeyField(a, kKeyLineConnInfo), IdListBytes(2, {0, 0}));
    // The id of the deleted symbol is cleared from the connection too, so the line does not go on
    // pointing at an object that is gone.
    EXPECT_EQ(Connection(line).endId, 0);
}

// ---- The crossing setting ------------------------------------------------------------

TEST_F(LineRecordsTest, NodeStyleIsSkipOrJumpWithASaneSize)
{
    struct Case {
        uint8_t style;
        uint8_t size;
        int32_t expectedStyle;
        int32_t expectedSize; // -1: left alone
    };
    // Sizes from 2 to 24 are taken as they are, and the rows with 1, 25 and 0xF0 give 8 instead.
    // Styles other than 2 and 3 give 0, and the size is then not written.
    const Case cases[] = {
        {2, 8, 2, 8},   {3, 12, 3, 12}, {3, 24, 3, 24}, {3, 2, 3, 2},  {2, 25, 2, 8},
        {2, 1, 2, 8},   {3, 0xF0, 3, 8}, {0, 12, 0, -1}, {1, 12, 0, -1}, {4, 12, 0, -1},
    };
    for (const Case& c : cases) {
        document->GetDefaults()->lineCrossings = c.style;
        document->GetDefaults()->crossingNodeSize = c.size;
        // -1 is no size the call gives in these rows, so finding it afterwards shows that the
        // output was not touched.
        int32_t size = -1;
        EXPECT_EQ(document->GetNodeStyle(&size), c.expectedStyle) << int(c.style) << "/" << int(c.size);
        EXPECT_EQ(size, c.expectedSize) << int(c.style) << "/" << int(c.size);
    }
}

} // namespace
