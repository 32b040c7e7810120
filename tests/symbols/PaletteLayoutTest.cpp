/*
 * Checks the palette's geometry as plain arithmetic, without creating a window. The layout tests
 * start from Laid, which turns a client size, a shape count and a first visible shape into a
 * finished layout, and then ask that layout for rectangles, hits and scroll moves. Tools and
 * shapes share one index range, in which the tools come first and 17 is the first shape shown. The
 * last test leaves the layout aside and feeds docking requests to a sizing object that remembers
 * earlier answers.
 */
#include "symbols/OVPaletteLayout.h"

#include "framework/CControlBar.h"

#include <gtest/gtest.h>

namespace {

OVPaletteLayout Laid(int width, int height, int count, int firstVisible = 1, bool document = true)
{
    OVPaletteLayout layout;
    // This is a field, not an argument of Layout, so it has to be in place before Layout computes
    // the cells.
    layout.firstVisible = firstVisible;
    layout.Layout(RECT{0, 0, width, height}, document, count);
    return layout;
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != 0; }

RECT Rect(const OVPaletteLayout& layout, int index)
{
    // No cell has corners at -9, so if ToolRect refuses and leaves the output alone, the caller's
    // comparison fails as well.
    RECT r = {-9, -9, -9, -9};
    EXPECT_TRUE(layout.ToolRect(index, &r)) << index;
    return r;
}

} // namespace

TEST(PaletteLayout, WidthClassesAndGroupPlacement)
{
    // The class counts 46-pixel units across. Class 2 stacks four 92-pixel groups, the last at 2 +
    // 3 * 22 = 68; class 8 sets them side by side, the last at 3 * 92 = 276; class 1 uses eight
    // groups of 46, the last at 2 + 7 * 22 = 156.
    struct Case {
        int width, height, widthClass;
        RECT lastGroup;
        int groups;
    } cases[] = {
        {100, 300, 2, {0, 68, 92, 90}, 4},
        {400, 50, 4, {92, 24, 184, 46}, 4},   // too low for one line: wells go below
        {400, 30, 8, {276, 2, 368, 24}, 4},
        {400, 80, 8, {276, 2, 368, 24}, 4},
        {200, 200, 4, {92, 24, 184, 46}, 4},
        {50, 400, 1, {0, 156, 46, 178}, 8},
    };
    for (const Case& c : cases) {
        OVPaletteLayout layout = Laid(c.width, c.height, 0);
        EXPECT_EQ(c.widthClass, layout.widthClass) << c.width << "x" << c.height;
        // Stops here on a wrong count, because the count indexes the last group next.
        ASSERT_EQ(c.groups, layout.groupCount);
        const RECT& last = layout.groups[layout.groupCount - 1].rect;
        EXPECT_TRUE(EqualRect(&c.lastGroup, &last)) << c.width << "x" << c.height << ": " << last.left << ","
                                                      << last.top << "," << last.right << "," << last.bottom;
    }
    EXPECT_EQ(2, OVPaletteLayout::WidthClassFor(30, 2)) << "narrower than a group keeps the class";
}

TEST(PaletteLayout, ShapeAreaBelowBesideOrNone)
{
    OVPaletteLayout tall = Laid(100, 300, 20);
    EXPECT_TRUE(tall.showsShapes);
    EXPECT_EQ(90, tall.shapeArea.top);
    EXPECT_EQ(284, tall.shapeArea.bottom);
    // Two columns of shapes below the tools, each 46 wide.
    EXPECT_TRUE(Same(Rect(tall, 17), RECT{4, 94, 42, 130}));
    // Shapes run down a column before the next begins, so adding the row count to an index moves
    // one column right at the same height.
    const int rows = tall.rows;
    EXPECT_EQ(4, rows);
    EXPECT_TRUE(Same(Rect(tall, 17 + rows), RECT{50, 94, 88, 130}));
    RECT r;
    EXPECT_FALSE(tall.ToolRect(17 + 2 * rows, &r)) << "no third column in 100 pixels";
    EXPECT_EQ(2, tall.scrollState);

    // The tools end at x 184 and y 46, which leaves no height below them. Beside them the 16-pixel
    // scroll strip takes 50 down to 34.
    OVPaletteLayout low = Laid(400, 50, 5);
    EXPECT_EQ(184, low.shapeArea.left) << "shapes would go beside the tools";
    EXPECT_EQ(0, low.shapesDrawn) << "but no cell fits in 34 pixels";
    EXPECT_FALSE(low.ToolRect(17, &r));

    OVPaletteLayout none = Laid(100, 300, 5, 1, false);
    EXPECT_FALSE(none.showsShapes);
    EXPECT_EQ(0, none.scrollState);
}

TEST(PaletteLayout, ToolRectsAreOneCellAndWellsTwo)
{
    OVPaletteLayout layout = Laid(100, 300, 0);
    struct Case {
        int index;
        RECT rect;
    } cases[] = {
        {0, {0, 2, 23, 24}},   {3, {69, 2, 92, 24}},   {4, {0, 24, 23, 46}},
        {8, {0, 46, 46, 68}},  {9, {0, 46, 46, 68}},   {11, {46, 46, 92, 68}},
        {14, {46, 68, 92, 90}}, {15, {46, 68, 92, 90}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Same(c.rect, Rect(layout, c.index))) << c.index;
}

TEST(PaletteLayout, HitTestFindsToolsWellsAndShapes)
{
    OVPaletteLayout layout = Laid(100, 300, 3);
    // Both indices of a well share one rectangle, so the hit has to split it: x 10 gives 8 and x
    // 30 gives 9.
    struct Case {
        int x, y, index;
    } cases[] = {
        {1, 3, 0},      {30, 10, 1},     {91, 23, 3},    {5, 30, 4},    {10, 50, 8},  {30, 50, 9},
        {60, 80, 14},   {95, 10, -1},    {5, 1, -1},     // right of the cells, above the origin
        {20, 110, 17},  {5, 95, -1},     // within 6 pixels of a shape cell's edge
        {20, 154, 18},  {20, 198, 19},   {20, 242, -1},  // past the last shape
        {70, 110, -1},  {20, 290, -1},   // empty second column, the scroll strip
    };
    for (const Case& c : cases) {
        RECT r;
        EXPECT_EQ(c.index, layout.HitIndex(c.x, c.y, &r)) << c.x << "," << c.y;
    }
    RECT r;
    EXPECT_EQ(-1, Laid(100, 300, 3, 1, false).HitIndex(20, 110, &r)) << "no shapes without a document";
    // CellIndexOf takes another numbering than cell indices: 3 has no cell here, although cell 3
    // was hit above.
    EXPECT_EQ(0, OVPaletteLayout::CellIndexOf(0));
    EXPECT_EQ(7, OVPaletteLayout::CellIndexOf(7));
    EXPECT_EQ(12, OVPaletteLayout::CellIndexOf(OVPaletteLayout::kTextWell));
    EXPECT_EQ(-1, OVPaletteLayout::CellIndexOf(3));
}

TEST(PaletteLayout, ScrollArrowsAndTrackMoveByColumns)
{
    struct Case {
        int count, firstVisible, x;
        bool moved;
        int after;
    } cases[] = {
        {20, 1, 5, false, 1},     // left arrow at the first shape changes nothing
        {20, 1, 95, true, 5},     // right arrow: one column
        {20, 5, 5, true, 1},
        {20, 13, 95, false, 13},  // the last eight shapes all show
        {8, 6, 95, false, 6},
        {10, 9, 5, true, 5},      // back from a part column: a whole column, onto the column before
        {40, 1, 60, true, 9},     // the track right of the thumb: two columns
        {40, 9, 17, true, 1},     // left of the thumb: two columns back
    };
    for (const Case& c : cases) {
        OVPaletteLayout layout = Laid(100, 300, c.count, c.firstVisible);
        bool moved = false;
        // The result says only that the click fell in the strip, so an arrow with nowhere to go
        // still returns true and leaves moved false.
        EXPECT_TRUE(layout.ScrollClick(c.x, 290, &moved));
        EXPECT_EQ(c.moved, moved) << c.count << "/" << c.firstVisible << "/" << c.x;
        EXPECT_EQ(c.after, layout.firstVisible) << c.count << "/" << c.firstVisible << "/" << c.x;
    }
    OVPaletteLayout layout = Laid(100, 300, 20);
    bool moved = false;
    EXPECT_FALSE(layout.ScrollClick(50, 200, &moved)) << "above the strip";

    OVPaletteLayout three = Laid(100, 300, 7);
    three.firstVisible = 1;
    EXPECT_FALSE(three.ScrollToShow(7)) << "in the second column";
    OVPaletteLayout many = Laid(100, 300, 30);
    // Columns of four start at 1, 5, 9 and so on, so shape 23 brings up the column from 21.
    EXPECT_TRUE(many.ScrollToShow(23));
    EXPECT_EQ(21, many.firstVisible);
    EXPECT_TRUE(many.ScrollToShow(2));
    EXPECT_EQ(1, many.firstVisible);
    EXPECT_TRUE(many.ScrollToShow(29));
    EXPECT_EQ(25, many.firstVisible) << "one column back when fewer than a column remain";
}

// Docked, the length of the dock edge when the dock gives one, else the
// frame client's.
TEST(PaletteLayout, DynamicSizeFollowsTheDockAndTheProfile)
{
    // One object takes the rows in order: the commit row answers with the size left by the lengthy
    // rows, and dockMode keeps the last docked request.
    OVPaletteSizing sizing;
    const SIZE frame = {640, 480};
    struct Case {
        int length;
        DWORD mode;
        SIZE size;
    } cases[] = {
        {0, LM_VERTDOCK, {102, 480}},
        {423, LM_VERTDOCK, {102, 423}},
        {0, LM_HORZDOCK | LM_HORZ, {640, 55}},
        {500, LM_HORZDOCK | LM_HORZ, {500, 55}},
        {200, LM_HORZ | LM_LENGTHY, {108, 202}},
        {20, LM_HORZ | LM_LENGTHY, {108, 70}},
        {0, LM_COMMIT, {108, 70}},
        {0, LM_MRUWIDTH, {108, 70}},
    };
    for (const Case& c : cases) {
        SIZE size = sizing.Calc(c.length, c.mode, frame);
        EXPECT_EQ(c.size.cx, size.cx) << c.mode;
        EXPECT_EQ(c.size.cy, size.cy) << c.mode;
    }
    EXPECT_EQ(108, sizing.floating.cx) << "the commit keeps the floating size";
    EXPECT_EQ(DWORD(LM_HORZDOCK | LM_HORZ), sizing.dockMode);
}
