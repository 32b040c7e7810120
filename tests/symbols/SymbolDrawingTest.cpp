// Drawing plain symbols, read back from a DIB section: the bodies of every
// plain kind at three zooms, unturned, turned and mirrored; shadows; the
// turning of objects inside a turned port; the inverting outline; and that
// the port is left as it was.
#include <gtest/gtest.h>

#include "SymbolDrawTestSupport.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVObjectKind.h"

#include <cstring>

namespace {

// ::testing::Test supplies the run and DrawingFixture the document, port and surface. A test body
// follows one pattern: Restart for a given zoom, place an object, draw it through Base(), then
// read pixels back.
class SymbolDrawingTest : public ::testing::Test, public DrawingFixture {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test touches a document or port
    // that was not prepared.
    void SetUp() override
    {
        ASSERT_TRUE(prepared);
        // Markers would add pixels of their own to the counts and samples below, so they are off
        // unless a test turns them on.
        document->GetDefaults()->markersShown = 0;
    }
};

// Where the filled part of a body lies, inside the square (20, 20, 100, 100).
enum Side { kFull, kTop, kBottom, kLeft, kRight, kNothing };

// One row of the table: an object's kind and orientation flags, and the half of the square that
// must come out filled after turning and mirroring.
struct BodyCase {
    int32_t kind;
    uint32_t flags;
    Side filled;
};

// Points well inside each half of the square, and one in its corner.
constexpr int kTopV = 35, kBottomV = 85, kMiddle = 60, kLeftH = 35, kRightH = 85;

// The body is filled red and sampled at fixed points, one in each half. The same coordinates serve
// every zoom, since At takes them in the drawing's units and not in pixels.
TEST_F(SymbolDrawingTest, EveryPlainKindFillsItsShapeAtEveryZoomAndOrientation)
{
    // The flags 1, 2 and 3 are quarter turns and 4 is the mirror, applied after the turn. For
    // flags 5 a top half goes to the right and is then mirrored to the left, hence kLeft;
    // mirroring first would leave it on the right.
    const BodyCase cases[] = {
        {kKindRectangle, 0, kFull},       {kKindRectangle, 1, kFull},       {kKindRectangle, 4, kFull},
        {kKindReserved3, 0, kFull},       {40, 0, kFull},                   {kKindText, 0, kNothing},
        {kKindRoundRect, 0, kFull},       {kKindOval, 0, kFull},            {kKindOval, 5, kFull},
        {kKindHalfOvalTop, 0, kTop},      {kKindHalfOvalBottom, 0, kBottom}, {kKindHalfOvalLeft, 0, kLeft},
        {kKindHalfOvalRight, 0, kRight},
        // A quarter turn takes up to right, left to up; the mirror swaps left and right.
        {kKindHalfOvalTop, 1, kRight},    {kKindHalfOvalLeft, 1, kTop},     {kKindHalfOvalBottom, 3, kRight},
        {kKindHalfOvalLeft, 4, kRight},   {kKindHalfOvalTop, 4, kTop},      {kKindHalfOvalTop, 5, kLeft},
        {kKindHalfOvalTop, 2, kBottom},
    };
    for (int zoom : {50, 100, 200}) {
        for (const BodyCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " kind " << c.kind << " flags " << c.flags);
            Restart(zoom);
            const OVObjectId id = PlaceFilled(c.kind, VRect(20, 20, 100, 100), c.flags);
            EXPECT_TRUE(Base()->Draw(Top(), id, &port));
            // The point inside each half; a half-oval fills its own half and
            // leaves the opposite one.
            const bool red[] = {At(kTopV, kMiddle) == kRedPixel, At(kBottomV, kMiddle) == kRedPixel,
                                At(kMiddle, kLeftH) == kRedPixel, At(kMiddle, kRightH) == kRedPixel};
            const Side sides[] = {kTop, kBottom, kLeft, kRight};
            const Side opposite[] = {kBottom, kTop, kRight, kLeft};
            // A half-oval is judged only at its own half and the opposite one. The other two
            // samples are at the middle of the square: for kTop they have v = 60, exactly on the
            // flat side, where either colour would be right.
            for (int i = 0; i < 4; ++i) {
                if (c.filled == kFull || c.filled == kNothing) {
                    EXPECT_EQ(c.filled == kFull, red[i]) << i;
                } else if (c.filled == sides[i]) {
                    EXPECT_TRUE(red[i]) << i;
                } else if (c.filled == opposite[i]) {
                    EXPECT_FALSE(red[i]) << i;
                }
            }
            // Only the square ones reach into their corners.
            const bool square = c.kind == kKindRectangle || c.kind == kKindReserved3 || c.kind == 40;
            // Every kind is held to this corner sample, both ways: a rectangle that lost its
            // corner fails as surely as an oval drawn as a rectangle. Text passes because it fills
            // nothing at all.
            EXPECT_EQ(square, At(22, 22) == kRedPixel);
            // These two points are 10 outside the square at opposite corners and catch a body
            // drawn too large or shifted.
            EXPECT_EQ(kWhitePixel, At(10, 10));
            EXPECT_EQ(kWhitePixel, At(110, 110));
            TopDrawing()->DeleteObject(id);
        }
    }
}

// The first half checks pixels, the second the points of the dome itself, before any port has
// scaled or turned them.
TEST_F(SymbolDrawingTest, RoundRectangleCornersAndTheHalfOvalDome)
{
    Restart(100);
    // A round rectangle with corner size 40 leaves its corner white but
    // fills the middle of each side up to the edge.
    const OVObjectId round = PlaceFilled(kKindRoundRect, VRect(20, 20, 100, 140));
    EXPECT_TRUE(Base()->Draw(Top(), round, &port));
    EXPECT_EQ(kWhitePixel, At(24, 24));
    // The two samples are 2 inside the top edge at its middle, h = 80, and 2 inside the left edge
    // at its middle, v = 60, both well away from the rounding.
    EXPECT_EQ(kRedPixel, At(22, 80));
    EXPECT_EQ(kRedPixel, At(60, 22));

    // The dome of kind 26 in (0, 0, 100, 200) runs from (50, 0) up through
    // (0, 100) to (50, 200), closed along v = 50.
    VPoint points[SymbolManager::kHalfOvalMaxPoints];
    // Capacity is passed along with the array, and the return value is the number of points
    // written. Only that many entries may be read afterwards.
    const int count = SymbolManager::HalfOvalPoints(kKindHalfOvalTop, VRect(0, 0, 100, 200), points,
                                                    SymbolManager::kHalfOvalMaxPoints);
    // This has to be an ASSERT: the checks below read up to points[16], which holds a result only
    // if 17 points were written. Index 8 is then the middle one, so each quarter of the oval takes
    // eight steps.
    ASSERT_EQ(17, count);
    EXPECT_EQ(VPoint(50, 0), points[0]);
    EXPECT_EQ(VPoint(0, 100), points[8]);
    EXPECT_EQ(VPoint(50, 200), points[16]);
    // The flat side is at v = 50, half of the height 100. A point below it would belong to the
    // other half of the oval, and one above 0 would leave the rectangle.
    for (int i = 0; i < count; ++i) {
        EXPECT_LE(points[i].v, 50) << i;
        EXPECT_GE(points[i].v, 0) << i;
    }
    // A whole oval is no half-oval, so the count is 0 and callers can tell that there is no dome
    // to draw.
    EXPECT_EQ(0, SymbolManager::HalfOvalPoints(kKindOval, VRect(0, 0, 100, 200), points, 80));
}

// The record keeps the turned rectangle, so drawing has to undo the turn on the rectangle and let
// the port carry it out. A dome simply fitted into the stored rectangle would come out with the
// wrong shape.
TEST_F(SymbolDrawingTest, ATurnedObjectIsDrawnUnturnedByThePort)
{
    // A 100 x 40 bottom half-oval turned a quarter about its centre stores a
    // 40 x 100 rectangle; its dome, drawn at 100 x 40, is turned to the left.
    VRect stored(50, 50, 90, 150);
    // The half extents change places about the centre (70, 100): 20 up and down with 50 left and
    // right becomes 50 up and down with 20 left and right. That gives 70 - 50, 100 - 20, 70 + 50,
    // 100 + 20.
    imgPort::RotateFlipRect(stored, imgPort::kQuarterTurn, VPoint(70, 100));
    ASSERT_EQ(VRect(20, 80, 120, 120), stored);
    for (int zoom : {50, 100, 200}) {
        SCOPED_TRACE(zoom);
        Restart(zoom);
        const OVObjectId id = PlaceFilled(kKindHalfOvalBottom, stored, 1);
        EXPECT_TRUE(Base()->Draw(Top(), id, &port));
        // A quarter turn takes the bottom to the left. The dome therefore fills h from 80 to 100,
        // where 90 lies, and leaves the side with 112 white.
        EXPECT_EQ(kRedPixel, At(70, 90));
        EXPECT_EQ(kWhitePixel, At(70, 112));
        EXPECT_EQ(kWhitePixel, At(70, 60)); // the unturned place stays empty
        // The bounds may differ while the object is being drawn; they have to be the stored ones
        // again once Draw returns.
        EXPECT_EQ(stored, Record(id)->bounds);
        TopDrawing()->DeleteObject(id);
    }
}

// All 64 pairs of port and object orientation are tried. The sides differ, 100 and 40, so a turn
// that forgets to swap width and height cannot pass.
TEST_F(SymbolDrawingTest, OrientedDrawingMapsPointsAsThePortThenTheObject)
{
    // For every port rotation and every object orientation, a point of the
    // object's unturned rectangle lands where the object's own turning and
    // then the port's would put it.
    const VRect unturned(40, 60, 80, 160); // 100 x 40
    const VPoint centre(60, 110);
    for (uint16_t portFlags = 0; portFlags < 8; ++portFlags) {
        for (uint32_t objectFlags = 0; objectFlags < 8; ++objectFlags) {
            SCOPED_TRACE(testing::Message() << "port " << portFlags << " object " << objectFlags);
            Restart(100);
            // The port turns about (100, 100) and the object about its own centre (60, 110). With
            // two different centres, mixing them up or turning in the wrong order moves the
            // points.
            port.SetRotation(portFlags, VPoint(100, 100));
            VRect stored = unturned;
            imgPort::RotateFlipRect(stored, uint16_t(objectFlags), centre);
            const OVObjectId id = PlaceFilled(kKindRectangle, stored, objectFlags);
            OVObjectRecord* record = Record(id);

            // Top left, bottom right and top right: three corners not on one line fix the whole
            // mapping, mirroring included.
            const VPoint corners[] = {unturned.TopLeft(), unturned.BottomRight(), VPoint(40, 160)};
            POINT expected[3];
            for (int i = 0; i < 3; ++i) {
                VPoint turned = corners[i];
                // For object flags 1 the corner (40, 60) is 20 above and 50 left of the centre.
                // Left becomes up and up becomes right, so it goes to (60 - 50, 110 + 20) = (10,
                // 130), which the port then maps.
                imgPort::RotateFlipPoint(turned, uint16_t(objectFlags), centre);
                // The expected pixels must be taken before BeginOrientedDraw, while the port still
                // has only its own rotation; afterwards MapPoint would include the object's
                // turning as well.
                expected[i] = port.MapPoint(turned);
            }

            SymbolOrientationSave save;
            // From here to EndOrientedDraw both the port's rotation and the record's bounds are
            // changed. The save holds what is needed to put them back, so the two calls must be
            // paired and given the same save.
            ASSERT_TRUE(Base()->BeginOrientedDraw(&port, record, &save));
            // Only the size of the held rectangle is laid down, not its place: that may differ
            // from the unturned one as long as the mapped corners agree.
            const VRect held = record->bounds;
            EXPECT_EQ(unturned.Width(), held.Width());
            EXPECT_EQ(unturned.Height(), held.Height());
            const VPoint inHeld[] = {held.TopLeft(), held.BottomRight(), VPoint(held.top, held.right)};
            for (int i = 0; i < 3; ++i) {
                const POINT mapped = port.MapPoint(inHeld[i]);
                EXPECT_EQ(expected[i].x, mapped.x) << i;
                EXPECT_EQ(expected[i].y, mapped.y) << i;
            }
            // Ending has to restore three things: the stored bounds, the port's rotation flags and
            // the centre it turns about. A centre left behind would shift whatever is drawn next
            // in a turned port.
            ASSERT_TRUE(Base()->EndOrientedDraw(&port, record, &save));
            EXPECT_EQ(stored, record->bounds);
            VPoint after;
            EXPECT_EQ(portFlags, port.GetRotation(&after));
            EXPECT_EQ(VPoint(100, 100), after);
            TopDrawing()->DeleteObject(id);
        }
    }
    SymbolOrientationSave save;
    // With no port or no record, beginning reports false, and there is then no pair to end.
    EXPECT_FALSE(Base()->BeginOrientedDraw(nullptr, Record(Place(8, unturned)), &save));
    EXPECT_FALSE(Base()->BeginOrientedDraw(&port, nullptr, &save));
}

// A shadow style with the offset it stands for, down and to the right counted as positive.
struct ShadowCase {
    int32_t shadow;
    int dv, dh;
};

TEST_F(SymbolDrawingTest, ShadowsLieOffsetInTheShadowColour)
{
    // Styles 1 to 4 run up right, down right, down left, up left with an offset of 2; styles 5 to
    // 8 repeat that order with 4.
    const ShadowCase cases[] = {
        {1, -2, 2}, {2, 2, 2}, {3, 2, -2}, {4, -2, -2}, {5, -4, 4}, {6, 4, 4}, {7, 4, -4}, {8, -4, -4},
    };
    const VRect rect(40, 40, 80, 120);
    for (int zoom : {100, 200}) {
        for (const ShadowCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " shadow " << c.shadow);
            Restart(zoom);
            const OVObjectId id = PlaceFilled(kKindRectangle, rect);
            OVObjectRecord* record = Record(id);
            record->shadowStyle = c.shadow;
            record->shadowColor = VColor::FromColorRef(kBluePixel);
            EXPECT_TRUE(Base()->Draw(Top(), id, &port));
            // The shadow shows past the corner it is offset towards.
            const int v = c.dv > 0 ? rect.bottom + c.dv / 2 - 1 : rect.top + c.dv / 2;
            const int h = c.dh > 0 ? rect.right + c.dh / 2 - 1 : rect.left + c.dh / 2;
            EXPECT_EQ(kBluePixel, At(v, h));
            // and not past the opposite one.
            const int ov = c.dv > 0 ? rect.top - 1 : rect.bottom + 1;
            const int oh = c.dh > 0 ? rect.left - 1 : rect.right + 1;
            EXPECT_EQ(kWhitePixel, At(ov, oh));
            // The object covers its shadow, so its centre is red; painted in the other order it
            // would be blue.
            EXPECT_EQ(kRedPixel, At(60, 80));
            TopDrawing()->DeleteObject(id);
        }
    }
}

TEST_F(SymbolDrawingTest, AHollowObjectHasAFramedShadowAndSomeKindsNone)
{
    Restart(100);
    const VRect rect(40, 40, 80, 120);
    // Shadow 6 of a hollow, framed rectangle: only its frame, 4 lower and 4 right.
    const OVObjectId hollow = PlaceFilled(kKindRectangle, rect);
    OVObjectRecord* record = Record(hollow);
    // With no fill and a coloured pen only the outline is left of the object, and the shadow has
    // to follow it.
    record->fillKind = kPortNone;
    record->penKind = kPortColor;
    record->penColor = VColor::kBlack;
    record->shadowStyle = 6;
    record->shadowColor = VColor::FromColorRef(kBluePixel);
    EXPECT_TRUE(Base()->Draw(Top(), hollow, &port));
    EXPECT_EQ(kWhitePixel, At(82, 80)); // inside the shadow, below the object
    int blue = 0;
    // The shadow's lower edge is near v = 84, 4 below the object's edge at 80. A filled shadow
    // would colour rows 81 to 83 as well and break the limit of 2.
    for (int v = 81; v <= 86; ++v)
        blue += At(v, 80) == kBluePixel;
    EXPECT_GE(blue, 1);
    EXPECT_LE(blue, 2);

    // A dome's shadow is a dome too: nothing of it below its flat side.
    Restart(100);
    const OVObjectId dome = PlaceFilled(kKindHalfOvalTop, VRect(20, 20, 100, 100));
    Record(dome)->shadowStyle = 6;
    Record(dome)->shadowColor = VColor::FromColorRef(kBluePixel);
    EXPECT_TRUE(Base()->Draw(Top(), dome, &port));
    // RECT counts in left, top, right, bottom order, the reverse of VRect's pairs. The flat side
    // at v = 60 moves to 64 in the shadow, so blue must occur above 64 and not from 66 on; rows 64
    // and 65 are left to rounding.
    EXPECT_GT(surface.CountPixels(RECT{20, 20, 110, 64}, kBluePixel), 0);
    EXPECT_EQ(0, surface.CountPixels(RECT{0, 66, 200, 200}, kBluePixel));
    TopDrawing()->DeleteObject(dome);

    // Text, connecting lines, placeholders and lines never show one; nor do
    // shadow values outside 1 to 8.
    const struct {
        int32_t kind;
        int32_t shadow;
    } none[] = {{kKindText, 6}, {kKindConnectingLine, 6}, {kKindFieldPlaceholder, 6}, {kKindLine, 6},
                {kKindRectangle, 0}, {kKindRectangle, 9}, {kKindRectangle, -1}};
    for (const auto& c : none) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " shadow " << c.shadow);
        Restart(100);
        const OVObjectId id = PlaceFilled(c.kind, rect);
        Record(id)->shadowStyle = c.shadow;
        Record(id)->shadowColor = VColor::FromColorRef(kBluePixel);
        // The result of Draw is not looked at here, because only the absence of blue matters for
        // these kinds.
        Base()->Draw(Top(), id, &port);
        EXPECT_EQ(0, surface.CountPixels(kBluePixel));
        TopDrawing()->DeleteObject(id);
    }
}

// The states are compared field by field, so padding between fields plays no part. A field missing
// from this list is not compared: one added to VPortState has to be added here too.
bool SameState(const VPortState& a, const VPortState& b)
{
    return a.penColor == b.penColor && a.penKind == b.penKind && a.penWidth == b.penWidth &&
           a.beginArrow == b.beginArrow && a.endArrow == b.endArrow && a.insideArrow == b.insideArrow &&
           a.lineStyle == b.lineStyle && a.fillColor == b.fillColor && a.fillKind == b.fillKind &&
           a.textColor == b.textColor && a.textSize == b.textSize && a.fontNumber == b.fontNumber &&
           a.textStyle == b.textStyle && a.textAlignment == b.textAlignment && a.closeFrame == b.closeFrame &&
           a.cornerSize == b.cornerSize && a.penMode == b.penMode;
}

// The port gets a rotation and attributes of its own first, so that a draw which resets it to
// defaults, instead of restoring it, is caught.
TEST_F(SymbolDrawingTest, EveryDrawLeavesThePortAsItWas)
{
    // Markers are on here, unlike in the other tests, so that what draws them has to restore the
    // port too.
    document->GetDefaults()->markersShown = 1;
    for (uint32_t flags : {0u, 1u, 4u, 7u}) {
        SCOPED_TRACE(flags);
        Restart(100);
        port.SetRotation(imgPort::kQuarterTurn, VPoint(100, 100));
        port.SetPen(VColor::kGrey, kPortColor, 3);
        port.SetFill(VColor::kSilver, kPortFirstPattern + 2);
        port.SetText(VColor::kGreen, 9, 1, kTextBold, kAlignRight);
        port.SetCornerSize(7);
        ::SetBkMode(surface.DC(), OPAQUE);
        // This must be a copy: State() is read again after the drawing, and a reference would
        // compare the port with itself.
        const VPortState before = port.State();

        const OVObjectId id = PlaceFilled(kKindFieldPlaceholder, VRect(40, 40, 80, 120), flags);
        OVObjectRecord* record = Record(id);
        record->lowerDrawing = 5;
        record->textBackground = 1;
        record->shadowStyle = 2;
        // The placeholder gets a field whose name it can show, which brings the text settings of
        // the port into play as well.
        record->fieldId = document->GetDataKeyField(kKeySymbolText);
        Base()->Draw(Top(), id, &port);
        // Changing the kind in the same record sends the second Draw through a half-oval body with
        // the same shadow and orientation. The outline and the handles are then drawn for that
        // kind.
        record->kind = kKindHalfOvalLeft;
        Base()->Draw(Top(), id, &port);
        Base()->DrawXorOutline(Top(), id, &port);
        Base()->DrawHandles(Top(), id, &port);

        EXPECT_TRUE(SameState(before, port.State()));
        EXPECT_EQ(OPAQUE, ::GetBkMode(surface.DC()));
        VPoint centre;
        EXPECT_EQ(imgPort::kQuarterTurn, port.GetRotation(&centre));
        EXPECT_EQ(VPoint(100, 100), centre);
        TopDrawing()->DeleteObject(id);
    }
}

// The three line ends get 2, 3 and 4 and the three colours differ, so attributes that were swapped
// on the way to the port show up.
TEST_F(SymbolDrawingTest, ObjectAttributesBecomeThePortState)
{
    Restart(100);
    const OVObjectId id = Place(kKindRectangle, VRect(10, 10, 50, 50));
    OVObjectRecord* record = Record(id);
    record->penColor = VColor::kRed;
    record->penKind = 5;
    record->penWidth = 4;
    record->beginLineEnd = 2;
    record->endLineEnd = 3;
    record->insideLineEnd = 4;
    record->lineStyle = 1;
    record->fillColor = VColor::kBlue;
    record->fillKind = 7;
    record->textColor = VColor::kGreen;
    record->fontSize = 14;
    record->fontNumber = 2;
    record->textStyle = kTextItalic;
    record->justification = 0x22;
    record->closedOutline = 0;
    record->cornerRounding = 11;
    record->textBackground = 0;
    // The pen mode is set before the attributes are applied, which shows that neither applying nor
    // restoring them disturbs it.
    port.SetPenMode(kPenXor);

    SymbolPortSave save;
    // The save receives the port as it was before the attributes, including the background mode of
    // its device context.
    ASSERT_TRUE(Base()->ApplyObjectAttributes(&port, record, &save));
    const VPortState& state = port.State();
    EXPECT_EQ(VColor::kRed, state.penColor);
    EXPECT_EQ(5, state.penKind);
    EXPECT_EQ(4, state.penWidth);
    EXPECT_EQ(2, state.beginArrow);
    EXPECT_EQ(3, state.endArrow);
    EXPECT_EQ(4, state.insideArrow);
    EXPECT_EQ(1, state.lineStyle);
    EXPECT_EQ(VColor::kBlue, state.fillColor);
    EXPECT_EQ(7, state.fillKind);
    EXPECT_EQ(VColor::kGreen, state.textColor);
    EXPECT_EQ(14, state.textSize);
    EXPECT_EQ(2, state.fontNumber);
    EXPECT_EQ(kTextItalic, state.textStyle);
    EXPECT_EQ(0x22, state.textAlignment);
    EXPECT_EQ(0, state.closeFrame);
    EXPECT_EQ(11, state.cornerSize);
    EXPECT_EQ(kPenXor, state.penMode); // not an attribute of objects
    EXPECT_EQ(OPAQUE, ::GetBkMode(surface.DC()));
    record->textBackground = 1;
    // A null save is allowed and keeps nothing. The earlier save still holds the state before both
    // calls, so one restore undoes both.
    Base()->ApplyObjectAttributes(&port, record, nullptr);
    EXPECT_EQ(TRANSPARENT, ::GetBkMode(surface.DC()));

    ASSERT_TRUE(Base()->RestorePortState(&port, &save));
    // A pen width of 1 is what the port had after Restart, in place of the object's 4.
    EXPECT_EQ(1, port.State().penWidth);
    EXPECT_EQ(kPenXor, port.State().penMode);
    EXPECT_NE(TRANSPARENT, ::GetBkMode(surface.DC()));

    // A save area nothing was put in gives nothing back.
    SymbolPortSave empty;
    EXPECT_TRUE(empty.state.penColor.IsNone());
    EXPECT_TRUE(empty.state.fillColor.IsNone());
    EXPECT_FALSE(Base()->RestorePortState(&port, &empty));
    EXPECT_FALSE(Base()->ApplyObjectAttributes(nullptr, record, &save));
}

// The object 999 and the drawing 77 do not exist. Each call has to report false for a missing
// part, and the one object that does exist must not be painted by any of them.
TEST_F(SymbolDrawingTest, MissingObjectsAndPortsDrawNothing)
{
    Restart(100);
    const OVObjectId id = PlaceFilled(kKindRectangle, VRect(10, 10, 50, 50));
    EXPECT_FALSE(Base()->Draw(Top(), 999, &port));
    EXPECT_FALSE(Base()->Draw(77, id, &port));
    EXPECT_FALSE(Base()->Draw(Top(), id, nullptr));
    EXPECT_FALSE(Base()->DrawXorOutline(Top(), 999, &port));
    EXPECT_FALSE(Base()->DrawHandles(Top(), 999, &port));
    EXPECT_FALSE(Base()->DrawBody(8, VRect(10, 10, 50, 50), 0, nullptr));
    EXPECT_EQ(0, surface.CountPixels(kRedPixel));
}

// The region is gathered by drawing the body into the port while it records, so the checks cover
// both the shape and the state the port is left in.
TEST_F(SymbolDrawingTest, OutlineRegionCoversTheBody)
{
    Restart(100);
    HRGN region = nullptr;
    ASSERT_TRUE(Base()->GetOutlineRegion(&region, kKindHalfOvalTop, VRect(20, 20, 100, 100), 0, &port));
    ASSERT_NE(nullptr, region);
    // PtInRegion takes x before y: the points are v = 35 and v = 85 at h = 60, above and below the
    // flat side at v = 60.
    EXPECT_TRUE(::PtInRegion(region, 60, 35));
    EXPECT_FALSE(::PtInRegion(region, 60, 85));
    ::DeleteObject(region);
    // Recording must not paint, so the surface stays free of both pen and fill colour.
    EXPECT_EQ(0, surface.CountPixels(kBlackPixel) + surface.CountPixels(kRedPixel));
    EXPECT_FALSE(port.IsRecordingRegion());
    // Text objects have no body to cover.
    region = nullptr;
    EXPECT_FALSE(Base()->GetOutlineRegion(&region, kKindText, VRect(20, 20, 100, 100), 0, &port));
    EXPECT_EQ(nullptr, region);
    EXPECT_FALSE(Base()->GetOutlineRegion(nullptr, 8, VRect(20, 20, 100, 100), 0, &port));
}

// The rows a drawing darkens in one column.
int DarkRows(const DibSurface& surface, int x)
{
    int rows = 0;
    // The column is given in pixels, not in drawing units, and every pixel that is not pure white
    // counts.
    for (int y = 0; y < surface.Height(); ++y)
        rows += surface.Pixel(x, y) != kWhitePixel;
    return rows;
}

// The outline inverts what is under it, so drawing it a second time in the same place must remove
// it without a trace.
TEST_F(SymbolDrawingTest, InvertingOutlineIsTwoPixelsWiderForLinesAndGoesWhenDrawnAgain)
{
    const VRect rect(40, 40, 80, 120);
    for (int zoom : {50, 100, 200}) {
        SCOPED_TRACE(zoom);
        for (int32_t kind : {kKindRectangle, kKindLine}) {
            Restart(zoom);
            const OVObjectId id = PlaceFilled(kind, rect);
            Record(id)->penKind = kPortColor;
            Record(id)->penColor = VColor::kBlack;
            Record(id)->penWidth = 2;
            int bodyRows = 0;
            if (kind == kKindLine) {
                // A line is drawn through its points: one along the middle row.
                const OVLinePoint path[] = {{60, 40}, {60, 120}};
                auto* lines = static_cast<LineSymbolManager*>(document->GetSymbolManager(kKindLine));
                ASSERT_TRUE(lines->SetPathPoints(Record(id)->fieldsRecord, path, 2));
                // The bounds are fitted to the path by hand, one unit high, since setting the
                // points is not relied on to do it.
                Record(id)->bounds = VRect(60, 40, 61, 120);
                EXPECT_TRUE(Base()->Draw(Top(), id, &port));
                // Column 80 is halfway along the line, clear of its ends, and is scaled to pixels
                // because DarkRows counts in those.
                bodyRows = DarkRows(surface, 80 * zoom / 100);
                // The body has to be gone before the outline is drawn: inverting over its black
                // pixels would turn them white and spoil the count.
                Restart(zoom);
            }
            EXPECT_TRUE(Base()->DrawXorOutline(Top(), id, &port));
            EXPECT_EQ(kBlackPixel, At(60, 80));
            if (kind == kKindLine) {
                // The two extra rows are pixels and do not grow with the zoom: a body of 4 rows
                // needs an outline of 6, one of 2 rows an outline of 4.
                EXPECT_EQ(bodyRows + 2, DarkRows(surface, 80 * zoom / 100));
            }
            EXPECT_TRUE(Base()->DrawXorOutline(Top(), id, &port));
            // The whole surface is counted, not just the area of the object, so a stray pixel left
            // anywhere fails.
            EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(kWhitePixel));
            TopDrawing()->DeleteObject(id);
        }
    }
}

} // namespace
