// The fill-pattern table: 33 patterns from the program's resources, one
// shared brush each, made on first request and freed at the end.
#include <gtest/gtest.h>

#include "foundation/VPatternBrushTable.h"
#include "support/DibSurface.h"

namespace {

// Rows of each fill kind from 4 up, top row first, leftmost pixel high.
const uint8_t kRows[33][8] = {
    {0x80, 0, 0, 0, 0, 0, 0, 0}, {0x80, 0, 0x08, 0, 0x80, 0, 0x08, 0},
    {0x88, 0, 0x22, 0, 0x88, 0, 0x22, 0}, {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
    {0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0}, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
    {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}, {0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF},
    {0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF}, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},
    {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}, {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
    {0xFF, 0, 0, 0, 0xFF, 0, 0, 0}, {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}, {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},
    {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D}, {0x80, 0x10, 0x02, 0x20, 0x01, 0x08, 0x40, 0x04},
    {0x40, 0xA0, 0, 0, 0x04, 0x0A, 0, 0}, {0x80, 0x40, 0x20, 0, 0x02, 0x04, 0x08, 0},
    {0xF8, 0x74, 0x22, 0x47, 0x8F, 0x17, 0x22, 0x71}, {0x82, 0x44, 0x39, 0x44, 0x82, 0x01, 0x01, 0x01},
    {0, 0x08, 0x14, 0x2A, 0x55, 0x2A, 0x14, 0x08}, {0x88, 0x14, 0x22, 0x41, 0x88, 0, 0xAA, 0},
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}, {0x08, 0x14, 0x22, 0xC1, 0x80, 0x01, 0x02, 0x04},
    {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01}, {0x80, 0x80, 0x41, 0x3E, 0x08, 0x08, 0x14, 0xE3},
    {0x55, 0xA0, 0x40, 0x40, 0x55, 0x0A, 0x04, 0x04}, {0x77, 0x89, 0x8F, 0x8F, 0x77, 0x98, 0xF8, 0xF8},
    {0xAA, 0, 0x80, 0, 0x88, 0, 0x80, 0},
};

// Loads the table for each test and frees it afterwards, so brushes made in one test are not there
// in the next. A null module name means the running program, so the test program itself must carry
// the pattern resources.
class PatternTable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadPatternBrushes(::GetModuleHandleA(nullptr))); }
    void TearDown() override { FreePatternBrushes(); }
};

} // namespace

TEST_F(PatternTable, LoadsThirtyThreePatternsWithoutBrushes)
{
    VPatternBrushTable* table = GetPatternBrushTable();
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(33, table->Count());
    for (int i = 0; i < table->Count(); ++i) {
        EXPECT_NE(nullptr, table->EntryAt(i).bitmap) << i;
        // Loading brings in the bitmaps alone. A brush appears only when GetPatternBrush first
        // asks for its kind.
        EXPECT_EQ(nullptr, table->EntryAt(i).brush) << i;
    }
}

TEST_F(PatternTable, EachBrushPaintsItsRowsInTheTextColour)
{
    // Twice the pattern's eight pixels each way, so the repeat is checked as well as the first
    // tile.
    DibSurface surface(16, 16);
    ::SetTextColor(surface.DC(), RGB(255, 0, 0));
    ::SetBkColor(surface.DC(), RGB(0, 0, 255));
    // Kind 4 is entry 0 and kind 36 is entry 32, which covers all 33 rows of kRows.
    for (int kind = 4; kind <= 36; ++kind) {
        HBRUSH brush = GetPatternBrush(kind);
        ASSERT_NE(nullptr, brush) << kind;
        RECT area = {0, 0, 16, 16};
        ::FillRect(surface.DC(), &area, brush);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The highest bit is the leftmost pixel. For kind 5, row 2 is 0x08: at x = 4 the
                // shift is 7 - 4 = 3, the bit is 1 and the pixel takes the text colour. At x = 5
                // the bit is 0 and the background shows.
                bool foreground = (kRows[kind - 4][y % 8] >> (7 - x % 8)) & 1;
                ASSERT_EQ(foreground ? RGB(255, 0, 0) : RGB(0, 0, 255), surface.Pixel(x, y))
                    << "fill kind " << kind << " at " << x << ", " << y;
            }
    }
}

TEST_F(PatternTable, BrushesAreSharedAndKindsWithoutPatternGetTheNullBrush)
{
    HGDIOBJ none = ::GetStockObject(NULL_BRUSH);
    // 3 and 37 lie just outside the range 4 to 36. 65540 is 65536 + 4, so it would pass for kind 4
    // if the number were cut to 16 bits.
    for (int32_t kind : {-1, 0, 3, 37, 55, 65540})
        EXPECT_EQ(none, GetPatternBrush(kind)) << kind;

    VPatternBrushTable* table = GetPatternBrushTable();
    // Kind 9 belongs to entry 9 - 4 = 5, which has no brush until the next line asks for one.
    EXPECT_EQ(nullptr, table->EntryAt(5).brush);
    HBRUSH first = GetPatternBrush(9);
    EXPECT_EQ(first, table->EntryAt(5).brush) << "the first request makes it";
    EXPECT_EQ(first, GetPatternBrush(9));
    EXPECT_NE(first, GetPatternBrush(4));
}

TEST(PatternTableLife, FreeDeletesBitmapsAndBrushesAndIsHarmlessWithoutATable)
{
    // Called before this test has loaded a table. Freeing must do nothing then, and a request
    // still gets the null brush rather than a null handle.
    FreePatternBrushes();
    EXPECT_EQ(nullptr, GetPatternBrushTable());
    EXPECT_EQ(::GetStockObject(NULL_BRUSH), GetPatternBrush(4));

    LoadPatternBrushes(::GetModuleHandleA(nullptr));
    // The handles are kept in locals so that they can still be asked about once the table is gone.
    HBITMAP bitmap = GetPatternBrushTable()->EntryAt(0).bitmap;
    HBRUSH brush = GetPatternBrush(4);
    EXPECT_EQ(OBJ_BITMAP, ::GetObjectType(bitmap));
    EXPECT_EQ(OBJ_BRUSH, ::GetObjectType(brush));
    FreePatternBrushes();
    EXPECT_EQ(nullptr, GetPatternBrushTable());
    // GetObjectType answers 0 for a handle that no longer names an object, which shows that bitmap
    // and brush were really deleted.
    EXPECT_EQ(0u, ::GetObjectType(bitmap));
    EXPECT_EQ(0u, ::GetObjectType(brush));
    FreePatternBrushes();
}

TEST(PatternTableLife, AModuleWithoutPatternsLoadsNone)
{
    // The system's own library holds no bitmaps of these numbers.
    LoadPatternBrushes(::GetModuleHandleA("kernel32.dll"));
    // The table exists but is empty, unlike after a free, when there is no table. Both states lead
    // to the null brush.
    ASSERT_NE(nullptr, GetPatternBrushTable());
    EXPECT_EQ(0, GetPatternBrushTable()->Count());
    EXPECT_EQ(::GetStockObject(NULL_BRUSH), GetPatternBrush(4));
    FreePatternBrushes();
}
