// Changing drawing attributes on the selection and on the document defaults,
// with do, undo and redo through the command centre.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/DSymAttrCmd.h"
#include "commands/SymAttrCmd.h"
#include "model/OVColorTable.h"
#include "model/OVDataKey.h"
#include "model/OVManagerSlots.h"
#include "symbols/OVShapeArray.h"
#include "symbols/SymbolManagerInstall.h"

#include <array>
#include <cstring>

namespace {

using Stored = std::array<uint8_t, kStoredObjectRecordSize>;
using Defaults = std::array<uint8_t, sizeof(OVDocDefaults)>;

// Fails to add the undo entry of the second object.
class FailingSymAttrCmd : public SymAttrCmd {
protected:
    // The count goes up on each call, and the second one fails before the base class sees the
    // entry.
    bool AppendEntry(const Entry& entry) override { return ++calls_ != 2 && SymAttrCmd::AppendEntry(entry); }

private:
    int calls_ = 0;
};

class SymAttrCmdTest : public EditCommandsTest {
protected:
    // Takes the first kStoredObjectRecordSize bytes of the record. Whatever the record holds
    // beyond that size is not compared.
    Stored Snapshot(OVObjectId id) const
    {
        Stored bytes;
        std::memcpy(bytes.data(), Top()->GetObject(id), bytes.size());
        return bytes;
    }
    Defaults DefaultsSnapshot() const
    {
        Defaults bytes;
        std::memcpy(bytes.data(), fixture.document->GetDefaults(), bytes.size());
        return bytes;
    }
    // Index counts from 1, so index 1 reads entries[0]; 0 must not be passed. The colour is copied
    // out before the table is unlocked.
    VColor TableColor(int index)
    {
        OVColorTable* table = fixture.document->LockColorTable();
        const VColor color = table->entries[index - 1];
        fixture.document->UnlockColorTable();
        return color;
    }
    // Makes the right command for the selection state, posts and runs it.
    bool Run(int32_t id, int32_t value = 0)
    {
        VCommand* command = nullptr;
        // With a selection the objects are changed, without one the document defaults. Both paths
        // take the same ids, so a test can run one id against either by selecting or clearing
        // first.
        if (Top()->CountSelected() > 0)
            command = SymAttrCmd().CreateForCommand(window.get(), id, value);
        else
            command = DSymAttrCmd().CreateForCommand(window.get(), id, value);
        if (!command)
            return false;
        window->PostCommand(command);
        RunPending();
        return true;
    }
    // Adds to the selection without clearing it.
    OVObjectId Selected(int32_t kind, VRect rect = VRect(10, 10, 40, 60))
    {
        const OVObjectId id = fixture.Place(kind, rect);
        Top()->SelectObject(true, id);
        return id;
    }
    bool CanUndo() const { return GetCommandCenter().CanUndo(window.get()); }
};

// Names the attribute an id acts on, so one table can drive the checks on both records and
// defaults. The first three are colours, the rest plain numbers.
enum class Field { PenColor, FillColor, ShadowColor, PenKind, FillKind, ShadowStyle, PenWidth, LineDistance, Corner };

// One command and its expected outcome. The field decides which expectation counts: a colour field
// uses colorIndex or, when that is 0, color; the other fields use number.
struct IdCase {
    int32_t id;
    int32_t value;
    Field field;
    int colorIndex;  // colour-table entry expected, 0 when `color` or `number` is meant
    VColor color;
    int32_t number;
};

// Any field that is not the pen or fill colour reads the shadow colour, so pass colour fields
// only.
VColor RecordColor(const OVObjectRecord& r, Field f)
{
    return f == Field::PenColor ? r.penColor : f == Field::FillColor ? r.fillColor : r.shadowColor;
}
VColor DefaultsColor(const OVDocDefaults& d, Field f)
{
    return f == Field::PenColor ? d.penColor : f == Field::FillColor ? d.fillColor : d.shadowColor;
}
// The default branch stands for Corner. A colour field would land there too and give the corner
// rounding, so callers sort out colours first.
int32_t RecordNumber(const OVObjectRecord& r, Field f)
{
    switch (f) {
    case Field::PenKind: return r.penKind;
    case Field::FillKind: return r.fillKind;
    case Field::ShadowStyle: return r.shadowStyle;
    case Field::PenWidth: return r.penWidth;
    case Field::LineDistance: return r.firstBendDistance;
    default: return r.cornerRounding;
    }
}
// Has to name the same fields as RecordNumber, because the same case is checked against both.
int32_t DefaultsNumber(const OVDocDefaults& d, Field f)
{
    switch (f) {
    case Field::PenKind: return d.penKind;
    case Field::FillKind: return d.fillKind;
    case Field::ShadowStyle: return d.shadowStyle;
    case Field::PenWidth: return d.penWidth;
    case Field::LineDistance: return d.firstBendDistance;
    default: return d.cornerRounding;
    }
}

// For colours the index is the distance from 50200 for the pen, 50300 for the fill and 50400 for
// the shadow, so 50341 means fill entry 41. Id 50008 takes its colour from the value instead, with
// each component moved to the high byte: red 10 becomes 2560. Pattern ids work in the same way,
// 50607 giving fill pattern 7, and 32834 to 32838 give pen widths 0 to 4. The last two take their
// number from the value.
const IdCase kIdCases[] = {
    {50201, 0, Field::PenColor, 1, {}, 0},
    {50341, 0, Field::FillColor, 41, {}, 0},
    {50488, 0, Field::ShadowColor, 88, {}, 0},
    {50008, int32_t(RGB(10, 20, 30)), Field::PenColor, 0, VColor(0, 10 << 8, 20 << 8, 30 << 8), 0},
    {50505, 0, Field::PenKind, 0, {}, 5},
    {50607, 0, Field::FillKind, 0, {}, 7},
    {50704, 0, Field::ShadowStyle, 0, {}, 4},
    {32834, 0, Field::PenWidth, 0, {}, 0},
    {32838, 0, Field::PenWidth, 0, {}, 4},
    {32060, 17, Field::LineDistance, 0, {}, 17},
    {32122, 9, Field::Corner, 0, {}, 9},
};

TEST_F(SymAttrCmdTest, EveryIdChangesItsAttributeOnTheSelectionOrTheDefaultsAndUndoRestoresEveryByte)
{
    const OVObjectId a = Selected(kKindRectangle);
    const OVObjectId b = Selected(kKindOval);
    const OVObjectId other = fixture.Place(kKindOval, VRect(100, 100, 140, 160));
    // Gives the first object its own width and distance, so that id 32834 has a width of 2 to
    // bring down to 0, and undo must give these values back to this object.
    Top()->GetObject(a)->penWidth = 2;
    Top()->GetObject(a)->firstBendDistance = 3;
    for (const IdCase& c : kIdCases) {
        SCOPED_TRACE(c.id);
        const VColor expectedColor = c.colorIndex ? TableColor(c.colorIndex) : c.color;
        const bool isColor = c.field == Field::PenColor || c.field == Field::FillColor || c.field == Field::ShadowColor;

        Top()->SelectObject(true, a);
        Top()->SelectObject(true, b);
        // Taken after selecting, so the snapshots differ from later ones only by what the command
        // does. The third object is never selected and must not change at all.
        const Stored beforeA = Snapshot(a), beforeB = Snapshot(b), beforeOther = Snapshot(other);
        ASSERT_TRUE(Run(c.id, c.value));
        for (OVObjectId id : {a, b}) {
            const OVObjectRecord& r = *Top()->GetObject(id);
            if (isColor)
                EXPECT_EQ(expectedColor, RecordColor(r, c.field));
            else
                EXPECT_EQ(c.number, RecordNumber(r, c.field));
        }
        EXPECT_EQ(beforeOther, Snapshot(other));
        const Stored afterA = Snapshot(a);
        ASSERT_TRUE(Undo());
        EXPECT_EQ(beforeA, Snapshot(a));
        EXPECT_EQ(beforeB, Snapshot(b));
        ASSERT_TRUE(Redo());
        EXPECT_EQ(afterA, Snapshot(a));
        // Ends on the original state, so the next case starts from the same records.
        ASSERT_TRUE(Undo());

        Top()->SelectAll(false);
        const Defaults before = DefaultsSnapshot();
        ASSERT_TRUE(Run(c.id, c.value));
        const OVDocDefaults& d = *fixture.document->GetDefaults();
        if (isColor)
            EXPECT_EQ(expectedColor, DefaultsColor(d, c.field));
        else
            EXPECT_EQ(c.number, DefaultsNumber(d, c.field));
        const Defaults after = DefaultsSnapshot();
        // Guards the test itself: if a default already had the expected value, the undo and redo
        // checks below would prove nothing.
        EXPECT_NE(before, after);
        ASSERT_TRUE(Undo());
        EXPECT_EQ(before, DefaultsSnapshot());
        ASSERT_TRUE(Redo());
        EXPECT_EQ(after, DefaultsSnapshot());
        ASSERT_TRUE(Undo());
    }
}

TEST_F(SymAttrCmdTest, RefusedIdsAndColourIndicesMakeNoCommand)
{
    Selected(kKindRectangle);
    // Tells for one id which of the two classes should make a command. Creation is tried for both
    // while a rectangle is selected, so the result depends on the id and not on the selection.
    struct Refusal {
        int32_t id;
        bool withSelection;
        bool withoutSelection;
    } cases[] = {
        {50200, false, false}, {50300, false, false}, {50400, false, false},  // index 0
        {50289, false, false}, {50389, false, false}, {50499, false, false},  // one past the table
        {50288, true, true},   {32136, true, false},  {32137, true, false},  {32138, true, false},
        {32000, false, false}, {32839, false, false},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.id);
        VCommand* selection = SymAttrCmd().CreateForCommand(window.get(), c.id, 0);
        VCommand* defaults = DSymAttrCmd().CreateForCommand(window.get(), c.id, 0);
        EXPECT_EQ(c.withSelection, selection != nullptr);
        EXPECT_EQ(c.withoutSelection, defaults != nullptr);
        // These commands are never posted, so they are deleted here. Deleting a null pointer is
        // harmless.
        delete selection;
        delete defaults;
    }
    // Ids 32060 and 32122 need a number with them. They are not matched as plain menu ids,
    // although CreateForCommand builds them when called directly with a value.
    EXPECT_FALSE(SymAttrCmd().MatchesCommandId(window.get(), 32060, 0));
    EXPECT_FALSE(DSymAttrCmd().MatchesCommandId(window.get(), 32122, 0));
    EXPECT_TRUE(SymAttrCmd().MatchesCommandId(window.get(), 32137, 0));
    EXPECT_FALSE(DSymAttrCmd().MatchesCommandId(window.get(), 32137, 0));
    // For an id that both classes can make, the selection decides which one matches.
    Top()->SelectAll(false);
    EXPECT_FALSE(SymAttrCmd().MatchesCommandId(window.get(), 50201, 0)) << "no selection";
    EXPECT_TRUE(DSymAttrCmd().MatchesCommandId(window.get(), 50201, 0));
}

TEST_F(SymAttrCmdTest, AColourBringsItsPatternAndClearsItsChosenBit)
{
    // Each case gives the pattern before and after a colour is set. Fill pattern 1 and pen pattern
    // 0 become 3, and shadow style 0 becomes 2, while 7, 9 and 5 are kept. With the value -1 the
    // colour becomes none, and then even shadow style 9 goes back to 2.
    struct Case {
        int32_t id;
        int32_t value;
        int32_t before;
        int32_t after;
    } cases[] = {
        {50305, 0, 1, 3}, {50305, 0, 7, 7}, {50205, 0, 0, 3}, {50205, 0, 9, 9},
        {50405, 0, 0, 2}, {50405, 0, 5, 5}, {50009, -1, 1, 3}, {50010, -1, 9, 2},
    };
    const OVObjectId id = Selected(kKindRectangle);
    // The references point into the live record, so they show each change by a command, undo or
    // redo without a new lookup.
    OVObjectRecord& r = *Top()->GetObject(id);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " on " << c.before);
        const bool fill = c.id == 50305 || c.id == 50009;
        const bool shadow = c.id == 50405 || c.id == 50010;
        int32_t& pattern = fill ? r.fillKind : shadow ? r.shadowStyle : r.penKind;
        pattern = c.before;
        // Sets the bits that the fill and pen commands clear. A fill colour clears 0x100 and
        // leaves 0x201, a pen colour clears 0x200 and leaves 0x101, and a shadow colour leaves all
        // of 0x301. The low bit must survive in every case.
        r.elementFlags = 0x301;
        ASSERT_TRUE(Run(c.id, c.value));
        EXPECT_EQ(c.after, pattern);
        EXPECT_EQ(fill ? 0x201u : shadow ? 0x301u : 0x101u, r.elementFlags);
        if (c.value == -1) {
            EXPECT_TRUE((fill ? r.fillColor : r.shadowColor).IsNone());
        }
        ASSERT_TRUE(Undo());
        EXPECT_EQ(c.before, pattern);
        EXPECT_EQ(0x301u, r.elementFlags);

        // Repeats the pattern check on the defaults with the same numbers. The object is selected
        // again at the end for the next case.
        Top()->SelectAll(false);
        OVDocDefaults& d = *fixture.document->GetDefaults();
        int32_t& defaultPattern = fill ? d.fillKind : shadow ? d.shadowStyle : d.penKind;
        defaultPattern = c.before;
        ASSERT_TRUE(Run(c.id, c.value));
        EXPECT_EQ(c.after, defaultPattern);
        ASSERT_TRUE(Undo());
        EXPECT_EQ(c.before, defaultPattern);
        Top()->SelectObject(true, id);
    }
    // Pen pattern and pen width clear the pen bit just as a pen colour does.
    for (int32_t id2 : {50505, 32835}) {
        r.elementFlags = 0x301;
        ASSERT_TRUE(Run(id2));
        EXPECT_EQ(0x101u, r.elementFlags) << id2;
        ASSERT_TRUE(Undo());
    }
    // The last undo brought the flags back to 0x301, so a fill pattern clearing 0x100 leaves
    // 0x201.
    ASSERT_TRUE(Run(50603));
    EXPECT_EQ(0x201u, r.elementFlags);
}

// Custom shapes that show their number, as one with a number placeholder does.
class NumberShowingShapes : public SymbolManager {
public:
    // LockObject has to succeed before the field is compared, so an object that cannot be locked
    // has no text field here.
    bool IsTextField(int32_t drawing, OVObjectId object, int32_t fieldId) override
    {
        return LockObject(drawing, object) && fieldId == GetDocument()->GetDataKeyField(kKeySymbolNumber);
    }
    // Kinds below the first custom shape show no number. The test relies on this for its plain
    // rectangle.
    bool ShowsSymbolNumberForKind(int32_t kind) override { return kind >= kKindFirstCustomShape; }
};

// Does not use the shared fixture, because the hooks have to be in place before the document is
// made.
TEST(SymAttrCmdNumbers, DisplayNumbersNumbersAnUnnumberedSymbolAndUndoHidesIt)
{
    OVDocument::SymbolManagerHooks hooks;
    // Builds the usual managers first and then swaps the one for custom shapes. If building fails,
    // no slot is touched.
    hooks.make = [](OVDocument& document, SymbolManager* slots[kManagerSlotCount]) {
        if (!MakeDocumentManagers(document, slots))
            return false;
        // The old manager is released before its slot is overwritten, since no other pointer to it
        // is kept here.
        slots[kCustomManagerSlot]->Release();
        slots[kCustomManagerSlot] = new NumberShowingShapes;
        return slots[kCustomManagerSlot]->AttachDocument(&document);
    };
    hooks.destroy = ReleaseDocumentManager;
    hooks.showsSymbolNumber = ManagerShowsSymbolNumber;
    OVDocument::SetSymbolManagerHooks(hooks);
    GetCommandCenter().Init();
    {
        // The block makes the window and document go away before the hooks are cleared, as the
        // hooks include the one that destroys managers.
        OVDocument document(false);
        ASSERT_TRUE(document.PrepareDocument(true) && document.CreateFieldsDatabase());
        OVDocDefaults& defaults = *document.GetDefaults();
        defaults.askDrawingTitle = 0;
        // Keeps new symbols without a number, so the command is what gives the first one.
        defaults.numberNewSymbols = 0;
        OVDrawing* top = document.GetDrawing(document.GetRootDrawing());
        HiddenChartWindow window(document, document.GetRootDrawing());
        const uint32_t field = uint32_t(document.GetDataKeyField(kKeySymbolNumber));
        // Returns the raw stored bytes, or an empty vector when the field has no content. The
        // length is asked for first to size the buffer.
        auto number = [&](OVObjectId id) {
            std::vector<uint8_t> bytes(document.GetFieldsDatabase()->GetFieldLength(top->GetObject(id)->fieldsRecord, field));
            if (!bytes.empty())
                document.GetFieldsDatabase()->GetField(top->GetObject(id)->fieldsRecord, field, bytes.data(),
                                                       uint32_t(bytes.size()));
            return bytes;
        };
        // Builds a SymAttrCmd whether or not anything is selected. The last part of the test needs
        // that, because DSymAttrCmd makes no command for 32137.
        auto run = [&](int32_t id) {
            VCommand* command = SymAttrCmd().CreateForCommand(&window, id, 0);
            if (!command)
                return false;
            window.PostCommand(command);
            GetCommandCenter().RunPendingCommands();
            return true;
        };
        const OVObjectId symbol = top->NewObject(kKindFirstCustomShape + 4);
        const OVObjectId plain = top->NewObject(kKindRectangle);
        top->SelectObject(true, symbol);
        top->SelectObject(true, plain);
        ASSERT_TRUE(number(symbol).empty());
        // Read before the command runs: this is the number the symbol must get, and the counter
        // must have moved on afterwards.
        const OVValue next = top->GetNextNumber();
        ASSERT_TRUE(run(32137));
        const std::vector<uint8_t> stored = number(symbol);
        ASSERT_EQ(sizeof(OVValue), stored.size());
        EXPECT_EQ(0, std::memcmp(next.Bytes(), stored.data(), sizeof(OVValue)));
        EXPECT_TRUE(number(plain).empty()) << "a kind that shows no number gets none";
        const OVValue advanced = top->GetNextNumber();
        EXPECT_NE(0, std::memcmp(next.Bytes(), advanced.Bytes(), sizeof(OVValue))) << "the counter advanced";

        // Undo does not take the number away. It sets the hidden bit in the first byte of the
        // value, and the counter is not turned back.
        ASSERT_TRUE(GetCommandCenter().Undo(&window));
        ASSERT_EQ(sizeof(OVValue), number(symbol).size()) << "the number stays";
        EXPECT_TRUE(number(symbol)[0] & OVValue::kHidden) << "and is hidden";
        EXPECT_EQ(0, std::memcmp(advanced.Bytes(), top->GetNextNumber().Bytes(), sizeof(OVValue)));
        // Redo clears the hidden bit on the number already stored. Giving out a new one would move
        // the counter again, which the next check rules out.
        ASSERT_TRUE(GetCommandCenter().Redo(&window));
        EXPECT_FALSE(number(symbol)[0] & OVValue::kHidden);
        EXPECT_EQ(0, std::memcmp(advanced.Bytes(), top->GetNextNumber().Bytes(), sizeof(OVValue)));

        // Id 32136 hides the number, the opposite of 32137, so its undo shows it again.
        ASSERT_TRUE(run(32136));
        EXPECT_TRUE(number(symbol)[0] & OVValue::kHidden);
        ASSERT_TRUE(GetCommandCenter().Undo(&window));
        EXPECT_FALSE(number(symbol)[0] & OVValue::kHidden);

        // Without a selection the numbers-shown default changes.
        top->SelectAll(false);
        EXPECT_EQ(nullptr, DSymAttrCmd().CreateForCommand(&window, 32137, 0));
        ASSERT_TRUE(run(32137));
        EXPECT_EQ(1, defaults.numberNewSymbols);
        ASSERT_TRUE(GetCommandCenter().Undo(&window));
        EXPECT_EQ(0, defaults.numberNewSymbols);
        // Done while the window and document still exist, since the command centre is shared and
        // outlives them both.
        GetCommandCenter().Init();
    }
    // The hooks belong to the class and not to one document, so they would otherwise stay in force
    // for later tests.
    OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks());
}

// The new bounds keep top and left and take height and width from the defaults: a rectangle at 10,
// 20 ends at 10 + symbolHeight, 20 + symbolWidth. Bitmap and line are selected too but keep their
// records byte for byte.
TEST_F(SymAttrCmdTest, ResetToOriginalSizeKeepsTheTopLeftOfSymbolsOnlyAndReroutesTheirLines)
{
    const OVDocDefaults& d = *fixture.document->GetDefaults();
    const OVObjectId rect = Selected(kKindRectangle, VRect(10, 20, 15, 25));
    const OVObjectId custom = Selected(kKindRoundRect, VRect(100, 120, 400, 500));
    const OVObjectId picture = Selected(kKindBitmap, VRect(200, 20, 210, 30));
    const OVObjectId other = fixture.Place(kKindOval, VRect(300, 300, 320, 340));
    const OVObjectId line = Connect(rect, other);
    Top()->SelectObject(true, line);
    const Stored pictureBefore = Snapshot(picture), lineBefore = Snapshot(line);
    // Emptied after the line is connected, so an entry found later comes from the command and not
    // from the setup.
    RecordingRouteQueue::Queued().clear();
    ASSERT_TRUE(Run(32138));
    EXPECT_EQ(VRect(10, 20, int16_t(10 + d.symbolHeight), int16_t(20 + d.symbolWidth)), Top()->GetObject(rect)->bounds);
    EXPECT_EQ(VRect(100, 120, int16_t(100 + d.symbolHeight), int16_t(120 + d.symbolWidth)),
              Top()->GetObject(custom)->bounds);
    EXPECT_EQ(pictureBefore, Snapshot(picture));
    EXPECT_EQ(lineBefore, Snapshot(line));
    bool queued = false;
    // The line's own record stays the same, so the queue is the place that shows it was marked for
    // a new route.
    for (const QueuedLine& q : RecordingRouteQueue::Queued())
        queued = queued || q.object == line;
    EXPECT_TRUE(queued) << "the attached line is re-routed";
    ASSERT_TRUE(Undo());
    EXPECT_EQ(VRect(10, 20, 15, 25), Top()->GetObject(rect)->bounds);
    EXPECT_EQ(VRect(100, 120, 400, 500), Top()->GetObject(custom)->bounds);
    ASSERT_TRUE(Redo());
    EXPECT_EQ(VRect(100, 120, int16_t(100 + d.symbolHeight), int16_t(120 + d.symbolWidth)),
              Top()->GetObject(custom)->bounds);
}

TEST_F(SymAttrCmdTest, ResetToOriginalSizeGivesACustomShapeItsDesignSize)
{
    OVShapeArray* shapes = fixture.document->GetShapeArray();
    const int32_t shape = shapes->NewShape();
    // The design rectangle is 70 high and 130 wide. Placed at 100, 120 the shape must therefore
    // end at 170, 250.
    shapes->GetShapeDrawing(shape)->stored.designRect = VRect(0, 0, 70, 130);
    const OVObjectId custom = Selected(shape, VRect(100, 120, 400, 500));
    // A built-in kind in the same command still takes its size from the defaults, so the size is
    // chosen for each object separately.
    const OVObjectId oval = Selected(kKindOval, VRect(10, 20, 15, 25));
    const OVDocDefaults& d = *fixture.document->GetDefaults();
    ASSERT_TRUE(Run(32138));
    EXPECT_EQ(VRect(100, 120, 170, 250), Top()->GetObject(custom)->bounds) << "top-left kept, design size";
    EXPECT_EQ(VRect(10, 20, int16_t(10 + d.symbolHeight), int16_t(20 + d.symbolWidth)), Top()->GetObject(oval)->bounds);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(VRect(100, 120, 400, 500), Top()->GetObject(custom)->bounds);
    EXPECT_EQ(VRect(10, 20, 15, 25), Top()->GetObject(oval)->bounds);
    ASSERT_TRUE(Redo());
    EXPECT_EQ(VRect(100, 120, 170, 250), Top()->GetObject(custom)->bounds);
}

TEST_F(SymAttrCmdTest, OpenPolygonTogglesEachObjectOrTheDefault)
{
    const OVObjectId open = Selected(kKindPolygon);
    const OVObjectId closed = Selected(kKindPolygon);
    // One object starts open and one closed. Each must flip from its own state, which a command
    // that set one common value for all could not do.
    Top()->GetObject(open)->closedOutline = 0;
    Top()->GetObject(closed)->closedOutline = 1;
    ASSERT_TRUE(Run(32121));
    EXPECT_EQ(1, Top()->GetObject(open)->closedOutline);
    EXPECT_EQ(0, Top()->GetObject(closed)->closedOutline);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(0, Top()->GetObject(open)->closedOutline);
    EXPECT_EQ(1, Top()->GetObject(closed)->closedOutline);

    Top()->SelectAll(false);
    const uint8_t before = fixture.document->GetDefaults()->closedOutline;
    const Defaults snapshot = DefaultsSnapshot();
    ASSERT_TRUE(Run(32121));
    // The starting default is not assumed: the test reads it first and expects the opposite.
    EXPECT_EQ(before ? 0 : 1, fixture.document->GetDefaults()->closedOutline);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(snapshot, DefaultsSnapshot());
}

TEST_F(SymAttrCmdTest, OnlyLockedObjectsSelectedStillMakeAnUndoableCommand)
{
    const OVObjectId locked = Selected(kKindRectangle);
    Top()->GetObject(locked)->flags |= OVObjectRecord::kLocked;
    // Taken after the lock is set, so the lock bit itself does not count as a change.
    const Stored before = Snapshot(locked);
    ASSERT_TRUE(Run(50603));
    EXPECT_EQ(before, Snapshot(locked));
    // The command enters the history even though it changed no object.
    EXPECT_TRUE(CanUndo());
}

TEST_F(SymAttrCmdTest, AFailureAtTheSecondObjectLeavesAllAsTheyWereWithNoUndoEntry)
{
    // Three objects put the failure in the middle: one was accepted before it and one was not
    // reached yet. Neither may show a change.
    const OVObjectId ids[] = {Selected(kKindRectangle), Selected(kKindOval), Selected(kKindRoundRect)};
    Stored before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = Snapshot(ids[i]);
    auto* failing = new FailingSymAttrCmd;
    // Init is called directly because CreateForCommand would not build this derived class.
    ASSERT_TRUE(failing->Init(window.get(), 50603, 0));
    window->PostCommand(failing);
    RunPending();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(before[i], Snapshot(ids[i])) << i;
    EXPECT_FALSE(CanUndo());

    // An undo that finds an object gone changes none of the others.
    ASSERT_TRUE(Run(50603));
    Stored after[3];
    for (int i = 0; i < 3; ++i)
        after[i] = Snapshot(ids[i]);
    // Removed without a command, so the history still refers to it when undo runs.
    Top()->DeleteObject(ids[1]);
    EXPECT_FALSE(Undo());
    EXPECT_EQ(after[0], Snapshot(ids[0]));
    EXPECT_EQ(after[2], Snapshot(ids[2]));
}

TEST_F(SymAttrCmdTest, TheDefaultsCommandRefusesAWindowThatIsNoChartWindow)
{
    OVDocument document(false);
    // Both classes refuse already at creation when the window is a plain document, so there is
    // nothing to delete.
    EXPECT_EQ(nullptr, DSymAttrCmd().CreateForCommand(&document, 50603, 0));
    EXPECT_EQ(nullptr, SymAttrCmd().CreateForCommand(&document, 50603, 0));
}

} // namespace
