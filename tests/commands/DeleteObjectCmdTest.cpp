// Deleting the selection, its attached lines and lower levels, and the
// commit that frees them for good.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "support/MessageBoxRecorder.h"
#include "commands/CreateSymbolCmd.h"
#include "commands/CutCmd.h"
#include "commands/DeleteDwgCmd.h"
#include "commands/DeleteObjectCmd.h"
#include "model/OVDataKey.h"
#include "model/OVLinkRecord.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineCrossing.h"

#include <algorithm>

#include <cstring>
#include <memory>

namespace {

// Fixture for deletions in the top drawing. Delete posts the command and runs it, MakeBranch
// builds a symbol with two nested lower levels and a window for each, and SetLink stores a link
// from a symbol to a drawing. The tests follow objects through hiding by the command, their return
// by undo, and their freeing at commit, which FlushHistory brings about.
class DeleteObjectCmdTest : public EditCommandsTest {
protected:
    bool Delete(bool quiet = false)
    {
        auto* command = new DeleteObjectCmd;
        EXPECT_TRUE(command->Init(Top(), quiet));
        window->PostCommand(command);
        RunPending();
        // The result of PostCommand is ignored, since a refused deletion is a normal case here.
        // Whether something can be undone afterwards tells if the deletion took place, provided
        // that the history held nothing undoable before.
        return GetCommandCenter().CanUndo(window.get());
    }
    // A symbol of the top drawing with a lower level shown in a window of
    // its own, and a drawing under that one.
    struct Branch {
        OVObjectId symbol;
        int32_t lower;
        int32_t lowest;
    };
    Branch MakeBranch(VRect rect)
    {
        Branch branch{fixture.Place(kKindRectangle, rect), 0, 0};
        branch.lower = fixture.document->NewDrawing(fixture.Top(), branch.symbol, false);
        // The tie runs both ways: NewDrawing is given the parent drawing and its symbol, and the
        // symbol's lowerDrawing is set separately here. Going down a branch from its symbol
        // depends on the second.
        Top()->GetObject(branch.symbol)->lowerDrawing = branch.lower;
        OVDrawing* lower = fixture.document->GetDrawing(branch.lower);
        const OVObjectId inner = lower->NewObject(kKindRectangle);
        branch.lowest = fixture.document->NewDrawing(branch.lower, inner, false);
        lower->GetObject(inner)->lowerDrawing = branch.lowest;
        // The windows go into `views`, lower first and then lowest, because they must outlive this
        // call: the tests look at their frames after the deletion.
        views.push_back(std::make_unique<HiddenChartWindow>(*fixture.document, branch.lower));
        views.push_back(std::make_unique<HiddenChartWindow>(*fixture.document, branch.lowest));
        return branch;
    }
    void SetLink(OVObjectId symbol, int32_t target)
    {
        OVLinkRecord link = {};
        link.ownerDrawing = fixture.Top();
        link.symbol = symbol;
        link.targetDrawing = target;
        std::strcpy(link.address, "Lower");
        uint8_t bytes[OVLinkRecord::kStoredSize];
        link.Write(bytes);
        fixture.SetKeyField(symbol, kKeyOffPageConectors, std::vector<uint8_t>(bytes, bytes + sizeof(bytes)));
    }

    std::vector<std::unique_ptr<HiddenChartWindow>> views;
};

TEST_F(DeleteObjectCmdTest, OnlyLockedObjectsSelectedDeletesNothing)
{
    const OVObjectId locked = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
    Top()->GetObject(locked)->flags |= OVObjectRecord::kLocked;
    Top()->SelectObject(true, locked);
    EXPECT_FALSE(Delete()) << "no undo entry";
    EXPECT_TRUE(Top()->GetObject(locked)->IsListed());
    EXPECT_FALSE(Top()->IsSelected(locked)) << "deselected";
}

TEST_F(DeleteObjectCmdTest, AttachedLinesGoAndReturnWithTheirCrossings)
{
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = fixture.Place(kKindRectangle, VRect(100, 10, 140, 90));
    const OVObjectId c = fixture.Place(kKindRectangle, VRect(200, 10, 240, 90));
    const OVObjectId ab = Connect(a, b);
    const OVObjectId bc = Connect(b, c);
    const OVObjectId ac = Connect(a, c);
    // The middle symbol is b: ab and bc end at it and must go too, though only b is selected,
    // while ac joins the other two and must stay.
    Top()->SelectObject(true, b);
    Top()->lastSelected = b;
    ASSERT_TRUE(Delete());
    EXPECT_FALSE(Top()->GetObject(b)->IsListed());
    EXPECT_FALSE(Top()->GetObject(ab)->IsListed());
    EXPECT_FALSE(Top()->GetObject(bc)->IsListed());
    EXPECT_TRUE(Top()->GetObject(ac)->IsListed());
    EXPECT_EQ((std::vector<OVObjectId>{ab, bc}), CrossingLog::Removed());
    EXPECT_EQ(0, Top()->lastSelected);

    ASSERT_TRUE(Undo());
    for (OVObjectId id : {b, ab, bc})
        EXPECT_TRUE(Top()->GetObject(id)->IsListed());
    EXPECT_EQ((std::vector<OVObjectId>{ab, bc}), CrossingLog::Updated());
    EXPECT_EQ(0, Top()->lastSelected) << "a deleted anchor stays cleared";

    ASSERT_TRUE(Redo());
    // The redo makes the command done again, so the flush commits a deletion and not an undone
    // one. The records are then gone, and a and c list just ac.
    FlushHistory();
    EXPECT_EQ(nullptr, Top()->GetObject(b));
    EXPECT_EQ(nullptr, Top()->GetObject(ab));
    EXPECT_EQ(std::vector<int32_t>{ac}, LinesOf(a)) << "the deleted lines leave the symbols that stay";
    EXPECT_EQ(std::vector<int32_t>{ac}, LinesOf(c));
}

TEST_F(DeleteObjectCmdTest, OneQuestionForAnyNumberOfLowerLevelsAndCancelChangesNothing)
{
    const Branch first = MakeBranch(VRect(10, 10, 50, 90));
    const Branch second = MakeBranch(VRect(100, 10, 140, 90));
    Top()->SelectAll(true);
    {
        // Each recorder gives one fixed answer and counts its own boxes, so each gets a scope of
        // its own. Cancel must leave no undo entry, the symbols listed, the lower level attached
        // and the frames shown.
        MessageBoxRecorder boxes(IDCANCEL);
        EXPECT_FALSE(Delete());
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ("Delete Warning!", boxes.Last().caption);
        EXPECT_EQ("Some of the objects selected contain a lower level.\nDo you want to continue and delete the lower "
                  "level?",
                  boxes.Last().text);
        EXPECT_EQ(UINT(MB_OKCANCEL | MB_ICONWARNING), boxes.Last().style);
        EXPECT_EQ(window->Frame(), boxes.Last().owner);
    }
    EXPECT_TRUE(Top()->GetObject(first.symbol)->IsListed());
    EXPECT_EQ(second.lower, Top()->GetObject(second.symbol)->lowerDrawing);
    for (const auto& view : views)
        EXPECT_TRUE(view->FrameShown());
    {
        MessageBoxRecorder boxes(IDOK);
        EXPECT_TRUE(Delete());
        EXPECT_EQ(1u, boxes.Count());
    }
    // Undo also brings the selection back, so the quiet deletion below has both branches to work
    // on without another SelectAll.
    ASSERT_TRUE(Undo());
    {
        // The drag-out deletion never asks (the test main fails on any box).
        EXPECT_TRUE(Delete(true));
    }
}

TEST_F(DeleteObjectCmdTest, ADeletedBranchHidesItsFramesAndDropsTheLinksIntoItUntilUndone)
{
    const Branch branch = MakeBranch(VRect(10, 10, 50, 90));
    const OVObjectId linked = fixture.Place(kKindRectangle, VRect(100, 10, 140, 90));
    // The link points two levels down, to `lowest`, so dropping links has to cover the whole
    // branch and not just the drawing directly below the deleted symbol.
    SetLink(linked, branch.lowest);
    const std::vector<uint8_t> link = fixture.KeyField(linked, kKeyOffPageConectors);
    Top()->SelectObject(true, branch.symbol);
    ASSERT_TRUE(Delete(true));
    for (const auto& view : views)
        EXPECT_FALSE(view->FrameShown());
    EXPECT_TRUE(fixture.KeyField(linked, kKeyOffPageConectors).empty());
    EXPECT_EQ(0, Top()->GetObject(branch.symbol)->lowerDrawing);

    ASSERT_TRUE(Undo());
    for (const auto& view : views)
        EXPECT_TRUE(view->FrameShown());
    EXPECT_EQ(link, fixture.KeyField(linked, kKeyOffPageConectors));
    EXPECT_EQ(branch.lower, Top()->GetObject(branch.symbol)->lowerDrawing);
}

TEST_F(DeleteObjectCmdTest, ACommittedDeletionLeavesNoDrawingOfItsBranchAndNoFrame)
{
    // The second round commits after an undo and a redo, which shows that the command still knows
    // its branch after changing state twice.
    for (bool undoneAndRedone : {false, true}) {
        SCOPED_TRACE(undoneAndRedone ? "undone and redone" : "done");
        const Branch branch = MakeBranch(VRect(10, 10, 50, 90));
        Top()->SelectAll(false);
        Top()->SelectObject(true, branch.symbol);
        ASSERT_TRUE(Delete(true));
        if (undoneAndRedone) {
            ASSERT_TRUE(Undo());
            ASSERT_TRUE(Redo());
        }
        FlushHistory();
        EXPECT_EQ(nullptr, Top()->GetObject(branch.symbol));
        EXPECT_EQ(nullptr, fixture.document->GetDrawing(branch.lower));
        EXPECT_EQ(nullptr, fixture.document->GetDrawing(branch.lowest));
        // Commit destroys the frames that the deletion had merely hidden, so IsWindow must fail
        // for both. The vector is then cleared for the next round, whose branch gets windows of
        // its own.
        for (const auto& view : views)
            EXPECT_FALSE(::IsWindow(view->Frame()));
        views.clear();
    }
}

TEST_F(DeleteObjectCmdTest, AnUndoneDeletionLeavingTheHistoryKeepsEverything)
{
    const Branch branch = MakeBranch(VRect(10, 10, 50, 90));
    Top()->SelectObject(true, branch.symbol);
    ASSERT_TRUE(Delete(true));
    ASSERT_TRUE(Undo());
    // This is the same flush as for a committed deletion, but the command is in its undone state.
    // Leaving the history must then free nothing, because the objects are part of the chart again.
    FlushHistory();
    EXPECT_TRUE(Top()->GetObject(branch.symbol)->IsListed());
    EXPECT_NE(nullptr, fixture.document->GetDrawing(branch.lowest));
    for (const auto& view : views)
        EXPECT_TRUE(view->FrameShown());
}

TEST_F(DeleteObjectCmdTest, ClearMatchesAChartWindowWithASelection)
{
    // A command object also serves as a prototype: it is asked whether it handles a command id for
    // a target, and it makes the command to be posted. Clear is refused while nothing is selected.
    DeleteObjectCmd prototype;
    EXPECT_FALSE(prototype.MatchesCommandId(window.get(), DeleteObjectCmd::kClearCommand, 0));
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
    Top()->SelectObject(true, a);
    EXPECT_TRUE(prototype.MatchesCommandId(window.get(), DeleteObjectCmd::kClearCommand, 0));
    EXPECT_FALSE(prototype.MatchesCommandId(window.get(), 32003, 0));
    struct DocumentTarget : VCommandTarget {
    } document;
    EXPECT_EQ(nullptr, prototype.CreateForCommand(&document, DeleteObjectCmd::kClearCommand, 0));
    VCommand* made = prototype.CreateForCommand(window.get(), DeleteObjectCmd::kClearCommand, 0);
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsA(DeleteObjectCmd::ClassName()));
    window->PostCommand(made);
    RunPending();
    EXPECT_FALSE(Top()->GetObject(a)->IsListed());

    // IsKindOf accepts base classes, whereas IsA wants the exact class. CutCmd derives from
    // DeleteObjectCmd, so it answers true to the first and false to the second.
    CutCmd cut;
    EXPECT_TRUE(cut.IsKindOf(DeleteObjectCmd::ClassName()));
    EXPECT_TRUE(cut.IsKindOf(CutCmd::ClassName()));
    EXPECT_FALSE(cut.IsA(DeleteObjectCmd::ClassName()));
}

} // namespace

namespace {

// With the document's own crossing lists: many lines deleted and brought
// back at once leave the lists of the lines that stay as they were.
TEST_F(DeleteObjectCmdTest, ManyLinesDeletedAndUndoneLeaveTheOtherCrossingListsAsTheyWere)
{
    // The log takes the place of the crossing updates in the other tests. Here the lists stored in
    // the document are compared, so it is taken out first.
    CrossingLog::Uninstall();
    fixture.document->GetDefaults()->lineCrossings = uint8_t(OVDocument::kNodeJump);
    auto* lines = static_cast<LineSymbolManager*>(fixture.document->GetSymbolManager(kKindConnectingLine));
    // Builds a straight line from a to b. The 1 added to the larger coordinates keeps the bounds
    // from being empty: the first rung, at 20 and from 10 to 200, gets VRect(20, 10, 21, 201).
    auto place = [&](OVLinePoint a, OVLinePoint b) {
        const OVObjectId line = fixture.Place(kKindConnectingLine, VRect(std::min(a.v, b.v), std::min(a.h, b.h),
                                                                          int16_t(std::max(a.v, b.v) + 1),
                                                                          int16_t(std::max(a.h, b.h) + 1)));
        const OVLinePoint points[2] = {a, b};
        EXPECT_TRUE(lines->SetPathPoints(Top()->GetObject(line)->fieldsRecord, points, 2));
        return line;
    };
    std::vector<OVObjectId> rungs;
    for (int i = 0; i < 12; ++i)
        rungs.push_back(place(OVLinePoint(int16_t(20 + 20 * i), 10), OVLinePoint(int16_t(20 + 20 * i), 200)));
    // The rungs lie at 20, 40 and so on up to 240. The rail runs from 10 to 300 and crosses all
    // 12; `other` runs from 15 to 50 and meets those at 20 and 40, hence the 12 and 2 expected
    // below.
    const OVObjectId rail = place(OVLinePoint(10, 100), OVLinePoint(300, 100));
    const OVObjectId other = place(OVLinePoint(15, 150), OVLinePoint(50, 150));
    fixture.document->RecomputeAllCrossings();
    const std::vector<uint8_t> railList = fixture.KeyField(rail, kKeyNodeConectors);
    const std::vector<uint8_t> otherList = fixture.KeyField(other, kKeyNodeConectors);
    std::vector<OVLineCrossing> crossings;
    ASSERT_TRUE(OVLineCrossing::ReadList(railList.data(), uint32_t(railList.size()), &crossings));
    ASSERT_EQ(12u, crossings.size());
    ASSERT_TRUE(OVLineCrossing::ReadList(otherList.data(), uint32_t(otherList.size()), &crossings));
    ASSERT_EQ(2u, crossings.size());

    for (OVObjectId rung : rungs)
        Top()->SelectObject(true, rung);
    ASSERT_TRUE(Delete());
    // The list must be empty but still readable: ReadList has to accept the bytes that are left,
    // and it replaces what `crossings` held before.
    const std::vector<uint8_t> left = fixture.KeyField(rail, kKeyNodeConectors);
    ASSERT_TRUE(OVLineCrossing::ReadList(left.data(), uint32_t(left.size()), &crossings));
    EXPECT_TRUE(crossings.empty());
    const std::vector<uint8_t> otherLeft = fixture.KeyField(other, kKeyNodeConectors);
    ASSERT_TRUE(OVLineCrossing::ReadList(otherLeft.data(), uint32_t(otherLeft.size()), &crossings));
    EXPECT_TRUE(crossings.empty()) << "the rung it crossed is gone";

    ASSERT_TRUE(Undo());
    EXPECT_EQ(railList, fixture.KeyField(rail, kKeyNodeConectors));
    EXPECT_EQ(otherList, fixture.KeyField(other, kKeyNodeConectors));
}

} // namespace

namespace {

// Whether the picture an object held is still there.
struct PictureCase {
    int32_t kind;
    // The handle travels as an integer because GDI objects and global memory blocks have different
    // handle types. The make and alive functions of one case must agree on which of them it is.
    uintptr_t (*make)();
    bool (*alive)(uintptr_t);
};

uintptr_t MakeBitmap()
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 8, 8);
    ::ReleaseDC(nullptr, screen);
    return uintptr_t(bitmap);
}
bool BitmapAlive(uintptr_t handle) { return ::GetObjectType(reinterpret_cast<HGDIOBJ>(handle)) == OBJ_BITMAP; }

uintptr_t MakeMetafilePicture()
{
    HDC recorder = ::CreateMetaFileA(nullptr);
    ::Rectangle(recorder, 0, 0, 10, 10);
    // The picture is held as the clipboard holds one: a movable block with a METAFILEPICT whose
    // hMF is the metafile. Giving it back therefore takes two steps, one for the metafile and one
    // for the block.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* picture = static_cast<METAFILEPICT*>(::GlobalLock(block));
    *picture = METAFILEPICT{MM_ANISOTROPIC, 100, 100, ::CloseMetaFile(recorder)};
    ::GlobalUnlock(block);
    return uintptr_t(block);
}
// GlobalFlags reports GMEM_INVALID_HANDLE for a block that has been freed, so it can be asked
// about a handle that may be dead.
bool BlockAlive(uintptr_t handle) { return ::GlobalFlags(reinterpret_cast<HGLOBAL>(handle)) != GMEM_INVALID_HANDLE; }
uintptr_t MakeBlock() { return uintptr_t(::GlobalAlloc(GMEM_MOVEABLE, 64)); }

TEST_F(DeleteObjectCmdTest, PicturesDeletedOrInsertedAndUndoneForGoodGiveBackWhatTheyHeld)
{
    const PictureCase cases[] = {
        {kKindBitmap, &MakeBitmap, &BitmapAlive},
        {kKindMetafile, &MakeMetafilePicture, &BlockAlive},
        {kKindMacPicture, &MakeBlock, &BlockAlive},
        {kKindDib, &MakeBlock, &BlockAlive},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Deleted: freed when the deletion commits, not before.
        const OVObjectId deleted = fixture.Place(c.kind, VRect(10, 10, 50, 90));
        const uintptr_t held = c.make();
        Top()->GetObject(deleted)->pictureData = uint32_t(held);
        Top()->SelectAll(false);
        Top()->SelectObject(true, deleted);
        ASSERT_TRUE(Delete());
        EXPECT_TRUE(c.alive(held)) << "undo can still bring it back";
        FlushHistory();
        EXPECT_FALSE(c.alive(held));

        // Pasted, then the paste undone for good.
        auto* paste = new CreateSymbolCmd;
        ASSERT_TRUE(paste->Init(Top(), false));
        const OVObjectId pasted = fixture.Place(c.kind, VRect(10, 10, 50, 90));
        // The pasted object holds a second picture, so its fate is separate from that of the
        // deleted one. After the undo the object is no longer part of the chart, and the flush
        // must free the picture with it.
        const uintptr_t pastedHeld = c.make();
        Top()->GetObject(pasted)->pictureData = uint32_t(pastedHeld);
        ASSERT_TRUE(paste->AddObject(pasted));
        window->PostCommand(paste);
        RunPending();
        ASSERT_TRUE(Undo());
        FlushHistory();
        EXPECT_FALSE(c.alive(pastedHeld));
    }
}

} // namespace

namespace {

// What a deletion may change, of every object listed or not and of the
// drawing table.
struct ModelSnapshot {
    // Selection and bounds are compared along with links and lower levels, so an undo that returns
    // the objects but not their selected state is caught.
    struct Object {
        OVObjectId id;
        uint8_t listed;
        uint8_t selected;
        VRect bounds;
        int32_t lowerDrawing;
        std::vector<uint8_t> lineConnInfo;
        std::vector<uint8_t> link;
        bool operator==(const Object& o) const
        {
            return id == o.id && listed == o.listed && selected == o.selected && bounds == o.bounds &&
                   lowerDrawing == o.lowerDrawing && lineConnInfo == o.lineConnInfo && link == o.link;
        }
    };
    std::vector<Object> objects;
    std::vector<int32_t> drawings;
    bool operator==(const ModelSnapshot& o) const { return objects == o.objects && drawings == o.drawings; }
};

class DeletionSnapshotTest : public DeleteObjectCmdTest {
protected:
    ModelSnapshot Snapshot()
    {
        ModelSnapshot snapshot;
        // A deleted object keeps its row with another `listed` value until the commit, so the
        // snapshot taken after the deletion can be compared with the one after redo.
        for (OVObjectId id : Objects()) {
            const OVObjectRecord* r = Top()->GetObject(id);
            snapshot.objects.push_back({id, r->listed, r->selected, r->bounds, r->lowerDrawing,
                                        fixture.KeyField(id, kKeyLineConnInfo),
                                        fixture.KeyField(id, kKeyOffPageConectors)});
        }
        OVDocument& document = *fixture.document;
        for (int32_t n = document.FirstDrawing(); n != 0; n = document.NextDrawing(n))
            snapshot.drawings.push_back(n);
        return snapshot;
    }
};

TEST_F(DeletionSnapshotTest, UndoGivesBackTheModelAndRedoTheDeletion)
{
    const Branch branch = MakeBranch(VRect(10, 10, 50, 90));
    const OVObjectId b = fixture.Place(kKindOval, VRect(100, 10, 140, 90));
    const OVObjectId c = fixture.Place(kKindRectangle, VRect(200, 10, 240, 90));
    Connect(branch.symbol, b);
    Connect(b, c);
    const OVObjectId linked = fixture.Place(kKindRectangle, VRect(300, 10, 340, 90));
    SetLink(linked, branch.lower);
    // The line from the branch symbol to b belongs to two deleted symbols and must still be hidden
    // and restored as one object. The line from b to c goes because of b alone, while c stays.
    Top()->SelectObject(true, branch.symbol);
    Top()->SelectObject(true, b);
    const ModelSnapshot before = Snapshot();
    ASSERT_TRUE(Delete(true));
    const ModelSnapshot deleted = Snapshot();
    EXPECT_FALSE(before == deleted);
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(before == Snapshot());
    ASSERT_TRUE(Redo());
    EXPECT_TRUE(deleted == Snapshot());
}

TEST_F(DeletionSnapshotTest, ALowerLevelDeletedOnItsOwnComesBackAndAMissingOneIsRefused)
{
    const Branch branch = MakeBranch(VRect(10, 10, 50, 90));
    const OVObjectId plain = fixture.Place(kKindRectangle, VRect(100, 10, 140, 90));
    // Init already refuses id 0. A symbol without a lower level passes Init, and the refusal comes
    // from Do, so a caller has to check both results.
    DeleteDwgCmd refused;
    EXPECT_FALSE(refused.Init(Top(), 0));
    ASSERT_TRUE(refused.Init(Top(), plain));
    EXPECT_FALSE(refused.Do(window.get())) << "the symbol has no lower level";

    const ModelSnapshot before = Snapshot();
    auto* command = new DeleteDwgCmd;
    ASSERT_TRUE(command->Init(Top(), branch.symbol));
    window->PostCommand(command);
    RunPending();
    // The history still holds the command, so the pointer may be read here, but not after
    // FlushHistory. The count of 2 covers lower and lowest.
    EXPECT_EQ(2u, command->GetBranchCount());
    for (const auto& view : views)
        EXPECT_FALSE(view->FrameShown());
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(before == Snapshot());
    ASSERT_TRUE(Redo());
    FlushHistory();
    EXPECT_EQ(nullptr, fixture.document->GetDrawing(branch.lower));
    EXPECT_EQ(nullptr, fixture.document->GetDrawing(branch.lowest));
    EXPECT_TRUE(Top()->GetObject(branch.symbol)->IsListed()) << "the symbol itself stays";
}

} // namespace
