// Texts bound to connecting lines as labels, moved with the arrow tool in a
// real view: where a text meets a line, the binding on release, unbinding
// with an undoable move, and the text following its line.
#include "LineToolsFixture.h"

#include "symbols/OVBoundText.h"
#include "view/OVBoundTextMover.h"

namespace {

// Builds lines and reads back both sides of a binding. Both are stored under kKeyBoundTxtInfo: on
// the text as one placement record, on the line as a list of text ids.
class BoundText : public LineTools {
protected:
    void SetUp() override
    {
        LineTools::SetUp();
        defaults->paletteTool = kKindSelectionTool;
    }

    // A connecting line along `path`, not connected and not routed: its
    // points are the path's.
    OVObjectId LooseLine(int32_t kind, const Points& path)
    {
        const OVObjectId id = Drawing()->NewObject(kind);
        OVObjectRecord* record = Drawing()->GetObject(id);
        std::vector<OVLinePoint> points;
        for (VPoint p : path)
            points.emplace_back(p.v, p.h);
        record->bounds = GetLinePointsBounds(points.data(), int32_t(points.size()));
        auto* lines = dynamic_cast<LineSymbolManager*>(Document()->GetSymbolManager(kind));
        // A kind whose manager is not a LineSymbolManager, or points that are refused, give 0,
        // although the object is in the drawing by then.
        return lines && lines->SetPathPoints(record->fieldsRecord, points.data(), int32_t(points.size())) ? id : 0;
    }
    // The text's placement record; line 0 when it has none.
    OVBoundTextInfo PlacementOf(OVObjectId text)
    {
        const std::vector<uint8_t> bytes = FieldBytes(text, kKeyBoundTxtInfo);
        OVBoundTextInfo info;
        // Read's answer is not checked, so line is set to 0 beforehand to mean unbound when the
        // text has no stored bytes.
        info.line = 0;
        OVBoundTextInfo::Read(bytes.data(), uint32_t(bytes.size()), &info);
        return info;
    }
    std::vector<int32_t> TextsOf(OVObjectId line) { return IdsIn(line, kKeyBoundTxtInfo); }
    // Null when no drag is going on, and also when another kind of tracker handles the drag.
    OVBoundTextMover* Mover() const { return dynamic_cast<OVBoundTextMover*>(view_->GetTracker()); }
    // This refers to the live record, so a test that compares before and after a move has to copy
    // the VRect first.
    const VRect& BoundsOf(OVObjectId id) { return Drawing()->GetObject(id)->bounds; }
    // Where the text would sit on its line now.
    VRect PlaceOnLine(OVObjectId text)
    {
        // Works the place out anew from the stored placement, the line's present points and the
        // text's size. The text's own position is not used, so a match with BoundsOf shows that
        // the text followed its line.
        const OVBoundTextInfo info = PlacementOf(text);
        const std::vector<OVLinePoint> points = ControlPoints(info.line);
        const VRect& now = BoundsOf(text);
        VPoint topLeft;
        if (!ComputeBoundTextPosition(points.data(), int32_t(points.size()), info,
                                      VPoint(int16_t(now.bottom - now.top), int16_t(now.right - now.left)), &topLeft))
            return VRect();
        return VRect(topLeft.v, topLeft.h, int16_t(topLeft.v + now.bottom - now.top),
                     int16_t(topLeft.h + now.right - now.left));
    }
};

TEST_F(BoundText, FindsWhereATextMeetsALineByPointPercentOrDistanceFromAnEnd)
{
    // Three segments of 200: (100,100) (100,300) (300,300) (300,500).
    const OVObjectId line = LooseLine(kKindConnectingLine, {VPoint(100, 100), VPoint(100, 300), VPoint(300, 300),
                                                            VPoint(300, 500)});
    ASSERT_NE(0, line);
    struct Case {
        const char* name;
        VRect rect;
        VRect placed;
        uint8_t fromStart, fromEnd;
        int16_t pinned;
        int32_t distance, pointIndex;
        uint8_t above, below, right, left;
    };
    // The path is 600 long. Its corner (100,300) lies at 200 of 600, or 33 percent, and the text
    // is set 1 unit off it: left 298 becomes 301, right 302 becomes 299. The third text has its
    // centre at h 160, 60 from the start; the fourth at h 450, 50 from the end; the fifth halfway
    // along the path, at 50 percent.
    const Case cases[] = {
        {"a point near the top left corner: below and right of it", VRect(98, 298, 118, 358),
         VRect(101, 301, 121, 361), 0, 0, 1, 33, 1, 0, 1, 1, 0},
        {"a point near the bottom right corner: above and left of it", VRect(82, 250, 102, 302),
         VRect(79, 247, 99, 299), 0, 0, 1, 33, 1, 1, 0, 0, 1},
        {"only the first segment: by distance from the start", VRect(90, 140, 110, 180), VRect(90, 140, 110, 180),
         1, 0, 0, 60, -1, 0, 0, 0, 0},
        {"only the last segment: by distance from the end", VRect(290, 440, 310, 460), VRect(290, 440, 310, 460), 0,
         1, 0, 50, -1, 0, 0, 0, 0},
        {"a middle segment: by percent, no point", VRect(190, 280, 210, 320), VRect(190, 280, 210, 320), 0, 0, 1,
         50, -1, 0, 0, 0, 0},
    };
    for (const Case& test : cases) {
        // The search shifts the rectangle it is given, so it works on a copy and the table keeps
        // its values.
        VRect rect = test.rect;
        OVBoundTextInfo info;
        EXPECT_EQ(line, OVBoundTextMover::FindBoundTextPlace(Drawing(), VPoint(), rect, &info)) << test.name;
        EXPECT_EQ(test.placed, rect) << test.name;
        EXPECT_EQ(line, info.line) << test.name;
        EXPECT_EQ(test.fromStart, info.fromStart) << test.name;
        EXPECT_EQ(test.fromEnd, info.fromEnd) << test.name;
        EXPECT_EQ(test.pinned, info.pinned) << test.name;
        EXPECT_EQ(test.distance, info.distance) << test.name;
        if (test.pinned) {
            EXPECT_EQ(test.pointIndex, info.pointIndex) << test.name;
            EXPECT_EQ(4, info.pinnedCount) << test.name;
        }
        EXPECT_EQ(test.above, info.above) << test.name;
        EXPECT_EQ(test.below, info.below) << test.name;
        EXPECT_EQ(test.right, info.right) << test.name;
        EXPECT_EQ(test.left, info.left) << test.name;
    }
    // The path reaches down to v 300 and this rectangle starts at 500: no line is found and the
    // rectangle stays as it was. The last argument may be null when the placement is not wanted.
    VRect away(500, 100, 520, 180);
    EXPECT_EQ(0, OVBoundTextMover::FindBoundTextPlace(Drawing(), VPoint(), away, nullptr));
    EXPECT_EQ(VRect(500, 100, 520, 180), away);
}

// All three points coincide, so a percentage would mean dividing by a length of 0. The placement
// must come out as 0 percent at the first point.
TEST_F(BoundText, ALineWithoutLengthPlacesAtZeroPercent)
{
    const OVObjectId line = LooseLine(kKindConnectingLine, {VPoint(200, 200), VPoint(200, 200), VPoint(200, 200)});
    VRect rect(190, 180, 210, 240);
    OVBoundTextInfo info;
    ASSERT_EQ(line, OVBoundTextMover::FindBoundTextPlace(Drawing(), VPoint(), rect, &info));
    EXPECT_EQ(1, info.pinned);
    EXPECT_EQ(0, info.distance);
    EXPECT_EQ(0, info.pointIndex);
}

// Of the two connecting lines the one made later wins. The plain line and the polygon are made
// later still and meet the same rectangle, so passing them over depends on their kind.
TEST_F(BoundText, TheTopmostConnectingLineWinsAndFreeLinesAreIgnored)
{
    const OVObjectId lower = LooseLine(kKindConnectingLine, {VPoint(100, 100), VPoint(100, 400)});
    const OVObjectId upper = LooseLine(kKindConnectingLine, {VPoint(105, 100), VPoint(105, 400)});
    ASSERT_NE(0, LooseLine(kKindLine, {VPoint(102, 100), VPoint(102, 400)}));
    ASSERT_NE(0, LooseLine(kKindPolygon, {VPoint(90, 150), VPoint(90, 250), VPoint(110, 200)}));
    VRect rect(90, 200, 110, 260);
    EXPECT_EQ(upper, OVBoundTextMover::FindBoundTextPlace(Drawing(), VPoint(), rect, nullptr));
    Drawing()->GetObject(upper)->listed = 0;
    // Set again because the search before may have shifted it.
    rect = VRect(90, 200, 110, 260);
    EXPECT_EQ(lower, OVBoundTextMover::FindBoundTextPlace(Drawing(), VPoint(), rect, nullptr));
}

// The line runs at v 130 from h 200 to 400 between two rectangles. The text starts well below it,
// with its centre at (310,290).
class TextOnLine : public BoundText {
protected:
    void SetUp() override
    {
        BoundText::SetUp();
        a = AddObject(kKindRectangle, VRect(100, 100, 160, 200));
        b = AddObject(kKindRectangle, VRect(100, 400, 160, 500));
        line = ConnectedLine(a, b, {VPoint(130, 200), VPoint(130, 400)});
        ASSERT_NE(0, line);
        text = AddObject(kKindText, VRect(300, 250, 320, 330));
        // Cleared last, so that IsModified later tells of the drag and not of this setup.
        Document()->SetModifiedFlag(false);
    }
    // Presses on the text, drags it by `by` and, unless told not to, lets go.
    void DragText(VPoint by, bool release = true)
    {
        // r follows the live bounds, so both points are worked out before the press. A drag
        // without release leaves the button down, and the test has to end it.
        const VRect& r = BoundsOf(text);
        const VPoint from(int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2));
        const VPoint to(int16_t(from.v + by.v), int16_t(from.h + by.h));
        Press(from);
        Move(VPoint(int16_t(from.v + by.v / 2), int16_t(from.h + by.h / 2)), MK_LBUTTON);
        Move(to, MK_LBUTTON);
        if (release) {
            Release(to);
            Settle();
        }
    }
    OVObjectId a = 0, b = 0, line = 0, text = 0;
};

TEST_F(TextOnLine, OverALineTheCursorOffersToBindAndTheOutlineSitsBesideIt)
{
    // The line runs along v = 130: the text's bottom edge comes within 4 of it.
    const VRect start = BoundsOf(text);
    DragText(VPoint(-188, 0), false);
    OVBoundTextMover* mover = Mover();
    ASSERT_TRUE(mover);
    EXPECT_EQ(line, mover->TargetLine());
    EXPECT_EQ(OVChartWindow::kCursorBindText, view_->GetViewCursor());
    // The drag takes the text to 112..132, its bottom 2 past the line at 130. This rectangle goes
    // through the same search, which shifts it in place, and the outline must match the shifted
    // one.
    VRect expected(int16_t(start.top - 188), start.left, int16_t(start.bottom - 188), start.right);
    ASSERT_EQ(line, OVBoundTextMover::FindBoundTextPlace(Drawing(), VPoint(), expected, nullptr));
    EXPECT_EQ(1, mover->Placement().above);
    EXPECT_EQ(expected, mover->Outlines()->Current());

    // The centre is now at v 250, away from the line, so the offer is withdrawn. Escape then has
    // to leave the text where it began, with nothing bound and nothing to undo.
    Move(VPoint(250, 290), MK_LBUTTON);
    EXPECT_EQ(0, mover->TargetLine());
    EXPECT_EQ(OVChartWindow::kCursorMove, view_->GetViewCursor());
    ::SendMessageA(view_->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    Settle();
    EXPECT_EQ(start, BoundsOf(text));
    EXPECT_EQ(0, PlacementOf(text).line);
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
}

TEST_F(TextOnLine, AReleaseOverTheLineBindsTheTextWhichThenFollowsItsLine)
{
    DragText(VPoint(-188, 0));
    EXPECT_EQ(line, PlacementOf(text).line);
    EXPECT_EQ(std::vector<int32_t>{text}, TextsOf(line));
    EXPECT_EQ(PlaceOnLine(text), BoundsOf(text));
    EXPECT_LE(BoundsOf(text).bottom, 130); // above the line
    // Not undoable, but the document knows it changed.
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
    EXPECT_TRUE(Document()->IsModified());

    const VRect bound = BoundsOf(text);
    // The text is deselected and b alone is moved, so a change in the text's place can come only
    // through its line.
    Drawing()->SelectObject(false, text);
    Drawing()->SelectObject(true, b);
    ASSERT_TRUE(view_->MoveSelectionBy(VPoint(40, 0)));
    Settle();
    EXPECT_NE(bound, BoundsOf(text));
    EXPECT_EQ(PlaceOnLine(text), BoundsOf(text));
}

TEST_F(TextOnLine, ABoundTextDroppedOnAnotherLineLeavesTheFirstLinesList)
{
    const OVObjectId c = AddObject(kKindRectangle, VRect(400, 100, 460, 200));
    const OVObjectId d = AddObject(kKindRectangle, VRect(400, 400, 460, 500));
    const OVObjectId second = ConnectedLine(c, d, {VPoint(430, 200), VPoint(430, 400)});
    DragText(VPoint(-180, 0));
    ASSERT_EQ(line, PlacementOf(text).line);

    const VRect& r = BoundsOf(text);
    // The first binding may have shifted the text, so the distance is measured from where it is
    // now and its centre lands at v 430, on the second line.
    DragText(VPoint(int16_t(430 - (r.top + r.bottom) / 2), 0));
    EXPECT_EQ(second, PlacementOf(text).line);
    // Both sides of the binding must change together: the old line forgets the text and the new
    // one lists it.
    EXPECT_TRUE(TextsOf(line).empty());
    EXPECT_EQ(std::vector<int32_t>{text}, TextsOf(second));
}

TEST_F(TextOnLine, ReleasedElsewhereTheTextIsUnboundAndMovedWithUndo)
{
    DragText(VPoint(-188, 0));
    ASSERT_EQ(line, PlacementOf(text).line);
    // Binding has marked the document as modified. The flag is cleared so that the check below
    // sees the second drag.
    Document()->SetModifiedFlag(false);
    const VRect bound = BoundsOf(text);

    DragText(VPoint(300, 0));
    EXPECT_EQ(0, PlacementOf(text).line);
    EXPECT_TRUE(FieldBytes(text, kKeyBoundTxtInfo).empty());
    EXPECT_TRUE(TextsOf(line).empty());
    // Away from a line the text is not shifted: it moves by exactly 300 from its bound place.
    EXPECT_EQ(VRect(int16_t(bound.top + 300), bound.left, int16_t(bound.bottom + 300), bound.right),
              BoundsOf(text));
    EXPECT_TRUE(Document()->IsModified());
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    Settle();
    EXPECT_EQ(bound, BoundsOf(text));
    EXPECT_EQ(0, PlacementOf(text).line); // only the move is undone
}

TEST_F(TextOnLine, ATextAmongSeveralSelectedObjectsIsMovedNeverBound)
{
    const OVObjectId other = AddObject(kKindText, VRect(400, 250, 420, 330));
    Drawing()->SelectObject(true, text);
    Drawing()->SelectObject(true, other);
    DragText(VPoint(-188, 0), false);
    // A tracker is running, but not the one that binds: with two objects selected the drag is a
    // plain move.
    EXPECT_TRUE(view_->GetTracker());
    EXPECT_FALSE(Mover());
    Release(VPoint(122, 290));
    Settle();
    EXPECT_EQ(0, PlacementOf(text).line);
    EXPECT_TRUE(TextsOf(line).empty());
    // 300 less 188 is 112, so the text stays where it was dropped, across the line at 130, and is
    // not set beside it. The other text moves by the same 188, from 400 to 212.
    EXPECT_EQ(VRect(112, 250, 132, 330), BoundsOf(text));
    EXPECT_EQ(VRect(212, 250, 232, 330), BoundsOf(other));
}

} // namespace
