// The chart view's Edit, Arrange and Symbols menu items: how each is
// enabled, ticked and named by the selection, and what its command does to
// the drawing through the view (posted, undone). Duplicate, the lower-level
// items and the "Other..." items have their own cases.
#include "ChartViewFixture.h"

#include "commands/RefusalBeep.h"
#include "commands/SymAttrCmd.h"
#include "foundation/VCommandCenter.h"
#include "framework/AfxProfile.h"
#include "framework/CCmdUI.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVFieldType.h"
#include "model/OVValue.h"
#include "model/VDBAccess.h"
#include "shell/OVOtherDlg.h"
#include "support/LoopInput.h"
#include "support/MessageBoxRecorder.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "symbols/SymbolKindRules.h"
#include "view/OVCommandMakers.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Checks menu items by command id on a live document, reading update states and the object records
// the commands change. A case adds objects, sets a selection, and then either asks for an item's
// update or runs its command. Key goes the longer way through the loop's accelerators, and
// EnabledInMenu through the main frame's update pass. Undo runs through the shared command center,
// which is initialised before and after each case because several cases check that nothing can be
// undone. DuplicateCommand builds on the same fixture and adds the grid step that its expected
// positions rest on.
constexpr UINT kLock = 32129, kUnlock = 32130, kClear = 32004, kGroup = 32127, kUngroup = 32128;
constexpr UINT kChangeShape = 32119, kRotate = 32115, kFlipH = 32113, kFlipV = 32114;
constexpr UINT kBringToFront = 32073, kSendBehind = 32076, kDuplicate = 32005, kEditPolygon = 32120;
constexpr UINT kCreateLower = 32042, kDeleteLower = 32151, kResetSize = 32138, kOpenPolygon = 32121;
constexpr UINT kDisplayNumbers = 32137, kSuppressNumbers = 32136, kOtherZoom = 32048;

// Adds to the chart view fixture what the menu cases share: fixed document defaults, the drawing's
// object order, grouping, and the two routes through keyboard and menu.
class StructureEditMenu : public ChartViewTest {
protected:
    // Set in the constructor because googletest runs it before SetUp, so the value already stands
    // when the base fixture sets itself up.
    StructureEditMenu() { recording = false; }
    void SetUp() override
    {
        ChartViewTest::SetUp();
        // Starts the case without commands of an earlier one; checks that CanUndo is false depend
        // on it.
        GetCommandCenter().Init();
        OVCommandMakers::Reset();
        ASSERT_TRUE(NewView());
        Prepare(Document());
    }
    void TearDown() override
    {
        GetCommandCenter().Init();
        // A case may have changed the LowerLevelLines profile value, so what was remembered of it
        // is dropped before the next case.
        ForgetLowerLevelLines();
        ChartViewTest::TearDown();
    }
    // Sets these defaults to zero whatever a new document starts with, so that the cases do not
    // depend on its initial values.
    static void Prepare(OVDocument* document)
    {
        OVDocDefaults* defaults = document->GetDefaults();
        defaults->autoChart = 0;
        defaults->starBurst = 0;
        defaults->askDrawingTitle = 0;
    }
    // Object ids from the back of the stacking order to the front; an id of 0 ends the walk. After
    // Bring to Front an object therefore stands last.
    std::vector<OVObjectId> Listed() const
    {
        std::vector<OVObjectId> ids;
        for (OVObjectId id = Drawing()->FirstObject(kFilterAllListed); id; id = Drawing()->NextObject(id, kFilterAllListed))
            ids.push_back(id);
        return ids;
    }
    // Replaces the selection and returns the group that the search by kind finds, or 0 if none was
    // made. With two groups in the drawing the result may be the wrong one; read a member's
    // groupId there.
    OVObjectId Group(std::initializer_list<OVObjectId> members)
    {
        Select(members);
        Command(kGroup);
        return Drawing()->FindObjectOfKind(kKindGroup, kFilterAllListed);
    }
    // A key with the modifiers through the loop's accelerators, then the
    // commands it posted.
    void Key(UINT key, unsigned modifiers)
    {
        PressKeyThroughLoop(app, view_->m_hWnd, key, modifiers);
        GetCommandCenter().RunPendingCommands();
    }
    // Whether the main frame's update pass leaves the menu item enabled.
    bool EnabledInMenu(UINT id)
    {
        // A throwaway menu whose one item starts enabled, so only the update pass can have greyed
        // it.
        HMENU popup = ::CreatePopupMenu();
        ::AppendMenuA(popup, MF_STRING, id, "item");
        mainFrame->UpdateMenuItems(popup, mainFrame, true);
        // For an item that is not there GetMenuState returns all bits set, which reads as greyed
        // and so as not enabled.
        const bool enabled = !(::GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED);
        ::DestroyMenu(popup);
        return enabled;
    }
};

// CountRefusal gets no context argument, so the count lives outside the fixture. It outlasts a
// case and has to be zeroed before use.
int g_refusals = 0;
void CountRefusal() { ++g_refusals; }

// ---- The update table -------------------------------------------------------------------

TEST_F(StructureEditMenu, ItemsEnableByTheSelection)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = AddObject(kKindOval, VRect(10, 200, 50, 290));
    const OVObjectId text = AddObject(kKindText, VRect(100, 10, 130, 90));
    const OVObjectId polygon = AddObject(kKindPolygon, VRect(100, 200, 150, 290));
    const OVObjectId locked = AddObject(kKindRoundRect, VRect(200, 10, 240, 90));
    // The flag is written straight into the record, so locking leaves no command to undo.
    Record(locked)->flags |= OVObjectRecord::kLocked;

    // One row of the table; `name` is printed when the row fails.
    struct Case {
        const char* name;
        std::vector<OVObjectId> selection;
        UINT id;
        bool enabled;
    };
    // Locked objects do not count towards Group: {a, b} enables it, while {a, locked} leaves a
    // single object and greys it. Change Shape needs at least one object it can act on, so a text
    // with an oval passes and a text alone does not.
    const std::vector<Case> cases = {
        {"lock: nothing selected", {}, kLock, false},
        {"lock: an unlocked object", {a}, kLock, true},
        {"lock: only a locked one", {locked}, kLock, false},
        {"unlock: only unlocked ones", {a, b}, kUnlock, false},
        {"unlock: a locked one among them", {a, locked}, kUnlock, true},
        {"clear: nothing", {}, kClear, false},
        {"clear: a selection", {text}, kClear, true},
        {"group: one object", {a}, kGroup, false},
        {"group: two unlocked", {a, b}, kGroup, true},
        {"group: one unlocked, one locked", {a, locked}, kGroup, false},
        {"ungroup: no group", {a, b}, kUngroup, false},
        {"change shape: a text", {text}, kChangeShape, false},
        {"change shape: text and oval", {text, b}, kChangeShape, true},
        {"change shape: a locked round rectangle", {locked}, kChangeShape, false},
        {"edit polygon: one polygon", {polygon}, kEditPolygon, true},
        {"edit polygon: a polygon and more", {polygon, a}, kEditPolygon, false},
        {"edit polygon: a rectangle", {a}, kEditPolygon, false},
        {"rotate: nothing", {}, kRotate, false},
        {"flip: a selection", {a}, kFlipH, true},
        {"flip vertical: a selection", {a}, kFlipV, true},
        {"order: nothing", {}, kSendBehind, false},
        {"order: a selection", {b}, kBringToFront, true},
        {"duplicate: nothing", {}, kDuplicate, false},
        {"duplicate: a selection", {a}, kDuplicate, true},
        {"reset size: a selection", {a}, kResetSize, true},
        {"delete lower level: none owned", {a}, kDeleteLower, false},
    };
    for (const Case& c : cases) {
        // Cleared for each row, or the selection of the row before would be added to this one.
        Drawing()->SelectAll(false);
        for (OVObjectId id : c.selection)
            Drawing()->SelectObject(true, id);
        EXPECT_EQ(Enabled(c.id), c.enabled) << c.name;
    }
}

TEST_F(StructureEditMenu, GroupAndUngroupFollowTheTopLevelOfTheSelection)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = AddObject(kKindOval, VRect(10, 200, 50, 290));
    const OVObjectId c = AddObject(kKindOval, VRect(100, 200, 150, 290));
    const OVObjectId group = Group({a, b});
    ASSERT_NE(group, 0);
    Select({group, a, b}); // a group with its members is one top-level object
    EXPECT_FALSE(Enabled(kGroup));
    EXPECT_TRUE(Enabled(kUngroup));
    // The group and c are two top-level objects: enough for a new group around both, but no longer
    // a group on its own that could be dissolved.
    Select({group, a, b, c});
    EXPECT_TRUE(Enabled(kGroup));
    EXPECT_FALSE(Enabled(kUngroup)) << "the group and something else";
    // Locking the group itself, not its members, is what greys Ungroup here.
    Record(group)->flags |= OVObjectRecord::kLocked;
    Select({group, a, b});
    EXPECT_FALSE(Enabled(kUngroup)) << "a locked group";
}

// The unlocked top level of the selection decides.
TEST_F(StructureEditMenu, UngroupIsGreyForAGroupSelectedWithAnythingElse)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = AddObject(kKindOval, VRect(10, 200, 50, 290));
    const OVObjectId c = AddObject(kKindRectangle, VRect(100, 10, 140, 90));
    const OVObjectId d = AddObject(kKindOval, VRect(100, 200, 140, 290));
    const OVObjectId text = AddObject(kKindText, VRect(200, 10, 230, 90));
    const OVObjectId locked = AddObject(kKindRoundRect, VRect(200, 200, 240, 290));
    Record(locked)->flags |= OVObjectRecord::kLocked;
    Select({a, b});
    Command(kGroup);
    // Read from a member because the drawing will hold two groups, and a search by kind could
    // return either.
    const OVObjectId first = Record(a)->groupId;
    Select({c, d});
    Command(kGroup);
    const OVObjectId second = Record(c)->groupId;
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    ASSERT_NE(second, first);
    const OVObjectId line = AddObject(kKindConnectingLine, VRect(50, 50, 100, 51));

    // Each row starts with the first group and its members and adds one thing, so the addition
    // alone explains the result.
    const struct {
        const char* name;
        std::vector<OVObjectId> selection;
        bool enabled;
    } cases[] = {
        {"the group alone", {first, a, b}, true},
        {"and a text", {first, a, b, text}, false},
        {"and another group", {first, a, b, second, c, d}, false},
        {"and a line", {first, a, b, line}, false},
        {"and a locked symbol, which is passed over", {first, a, b, locked}, true},
    };
    for (const auto& c : cases) {
        Drawing()->SelectAll(false);
        for (OVObjectId id : c.selection)
            Drawing()->SelectObject(true, id);
        // The menu's update pass and the accelerator are checked against the same expectation,
        // since the key must not get past a greyed item.
        EXPECT_EQ(EnabledInMenu(kUngroup), c.enabled) << c.name;
        Key('G', kLoopControl | kLoopShift);
        // groupId drops to 0 when the group is dissolved, so it must be 0 exactly in the enabled
        // rows.
        EXPECT_EQ(Record(a)->groupId == 0, c.enabled) << c.name << ": Ctrl+Shift+G";
        // Undo only where the group was dissolved, so the next row finds it again. In a grey row
        // nothing was posted, and an Undo would take back one of the groupings made before the
        // loop.
        if (c.enabled) {
            ASSERT_TRUE(GetCommandCenter().Undo(view_));
            ASSERT_EQ(Record(a)->groupId, first);
        }
    }
}

// A design that contained its own shape would contain itself without end, so the command must
// refuse that one shape and still accept others.
TEST_F(StructureEditMenu, ChangeShapeRefusesTheShapeInsideItsOwnDesign)
{
    OVShapeArray* shapes = Document()->GetShapeArray();
    const int32_t shape = shapes->NewShape();
    const int32_t other = shapes->NewShape();
    ASSERT_NE(shape, 0);
    ASSERT_NE(other, 0);
    // A shape's design is opened as a drawing whose number is the shape id less kShapeIdBase.
    ASSERT_TRUE(view_->SetDrawing(Document(), shape - OVShapeArray::kShapeIdBase));
    ASSERT_TRUE(view_->IsShapeEditing());
    const OVObjectId element = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    // The observer is global to the program, so the previous one is kept and put back at the end
    // of the case.
    const RefusalBeepObserver previous = SetRefusalBeepObserver(&CountRefusal);
    g_refusals = 0;

    Select({element});
    // Ctrl+K changes the selection to the shape chosen as palette tool, here the very shape being
    // edited.
    Document()->GetDefaults()->paletteTool = shape;
    Key('K', kLoopControl);
    // One beep, the old kind still in place and nothing to undo: the refusal comes before any
    // change is made.
    EXPECT_EQ(g_refusals, 1);
    EXPECT_EQ(Record(element)->kind, kKindRectangle);
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));

    // Another custom shape may stand in this design.
    Document()->GetDefaults()->paletteTool = other;
    Key('K', kLoopControl);
    // The count is still that of the first attempt, so the second one was not refused.
    EXPECT_EQ(g_refusals, 1);
    EXPECT_EQ(Record(element)->kind, other);
    SetRefusalBeepObserver(previous);
}

TEST_F(StructureEditMenu, WithoutADrawingOnlyThreeItemsAreGreyed)
{
    OVChartWindow loose; // no document, no drawing
    // An `enabled` of 0 means the handler greyed the item, and -1 that it never set the state. The
    // two loops keep these apart, because an item left alone is not the same as one disabled.
    for (UINT id : {kChangeShape, kEditPolygon, kDeleteLower})
        EXPECT_EQ(Update(id, &loose).enabled, 0) << id;
    for (UINT id : {kLock, kGroup, kDuplicate, kCreateLower, kOpenPolygon})
        EXPECT_EQ(Update(id, &loose).enabled, -1) << "left as it is: " << id;
}

// ---- Lower levels --------------------------------------------------------------------------

TEST_F(StructureEditMenu, CreateLowerLevelIsRenamedAndOpensTheLowerLevel)
{
    AfxProfile::WriteString("OVAppPrefs", "LowerLevelLines", "0");
    // The setting is remembered once read, so a new profile value takes effect only after this
    // call.
    ForgetLowerLevelLines();
    const OVObjectId symbol = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId text = AddObject(kKindText, VRect(100, 10, 130, 90));
    Select({symbol});
    RecordingUI ui = Update(kCreateLower);
    EXPECT_EQ(ui.enabled, 1);
    EXPECT_EQ(ui.text, "&Create Lower Level");
    Command(kCreateLower);
    // The command writes the new drawing's number into the symbol; 0 would mean that none was
    // made.
    const int32_t lower = Record(symbol)->lowerDrawing;
    ASSERT_NE(lower, 0) << "made on first use";
    EXPECT_TRUE(Document()->IsModified());
    ASSERT_TRUE(Document()->GetDrawing(lower)->FindWindow(true));
    HWND lowerFrame = Document()->GetDrawing(lower)->FindWindow(true)->GetParentFrameHandle();
    ::BringWindowToTop(Frame()->m_hWnd);
    // Makes sure that the lower window is not already in front, or the later check that it was
    // brought forward would prove nothing. GW_CHILD gives the topmost child of the parent window.
    ASSERT_NE(::GetWindow(::GetParent(lowerFrame), GW_CHILD), lowerFrame);

    ui = Update(kCreateLower);
    EXPECT_EQ(ui.enabled, 1);
    EXPECT_EQ(ui.text, "&Open Lower Level");
    Command(kCreateLower);
    // The same command id serves both texts: with a lower drawing present it must leave the number
    // alone and only show the window.
    EXPECT_EQ(Record(symbol)->lowerDrawing, lower) << "opened, not made again";
    EXPECT_EQ(::GetWindow(::GetParent(lowerFrame), GW_CHILD), lowerFrame) << "brought forward";

    Select({text});
    EXPECT_EQ(Update(kCreateLower).enabled, 0) << "text carries no lower level while LowerLevelLines is off";
    Select({symbol, text});
    EXPECT_EQ(Update(kCreateLower).enabled, 0);
}

TEST_F(StructureEditMenu, CreateLowerLevelIsGreyedInTheMasterPage)
{
    const int32_t master = Document()->MakeMasterPage();
    ASSERT_NE(master, 0);
    // The view has to show the master page before the symbol is added, so that the symbol belongs
    // to that page.
    ASSERT_TRUE(view_->SetDrawing(Document(), master));
    const OVObjectId symbol = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    Select({symbol});
    EXPECT_EQ(Update(kCreateLower).enabled, 0);
    EXPECT_EQ(Update(kDisplayNumbers).enabled, 0);
}

TEST_F(StructureEditMenu, DeleteLowerLevelDeletesWithoutAskingWhereClearAsks)
{
    const OVObjectId symbol = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    // This call records the owner in the new drawing; the symbol's own lowerDrawing is set by hand
    // afterwards to complete the link.
    const int32_t lower = Document()->NewDrawing(Drawing()->GetNumber(), symbol, false);
    ASSERT_NE(lower, 0);
    Record(symbol)->lowerDrawing = lower;
    Select({symbol});
    ASSERT_TRUE(Enabled(kDeleteLower));
    {
        // Had the command asked, the recorder would have answered Cancel. The inner scope ends
        // this recorder before the one for Clear begins its own count.
        MessageBoxRecorder boxes(IDCANCEL);
        Command(kDeleteLower);
        EXPECT_EQ(boxes.Count(), 0u);
    }
    EXPECT_EQ(Record(symbol)->lowerDrawing, 0);
    EXPECT_TRUE(Record(symbol)->IsListed());
    // Brings the lower level back, since Clear has something to ask about only if the symbol owns
    // one.
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(Record(symbol)->lowerDrawing, lower);

    MessageBoxRecorder boxes(IDCANCEL);
    Command(kClear);
    EXPECT_EQ(boxes.Count(), 1u) << "Clear asks about the lower level";
    EXPECT_TRUE(Record(symbol)->IsListed()) << "answered Cancel";
}

// ---- Ticks ----------------------------------------------------------------------------------

TEST_F(StructureEditMenu, OpenPolygonIsTickedOrGreyedByThePolygons)
{
    const OVObjectId open = AddObject(kKindPolygon, VRect(10, 10, 50, 90));
    const OVObjectId openToo = AddObject(kKindPolygon, VRect(10, 100, 50, 190));
    const OVObjectId closed = AddObject(kKindPolygon, VRect(100, 10, 150, 90));
    const OVObjectId rectangle = AddObject(kKindRectangle, VRect(100, 100, 150, 190));
    Record(open)->closedOutline = 0;
    Record(openToo)->closedOutline = 0;
    Record(closed)->closedOutline = 1;
    OVDocDefaults* defaults = Document()->GetDefaults();

    // The default matters only while nothing is selected. In the rows with polygons of one state
    // it is set to the opposite, so the expected tick can come only from the polygons.
    struct Case {
        const char* name;
        std::vector<OVObjectId> selection;
        uint8_t defaultClosed;
        // A `checked` of -1 means that the tick is not examined, which applies to the greyed rows.
        int enabled, checked;
    };
    const Case cases[] = {
        {"no selection, open default", {}, 0, 1, 1},
        {"no selection, closed default", {}, 1, 1, 0},
        {"two open polygons", {open, openToo}, 1, 1, 1},
        {"a closed polygon and a rectangle", {closed, rectangle}, 0, 1, 0},
        {"open and closed", {open, closed}, 0, 0, -1},
        {"no polygon", {rectangle}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        defaults->closedOutline = c.defaultClosed;
        Drawing()->SelectAll(false);
        for (OVObjectId id : c.selection)
            Drawing()->SelectObject(true, id);
        const RecordingUI ui = Update(kOpenPolygon);
        EXPECT_EQ(ui.enabled, c.enabled) << c.name;
        if (c.checked >= 0) {
            EXPECT_EQ(ui.checked, c.checked) << c.name;
        }
    }
    Select({closed});
    // The command turns the closed polygon into an open one, and the item's tick follows the
    // record.
    Command(kOpenPolygon);
    EXPECT_EQ(Record(closed)->closedOutline, 0);
    EXPECT_EQ(Update(kOpenPolygon).checked, 1);
}

TEST_F(StructureEditMenu, DisplayAndSuppressNumbersTickByTheNumberOrTheDefault)
{
    OVDocDefaults* defaults = Document()->GetDefaults();
    const int32_t shapeKind = kKindFirstCustomShape;
    const OVObjectId plain = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId shape = AddObject(kKindRectangle, VRect(100, 10, 150, 90));
    const OVObjectId other = AddObject(kKindRectangle, VRect(200, 10, 250, 90));
    // Only the kind in the record is changed, which is enough for the menu to treat the rectangle
    // as a custom shape.
    Record(shape)->kind = shapeKind; // read as a custom shape by the menu
    OVValue number = OVValue::FromInt(7);
    // The value exists but is hidden, so Suppress Numbers is ticked for this shape rather than
    // Display Numbers.
    number.SetHidden(true);
    // The field that holds symbol numbers is looked up by its data key, because its id belongs to
    // the document.
    const uint32_t field = uint32_t(Document()->GetDataKeyField(kKeySymbolNumber));
    ASSERT_TRUE(Document()->GetFieldsDatabase()->SetField(Record(shape)->fieldsRecord, field, &number, sizeof number));

    // With nothing selected the default for new symbols decides, and exactly one of the two items
    // is ticked: 1 ticks Display, 0 ticks Suppress.
    defaults->numberNewSymbols = 1;
    Select({});
    EXPECT_EQ(Update(kDisplayNumbers).checked, 1);
    EXPECT_EQ(Update(kSuppressNumbers).checked, 0);
    defaults->numberNewSymbols = 0;
    EXPECT_EQ(Update(kDisplayNumbers).checked, 0);
    EXPECT_EQ(Update(kSuppressNumbers).checked, 1);

    Select({shape});
    EXPECT_EQ(Update(kDisplayNumbers).checked, 0);
    EXPECT_EQ(Update(kSuppressNumbers).checked, 1) << "the number is hidden";
    EXPECT_EQ(Update(kSuppressNumbers).enabled, 1);
    Select({plain});
    EXPECT_EQ(Update(kDisplayNumbers).enabled, 0) << "no custom shape";
    // `other` is still a plain rectangle, so one custom shape in the selection is enough to enable
    // the item.
    Select({shape, other});
    const RecordingUI many = Update(kDisplayNumbers);
    EXPECT_EQ(many.enabled, 1);
    EXPECT_EQ(many.checked, 0);
}

TEST_F(StructureEditMenu, ViewOtherIsTickedAtAZoomThatNoPresetShows)
{
    // The view mode decides, not the number alone: 33 matches none of the presets here, yet under
    // fit-to-drawing the item stays unticked.
    const struct {
        int zoom;
        int mode;
        int checked;
    } cases[] = {{80, OVDrawingWindow::kZoomOther, 1},
                 {75, OVDrawingWindow::kZoom75, 0},
                 {200, OVDrawingWindow::kZoom200, 0},
                 {33, OVDrawingWindow::kZoomFitDrawing, 0}};
    for (const auto& c : cases) {
        // The mode is set first and the zoom second, so the row's zoom is the last value given to
        // the view.
        view_->SetViewMode(c.mode);
        view_->SetZoom(c.zoom);
        const RecordingUI ui = Update(kOtherZoom);
        EXPECT_EQ(ui.enabled, 1) << c.zoom;
        EXPECT_EQ(ui.checked, c.checked) << c.zoom;
    }
}

TEST_F(StructureEditMenu, ViewOtherAsksForTheZoomAndTicksItself)
{
    int shown = 0;
    // The handler plays the user: it types 80 and confirms. It captures `shown` by reference and
    // so must be replaced before the case ends.
    auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
        ++shown;
        EXPECT_EQ(templateId, 261);
        ::SetDlgItemTextA(dialog, OVOtherDlg::kEditId, "80");
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Command(kOtherZoom);
    ModalSeam::SetLiveDialogHandler(previous);
    // Exactly one dialog per command; a second one would also go through the handler and be
    // counted.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(view_->GetZoom(), 80);
    EXPECT_EQ(Update(kOtherZoom).checked, 1);
}

// ---- Commands ---------------------------------------------------------------------------------

TEST_F(StructureEditMenu, ArrangeCommandsActOnTheSelectionAndUndoRevertsThem)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = AddObject(kKindOval, VRect(10, 200, 50, 290));
    const OVObjectId c = AddObject(kKindOval, VRect(100, 200, 150, 290));

    // Each command is undone before the next, so every step starts from the same drawing and its
    // expected values stand on their own.
    Select({a});
    Command(kLock);
    EXPECT_TRUE(Record(a)->IsLocked());
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_FALSE(Record(a)->IsLocked());

    Select({a});
    Command(kBringToFront);
    // The front object is last in the list, so a moves from first to last while b and c keep their
    // order.
    EXPECT_EQ(Listed(), (std::vector<OVObjectId>{b, c, a}));
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(Listed(), (std::vector<OVObjectId>{a, b, c}));

    Select({a});
    Command(kRotate);
    // VRect takes top, left, bottom, right, so {10, 10, 50, 90} is 40 high and 80 wide; after the
    // quarter turn the height is the former width, 80.
    EXPECT_EQ(Record(a)->bounds.Height(), 80) << "turned a quarter";
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(Record(a)->bounds, VRect(10, 10, 50, 90));

    const OVObjectId group = Group({b, c});
    ASSERT_NE(group, 0);
    EXPECT_EQ(Record(b)->groupId, group);
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(Record(b)->groupId, 0);
}

TEST_F(StructureEditMenu, ACommandWhoseInitFailsPostsNothing)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    Select({a});
    Command(kGroup); // one object makes no group
    // The selection still holds a lone rectangle, so there is no group to dissolve either.
    Command(kUngroup);
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
    EXPECT_EQ(Drawing()->FindObjectOfKind(kKindGroup, kFilterAllListed), 0);
}

TEST_F(StructureEditMenu, EditPolygonStartsThePolygonEditorOnlyOnAPolygon)
{
    const OVObjectId rectangle = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId polygon = AddObject(kKindPolygon, VRect(100, 100, 160, 200));
    // A polygon's corners are kept by the manager of the line symbols, under the polygon's fields
    // record, so it is fetched by the connecting line's kind.
    auto* lines = static_cast<LineSymbolManager*>(Document()->GetSymbolManager(kKindConnectingLine));
    // A triangle that fills the polygon's bounds: the first coordinate runs from 100 to 160 and
    // the second from 100 to 200, as in its VRect.
    const OVLinePoint corners[] = {{100, 150}, {160, 200}, {160, 100}};
    ASSERT_TRUE(lines->SetPathPoints(Record(polygon)->fieldsRecord, corners, 3));
    Select({rectangle});
    Command(kEditPolygon);
    // The rectangle is tried first, while no editor exists, so a null result shows that the
    // command started none.
    EXPECT_EQ(view_->GetPolygonEditor(), nullptr);
    Select({polygon});
    Command(kEditPolygon);
    EXPECT_NE(view_->GetPolygonEditor(), nullptr);
    // The editor is still active after the check, so the case ends it before the fixture takes the
    // view down.
    view_->EndPolygonEdit();
}

// ---- Duplicate ---------------------------------------------------------------------------------

class DuplicateCommand : public StructureEditMenu {
protected:
    void SetUp() override
    {
        StructureEditMenu::SetUp();
        // A copy is placed one grid step down and to the right, so every expected position in
        // these cases is the original plus 12.
        Document()->GetDefaults()->gridHeight = 12;
        Document()->GetDefaults()->gridWidth = 12;
    }
    // The listed objects that are not among `before`.
    std::vector<OVObjectId> NewSince(const std::vector<OVObjectId>& before) const
    {
        // Keeps the order of Listed, so the copies come back to front and, for plain symbols, in
        // the order of their originals.
        std::vector<OVObjectId> made;
        for (OVObjectId id : Listed())
            if (std::find(before.begin(), before.end(), id) == before.end())
                made.push_back(id);
        return made;
    }
    OVObjectId ConnectedLine(OVObjectId from, OVObjectId to, VRect bounds)
    {
        const OVObjectId line = AddObject(kKindConnectingLine, bounds);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
        // failure the unconnected line is still returned.
        EXPECT_TRUE(Drawing()->ConnectLine(line, from, Record(from)->bounds, to, Record(to)->bounds));
        return line;
    }
};

TEST_F(DuplicateCommand, CopiesGoOneGridStepAwayWithoutTheClipboardAndUndoRemovesThem)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(50, 100, 90, 180));
    const OVObjectId b = AddObject(kKindOval, VRect(120, 160, 170, 240));
    // Not selected, so a third new object would show that more than the selection was copied.
    const OVObjectId unselected = AddObject(kKindOval, VRect(300, 10, 340, 90));
    (void)unselected;
    const std::vector<OVObjectId> before = Listed();
    // Other programs on the desktop change the clipboard too: a duplication
    // during which its change count moved is undone and tried again; one that
    // goes through the clipboard moves it every time.
    bool clipboardUntouched = false;
    // One quiet attempt is enough to prove the point, and after 20 disturbed ones the case fails.
    for (int attempt = 0; attempt < 20 && !clipboardUntouched; ++attempt) {
        if (attempt > 0) {
            // The previous attempt's copies must be gone, or they would be counted among the new
            // objects.
            ASSERT_TRUE(GetCommandCenter().Undo(view_));
            ASSERT_EQ(Listed(), before);
        }
        // Selected anew each time because a duplication leaves its copies selected instead of the
        // originals.
        Select({a, b});
        // Windows raises this number whenever the clipboard's contents change, so an equal value
        // afterwards means that nothing was written to it.
        const DWORD clipboard = ::GetClipboardSequenceNumber();
        Command(kDuplicate);
        clipboardUntouched = ::GetClipboardSequenceNumber() == clipboard;
    }
    EXPECT_TRUE(clipboardUntouched) << "the clipboard changed with every duplication";
    const std::vector<OVObjectId> made = NewSince(before);
    // Fatal, because the checks that follow index into `made`.
    ASSERT_EQ(made.size(), 2u);
    // Both coordinates move by 12: {50, 100, 90, 180} becomes {62, 112, 102, 192}.
    EXPECT_EQ(Record(made[0])->bounds, VRect(62, 112, 102, 192));
    EXPECT_EQ(Record(made[1])->bounds, VRect(132, 172, 182, 252));
    EXPECT_EQ(Record(made[1])->kind, kKindOval);
    EXPECT_TRUE(Record(made[0])->IsSelected());
    EXPECT_FALSE(Record(a)->IsSelected()) << "the copies are the new selection";

    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(Listed(), before);
}

TEST_F(DuplicateCommand, TheCopyOfALockedSymbolIsUnlocked)
{
    const OVObjectId locked = AddObject(kKindRectangle, VRect(50, 100, 90, 180));
    const OVObjectId open = AddObject(kKindOval, VRect(120, 160, 170, 240));
    Record(locked)->flags |= OVObjectRecord::kLocked;
    const std::vector<OVObjectId> before = Listed();
    Select({locked, open});
    // Unlike Group or Change Shape, Duplicate leaves its originals alone, so a locked symbol in
    // the selection does not grey it.
    ASSERT_TRUE(EnabledInMenu(kDuplicate));
    Key('D', kLoopControl);
    const std::vector<OVObjectId> made = NewSince(before);
    // Two copies show that the locked symbol was not passed over.
    ASSERT_EQ(made.size(), 2u);
    for (OVObjectId id : made)
        EXPECT_FALSE(Record(id)->IsLocked()) << "copy " << id;
    EXPECT_EQ(Record(made[0])->bounds, VRect(62, 112, 102, 192)) << "the locked symbol's copy";
    EXPECT_TRUE(Record(locked)->IsLocked()) << "the original stays locked";
}

TEST_F(DuplicateCommand, ACopyKeepsItsUserFieldValues)
{
    // A deleted field before the one in use gives the field another id in
    // the transfer document than here.
    VDBAccess* fields = Document()->GetFieldsDatabase();
    // This field takes an id before Cost is made and is deleted again, so Cost does not have the
    // id it would get in a document without that gap. A copy that carried the bare id across would
    // lose the value.
    const uint32_t gone = fields->NewField();
    fields->SetFieldType(gone, kFieldText);
    fields->SetFieldName(gone, "Gone");
    const uint32_t cost = fields->NewField();
    fields->SetFieldType(cost, kFieldNumber);
    fields->SetFieldName(cost, "Cost");
    ASSERT_TRUE(fields->DeleteField(gone));
    const OVObjectId a = AddObject(kKindRectangle, VRect(50, 100, 90, 180));
    const uint8_t value[12] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 42};
    // Written and read back as 12 raw bytes, so the comparison does not depend on how a value is
    // interpreted.
    ASSERT_TRUE(fields->SetField(Record(a)->fieldsRecord, cost, value, 12));
    const std::vector<OVObjectId> before = Listed();
    Select({a});

    Command(kDuplicate);
    const std::vector<OVObjectId> made = NewSince(before);
    ASSERT_EQ(made.size(), 1u);
    uint8_t back[12] = {};
    // GetField returns the number of bytes it delivered; together with the zeroed buffer this
    // tells a missing value from a copied one.
    EXPECT_EQ(fields->GetField(Record(made[0])->fieldsRecord, cost, back, 12), 12u);
    EXPECT_EQ(std::memcmp(back, value, 12), 0);
}

TEST_F(DuplicateCommand, ALineLeftBehindDoesNotMoveTheCopiesAway)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(50, 100, 90, 180));
    const OVObjectId b = AddObject(kKindRectangle, VRect(50, 300, 90, 380));
    const OVObjectId distant = AddObject(kKindRectangle, VRect(10, 10, 30, 40));
    // Not selected itself, but both its ends are, so it is copied along with them.
    const OVObjectId joined = ConnectedLine(a, b, VRect(70, 180, 71, 300));
    // Selected, but its far end is not: it stays behind, and it lies
    // further up and left than anything that is copied.
    const OVObjectId behind = ConnectedLine(distant, a, VRect(20, 40, 70, 100));
    const std::vector<OVObjectId> before = Listed();
    // Counting `behind`, the selection would begin at 20, 40 instead of 50, 100, so an offset
    // measured from it would put the copies in the wrong place.
    Select({a, b, behind});

    Command(kDuplicate);
    const std::vector<OVObjectId> made = NewSince(before);
    ASSERT_EQ(made.size(), 3u) << "two symbols and the line between them";
    // The positions are looked up in any order, since a line is among the copies and its place in
    // the list is not part of the check.
    std::vector<VRect> rects;
    for (OVObjectId id : made)
        rects.push_back(Record(id)->bounds);
    // The symbols still move by exactly 12: {50, 100} to {62, 112} here, and {50, 300} to {62,
    // 312} for the other.
    EXPECT_NE(std::find(rects.begin(), rects.end(), VRect(62, 112, 102, 192)), rects.end());
    EXPECT_NE(std::find(rects.begin(), rects.end(), VRect(62, 312, 102, 392)), rects.end());
    (void)joined;
}

} // namespace
