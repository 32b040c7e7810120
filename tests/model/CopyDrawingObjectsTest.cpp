// Copying the objects of one drawing into a drawing of another document:
// connections, groups, lower levels, links, fields and undo, and a copy that
// fails at any step leaving the target as it was.
#include <gtest/gtest.h>

#include "commands/CreateSymbolCmd.h"
#include "foundation/VCommandCenter.h"
#include "foundation/VCommandTarget.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/VDBAccess.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "symbols/SymbolManagerInstall.h"

#include "bench/RoutingChart.h"
#include "support/MessageBoxRecorder.h"
#include "support/StubDrawingView.h"

#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

// A chart view of the target drawing that posts commands with itself as target.
class PostingView : public StubDrawingView, public VCommandTarget {
public:
    PostingView(OVDocument& document, int32_t drawing) : StubDrawingView(document, drawing) {}
    bool IsMasterPage() const override { return masterPage; }
    // The refusal is tested first, so a refusing view never hands the command to the center.
    bool PostCommand(VCommand* command) override
    {
        return !refusePosting && GetCommandCenter().PostCommand(this, command);
    }

    bool masterPage = false;
    bool refusePosting = false;
};

// Gives null when the document or its fields database cannot be made; the tests store keys in that
// database, so a document without one is of no use to them.
std::unique_ptr<OVDocument> NewDocument()
{
    auto document = std::make_unique<OVDocument>(false);
    if (!document->PrepareDocument(true) || !document->CreateFieldsDatabase())
        return nullptr;
    document->GetDefaults()->askDrawingTitle = 0;
    return document;
}

// A link record of 272 bytes: the drawing number at offset 4, the kind in the last byte, zeros
// elsewhere.
std::vector<uint8_t> LinkBytes(int32_t drawing, uint8_t kind)
{
    std::vector<uint8_t> bytes(272, 0);
    std::memcpy(bytes.data() + 4, &drawing, 4);
    bytes[271] = kind;
    return bytes;
}

// A head of 28 bytes and 12 bytes per member, each starting with the member's id; two members give
// 52 bytes with ids at 28 and 40. The count at offset 8 is passed apart from the members so that a
// test can claim more than are there.
std::vector<uint8_t> GroupInfoBytes(int32_t drawing, const std::vector<OVObjectId>& members, uint32_t claimed)
{
    std::vector<uint8_t> bytes(28 + 12 * members.size(), 0);
    bytes[8] = uint8_t(claimed);
    bytes[9] = uint8_t(claimed >> 8);
    std::memcpy(bytes.data() + 12, &drawing, 4);
    for (size_t i = 0; i < members.size(); ++i)
        std::memcpy(bytes.data() + 28 + 12 * i, &members[i], 4);
    return bytes;
}

// A text's binding to a line: 28 bytes, the line's id first.
std::vector<uint8_t> BoundTextBytes(int32_t line)
{
    std::vector<uint8_t> bytes(28, 0);
    std::memcpy(bytes.data(), &line, 4);
    bytes[4] = 50; // percent along the line
    return bytes;
}

// A stored id list whose count claims `count` slots.
std::vector<uint8_t> IdListBytesClaiming(uint32_t count, const std::vector<int32_t>& slots)
{
    // The list is built correctly first and then only its leading count is overwritten, so count
    // and length no longer agree.
    std::vector<uint8_t> bytes = OVIdList::Bytes(slots);
    std::memcpy(bytes.data(), &count, 4);
    return bytes;
}

// Holds two separate documents and a view on the target's top drawing. The members are public
// because the damage functions of the failure test reach them through a reference to this class,
// which protected access would not allow from a derived test.
class CopyDrawingObjectsTest : public ::testing::Test {
public:
    // Some tests also call this themselves, after TearDown, to begin each round with fresh
    // documents. The target's three rectangles take the ids 1 to 3, which CopyOf relies on to skip
    // them.
    void SetUp() override
    {
        InstallSymbolManagers();
        GetCommandCenter().Init();
        source = NewDocument();
        target = NewDocument();
        ASSERT_TRUE(source && target);
        // Objects of its own, so that the copies' ids differ from the source's.
        for (int i = 0; i < 3; ++i)
            Place(*target, target->GetRootDrawing(), kKindRectangle, VRect(int16_t(300 + 10 * i), 300, 305, 305));
        view = std::make_unique<PostingView>(*target, target->GetRootDrawing());
    }
    // The center is initialised again while the view and the documents still exist, since posted
    // commands have the view as their target. The view goes before its document, and the symbol
    // manager hooks are cleared once both documents are gone.
    void TearDown() override
    {
        GetCommandCenter().Init();
        view.reset();
        target.reset();
        source.reset();
        OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks());
    }

    // Sets no more than the kind and the rectangle. Connections, group membership, lower levels
    // and stored keys are added by each test that needs them.
    static OVObjectId Place(OVDocument& document, int32_t drawing, int32_t kind, VRect rect)
    {
        OVDrawing* into = document.GetDrawing(drawing);
        const OVObjectId id = into->NewObject(kind);
        into->GetObject(id)->bounds = rect;
        return id;
    }
    OVObjectId Place(int32_t kind, VRect rect) { return Place(*source, source->GetRootDrawing(), kind, rect); }
    // The field number for a key is asked of the same document whose database is written, as
    // numbers belong to their document.
    static void SetKey(OVDocument& document, int32_t drawing, OVObjectId id, int key, const std::vector<uint8_t>& bytes)
    {
        document.GetFieldsDatabase()->SetField(document.GetDrawing(drawing)->GetObject(id)->fieldsRecord,
                                               uint32_t(document.GetDataKeyField(key)), bytes.data(),
                                               uint32_t(bytes.size()));
    }
    void SetKey(OVObjectId id, int key, const std::vector<uint8_t>& bytes)
    {
        SetKey(*source, source->GetRootDrawing(), id, key, bytes);
    }
    // Asks for the length first and gives an empty vector for a field that is not stored, so an
    // empty result is how the tests see that a key was dropped.
    std::vector<uint8_t> Key(OVDocument& document, int32_t drawing, OVObjectId id, int key)
    {
        const uint32_t record = document.GetDrawing(drawing)->GetObject(id)->fieldsRecord;
        const uint32_t field = uint32_t(document.GetDataKeyField(key));
        VDBAccess* fields = document.GetFieldsDatabase();
        std::vector<uint8_t> bytes(fields->GetFieldLength(record, field));
        if (!bytes.empty())
            fields->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
        return bytes;
    }
    std::vector<uint8_t> TargetKey(OVObjectId id, int key) { return Key(*target, TargetTop(), id, key); }

    int32_t SourceTop() const { return source->GetRootDrawing(); }
    int32_t TargetTop() const { return target->GetRootDrawing(); }
    OVDrawing* Into() const { return target->GetDrawing(TargetTop()); }
    // Looks only in the target's top drawing and gives null for an id that is not there.
    OVObjectRecord* Copied(OVObjectId id) const { return Into()->GetObject(id); }

    // An into of 0 stands for the target's top drawing. The fixture's own view is passed in each
    // case, so tests that paste elsewhere or through another view call CopyDrawingObjects
    // directly.
    bool Copy(VPoint offset, int32_t into = 0)
    {
        return source->CopyDrawingObjects(SourceTop(), target.get(), into ? into : TargetTop(), offset, false,
                                          view.get(), true);
    }
    // The copy of a source object, found by its moved rectangle.
    OVObjectId CopyOf(OVObjectId id, VPoint offset, int32_t drawing = 0)
    {
        OVDrawing* into = target->GetDrawing(drawing ? drawing : TargetTop());
        VRect moved = source->GetDrawing(SourceTop())->GetObject(id)->bounds;
        moved.top = int16_t(moved.top + offset.v);
        moved.bottom = int16_t(moved.bottom + offset.v);
        moved.left = int16_t(moved.left + offset.h);
        moved.right = int16_t(moved.right + offset.h);
        // The first match wins, so objects placed in a test need rectangles of their own for this
        // to find the right copy. Ids up to 3 are passed over, and 0 means that no copy has the
        // moved rectangle.
        for (OVObjectId each = into->FirstObject(kFilterEvery); each != 0; each = into->NextObject(each, kFilterEvery))
            if (into->GetObject(each)->bounds == moved && each > 3)
                return each;
        return 0;
    }

    // The view is declared after the documents so that it is also destroyed before them when
    // TearDown has not run.
    std::unique_ptr<OVDocument> source, target;
    std::unique_ptr<PostingView> view;
};

TEST_F(CopyDrawingObjectsTest, AConnectedPairGivesNewSymbolsAndALineThatNameEachOther)
{
    // Rectangles are top, left, bottom, right, and points are v, then h. The second symbol
    // therefore lies below the first, and the line runs down from 40 to 100 at h = 20.
    const VRect a(0, 0, 40, 40), b(100, 0, 140, 40);
    const OVObjectId start = Place(kKindRectangle, a);
    const OVObjectId end = Place(kKindRectangle, b);
    const OVObjectId line = Place(kKindConnectingLine, VRect(40, 20, 100, 21));
    const OVObjectId text = Place(kKindText, VRect(60, 30, 70, 60));
    OVDrawing* from = source->GetDrawing(SourceTop());
    ASSERT_TRUE(from->ConnectLine(line, start, a, end, b));
    OVLinePointBlock points;
    // The block's bounds equal the line's rectangle, so after the copy both can be checked against
    // each other.
    points.points = {OVLinePoint(40, 20), OVLinePoint(100, 20)};
    points.bounds = VRect(40, 20, 100, 21);
    SetKey(line, kKeyLinePts, points.Bytes());
    SetKey(line, kKeyBoundTxtInfo, OVIdList::Bytes({text, 0}));
    // Line and text name each other, so the copy has to renew an id on both sides.
    SetKey(text, kKeyBoundTxtInfo, BoundTextBytes(line));
    // A line the symbol lists that is not among the copies.
    SetKey(start, kKeyLineConnInfo, OVIdList::Bytes({line, 999}));

    // 10 down and 20 to the right; two different values show an exchange of v and h.
    const VPoint offset(10, 20);
    ASSERT_TRUE(Copy(offset));
    const OVObjectId newStart = CopyOf(start, offset), newEnd = CopyOf(end, offset);
    const OVObjectId newLine = CopyOf(line, offset), newText = CopyOf(text, offset);
    ASSERT_TRUE(newStart && newEnd && newLine && newText);
    EXPECT_NE(start, newStart) << "the target had objects of its own";

    OVLineConnection connection;
    // The connection is read from the new line's own record. Both its ids must name copies; an id
    // left over from the source could name one of the target's own objects instead.
    ASSERT_TRUE(OVLineConnection::ReadField(*target, Copied(newLine)->fieldsRecord, &connection));
    EXPECT_EQ(newStart, connection.startId);
    EXPECT_EQ(newEnd, connection.endId);
    EXPECT_EQ(Copied(newStart)->bounds, connection.startRect) << "reference rectangles move with their symbols";
    // 12 bytes are a count of four bytes and two ids. Slot 999 is set to 0 rather than removed, so
    // the list keeps its length and the places of the other slots.
    EXPECT_EQ((std::vector<int32_t>{newLine, 0}), OVIdList::ReadSlots(TargetKey(newStart, kKeyLineConnInfo).data(), 12))
        << "a line that was not copied leaves 0";
    // The test wrote no list for this symbol; ConnectLine made it, with one slot in 8 bytes.
    EXPECT_EQ(std::vector<int32_t>{newLine},
              OVIdList::ReadSlots(TargetKey(newEnd, kKeyLineConnInfo).data(), 8));
    EXPECT_EQ((std::vector<int32_t>{newText, 0}), OVIdList::ReadSlots(TargetKey(newLine, kKeyBoundTxtInfo).data(), 12));
    // Comparing the whole record shows that only the id was changed and the 50 percent along the
    // line was kept.
    EXPECT_EQ(BoundTextBytes(newLine), TargetKey(newText, kKeyBoundTxtInfo));

    // Line points move exactly as far as the rectangles.
    OVLinePointBlock moved;
    const std::vector<uint8_t> stored = TargetKey(newLine, kKeyLinePts);
    ASSERT_TRUE(OVLinePointBlock::Read(stored.data(), uint32_t(stored.size()), &moved));
    EXPECT_EQ(Copied(newLine)->bounds, moved.bounds);
    // The first point goes from (40, 20) to (50, 40), and the second from v = 100 to 110.
    EXPECT_EQ(50, moved.points[0].v);
    EXPECT_EQ(40, moved.points[0].h);
    EXPECT_EQ(110, moved.points[1].v);
}

TEST_F(CopyDrawingObjectsTest, LinesEndsAndBoundTextsNotCopiedBecomeFree)
{
    // Into the master page: no connecting line enters it, so what named the
    // line names nothing.
    const int32_t master = target->MakeMasterPage();
    ASSERT_NE(0, master);
    // The fixture's view shows the top drawing, so the master page needs a view of its own that
    // also reports itself as one.
    PostingView masterView(*target, master);
    masterView.masterPage = true;
    const VRect a(0, 0, 40, 40), b(100, 0, 140, 40);
    const OVObjectId start = Place(kKindRectangle, a);
    const OVObjectId end = Place(kKindRectangle, b);
    const OVObjectId line = Place(kKindConnectingLine, VRect(40, 20, 100, 21));
    const OVObjectId text = Place(kKindText, VRect(60, 30, 70, 60));
    ASSERT_TRUE(source->GetDrawing(SourceTop())->ConnectLine(line, start, a, end, b));
    SetKey(text, kKeyBoundTxtInfo, BoundTextBytes(line));

    ASSERT_TRUE(source->CopyDrawingObjects(SourceTop(), target.get(), master, VPoint(), false, &masterView, true));
    OVDrawing* page = target->GetDrawing(master);
    // A later object of the same kind replaces an earlier one here. For the two rectangles either
    // will do, as each had listed the same line.
    std::map<int32_t, OVObjectId> byKind;
    for (OVObjectId id = page->FirstObject(kFilterEvery); id != 0; id = page->NextObject(id, kFilterEvery))
        byKind[page->GetObject(id)->kind] = id;
    EXPECT_EQ(0u, byKind.count(kKindConnectingLine));
    ASSERT_EQ(1u, byKind.count(kKindText));
    EXPECT_EQ(BoundTextBytes(0), Key(*target, master, byKind[kKindText], kKeyBoundTxtInfo)) << "unbound";
    // The symbol's list also keeps its single slot, now holding 0.
    EXPECT_EQ(std::vector<int32_t>{0},
              OVIdList::ReadSlots(Key(*target, master, byKind[kKindRectangle], kKeyLineConnInfo).data(), 8));
}

TEST_F(CopyDrawingObjectsTest, AGroupNamesItsNewMembersAndTheyIt)
{
    const OVObjectId first = Place(kKindRectangle, VRect(0, 0, 10, 10));
    const OVObjectId second = Place(kKindOval, VRect(20, 0, 30, 10));
    const OVObjectId group = Place(kKindGroup, VRect(0, 0, 30, 10));
    OVDrawing* from = source->GetDrawing(SourceTop());
    // Membership is stored twice, as a group id in each member and as a list of ids in the group.
    // The test sets both, because the copy must renew both.
    from->GetObject(first)->groupId = group;
    from->GetObject(second)->groupId = group;
    SetKey(group, kKeyGroupInfo, GroupInfoBytes(SourceTop(), {first, second}, 2));
    const OVObjectId loose = Place(kKindRectangle, VRect(50, 50, 60, 60));
    from->GetObject(loose)->groupId = 777; // a group that is not copied

    const VPoint offset(5, 5);
    ASSERT_TRUE(Copy(offset));
    const OVObjectId newFirst = CopyOf(first, offset), newSecond = CopyOf(second, offset);
    const OVObjectId newGroup = CopyOf(group, offset);
    ASSERT_TRUE(newFirst && newSecond && newGroup);
    const std::vector<uint8_t> info = TargetKey(newGroup, kKeyGroupInfo);
    // The head of 28 bytes and two entries of 12.
    ASSERT_EQ(28u + 24u, info.size());
    int32_t ids[2], drawing;
    std::memcpy(&ids[0], info.data() + 28, 4);
    std::memcpy(&ids[1], info.data() + 40, 4);
    std::memcpy(&drawing, info.data() + 12, 4);
    EXPECT_EQ(newFirst, ids[0]);
    EXPECT_EQ(newSecond, ids[1]);
    // The info also names the drawing it belongs to, which must change from the source's number to
    // the target's.
    EXPECT_EQ(TargetTop(), drawing);
    EXPECT_EQ(newGroup, Copied(newFirst)->groupId);
    EXPECT_EQ(newGroup, Copied(newSecond)->groupId);
    // The group id 777 has no copy to point to, so the member becomes free instead of joining
    // whatever has that id in the target.
    EXPECT_EQ(0, Copied(CopyOf(loose, offset))->groupId);
}

TEST_F(CopyDrawingObjectsTest, LowerLevelsAreFilledFirstInFirstOutUnderFreeNumbers)
{
    const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 10, 10));
    const OVObjectId b = Place(kKindRectangle, VRect(0, 20, 10, 30));
    // NewDrawing records the parent drawing and symbol in the new level; the symbol's own
    // lowerDrawing is a separate link that has to be set by hand.
    const int32_t levelA = source->NewDrawing(SourceTop(), a, false);
    const int32_t levelB = source->NewDrawing(SourceTop(), b, false);
    OVDrawing* from = source->GetDrawing(SourceTop());
    from->GetObject(a)->lowerDrawing = levelA;
    from->GetObject(b)->lowerDrawing = levelB;
    source->GetDrawing(levelA)->SetTitle("Level A");
    // One symbol with a level of its own in each.
    const OVObjectId c = Place(*source, levelA, kKindOval, VRect(5, 5, 15, 15));
    const OVObjectId d = Place(*source, levelB, kKindOval, VRect(5, 5, 15, 15));
    const int32_t levelC = source->NewDrawing(levelA, c, false);
    const int32_t levelD = source->NewDrawing(levelB, d, false);
    source->GetDrawing(levelA)->GetObject(c)->lowerDrawing = levelC;
    source->GetDrawing(levelB)->GetObject(d)->lowerDrawing = levelD;
    const OVObjectId deep = Place(*source, levelC, kKindRectangle, VRect(1, 1, 2, 2));
    // Numbers taken in the target, so that the copies' numbers differ.
    ASSERT_NE(0, target->NewDrawing(0, 0, false));
    ASSERT_NE(0, target->NewDrawing(0, 0, false));

    ASSERT_TRUE(Copy(VPoint()));
    const int32_t newA = Copied(CopyOf(a, VPoint()))->lowerDrawing;
    const int32_t newB = Copied(CopyOf(b, VPoint()))->lowerDrawing;
    // The zero offset leaves the rectangles as they were, so the copies are found at the same
    // places, and their lower levels must be there before the numbers can be compared.
    ASSERT_TRUE(newA && newB);
    EXPECT_NE(levelA, newA);
    // The order of the numbers shows the order of the work. If the first level gets n, the second
    // gets n + 1 and the two below them n + 2 and n + 3. Going down into one branch first would
    // have given the level under A the number n + 1.
    EXPECT_EQ(newA + 1, newB);
    OVDrawing* copiedA = target->GetDrawing(newA);
    // The way back up must be renewed as well: the new level names the target's top drawing and
    // the new symbol, not those of the source.
    EXPECT_EQ(TargetTop(), copiedA->stored.parentDrawing);
    EXPECT_EQ(CopyOf(a, VPoint()), copiedA->stored.parentSymbol);
    EXPECT_EQ("Level A", copiedA->GetTitle());
    // The objects of a new, empty level keep their ids; the levels below
    // are numbered in the order their parents were filled.
    ASSERT_NE(nullptr, copiedA->GetObject(c));
    ASSERT_NE(nullptr, target->GetDrawing(newB)->GetObject(d));
    const int32_t newC = copiedA->GetObject(c)->lowerDrawing;
    const int32_t newD = target->GetDrawing(newB)->GetObject(d)->lowerDrawing;
    EXPECT_EQ(newB + 1, newC);
    EXPECT_EQ(newC + 1, newD);
    // The third level hangs under the copied second level and still holds its object, so the
    // descent does not stop after one step.
    EXPECT_EQ(newA, target->GetDrawing(newC)->stored.parentDrawing);
    EXPECT_NE(nullptr, target->GetDrawing(newC)->GetObject(deep));
}

TEST_F(CopyDrawingObjectsTest, OffPageLinksFollowCopiedDrawingsAndDropTheOthers)
{
    const OVObjectId owner = Place(kKindRectangle, VRect(0, 0, 10, 10));
    const int32_t level = source->NewDrawing(SourceTop(), owner, false);
    source->GetDrawing(SourceTop())->GetObject(owner)->lowerDrawing = level;
    // It has no parent and no symbol leads to it, so copying the top drawing does not bring it
    // along.
    const int32_t elsewhere = source->NewDrawing(0, 0, false);
    // In kept, whether the link survives at all; in toCopy, whether its drawing number must become
    // that of the copied level.
    struct Case {
        const char* name;
        int32_t drawing;
        uint8_t kind;
        bool kept;
        bool toCopy;
    } cases[] = {
        {"to a copied drawing", level, 0, true, true},
        {"to a drawing not copied", elsewhere, 0, false, false},
        {"a web link", 0, 2, true, false},
        {"a program link", 0, 1, true, false},
        {"no drawing and no kind", 0, 0, false, false},
    };
    std::vector<OVObjectId> symbols;
    int16_t row = 20;
    // The symbols stand 20 apart, from 20 to 30, then 40 to 50 and so on, clear of the owner at 0
    // to 10. That gives each a rectangle CopyOf can tell from the others.
    for (const Case& c : cases) {
        symbols.push_back(Place(kKindRectangle, VRect(row, 0, int16_t(row + 10), 10)));
        SetKey(symbols.back(), kKeyOffPageConectors, LinkBytes(c.drawing, c.kind));
        row = int16_t(row + 20);
    }
    ASSERT_TRUE(Copy(VPoint()));
    const int32_t newLevel = Copied(CopyOf(owner, VPoint()))->lowerDrawing;
    for (size_t i = 0; i < symbols.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::vector<uint8_t> link = TargetKey(CopyOf(symbols[i], VPoint()), kKeyOffPageConectors);
        // A dropped link leaves no stored field, not a record full of zeros.
        if (!cases[i].kept) {
            EXPECT_TRUE(link.empty());
            continue;
        }
        ASSERT_EQ(272u, link.size());
        int32_t drawing;
        std::memcpy(&drawing, link.data() + 4, 4);
        // Web and program links have no drawing and must keep 0, while the link to the level must
        // follow it to its new number.
        EXPECT_EQ(cases[i].toCopy ? newLevel : 0, drawing);
        EXPECT_EQ(cases[i].kind, link[271]);
    }
}

TEST_F(CopyDrawingObjectsTest, TheDrawingGrowsToWholePagesAndUndoRemovesThePaste)
{
    const VPoint page = target->GetPageSize();
    Place(kKindRectangle, VRect(0, 0, 10, 10));
    // The rectangle starts 100 below the end of the first page, so the drawing has to grow; the
    // check below expects two full pages, not just room for the rectangle.
    const OVObjectId distant = Place(kKindRectangle, VRect(int16_t(page.v + 100), 0, int16_t(page.v + 110), 10));
    ASSERT_TRUE(Copy(VPoint()));
    EXPECT_EQ(2 * page.v, Into()->GetSize().v);
    EXPECT_EQ(1, Into()->changed);

    VCommandCenter& center = GetCommandCenter();
    // The copy only posts its command. The command has to run before there is anything to undo.
    center.ProcessPendingCommands();
    const OVObjectId copy = CopyOf(distant, VPoint());
    ASSERT_NE(0, copy);
    EXPECT_EQ(1, Copied(copy)->listed);
    ASSERT_TRUE(center.Undo(view.get()));
    int listed = 0;
    // This filter counts what is still part of the drawing, which after the undo must be the three
    // rectangles from SetUp.
    for (OVObjectId id = Into()->FirstObject(kFilterAllListed); id != 0; id = Into()->NextObject(id, kFilterAllListed))
        ++listed;
    EXPECT_EQ(3, listed) << "only the target's own objects are left";
    // Flushing the redo list gives up the undone paste for good. After that the copy's id must no
    // longer find an object, so nothing of it stays behind in the drawing.
    center.FlushCommands(center.RedoList(), view.get());
    EXPECT_EQ(nullptr, Copied(copy));
}

TEST_F(CopyDrawingObjectsTest, LinePointsMoveAsFarAsTheRectanglesWhenThePasteIsMovedInside)
{
    // The master page cannot grow: the paste is moved up to fit, and the
    // points go with the rectangle.
    const int32_t master = target->MakeMasterPage();
    // Reporting itself as the master page is what sets this view apart from the fixture's.
    PostingView masterView(*target, master);
    masterView.masterPage = true;
    const OVObjectId line = Place(kKindLine, VRect(0, 0, 50, 50));
    OVLinePointBlock points;
    points.points = {OVLinePoint(0, 0), OVLinePoint(50, 50)};
    points.bounds = VRect(0, 0, 50, 50);
    SetKey(line, kKeyLinePts, points.Bytes());

    // A shift of 900 would put the bottom of the line at 950.
    ASSERT_TRUE(source->CopyDrawingObjects(SourceTop(), target.get(), master, VPoint(900, 0), false, &masterView,
                                           true));
    OVDrawing* page = target->GetDrawing(master);
    // CopyOf would look for the rectangle moved by the full 900 and miss it, so the copy is taken
    // as the last object of the page.
    const OVObjectId copy = page->LastObject(kFilterEvery);
    const VRect bounds = page->GetObject(copy)->bounds;
    EXPECT_EQ(page->GetSize().v, bounds.bottom) << "moved back inside";
    const std::vector<uint8_t> stored = Key(*target, master, copy, kKeyLinePts);
    OVLinePointBlock moved;
    ASSERT_TRUE(OVLinePointBlock::Read(stored.data(), uint32_t(stored.size()), &moved));
    EXPECT_EQ(bounds, moved.bounds);
    // The source's points lie on the corners of its rectangle. If they had moved by the offset
    // asked for and not by the one applied, they would no longer meet the top and bottom here.
    EXPECT_EQ(bounds.top, moved.points[0].v);
    EXPECT_EQ(bounds.bottom, moved.points[1].v);
}

TEST_F(CopyDrawingObjectsTest, UserFieldValuesArriveUnderTheTargetsFields)
{
    VDBAccess* from = source->GetFieldsDatabase();
    const uint32_t cost = from->NewField();
    from->SetFieldType(cost, kFieldNumber);
    from->SetFieldName(cost, "Cost");
    VDBAccess* into = target->GetFieldsDatabase();
    const uint32_t other = into->NewField();
    into->SetFieldType(other, kFieldText);
    into->SetFieldName(other, "Other");
    // The same number means Cost in one document and Other in the other, so a value copied by
    // number would land in the wrong field. The test proves nothing unless the two numbers are
    // equal.
    ASSERT_EQ(cost, other);
    const OVObjectId symbol = Place(kKindRectangle, VRect(0, 0, 10, 10));
    const uint8_t value[12] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 42};
    from->SetField(source->GetDrawing(SourceTop())->GetObject(symbol)->fieldsRecord, cost, value, 12);
    // The record also holds data under number 500, which no field of the source defines; it must
    // not arrive.
    from->SetField(source->GetDrawing(SourceTop())->GetObject(symbol)->fieldsRecord, 500, value, 3); // no field

    ASSERT_TRUE(Copy(VPoint()));
    // The target had no field of this name, so the copy had to add it, under a number other than
    // the one already taken by Other.
    const uint32_t newCost = into->FindFieldByName("Cost");
    ASSERT_NE(0u, newCost);
    ASSERT_NE(other, newCost);
    const uint32_t record = Copied(CopyOf(symbol, VPoint()))->fieldsRecord;
    uint8_t back[12] = {};
    // All 12 bytes must come through unchanged, the last one, 42, included.
    EXPECT_EQ(12u, into->GetField(record, newCost, back, 12));
    EXPECT_EQ(0, std::memcmp(value, back, 12));
    EXPECT_EQ(0u, into->GetFieldLength(record, other)) << "nothing lands in an unrelated field";
    EXPECT_EQ(0u, into->GetFieldLength(record, 500));
}

TEST_F(CopyDrawingObjectsTest, DuplicatingIntoTheSameDrawingCopiesEachObjectOnce)
{
    const VRect a(0, 0, 40, 40), b(100, 0, 140, 40);
    const OVObjectId start = Place(kKindRectangle, a);
    const OVObjectId end = Place(kKindRectangle, b);
    const OVObjectId line = Place(kKindConnectingLine, VRect(40, 20, 100, 21));
    OVDrawing* drawing = source->GetDrawing(SourceTop());
    ASSERT_TRUE(drawing->ConnectLine(line, start, a, end, b));
    // Source and target are the same drawing here, so the view has to be one on the source
    // document.
    PostingView sourceView(*source, SourceTop());
    ASSERT_TRUE(source->CopyDrawingObjects(SourceTop(), source.get(), SourceTop(), VPoint(8, 8), false, &sourceView,
                                           true));
    // Three objects and three copies. A walk that went on into the objects it was adding would
    // give more than six.
    EXPECT_EQ(6, drawing->objects.Count());
    OVLineConnection original;
    ASSERT_TRUE(OVLineConnection::ReadField(*source, drawing->GetObject(line)->fieldsRecord, &original));
    EXPECT_EQ(start, original.startId) << "the source line is untouched";
    EXPECT_FALSE(drawing->IsSelected(start)) << "deselected first";
    // The selection passes from the originals to the copies.
    EXPECT_TRUE(drawing->IsSelected(drawing->LastObject(kFilterEvery)));
}

// Every listed connecting line's crossing list, by drawing and id.
std::map<std::pair<int32_t, OVObjectId>, std::vector<uint8_t>> CrossingLists(OVDocument& document)
{
    std::map<std::pair<int32_t, OVObjectId>, std::vector<uint8_t>> lists;
    VDBAccess* fields = document.GetFieldsDatabase();
    const uint32_t field = uint32_t(document.GetDataKeyField(kKeyNodeConectors));
    for (int32_t number = document.FirstDrawing(); number != 0; number = document.NextDrawing(number)) {
        OVDrawing* drawing = document.GetDrawing(number);
        // Only listed objects are taken, so lines removed by an undo drop out of the result even
        // while their records still exist.
        for (OVObjectId id = drawing->FirstObject(kFilterListed); id != 0; id = drawing->NextObject(id, kFilterListed)) {
            const OVObjectRecord* record = drawing->GetObject(id);
            if (record->kind != kKindConnectingLine)
                continue;
            std::vector<uint8_t> bytes(fields->GetFieldLength(record->fieldsRecord, field));
            if (!bytes.empty())
                fields->GetField(record->fieldsRecord, field, bytes.data(), uint32_t(bytes.size()));
            // An emptied list and none at all say the same.
            if (bytes.size() == 4 && bytes == std::vector<uint8_t>(4, 0))
                bytes.clear();
            // A line without crossings still gets an entry, with no bytes. The tests depend on
            // this to tell by its key alone whether a line was there before.
            lists[{number, id}] = bytes;
        }
    }
    return lists;
}

// A list is a count of four bytes and 12 bytes per crossing, so 28 bytes hold two. The number is
// taken from the length, and an empty list counts as none.
size_t CrossingEntries(const std::map<std::pair<int32_t, OVObjectId>, std::vector<uint8_t>>& lists)
{
    size_t entries = 0;
    for (const auto& [line, bytes] : lists)
        entries += bytes.size() >= 4 ? (bytes.size() - 4) / 12 : 0;
    return entries;
}

TEST_F(CopyDrawingObjectsTest, DuplicatedLinesCrossAsAFullRenewalSaysAndUndoAndRedoKeepTheLists)
{
    // The rounds pair the crossing style with a view or none. The last one has crossings turned
    // off and checks that no lists are brought along.
    for (const auto& [style, withView] : {std::pair<int32_t, bool>{OVDocument::kNodeJump, true},
                                          std::pair<int32_t, bool>{OVDocument::kNodeJump, false},
                                          std::pair<int32_t, bool>{0, true}}) {
        SCOPED_TRACE(style ? "crossings shown" : "crossings not shown");
        SCOPED_TRACE(withView ? "into a view" : "without a view");
        // The fixture is set up once for the whole test, so each round renews it by hand to start
        // from untouched documents and an empty undo history.
        TearDown();
        SetUp();
        // Crossings are on while the chart is built and computed, in the round without them too;
        // the round's own style is set only after that. The originals then have lists that a copy
        // could wrongly take along.
        source->GetDefaults()->lineCrossings = uint8_t(OVDocument::kNodeJump);
        source->GetDefaults()->autoChart = 0;
        routing_chart::Chart chart;
        ASSERT_TRUE(routing_chart::Build(*source, 150, 7, &chart));
        // A lower level of the first symbol with two lines that cross.
        OVDrawing* top = source->GetDrawing(SourceTop());
        const int32_t level = source->NewDrawing(SourceTop(), chart.symbols[0], false);
        ASSERT_NE(level, 0);
        // The drawing is asked for again after NewDrawing; the pointer from before the call is not
        // used any further.
        top = source->GetDrawing(SourceTop());
        top->GetObject(chart.symbols[0])->lowerDrawing = level;
        // The two diagonals of one square, from (0, 0) to (100, 100) and from (0, 100) to (100,
        // 0), which cross at (50, 50).
        for (const auto& ends : {std::pair<VPoint, VPoint>{VPoint(0, 0), VPoint(100, 100)},
                                 std::pair<VPoint, VPoint>{VPoint(0, 100), VPoint(100, 0)}}) {
            const OVObjectId line = Place(*source, level, kKindConnectingLine, VRect(0, 0, 101, 101));
            OVLinePointBlock points;
            points.points = {OVLinePoint(ends.first.v, ends.first.h), OVLinePoint(ends.second.v, ends.second.h)};
            points.bounds = VRect(0, 0, 101, 101);
            SetKey(*source, level, line, kKeyLinePts, points.Bytes());
        }
        source->RecomputeAllCrossings();
        source->GetDefaults()->lineCrossings = uint8_t(style);
        // Taken before anything is copied, this serves twice: as the lists an undo must bring
        // back, and as the set of lines that are originals.
        const auto before = CrossingLists(*source);

        // Duplicate as the chart view does it: through a transfer document,
        // one grid step away, as one command.
        PostingView sourceView(*source, SourceTop());
        // Everything is selected first so that the transfer document takes the whole chart, and
        // with the first symbol also its lower level.
        top->SelectAll(true);
        std::unique_ptr<OVDocument> transfer(source->CreateTransferDocument(SourceTop(), false, true));
        ASSERT_TRUE(transfer);
        // The second copy leaves the transfer document and enters the chart 12 down and 12 to the
        // right, so that copied lines cross the originals.
        ASSERT_TRUE(transfer->CopyDrawingObjects(transfer->GetTopDrawing(), source.get(), SourceTop(), VPoint(12, 12),
                                                 false, withView ? &sourceView : nullptr, true));
        // With a view the paste waits as a posted command, and the lists are read only after it
        // has run.
        GetCommandCenter().RunPendingCommands();
        top = source->GetDrawing(SourceTop());
        // The chart had 300 objects on its top drawing, so the copies bring it to 600.
        ASSERT_EQ(top->objects.Count(), 600);
        // Read before any full renewal, so these are the lists that the copying itself left.
        const auto duplicated = CrossingLists(*source);
        // Each copied line's points are those of its own rectangle.
        for (const auto& [line, bytes] : duplicated) {
            // Lines already there before are originals; the rest are copies, those on the copied
            // lower level included.
            if (before.count(line))
                continue;
            OVLinePointBlock points;
            const std::vector<uint8_t> stored = Key(*source, line.first, line.second, kKeyLinePts);
            ASSERT_TRUE(OVLinePointBlock::Read(stored.data(), uint32_t(stored.size()), &points));
            EXPECT_EQ(points.bounds, source->GetDrawing(line.first)->GetObject(line.second)->bounds)
                << "drawing " << line.first << ", line " << line.second;
        }
        if (style) {
            // A full renewal works out each list anew and serves as the measure for the lists left
            // by the copy.
            source->RecomputeAllCrossings();
            const auto renewed = CrossingLists(*source);
            // Copies that met only each other would exactly double the entries. More than double
            // proves that crossings between copies and originals are in the lists, so the
            // comparison below covers them.
            EXPECT_GT(CrossingEntries(renewed), CrossingEntries(before) * 2) << "the copies cross the originals";
            EXPECT_TRUE(duplicated == renewed);
            // The comparison of the maps above gives the verdict; this loop names the lines that
            // differ.
            for (const auto& [line, bytes] : renewed)
                EXPECT_EQ(duplicated.at(line), bytes) << "drawing " << line.first << ", line " << line.second;
        } else {
            // The copies bring no lists of the originals' crossings along.
            for (const auto& [line, bytes] : duplicated) {
                if (!before.count(line)) {
                    EXPECT_TRUE(bytes.empty()) << "drawing " << line.first << ", line " << line.second;
                }
            }
        }

        // The undo and redo below need the view as the target of their command, so a round without
        // one ends here.
        if (!withView)
            continue;
        ASSERT_TRUE(GetCommandCenter().Undo(&sourceView));
        auto undone = CrossingLists(*source);
        // After the undo the copied lower level may still be in the document with its lines. Those
        // are taken out before comparing; erase gives the next position, so the loop does not step
        // on after it.
        for (auto at = undone.begin(); at != undone.end();)
            at = before.count(at->first) ? std::next(at) : undone.erase(at); // the copies' own lower level
        EXPECT_TRUE(undone == before) << "the originals' lists as they were";
        ASSERT_TRUE(GetCommandCenter().Redo(&sourceView));
        // Redo must bring back the lists of the originals and of the copies exactly as they were
        // after the paste.
        EXPECT_TRUE(CrossingLists(*source) == duplicated);
    }
}

// Everything a failed copy might leave behind in the target.
struct TargetState {
    // Drawing, id, kind, top, left and selection of each object. With the selection in it, a
    // failed copy that deselects the target's objects counts as a change.
    std::vector<std::tuple<int32_t, OVObjectId, int32_t, int32_t, int32_t, uint8_t>> objects;
    std::vector<int32_t> drawings;
    std::vector<uint32_t> fields;
    uint32_t size = 0;
    // Order matters in the comparison: the lists are filled in the document's own order, so
    // objects that come back in another order also count as a change.
    friend bool operator==(const TargetState& a, const TargetState& b)
    {
        return a.objects == b.objects && a.drawings == b.drawings && a.fields == b.fields && a.size == b.size;
    }
};

// Goes through every object, not only the listed ones, so that one left behind unlisted by a
// failed copy is found too. The size is that of the drawing given as top.
TargetState StateOf(OVDocument& document, int32_t top)
{
    TargetState state;
    for (int32_t number = document.FirstDrawing(); number != 0; number = document.NextDrawing(number)) {
        state.drawings.push_back(number);
        OVDrawing* drawing = document.GetDrawing(number);
        for (OVObjectId id = drawing->FirstObject(kFilterEvery); id != 0; id = drawing->NextObject(id, kFilterEvery)) {
            const OVObjectRecord* r = drawing->GetObject(id);
            state.objects.emplace_back(number, id, r->kind, r->bounds.top, r->bounds.left, r->selected);
        }
    }
    VDBAccess* fields = document.GetFieldsDatabase();
    for (uint32_t id = fields->GetFirstFieldId(); id != 0; id = fields->GetNextFieldId(id))
        state.fields.push_back(id);
    state.size = document.GetDrawing(top)->GetSize().Packed();
    return state;
}

TEST_F(CopyDrawingObjectsTest, ACopyThatFailsAtAnyStepLeavesTheTargetAsItWas)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the functions capture nothing and work on the
        // fixture passed to them.
        void (*damage)(CopyDrawingObjectsTest& test);
        // No shift, except for the line with cut points: (1, 1) means that its points have to be
        // moved.
        VPoint offset;
    } cases[] = {
        {"a field that cannot be merged",
         [](CopyDrawingObjectsTest& t) {
             VDBAccess* into = t.target->GetFieldsDatabase();
             // Fills the target with the names N000 to N999, all of them number fields.
             for (int i = 0; i < 1000; ++i) {
                 char name[8];
                 std::snprintf(name, sizeof(name), "N%03d", i);
                 const uint32_t id = into->NewField();
                 into->SetFieldType(id, kFieldNumber);
                 into->SetFieldName(id, name);
             }
             VDBAccess* from = t.source->GetFieldsDatabase();
             const uint32_t id = from->NewField();
             // A text field called N000 meets a number field of the same name in the target, where
             // no other name of N and three digits is free either.
             from->SetFieldType(id, kFieldText);
             from->SetFieldName(id, "N000");
         },
         VPoint()},
        {"a paste too big for the window",
         [](CopyDrawingObjectsTest& t) { t.Place(kKindRectangle, VRect(20000, 0, 20010, 10)); }, VPoint()},
        {"a group whose GroupInfo is too short",
         [](CopyDrawingObjectsTest& t) {
             const OVObjectId group = t.Place(kKindGroup, VRect(0, 0, 5, 5));
             // 20 bytes are less than the head of 28, so not even the fixed part is complete.
             t.SetKey(group, kKeyGroupInfo, std::vector<uint8_t>(20, 0));
         },
         VPoint()},
        {"a lower level that does not exist",
         [](CopyDrawingObjectsTest& t) {
             const OVObjectId symbol = t.Place(kKindRectangle, VRect(0, 0, 5, 5));
             // The symbol points to drawing 50, which was never made.
             t.source->GetDrawing(t.SourceTop())->GetObject(symbol)->lowerDrawing = 50;
         },
         VPoint()},
        {"a group that claims more members than it holds",
         [](CopyDrawingObjectsTest& t) {
             const OVObjectId member = t.Place(kKindRectangle, VRect(0, 0, 5, 5));
             const OVObjectId group = t.Place(kKindGroup, VRect(0, 0, 5, 5));
             // One member makes 40 bytes, while the three it claims would need 64.
             t.SetKey(group, kKeyGroupInfo, GroupInfoBytes(t.SourceTop(), {member}, 3));
         },
         VPoint()},
        {"a damaged list of lines",
         [](CopyDrawingObjectsTest& t) {
             const OVObjectId symbol = t.Place(kKindRectangle, VRect(0, 0, 5, 5));
             // The list claims five slots and holds one: 8 bytes where 24 would be needed.
             t.SetKey(symbol, kKeyLineConnInfo, IdListBytesClaiming(5, {1}));
         },
         VPoint()},
        {"a line whose points are cut short",
         [](CopyDrawingObjectsTest& t) {
             const OVObjectId line = t.Place(kKindLine, VRect(0, 0, 5, 5));
             OVLinePointBlock points;
             points.points = {OVLinePoint(0, 0), OVLinePoint(5, 5)};
             std::vector<uint8_t> bytes = points.Bytes();
             // The last three bytes are gone, so the end of the block is incomplete although its
             // beginning reads normally.
             bytes.resize(bytes.size() - 3);
             t.SetKey(line, kKeyLinePts, bytes);
         },
         VPoint(1, 1)},
        {"a view that refuses the command",
         [](CopyDrawingObjectsTest& t) { t.view->refusePosting = true; }, VPoint()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // What every copy brings: a selection in the target, a merged field,
        // a lower level and objects copied before the failing one.
        Into()->SelectObject(true, 1);
        VDBAccess* from = source->GetFieldsDatabase();
        const uint32_t extra = from->NewField();
        from->SetFieldType(extra, kFieldNumber);
        from->SetFieldName(extra, "Extra");
        const OVObjectId owner = Place(kKindRectangle, VRect(0, 0, 10, 10));
        const int32_t level = source->NewDrawing(SourceTop(), owner, false);
        source->GetDrawing(SourceTop())->GetObject(owner)->lowerDrawing = level;
        Place(*source, level, kKindOval, VRect(0, 0, 4, 4));
        // This oval lies 50 below the first page, so the paste needs a larger drawing. The size
        // kept in TargetState then shows whether the growth was taken back.
        Place(kKindOval, VRect(int16_t(target->GetPageSize().v + 50), 0, int16_t(target->GetPageSize().v + 60), 9));
        // The damage comes last, so the objects it places follow the sound ones in the source.
        c.damage(*this);

        // Taken after the damage, because one case adds its thousand fields to the target itself;
        // those belong to the state that must be kept.
        const TargetState before = StateOf(*target, TargetTop());
        MessageBoxRecorder boxes;
        EXPECT_FALSE(Copy(c.offset));
        EXPECT_TRUE(StateOf(*target, TargetTop()) == before);
        // A command left waiting would act on objects that the failed copy had already taken back.
        EXPECT_FALSE(GetCommandCenter().IsPending()) << "nothing posted";
        EXPECT_EQ(0u, target->GetFieldsDatabase()->FindFieldByName("Extra"));
        EXPECT_TRUE(Into()->IsSelected(1)) << "the selection is back";
    }
}

} // namespace

namespace {

TEST_F(CopyDrawingObjectsTest, ACustomShapeIsBroughtOnceAndFoundByItsStampAfter)
{
    OVShapeArray* shapes = source->GetShapeArray();
    // A shape's number also serves as the kind of the symbols drawn with it, and its design is a
    // drawing of its own in which elements are placed like other objects.
    const int32_t shape = shapes->NewShape();
    ASSERT_NE(0, shape);
    OVDrawing* design = shapes->GetShapeDrawing(shape);
    design->stored.designRect = VRect(0, 0, 20, 20);
    const OVObjectId element = Place(*source, design->GetNumber(), kKindOval, VRect(0, 0, 20, 20));
    const OVObjectId symbol = Place(shape, VRect(0, 0, 40, 40));
    OVShapeArray* into = target->GetShapeArray();
    const uint32_t before = into->GetCount();

    ASSERT_TRUE(Copy(VPoint()));
    ASSERT_EQ(before + 1, into->GetCount());
    // Positions count from 1, so the count itself names the shape added last.
    const int32_t newShape = into->GetShapeAt(into->GetCount());
    OVDrawing* newDesign = into->GetShapeDrawing(newShape);
    ASSERT_NE(nullptr, newDesign);
    // The stamp has to be carried over unchanged, or the second copy below could not recognise the
    // shape.
    EXPECT_EQ(0, std::memcmp(design->stored.stamp, newDesign->stored.stamp, 16));
    EXPECT_EQ(design->stored.designRect, newDesign->stored.designRect);
    EXPECT_NE(nullptr, newDesign->GetObject(element)) << "the shape's elements came along";
    // The symbol's kind must change to the number the shape has in the target, which need not be
    // its number in the source.
    EXPECT_EQ(newShape, Copied(CopyOf(symbol, VPoint()))->kind);

    // The second paste goes 100 to the right, so that its symbol can be told from the first one by
    // its rectangle.
    ASSERT_TRUE(Copy(VPoint(0, 100)));
    EXPECT_EQ(before + 1, into->GetCount()) << "the same shape is reused";
    EXPECT_EQ(newShape, Copied(CopyOf(symbol, VPoint(0, 100)))->kind);
}

TEST_F(CopyDrawingObjectsTest, IntoAShapeDesignASymbolArrivesAsItsElements)
{
    OVShapeArray* shapes = source->GetShapeArray();
    const int32_t shape = shapes->NewShape();
    OVDrawing* design = shapes->GetShapeDrawing(shape);
    // The design is 20 by 20 and the symbol 40 by 40, so elements double in size: the oval from 0
    // to 10 arrives as 0 to 20.
    design->stored.designRect = VRect(0, 0, 20, 20);
    Place(*source, design->GetNumber(), kKindOval, VRect(0, 0, 10, 10));
    Place(*source, design->GetNumber(), kKindConnectingLine, VRect(0, 0, 10, 10)); // stays in the shape
    Place(shape, VRect(0, 0, 40, 40));
    const int32_t count = Into()->objects.Count();
    const uint32_t shapesBefore = target->GetShapeArray()->GetCount();

    // The fifth argument is true here and false in the other tests; it makes the copy treat the
    // target as a shape design.
    ASSERT_TRUE(source->CopyDrawingObjects(SourceTop(), target.get(), TargetTop(), VPoint(), true, view.get(), true));
    // One object more: the oval. Neither the connecting line nor the symbol itself arrives.
    EXPECT_EQ(count + 1, Into()->objects.Count());
    const OVObjectRecord* made = Into()->GetObject(Into()->LastObject(kFilterEvery));
    EXPECT_EQ(kKindOval, made->kind);
    EXPECT_EQ(VRect(0, 0, 20, 20), made->bounds) << "placed in the symbol's rectangle";
    // The elements stand on their own, so the target needs no shape for them.
    EXPECT_EQ(shapesBefore, target->GetShapeArray()->GetCount());
}

TEST_F(CopyDrawingObjectsTest, APictureIsCopiedNotShared)
{
    HDC recorder = ::CreateMetaFileA(nullptr);
    ::Rectangle(recorder, 0, 0, 10, 10);
    HMETAFILE metafile = ::CloseMetaFile(recorder);
    // The picture is a movable global block that holds the metafile's handle, so there are two
    // handles to copy: the block and the metafile inside it. The block has to be locked to reach
    // its contents.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* picture = static_cast<METAFILEPICT*>(::GlobalLock(block));
    *picture = METAFILEPICT{MM_TEXT, 10, 10, metafile};
    ::GlobalUnlock(block);
    const OVObjectId object = Place(kKindMetafile, VRect(0, 0, 10, 10));
    // The record keeps the handle as a 32-bit number, so it is widened again through uintptr_t
    // before it is used as a handle below.
    source->GetDrawing(SourceTop())->GetObject(object)->pictureData = uint32_t(reinterpret_cast<uintptr_t>(block));

    ASSERT_TRUE(Copy(VPoint()));
    const uint32_t copied = Copied(CopyOf(object, VPoint()))->pictureData;
    ASSERT_NE(0u, copied);
    EXPECT_NE(uint32_t(reinterpret_cast<uintptr_t>(block)), copied);
    auto* copy = static_cast<METAFILEPICT*>(::GlobalLock(reinterpret_cast<HGLOBAL>(uintptr_t(copied))));
    ASSERT_NE(nullptr, copy);
    // A new block alone is not enough. If only its bytes were copied, both documents would hold
    // the same metafile, and deleting it through one would leave the other with a dead handle.
    EXPECT_NE(metafile, copy->hMF);
    EXPECT_EQ(10, copy->xExt);
    ::GlobalUnlock(reinterpret_cast<HGLOBAL>(uintptr_t(copied)));
}

} // namespace
