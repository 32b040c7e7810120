// New objects through the insertion command: palette creation, Auto Chart
// and Star Burst lines with the chart anchor, undo and redo, and what an
// insertion that leaves the history undone takes with it.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/CreateSymbolCmd.h"
#include "commands/MoveSizeCmd.h"
#include "commands/RefusalBeep.h"
#include "model/OVDataKey.h"
#include "symbols/OVShapeArray.h"

#include <algorithm>

namespace {

int g_beeps = 0;

// Fixture that runs an insertion in steps: a command is filled while unposted, handed to the
// window, and performed when the pending work is run. The helpers read connections back from the
// document, so the tests check the model rather than the command.
class CreateSymbolCmdTest : public EditCommandsTest {
protected:
    // Posts an interactive creation of one object of `kind` and performs it.
    OVObjectId Create(int32_t kind, VRect rect, bool interactive = true)
    {
        auto* command = new CreateSymbolCmd;
        EXPECT_TRUE(command->Init(Top(), interactive));
        // The object exists from here on, before the command is posted, which is why its id can be
        // returned and looked up later, even when the insertion has been undone.
        const OVObjectId id = command->AddNewSymbol(kind, rect);
        EXPECT_TRUE(window->PostCommand(command));
        RunPending();
        return id;
    }
    OVLineConnection ConnectionOf(OVObjectId line)
    {
        OVLineConnection connection;
        EXPECT_TRUE(OVLineConnection::ReadField(*fixture.document, Top()->GetObject(line)->fieldsRecord, &connection));
        return connection;
    }
    // The object just below `id` in the stacking order.
    OVObjectId Below(OVObjectId id) { return Top()->PrevObject(id, kFilterEvery); }
};

TEST_F(CreateSymbolCmdTest, PaletteCreationDeselectsAllAndStartsEditingTheNewText)
{
    const OVObjectId old = fixture.Place(kKindRectangle, VRect(0, 0, 20, 20));
    Top()->SelectObject(true, old);
    const OVObjectId made = Create(kKindRectangle, VRect(100, 100, 150, 200));
    ASSERT_NE(0, made);
    EXPECT_EQ(0, Top()->CountSelected());
    EXPECT_TRUE(Top()->GetObject(made)->IsListed());
    ASSERT_EQ(1u, window->textEdits.size()) << "editing starts on the idle pass, inside Do";
    EXPECT_EQ(made, window->textEdits[0].object);
    EXPECT_EQ(fixture.document->GetDataKeyField(kKeySymbolText), window->textEdits[0].field);

    // Undo and redo begin no editing.
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(1u, window->textEdits.size());

    // A non-interactive insertion (paste, drop) edits nothing.
    Create(kKindRectangle, VRect(300, 100, 350, 200), false);
    EXPECT_EQ(1u, window->textEdits.size());
}

TEST_F(CreateSymbolCmdTest, ATextIsJustifiedTopLeftOnceNotOnRedo)
{
    const OVObjectId text = Create(kKindText, VRect(10, 10, 40, 100));
    EXPECT_EQ(0x11, Top()->GetObject(text)->justification);
    // The value is changed outside the command, so that a redo that justified the text again would
    // show up as 0x11 instead of 0x22.
    Top()->GetObject(text)->justification = 0x22;
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(0x22, Top()->GetObject(text)->justification);
}

TEST_F(CreateSymbolCmdTest, AutoChartJoinsEachNewRectangleToThePreviousUnderItsLowerSymbol)
{
    // With Auto Chart the anchor moves on to each new rectangle, so three creations give a chain,
    // first to second and second to third, which makes two lines.
    fixture.document->GetDefaults()->autoChart = 1;
    const OVObjectId first = Create(kKindRectangle, VRect(10, 10, 50, 90));
    EXPECT_TRUE(ListedOfKind(kKindConnectingLine).empty()) << "nothing to join the first one to";
    EXPECT_EQ(first, Top()->lastSelected);
    const OVObjectId second = Create(kKindRectangle, VRect(100, 10, 140, 90));
    const OVObjectId third = Create(kKindRectangle, VRect(200, 10, 240, 90));
    const std::vector<OVObjectId> lines = ListedOfKind(kKindConnectingLine);
    ASSERT_EQ(2u, lines.size());
    std::vector<std::pair<OVObjectId, OVObjectId>> joined;
    for (OVObjectId line : lines) {
        const OVLineConnection connection = ConnectionOf(line);
        joined.emplace_back(connection.startId, connection.endId);
        // NextObject goes up the stacking order. The earlier symbol of a pair was created first
        // and lies lower, so the start symbol is the one expected right above the line.
        EXPECT_EQ(connection.startId, Top()->NextObject(line, kFilterEvery))
            << "a line is drawn directly under the lower of its symbols";
    }
    // Sorting frees the test from the order in which the lines are listed. It relies on ids rising
    // with creation, since the expected pairs are written in that order.
    std::sort(joined.begin(), joined.end());
    EXPECT_EQ((std::vector<std::pair<OVObjectId, OVObjectId>>{{first, second}, {second, third}}), joined);
    EXPECT_EQ(third, Top()->lastSelected);
    EXPECT_EQ(2u, LinesOf(second).size());
    EXPECT_FALSE(RecordingRouteQueue::Queued().empty()) << "new lines are routed after the command";
}

TEST_F(CreateSymbolCmdTest, StarBurstJoinsEveryNewRectangleToTheOneHub)
{
    fixture.document->GetDefaults()->starBurst = 1;
    // The hub is placed directly in the drawing, not through the command, and the test does not
    // set lastSelected, so the first insertion has to find the hub by itself.
    const OVObjectId hub = fixture.Place(kKindOval, VRect(10, 10, 50, 90));
    std::vector<OVObjectId> spokes;
    for (int i = 1; i <= 3; ++i)
        spokes.push_back(Create(kKindRectangle, VRect(int16_t(100 * i), 10, int16_t(100 * i + 40), 90)));
    EXPECT_EQ(hub, Top()->lastSelected) << "found below the first new symbol, then kept";
    const std::vector<OVObjectId> lines = ListedOfKind(kKindConnectingLine);
    ASSERT_EQ(3u, lines.size());
    for (OVObjectId line : lines)
        EXPECT_EQ(hub, ConnectionOf(line).startId);
    EXPECT_EQ(3u, LinesOf(hub).size());
}

TEST_F(CreateSymbolCmdTest, UndoHidesSymbolAndLineAndRestoresTheAnchorRedoDrawsNoSecondLine)
{
    fixture.document->GetDefaults()->autoChart = 1;
    const OVObjectId first = Create(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId second = Create(kKindRectangle, VRect(100, 10, 140, 90));
    const OVObjectId line = ListedOfKind(kKindConnectingLine).at(0);
    EXPECT_EQ(std::vector<OVObjectId>{line}, CrossingLog::Updated());

    ASSERT_TRUE(Undo());
    EXPECT_FALSE(Top()->GetObject(second)->IsListed());
    EXPECT_FALSE(Top()->GetObject(line)->IsListed());
    // Undo has to put the anchor back to `first`, or the next Auto Chart symbol would be joined to
    // one that is hidden.
    EXPECT_EQ(first, Top()->lastSelected);
    EXPECT_EQ(std::vector<OVObjectId>{line}, CrossingLog::Removed());

    ASSERT_TRUE(Redo());
    EXPECT_TRUE(Top()->GetObject(second)->IsListed());
    EXPECT_TRUE(Top()->GetObject(line)->IsListed());
    EXPECT_EQ(second, Top()->lastSelected);
    EXPECT_EQ(1u, ListedOfKind(kKindConnectingLine).size());
    EXPECT_EQ(3u, Objects().size()) << "no line was made on redo";
}

TEST_F(CreateSymbolCmdTest, LinesTextsAndPicturesNeverAutoConnectNorMoveTheAnchor)
{
    for (bool starBurst : {false, true}) {
        SCOPED_TRACE(starBurst ? "Star Burst" : "Auto Chart");
        fixture.document->GetDefaults()->autoChart = starBurst ? 0 : 1;
        fixture.document->GetDefaults()->starBurst = starBurst ? 1 : 0;
        const OVObjectId anchor = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
        // The anchor is set by hand so that each kind below meets a usable one. A line that is not
        // drawn then cannot be put down to having nothing to join.
        Top()->lastSelected = anchor;
        const size_t linesBefore = ListedOfKind(kKindConnectingLine).size();
        for (int32_t kind : {kKindText, kKindLine, kKindBitmap, kKindConnectingLine})
            ASSERT_NE(0, Create(kind, VRect(100, 100, 150, 150)));
        // A connecting line is itself among the kinds created, hence the plus one. The count is
        // taken anew in each round because the line of the first round stays: 0 becomes 1, then 1
        // becomes 2.
        EXPECT_EQ(linesBefore + 1, ListedOfKind(kKindConnectingLine).size()) << "only the one made by hand";
        EXPECT_EQ(anchor, Top()->lastSelected);
    }
}

TEST_F(CreateSymbolCmdTest, AConnectedLineUndoneAndDroppedFromTheHistoryLeavesNoTrace)
{
    fixture.document->GetDefaults()->autoChart = 1;
    const OVObjectId first = Create(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId second = Create(kKindRectangle, VRect(100, 10, 140, 90));
    const OVObjectId line = ListedOfKind(kKindConnectingLine).at(0);
    // The symbol at the other end keeps the line's id in its own list, apart from the objects that
    // the command inserted. That entry also has to go when the undone insertion is dropped.
    ASSERT_EQ(std::vector<int32_t>{line}, LinesOf(first));
    ASSERT_TRUE(Undo());
    // A new change drops the undone insertion from the history.
    auto* move = new MoveSizeCmd;
    Top()->SelectObject(true, first);
    ASSERT_TRUE(move->InitMoveBy(fixture.document.get(), fixture.Top(), uint32_t(5)));
    ASSERT_TRUE(window->PostCommand(move));
    RunPending();
    EXPECT_EQ(nullptr, Top()->GetObject(second));
    EXPECT_EQ(nullptr, Top()->GetObject(line));
    EXPECT_TRUE(LinesOf(first).empty()) << "the line's id would be taken for the next object with it";

    // Also after being pushed off the end of a full undo history.
    GetCommandCenter().Init();
    const OVObjectId third = Create(kKindRectangle, VRect(200, 10, 240, 90));
    ASSERT_EQ(1u, LinesOf(third).size());
    ASSERT_TRUE(Undo());
    // Texts are used because they draw no line though Auto Chart is still on. One more than
    // kUndoLimit is posted, so the history overflows, and an entry left in the list of `first`
    // would have to come from the line of `third`.
    for (uint32_t i = 0; i < VCommandCenter::kUndoLimit + 1; ++i)
        Create(kKindText, VRect(300, 10, 320, 90));
    EXPECT_TRUE(LinesOf(first).empty());
}

TEST_F(CreateSymbolCmdTest, AFailingAutoConnectLeavesNoLineBehind)
{
    CreateSymbolCmd command;
    ASSERT_TRUE(command.Init(Top(), false));
    const OVObjectId symbol = command.AddNewSymbol(kKindRectangle, VRect(10, 10, 50, 90));
    // Counted after the symbol was added, so the comparison below is about the line alone. The one
    // entry expected is the symbol; a line that could not be connected must leave both the drawing
    // and the command.
    const size_t before = Objects().size();
    EXPECT_FALSE(command.AutoConnect(Top(), 4242, symbol)) << "the start symbol does not exist";
    EXPECT_EQ(before, Objects().size());
    EXPECT_EQ(1u, command.GetEntryCount());
    EXPECT_TRUE(LinesOf(symbol).empty());
    command.Commit(nullptr);
}

TEST_F(CreateSymbolCmdTest, ACustomShapeInItsOwnDrawingBeepsAndCreatesNothing)
{
    g_beeps = 0;
    const RefusalBeepObserver before = SetRefusalBeepObserver([] { ++g_beeps; });
    OVShapeArray* shapes = fixture.document->GetShapeArray();
    const int32_t shape = shapes->NewShape();
    // The drawing that defines the shape is made the target, and the shape's own number then
    // serves as the kind to insert, so the shape would contain itself.
    OVDrawing* design = shapes->GetShapeDrawing(shape);
    CreateSymbolCmd command;
    ASSERT_TRUE(command.Init(design, true));
    EXPECT_EQ(0, command.AddNewSymbol(shape, VRect(0, 0, 10, 10)));
    EXPECT_EQ(1, g_beeps);
    EXPECT_EQ(0u, command.GetEntryCount());
    EXPECT_EQ(0, design->FirstObject(kFilterEvery));
    SetRefusalBeepObserver(before);
}

TEST_F(CreateSymbolCmdTest, AnUndoneInsertionDeletesTheLowerLevelsOfWhatItBroughtIn)
{
    CreateSymbolCmd* command = new CreateSymbolCmd;
    ASSERT_TRUE(command->Init(Top(), false));
    // A pasted symbol with a branch of its own.
    const OVObjectId pasted = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
    const int32_t lower = fixture.document->NewDrawing(fixture.Top(), pasted, false);
    ASSERT_NE(0, lower);
    Top()->GetObject(pasted)->lowerDrawing = lower;
    const OVObjectId inner = fixture.document->GetDrawing(lower)->NewObject(kKindRectangle);
    const int32_t lowest = fixture.document->NewDrawing(lower, inner, false);
    fixture.document->GetDrawing(lower)->GetObject(inner)->lowerDrawing = lowest;
    // AddObject takes in an object that already exists, as a paste needs, whereas AddNewSymbol
    // makes one.
    ASSERT_TRUE(command->AddObject(pasted));
    ASSERT_TRUE(window->PostCommand(command));
    RunPending();
    ASSERT_TRUE(Undo());
    // Undo alone keeps the branch for a redo. Flushing the history ends that chance, so the pasted
    // symbol and both levels beneath it must go, not just the first level.
    FlushHistory();
    EXPECT_EQ(nullptr, Top()->GetObject(pasted));
    EXPECT_EQ(nullptr, fixture.document->GetDrawing(lower));
    EXPECT_EQ(nullptr, fixture.document->GetDrawing(lowest));
}

} // namespace
