// Symbols of custom shapes: drawn, hit, connected and measured by placing
// the shape's elements; nested and cyclic shapes; palette images.
#include <gtest/gtest.h>

#include "SymbolDrawTestSupport.h"
#include "symbols/CustSymbolManager.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <vector>

namespace {

constexpr COLORREF kGreenPixel = RGB(0, 255, 0);
constexpr COLORREF kYellowPixel = RGB(255, 255, 0);
constexpr uint32_t kSelectableBoth = kElementSelectableFill | kElementSelectablePen;

// Gives each source of paint its own colour: elements are green with a blue pen, symbols red with
// a black pen. A single pixel then tells whose fill or pen was used. Rectangles are written top,
// left, bottom, right and points vertical first.
class CustomShapeTest : public ::testing::Test, public DrawingFixture {
protected:
    CustomShapeTest() : DrawingFixture(640, 640) {}
    void SetUp() override
    {
        ASSERT_TRUE(prepared);
        shapes = document->GetShapeArray();
    }

    // A new shape designed in `design`.
    int32_t MakeShape(VRect design, uint16_t extraFlags = 0)
    {
        const int32_t id = shapes->NewShape();
        OVDrawing* drawing = shapes->GetShapeDrawing(id);
        // Elements are placed in the coordinates of this rectangle, and a symbol scales it to its
        // own bounds.
        drawing->stored.designRect = design;
        drawing->stored.flags |= extraFlags;
        return id;
    }
    // An element of a shape: green fill, blue pen 1 wide, no shadow.
    OVObjectRecord* AddElement(int32_t shape, int32_t kind, VRect rect, uint32_t elementFlags)
    {
        OVDrawing* drawing = shapes->GetShapeDrawing(shape);
        OVObjectRecord* element = drawing->GetObject(drawing->NewObject(kind));
        element->bounds = rect;
        element->elementFlags = elementFlags;
        element->shadowStyle = 0;
        element->fillKind = kPortColor;
        element->fillColor = VColor::FromColorRef(kGreenPixel);
        element->penKind = kPortColor;
        element->penColor = VColor::FromColorRef(kBluePixel);
        element->penWidth = 1;
        element->beginLineEnd = element->endLineEnd = element->insideLineEnd = 0;
        return element;
    }
    // A symbol of a shape: red fill, black pen 1 wide.
    OVObjectId PlaceSymbol(int32_t shape, VRect rect, uint32_t flags = 0)
    {
        const OVObjectId id = Place(shape, rect);
        OVObjectRecord* record = Record(id);
        // A value of 1 turns the symbol a quarter clockwise. Its bounds must then be given as they
        // lie after the turn, with height and width exchanged.
        record->flags = flags;
        record->fillKind = kPortColor;
        record->fillColor = VColor::FromColorRef(kRedPixel);
        record->penKind = kPortColor;
        record->penColor = VColor::FromColorRef(kBlackPixel);
        record->penWidth = 1;
        return id;
    }
    SymbolManager* Cust() const { return document->GetSymbolManager(kKindFirstCustomShape + 1); }
    bool DrawSymbol(OVObjectId id) { return ManagerOf(id)->Draw(Top(), id, &port); }
    int CountIn(VRect rect, COLORREF color) const
    {
        // Scales document units to pixels and puts them in the order of a RECT. At 200 %
        // VRect(110, 110, 150, 210) covers rows 220 to 300 and columns 220 to 420.
        const RECT device = {rect.left * Zoom() / 100, rect.top * Zoom() / 100, rect.right * Zoom() / 100,
                             rect.bottom * Zoom() / 100};
        return surface.CountPixels(device, color);
    }

    OVShapeArray* shapes = nullptr;
};

} // namespace

TEST_F(CustomShapeTest, SelectableFillAndPenComeFromTheSymbolTheRestFromTheElement)
{
    // Left half: only the fill is selectable; right half: neither is.
    const int32_t shape = MakeShape(VRect(0, 0, 100, 200));
    AddElement(shape, kKindRectangle, VRect(0, 0, 100, 100), kElementSelectableFill);
    AddElement(shape, kKindRectangle, VRect(0, 100, 100, 200), 0);
    for (int zoom : {100, 200}) {
        for (bool turned : {false, true}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << (turned ? " turned" : ""));
            Restart(zoom);
            // Unturned frame (100, 100, 200, 300); turned a quarter its
            // stored rectangle is (50, 150, 250, 250) and the left half
            // lands on top.
            const OVObjectId id = turned ? PlaceSymbol(shape, VRect(50, 150, 250, 250), 1)
                                         : PlaceSymbol(shape, VRect(100, 100, 200, 300));
            ASSERT_TRUE(DrawSymbol(id));
            // Both frames have their centre at (150, 200). The first element's middle lies 50 left
            // of it and moves to 50 above, from (150, 150) to (100, 200); the second goes from 50
            // right to 50 below.
            const VPoint selectable = turned ? VPoint(100, 200) : VPoint(150, 150);
            const VPoint own = turned ? VPoint(200, 200) : VPoint(150, 250);
            EXPECT_EQ(kRedPixel, At(selectable.v, selectable.h)) << "the symbol's fill";
            EXPECT_EQ(kGreenPixel, At(own.v, own.h)) << "the element's own fill";
            // The frames are the element's blue pen in both halves.
            if (!turned) {
                // Both points are on the top edge, one in each element.
                EXPECT_EQ(kBluePixel, At(100, 150));
                EXPECT_EQ(kBluePixel, At(100, 250));
            } else {
                // Once turned, the left edge at 150 runs along both elements: row 100 belongs to
                // the first and row 200 to the second.
                EXPECT_EQ(kBluePixel, At(100, 150));
                EXPECT_EQ(kBluePixel, At(200, 150));
            }
            EXPECT_EQ(0, surface.CountPixels(kBlackPixel)) << "the symbol's pen is not selectable here";
            TopDrawing()->DeleteObject(id);
        }
    }
}

TEST_F(CustomShapeTest, ASelectablePenFramesWithTheSymbolsPenAroundTheElementsFill)
{
    const int32_t shape = MakeShape(VRect(0, 0, 100, 200));
    AddElement(shape, kKindRectangle, VRect(0, 0, 100, 200), kElementSelectablePen);
    for (int zoom : {100, 200}) {
        for (bool turned : {false, true}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << (turned ? " turned" : ""));
            Restart(zoom);
            const OVObjectId id = turned ? PlaceSymbol(shape, VRect(50, 150, 250, 250), 1)
                                         : PlaceSymbol(shape, VRect(100, 100, 200, 300));
            ASSERT_TRUE(DrawSymbol(id));
            // The centre of both frames, so the point holds with and without the turn.
            EXPECT_EQ(kGreenPixel, At(150, 200)) << "the element's own fill";
            // The middle of the top edge, or of the left edge when turned.
            const VPoint edge = turned ? VPoint(150, 150) : VPoint(100, 200);
            EXPECT_EQ(kBlackPixel, At(edge.v, edge.h)) << "the symbol's pen";
            // No blue and no red anywhere shows that the element's pen and the symbol's fill were
            // both left out, not just painted over at the points tested.
            EXPECT_EQ(0, surface.CountPixels(kBluePixel));
            EXPECT_EQ(0, surface.CountPixels(kRedPixel));
            TopDrawing()->DeleteObject(id);
        }
    }
}

TEST_F(CustomShapeTest, TheNumberPlaceholderFollowsTheDocumentsNumberOption)
{
    const int32_t shape = MakeShape(VRect(0, 0, 60, 120));
    AddElement(shape, kKindRectangle, VRect(0, 0, 60, 120), kSelectableBoth);
    OVObjectRecord* number = AddElement(shape, kKindFieldPlaceholder, VRect(10, 10, 50, 110), 0xF);
    // The placeholder shows whatever field it names, here the one the document uses for symbol
    // numbers.
    number->fieldId = document->GetDataKeyField(kKeySymbolNumber);
    const OVObjectId id = PlaceSymbol(shape, VRect(100, 100, 160, 220));
    // The fill must differ from the black text, or the number could not be counted.
    Record(id)->fillColor = VColor::FromColorRef(kYellowPixel);
    SetKeyField(id, kKeySymbolNumber, std::vector<uint8_t>(OVValue::FromInt(88).Bytes(),
                                                           OVValue::FromInt(88).Bytes() + sizeof(OVValue)));
    Record(id)->textColor = VColor::FromColorRef(kBlackPixel);

    for (int zoom : {100, 200}) {
        for (uint8_t shown : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " shown " << int(shown));
            Restart(zoom);
            document->GetDefaults()->customShapeFlag = shown;
            ASSERT_TRUE(DrawSymbol(id));
            // The area is the placeholder's own, (10, 10, 50, 110) moved by 100. It stays clear of
            // the symbol's frame, which is black too and would be counted as text.
            const int inked = CountIn(VRect(110, 110, 150, 210), kBlackPixel);
            if (shown)
                EXPECT_GT(inked, 10) << "the number is drawn";
            else
                EXPECT_EQ(0, inked) << "the number is suppressed";
            // The placeholder itself is never drawn as a box.
            EXPECT_EQ(kYellowPixel, At(115, 115));
        }
    }
    // Turned a quarter, the number still shows inside the turned symbol.
    Restart(100);
    document->GetDefaults()->customShapeFlag = 1;
    // The upright frame (100, 100, 160, 220) turned about its centre (130, 160): 60 by 120 becomes
    // 120 by 60. The area counted below is again inset by 10 to miss the frame.
    Record(id)->bounds = VRect(70, 130, 190, 190);
    Record(id)->flags = 1;
    ASSERT_TRUE(DrawSymbol(id));
    EXPECT_GT(CountIn(VRect(80, 140, 180, 180), kBlackPixel), 10);
    Record(id)->bounds = VRect(100, 100, 160, 220);
    Record(id)->flags = 0;
    EXPECT_TRUE(Cust()->IsTextField(Top(), id, number->fieldId));
    EXPECT_TRUE(Cust()->ShowsSymbolNumber(Top(), id));
}

TEST_F(CustomShapeTest, DrawingAMirroredSymbolLeavesTheDesignAsItWas)
{
    const int32_t shape = MakeShape(VRect(0, 0, 60, 120));
    // This record belongs to the shape and so is shared by all its symbols. A change that
    // outlasted the drawing of one mirrored symbol would show in the others.
    OVObjectRecord* text = AddElement(shape, kKindFieldPlaceholder, VRect(3, 3, 57, 117), 0xF);
    text->fieldId = document->GetDataKeyField(kKeySymbolNumber);
    const OVObjectId id = PlaceSymbol(shape, VRect(100, 100, 160, 220), OVObjectRecord::kMirrored);
    SetKeyField(id, kKeySymbolNumber, std::vector<uint8_t>(OVValue::FromInt(7).Bytes(),
                                                           OVValue::FromInt(7).Bytes() + sizeof(OVValue)));
    ASSERT_TRUE(DrawSymbol(id));
    EXPECT_EQ(0u, text->flags) << "the placeholder's mirrored bit is set for the call only";
    EXPECT_EQ(VRect(3, 3, 57, 117), text->bounds);
}

TEST_F(CustomShapeTest, AShapeThatContainsItselfDrawsARedCrossedBox)
{
    const int32_t shape = MakeShape(VRect(0, 0, 100, 100));
    AddElement(shape, kKindRectangle, VRect(0, 0, 100, 100), kSelectableBoth);
    // A shape's number also serves as an object kind, which is how a shape can hold another shape
    // or, as here, itself.
    AddElement(shape, shape, VRect(20, 20, 80, 80), 0);
    for (int zoom : {100, 200}) {
        for (uint32_t turns : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " turns " << turns);
            Restart(zoom);
            const OVObjectId id = PlaceSymbol(shape, VRect(100, 100, 200, 200), turns);
            ASSERT_TRUE(DrawSymbol(id));
            // The inner element (20, 20, 80, 80) lands on (120, 120, 180, 180). On row 130 its
            // diagonals pass columns 130 and 170, so column 150 is white there; row 120 is its top
            // edge, and (110, 110) lies outside it. The square has the same points after a quarter
            // turn.
            EXPECT_EQ(kRedPixel, At(150, 150)) << "the diagonals cross in the middle";
            EXPECT_EQ(kWhitePixel, At(130, 150)) << "the box is white off its diagonals";
            EXPECT_EQ(kRedPixel, At(120, 150)) << "framed red";
            EXPECT_EQ(kRedPixel, At(110, 110)) << "the symbol's own fill around it";
            // The chain must be empty again after a drawing, also after one that stopped at a
            // cycle.
            EXPECT_TRUE(CustSymbolManager::WalkChain().empty());
            TopDrawing()->DeleteObject(id);
        }
    }
}

TEST_F(CustomShapeTest, AShapeTwoLevelsDownIsDrawnWhole)
{
    // A holds B holds C; C is a green square. Nothing recurses, so no box.
    const int32_t c = MakeShape(VRect(0, 0, 10, 10));
    AddElement(c, kKindRectangle, VRect(0, 0, 10, 10), 0);
    const int32_t b = MakeShape(VRect(0, 0, 10, 10));
    // The yellow belongs to the element that holds C and must not appear: C's square has no
    // selectable fill and keeps its own green.
    AddElement(b, c, VRect(0, 0, 10, 10), 0)->fillColor = VColor::FromColorRef(kYellowPixel);
    const int32_t a = MakeShape(VRect(0, 0, 10, 10));
    AddElement(a, b, VRect(0, 0, 10, 10), 0);
    for (int zoom : {100, 200}) {
        Restart(zoom);
        const OVObjectId id = PlaceSymbol(a, VRect(100, 100, 200, 200));
        ASSERT_TRUE(DrawSymbol(id));
        EXPECT_EQ(kGreenPixel, At(150, 150)) << zoom;
        // Red would mean either the box for a recursive shape or the symbol's own fill.
        EXPECT_EQ(0, surface.CountPixels(kRedPixel)) << zoom;
        TopDrawing()->DeleteObject(id);
    }
}

TEST_F(CustomShapeTest, ACyclicPairIsDrawnClickedAndConnectedSafely)
{
    const int32_t a = MakeShape(VRect(0, 0, 100, 100));
    const int32_t b = MakeShape(VRect(0, 0, 100, 100));
    AddElement(a, b, VRect(0, 0, 100, 100), 0);
    AddElement(b, kKindRectangle, VRect(0, 0, 100, 100), 0);
    // Closes the cycle. Symbol A draws B over its whole frame, and B draws its green rectangle and
    // then A again at (125, 125, 175, 175).
    AddElement(b, a, VRect(25, 25, 75, 75), 0);
    const OVObjectId id = PlaceSymbol(a, VRect(100, 100, 200, 200));
    ASSERT_TRUE(DrawSymbol(id));
    EXPECT_EQ(kGreenPixel, At(110, 110)) << "B's rectangle";
    EXPECT_EQ(kRedPixel, At(150, 150)) << "A inside B is the red box";

    // A click inside B's inner A finds B's rectangle, never A again.
    EXPECT_EQ(16, Cust()->HitObject(Top(), id, VPoint(150, 150)));
    EXPECT_EQ(0, Cust()->HitObject(Top(), id, VPoint(250, 250)));
    VPoint meeting;
    // The line runs along row 150 from the left and stops at the left edge of B's rectangle,
    // column 100.
    ASSERT_TRUE(Cust()->GetConnectionPoint(Top(), id, VPoint(150, 0), VPoint(150, 150), &meeting));
    EXPECT_EQ(VPoint(150, 100), meeting);
    // Neither shape has a text placeholder, so the search has to go through the cycle and still
    // end without a result.
    EXPECT_FALSE(Cust()->GetTextRect(Top(), id, document->GetDataKeyField(kKeySymbolText), nullptr));
    // Outlines (shadows, dragged outlines) walk the pair safely too.
    Restart(100);
    // The outline takes the port's fill. Blue in the middle, where the drawing above had its red
    // box, shows that the box is no part of the outline.
    port.SetPen(VColor::kBlack, kPortNone, 1);
    port.SetFill(VColor::FromColorRef(kBluePixel), kPortColor);
    ASSERT_TRUE(Cust()->AddOutline(a, VRect(100, 100, 200, 200), 0, &port));
    EXPECT_EQ(kBluePixel, At(150, 150));
    EXPECT_TRUE(CustSymbolManager::WalkChain().empty());
}

TEST_F(CustomShapeTest, ProportionalShapesHaveOnlyCornerHandles)
{
    const int32_t proportional = MakeShape(VRect(0, 0, 100, 100), kShapeKeepsProportions);
    AddElement(proportional, kKindRectangle, VRect(0, 0, 100, 100), 0);
    const int32_t free = MakeShape(VRect(0, 0, 100, 100));
    AddElement(free, kKindRectangle, VRect(0, 0, 100, 100), 0);
    const OVObjectId p = PlaceSymbol(proportional, VRect(100, 100, 200, 200));
    const OVObjectId f = PlaceSymbol(free, VRect(300, 100, 400, 200));
    struct Case {
        VPoint point;
        // The edges add up as left 1, top 2, right 4 and bottom 8: top left is 3, bottom left 9,
        // bottom right 12 and top right 6. A side handle would be a single value, which a
        // proportional shape never gives in these cases.
        int32_t proportionalEdges;
    } cases[] = {
        {{100, 100}, 3}, {{202, 98}, 9}, {{200, 200}, 12}, {{98, 203}, 6},
        {{150, 100}, 0}, {{100, 150}, 0}, {{150, 150}, 0}, {{96, 100}, 0},
    };
    // The points also mark the reach of a handle: 3 units off the corner still hits, as at (98,
    // 203), while 4 off at (96, 100) misses.
    for (const Case& c : cases) {
        EXPECT_EQ(c.proportionalEdges, Cust()->HitHandle(Top(), p, c.point)) << c.point.v << "," << c.point.h;
    }
    EXPECT_EQ(1, Cust()->HitHandle(Top(), f, VPoint(350, 100))) << "the base rule: the left handle";
    EXPECT_TRUE(Cust()->KeepsProportions(proportional));
    EXPECT_FALSE(Cust()->KeepsProportions(free));

    Restart(100);
    // Only handles are drawn here, not the symbols, so a pixel that is not white belongs to a
    // handle.
    ASSERT_TRUE(Cust()->DrawHandles(Top(), p, &port));
    ASSERT_TRUE(Cust()->DrawHandles(Top(), f, &port));
    EXPECT_NE(kWhitePixel, At(100, 100));
    EXPECT_NE(kWhitePixel, At(200, 200));
    EXPECT_EQ(kWhitePixel, At(150, 100)) << "no side handle on the proportional shape";
    EXPECT_NE(kWhitePixel, At(350, 100)) << "side handle on the free shape";
}

TEST_F(CustomShapeTest, ClicksOnATurnedSymbolHitTheElementUnderThePointTurnedBack)
{
    const int32_t shape = MakeShape(VRect(0, 0, 100, 200), kShapeKeepsProportions);
    // The oval fills only the left half of the design, which leaves an empty half and empty
    // corners to click on.
    AddElement(shape, kKindOval, VRect(0, 0, 100, 100), 0);
    const OVObjectId flat = PlaceSymbol(shape, VRect(100, 100, 200, 300));
    const OVObjectId turned = PlaceSymbol(shape, VRect(250, 450, 450, 550), 1); // centre (350, 500)
    struct Case {
        OVObjectId id;
        VPoint point;
        int32_t hit;
    } cases[] = {
        {flat, {150, 150}, 16},  {flat, {150, 250}, 0}, {flat, {102, 102}, 0}, {flat, {150, 101}, 32},
        {turned, {300, 500}, 16}, {turned, {400, 500}, 0}, {turned, {255, 500}, 32},
    };
    // In the flat symbol (150, 250) is the empty half and (102, 102) a corner outside the oval. In
    // the turned one a point is first turned back about (350, 500): (300, 500) becomes (350, 450),
    // the oval's middle, (400, 500) becomes (350, 550) in the empty half, and (255, 500) becomes
    // (350, 405), close to the oval's left end.
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, Cust()->HitObject(Top(), c.id, c.point)) << c.point.v << "," << c.point.h;

    // Locking changes both answers: a click in the middle no longer hits, and one on the edge
    // gives 16 where it gave 32 above.
    Record(flat)->flags |= OVObjectRecord::kLocked;
    EXPECT_EQ(0, Cust()->HitObject(Top(), flat, VPoint(150, 150)));
    EXPECT_EQ(16, Cust()->HitObject(Top(), flat, VPoint(150, 101)));
}

TEST_F(CustomShapeTest, LinesMeetTheNearestElementAlsoOnATurnedSymbol)
{
    const int32_t shape = MakeShape(VRect(0, 0, 100, 200));
    AddElement(shape, kKindRectangle, VRect(0, 0, 100, 100), 0);
    // Covers the right half of the design, so a line from that side has to pass over it before it
    // reaches the rectangle.
    OVObjectRecord* label = AddElement(shape, kKindFieldPlaceholder, VRect(0, 100, 100, 200), 0);
    label->fieldId = document->GetDataKeyField(kKeySymbolText);
    const OVObjectId flat = PlaceSymbol(shape, VRect(100, 100, 200, 300));
    const OVObjectId turned = PlaceSymbol(shape, VRect(250, 450, 450, 550), 1); // centre (350, 500)
    struct Case {
        OVObjectId id;
        VPoint from, toward;
        bool meets;
        VPoint expected;
    } cases[] = {
        {flat, {150, 0}, {150, 400}, true, {150, 100}},
        {flat, {150, 400}, {150, 0}, true, {150, 200}},
        {flat, {0, 250}, {300, 250}, false, {}},  // only the placeholder lies there
        {turned, {0, 500}, {600, 500}, true, {250, 500}},
        {turned, {600, 500}, {0, 500}, true, {350, 500}},
    };
    // From the right the flat symbol is met at column 200, the rectangle's inner edge, and not at
    // 300 where the placeholder ends. Turned, the rectangle fills rows 250 to 350, so a line down
    // column 500 meets it at 250 and a line up at 350.
    for (const Case& c : cases) {
        VPoint meeting;
        EXPECT_EQ(c.meets, Cust()->GetConnectionPoint(Top(), c.id, c.from, c.toward, &meeting))
            << c.from.v << "," << c.from.h;
        // The point is compared only when a meeting was reported; no value is expected for it
        // otherwise.
        if (c.meets) {
            EXPECT_EQ(c.expected, meeting) << c.from.v << "," << c.from.h;
        }
    }
}

TEST_F(CustomShapeTest, TextRectanglesAndTextHits)
{
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kStandardShapes));
    const int32_t process = shapes->GetShapeAt(1);
    const int32_t text = document->GetDataKeyField(kKeySymbolText);
    const int32_t number = document->GetDataKeyField(kKeySymbolNumber);
    const OVObjectId flat = PlaceSymbol(process, VRect(100, 100, 172, 208));
    const OVObjectId turned = PlaceSymbol(process, VRect(400, 418, 508, 490), 1); // centre (454, 454)

    VRect rect;
    ASSERT_TRUE(Cust()->GetTextRect(Top(), flat, text, &rect));
    // The text lies 3 units inside the symbol on each side: 100 + 3 and 172 - 3 down, 100 + 3 and
    // 208 - 3 across.
    EXPECT_EQ(VRect(103, 103, 169, 205), rect);
    ASSERT_TRUE(Cust()->GetTextRect(Top(), turned, text, &rect));
    EXPECT_EQ(VRect(403, 421, 505, 487), rect) << "the inset turns with the symbol";
    // No placeholder of this shape has field 999, so there is no rectangle to give.
    EXPECT_FALSE(Cust()->GetTextRect(Top(), flat, 999, &rect));

    // A tiny symbol still gets a 12 x 12 text box where it has room.
    const OVObjectId tiny = PlaceSymbol(process, VRect(600, 100, 614, 120));
    ASSERT_TRUE(Cust()->GetTextRect(Top(), tiny, text, &rect));
    EXPECT_EQ(12, rect.Height());

    // The text placeholder lies behind the number one: it is found first.
    uint16_t orientation = 0xFFFF;
    // The orientation starts at 0xFFFF, so the 0 expected next must have been written by the call.
    EXPECT_EQ(text, Cust()->HitText(Top(), flat, VPoint(150, 150), &orientation));
    EXPECT_EQ(0, orientation);
    EXPECT_EQ(text, Cust()->HitText(Top(), turned, VPoint(454, 454), nullptr));
    // One unit inside the frame but still in the 3-unit margin around the text.
    EXPECT_EQ(0, Cust()->HitText(Top(), flat, VPoint(101, 101), nullptr));

    // A shape with only a number placeholder: hit while the number shows.
    const int32_t numbered = MakeShape(VRect(0, 0, 50, 50));
    AddElement(numbered, kKindFieldPlaceholder, VRect(0, 0, 50, 50), 0xF)->fieldId = number;
    const OVObjectId id = PlaceSymbol(numbered, VRect(100, 300, 150, 350));
    const uint32_t fieldsRecord = Record(id)->fieldsRecord;
    // Takes the symbol's field values away for one query. The record is put back before a number
    // is stored in it.
    Record(id)->fieldsRecord = 0;
    EXPECT_EQ(0, Cust()->HitText(Top(), id, VPoint(125, 325), nullptr)) << "no number value";
    Record(id)->fieldsRecord = fieldsRecord;
    OVValue value = OVValue::FromInt(3);
    std::vector<uint8_t> bytes(value.Bytes(), value.Bytes() + sizeof(OVValue));
    SetKeyField(id, kKeySymbolNumber, bytes);
    EXPECT_EQ(number, Cust()->HitText(Top(), id, VPoint(125, 325), nullptr));
    // The hidden mark is a bit in the value's first byte, so the number is still stored and only
    // its display changes.
    bytes[0] |= SymbolManager::kNumberHidden;
    SetKeyField(id, kKeySymbolNumber, bytes);
    EXPECT_EQ(0, Cust()->HitText(Top(), id, VPoint(125, 325), nullptr)) << "hidden";
}

TEST_F(CustomShapeTest, SizesComeFromTheShape)
{
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kAllBuiltInShapes));
    const int32_t process = shapes->GetShapeAt(1);
    const int32_t circle = shapes->GetShapeAt(17); // Small Circle 3, 15 x 15 fixed
    VPoint size, minimum, maximum;
    ASSERT_TRUE(Cust()->GetStandardSize(process, &size));
    EXPECT_EQ(VPoint(72, 108), size);
    // The call succeeds even for this kind. The size still held 72 by 108 from the query before,
    // so the zero was written by this one.
    ASSERT_TRUE(Cust()->GetStandardSize(256, &size));
    EXPECT_EQ(VPoint(), size) << "kind 256 names no shape";
    ASSERT_TRUE(Cust()->GetSizeLimits(process, &minimum, &maximum));
    EXPECT_EQ(VPoint(5, 5), minimum);
    // The shape fixes neither side, so both may grow to 0x7FFF, the largest signed 16-bit value.
    EXPECT_EQ(VPoint(0x7FFF, 0x7FFF), maximum);
    ASSERT_TRUE(Cust()->GetSizeLimits(circle, &minimum, &maximum));
    EXPECT_EQ(VPoint(15, 15), minimum);
    EXPECT_EQ(VPoint(15, 15), maximum) << "fixed width and height allow only the minimum";
    EXPECT_TRUE(Cust()->ShowsSymbolNumberForKind(process));
    EXPECT_FALSE(Cust()->ShowsSymbolNumberForKind(circle));

    // Kind 256 is not drawn.
    const OVObjectId none = PlaceSymbol(256, VRect(10, 10, 50, 50));
    Restart(100);
    EXPECT_FALSE(DrawSymbol(none));
    EXPECT_EQ(0, surface.CountPixels(kRedPixel));
}

TEST_F(CustomShapeTest, PaletteImagesAreScaledIntoTheirCells)
{
    const int32_t shape = MakeShape(VRect(0, 0, 100, 200));
    // With both parts selectable the shape takes its fill and pen from the port, which is set to
    // red without a pen.
    AddElement(shape, kKindRectangle, VRect(0, 0, 100, 200), kSelectableBoth);
    Restart(100);
    port.SetPen(VColor::FromColorRef(kRedPixel), kPortNone, 1);
    port.SetFill(VColor::FromColorRef(kRedPixel), kPortColor);
    // A 50 x 50 cell: a quarter of the design's size, 50 x 25, centred.
    ASSERT_TRUE(shapes->DrawShapeScaled(&port, shape, VRect(0, 0, 50, 50)));
    // The image fills rows 12.5 to 37.5 and columns 0 to 50. The first two points lie just inside
    // opposite corners, the next two above and below the image, and the last to the right of the
    // cell.
    EXPECT_EQ(kRedPixel, At(14, 1));
    EXPECT_EQ(kRedPixel, At(35, 48));
    EXPECT_EQ(kWhitePixel, At(8, 25));
    EXPECT_EQ(kWhitePixel, At(42, 25));
    EXPECT_EQ(kWhitePixel, At(25, 55));
    EXPECT_EQ(100, port.Zoom()) << "the zoom comes back";

    // The icon: the shape on the palette's grey, inset by 2, in the
    // palette port's pen and fill.
    Restart(100);
    port.SetPen(VColor::FromColorRef(kRedPixel), kPortNone, 1);
    port.SetFill(VColor::FromColorRef(kRedPixel), kPortColor);
    ASSERT_TRUE(shapes->DrawShapeIcon(&port, shape, VRect(100, 100, 160, 160)));
    // The first point is in the 2-unit border, where only the grey shows; the second is the middle
    // of the cell, which the centred shape covers.
    EXPECT_EQ(kSilverPixel, At(101, 101));
    EXPECT_EQ(kRedPixel, At(130, 130));
    EXPECT_EQ(kWhitePixel, At(99, 99)) << "nothing outside the cell";
}
