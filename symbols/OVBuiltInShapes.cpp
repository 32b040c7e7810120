/*
 * Builds the table of built-in shapes and hands out its entries by index. Box, Polygon and Line
 * each fill one element, Shape gathers elements under a name and flags, and MakeTable lists the
 * shapes in order. GetBuiltInShape makes the table on its first call and answers references into
 * it that stay valid until the program ends. Points are given v first, then h. The index passed to
 * Shape must equal the entry's place in the list, because it selects the name while the place
 * decides which shape a caller gets.
 */
#include "symbols/OVBuiltInShapes.h"

#include "resources/resource.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVObjectKind.h"

#include <array>
#include <initializer_list>

namespace {

constexpr uint32_t T = kElementFixTop;
constexpr uint32_t L = kElementFixLeft;
constexpr uint32_t B = kElementFixBottom;
constexpr uint32_t R = kElementFixRight;
constexpr uint32_t H = kElementFixedHeight;
constexpr uint32_t W = kElementFixedWidth;
constexpr uint32_t kFill = kElementSelectableFill;
constexpr uint32_t kPen = kElementSelectablePen;
constexpr uint16_t kFixedBoth = kShapeFixedWidth | kShapeFixedHeight;

// One point of a table row; `curve` marks a curve point.
struct RowPoint {
    int16_t v;
    int16_t h;
    bool curve = false;
};

// The two points are opposite corners, top-left then bottom-right. Clearing the element first
// leaves its point flags 0.
OVBuiltInElement Box(int16_t kind, int16_t top, int16_t left, int16_t bottom, int16_t right, uint32_t flags)
{
    OVBuiltInElement element = {};
    element.kind = kind;
    element.pointCount = 2;
    element.flags = flags;
    element.points[0] = VPoint(top, left);
    element.points[1] = VPoint(bottom, right);
    return element;
}

// The outline is not closed here, so a row that should be closed must repeat its first point at
// the end. The rows must fit the element's point array; the longest in the table has 12 points.
OVBuiltInElement Polygon(std::initializer_list<RowPoint> points, uint32_t flags)
{
    OVBuiltInElement element = {};
    element.kind = kKindPolygon;
    element.flags = flags;
    for (const RowPoint& point : points) {
        // pointCount serves as the next free slot, so the flag is written before the following
        // line advances it.
        element.pointFlags[element.pointCount] = point.curve ? 1 : 0;
        element.points[element.pointCount++] = VPoint(point.v, point.h);
    }
    return element;
}

// A line's two flag bytes are its arrowheads; 1 (none) is kept as 0 so that
// the points are not marked as curve points.
OVBuiltInElement Line(RowPoint from, RowPoint to, uint32_t flags, uint8_t beginArrow = 1, uint8_t endArrow = 1)
{
    OVBuiltInElement element = {};
    element.kind = kKindLine;
    element.pointCount = 2;
    element.flags = flags;
    // An arrowhead of 4 is stored as 4, while the default 1 becomes 0.
    element.pointFlags[0] = beginArrow > 1 ? beginArrow : 0;
    element.pointFlags[1] = endArrow > 1 ? endArrow : 0;
    element.points[0] = VPoint(from.v, from.h);
    element.points[1] = VPoint(to.v, to.h);
    return element;
}

OVBuiltInShape Shape(int index, bool numberAndText, uint16_t shapeFlags, std::initializer_list<OVBuiltInElement> elements)
{
    OVBuiltInShape shape = {};
    // Names are found by adding the index to the first id, so the name strings need consecutive
    // ids in table order.
    shape.nameId = IDS_BUILT_IN_SHAPE_FIRST + index;
    // One argument sets both wishes, so a shape made here has a number and a text or neither.
    shape.wantsNumber = numberAndText ? 1 : 0;
    shape.wantsText = numberAndText ? 1 : 0;
    shape.shapeFlags = shapeFlags;
    for (const OVBuiltInElement& element : elements)
        shape.elements[shape.elementCount++] = element;
    return shape;
}

constexpr bool c = true; // marks a curve point in the rows below

std::array<OVBuiltInShape, kBuiltInShapeCount> MakeTable()
{
    const uint32_t both = kFill | kPen;
    // Fixes the top and left edges together with both sizes. Each element of the fixed-size shapes
    // 14 to 37 carries these flags.
    const uint32_t pinned = T | L | H | W;
    // The T-junctions: a one-unit invisible line that widens the design, a
    // bar and a stem whose begin arrowhead differs between the three sizes.
    auto tLeft = [&](int index, uint8_t arrow) {
        // The bar stands at h 15 and the stem runs from its middle to h 0. The extra line at h 29
        // to 30 makes the design 30 wide, which puts the bar at its centre. The stem starts at the
        // bar, so the begin arrowhead sits there. The extra line lacks the selectable pen and fill
        // flags.
        return Shape(index, false, kFixedBoth,
                     {Line({0, 30}, {0, 29}, pinned), Line({0, 15}, {15, 15}, pinned | both),
                      Line({7, 15}, {7, 0}, pinned | both, arrow)});
    };
    // The mirror image: the extra line moves to h 0 and the stem runs right to 29, so the bar at h
    // 15 stays central.
    auto tRight = [&](int index, uint8_t arrow) {
        return Shape(index, false, kFixedBoth,
                     {Line({0, 0}, {0, 1}, pinned), Line({0, 15}, {15, 15}, pinned | both),
                      Line({7, 15}, {7, 29}, pinned | both, arrow)});
    };
    // Here the bar lies along v 15 and the stem rises to v 0, so the extra line at v 29 to 30
    // extends the height instead of the width.
    auto tTop = [&](int index, uint8_t arrow) {
        return Shape(index, false, kFixedBoth,
                     {Line({30, 0}, {29, 0}, pinned), Line({15, 0}, {15, 15}, pinned | both),
                      Line({15, 8}, {0, 8}, pinned | both, arrow)});
    };
    // The stem runs down to v 30 and the extra line sits at the top, keeping the bar at half the
    // height.
    auto tBottom = [&](int index, uint8_t arrow) {
        return Shape(index, false, kFixedBoth,
                     {Line({0, 0}, {1, 0}, pinned), Line({15, 0}, {15, 15}, pinned | both),
                      Line({15, 8}, {30, 8}, pinned | both, arrow)});
    };
    auto circle = [&](int index, int16_t size) {
        return Shape(index, false, kFixedBoth, {Box(kKindOval, 0, 0, size, size, pinned | both)});
    };
    auto square = [&](int index, int16_t size) {
        return Shape(index, false, kFixedBoth, {Box(kKindRectangle, 0, 0, size, size, pinned | both)});
    };

    // Shapes 0 to 13 are laid out 72 high and 108 wide, except 10, which is 108 square. In 11 and
    // 12 the rectangle has only the fill flag and two separate lines carry the pen, so just two
    // opposite sides are outlined. Shapes 22 to 25 are open arcs: their first point is not
    // repeated, and a one-unit line on the far side stretches the design to 20 by 20.
    return {{
        Shape(0, true, 0, {Box(kKindRectangle, 0, 0, 72, 108, both)}),
        Shape(1, true, 0, {Box(kKindRoundRect, 0, 0, 72, 108, both)}),
        Shape(2, true, 0, {Box(kKindOval, 0, 0, 72, 108, both)}),
        Shape(3, true, 0, {Polygon({{0, 9}, {0, 108}, {72, 99}, {72, 0}, {0, 9}}, both)}),
        Shape(4, true, 0, {Polygon({{0, 54}, {36, 108}, {72, 54}, {36, 0}, {0, 54}}, both)}),
        Shape(5, true, 0,
              {Polygon({{0, 0}, {63, 0}, {72, 9, c}, {72, 27}, {72, 45, c}, {63, 54}, {54, 63, c}, {54, 81},
                        {54, 99, c}, {63, 108}, {0, 108}, {0, 0}},
                       both)}),
        Shape(6, true, 0,
              {Polygon({{0, 9}, {36, 0}, {72, 9}, {72, 90}, {72, 108, c}, {0, 108, c}, {0, 90}, {0, 9}}, both)}),
        Shape(7, true, 0,
              {Polygon({{0, 18}, {0, 0, c}, {72, 0, c}, {72, 18}, {72, 108}, {72, 90, c}, {0, 90, c}, {0, 108},
                        {0, 18}},
                       both)}),
        Shape(8, true, 0, {Polygon({{0, 0}, {72, 9}, {72, 99}, {0, 108}, {0, 0}}, both)}),
        Shape(9, true, 0, {Polygon({{0, 9}, {36, 0}, {72, 9}, {72, 99}, {36, 108}, {0, 99}, {0, 9}}, both)}),
        Shape(10, true, kShapeKeepsProportions,
              {Box(kKindOval, 0, 0, 108, 108, T | B | both), Line({107, 54}, {107, 107}, B | H | both)}),
        Shape(11, true, 0,
              {Box(kKindRectangle, 0, 0, 72, 108, T | L | B | R | kFill),
               Line({0, 0}, {0, 107}, T | L | R | H | both), Line({71, 0}, {71, 107}, L | B | R | H | both)}),
        Shape(12, true, 0,
              {Box(kKindRectangle, 0, 0, 72, 108, T | L | B | R | kFill),
               Line({0, 0}, {71, 0}, T | L | B | W | both), Line({0, 107}, {71, 107}, T | B | R | W | both)}),
        Shape(13, true, 0, {Polygon({{0, 0}, {36, 0}, {72, 54}, {36, 108}, {0, 108}, {0, 0}}, both)}),
        circle(14, 5), circle(15, 10), circle(16, 15), circle(17, 20),
        square(18, 5), square(19, 10), square(20, 15), square(21, 20),
        Shape(22, false, kFixedBoth,
              {Polygon({{10, 0}, {0, 0, c}, {0, 20, c}, {10, 20}}, pinned | both), Line({20, 0}, {19, 0}, pinned)}),
        Shape(23, false, kFixedBoth,
              {Polygon({{10, 0}, {20, 0, c}, {20, 20, c}, {10, 20}}, pinned | both), Line({0, 0}, {1, 0}, pinned)}),
        Shape(24, false, kFixedBoth,
              {Polygon({{0, 10}, {0, 20, c}, {20, 20, c}, {20, 10}}, pinned | both), Line({0, 0}, {1, 0}, pinned)}),
        Shape(25, false, kFixedBoth,
              {Polygon({{0, 10}, {0, 0, c}, {20, 0, c}, {20, 10}}, pinned | both), Line({0, 20}, {0, 19}, pinned)}),
        tLeft(26, 1), tLeft(27, 4), tLeft(28, 7),
        tRight(29, 1), tRight(30, 4), tRight(31, 7),
        tTop(32, 1), tTop(33, 4), tTop(34, 7),
        tBottom(35, 1), tBottom(36, 4), tBottom(37, 7),
    }};
}

} // namespace

const OVBuiltInShape& GetBuiltInShape(int index)
{
    // A local static is initialized once, on the first call, and later calls reuse the same table.
    static const std::array<OVBuiltInShape, kBuiltInShapeCount> table = MakeTable();
    // An index out of range, such as -1, gives shape 0, the plain rectangle, so callers get a
    // usable shape but no sign that the index was wrong.
    if (index < 0 || index >= kBuiltInShapeCount)
        index = 0;
    return table[size_t(index)];
}
