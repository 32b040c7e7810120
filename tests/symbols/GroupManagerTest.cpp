// The group manager: the frame and members it stores, resizing and turning
// through the members, drawing, hits and connection points, and what it does
// with damaged groups (members gone, short GroupInfo, groups that contain
// themselves).
#include "SymbolDrawTestSupport.h"

#include "model/OVRedrawBatch.h"
#include "symbols/GroupSymbolManager.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using Member = GroupSymbolManager::Member;

// The tests drive one GroupSymbolManager against a real document from the drawing fixture. Objects
// are placed as records, tied together with Group(), changed through the manager, and then checked
// in three places: the records' bounds, the stored group info read back through Info(), and the
// pixels or repaint and routing requests that result. Rectangles are written top, left, bottom,
// right, and points vertical first.
class GroupManagerTest : public ::testing::Test, public DrawingFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test uses a document
        // that was not prepared.
        ASSERT_TRUE(prepared);
        RecordingRouteQueue::Install();
        // The document owns the manager. The static_cast checks nothing by itself, so the class
        // name is tested right after it, before any test calls through the pointer.
        groups = static_cast<GroupSymbolManager*>(document->GetSymbolManager(kKindGroup));
        ASSERT_TRUE(groups->IsKindOf(GroupSymbolManager::ClassName()));
    }
    void TearDown() override { RecordingRouteQueue::Uninstall(); }

    // A group of the objects as they stand.
    OVObjectId Group(const std::vector<OVObjectId>& members)
    {
        // The group is placed first, with no rectangle yet, because its id must exist before the
        // members can point to it. SetMembers then gives it its real bounds.
        const OVObjectId group = Place(kKindGroup, VRect());
        std::vector<Member> entries;
        for (OVObjectId id : members) {
            // Both directions of the link are written: the group's entry holds the member's id and
            // its present bounds, and the member's record holds the group's id. The entry's
            // rectangle is a copy, so later moves of the member do not alter it.
            entries.push_back({id, Record(id)->bounds});
            Record(id)->groupId = group;
        }
        // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(groups->SetMembers(Top(), group, entries));
        return group;
    }
    GroupSymbolManager::Info Info(OVObjectId group)
    {
        GroupSymbolManager::Info info;
        // The info is decoded afresh from the record's fields on each call, so the result is a
        // snapshot. Call it again after a change instead of keeping an earlier one.
        EXPECT_TRUE(groups->ReadInfo(Record(group)->fieldsRecord, &info));
        return info;
    }
    // The plain red box of the drawing fixture, placed.
    OVObjectId Box(VRect rect) { return PlaceFilled(kKindRectangle, rect); }

    GroupSymbolManager* groups = nullptr;
};

TEST_F(GroupManagerTest, TheFrameAndTheGroupAreTheUnionOfTheMembers)
{
    struct Case {
        VRect a, b, union_;
    };
    // The last two cases use negative coordinates. In the third, every edge is below zero and each
    // member supplies two of them: the first gives left -30 and bottom -10, the second top -60 and
    // right -1. A union that began from a zero rectangle would wrongly reach 0.
    const Case cases[] = {
        {VRect(10, 10, 30, 50), VRect(40, 60, 80, 100), VRect(10, 10, 80, 100)},
        {VRect(-50, -40, -10, -20), VRect(5, 5, 20, 20), VRect(-50, -40, 20, 20)},
        {VRect(-30, -30, -10, -10), VRect(-60, -5, -40, -1), VRect(-60, -30, -10, -1)},
    };
    for (const Case& c : cases) {
        const OVObjectId group = Group({Box(c.a), Box(c.b)});
        EXPECT_EQ(Record(group)->bounds, c.union_);
        const GroupSymbolManager::Info info = Info(group);
        EXPECT_EQ(info.frame, c.union_);
        EXPECT_FALSE(info.stale);
        EXPECT_EQ(info.drawing, Top());
        ASSERT_EQ(info.members.size(), 2u);
        // The stored entry keeps the member's own rectangle, not one relative to the frame.
        EXPECT_EQ(info.members[1].rect, c.b);
    }
    // Storing members is refused for an id that this test never placed.
    EXPECT_FALSE(groups->SetMembers(Top(), 999, {}));
}

TEST_F(GroupManagerTest, ResizingPlacesTheMembersFromTheFrame)
{
    struct Case {
        VRect a, b;
        VRect to;
        VRect aPlaced, bPlaced;
    };
    // Each edge is placed by its distance from the frame's edge, scaled by new size over old. In
    // the first case the frame is 90 wide and becomes 180, so the second member's left edge, 50
    // from the frame's left, lands at 10 + 50 * 2 = 110. The second case does the same from a left
    // edge of -40: 0 lies 40 away and goes to -40 + 80 = 40.
    const Case cases[] = {
        // Twice as wide: widths and distances from the left edge double.
        {VRect(10, 10, 30, 50), VRect(40, 60, 80, 100), VRect(10, 10, 80, 190), VRect(10, 10, 30, 90),
         VRect(40, 110, 80, 190)},
        {VRect(-50, -40, -10, -20), VRect(-30, 0, 10, 20), VRect(-50, -40, 10, 80), VRect(-50, -40, -10, 0),
         VRect(-30, 40, 10, 80)},
        // Moved without a change of size.
        {VRect(10, 10, 30, 50), VRect(40, 60, 80, 100), VRect(-90, -90, -20, 0), VRect(-90, -90, -70, -50),
         VRect(-60, -40, -20, 0)},
    };
    for (const Case& c : cases) {
        const OVObjectId a = Box(c.a), b = Box(c.b);
        const OVObjectId group = Group({a, b});
        const VRect first = Record(group)->bounds;
        ASSERT_TRUE(groups->SetRect(Top(), group, c.to, false));
        EXPECT_EQ(Record(group)->bounds, c.to);
        EXPECT_EQ(Record(a)->bounds, c.aPlaced);
        EXPECT_EQ(Record(b)->bounds, c.bPlaced);
        EXPECT_FALSE(Info(group).stale) << "the members' own resizing leaves the frame valid";
        // Odd sizes in between, then back: exactly the first rectangles.
        ASSERT_TRUE(groups->SetRect(Top(), group, VRect(first.top, first.left, first.top + 33, first.left + 77), false));
        // Going back must be exact, so sizes cannot be worked out from the members' current,
        // already rounded bounds. With a frame 70 high shrunk to 33, a member 20 high becomes
        // about 9.4 and is rounded to 9; scaling that 9 back gives 19, not 20. The rectangles kept
        // in the group info are what make the return lossless.
        ASSERT_TRUE(groups->SetRect(Top(), group, first, false));
        EXPECT_EQ(Record(a)->bounds, c.a);
        EXPECT_EQ(Record(b)->bounds, c.b);
    }
}

TEST_F(GroupManagerTest, AResizedGroupRepaintsItsManyMembersAsOneRectangle)
{
    BoundsRecordingWindow window(*document, Top());
    std::vector<OVObjectId> members;
    // Ten members more than kPassedOn, so that the batch is certain to pass the point where it
    // stops handing rectangles on one by one. The boxes stand side by side, 15 wide and 20 apart.
    for (int i = 0; i < int(OVRedrawBatch::kPassedOn) + 10; ++i)
        members.push_back(Box(VRect(10, int16_t(10 + 20 * i), 30, int16_t(25 + 20 * i))));
    const OVObjectId group = Group(members);
    const VRect frame = Record(group)->bounds;
    std::vector<VRect> before;
    for (OVObjectId id : members) {
        VRect bounds;
        ASSERT_TRUE(ManagerOf(id)->GetBounds(Top(), id, &bounds));
        before.push_back(bounds);
    }
    // Placing and grouping may have asked for repaints too; only those of the resize count from
    // here on.
    window.invalidated.clear();
    ASSERT_TRUE(groups->SetRect(Top(), group, VRect(frame.top, frame.left, int16_t(frame.bottom + 20),
                                                    int16_t(frame.left + 2 * (frame.right - frame.left))),
                                false));
    EXPECT_FALSE(Info(group).stale);
    // Past the first few, the members' old and new places are repainted
    // together, as the last rectangle of all.
    ASSERT_FALSE(window.invalidated.empty());
    const VRect united = window.invalidated.back();
    const auto inside = [&](const VRect& r) {
        return r.top >= united.top && r.left >= united.left && r.bottom <= united.bottom && r.right <= united.right;
    };
    // Every member has two rectangles, its old place and its new one, so kPassedOn of them are
    // used up after half as many members. The members from there on must lie in the united
    // rectangle.
    for (size_t i = OVRedrawBatch::kPassedOn / 2; i < members.size(); ++i) {
        VRect after;
        ASSERT_TRUE(ManagerOf(members[i])->GetBounds(Top(), members[i], &after));
        EXPECT_TRUE(inside(before[i]) && inside(after)) << "member " << i;
    }
    // The last box touches the frame's right edge, so with the width doubled it must end exactly
    // at the new right edge.
    EXPECT_EQ(Record(members.back())->bounds.right, int16_t(frame.left + 2 * (frame.right - frame.left)));
}

TEST_F(GroupManagerTest, AResizedGroupRepaintsQueuesAndMarksOnceForAllItsMembers)
{
    // A row of boxes each joined to the next by a connecting line, the last
    // two in a group of their own, and a line out to a box left outside.
    BoundsRecordingWindow window(*document, Top());
    std::vector<OVObjectId> boxes;
    for (int i = 0; i < 40; ++i)
        boxes.push_back(Box(VRect(10, int16_t(10 + 30 * i), 30, int16_t(30 + 30 * i))));
    const OVObjectId outside = Box(VRect(100, 10, 120, 30));
    std::vector<OVObjectId> lines;
    // One list of attached lines for each box, and one more at the end for the box outside. Line i
    // is entered at both of its ends, so box 0 has one line and each later box has two, its left
    // one first.
    std::vector<std::vector<int32_t>> attached(boxes.size() + 1);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const size_t to = i + 1 < boxes.size() ? i + 1 : boxes.size(); // the last one goes outside
        lines.push_back(Place(kKindConnectingLine, VRect(20, int16_t(30 + 30 * i), 21, int16_t(40 + 30 * i))));
        attached[i].push_back(lines.back());
        attached[to].push_back(lines.back());
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        SetKeyField(boxes[i], kKeyLineConnInfo, IdListBytes(uint32_t(attached[i].size()), attached[i]));
    SetKeyField(outside, kKeyLineConnInfo, IdListBytes(1, attached.back()));
    const OVObjectId inner = Group({boxes[boxes.size() - 2], boxes.back()});
    // The last two boxes belong to the inner group only. The outer group lists the other 38 boxes
    // and the inner group, and reaches the last two through it.
    std::vector<OVObjectId> members(boxes.begin(), boxes.end() - 2);
    members.push_back(inner);
    const OVObjectId group = Group(members);
    const VRect frame = Record(group)->bounds;
    // The frame runs from 10 to 1200 across, because the last box ends at 30 + 30 * 39. The new
    // right edge is 1800, and the height grows from 20 to 50.
    const VRect to(frame.top, frame.left, int16_t(frame.bottom + 30), int16_t(frame.right + frame.right / 2));

    std::vector<VRect> painted;
    // Called once before and once after the resize. The results add up in the same vector, which
    // then holds the old and the new place of each of the 40 boxes.
    const auto paintedNow = [&] {
        for (OVObjectId id : boxes) {
            VRect bounds;
            ASSERT_TRUE(ManagerOf(id)->GetBounds(Top(), id, &bounds));
            painted.push_back(bounds);
        }
    };
    paintedNow();
    VRect groupBefore;
    ASSERT_TRUE(ManagerOf(group)->GetBounds(Top(), group, &groupBefore));
    window.invalidated.clear();
    RecordingRouteQueue::Queued().clear();
    ASSERT_TRUE(groups->SetRect(Top(), group, to, false));
    paintedNow();
    VRect groupAfter;
    ASSERT_TRUE(ManagerOf(group)->GetBounds(Top(), group, &groupAfter));

    EXPECT_EQ(Record(group)->bounds, to);
    // The inner group's members are placed too, within the new rectangle.
    EXPECT_GT(Record(boxes.back())->bounds.right, frame.right + frame.right / 3);
    EXPECT_LE(Record(boxes.back())->bounds.right, to.right);
    EXPECT_FALSE(Info(group).stale);
    EXPECT_FALSE(Info(inner).stale);
    // Besides the group's own old and new places, one rectangle repaints
    // every member's.
    int united = 0;
    for (const VRect& r : window.invalidated) {
        // The group's own two places may be reported separately, so they are left out of the
        // count.
        if (r == groupBefore || r == groupAfter)
            continue;
        ++united;
        EXPECT_TRUE(std::all_of(painted.begin(), painted.end(), [&](const VRect& p) {
            return p.top >= r.top && p.left >= r.left && p.bottom <= r.bottom && p.right <= r.right;
        })) << r.top << " " << r.left << " " << r.bottom << " " << r.right;
    }
    EXPECT_EQ(united, 1);
    // Every line is queued, once, the one to the box outside too.
    std::vector<OVObjectId> queued;
    for (const QueuedLine& line : RecordingRouteQueue::Queued()) {
        EXPECT_EQ(line.drawing, Top());
        queued.push_back(line.object);
    }
    // Most lines join two boxes that both move, so each of those would be queued twice if every
    // member queued its own lines. Comparing whole lists checks the order as well, which is that
    // of creation.
    EXPECT_EQ(queued, lines);
}

TEST_F(GroupManagerTest, AMemberMovedByItselfEnlargesTheGroupWhenItIsNextUsed)
{
    const OVObjectId a = Box(VRect(10, 10, 30, 50)), b = Box(VRect(40, 60, 80, 100));
    const OVObjectId group = Group({a, b});
    // The member is moved through the base manager, not through the group. This only marks the
    // group stale; its frame is worked out again when the group is next used, here by Draw.
    ASSERT_TRUE(Base()->SetRect(Top(), b, VRect(140, 160, 180, 200), false));
    EXPECT_TRUE(Info(group).stale);
    Restart(100);
    ASSERT_TRUE(groups->Draw(Top(), group, &port));
    // The first member still gives top and left 10, and the moved one gives bottom 180 and right
    // 200.
    EXPECT_EQ(Record(group)->bounds, VRect(10, 10, 180, 200));
    EXPECT_EQ(Info(group).frame, VRect(10, 10, 180, 200));
    EXPECT_FALSE(Info(group).stale);
    EXPECT_EQ(At(160, 180), kRedPixel) << "the moved member is drawn where it went";
}

TEST_F(GroupManagerTest, DrawsHitsAndOutlinesThroughItsMembers)
{
    const OVObjectId a = Box(VRect(10, 10, 30, 50)), b = Box(VRect(40, 60, 80, 100));
    const OVObjectId group = Group({a, b});
    Restart(100);
    ASSERT_TRUE(groups->Draw(Top(), group, &port));
    EXPECT_EQ(At(20, 30), kRedPixel);
    EXPECT_EQ(At(60, 80), kRedPixel);
    // The point lies inside the frame but between the members, below the first and above the
    // second.
    EXPECT_EQ(At(35, 55), kWhitePixel) << "the group paints no frame of its own";
    EXPECT_EQ(Record(a)->bounds, VRect(10, 10, 30, 50));

    // Bodies drawn at another rectangle: the members follow it.
    Restart(100);
    port.SetFill(VColor::FromColorRef(kBluePixel), kPortColor);
    port.SetPen(VColor::kBlack, kPortNone, 1);
    // The target is as large as the frame, 70 by 90, and 100 further down and right, so the probe
    // points move by 100 as well: (20, 30) becomes (120, 130). The bodies take the fill set on the
    // port, hence blue instead of the members' own red.
    ASSERT_TRUE(groups->DrawBody(kKindGroup, VRect(110, 110, 180, 200), Record(group)->fieldsRecord, &port));
    EXPECT_EQ(At(120, 130), kBluePixel);
    EXPECT_EQ(At(160, 180), kBluePixel);
    EXPECT_EQ(At(20, 30), kWhitePixel);
    // Drawing elsewhere must leave the members' records alone; only the painted rectangles are
    // scaled.
    EXPECT_EQ(Record(b)->bounds, VRect(40, 60, 80, 100));

    EXPECT_NE(groups->HitObject(Top(), group, VPoint(20, 30)), 0);
    EXPECT_NE(groups->HitObject(Top(), group, VPoint(60, 80)), 0);
    // Inside the group's frame but on neither member, so it is no hit: the first ends at 30 down,
    // the second starts at 60 across.
    EXPECT_EQ(groups->HitObject(Top(), group, VPoint(60, 20)), 0);
    EXPECT_FALSE(groups->CanConnect(Top(), group));
    EXPECT_FALSE(groups->IsTextField(Top(), group, document->GetDataKeyField(kKeySymbolText)));
    EXPECT_FALSE(groups->ShowsSymbolNumber(Top(), group));
}

TEST_F(GroupManagerTest, TheConnectionPointIsTheMembersNearestOne)
{
    const OVObjectId a = Box(VRect(0, 0, 20, 20)), b = Box(VRect(0, 100, 20, 120));
    const OVObjectId group = Group({a, b});
    VPoint point;
    // The point asked about is to the right of both boxes, so the answer has to be the one box b
    // gives for the same arguments. (10, 60) is the centre of the group's frame.
    ASSERT_TRUE(groups->GetConnectionPoint(Top(), group, VPoint(10, 200), VPoint(10, 60), &point));
    VPoint nearB;
    ASSERT_TRUE(Base()->GetConnectionPoint(Top(), b, VPoint(10, 200), VPoint(10, 60), &nearB));
    EXPECT_EQ(point, nearB);
    ASSERT_TRUE(groups->GetConnectionPoint(Top(), group, VPoint(10, -100), VPoint(10, 60), &point));
    // From the far left the answer must lie on box a, which ends at 20 across; box b starts at
    // 100.
    EXPECT_LE(point.h, 20);
}

TEST_F(GroupManagerTest, TurningAQuarterTurnsTheMembersAboutTheGroupsCentre)
{
    auto* lines = static_cast<LineSymbolManager*>(document->GetSymbolManager(kKindLine));
    const OVObjectId box = Box(VRect(0, 0, 40, 100));
    const std::vector<OVLinePoint> path = {{50, 0}, {90, 100}};
    const OVObjectId line = Place(kKindLine, VRect(50, 0, 90, 100));
    // The line gets a path of its own, so the turned points can be compared with known ones and
    // not just with a bounding rectangle.
    ASSERT_TRUE(lines->SetPathPoints(Record(line)->fieldsRecord, path.data(), int32_t(path.size())));
    const OVObjectId group = Group({box, line});
    ASSERT_EQ(Record(group)->bounds, VRect(0, 0, 90, 100));
    const VPoint centre(45, 50);

    ASSERT_TRUE(groups->Rotate(Top(), group, centre, 1));
    VRect turned(0, 0, 40, 100);
    // The expected place is the old rectangle turned about the group's centre, not the box's own.
    // A box turned about its own middle would get the right shape in the wrong place.
    imgPort::RotateFlipRect(turned, 1, centre);
    EXPECT_EQ(Record(box)->bounds, turned);
    EXPECT_EQ(Record(box)->flags & 3u, 1u) << "the rectangle's quarter turns";
    VRect groupTurned(0, 0, 90, 100);
    imgPort::RotateFlipRect(groupTurned, 1, centre);
    // The frame, 90 high and 100 wide, changes its sides about (45, 50), so it spans -5 to 95 down
    // and 5 to 95 across.
    EXPECT_EQ(Record(group)->bounds, groupTurned);

    OVLinePointBlock computed;
    ASSERT_TRUE(lines->GetLinePoints(Record(line)->fieldsRecord, &Record(line)->bounds, &computed));
    ASSERT_EQ(computed.points.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        VPoint expected = path[i].Point();
        imgPort::RotateFlipPoint(expected, 1, centre);
        // One unit of difference is allowed for rounding.
        EXPECT_NEAR(computed.points[i].Point().v, expected.v, 1) << i;
        EXPECT_NEAR(computed.points[i].Point().h, expected.h, 1) << i;
    }
    // The turn of a line is carried by its points. Orientation bits set in addition would count
    // the same turn twice.
    EXPECT_EQ(Record(line)->flags & 7u, 0u) << "a line keeps no orientation";
}

TEST_F(GroupManagerTest, TheInverseTurnOfEveryFlag)
{
    const uint16_t inverse[8] = {0, 3, 0, 1, 4, 5, 6, 7};
    for (uint16_t flags = 0; flags < 8; ++flags) {
        // For example, one quarter turn is undone by three more: about (20, 50) the rectangle
        // below, 20 high and 60 wide, becomes (-10, 40, 50, 60), and three further quarters bring
        // it back. As it is not square, a missing quarter turn would show.
        EXPECT_EQ(GroupSymbolManager::InverseTurn(flags), inverse[flags]) << flags;
        // On a rectangle about its own centre, the inverse undoes the turn.
        VRect rect(10, 20, 30, 80);
        const VPoint centre(20, 50);
        imgPort::RotateFlipRect(rect, flags, centre);
        imgPort::RotateFlipRect(rect, GroupSymbolManager::InverseTurn(flags), centre);
        EXPECT_EQ(rect, VRect(10, 20, 30, 80)) << flags;
    }
}

TEST_F(GroupManagerTest, AMissingMemberIsSkipped)
{
    // The member to be deleted lies wholly inside the first one, so the frame is the same with or
    // without it and the expected places are those of the plain two-member case.
    const OVObjectId a = Box(VRect(10, 10, 30, 50)), gone = Box(VRect(20, 20, 25, 25)), b = Box(VRect(40, 60, 80, 100));
    const OVObjectId group = Group({a, gone, b});
    // The object is deleted through the drawing, without telling the group manager, so the group
    // is left with an entry whose object cannot be found.
    TopDrawing()->DeleteObject(gone);
    Restart(100);
    EXPECT_TRUE(groups->Draw(Top(), group, &port));
    EXPECT_EQ(At(60, 80), kRedPixel) << "the member after the missing one";
    ASSERT_TRUE(groups->SetRect(Top(), group, VRect(10, 10, 80, 190), false));
    EXPECT_EQ(Record(b)->bounds, VRect(40, 110, 80, 190));
    EXPECT_NE(groups->HitObject(Top(), group, VPoint(60, 150)), 0);
}

TEST_F(GroupManagerTest, GroupInfoIsReadOnlyAsFarAsItsBytesGo)
{
    const OVObjectId a = Box(VRect(10, 10, 30, 50)), b = Box(VRect(40, 60, 80, 100));
    const OVObjectId group = Group({a, b});
    std::vector<uint8_t> bytes = KeyField(group, kKeyGroupInfo);
    bytes[8] = 200; // the count says more than the bytes hold
    // The cut leaves the second entry incomplete. Only whole entries are read, so one member
    // remains and the group still draws it, whatever the count claims.
    bytes.resize(bytes.size() - 6);
    SetKeyField(group, kKeyGroupInfo, bytes);
    EXPECT_EQ(Info(group).members.size(), 1u);
    Restart(100);
    EXPECT_TRUE(groups->Draw(Top(), group, &port));
    EXPECT_EQ(At(20, 30), kRedPixel);
    // When the info holds no usable group, drawing and resizing report failure, and a member that
    // still names this group cannot mark it dirty.
    SetKeyField(group, kKeyGroupInfo, std::vector<uint8_t>(20, 0));
    EXPECT_FALSE(groups->Draw(Top(), group, &port));
    EXPECT_FALSE(groups->SetRect(Top(), group, VRect(0, 0, 10, 10), false));
    EXPECT_FALSE(GroupSymbolManager::MarkGroupDirty(*document, Top(), a));
}

TEST_F(GroupManagerTest, GroupsThatContainThemselvesEndEveryWalk)
{
    // One group lists itself; two others list each other.
    const OVObjectId a = Box(VRect(10, 10, 30, 50));
    const OVObjectId self = Group({a});
    std::vector<Member> entries = {{a, Record(a)->bounds}, {self, Record(self)->bounds}};
    // The group has to exist before it can be listed in itself, so it is first made with the box
    // alone and its members are then replaced. Its frame does not change, since its own rectangle
    // equals the box's.
    ASSERT_TRUE(groups->SetMembers(Top(), self, entries));
    const OVObjectId b = Box(VRect(100, 100, 120, 140));
    const OVObjectId outer = Group({b});
    const OVObjectId inner = Group({outer});
    ASSERT_TRUE(groups->SetMembers(Top(), outer, {{b, Record(b)->bounds}, {inner, Record(inner)->bounds}}));
    Record(outer)->groupId = inner;

    // A walk that did not notice a group it is already inside would never return, so coming back
    // at all is part of what is tested. The loop enters the pair from both sides.
    for (OVObjectId group : {self, outer, inner}) {
        // Read anew for each group, because resizing and turning `outer` also reaches what `inner`
        // contains.
        const VRect before = Record(group)->bounds;
        Restart(100);
        EXPECT_TRUE(groups->Draw(Top(), group, &port)) << group;
        EXPECT_EQ(Record(group)->bounds, before);
        EXPECT_EQ(At(group == self ? 20 : 110, group == self ? 30 : 120), kRedPixel) << "the other members are drawn " << group;
        // The results of the hit and of the connection point are not compared; the calls only have
        // to end.
        groups->HitObject(Top(), group, VPoint(0, 0));
        VPoint point;
        groups->GetConnectionPoint(Top(), group, VPoint(0, 0), VPoint(500, 500), &point);
        Base()->SetRect(Top(), a, Record(a)->bounds, false); // marks `self` stale
        EXPECT_TRUE(groups->SetRect(Top(), group, VRect(before.top, before.left, before.bottom + 10, before.right + 10), false));
        const VRect now = Record(group)->bounds;
        // A half turn about the middle of the frame leaves the frame where it is: (100, 100, 130,
        // 150), the size `outer` has grown to, turns about (115, 125).
        EXPECT_TRUE(groups->Rotate(Top(), group, VPoint(int16_t((now.top + now.bottom) / 2), int16_t((now.left + now.right) / 2)), 2));
    }
}

} // namespace
