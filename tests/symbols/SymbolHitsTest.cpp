// Where clicks land on plain symbols, where lines meet them, their handles,
// their badges and the outlines dragged while they are made, moved or
// resized.
#include <gtest/gtest.h>

#include "SymbolDrawTestSupport.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolDragOutline.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Places single symbols and asks the manager what a point, a line or a zoom finds on them, then
// draws badges, handles and drag outlines and reads the pixels back. Answers are bit codes: edges
// are 1 left, 2 top, 4 right and 8 bottom, and the code a handle hit returns is the same kind of
// value that later tells an outline which edges may move. Restart comes before a drawing check,
// since those checks count ink over whole areas and would see leftovers. Handles and outlines are
// drawn by inversion, so a second identical draw must restore a white surface.
class SymbolHitsTest : public ::testing::Test, public DrawingFixture {
protected:
    void SetUp() override { ASSERT_TRUE(prepared); }
    int32_t TextField() { return document->GetDataKeyField(kKeySymbolText); }
};

struct HitCase {
    int32_t kind;
    bool locked;
    VPoint point;
    int32_t expected;
};

TEST_F(SymbolHitsTest, HitObjectTellsBodyFromBorderBand)
{
    // All in the rectangle (100, 100, 160, 200).
    const HitCase cases[] = {
        {kKindRectangle, false, {100, 100}, 32}, // the edge counts as inside
        {kKindRectangle, false, {106, 106}, 16}, // the inner rectangle's edge
        {kKindRectangle, false, {105, 150}, 32},
        {kKindRectangle, false, {130, 150}, 16},
        {kKindRectangle, false, {99, 150}, 0},
        {kKindRectangle, false, {161, 150}, 0},
        {kKindRectangle, false, {130, 201}, 0},
        {kKindHalfOvalTop, false, {150, 150}, 16}, // half-ovals are hit as rectangles
        {kKindOval, false, {130, 150}, 16},
        {kKindOval, false, {130, 102}, 32},
        {kKindOval, false, {101, 101}, 0},
        {kKindRoundRect, false, {101, 101}, 0}, // outside the corner circle
        {kKindRoundRect, false, {104, 104}, 32},
        {kKindRoundRect, false, {159, 199}, 0},
        {kKindRoundRect, false, {101, 199}, 0},
        {kKindRoundRect, false, {159, 101}, 0},
        {kKindRoundRect, false, {102, 150}, 32},
        {kKindRoundRect, false, {130, 150}, 16},
        // Locked: hit only on the band, and then as the body.
        {kKindRectangle, true, {130, 150}, 0},
        {kKindRectangle, true, {103, 150}, 16},
        {kKindOval, true, {130, 102}, 16},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.point.v << "," << c.point.h);
        const OVObjectId id = Place(c.kind, VRect(100, 100, 160, 200));
        Record(id)->flags = c.locked ? uint32_t(OVObjectRecord::kLocked) : 0u;
        EXPECT_EQ(c.expected, Base()->HitObject(Top(), id, c.point));
        TopDrawing()->DeleteObject(id);
    }
    // An unknown object and an unknown drawing both count as a miss.
    EXPECT_EQ(0, Base()->HitObject(Top(), 999, VPoint(130, 150)));
    EXPECT_EQ(0, Base()->HitObject(77, 1, VPoint(130, 150)));
}

TEST_F(SymbolHitsTest, HitHandleFindsTheHandleWithinThree)
{
    const OVObjectId id = Place(kKindRectangle, VRect(100, 100, 160, 200));
    // The edge codes add up at corners: bottom left is 8 + 1 = 9 and top right is 2 + 4 = 6. The
    // reach is 3 in each direction separately, so (103, 97) still finds the top left corner
    // although it is diagonal to it, while (104, 100) is one too far.
    const struct {
        VPoint point;
        int32_t edges;
    } cases[] = {
        {{100, 100}, 3}, {{103, 97}, 3}, {{130, 102}, 1}, {{160, 100}, 9}, {{158, 150}, 8},
        {{160, 200}, 12}, {{130, 203}, 4}, {{100, 200}, 6}, {{97, 150}, 2}, {{104, 100}, 0},
        {{130, 150}, 0},  {{100, 154}, 0}, {{50, 50}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.edges, Base()->HitHandle(Top(), id, c.point)) << c.point.v << "," << c.point.h;

    // Handles sit on the stored rectangle whatever the orientation.
    Record(id)->flags = 1 | OVObjectRecord::kMirrored;
    EXPECT_EQ(3, Base()->HitHandle(Top(), id, VPoint(100, 100)));

    // On a very short object the corner comes before the middle of the side.
    const OVObjectId flat = Place(kKindRectangle, VRect(100, 100, 104, 200));
    EXPECT_EQ(3, Base()->HitHandle(Top(), flat, VPoint(101, 100)));
    EXPECT_EQ(0, Base()->HitHandle(Top(), 999, VPoint(100, 100)));
}

TEST_F(SymbolHitsTest, HitTextAnswersTheTextFieldInsideTheTextRectangle)
{
    const OVObjectId id = Place(kKindRectangle, VRect(100, 100, 160, 200));
    // A recognizable value, to show that a hit on plain symbol text leaves the orientation output
    // as it was.
    uint16_t orientation = 0xBEEF;
    EXPECT_EQ(TextField(), Base()->HitText(Top(), id, VPoint(130, 150), &orientation));
    EXPECT_EQ(0xBEEF, orientation);
    // The text rectangle is the frame inset by 5, here (105, 105, 155, 195), so this is its exact
    // corner.
    EXPECT_EQ(TextField(), Base()->HitText(Top(), id, VPoint(105, 105), nullptr)); // edges included
    EXPECT_EQ(0, Base()->HitText(Top(), id, VPoint(102, 150), nullptr));

    // Locking blocks text hits altogether, unlike body hits, which remain possible on the band.
    Record(id)->flags = OVObjectRecord::kLocked;
    EXPECT_EQ(0, Base()->HitText(Top(), id, VPoint(130, 150), nullptr));
    const OVObjectId dome = Place(kKindHalfOvalTop, VRect(100, 100, 160, 200));
    EXPECT_EQ(0, Base()->HitText(Top(), dome, VPoint(130, 150), nullptr));
    EXPECT_EQ(0, Base()->HitText(Top(), 999, VPoint(130, 150), nullptr));
}

struct ConnectionCase {
    const char* name;
    int32_t kind;
    VRect rect;
    VPoint from, toward;
    bool meets;
    VPoint expected;
};

TEST_F(SymbolHitsTest, ConnectionPointsLieWhereTheLineEntersTheOutline)
{
    // Each line that meets its object runs from outside to the object's centre, and the answer is
    // where it crosses the outline, not the centre. For the round rectangle the diagonal reaches
    // the corner arc at about (102, 102), a little inside the square corner at (100, 100). The
    // missing lines run along the top of the drawing, far above the object, and do not reach it.
    const ConnectionCase cases[] = {
        {"from the left at the centre's height", 8, {100, 100, 160, 200}, {130, 0}, {130, 150}, true, {130, 100}},
        {"from the right", 8, {100, 100, 160, 200}, {130, 300}, {130, 150}, true, {130, 200}},
        {"from above", 8, {100, 100, 160, 200}, {0, 150}, {130, 150}, true, {100, 150}},
        {"from below", 8, {100, 100, 160, 200}, {300, 150}, {130, 150}, true, {160, 150}},
        {"at 45 degrees onto the corner", 8, {100, 100, 200, 200}, {0, 0}, {150, 150}, true, {100, 100}},
        {"a line beside the object", 8, {100, 100, 160, 200}, {0, 0}, {0, 10}, false, {}},
        {"oval from the left", 10, {100, 100, 160, 200}, {130, 0}, {130, 150}, true, {130, 100}},
        {"oval missed", 10, {100, 100, 160, 200}, {0, 0}, {0, 10}, false, {}},
        {"round rectangle along its side", 9, {100, 100, 160, 200}, {130, 0}, {130, 150}, true, {130, 100}},
        {"round rectangle into its corner", 9, {100, 100, 200, 200}, {0, 0}, {150, 150}, true, {102, 102}},
    };
    for (const ConnectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OVObjectId id = Place(c.kind, c.rect);
        VPoint point(-1, -1);
        EXPECT_EQ(c.meets, Base()->GetConnectionPoint(Top(), id, c.from, c.toward, &point));
        if (c.meets) {
            // One unit of tolerance, since a crossing with a curve seldom falls on whole
            // coordinates.
            EXPECT_LE(std::abs(point.v - c.expected.v), 1) << point.v;
            EXPECT_LE(std::abs(point.h - c.expected.h), 1) << point.h;
            EXPECT_TRUE(Base()->GetConnectionPoint(Top(), id, c.from, c.toward, nullptr));
        } else {
            // A miss must not write the output, so the starting value is still there.
            EXPECT_EQ(VPoint(-1, -1), point);
        }
        TopDrawing()->DeleteObject(id);
    }
    VPoint point;
    EXPECT_FALSE(Base()->GetConnectionPoint(Top(), 999, VPoint(0, 0), VPoint(10, 10), &point));
    EXPECT_TRUE(Base()->CanConnect(Top(), Place(8, VRect(0, 0, 10, 10))));
    EXPECT_FALSE(Base()->CanConnect(Top(), 999));
}

TEST_F(SymbolHitsTest, BadgesAreFoundInTheirPlacesAboveTheObject)
{
    // A 30-wide object at (100, 100).
    const OVObjectId card = Place(kKindRectangle, VRect(100, 100, 160, 130));
    SetKeyField(card, kKeyNoteCard, {1, 2, 3});
    const OVObjectId all = Place(kKindRectangle, VRect(300, 100, 360, 130));
    SetKeyField(all, kKeyNoteCard, {1});
    SetKeyField(all, kKeyOffPageConectors, {1, 0, 0, 0, 0, 0, 0, 0});
    Record(all)->lowerDrawing = 9;
    const OVObjectId plain = Place(kKindRectangle, VRect(500, 100, 560, 130));

    // Each badge keeps its own place even when the others are absent: the lone notecard answers
    // 512 in the third place and the first stays empty. The order is 256 for the lower level, 1024
    // for the off-page connectors and 512 for the notecard. The last row and column are exclusive,
    // so 98 and 145 miss, and the gap at 114 belongs to neither neighbour. Points stay in drawing
    // units at zoom 50.
    const struct {
        OVObjectId id;
        VPoint point;
        int zoom;
        int32_t expected;
    } cases[] = {
        {card, {90, 135}, 100, 512}, {card, {90, 105}, 100, 0}, {card, {81, 132}, 100, 512},
        {card, {97, 144}, 100, 512}, {card, {80, 135}, 100, 0}, {card, {98, 135}, 100, 0},
        {card, {90, 145}, 100, 0},   {all, {290, 100}, 100, 256}, {all, {290, 112}, 100, 256},
        {all, {290, 116}, 100, 1024}, {all, {290, 128}, 100, 1024}, {all, {290, 114}, 100, 0},
        {all, {290, 140}, 100, 512}, {all, {290, 105}, 50, 256},
        // Below 50 % no badge is drawn, so none is found.
        {all, {290, 105}, 49, 0},    {card, {90, 135}, 25, 0},    {plain, {490, 105}, 100, 0},
        {999, {90, 105}, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Base()->HitTestBadge(Top(), c.id, c.point, c.zoom))
            << c.id << " at " << c.point.v << "," << c.point.h << " zoom " << c.zoom;
}

// The bounding box of the pixels that are not white inside `area`.
RECT InkBox(const DibSurface& surface, const RECT& area)
{
    // Starts inside out so the first inked pixel sets all four sides. Right and bottom are one
    // past the last pixel, which makes the differences plain sizes; a right side still at -1 means
    // no ink was found.
    RECT box = {INT_MAX, INT_MAX, -1, -1};
    for (int y = std::max(0L, area.top); y < std::min<LONG>(surface.Height(), area.bottom); ++y)
        for (int x = std::max(0L, area.left); x < std::min<LONG>(surface.Width(), area.right); ++x)
            if (surface.Pixel(x, y) != kWhitePixel) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

TEST_F(SymbolHitsTest, BadgesAreDrawnAtTheirZoomedSize)
{
    // Badges are drawn only while this default is on, so it has to be set before the zoom table
    // can show anything but emptiness.
    document->GetDefaults()->markersShown = 1;
    const struct {
        int zoom;
        int width, height; // 0: none
    } cases[] = {{100, 13, 17}, {200, 25, 33}, {50, 7, 9}, {49, 0, 0}};
    // The size is 12 by 16 scaled, plus one pixel: at 200 that is 25 by 33, not 26 by 34, and at
    // 50 it is 7 by 9. Offsets scale separately and drop the fraction: at 50 the top is 30 -
    // int(9.5) = 21 and the left is 10 + 16 = 26.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        Restart(c.zoom);
        const OVObjectId id = Place(kKindRectangle, VRect(60, 20, 120, 50));
        SetKeyField(id, kKeyNoteCard, {7});
        EXPECT_EQ(c.width != 0, Base()->DrawBadges(Top(), id, &port));
        const int z = c.zoom;
        // Ends at the object's top edge, so only the badge row is measured.
        const RECT above = {0, 0, surface.Width(), 60 * z / 100};
        const RECT ink = InkBox(surface, above);
        if (c.width == 0) {
            EXPECT_EQ(-1, ink.right);
        } else {
            EXPECT_EQ(c.width, ink.right - ink.left);
            EXPECT_EQ(c.height, ink.bottom - ink.top);
            EXPECT_EQ(20 * z / 100 + int(32 * z * 0.01), ink.left);
            EXPECT_EQ(60 * z / 100 - int(19 * z * 0.01), ink.top);
            // The notecard's blue lines.
            EXPECT_GT(surface.CountPixels(above, kBluePixel), 0);
        }
        TopDrawing()->DeleteObject(id);
    }

    // Markers off: none at any zoom.
    document->GetDefaults()->markersShown = 0;
    Restart(100);
    const OVObjectId id = Place(kKindRectangle, VRect(60, 20, 120, 50));
    // Gives the object a badge to suppress; without one, the absence of ink would prove nothing.
    Record(id)->lowerDrawing = 3;
    EXPECT_FALSE(Base()->DrawBadges(Top(), id, &port));
    Base()->Draw(Top(), id, &port);
    // The area stops at 58, short of the top at 60, so the outline Draw puts there is not mistaken
    // for a badge.
    EXPECT_EQ(-1, InkBox(surface, RECT{0, 0, surface.Width(), 58}).right);
}

TEST_F(SymbolHitsTest, BadgesBecomeFiguresOnAPrinter)
{
    document->GetDefaults()->markersShown = 1;
    Restart(100, true);
    port.SetZoom(100);
    // All three badge kinds are present, filling the places at 20, 36 and 52 with their tops at 60
    // - 19 = 41.
    const OVObjectId id = Place(kKindRectangle, VRect(60, 20, 120, 80));
    Record(id)->lowerDrawing = 3;
    SetKeyField(id, kKeyNoteCard, {7});
    SetKeyField(id, kKeyOffPageConectors, {1, 0, 0, 0});
    ASSERT_TRUE(port.IsPrinting());
    EXPECT_TRUE(Base()->DrawBadges(Top(), id, &port));
    const int top = 60 - 19;
    // Each place is a silver page; the notecard has blue lines, the
    // connectors black arrowheads, the lower level a white page in front.
    for (int left : {20, 36, 52}) {
        const RECT badge = {left, top, left + 13, top + 17};
        EXPECT_GT(surface.CountPixels(badge, kSilverPixel), 20) << left;
    }
    EXPECT_GT(surface.CountPixels(RECT{52, top, 65, top + 17}, kBluePixel), 10);
    // Covers the first two places together, up to 36 + 13 = 49, to show that the blue lines belong
    // to the notecard alone.
    EXPECT_EQ(0, surface.CountPixels(RECT{20, top, 49, top + 17}, kBluePixel));
    EXPECT_GT(surface.CountPixels(RECT{20, top + 5, 33, top + 15}, kWhitePixel), 20);
    EXPECT_GT(surface.CountPixels(RECT{36, top + 6, 42, top + 13}, kBlackPixel), 3);
}

TEST_F(SymbolHitsTest, HandlesAreInvertedSquaresOrGreyCirclesWhenLocked)
{
    Restart(100);
    const OVObjectId id = Place(kKindRectangle, VRect(40, 40, 100, 140));
    // Four corners, then the four side middles. The middle of (40, 40, 100, 140) is (70, 90),
    // which has no handle and must stay white.
    const VPoint centres[] = {{40, 40}, {100, 40}, {100, 140}, {40, 140}, {40, 90}, {70, 40}, {70, 140}, {100, 90}};
    EXPECT_TRUE(Base()->DrawHandles(Top(), id, &port));
    for (const VPoint& c : centres) {
        EXPECT_EQ(kBlackPixel, At(c.v, c.h)) << c.v << "," << c.h;
        // A point 3 up and 3 left is black for a square handle; the circles below leave that same
        // point white, which is how the two shapes are told apart.
        EXPECT_EQ(kBlackPixel, At(c.v - 3, c.h - 3)) << c.v << "," << c.h;
    }
    EXPECT_EQ(kWhitePixel, At(70, 90));
    EXPECT_TRUE(Base()->DrawHandles(Top(), id, &port));
    EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(kWhitePixel));

    Record(id)->flags = OVObjectRecord::kLocked;
    for (int zoom : {100, 200}) {
        Restart(zoom);
        EXPECT_TRUE(Base()->DrawHandles(Top(), id, &port));
        for (const VPoint& c : centres) {
            EXPECT_EQ(kGreyPixel, At(c.v, c.h)) << c.v << "," << c.h;
            EXPECT_EQ(kWhitePixel, At(c.v - 3, c.h - 3)) << c.v << "," << c.h; // a circle's corner
        }
        EXPECT_EQ(0, surface.CountPixels(kBlackPixel));
        EXPECT_TRUE(Base()->DrawHandles(Top(), id, &port));
        EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(kWhitePixel));
    }
    // Inverted drawing changes the port's pen mode, so it has to be back to copying or later
    // drawing on this port would invert too.
    EXPECT_EQ(kPenCopy, port.State().penMode);
}

uint16_t HeldEdges(const VDragOutline& outline)
{
    // Kind carries other flags besides these, so they are masked off before comparing.
    return outline.Kind() & (VDragOutline::kHoldTop | VDragOutline::kHoldLeft | VDragOutline::kHoldBottom |
                             VDragOutline::kHoldRight);
}

TEST_F(SymbolHitsTest, FeedbackOutlinesHoldTheEdgesThatAreNotDragged)
{
    document->GetDefaults()->penWidth = 3;
    const OVObjectId id = Place(kKindOval, VRect(40, 40, 100, 140));
    Record(id)->penWidth = 5;
    // Edges that are not allowed to move are held: 12 is right and bottom, which holds top and
    // left, while 1 is left alone, which holds the other three. 16 is a move of the whole object
    // and holds nothing.
    const struct {
        uint32_t allowed;
        uint16_t held;
    } cases[] = {
        {12, VDragOutline::kHoldTop | VDragOutline::kHoldLeft},
        {3, VDragOutline::kHoldBottom | VDragOutline::kHoldRight},
        {1, VDragOutline::kHoldTop | VDragOutline::kHoldBottom | VDragOutline::kHoldRight},
        {16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allowed);
        // The caller owns the outline returned, here through the unique_ptr.
        std::unique_ptr<VDragOutline> moving(Base()->CreateFeedback(Top(), id, c.allowed));
        ASSERT_NE(nullptr, moving);
        EXPECT_EQ(c.held, HeldEdges(*moving));
        EXPECT_EQ(VRect(40, 40, 100, 140), moving->Current());
        // An existing object's outline takes the pen width 5 from its record, while a new one
        // below has no record and falls back to the default of 3.
        EXPECT_EQ(5, moving->PenWidth());
        auto* symbol = dynamic_cast<SymbolDragOutline*>(moving.get());
        ASSERT_NE(nullptr, symbol);
        EXPECT_EQ(Top(), symbol->DrawingNumber());
        EXPECT_EQ(id, symbol->ObjectId());
        EXPECT_EQ(kKindOval, symbol->ObjectKind());

        std::unique_ptr<VDragOutline> fresh(Base()->CreateNewFeedback(VRect(1, 2, 30, 40), kKindRectangle, c.allowed));
        ASSERT_NE(nullptr, fresh);
        EXPECT_EQ(c.held, HeldEdges(*fresh));
        EXPECT_EQ(3, fresh->PenWidth());
        EXPECT_EQ(VColor::kBlack, fresh->PenColor());
        EXPECT_EQ(kPortColor, fresh->PenKind());
        EXPECT_EQ(kPortNone, fresh->FillKind());
        // Object number 0 marks an outline that has no object behind it yet.
        EXPECT_EQ(0, static_cast<SymbolDragOutline*>(fresh.get())->ObjectId());
    }
    EXPECT_EQ(nullptr, Base()->CreateFeedback(Top(), 999, 12));
    OVDocument unprepared(false);
    SymbolManager early;
    early.AttachDocument(&unprepared);
    EXPECT_EQ(nullptr, early.CreateNewFeedback(VRect(1, 2, 30, 40), 8, 16));
}

TEST_F(SymbolHitsTest, FeedbackOutlinesDrawTheObjectsOwnShapeAndResizeWithinLimits)
{
    Restart(100);
    // A turned bottom half-oval: its outline is the dome, turned with the object.
    VRect stored(50, 50, 90, 150);
    // Turning the 40 high, 100 wide rectangle about its centre (70, 100) gives (20, 80, 120, 120).
    // The record holds this turned rectangle, and flag 1 records the turn.
    imgPort::RotateFlipRect(stored, imgPort::kQuarterTurn, VPoint(70, 100));
    const OVObjectId id = Place(kKindHalfOvalBottom, stored);
    Record(id)->flags = 1;
    std::unique_ptr<VDragOutline> outline(Base()->CreateFeedback(Top(), id, 16));
    ASSERT_NE(nullptr, outline);
    outline->SetFillKind(kPortColor); // filled, to see which half it covers
    outline->SetFillColor(VColor::kBlack);
    EXPECT_TRUE(outline->Draw(&port));
    // After the quarter turn the bottom half lies on the left, so 90 is inside the dome and 112,
    // right of the centre line at 100, is not.
    EXPECT_EQ(kBlackPixel, At(70, 90));
    EXPECT_EQ(kWhitePixel, At(70, 112));
    // Drawing must leave the stored rectangle as it was, even though the shape is drawn turned.
    EXPECT_EQ(stored, Record(id)->bounds);
    EXPECT_TRUE(outline->Draw(&port));
    EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(kWhitePixel));

    // A move keeps the size; a resize stops at the 5 x 5 minimum.
    EXPECT_TRUE(outline->Offset(VPoint(10, -20), 0));
    EXPECT_EQ(VRect(stored.top + 10, stored.left - 20, stored.bottom + 10, stored.right - 20), outline->Current());
    std::unique_ptr<VDragOutline> resize(Base()->CreateFeedback(Top(), id, 12));
    ASSERT_EQ(VRect(20, 80, 120, 120), stored);
    // The bottom would come to 120 - 98 = 22 and the right to 120 - 38 = 82, leaving 2 by 2, so
    // both are pushed out to 5 from the held top left corner.
    EXPECT_TRUE(resize->Offset(VPoint(-98, -38), 0));
    EXPECT_EQ(VRect(20, 80, 25, 85), resize->Current());
    // Offsets count from the starting rectangle, not from the current one: the bottom is 120 + 7 =
    // 127, with no trace of the shrink before it.
    EXPECT_TRUE(resize->Offset(VPoint(7, 9), 0));
    EXPECT_EQ(VRect(stored.top, stored.left, stored.bottom + 7, stored.right + 9), resize->Current());

    // A new object's outline draws its kind at the rectangle.
    Restart(100);
    std::unique_ptr<VDragOutline> fresh(Base()->CreateNewFeedback(VRect(20, 20, 100, 100), kKindOval, 12));
    EXPECT_TRUE(fresh->Draw(&port));
    EXPECT_EQ(kWhitePixel, At(23, 23));
    EXPECT_GT(surface.CountPixels(kBlackPixel), 100);

    // An outline of an object that went away draws nothing.
    TopDrawing()->DeleteObject(id);
    Restart(100);
    EXPECT_FALSE(outline->Draw(&port));
    EXPECT_EQ(0, surface.CountPixels(kBlackPixel));
}

// A kind whose resizing keeps a standard size of 50 high, 100 wide.
class ProportionalManager : public SymbolManager {
public:
    bool KeepsProportions(int32_t) override { return true; }
    bool GetStandardSize(int32_t, VPoint* size) override
    {
        *size = VPoint(50, 100);
        return true;
    }
};

TEST_F(SymbolHitsTest, ResizingKeepsTheStandardProportionsWhereTheKindAsks)
{
    ProportionalManager manager;
    manager.AttachDocument(document.get());
    // With a ratio of 1 to 2, pulling the right side by 60 makes the width 160 and forces the
    // height to 80. Pulling only the bottom by 20 makes the height 70 and the width 140. In the
    // last row the right goes to 100 - 200 = -100, so the height follows as -50 rather than the
    // -150 that was dragged, and the sign shows the outline turned over about the held corner.
    const struct {
        uint32_t allowed;
        VPoint offset;
        VRect expected;
    } cases[] = {
        {12, {0, 60}, VRect(0, 0, 80, 160)},   // bottom-right: the width leads
        {4, {0, -40}, VRect(0, 0, 30, 60)},    // right side only
        {8, {20, 0}, VRect(0, 0, 70, 140)},    // bottom side only: the height leads
        {12, {-200, -200}, VRect(0, 0, -50, -100)}, // turned over past the held corner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allowed);
        std::unique_ptr<VDragOutline> outline(manager.CreateNewFeedback(VRect(0, 0, 50, 100), 300, c.allowed));
        ASSERT_NE(nullptr, outline);
        EXPECT_TRUE(outline->Offset(c.offset, 0));
        EXPECT_EQ(c.expected, outline->Current());
    }
}

} // namespace
