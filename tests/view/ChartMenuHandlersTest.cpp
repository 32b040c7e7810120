// The chart view's remaining menu items: which are enabled for what is
// selected and what the view shows (an ordinary drawing, the master page, a
// shape being edited), the pen steps, the corner size, Choose Symbol on
// Palette and the dialogs the items open.
#include "ChartViewFixture.h"

#include "commands/OVDrawingAttrDlg.h"
#include "commands/OVFindReplaceDlg.h"
#include "commands/OVNoteCardTitleDlg.h"
#include "commands/OVShowHierarchyDlg.h"
#include "foundation/VCommandCenter.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "model/OVDataKey.h"
#include "model/VDBAccess.h"
#include "shell/OVApp.h"
#include "shell/OVOtherDlg.h"
#include "support/LoopInput.h"
#include "support/MessageBoxRecorder.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "symbols/OVShapePaletteBar.h"
#include "view/OVCommandMakers.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kBiggerPen = 32895, kSmallerPen = 32051, kLineDistance = 32060, kCorners = 32122;
constexpr UINT kAlignSymbols = 32077, kAlignAgain = 32078, kAlignToGrid = 32079;

// Opens a view with fixed defaults and offers two ways to test an item: EnabledInMenu asks the
// update pass for its state, and DialogsOf runs an action and reports what it opened. Tests use
// both, since a greyed item should also do nothing when its command or key arrives anyway.
class ChartMenuHandlers : public ChartViewTest {
protected:
    ChartMenuHandlers() { recording = false; }
    void SetUp() override
    {
        ChartViewTest::SetUp();
        // Runs after the base fixture is set up and before the view exists, for derived fixtures
        // that must prepare something the view may need while it is created.
        BeforeView();
        GetCommandCenter().Init();
        OVCommandMakers::Reset();
        ASSERT_TRUE(NewView());
        OVDocDefaults* defaults = Document()->GetDefaults();
        defaults->autoChart = 0;
        defaults->starBurst = 0;
        defaults->askDrawingTitle = 0;
    }
    void TearDown() override
    {
        ModalSeam::SetLiveDialogHandler(nullptr);
        // The palette is a local of one test and is already destroyed here, so the centre must not
        // keep its pointer.
        GetCommandCenter().SetShapePalette(nullptr);
        GetCommandCenter().Init();
        ChartViewTest::TearDown();
    }
    virtual void BeforeView() {}
    // Whether the main frame's update pass leaves the menu item enabled.
    bool EnabledInMenu(UINT id)
    {
        // A throwaway menu with this single item is enough, because the update pass finds the item
        // by its id.
        HMENU popup = ::CreatePopupMenu();
        ::AppendMenuA(popup, MF_STRING, id, "item");
        mainFrame->UpdateMenuItems(popup, mainFrame, true);
        // Tests the grey bit alone. GetMenuState returns -1 for an id that is not in the menu,
        // which has that bit set too, so a missing item counts as greyed.
        const bool enabled = !(::GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED);
        ::DestroyMenu(popup);
        return enabled;
    }
    // The templates of the dialogs a menu item (or key) showed; each is cancelled
    // unless `steps` ends it.
    std::vector<int> DialogsOf(const std::function<void()>& action,
                               const std::function<void(HWND)>& steps = nullptr)
    {
        std::vector<int> shown;
        // The handler refers to locals of this call, so it has to be removed before the function
        // returns.
        ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
            shown.push_back(templateId);
            if (steps)
                steps(dialog);
            // The steps may already have closed the dialog, so Cancel goes out only while the
            // window exists. A dialog left open would keep the action from returning.
            if (::IsWindow(dialog))
                ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        action();
        ModalSeam::SetLiveDialogHandler(nullptr);
        // Carries out what the action or its dialog left pending, so callers can check the result
        // at once. The handler is already gone, so a dialog opened from here would not be in the
        // list.
        GetCommandCenter().RunPendingCommands();
        return shown;
    }
    void SetNotecard(OVObjectId id, const std::string& text)
    {
        VDBAccess* fields = Document()->GetFieldsDatabase();
        // The length is passed without the closing null, so the field holds just the characters of
        // the text.
        fields->SetField(Record(id)->fieldsRecord, uint32_t(Document()->GetDataKeyField(kKeyNoteCard)), text.data(),
                         uint32_t(text.size()));
    }
};

// ---- Enabling -----------------------------------------------------------------------------

TEST_F(ChartMenuHandlers, TheUsualItemsAreGreyedInTheMasterPageAndInAShapeBeingEdited)
{
    const struct {
        UINT id;
        // Whether the item stays enabled in all three views; Line Distance is the contrast to the
        // four that do not.
        bool always;
    } items[] = {
        {OVChartWindow::kDrawingAttributesCommand, false}, {OVChartWindow::kRenumberCommand, false},
        {OVChartWindow::kSetNextNumberCommand, false},     {OVChartWindow::kShowHierarchyCommand, false},
        {kLineDistance, true},
    };
    // Kept now, because the loop below switches the view to other drawings.
    const int32_t top = view_->GetDrawingNumber();
    const int32_t master = Document()->MakeMasterPage();
    OVShapeArray* shapes = Document()->GetShapeArray();
    const int32_t shape = shapes->NewShape();
    ASSERT_NE(0, master);
    ASSERT_NE(0, shape);
    const struct {
        const char* name;
        // The number SetDrawing takes; for a shape that is its id less kShapeIdBase.
        int32_t drawing;
        bool ordinary;
    } views[] = {{"ordinary", top, true}, {"master page", master, false},
                 {"shape", shape - OVShapeArray::kShapeIdBase, false}};
    for (const auto& shown : views) {
        ASSERT_TRUE(view_->SetDrawing(Document(), shown.drawing));
        for (const auto& item : items) {
            SCOPED_TRACE(std::string(shown.name) + " " + std::to_string(item.id));
            // For example, Renumber on the master page gives false or false, so it must be greyed,
            // while Line Distance there gives true.
            EXPECT_EQ(item.always || shown.ordinary, EnabledInMenu(item.id));
            // A command that comes all the same opens nothing where it is greyed.
            if (!item.always && !shown.ordinary) {
                // Sent straight to the view, so the grey menu item is not what holds the command
                // back.
                EXPECT_TRUE(DialogsOf([&] { ::SendMessageA(view_->m_hWnd, WM_COMMAND, item.id, 0); }).empty());
            }
        }
    }
}

TEST_F(ChartMenuHandlers, ASymbolAndALineDisableTheAlignItemsButNotAlignToGrid)
{
    const OVObjectId symbol = AddObject(kKindRectangle, VRect(20, 20, 60, 100));
    const OVObjectId other = AddObject(kKindRectangle, VRect(20, 200, 60, 280));
    // Runs from the right edge of the first symbol, h 100, to the left edge of the second, h 200,
    // halfway down both.
    const OVObjectId line = AddObject(kKindConnectingLine, VRect(40, 100, 41, 200));
    // Gives Align Again something to repeat, so that its greying below is due to the selection and
    // not to a missing earlier alignment.
    GetCommandCenter().SetLastAlignment(1028);
    Select({symbol, line});
    EXPECT_FALSE(EnabledInMenu(kAlignSymbols));
    EXPECT_FALSE(EnabledInMenu(kAlignAgain));
    EXPECT_TRUE(EnabledInMenu(kAlignToGrid));
    // Catches message boxes, which DialogsOf does not list; the key must bring up neither kind.
    MessageBoxRecorder boxes;
    EXPECT_TRUE(DialogsOf([&] { PressKeyThroughLoop(app, view_->m_hWnd, 'Y', kLoopControl); }).empty())
        << "Ctrl+Y is greyed too";
    EXPECT_TRUE(boxes.Requests().empty());
    // With the line swapped for a second symbol both align items come back, which shows that the
    // line was the reason.
    Select({symbol, other});
    EXPECT_TRUE(EnabledInMenu(kAlignSymbols));
    EXPECT_TRUE(EnabledInMenu(kAlignAgain));
}

TEST_F(ChartMenuHandlers, BiggerAndSmallerPenStepTheCommonWidth)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(20, 20, 60, 100));
    const OVObjectId b = AddObject(kKindOval, VRect(20, 200, 60, 280));
    // The cases include both ends of the range: 3 to 4 at the top and 1 to 0 at the bottom.
    const struct {
        UINT id;
        int32_t from, to;
    } cases[] = {
        {kBiggerPen, 0, 1}, {kBiggerPen, 2, 3}, {kBiggerPen, 3, 4}, {kSmallerPen, 4, 3},
        {kSmallerPen, 2, 1}, {kSmallerPen, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " from " + std::to_string(c.from));
        Record(a)->penWidth = Record(b)->penWidth = c.from;
        Select({a, b});
        // The width was written straight into the records, so the drawing's summary is marked
        // stale before the item's state is asked for.
        Drawing()->summaryStale = 1;
        ASSERT_TRUE(EnabledInMenu(c.id));
        Command(c.id);
        EXPECT_EQ(c.to, Record(a)->penWidth);
        EXPECT_EQ(c.to, Record(b)->penWidth);
        Drawing()->summaryStale = 1;
        // At the end of the range the item must grey itself: after 3 to 4 Bigger is disabled,
        // after 2 to 3 it is still enabled. For Smaller the end is 0.
        EXPECT_EQ(c.to != (c.id == kBiggerPen ? 4 : 0), EnabledInMenu(c.id));
    }
    // Widths that differ have no step.
    Record(a)->penWidth = 1;
    Record(b)->penWidth = 2;
    Drawing()->summaryStale = 1;
    EXPECT_FALSE(EnabledInMenu(kBiggerPen));
    EXPECT_FALSE(EnabledInMenu(kSmallerPen));
    EXPECT_EQ(0, Update(kBiggerPen).checked) << "never checked";
    // Without a selection the default pen steps.
    Drawing()->SelectAll(false);
    Document()->GetDefaults()->penWidth = 2;
    Drawing()->summaryStale = 1;
    Command(kBiggerPen);
    EXPECT_EQ(3, Document()->GetDefaults()->penWidth);
}

TEST_F(ChartMenuHandlers, RoundRectCornersWantsARoundRectangleOrNothingSelected)
{
    const OVObjectId rectangle = AddObject(kKindRectangle, VRect(20, 20, 60, 100));
    const OVObjectId other = AddObject(kKindRectangle, VRect(20, 200, 60, 280));
    const OVObjectId round = AddObject(kKindRoundRect, VRect(120, 20, 160, 100));
    Select({rectangle, other});
    EXPECT_FALSE(EnabledInMenu(kCorners));
    EXPECT_TRUE(DialogsOf([&] { ::SendMessageA(view_->m_hWnd, WM_COMMAND, kCorners, 0); }).empty());
    // One round rectangle among the selected objects is enough; the plain one beside it does not
    // matter.
    Select({rectangle, round});
    EXPECT_TRUE(EnabledInMenu(kCorners));
    // The plain rectangle stays unlocked, so this also shows that an editable object of another
    // kind does not enable the item.
    Record(round)->flags |= OVObjectRecord::kLocked;
    EXPECT_FALSE(EnabledInMenu(kCorners)) << "a locked one is not editable";
    Drawing()->SelectAll(false);
    EXPECT_TRUE(EnabledInMenu(kCorners));
    // No object is selected at this point, so the 14 typed here goes to the document's defaults.
    const std::vector<int> shown = DialogsOf([&] { Command(kCorners); }, [](HWND dialog) {
        ::SetDlgItemTextA(dialog, OVOtherDlg::kEditId, "14");
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ((std::vector<int>{int(OVOtherDlg::kTemplateId)}), shown);
    // The corner size is the low 16 bits of the value, so the rest is masked off before comparing
    // with 14.
    EXPECT_EQ(14, Document()->GetDefaults()->cornerRounding & 0xFFFF) << "the default corner size";
}

TEST_F(ChartMenuHandlers, LineDistanceOpensTheOtherDialog)
{
    EXPECT_TRUE(EnabledInMenu(kLineDistance));
    std::string caption;
    // The caption is read while the dialog is open, since it is cancelled right after this step.
    // It is needed because Corners opens the same template, so the template id alone cannot tell
    // the two apart.
    const std::vector<int> shown = DialogsOf([&] { Command(kLineDistance); }, [&](HWND dialog) {
        char text[64] = {};
        ::GetWindowTextA(dialog, text, sizeof text);
        caption = text;
    });
    EXPECT_EQ((std::vector<int>{int(OVOtherDlg::kTemplateId)}), shown);
    EXPECT_EQ("Line Distance", caption);
}

TEST_F(ChartMenuHandlers, ChooseSymbolOnPaletteMakesTheSelectedKindTheTool)
{
    OVShapePaletteBar palette; // no window: it only keeps its current tool
    palette.SelectTool(kKindSelectionTool);
    GetCommandCenter().SetShapePalette(&palette);
    OVShapeArray* shapes = Document()->GetShapeArray();
    // The shapes have to be added before GetShapeAt can supply one as the custom kind below.
    ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kAllBuiltInShapes));
    const int32_t custom = shapes->GetShapeAt(1);
    const struct {
        int32_t kind;
        bool tool;
    } cases[] = {
        {kKindText, true},     {kKindConnectingLine, true}, {kKindLine, true},     {kKindPolygon, true},
        {kKindRectangle, true}, {kKindRoundRect, true},     {kKindOval, true},     {custom, true},
        {kKindMetafile, false}, {kKindBitmap, false},       {kKindGroup, false},   {kKindReserved3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const OVObjectId id = AddObject(c.kind, VRect(20, 20, 60, 100));
        Select({id});
        // Back to the selection tool in each round, so that a tool left by the previous case
        // cannot pass for this one's result.
        palette.SelectTool(kKindSelectionTool);
        EXPECT_EQ(c.tool, EnabledInMenu(OVChartWindow::kChooseOnPaletteCommand));
        PressKeyThroughLoop(app, view_->m_hWnd, 'Q', kLoopControl);
        // An oval must become the current tool, while for a bitmap the greyed key leaves the
        // selection tool in place.
        EXPECT_EQ(c.tool ? c.kind : int32_t(kKindSelectionTool), palette.CurrentTool());
        Drawing()->DeleteObject(id);
    }
    const OVObjectId a = AddObject(kKindRectangle, VRect(20, 20, 60, 100));
    const OVObjectId b = AddObject(kKindOval, VRect(20, 200, 60, 280));
    Select({a, b});
    EXPECT_FALSE(EnabledInMenu(OVChartWindow::kChooseOnPaletteCommand)) << "only for one";
}

TEST_F(ChartMenuHandlers, ChangeNotecardTitleWantsOneSelectedSymbolWithANotecard)
{
    const OVObjectId with = AddObject(kKindRectangle, VRect(20, 20, 60, 100));
    const OVObjectId without = AddObject(kKindRectangle, VRect(20, 200, 60, 280));
    SetNotecard(with, "Some notes");
    Select({without});
    EXPECT_FALSE(EnabledInMenu(OVChartWindow::kNotecardTitleCommand));
    // One of the two has a notecard, yet the item stays greyed: it needs a single symbol.
    Select({with, without});
    EXPECT_FALSE(EnabledInMenu(OVChartWindow::kNotecardTitleCommand));
    Select({with});
    EXPECT_TRUE(EnabledInMenu(OVChartWindow::kNotecardTitleCommand));
    const std::vector<int> shown = DialogsOf([&] { Command(OVChartWindow::kNotecardTitleCommand); }, [](HWND dialog) {
        ::SetDlgItemTextA(dialog, OVNoteCardTitleDlg::kTitleEdit, "Plans");
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ((std::vector<int>{int(OVNoteCardTitleDlg::kTemplateId)}), shown);
    // Read back from the document, so this shows that OK stored the title and not just that the
    // dialog took the text.
    EXPECT_EQ("Plans", OVNoteCardTitleDlg::ReadTitle(*Document(), view_->GetDrawingNumber(), with));
}

TEST_F(ChartMenuHandlers, DrawingAttributesSetNextNumberAndShowHierarchyOpenTheirDialogs)
{
    // Comparing the whole list also shows that exactly one dialog opened. DialogsOf cancels each
    // of the three.
    EXPECT_EQ((std::vector<int>{106}), DialogsOf([&] { Command(OVChartWindow::kSetNextNumberCommand); }));
    EXPECT_EQ((std::vector<int>{int(OVDrawingAttrDlg::kTemplateId)}),
              DialogsOf([&] { Command(OVChartWindow::kDrawingAttributesCommand); }));
    EXPECT_EQ((std::vector<int>{int(OVShowHierarchyDlg::kTemplateId)}),
              DialogsOf([&] { Command(OVChartWindow::kShowHierarchyCommand); }));
}

} // namespace

namespace {

// With the program's application object, which keeps the last search.
class FindMenuItems : public ChartMenuHandlers {
protected:
    // The hook is used because SetUp of the base class creates the view, and the application has
    // to know its main window by then.
    void BeforeView() override { program.m_pMainWnd = mainFrame; }
    void SetUp() override
    {
        ChartMenuHandlers::SetUp();
        // Counts the beeps instead of sounding them. The handler refers to this object, so
        // TearDown puts the previous one back first.
        previousBeep = ShellSeam::SetBeepHandler([this](UINT) { ++beeps; });
    }
    void TearDown() override
    {
        ShellSeam::SetBeepHandler(previousBeep);
        // The main frame belongs to the base fixture, so the pointer is dropped before that
        // fixture is torn down.
        program.m_pMainWnd = nullptr;
        ChartMenuHandlers::TearDown();
    }

    OVApp program; // made after the fixture's application: it is the program's
    int beeps = 0;
    ShellSeam::BeepHandler previousBeep;
};

TEST_F(FindMenuItems, CtrlFOpensFindAndReplaceAndF3RepeatsTheLastSearch)
{
    AddObject(kKindRectangle, VRect(20, 20, 60, 100));
    EXPECT_TRUE(EnabledInMenu(OVChartWindow::kFindCommand));
    EXPECT_EQ((std::vector<int>{int(OVFindReplaceDlg::kTemplateId)}),
              DialogsOf([&] { PressKeyThroughLoop(app, view_->m_hWnd, 'F', kLoopControl); }));
    // The Find dialog above was cancelled, and that does not count as a search to repeat.
    EXPECT_FALSE(EnabledInMenu(OVChartWindow::kFindAgainCommand)) << "nothing searched yet";
    EXPECT_TRUE(DialogsOf([&] { PressKeyThroughLoop(app, view_->m_hWnd, VK_F3); }).empty());
    // F3 on a greyed item must not search at all; a search without a match would have beeped.
    EXPECT_EQ(0, beeps);
    // Sets the last search by hand, in place of a run through the dialog, with a text that the one
    // empty rectangle does not contain.
    program.m_hasLastFind = true;
    program.m_pszLastFind = "nowhere";
    EXPECT_TRUE(EnabledInMenu(OVChartWindow::kFindAgainCommand));
    EXPECT_TRUE(DialogsOf([&] { PressKeyThroughLoop(app, view_->m_hWnd, VK_F3); }).empty());
    // The single beep is the sign that F3 did search this time, since no dialog opens in either
    // case.
    EXPECT_EQ(1, beeps) << "searched again, found nowhere";
}

} // namespace
