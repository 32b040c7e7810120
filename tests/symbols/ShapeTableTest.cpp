// The shape table: built-in shapes, the element layout rule, sizing symbols
// for their field elements, sorting, deletion with undo and palette pictures.
#include <gtest/gtest.h>

#include "foundation/VCommandCenter.h"
#include "foundation/imgPort.h"
#include "symbols/OVBuiltInShapes.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVLinePoint.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "symbols/OVShapePalette.h"
#include "support/DibSurface.h"
#include "support/MessageBoxRecorder.h"
#include "SymbolTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the shape table asked of the palette.
class RecordingPalette : public OVShapePalette {
public:
    // The table reaches its palette through a static setter, so building this object is enough to
    // receive the calls. The destructor sets the pointer back to null, not to an earlier palette,
    // so two of these must not overlap in one test.
    RecordingPalette() { OVShapeArray::SetPalette(this); }
    ~RecordingPalette() override { OVShapeArray::SetPalette(nullptr); }
    void RedrawAll() override { ++redrawAll; }
    void RedrawShape(int32_t id) override { redrawnShapes.push_back(id); }
    int32_t CurrentTool() const override { return tool; }

    int redrawAll = 0;
    std::vector<int32_t> redrawnShapes;
    // The tool number handed out by CurrentTool. The deletion test sets it to 8 and later finds
    // that 8 in the document's defaults.
    int32_t tool = 0;
};

// Base of the shape table tests: a prepared symbol document, its shape table and short helpers for
// looking inside shapes. Commands go through the command center, which lives outside the fixture,
// so it is initialised on both sides of each test.
class ShapeTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.prepared);
        shapes = fixture.document->GetShapeArray();
        ASSERT_NE(nullptr, shapes);
        GetCommandCenter().Init();
    }
    // Runs before the fixture member is destroyed, so the command center is initialised again
    // while the document its commands refer to still exists.
    void TearDown() override { GetCommandCenter().Init(); }

    // Gives null for an id that names no shape; the tests that go on to use the result must pass a
    // valid id.
    OVDrawing* Shape(int32_t id) const { return shapes->GetShapeDrawing(id); }
    // The elements of a shape in stacking order.
    std::vector<const OVObjectRecord*> Elements(int32_t id) const
    {
        // Walks the shape's drawing from the first object until the id 0 ends the list. The id
        // must name a shape, because the drawing is used unchecked. The pointers refer to the
        // drawing's own records, so they are for reading soon after the call.
        std::vector<const OVObjectRecord*> elements;
        OVDrawing* drawing = Shape(id);
        for (OVObjectId object = drawing->FirstObject(kFilterAllListed); object != 0;
             object = drawing->NextObject(object, kFilterAllListed))
            elements.push_back(drawing->GetObject(object));
        return elements;
    }
    int32_t Field(int key) const { return fixture.document->GetDataKeyField(key); }
    // DeleteShape only posts its command. Nothing changes in the table until this call performs
    // it.
    void RunPending() { GetCommandCenter().ProcessPendingCommands(); }

    SymbolFixture fixture;
    // Borrowed from the document in SetUp and not deleted here.
    OVShapeArray* shapes = nullptr;
};

// One expected row for a built-in shape. The kinds and elementFlags vectors run in parallel, in
// stacking order, and must have the same length, since the test indexes both with one counter.
struct BuiltInCase {
    // Counts from 0, while positions in the shape table count from 1, so row 4 (Decision) is found
    // at position 5.
    int index;
    const char* name;
    // The tests read two things out of this value: 0x30 with both bits set means a fixed size, as
    // in 0x39, and the one row with 11 instead of 9 is the shape that keeps its proportions.
    uint16_t flags;         // drawing flags
    // Given as top, left, bottom, right, so {0, 0, 72, 108} is 72 high and 108 wide.
    VRect design;
    std::vector<int32_t> kinds; // the record's elements, without field elements
    std::vector<uint32_t> elementFlags;
    // True adds two elements after the listed kinds: first the symbol text, then the symbol
    // number. Process therefore has one listed kind but three elements.
    bool fields;            // the text and number elements follow
};

constexpr uint32_t kBoth = kElementSelectableFill | kElementSelectablePen;
// Held at the top left with both dimensions fixed, so the element neither moves nor scales with
// the symbol. The fixed-size shapes use it for their elements.
constexpr uint32_t kPinned = kElementFixTop | kElementFixLeft | kElementFixedHeight | kElementFixedWidth;

// The rows must stay in index order without gaps, because the standard set test looks them up by
// position - 1 and not by the index field. The static vector is built once, on the first call.
const std::vector<BuiltInCase>& BuiltInCases()
{
    static const std::vector<BuiltInCase> cases = {
        {0, "Process", 9, {0, 0, 72, 108}, {8}, {kBoth}, true},
        {1, "Terminal Interrupt", 9, {0, 0, 72, 108}, {9}, {kBoth}, true},
        {2, "Connector", 9, {0, 0, 72, 108}, {10}, {kBoth}, true},
        {3, "Input Output", 9, {0, 0, 72, 108}, {7}, {kBoth}, true},
        {4, "Decision", 9, {0, 0, 72, 108}, {7}, {kBoth}, true},
        {5, "Document", 9, {0, 0, 72, 108}, {7}, {kBoth}, true},
        {6, "Display", 9, {0, 0, 72, 108}, {7}, {kBoth}, true},
        {7, "Online Storage", 9, {0, 0, 72, 108}, {7}, {kBoth}, true},
        {8, "Manual Operation", 9, {0, 0, 72, 108}, {7}, {kBoth}, true},
        {9, "Preparation", 9, {0, 0, 72, 108}, {7}, {kBoth}, true},
        {10, "Magnetic Tape", 11, {0, 0, 108, 108}, {10, 6}, {0x305, 0x314}, true},
        {11, "Data Store", 9, {0, 0, 72, 108}, {8, 6, 6}, {0x10F, 0x31B, 0x31E}, true},
        {12, "Vertical Data Store", 9, {0, 0, 72, 108}, {8, 6, 6}, {0x10F, 0x327, 0x32D}, true},
        {13, "Offpage Connector", 9, {0, 0, 72, 108}, {7}, {kBoth}, true},
        {14, "Small Circle 1", 0x39, {0, 0, 5, 5}, {10}, {kPinned | kBoth}, false},
        {15, "Small Circle 2", 0x39, {0, 0, 10, 10}, {10}, {kPinned | kBoth}, false},
        {16, "Small Circle 3", 0x39, {0, 0, 15, 15}, {10}, {kPinned | kBoth}, false},
        {17, "Small Circle 4", 0x39, {0, 0, 20, 20}, {10}, {kPinned | kBoth}, false},
        {18, "Small Square 1", 0x39, {0, 0, 5, 5}, {8}, {kPinned | kBoth}, false},
        {19, "Small Square 2", 0x39, {0, 0, 10, 10}, {8}, {kPinned | kBoth}, false},
        {20, "Small Square 3", 0x39, {0, 0, 15, 15}, {8}, {kPinned | kBoth}, false},
        {21, "Small Square 4", 0x39, {0, 0, 20, 20}, {8}, {kPinned | kBoth}, false},
        {22, "Curve Over", 0x39, {0, 0, 20, 20}, {7, 6}, {kPinned | kBoth, kPinned}, false},
        {23, "Curve Under", 0x39, {0, 0, 20, 20}, {7, 6}, {kPinned | kBoth, kPinned}, false},
        {24, "Curve Right", 0x39, {0, 0, 20, 20}, {7, 6}, {kPinned | kBoth, kPinned}, false},
        {25, "Curve Left", 0x39, {0, 0, 20, 20}, {7, 6}, {kPinned | kBoth, kPinned}, false},
        {26, "T-Left 1", 0x39, {0, 0, 15, 30}, {6, 6, 6}, {kPinned, kPinned | kBoth, kPinned | kBoth}, false},
        {27, "T-Left 2", 0x39, {0, 0, 15, 30}, {6, 6, 6}, {kPinned, kPinned | kBoth, kPinned | kBoth}, false},
        {28, "T-Left 3", 0x39, {0, 0, 15, 30}, {6, 6, 6}, {kPinned, kPinned | kBoth, kPinned | kBoth}, false},
        {29, "T-Right 1", 0x39, {0, 0, 15, 29}, {6, 6, 6}, {kPinned, kPinned | kBoth, kPinned | kBoth}, false},
        {30, "T-Right 2", 0x39, {0, 0, 15, 29}, {6, 6, 6}, {kPinned, kPinned | kBoth, kPinned | kBoth}, false},
        {31, "T-Right 3", 0x39, {0, 0, 15, 29}, {6, 6, 6}, {kPinned, kPinned | kBoth, kPinned | kBoth}, false},
        {32, "T-Top 1", 0x39, {0, 0, 30, 15}, {6, 6, 6}, {kPinned, kPinned | kBoth, kPinned | kBoth}, false},
        {33, "T-Top 2", 0x39, {0, 0, 30, 15}, {6, 6, 6}, {kPinned, kPinned | kBoth, kPinned | kBoth}, false},
        {34, "T-Top 3", 0x39, {0, 0, 30, 15}, {6, 6, 6}, {kPinned, kPinned | kBoth, kPinned | kBoth}, false},
        {35, "T-Bottom 1", 0x39, {0, 0, 30, 15}, {6, 6, 6}, {kPinned, kPinned | kBoth, kPinned | kBoth}, false},
        {36, "T-Bottom 2", 0x39, {0, 0, 30, 15}, {6, 6, 6}, {kPinned, kPinned | kBoth, kPinned | kBoth}, false},
        {37, "T-Bottom 3", 0x39, {0, 0, 30, 15}, {6, 6, 6}, {kPinned, kPinned | kBoth, kPinned | kBoth}, false},
    };
    return cases;
}

// The stored path of a line or polygon element: count, bounds, then points.
struct StoredPath {
    uint32_t count = 0;
    VRect bounds;
    std::vector<OVLinePoint> points;
};

// Reads the path field of a record into its parts. The stored form is a 4-byte count, 8 bytes of
// bounds and 6 bytes for each point, so a two-point line takes 4 + 8 + 12 = 24 bytes.
StoredPath ReadPath(SymbolFixture& fixture, const OVObjectRecord& record)
{
    StoredPath path;
    VDBAccess* fields = fixture.Fields();
    const uint32_t field = uint32_t(fixture.document->GetDataKeyField(kKeyLinePathInfo));
    // The length is asked for first so that the buffer fits the field exactly.
    std::vector<uint8_t> bytes(fields->GetFieldLength(record.fieldsRecord, field));
    // Too short for the 12 header bytes: the path comes back with a count of 0 and no points.
    if (bytes.size() < 12)
        return path;
    fields->GetField(record.fieldsRecord, field, bytes.data(), uint32_t(bytes.size()));
    // Copied byte by byte, since the values sit in a raw byte buffer and not in a typed object.
    std::memcpy(&path.count, bytes.data(), 4);
    std::memcpy(&path.bounds, bytes.data() + 4, 8);
    // The loop is bounded by the field's length and not by the stored count, which lets a test
    // compare the two. With 24 bytes it reads points at offsets 12 and 18 and stops at 24.
    for (size_t offset = 12; offset + 6 <= bytes.size(); offset += 6) {
        OVLinePoint point;
        std::memcpy(&point, bytes.data() + offset, 6);
        path.points.push_back(point);
    }
    return path;
}

} // namespace

// The standard set is rows 0 to 11 of the expected table, added in that order. The test also fixes
// how ids, positions and drawing numbers relate.
TEST_F(ShapeTableTest, StandardSetIsTheFirstTwelveRecordsInOrder)
{
    int32_t last = 0;
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kStandardShapes, &last));
    ASSERT_EQ(12u, shapes->GetCount());
    for (uint32_t position = 1; position <= 12; ++position) {
        const BuiltInCase& expected = BuiltInCases()[position - 1];
        const int32_t id = shapes->GetShapeAt(position);
        OVDrawing* drawing = Shape(id);
        ASSERT_NE(nullptr, drawing) << expected.name;
        // A shape id is its drawing's number plus 256. The deletion test relies on the same offset
        // to get back from the id to the drawing.
        EXPECT_EQ(drawing->number + 256, id);
        EXPECT_EQ(position, shapes->FindShape(id));
        EXPECT_EQ(expected.name, shapes->GetShapeName(id));
        // The stamp is the name, zero-padded to 16 bytes.
        char stamp[17] = {};
        // The buffer has one byte more than is copied, so it stays terminated. Longer names are
        // cut: "Terminal Interrupt" has 18 characters and gives the stamp "Terminal Interru".
        std::strncpy(stamp, expected.name, 16);
        // Comparing 16 bytes instead of strings also checks the zeros that follow a short name.
        EXPECT_EQ(0, std::memcmp(stamp, drawing->stored.stamp, 16)) << expected.name;
    }
    // The out parameter receives the id of the last shape added. Positions run from 1 to the
    // count, so both 0 and 13 give the id 0.
    EXPECT_EQ(shapes->GetShapeAt(12), last);
    EXPECT_EQ(0, shapes->GetShapeAt(0));
    EXPECT_EQ(0, shapes->GetShapeAt(13));
}

TEST_F(ShapeTableTest, EveryBuiltInRecordBuildsAsItsRowSays)
{
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kAllBuiltInShapes));
    ASSERT_EQ(38u, shapes->GetCount());
    for (const BuiltInCase& expected : BuiltInCases()) {
        SCOPED_TRACE(expected.name);
        // The row index counts from 0 and the table position from 1.
        const int32_t id = shapes->GetShapeAt(uint32_t(expected.index + 1));
        OVDrawing* drawing = Shape(id);
        ASSERT_NE(nullptr, drawing);
        EXPECT_EQ(expected.name, drawing->GetTitle());
        EXPECT_EQ(expected.flags, drawing->stored.flags);
        EXPECT_EQ(expected.design, drawing->stored.designRect);
        // A size is a point with the vertical part first, hence height before width: Process gives
        // (72, 108).
        EXPECT_EQ(VPoint(int16_t(expected.design.Height()), int16_t(expected.design.Width())),
                  shapes->GetDesignSize(id));
        // A fixed-size shape has its design size as both minimum and maximum. Small Circle 1 can
        // only be 5 by 5, while Process may range from zero to 0x7FFF in each direction.
        const bool fixed = (expected.flags & 0x30) == 0x30;
        EXPECT_EQ(fixed ? shapes->GetDesignSize(id) : VPoint(), shapes->GetMinSize(id));
        EXPECT_EQ(fixed ? shapes->GetDesignSize(id) : VPoint(0x7FFF, 0x7FFF), shapes->GetMaxSize(id));
        EXPECT_EQ(expected.index == 10, shapes->KeepsProportions(id));

        const std::vector<const OVObjectRecord*> elements = Elements(id);
        // Must stop the test on a mismatch, because the loops below index the elements by the
        // expected counts.
        ASSERT_EQ(expected.kinds.size() + (expected.fields ? 2 : 0), elements.size());
        for (size_t i = 0; i < expected.kinds.size(); ++i) {
            const OVObjectRecord& element = *elements[i];
            EXPECT_EQ(expected.kinds[i], element.kind) << i;
            EXPECT_EQ(expected.elementFlags[i], element.elementFlags) << i;
            // An element whose fill can be chosen starts with fill kind 3, the others with 1.
            EXPECT_EQ((element.elementFlags & kElementSelectableFill) ? 3 : 1, element.fillKind) << i;
            // A selectable pen takes its kind from the document's defaults, so the expected value
            // is read from there and not written as a constant. Other elements get pen kind 1.
            EXPECT_EQ((element.elementFlags & kElementSelectablePen) ? fixture.document->GetDefaults()->penKind : 1,
                      element.penKind)
                << i;
            // Lines and polygons are the kinds checked for a stored path. Its bounds must agree
            // with the bounds in the record, as the two are kept separately.
            if (element.kind == kKindLine || element.kind == kKindPolygon) {
                const StoredPath path = ReadPath(fixture, element);
                EXPECT_EQ(path.count, path.points.size());
                EXPECT_EQ(path.bounds, element.bounds) << i;
            }
            if (element.kind == kKindPolygon) {
                EXPECT_EQ(0, element.closedOutline) << i;
            }
        }
        if (expected.fields) {
            // The field elements come last in stacking order, text below number. For a 72 by 108
            // design the text lies at (3, 3, 69, 105) and the number at (2, 3, 17, 105), a strip
            // 15 high.
            const OVObjectRecord& text = *elements[elements.size() - 2];
            const OVObjectRecord& number = *elements.back();
            EXPECT_EQ(kKindFieldPlaceholder, text.kind);
            EXPECT_EQ(Field(kKeySymbolText), text.fieldId);
            EXPECT_EQ(0xFu, text.elementFlags);
            const VRect& d = expected.design;
            EXPECT_EQ(VRect(d.top + 3, d.left + 3, d.bottom - 3, d.right - 3), text.bounds);
            EXPECT_EQ(Field(kKeySymbolNumber), number.fieldId);
            EXPECT_EQ(0x1Bu, number.elementFlags);
            EXPECT_EQ(VRect(d.top + 2, d.left + 3, d.top + 17, d.right - 3), number.bounds);
            // The number element lies on top and is the one found.
            EXPECT_EQ(shapes->FindFieldElement(id, Field(kKeySymbolNumber)),
                      drawing->LastObject(kFilterAllListed));
        } else {
            // A shape without field elements answers with the object id 0.
            EXPECT_EQ(0, shapes->FindFieldElement(id, Field(kKeySymbolText)));
        }
    }
}

TEST_F(ShapeTableTest, LineElementsCarryTheirArrowheadsAndCurvesTheirPoints)
{
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kAllBuiltInShapes));
    // The stems of T-Left 1, 2 and 3 begin with arrowheads 1, 4 and 7.
    const int16_t arrows[] = {1, 4, 7};
    for (int i = 0; i < 3; ++i) {
        // Positions 27 to 29 are rows 26 to 28. Element 2 is the last of the three lines, the
        // stem.
        const std::vector<const OVObjectRecord*> elements = Elements(shapes->GetShapeAt(uint32_t(27 + i)));
        ASSERT_EQ(3u, elements.size());
        EXPECT_EQ(arrows[i], elements[2]->beginLineEnd);
        EXPECT_EQ(1, elements[2]->endLineEnd);
        EXPECT_EQ(1, elements[2]->insideLineEnd);
        const StoredPath path = ReadPath(fixture, *elements[2]);
        ASSERT_EQ(2u, path.points.size());
        // The path starts at the right edge, h = 15, and ends at the left, h = 0, so the begin
        // arrowhead sits on the right.
        EXPECT_EQ(VPoint(7, 15), path.points[0].Point());
        EXPECT_EQ(VPoint(7, 0), path.points[1].Point());
        // The first point repeats the arrowhead number in its flags, except that line end 1 is
        // stored there as 0. The three stems give 0, 4 and 7.
        EXPECT_EQ(arrows[i] == 1 ? 0 : arrows[i], path.points[0].flags);
        EXPECT_EQ(VRect(7, 0, 8, 15), elements[2]->bounds) << "a flat line is one unit high";
    }
    // Document: 12 points, the curve points marked.
    const std::vector<const OVObjectRecord*> document = Elements(shapes->GetShapeAt(6));
    const StoredPath path = ReadPath(fixture, *document[0]);
    ASSERT_EQ(12u, path.points.size());
    // Indexes of the points that must carry flag 1. The remaining eight must carry 0.
    const int curves[] = {2, 4, 6, 8};
    for (size_t i = 0; i < path.points.size(); ++i) {
        const bool curve = std::find(std::begin(curves), std::end(curves), int(i)) != std::end(curves);
        EXPECT_EQ(curve ? 1 : 0, path.points[i].flags) << i;
    }
    EXPECT_EQ(VPoint(63, 108), path.points[9].Point());
}

TEST_F(ShapeTableTest, OffpageConnectorAloneAndNewShapes)
{
    // Built before the first change to the table so that its redraw count covers both additions
    // below.
    RecordingPalette palette;
    int32_t last = 0;
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kOffpageConnectorOnly, &last));
    ASSERT_EQ(1u, shapes->GetCount());
    EXPECT_EQ("Offpage Connector", shapes->GetShapeName(last));

    const int32_t id = shapes->NewShape();
    ASSERT_NE(0, id);
    // A new shape goes to the end of the table, here behind the connector at position 1.
    EXPECT_EQ(2u, shapes->FindShape(id));
    EXPECT_EQ("Untitled", shapes->GetShapeName(id));
    EXPECT_EQ(9, Shape(id)->stored.flags);
    // The design of a new shape is empty until something gives it a size, so its minimum size is
    // zero as well.
    EXPECT_EQ(VRect(), Shape(id)->stored.designRect);
    EXPECT_EQ(VPoint(), shapes->GetMinSize(id));
    // The single-shape batch and the new shape together cause two redraws of the whole palette.
    EXPECT_EQ(2, palette.redrawAll);

    // Room for five characters and the terminator. A name that does not fit is cut and the call
    // still succeeds.
    char name[6];
    EXPECT_TRUE(shapes->GetShapeName(id, name, sizeof(name)));
    EXPECT_STREQ("Untit", name);
}

TEST_F(ShapeTableTest, IdsThatNameNoShapeAnswerNothing)
{
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kStandardShapes));
    // A real drawing that is not a shape. Adding 256 makes a number that looks like a shape id,
    // yet it must be refused because the drawing is not in the table.
    const int32_t top = fixture.Top();
    // Starts non-empty so that the first id shows that a failed lookup clears the caller's buffer.
    char name[8] = "x";
    // With the offset of 256, the ids 0 and 255 lie below the range, 256 would mean drawing 0, and
    // 999 would mean drawing 743.
    for (int32_t id : {0, 255, 256, top + 256, 999}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(nullptr, shapes->GetShapeDrawing(id));
        EXPECT_EQ(VPoint(), shapes->GetMinSize(id));
        EXPECT_EQ(VPoint(), shapes->GetMaxSize(id));
        EXPECT_EQ(VPoint(), shapes->GetDesignSize(id));
        EXPECT_FALSE(shapes->KeepsProportions(id));
        EXPECT_FALSE(shapes->GetShapeName(id, name, sizeof(name)));
        EXPECT_STREQ("", name);
        EXPECT_EQ(0u, shapes->FindShape(id));
        EXPECT_EQ(0, shapes->FindFieldElement(id, Field(kKeySymbolText)));
    }
}

// ---- The layout rule ---------------------------------------------------------------

struct LayoutCase {
    // Printed when the case fails, so it states the rule being tested.
    const char* what;
    VRect symbol;
    VRect element;
    uint32_t flags;
    // Whether the result must be kept inside the symbol. The last two cases differ in nothing
    // else.
    bool clamp;
    VRect expected;
};

TEST(ShapeElementLayout, FollowsTheElementFlags)
{
    // At 100 by 100 the design makes the factors easy to read: a symbol of 200 by 300 doubles
    // vertical values and triples horizontal ones.
    const VRect design(0, 0, 100, 100);
    const uint32_t T = kElementFixTop, L = kElementFixLeft, B = kElementFixBottom, R = kElementFixRight;
    const uint32_t H = kElementFixedHeight, W = kElementFixedWidth;
    // With the element at 20 to 60 across, the scaled width is 40 * 3 = 120. Fixed left gives 20
    // to 140; fixed right keeps the gap of 40 and gives 140 to 260. A fixed width with no fixed
    // side scales the centre, 40 * 3 = 120, and puts 20 on each side: 100 to 140. Clamping first
    // moves: 50 to 90 in a symbol 60 wide becomes 20 to 60. An element 40 high in a symbol 30 high
    // is then cut to 30.
    const LayoutCase cases[] = {
        {"proportional", {0, 0, 200, 300}, {10, 20, 50, 60}, 0, false, {20, 60, 100, 180}},
        {"selectable bits alone are proportional", {0, 0, 200, 300}, {10, 20, 50, 60}, 0x300, false, {20, 60, 100, 180}},
        {"fixed left keeps the gap, mapped width", {0, 0, 200, 300}, {10, 20, 50, 60}, L, false, {20, 20, 100, 140}},
        {"fixed left and right keep both gaps", {0, 0, 200, 300}, {10, 20, 50, 60}, L | R, false, {20, 20, 100, 260}},
        {"fixed right only", {0, 0, 200, 300}, {10, 20, 50, 60}, R, false, {20, 140, 100, 260}},
        {"fixed width at the left", {0, 0, 200, 300}, {10, 20, 50, 60}, W | L, false, {20, 20, 100, 60}},
        {"fixed width at the right", {0, 0, 200, 300}, {10, 20, 50, 60}, W | R, false, {20, 220, 100, 260}},
        {"fixed width centred", {0, 0, 200, 300}, {10, 20, 50, 60}, W, false, {20, 100, 100, 140}},
        {"fixed width centred, wider", {0, 0, 200, 500}, {10, 20, 50, 60}, W, false, {20, 180, 100, 220}},
        {"fixed top and bottom", {0, 0, 200, 300}, {10, 20, 50, 60}, T | B, false, {10, 60, 150, 180}},
        {"fixed height at the top", {0, 0, 200, 300}, {10, 20, 50, 60}, H | T, false, {10, 60, 50, 180}},
        {"fixed height at the bottom", {0, 0, 200, 300}, {10, 20, 50, 60}, H | B, false, {110, 60, 150, 180}},
        {"symbol offset", {100, 50, 150, 100}, {0, 0, 100, 100}, T | L | B | R, false, {100, 50, 150, 100}},
        {"fixed height moved up into a short symbol", {0, 0, 30, 100}, {60, 0, 100, 100}, H | T, true, {0, 0, 30, 100}},
        {"fixed width moved left, not shrunk", {0, 0, 100, 60}, {0, 50, 100, 90}, W | L, true, {0, 20, 100, 60}},
        {"unclamped it sticks out", {0, 0, 100, 60}, {0, 50, 100, 90}, W | L, false, {0, 50, 100, 90}},
    };
    for (const LayoutCase& c : cases) {
        VRect out;
        OVShapeArray::MapShapeElementRect(c.symbol, design, c.element, c.flags, &out, c.clamp);
        EXPECT_EQ(c.expected, out) << c.what;
    }
}

TEST(ShapeElementLayout, FixedWidthWithNeitherSideStaysCentredAsTheSymbolWidens)
{
    const VRect design(0, 0, 20, 100);
    const VRect element(0, 40, 20, 60);
    // Starts at the design's own width and goes up to four times that, so the element's centre
    // moves from 50 to 200.
    for (int16_t width = 100; width <= 400; width += 50) {
        VRect out;
        OVShapeArray::MapShapeElementRect(VRect(0, 0, 20, width), design, element, kElementFixedWidth, &out, true);
        EXPECT_EQ(20, out.Width()) << width;
        // Left plus right is twice the centre, which should equal the symbol's width. The
        // tolerance of 1 therefore allows the centre to be half a unit off from rounding.
        EXPECT_LE(std::abs((out.left + out.right) - width), 1) << width;
    }
}

// ---- Sizing a symbol for its field element --------------------------------------

TEST_F(ShapeTableTest, SymbolsGrowForTheirFieldElements)
{
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kStandardShapes));
    const int32_t process = shapes->GetShapeAt(1);
    const int32_t text = Field(kKeySymbolText);
    const int32_t number = Field(kKeySymbolNumber);

    // The text element is pinned top and bottom, 3 in from each: it grows by
    // exactly what is missing, in one step.
    VRect symbol(10, 10, 82, 118);
    // The text needs 100 but has 72 - 6 = 66, so 34 are missing and the bottom moves from 82 to
    // 116. The width of 50 already fits, which leaves the symbol 108 wide. The top left corner
    // stays in place.
    ASSERT_TRUE(shapes->SizeSymbolForElement(process, text, VRect(0, 0, 100, 50), &symbol));
    EXPECT_EQ(VRect(10, 10, 116, 118), symbol);
    VRect placed;
    ASSERT_TRUE(shapes->GetFieldElementRect(process, text, symbol, &placed));
    EXPECT_EQ(100, placed.Height());

    // The number element has a fixed height: refused, nothing changes.
    symbol = VRect(10, 10, 82, 118);
    // The number element is 15 high whatever the symbol's height, so no growth could give it 50.
    EXPECT_FALSE(shapes->SizeSymbolForElement(process, number, VRect(0, 0, 40, 50), &symbol));
    EXPECT_EQ(VRect(10, 10, 82, 118), symbol);
    // No element of the shape shows field 999, which is also a refusal.
    EXPECT_FALSE(shapes->SizeSymbolForElement(process, 999, VRect(0, 0, 40, 50), &symbol));

    // Near the bottom of the coordinate space the symbol cannot grow far
    // enough: it fails rather than wrapping.
    symbol = VRect(32700, 10, 32750, 118);
    // The text has 50 - 6 = 44 and would need 156 more. That puts the bottom at 32906, beyond the
    // 16-bit limit of 32767, and the caller's rectangle must be left untouched.
    EXPECT_FALSE(shapes->SizeSymbolForElement(process, text, VRect(0, 0, 200, 50), &symbol));
    EXPECT_EQ(VRect(32700, 10, 32750, 118), symbol);
}

TEST_F(ShapeTableTest, ProportionalFieldElementsLengthenInSteps)
{
    const int32_t id = shapes->NewShape();
    OVDrawing* drawing = Shape(id);
    // A new shape has an empty design, so the test supplies one. The element added below takes the
    // middle third of its height, 30 of 90.
    drawing->stored.designRect = VRect(0, 0, 90, 100);
    const OVObjectId element = drawing->NewObject(kKindFieldPlaceholder);
    drawing->GetObject(element)->bounds = VRect(30, 0, 60, 100);
    drawing->GetObject(element)->fieldId = Field(kKeySymbolText);
    // No flags means the element scales with the symbol, so it gains only one unit for three units
    // of symbol height.
    drawing->GetObject(element)->elementFlags = 0;

    VRect symbol(0, 0, 90, 100);
    ASSERT_TRUE(shapes->SizeSymbolForElement(id, Field(kKeySymbolText), VRect(0, 0, 50, 10), &symbol));
    VRect placed;
    ASSERT_TRUE(shapes->GetFieldElementRect(id, Field(kKeySymbolText), symbol, &placed));
    // The stepwise growth may overshoot but must not fall short. The exact answer is 3 * 50 = 150,
    // and the upper bound of 152 leaves two units for the steps.
    EXPECT_GE(placed.Height(), 50);
    EXPECT_LE(symbol.bottom, 152);
    EXPECT_EQ(0, symbol.top);
}

// ---- Sorting -----------------------------------------------------------------------

TEST_F(ShapeTableTest, SortsByNameByCategoryOrNotAtAll)
{
    // "Alpha" and "alpha" differ only in case, as do the categories "beta" and "Beta", so both
    // comparisons must ignore case to give the expected orders.
    const char* names[] = {"delta", "Alpha", "charlie", "Bravo", "alpha"};
    const char* categories[] = {"", "Zeta", "beta", "", "Beta"};
    std::vector<int32_t> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(shapes->NewShape());
        Shape(ids.back())->SetTitle(names[i]);
        // An empty string leaves the shape without a category block, and such a shape is reported
        // and sorted as "Default".
        if (*categories[i]) {
            // The category text lives in a document block and the shape keeps the block's handle.
            // One byte more than the length holds the terminator, and the block is locked only
            // while the text is copied in.
            const uint32_t block = fixture.document->AllocBlock(uint32_t(std::strlen(categories[i]) + 1));
            std::strcpy(static_cast<char*>(fixture.document->LockBlock(block)), categories[i]);
            fixture.document->UnlockBlock(block);
            Shape(ids.back())->shapeCategory = block;
        }
    }
    auto order = [&]() {
        std::string text;
        for (uint32_t i = 1; i <= shapes->GetCount(); ++i)
            text += shapes->GetShapeName(shapes->GetShapeAt(i)) + " ";
        return text;
    };
    EXPECT_EQ("Default", shapes->GetShapeCategory(ids[0]));

    // A value that is neither of the two sort kinds succeeds and leaves the order of creation.
    ASSERT_TRUE(shapes->SortShapes(7));
    EXPECT_EQ("delta Alpha charlie Bravo alpha ", order());
    ASSERT_TRUE(shapes->SortShapes(OVShapeArray::kSortByName));
    // Equal names (whatever their case) come out later-first.
    EXPECT_EQ("alpha Alpha Bravo charlie delta ", order());
    ASSERT_TRUE(shapes->SortShapes(OVShapeArray::kSortByCategory));
    // beta: charlie, alpha (Beta); Default: Bravo, delta; Zeta: Alpha.
    EXPECT_EQ("alpha charlie Bravo delta Alpha ", order());
}

// ---- Deleting ----------------------------------------------------------------------

TEST_F(ShapeTableTest, DeletionIsUndoneToTheOldPositionAndCommittedByDeletingTheDrawing)
{
    RecordingPalette palette;
    palette.tool = 8;
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kStandardShapes));
    const int32_t decision = shapes->GetShapeAt(5);
    // The drawing number is kept separately, because the drawing must still be found after its
    // shape has left the table.
    const int32_t number = decision - 256;

    ASSERT_TRUE(shapes->DeleteShape(decision, true));
    EXPECT_EQ(5u, shapes->FindShape(decision)) << "posted, not yet performed";
    RunPending();
    EXPECT_EQ(0u, shapes->FindShape(decision));
    EXPECT_EQ(11u, shapes->GetCount());
    // Performing the deletion stores the palette's current tool in the document's defaults.
    EXPECT_EQ(8, fixture.document->GetDefaults()->paletteTool);
    EXPECT_NE(nullptr, fixture.document->GetDrawing(number)) << "the drawing stays while the deletion can be undone";

    VCommandCenter& center = GetCommandCenter();
    ASSERT_TRUE(center.Undo(fixture.document.get()));
    // Undo returns the shape to position 5 and not to the end of the table, under its old id.
    EXPECT_EQ(5u, shapes->FindShape(decision));
    EXPECT_EQ(12u, shapes->GetCount());
    ASSERT_TRUE(center.Redo(fixture.document.get()));
    EXPECT_EQ(0u, shapes->FindShape(decision));

    // Leaving the history with the deletion in effect deletes the drawing.
    center.FlushCommands(center.UndoList(), fixture.document.get());
    EXPECT_EQ(nullptr, fixture.document->GetDrawing(number));
    EXPECT_EQ(nullptr, shapes->GetShapeDrawing(decision));
}

TEST_F(ShapeTableTest, AnUndoneDeletionLeavesTheDrawingOnCommit)
{
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kStandardShapes));
    const int32_t id = shapes->GetShapeAt(2);
    ASSERT_TRUE(shapes->DeleteShape(id, false));
    RunPending();
    VCommandCenter& center = GetCommandCenter();
    ASSERT_TRUE(center.Undo(fixture.document.get()));
    // After the undo the command waits in the redo list. Dropping it from there must not delete
    // the drawing, because the deletion is not in effect.
    center.FlushCommands(center.RedoList(), fixture.document.get());
    EXPECT_NE(nullptr, shapes->GetShapeDrawing(id));
    EXPECT_EQ(2u, shapes->FindShape(id));
}

TEST_F(ShapeTableTest, ShapesInUseAreNotDeleted)
{
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kStandardShapes));
    const int32_t process = shapes->GetShapeAt(1);
    const int32_t connector = shapes->GetShapeAt(3);

    // Process is used on a lower-level drawing only.
    const OVObjectId parent = fixture.Place(kKindRectangle, VRect(0, 0, 50, 50));
    const int32_t lower = fixture.document->NewDrawing(fixture.Top(), parent, false);
    ASSERT_NE(0, lower);
    fixture.Record(parent)->lowerDrawing = lower;
    fixture.document->GetDrawing(lower)->SetTitle("Details");
    // A shape id serves as the object's kind, so this places a symbol of the Process shape on the
    // lower drawing.
    const OVObjectId used = fixture.document->GetDrawing(lower)->NewObject(process);
    ASSERT_NE(0, used);

    // Connector is used inside the Decision shape.
    OVDrawing* decision = Shape(shapes->GetShapeAt(5));
    // Shape drawings can contain symbols of other shapes, so the search for uses has to cover them
    // as well as the ordinary drawings.
    ASSERT_NE(0, decision->NewObject(connector));

    struct Case {
        int32_t id;
        std::string drawing;
    } cases[] = {{process, "Details"}, {connector, "Decision"}};
    for (const Case& c : cases) {
        // Created anew for each case, so its count starts at 0.
        MessageBoxRecorder boxes;
        // The second argument decides whether a refusal is reported. With true there is one
        // warning naming the drawing; with false the call fails silently and the count stays at 1.
        EXPECT_FALSE(shapes->DeleteShape(c.id, true));
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ("Could not delete shape. The shape was found on the drawing " + c.drawing + ".", boxes.Last().text);
        EXPECT_EQ("Warning!", boxes.Last().caption);
        EXPECT_EQ(UINT(MB_ICONEXCLAMATION), boxes.Last().style & MB_ICONMASK);
        EXPECT_FALSE(shapes->DeleteShape(c.id, false));
        EXPECT_EQ(1u, boxes.Count());
    }
    // The refused deletion leaves the symbol that stopped it selected on its drawing.
    EXPECT_TRUE(fixture.document->GetDrawing(lower)->IsSelected(used));
    // A refusal must not post a command, so running the pending ones leaves the 12 shapes in
    // place.
    RunPending();
    EXPECT_EQ(12u, shapes->GetCount());
}

// ---- Palette pictures ---------------------------------------------------------------

namespace {

// Puts a bitmap of `width` x `height` on the clipboard: white, with a red
// square of `mark` pixels at its centre.
bool PutBitmapOnClipboard(int width, int height, int mark)
{
    HDC screen = GetDC(nullptr);
    // Made from the screen's context, because a fresh memory context holds a monochrome bitmap and
    // would yield one without colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, width, height};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // For a width of 100 and a mark of 6 the square covers 47 to 52, since FillRect leaves out the
    // right and bottom edges.
    RECT centre = {width / 2 - mark / 2, height / 2 - mark / 2, width / 2 - mark / 2 + mark, height / 2 - mark / 2 + mark};
    FillRect(memory, &centre, red);
    DeleteObject(red);
    // The bitmap must be out of the memory context before it is handed to the clipboard.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!OpenClipboard(nullptr)) {
        // The clipboard has not taken the bitmap yet, so it still belongs to this function.
        DeleteObject(bitmap);
        return false;
    }
    EmptyClipboard();
    // Once this succeeds the system owns the bitmap, which is why it is not deleted afterwards.
    const bool put = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    CloseClipboard();
    return put;
}

} // namespace

TEST_F(ShapeTableTest, PastedPicturesAreTheBitmapsCentreOnGrey)
{
    RecordingPalette palette;
    const int32_t id = shapes->NewShape();
    struct Case {
        int width, height;
        // Device pixels of the 28 x 28 cell drawn at (0, 0).
        int greyX, greyY;
    } cases[] = {{100, 80, -1, -1}, {10, 12, 2, 2}};
    // The first bitmap is larger than the 28 by 28 cell and fills it; the second is smaller and
    // leaves a border. A negative greyX marks the case without a border.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ASSERT_TRUE(PutBitmapOnClipboard(c.width, c.height, 6));
        ASSERT_TRUE(shapes->PasteShapePicture(id));
        ASSERT_NE(0u, Shape(id)->pastedShapeImage);
        // Pasting redraws the one shape whose picture changed.
        EXPECT_EQ(id, palette.redrawnShapes.back());

        // Blue occurs in neither the bitmaps nor the grey border, so a blue pixel left over shows
        // a place the icon did not paint.
        DibSurface surface(28, 28, RGB(0, 0, 255));
        imgPort port;
        port.BeginDraw(surface.DC());
        ASSERT_TRUE(shapes->DrawShapeIcon(&port, id, VRect(0, 0, 28, 28)));
        port.EndDraw();
        // The middle of the cell must show the red mark at both bitmap sizes, which proves that
        // the bitmap is centred and not drawn from its corner.
        EXPECT_EQ(RGB(255, 0, 0), surface.Pixel(14, 14));
        EXPECT_EQ(0, surface.CountPixels(RGB(0, 0, 255)));
        if (c.greyX >= 0) {
            EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), surface.Pixel(0, 0)) << "outside a small bitmap is the palette's grey";
            // The 10 by 12 bitmap starts at (28 - 10) / 2 = 9 across and (28 - 12) / 2 = 8 down,
            // so this is its white top left pixel.
            EXPECT_EQ(RGB(255, 255, 255), surface.Pixel(9, 8));
        } else {
            EXPECT_EQ(RGB(255, 255, 255), surface.Pixel(0, 0));
        }
    }
    // Clearing sets the image handle back to 0, the value that means no pasted picture.
    EXPECT_TRUE(shapes->ClearShapePicture(id));
    EXPECT_EQ(0u, Shape(id)->pastedShapeImage);
}

TEST_F(ShapeTableTest, AnEmptyDesignDrawsNothing)
{
    const int32_t id = shapes->NewShape();
    DibSurface surface(40, 40);
    imgPort port;
    port.BeginDraw(surface.DC());
    // With an empty design there is nothing to scale from, so the call reports failure and the
    // white surface stays as it was.
    EXPECT_FALSE(shapes->DrawShapeScaled(&port, id, VRect(0, 0, 40, 40)));
    port.EndDraw();
    EXPECT_EQ(40 * 40, surface.CountPixels(RGB(255, 255, 255)));
}

TEST_F(ShapeTableTest, LowerDrawingOfAShapeSymbolWithoutTextIsNamedAfterTheShape)
{
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kStandardShapes));
    // Turns on naming a lower drawing after the symbol it belongs to.
    fixture.document->GetDefaults()->drawingTitledFromSymbol = 1;
    const struct {
        int32_t kind;
        const char* title;
    } cases[] = {{shapes->GetShapeAt(5), "Decision"}, {kKindRectangle, "Primitive"}};
    // The symbols are placed without text, so the title has to come from the kind: a shape id
    // gives the shape's name, while a plain rectangle gives "Primitive".
    for (const auto& c : cases) {
        const OVObjectId symbol = fixture.Place(c.kind, VRect(0, 0, 72, 108));
        const int32_t lower = fixture.document->NewDrawing(fixture.Top(), symbol, false);
        ASSERT_NE(0, lower);
        EXPECT_EQ(c.title, fixture.document->GetDrawing(lower)->GetTitle());
    }
}
