// Change Shape: the palette's shape replaces the shape of the selected symbols.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/ChangeShapeCmd.h"
#include "model/OVDataKey.h"
#include "symbols/OVShapeArray.h"

#include <cstring>
#include <vector>

namespace {

// Changes the shape of selected symbols to the palette's and checks what follows from it: lines
// re-routed, numbers given out, and nothing left behind by a refusal or a failure. The new shape
// is not passed to the command but taken from paletteTool in the document's defaults, so a test
// sets that before calling Run. Run goes through CreateForCommand, where a null result is a
// refusal. The failing command defined first is posted directly instead, to break off a change
// halfway through the selection.
class FailingChangeShapeCmd : public ChangeShapeCmd {
protected:
    // The count goes up before the comparison, so call 1 reaches the base class, call 2 fails
    // without reaching it, and later calls would pass again.
    bool AppendEntry(const Entry& entry) override { return ++calls_ != 2 && ChangeShapeCmd::AppendEntry(entry); }

private:
    int calls_ = 0;
};

class ChangeShapeCmdTest : public EditCommandsTest {
protected:
    OVObjectId Selected(int32_t kind, VRect rect)
    {
        // Adds to the selection and clears nothing, so several calls build up a selection of
        // several symbols.
        const OVObjectId id = fixture.Place(kind, rect);
        Top()->SelectObject(true, id);
        return id;
    }
    bool Run()
    {
        // The temporary only serves to create the command that is posted. A null result leaves
        // nothing to delete.
        VCommand* command = ChangeShapeCmd().CreateForCommand(window.get(), ChangeShapeCmd::kCommandId, 0);
        if (!command)
            return false;
        window->PostCommand(command);
        RunPending();
        return true;
    }
    int32_t Kind(OVObjectId id) { return Top()->GetObject(id)->kind; }
};

TEST_F(ChangeShapeCmdTest, OnlyTheSymbolTakesTheChosenShapeAndUndoGivesItsOldOneBack)
{
    const OVObjectId symbol = Selected(kKindRoundRect, VRect(10, 10, 50, 90));
    const OVObjectId other = fixture.Place(kKindOval, VRect(200, 200, 240, 260));
    const OVObjectId line = Connect(symbol, other);
    // The line is selected along with the symbol to show that it is passed over and keeps its
    // kind.
    Top()->SelectObject(true, line);
    fixture.document->GetDefaults()->paletteTool = kKindFirstCustomShape + 2;
    // Cleared after connecting, so a queued line found below comes from the shape change.
    RecordingRouteQueue::Queued().clear();
    ASSERT_TRUE(Run());
    EXPECT_EQ(kKindFirstCustomShape + 2, Kind(symbol));
    EXPECT_EQ(kKindConnectingLine, Kind(line));
    EXPECT_EQ(VRect(10, 10, 50, 90), Top()->GetObject(symbol)->bounds);
    bool queued = false;
    for (const QueuedLine& q : RecordingRouteQueue::Queued())
        queued = queued || q.object == line;
    EXPECT_TRUE(queued) << "the attached line is re-routed";
    ASSERT_TRUE(Undo());
    EXPECT_EQ(kKindRoundRect, Kind(symbol));
    ASSERT_TRUE(Redo());
    EXPECT_EQ(kKindFirstCustomShape + 2, Kind(symbol));
}

TEST_F(ChangeShapeCmdTest, ALineOrPictureToolIsRefusedWithNoUndoEntry)
{
    const OVObjectId symbol = Selected(kKindRectangle, VRect(10, 10, 50, 90));
    // The symbol stays selected throughout, so the tool alone causes each refusal. The casts give
    // the list a single element type.
    for (int32_t tool : {int32_t(kKindConnectingLine), int32_t(kKindLine), int32_t(kKindBitmap), 0}) {
        fixture.document->GetDefaults()->paletteTool = tool;
        EXPECT_FALSE(Run()) << tool;
    }
    EXPECT_EQ(kKindRectangle, Kind(symbol));
    EXPECT_FALSE(GetCommandCenter().CanUndo(window.get()));
    // An oval would be accepted, which leaves the empty selection as the only reason to refuse.
    fixture.document->GetDefaults()->paletteTool = kKindOval;
    Top()->SelectAll(false);
    EXPECT_FALSE(Run()) << "no selection";
}

TEST_F(ChangeShapeCmdTest, AFailureAtTheSecondSymbolLeavesAllAsTheyWereWithNoUndoEntry)
{
    // Different kinds among the three show that each symbol keeps its own shape and is not set to
    // a common one.
    const OVObjectId ids[] = {Selected(kKindRectangle, VRect(10, 10, 50, 90)),
                              Selected(kKindRoundRect, VRect(100, 10, 150, 90)),
                              Selected(kKindRectangle, VRect(200, 10, 250, 90))};
    fixture.document->GetDefaults()->paletteTool = kKindOval;
    auto* failing = new FailingChangeShapeCmd;
    // Run would create an ordinary command, so this one is initialised and posted by hand. By the
    // time it fails, the entry for one symbol has been appended already.
    ASSERT_TRUE(failing->Init(Top()));
    window->PostCommand(failing);
    RunPending();
    EXPECT_EQ(kKindRectangle, Kind(ids[0]));
    EXPECT_EQ(kKindRoundRect, Kind(ids[1]));
    EXPECT_EQ(kKindRectangle, Kind(ids[2]));
    EXPECT_FALSE(GetCommandCenter().CanUndo(window.get()));
}

TEST_F(ChangeShapeCmdTest, ANewShapeThatShowsNumbersNumbersOnlyTheUnnumberedSymbols)
{
    // A custom shape whose only element shows the symbol number.
    OVShapeArray* shapes = fixture.document->GetShapeArray();
    // The returned number serves directly as an object kind and as a palette tool. Its design is a
    // drawing of its own, apart from the document's top drawing.
    const int32_t shape = shapes->NewShape();
    OVDrawing* design = shapes->GetShapeDrawing(shape);
    design->stored.designRect = VRect(0, 0, 50, 50);
    OVObjectRecord* placeholder = design->GetObject(design->NewObject(kKindFieldPlaceholder));
    placeholder->bounds = VRect(0, 0, 50, 50);
    // The placeholder refers to the field that holds the symbol number, which makes this a shape
    // that shows numbers.
    placeholder->fieldId = fixture.document->GetDataKeyField(kKeySymbolNumber);

    const OVObjectId unnumbered = Selected(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId numbered = Selected(kKindRectangle, VRect(100, 10, 150, 90));
    const OVValue kept = OVValue::FromInt(41);
    // The field holds the raw bytes of an OVValue, so numbers are stored and compared here byte by
    // byte.
    const std::vector<uint8_t> keptBytes(kept.Bytes(), kept.Bytes() + sizeof(OVValue));
    fixture.SetKeyField(numbered, kKeySymbolNumber, keptBytes);
    // Confirms that placing a symbol gives it no number, so a number found later comes from the
    // shape change.
    ASSERT_TRUE(fixture.KeyField(unnumbered, kKeySymbolNumber).empty());
    // Read before the command runs. The unnumbered symbol receives this very value, so asking for
    // it does not use it up.
    const OVValue next = Top()->GetNextNumber();

    fixture.document->GetDefaults()->paletteTool = shape;
    ASSERT_TRUE(Run());
    ASSERT_EQ(shape, Kind(unnumbered));
    ASSERT_EQ(shape, Kind(numbered));
    const std::vector<uint8_t> given = fixture.KeyField(unnumbered, kKeySymbolNumber);
    ASSERT_EQ(sizeof(OVValue), given.size()) << "the unnumbered symbol gets the next number";
    EXPECT_EQ(0, std::memcmp(next.Bytes(), given.data(), sizeof(OVValue)));
    EXPECT_EQ(keptBytes, fixture.KeyField(numbered, kKeySymbolNumber)) << "a number already there is kept";
    const OVValue after = Top()->GetNextNumber();
    EXPECT_NE(0, std::memcmp(next.Bytes(), after.Bytes(), sizeof(OVValue))) << "the counter advanced";

    ASSERT_TRUE(Undo());
    EXPECT_EQ(kKindRectangle, Kind(unnumbered));
    EXPECT_EQ(kKindRectangle, Kind(numbered));
}

} // namespace
