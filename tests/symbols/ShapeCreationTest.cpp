// Creating objects from creation outlines through the insertion command, and
// a shape dropped on a shape drawing becoming separate elements.
#include <gtest/gtest.h>

#include "SymbolTestSupport.h"
#include "commands/CreateSymbolCmd.h"
#include "foundation/VCommandCenter.h"
#include "foundation/VTracker.h"
#include "symbols/CustSymbolManager.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "symbols/SymbolDragOutline.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A view of one drawing that posts commands with itself as target.
class PostingWindow : public BoundsRecordingWindow, public VCommandTarget {
public:
    // The drawing number and the editing flag are fixed here and reported unchanged by the getters
    // below, so a test that needs a different target drawing or mode builds another window.
    PostingWindow(OVDocument& document, int32_t drawing, bool shapeEditing)
        : BoundsRecordingWindow(document, drawing), document_(document), drawing_(drawing), shapeEditing_(shapeEditing)
    {
    }
    bool IsShapeEditing() const override { return shapeEditing_; }
    OVDocument* GetDrawingDocument() const override { return &document_; }
    int32_t GetDrawingNumber() const override { return drawing_; }
    // Counts the attempt before deciding on refusal, so `posted` also rises for a refused command.
    // A count of 0 therefore means that posting was never tried. When refused, the command does
    // not reach the command center and the caller gets false.
    bool PostCommand(VCommand* command) override
    {
        ++posted;
        return refusePosting ? false : GetCommandCenter().PostCommand(this, command);
    }

    int posted = 0;
    bool refusePosting = false;

private:
    // Held by reference, so the document must outlive the window. Each test declares its window as
    // a local, which is gone before the fixture's document.
    OVDocument& document_;
    int32_t drawing_;
    bool shapeEditing_;
};

// Holds one document, the shape array and symbol manager taken from it, and a tracker that gathers
// outlines. A test adds outlines, hands the chain to the manager, then calls RunPending, because
// the posted command has no effect until the command center processes it.
class ShapeCreationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here also skips the test body, so the tests can use the document without
        // checking it again.
        ASSERT_TRUE(fixture.prepared);
        // The command center is shared by the whole process. It is initialised before and after
        // each test so that commands from one test cannot reach into the document of another.
        GetCommandCenter().Init();
        // New documents chart automatically; these tests make no lines.
        fixture.document->GetDefaults()->autoChart = 0;
        shapes = fixture.document->GetShapeArray();
        // The cast is unchecked and relies on this kind number being served by the custom shape
        // manager.
        cust = static_cast<CustSymbolManager*>(fixture.document->GetSymbolManager(kKindFirstCustomShape + 1));
    }
    void TearDown() override { GetCommandCenter().Init(); }

    // Adds a creation outline of `kind` at `rect` to the tracker's chain.
    void AddOutline(int32_t kind, VRect rect)
    {
        // The two zeros are the drawing and object numbers. Zero means that no object exists yet,
        // so the outline asks for a new one; the move test passes real numbers instead.
        auto* outline = new SymbolDragOutline(cust, 0, 0, kind);
        outline->Init(rect, VDragOutline::kRectangle);
        tracker.AddOutline(outline);
    }
    // Every object of a drawing, listed or not.
    std::vector<OVObjectRecord*> Objects(int32_t number) const
    {
        std::vector<OVObjectRecord*> objects;
        OVDrawing* drawing = fixture.document->GetDrawing(number);
        // The filter lets unlisted objects through as well. The tests need that, since new objects
        // stay hidden until their command runs and become hidden again on undo. An id of 0 ends
        // the walk.
        for (OVObjectId id = drawing->FirstObject(kFilterEvery); id != 0; id = drawing->NextObject(id, kFilterEvery))
            objects.push_back(drawing->GetObject(id));
        return objects;
    }
    void RunPending() { GetCommandCenter().ProcessPendingCommands(); }

    SymbolFixture fixture;
    OVShapeArray* shapes = nullptr;
    CustSymbolManager* cust = nullptr;
    // Declared last and so destroyed first, while the manager its outlines point to still exists.
    VTracker tracker;
};

} // namespace

TEST_F(ShapeCreationTest, AShapeDroppedOnAShapeDrawingBecomesItsElementsSelected)
{
    // The dropped shape: a rectangle, an oval and a text placeholder.
    const int32_t dropped = shapes->NewShape();
    OVDrawing* design = shapes->GetShapeDrawing(dropped);
    // The design square is 100 by 100 and the drop below covers 200 by 200, so an element with no
    // fixed edges doubles in both directions.
    design->stored.designRect = VRect(0, 0, 100, 100);
    OVObjectRecord* box = design->GetObject(design->NewObject(kKindRectangle));
    box->bounds = VRect(0, 0, 50, 100);
    // Top, left, right and height are fixed but the bottom is not, so this element follows the
    // width of the drop and keeps its height of 50.
    box->elementFlags = kElementFixTop | kElementFixLeft | kElementFixRight | kElementFixedHeight;
    box->fillColor = VColor::FromColorRef(RGB(10, 20, 30));
    box->groupId = 7;
    // The closing zero is part of the stored field, so the copy must be three bytes long.
    const std::vector<uint8_t> text = {'h', 'i', 0};
    fixture.Fields()->SetField(box->fieldsRecord, uint32_t(fixture.document->GetDataKeyField(kKeySymbolText)),
                               text.data(), uint32_t(text.size()));
    OVObjectRecord* oval = design->GetObject(design->NewObject(kKindOval));
    oval->bounds = VRect(50, 0, 100, 100);
    OVObjectRecord* label = design->GetObject(design->NewObject(kKindFieldPlaceholder));
    label->bounds = VRect(10, 10, 90, 90);
    label->fieldId = fixture.document->GetDataKeyField(kKeySymbolText);

    // The drawing being edited: another shape.
    const int32_t edited = shapes->NewShape();
    // A shape's kind is its drawing number plus 256, so subtracting 256 gives the drawing that
    // holds its design.
    const int32_t editedDrawing = edited - 256;
    PostingWindow window(*fixture.document, editedDrawing, true);
    AddOutline(dropped, VRect(200, 300, 0, 100)); // dragged up and to the left

    ASSERT_TRUE(cust->CreateSymbolsFromList(&window, tracker.Outlines()));
    std::vector<OVObjectRecord*> made = Objects(editedDrawing);
    // Two objects from three elements: the text placeholder is not turned into an object. They
    // already exist here, before the command has run.
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(0, made[0]->listed) << "hidden until the command is done";
    RunPending();

    made = Objects(editedDrawing);
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(kKindRectangle, made[0]->kind);
    EXPECT_EQ(kKindOval, made[1]->kind);
    for (const OVObjectRecord* object : made) {
        EXPECT_EQ(1, object->listed);
        EXPECT_EQ(1, object->selected);
        // The group number 7 of the source element must not come along, or the new element could
        // join an unrelated group in the edited drawing.
        EXPECT_EQ(0, object->groupId);
    }
    // Rectangles are given as top, left, bottom, right. The backwards drag normalises to 0, 100,
    // 200, 300. The top stays at 0 and the height at 50, while the width grows from 100 to 200,
    // giving 100 to 300.
    EXPECT_EQ(VRect(0, 100, 50, 300), made[0]->bounds) << "fixed height at the top, full width";
    // Without fixed edges the oval simply scales: top 50 becomes 100, bottom 100 becomes 200, and
    // its width fills 100 to 300.
    EXPECT_EQ(VRect(100, 100, 200, 300), made[1]->bounds);
    EXPECT_EQ(box->elementFlags, made[0]->elementFlags);
    // The element needs a fields record of its own; with a shared one, editing its text would also
    // change the design.
    EXPECT_NE(box->fieldsRecord, made[0]->fieldsRecord);
    const std::vector<uint8_t> copied = [&] {
        SymbolFixture& f = fixture;
        const uint32_t field = uint32_t(f.document->GetDataKeyField(kKeySymbolText));
        std::vector<uint8_t> bytes(f.Fields()->GetFieldLength(made[0]->fieldsRecord, field));
        if (!bytes.empty())
            f.Fields()->GetField(made[0]->fieldsRecord, field, bytes.data(), uint32_t(bytes.size()));
        return bytes;
    }();
    EXPECT_EQ(text, copied) << "the element's fields come along";
    EXPECT_EQ(VRect(0, 0, 50, 100), box->bounds) << "the design stays as it was";
    EXPECT_EQ(7, box->groupId);
}

TEST_F(ShapeCreationTest, SmallOutlinesCreateNothingExceptLines)
{
    PostingWindow window(*fixture.document, fixture.Top(), false);
    AddOutline(kKindRectangle, VRect(10, 10, 14, 50)); // 4 x 40
    // Just as thin as the rectangle above, yet kept, because a nearly flat line is still a
    // sensible thing to draw.
    AddOutline(kKindLine, VRect(60, 80, 56, 40));      // 4 x 40, drawn backwards
    AddOutline(kKindOval, VRect(100, 100, 150, 180));
    ASSERT_TRUE(cust->CreateNewSymbols(&window, tracker.Outlines()));
    // One command carries all the objects of a chain, so a single undo takes back the whole drop.
    EXPECT_EQ(1, window.posted);
    RunPending();
    const std::vector<OVObjectRecord*> made = Objects(fixture.Top());
    ASSERT_EQ(2u, made.size());
    // The chain runs from the last outline added.
    EXPECT_EQ(kKindOval, made[0]->kind);
    EXPECT_EQ(kKindLine, made[1]->kind);
    EXPECT_EQ(VRect(60, 80, 56, 40), made[1]->bounds) << "a line keeps the direction it was drawn in";
    EXPECT_EQ(1, made[0]->listed);
}

TEST_F(ShapeCreationTest, AFailedCreationLeavesNoObjectBehindAndPostsNothing)
{
    const int32_t shape = shapes->NewShape();
    OVDrawing* design = shapes->GetShapeDrawing(shape);
    design->stored.designRect = VRect(0, 0, 10, 10);
    design->GetObject(design->NewObject(kKindRectangle))->bounds = VRect(0, 0, 10, 10);
    const int32_t number = shape - 256;
    const size_t before = Objects(number).size();

    // Editing the shape itself: dropping it on its own drawing fails after
    // a rectangle was already made.
    PostingWindow window(*fixture.document, number, true);
    AddOutline(shape, VRect(0, 0, 50, 50));
    // Added last and so handled first. In the other order the shape would fail before anything was
    // made, and the clean-up would go untested.
    AddOutline(kKindRectangle, VRect(60, 60, 100, 100));
    EXPECT_FALSE(cust->CreateNewSymbols(&window, tracker.Outlines()));
    EXPECT_EQ(0, window.posted);
    EXPECT_FALSE(GetCommandCenter().IsPending());
    EXPECT_EQ(before, Objects(number).size()) << "the rectangle made first is gone again";

    // A window that refuses the command: nothing left either.
    PostingWindow refusing(*fixture.document, fixture.Top(), false);
    refusing.refusePosting = true;
    // A separate tracker, because the fixture's one still holds the two outlines from the first
    // half.
    VTracker other;
    auto* outline = new SymbolDragOutline(cust, 0, 0, kKindRectangle);
    outline->Init(VRect(0, 0, 40, 40), VDragOutline::kRectangle);
    other.AddOutline(outline);
    EXPECT_FALSE(cust->CreateNewSymbols(&refusing, other.Outlines()));
    EXPECT_TRUE(Objects(fixture.Top()).empty());
}

TEST_F(ShapeCreationTest, UndoHidesTheNewObjectsAndCommittingAnUndoneInsertionDeletesThem)
{
    PostingWindow window(*fixture.document, fixture.Top(), false);
    const OVObjectId old = fixture.Place(kKindRectangle, VRect(0, 0, 20, 20));
    fixture.TopDrawing()->SelectObject(true, old);
    AddOutline(kKindRectangle, VRect(100, 100, 150, 150));
    ASSERT_TRUE(cust->CreateNewSymbols(&window, tracker.Outlines()));
    RunPending();
    EXPECT_FALSE(fixture.TopDrawing()->IsSelected(old)) << "an interactive insertion clears the selection";
    ASSERT_EQ(2u, Objects(fixture.Top()).size());
    // The walk returns the older object first, so the new one is at index 1. The pointer stays
    // usable through undo and redo, which only hide and show the object.
    OVObjectRecord* made = Objects(fixture.Top())[1];
    EXPECT_EQ(1, made->listed);

    VCommandCenter& center = GetCommandCenter();
    ASSERT_TRUE(center.Undo(&window));
    EXPECT_EQ(0, made->listed);
    ASSERT_TRUE(center.Redo(&window));
    EXPECT_EQ(1, made->listed);
    // This second undo puts the command back on the redo list. Flushing that list commits it in
    // its undone state, which deletes the object, so `made` must not be read afterwards.
    ASSERT_TRUE(center.Undo(&window));
    center.FlushCommands(center.RedoList(), &window);
    EXPECT_EQ(1u, Objects(fixture.Top()).size()) << "the undone object is deleted";
}

TEST_F(ShapeCreationTest, InsertionIntoShapeDrawingsAndItsRefusals)
{
    const int32_t shape = shapes->NewShape();
    OVDrawing* design = shapes->GetShapeDrawing(shape);
    CreateSymbolCmd command;
    ASSERT_TRUE(command.Init(design, false));
    // Zero reports the refusal, and no entry is recorded for it, which is why the count further
    // down is 3 after four calls.
    EXPECT_EQ(0, command.AddNewSymbol(shape, VRect(0, 0, 10, 10))) << "a shape inside its own drawing";
    const OVObjectId rect = command.AddNewSymbol(kKindRectangle, VRect(0, 0, 10, 10));
    const OVObjectId bitmap = command.AddNewSymbol(kKindBitmap, VRect(0, 0, 10, 10));
    // Set before the placeholder is made, because a new placeholder takes its field number from
    // this default.
    fixture.document->GetDefaults()->createSymbolFieldId = 2;
    const OVObjectId field = command.AddNewSymbol(kKindFieldPlaceholder, VRect(0, 0, 10, 10));
    ASSERT_NE(0, rect);
    EXPECT_EQ(uint32_t(kElementSelectableFill | kElementSelectablePen), design->GetObject(rect)->elementFlags);
    EXPECT_EQ(0u, design->GetObject(bitmap)->elementFlags);
    EXPECT_EQ(2, design->GetObject(field)->fieldId);
    EXPECT_EQ(3u, command.GetEntryCount());
    // Released without being done: the objects go with it.
    command.Commit(nullptr);
    EXPECT_EQ(nullptr, design->GetObject(rect));
}

TEST_F(ShapeCreationTest, OutlinesOfExistingObjectsMoveAndResizeThemWithUndo)
{
    PostingWindow window(*fixture.document, fixture.Top(), false);
    const VPoint size = fixture.TopDrawing()->GetSize();
    const OVObjectId moved = fixture.Place(kKindRectangle, VRect(0, 0, 20, 20));
    const OVObjectId pushed = fixture.Place(kKindOval, VRect(0, 0, 50, 100));
    const OVObjectId locked = fixture.Place(kKindRectangle, VRect(40, 40, 60, 60));
    fixture.Record(locked)->flags |= OVObjectRecord::kLocked;
    struct Move {
        OVObjectId object;
        VRect to;
    } moves[] = {
        {locked, {50, 50, 70, 70}},
        {pushed, {100, int16_t(size.h - 50), 150, int16_t(size.h + 50)}}, // past the right edge
        {moved, {30, 30, 10, 10}},                                        // dragged backwards
    };
    for (const Move& move : moves) {
        auto* outline = new SymbolDragOutline(cust, fixture.Top(), move.object, kKindRectangle);
        outline->Init(move.to, VDragOutline::kRectangle);
        tracker.AddOutline(outline);
    }
    ASSERT_TRUE(cust->CreateSymbolsFromList(&window, tracker.Outlines()));
    EXPECT_EQ(1, window.posted);
    RunPending();
    EXPECT_EQ(VRect(10, 10, 30, 30), fixture.Record(moved)->bounds);
    EXPECT_EQ(VRect(100, int16_t(size.h - 100), 150, size.h), fixture.Record(pushed)->bounds)
        << "moved back inside, not shrunk";
    EXPECT_EQ(VRect(40, 40, 60, 60), fixture.Record(locked)->bounds);

    VCommandCenter& center = GetCommandCenter();
    // One undo brings back both objects, since the three outlines went into one command.
    ASSERT_TRUE(center.Undo(&window));
    EXPECT_EQ(VRect(0, 0, 20, 20), fixture.Record(moved)->bounds);
    EXPECT_EQ(VRect(0, 0, 50, 100), fixture.Record(pushed)->bounds);
    ASSERT_TRUE(center.Redo(&window));
    EXPECT_EQ(VRect(10, 10, 30, 30), fixture.Record(moved)->bounds);

    // An outline whose object has gone makes no command at all.
    VTracker stale;
    auto* outline = new SymbolDragOutline(cust, fixture.Top(), 999, kKindRectangle);
    outline->Init(VRect(0, 0, 20, 20), VDragOutline::kRectangle);
    stale.AddOutline(outline);
    // Added last, so this valid outline comes before the stale one in the chain. One bad outline
    // is enough to turn down the whole list.
    auto* first = new SymbolDragOutline(cust, fixture.Top(), moved, kKindRectangle);
    first->Init(VRect(0, 0, 20, 20), VDragOutline::kRectangle);
    stale.AddOutline(first);
    EXPECT_FALSE(cust->CreateSymbolsFromList(&window, stale.Outlines()));
    EXPECT_FALSE(cust->CreateSymbolsFromList(nullptr, tracker.Outlines()));
    // Still 1 from the first move: neither the stale list nor the missing window led to a posting
    // attempt.
    EXPECT_EQ(1, window.posted);
}
