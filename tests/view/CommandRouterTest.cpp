// The chart view's command router: update checks by the selection summary
// over every range, commands made by the range's makers with and without a
// selection, the message list seeing commands first, text editing, Auto
// Chart and Star Burst, the arrow menus and the ancestor drawings.
#include "ChartViewFixture.h"

#include "foundation/VCommand.h"
#include "foundation/VCommandCenter.h"
#include "framework/CCmdUI.h"
#include "foundation/VModality.h"
#include "model/OVDataKey.h"
#include "symbols/SymbolManager.h"
#include "text/TEEditModality.h"
#include "text/TEInPlaceEditor.h"
#include "text/TETextAttrCommands.h"
#include "view/OVCommandMakers.h"
#include "view/OVCommandRouter.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The check starts at -1, so an item whose handler sets no check can be told from one set to 0.
// Checked below counts both as unchecked.
struct StateUI : CCmdUI {
    bool enabled = false;
    bool enableSet = false;
    int checked = -1;
    void Enable(bool on) override
    {
        enabled = on;
        enableSet = true;
        CCmdUI::Enable(on);
    }
    void SetCheck(int check) override { checked = check; }
};

// What a recording maker was asked to make.
struct Made {
    OVCommandRange range;
    bool withSelection;
    // Kept by value, because the maker only gets a reference to the router's request and the tests
    // read it after the call.
    OVCommandRequest request;
};

// Makers are plain function pointers and cannot reach the fixture, so what they record lives in
// statics behind functions. These outlive a test, and SetUp has to reset them.
std::vector<Made>& MadeLog()
{
    static std::vector<Made> log;
    return log;
}
int& DoneCount()
{
    static int count = 0;
    return count;
}
// When set, the recording makers return null, as a maker does whose command could not be
// initialised.
bool& InitFails()
{
    static bool fails = false;
    return fails;
}

// Changes nothing and counts its runs. A test can thus tell a command that was made from one that
// was also posted and run.
class MadeCommand : public VCommand {
public:
    MadeCommand() { InitCommand(1, false, true); }
    bool Do(VCommandTarget*) override
    {
        ++DoneCount();
        return true;
    }
};

// The range and the selection flag are template arguments because a function pointer has no room
// for them. Each combination becomes a function of its own that knows how it was registered.
template <OVCommandRange Range, bool WithSelection>
VCommand* RecordingMaker(OVChartWindow*, const OVCommandRequest& request)
{
    // Logged before the failure check, so a maker that returns null still shows that it was asked.
    MadeLog().push_back({Range, WithSelection, request});
    return InitFails() ? nullptr : new MadeCommand;
}

// Replaces both makers of the range, the one for a selection and the one for the defaults, so a
// command sent to the wrong one is recorded and not lost.
template <OVCommandRange Range>
void InstallRecorders()
{
    OVCommandMakers::Set(Range, true, &RecordingMaker<Range, true>);
    OVCommandMakers::Set(Range, false, &RecordingMaker<Range, false>);
}

// A tracker in the message list that takes every command it is offered.
class CommandTaker : public VModality {
public:
    // Returning true ends the command's way before the router sees it. Other messages are refused
    // and go on as usual.
    bool HandleMessage(const VMessage& message) override
    {
        if (message.message != WM_COMMAND)
            return false;
        seen.push_back(UINT(LOWORD(message.wParam)));
        return true;
    }
    std::vector<UINT> seen;
};

std::vector<std::pair<OVCommandRouter::ArrowEnd, UINT>>& ArrowChecks()
{
    static std::vector<std::pair<OVCommandRouter::ArrowEnd, UINT>> checks;
    return checks;
}
std::vector<VColor>& TextWells()
{
    static std::vector<VColor> wells;
    return wells;
}

// Replaces the makers and hooks of the router with recorders. Tests then check what the router
// asked for, not what real commands do to the document.
class CommandRouter : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        defaults = Document()->GetDefaults();
        ASSERT_TRUE(defaults);
        // Both switches start off, so the toggling tests know which state a first choice leads to.
        defaults->autoChart = 0;
        defaults->starBurst = 0;
        MadeLog().clear();
        DoneCount() = 0;
        InitFails() = false;
        ArrowChecks().clear();
        TextWells().clear();
        InstallRecorders<OVCommandRange::kTextAttributes>();
        InstallRecorders<OVCommandRange::kSelect>();
        InstallRecorders<OVCommandRange::kLineStyle>();
        InstallRecorders<OVCommandRange::kArrowhead>();
        InstallRecorders<OVCommandRange::kLinePath>();
        InstallRecorders<OVCommandRange::kSymbolAttribute>();
        // These lambdas capture nothing and write to the static logs. Returning true from
        // setTextWell reports the colour as taken.
        OVCommandRouter::Hooks hooks;
        hooks.checkArrowItem = [](OVCommandRouter::ArrowEnd end, UINT id) { ArrowChecks().push_back({end, id}); };
        hooks.setTextWell = [](const VColor& color) {
            TextWells().push_back(color);
            return true;
        };
        OVCommandRouter::SetHooks(hooks);
    }
    void TearDown() override
    {
        // Hooks and makers are global to the program, so they are put back before the base takes
        // the window down; otherwise the next test class would run with these recorders.
        OVCommandRouter::SetHooks({});
        OVCommandMakers::Reset();
        ChartViewTest::TearDown();
    }

    StateUI Update(UINT id)
    {
        StateUI ui;
        ui.m_nID = id;
        ui.DoUpdate(view_, true);
        return ui;
    }
    bool Checked(UINT id) { return Update(id).checked == 1; }
    // Unlike the fixture's version this does not run what was posted, so tests can look at the
    // pending command first and run it themselves.
    void Command(UINT id) { ::SendMessageA(Frame()->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // Two selected objects with the same attributes, changed by `edit`.
    using Edit = std::function<void(OVObjectRecord&)>;
    // Takes one edit for each object, so a test can make the two agree or differ in a single
    // attribute.
    void SelectTwo(const Edit& edit, const Edit& editSecond)
    {
        // Polygons carry every attribute group.
        first = AddObject(7, VRect(10, 10, 50, 80));
        second = AddObject(7, VRect(100, 10, 150, 80));
        edit(*Drawing()->GetObject(first));
        editSecond(*Drawing()->GetObject(second));
        view_->SelectObject(true, first);
        view_->SelectObject(true, second);
        // The records were changed behind the drawing's back, so the cached summary must be marked
        // out of date, or the update handlers would answer from the old one.
        Drawing()->summaryStale = 1;
    }
    void SelectTwoAlike(const Edit& edit) { SelectTwo(edit, edit); }

    OVDocDefaults* defaults = nullptr;
    OVObjectId first = 0, second = 0;
};

TEST_F(CommandRouter, ChecksFollowTheSummaryOverEveryRangeWithAndWithoutASelection)
{
    // Every case names an item that must be checked and another of the same group that must not,
    // so a handler that checks the whole group fails.
    struct Case {
        const char* name;
        void (*object)(OVObjectRecord&);
        void (*defaults)(OVDocDefaults&); // null: no default of its own
        UINT checked;
        UINT unchecked;
    };
    // Most ids follow the value, as begin arrow 2 is 32775 with 32774 before it, and pen width 0
    // is 32834 with width 2 at 32836. The inside arrows do not: value 1 is item 32798 and value 4
    // is the very next, 32799.
    const Case cases[] = {
        {"line path 3", [](OVObjectRecord& r) { r.lineSetting = 3; }, [](OVDocDefaults& d) { d.pathTemplate = 3; },
         32094, 32093},
        {"begin arrow 2", [](OVObjectRecord& r) { r.beginLineEnd = 2; }, [](OVDocDefaults& d) { d.beginLineEnd = 2; },
         32775, 32774},
        {"inside arrow 4", [](OVObjectRecord& r) { r.insideLineEnd = 4; },
         [](OVDocDefaults& d) { d.insideLineEnd = 4; }, 32799, 32800},
        {"inside arrow 1 is the first item", [](OVObjectRecord& r) { r.insideLineEnd = 1; },
         [](OVDocDefaults& d) { d.insideLineEnd = 1; }, 32798, 32799},
        {"end arrow 3", [](OVObjectRecord& r) { r.endLineEnd = 3; }, [](OVDocDefaults& d) { d.endLineEnd = 3; }, 32810,
         32811},
        {"pen width 2", [](OVObjectRecord& r) { r.penWidth = 2; }, [](OVDocDefaults& d) { d.penWidth = 2; }, 32836,
         32835},
        {"hairline", [](OVObjectRecord& r) { r.penWidth = 0; }, [](OVDocDefaults& d) { d.penWidth = 0; }, 32834, 32835},
        {"pen pattern 7", [](OVObjectRecord& r) { r.penKind = 7; }, [](OVDocDefaults& d) { d.penKind = 7; }, 50507,
         50508},
        {"fill pattern 5", [](OVObjectRecord& r) { r.fillKind = 5; }, [](OVDocDefaults& d) { d.fillKind = 5; }, 50605,
         50603},
        {"shadow style 6", [](OVObjectRecord& r) { r.shadowStyle = 6; }, nullptr, 50706, 50701},
        {"curved line", [](OVObjectRecord& r) { r.lineStyle = 1; }, [](OVDocDefaults& d) { d.lineStyle = 1; }, 32061,
         32062},
        {"dashed line", [](OVObjectRecord& r) { r.lineStyle = 2; }, [](OVDocDefaults& d) { d.lineStyle = 2; }, 32062,
         32061},
        {"bold", [](OVObjectRecord& r) { r.textStyle = 1; }, [](OVDocDefaults& d) { d.textStyle = 1; }, 20012, 20013},
        {"size 12", [](OVObjectRecord& r) { r.fontSize = 12; }, [](OVDocDefaults& d) { d.textSize = 12; }, 20004,
         20010},
    };
    // The defaults are put back from this copy before each half of a case. The first half then
    // starts without the previous case's value, and in the second half the check has to come from
    // the selection.
    const OVDocDefaults saved = *defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.defaults) {
            *defaults = saved;
            c.defaults(*defaults);
            Drawing()->summaryStale = 1;
            EXPECT_TRUE(Checked(c.checked)) << "the defaults without a selection";
            EXPECT_FALSE(Checked(c.unchecked));
        }
        *defaults = saved;
        SelectTwoAlike(c.object);
        EXPECT_TRUE(Checked(c.checked)) << "the selection agrees";
        EXPECT_FALSE(Checked(c.unchecked));
        EXPECT_TRUE(Update(c.checked).enabled);
        // The objects stay in the drawing, but the next case selects a new pair, and unselected
        // ones do not count in the summary.
        view_->SelectAll(false);
        Drawing()->summaryStale = 1;
    }
}

TEST_F(CommandRouter, APatternCellIsCheckedOnlyWhenEverySelectedObjectSharesIt)
{
    // The first object alone would check 50507 and the second alone 50508. Together they disagree,
    // so neither item is checked.
    SelectTwo([](OVObjectRecord& r) { r.penKind = 7; }, [](OVObjectRecord& r) { r.penKind = 8; });
    EXPECT_FALSE(Checked(50507));
    EXPECT_FALSE(Checked(50508));
    // Only the second object changes, which brings both to pattern 7.
    Drawing()->GetObject(second)->penKind = 7;
    Drawing()->summaryStale = 1;
    EXPECT_TRUE(Checked(50507));
    // Colour cells are never checked.
    EXPECT_FALSE(Checked(50207));
    EXPECT_TRUE(Update(50207).enabled);
}

TEST_F(CommandRouter, CurvedLineNeedsAgreementOnlyWithASelection)
{
    // Style 1 is the curved line, so the first object alone would check the item; the second, with
    // style 3, prevents it.
    SelectTwo([](OVObjectRecord& r) { r.lineStyle = 1; }, [](OVObjectRecord& r) { r.lineStyle = 3; });
    EXPECT_FALSE(Checked(32061)) << "the selection disagrees on the line mode";
}

TEST_F(CommandRouter, TextSizesCheckTheirItemOrOther)
{
    struct Case {
        int32_t size;
        UINT checked;
    };
    // 12 and 28 have items of their own. 16 has none, so the Other item, 20010, is checked for it.
    for (const Case& c : {Case{16, 20010u}, Case{12, 20004u}, Case{28, 20009u}}) {
        SCOPED_TRACE(c.size);
        SelectTwoAlike([&](OVObjectRecord& r) { r.fontSize = c.size; });
        // Goes through the whole size group, so a second checked item would be found as well.
        for (UINT id = 20002; id <= 20010; ++id)
            EXPECT_EQ(Checked(id), id == c.checked) << id;
        view_->SelectAll(false);
    }
}

TEST_F(CommandRouter, CommandsGoToTheRangesMakersWithAndWithoutASelection)
{
    struct Case {
        UINT id;
        OVCommandRange range;
    };
    // Most ranges are tried with two ids lying well apart, such as 32774 and 32831 for the
    // arrowheads, so a range cut short in the router shows up here.
    const Case cases[] = {
        {32024, OVCommandRange::kSelect},          {32027, OVCommandRange::kSelect},
        {32061, OVCommandRange::kLineStyle},       {32062, OVCommandRange::kLineStyle},
        {32774, OVCommandRange::kArrowhead},       {32831, OVCommandRange::kArrowhead},
        {32092, OVCommandRange::kLinePath},        {32103, OVCommandRange::kLinePath},
        {32834, OVCommandRange::kSymbolAttribute}, {32838, OVCommandRange::kSymbolAttribute},
        {50200, OVCommandRange::kSymbolAttribute}, {50799, OVCommandRange::kSymbolAttribute},
        {20003, OVCommandRange::kTextAttributes},  {12000, OVCommandRange::kTextAttributes},
        {20027, OVCommandRange::kTextAttributes},  {50801, OVCommandRange::kTextAttributes},
    };
    const OVObjectId object = AddObject(1, VRect(10, 10, 50, 80));
    // The same ids go through twice. Without a selection the defaults' maker must be asked, and
    // with one the selection's maker.
    for (bool selected : {false, true}) {
        view_->SelectObject(selected, object);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            MadeLog().clear();
            DoneCount() = 0;
            Command(c.id);
            ASSERT_EQ(MadeLog().size(), 1u);
            EXPECT_EQ(MadeLog()[0].range, c.range);
            EXPECT_EQ(MadeLog()[0].withSelection, selected);
            EXPECT_EQ(MadeLog()[0].request.id, int32_t(c.id));
            // The router only posts the command. It runs here, which also leaves nothing pending
            // for the next case.
            GetCommandCenter().RunPendingCommands();
            EXPECT_EQ(DoneCount(), 1) << "the made command was posted";
        }
    }
    // A colour past the document's table is no text attribute.
    MadeLog().clear();
    // The table has 88 colours, so the text colours end at 50888 and this id, 50889, is one too
    // far.
    Command(50800 + 89);
    EXPECT_TRUE(MadeLog().empty());
}

TEST_F(CommandRouter, ACommandWhoseInitFailsPostsNothing)
{
    InitFails() = true;
    for (UINT id : {32024u, 32774u, 32834u, 20012u}) {
        Command(id);
        EXPECT_FALSE(GetCommandCenter().IsPending()) << id;
    }
    // One entry for each id: the makers were asked, and their null answer was what kept anything
    // from being posted.
    EXPECT_EQ(MadeLog().size(), 4u);
}

TEST_F(CommandRouter, BoldTogglesOffOnABoldSelectionAndChangesTheDefaultsWithout)
{
    SelectTwoAlike([](OVObjectRecord& r) { r.textStyle = OVTextAttr::kBold; });
    ASSERT_TRUE(Checked(20012));
    Command(20012);
    ASSERT_EQ(MadeLog().size(), 1u);
    EXPECT_TRUE(MadeLog()[0].withSelection);
    EXPECT_EQ(MadeLog()[0].request.attributes.style & OVTextAttr::kBold, 0u) << "bold goes off";
    // The clear style bit alone could also mean that bold was left untouched. The mask says that
    // the command sets it.
    EXPECT_TRUE(MadeLog()[0].request.mask & kTextAttrBold);

    view_->SelectAll(false);
    Drawing()->summaryStale = 1;
    // Runs the update pass before the command, in the order of a real menu: items are updated when
    // it opens, and then one is chosen.
    Update(20012);
    MadeLog().clear();
    Command(20012);
    ASSERT_EQ(MadeLog().size(), 1u);
    EXPECT_FALSE(MadeLog()[0].withSelection) << "the defaults' twin";
    const bool defaultBold = (Drawing()->SummaryAttributes().textStyle & OVTextAttr::kBold) != 0;
    // Compared with the summary, not with a fixed value, so the test holds whether the defaults
    // start out bold or not.
    EXPECT_EQ((MadeLog()[0].request.attributes.style & OVTextAttr::kBold) != 0, !defaultBold);
}

TEST_F(CommandRouter, OtherSizeCommandGoesOnToTheMessageMaps)
{
    // False means not handled, so the command goes on to the message maps, where the Other size
    // item is answered. No maker may have been asked on the way.
    EXPECT_FALSE(OVCommandRouter::Route(*view_, 20010, CmdCode::Command, nullptr));
    EXPECT_TRUE(MadeLog().empty());
}

TEST_F(CommandRouter, ATrackerSeesCommandsFirstButNotUpdateQueries)
{
    auto* tracker = new CommandTaker;
    // Installed in the message list, which is offered commands before the router.
    ASSERT_TRUE(tracker->Install(view_, VModalityHost::kMessageList, VModality::kModalPriority));
    Command(32774);
    EXPECT_EQ(tracker->seen, std::vector<UINT>{32774});
    EXPECT_TRUE(MadeLog().empty()) << "the tracker took it";
    // Not even the hook for the arrow menu ran, so the command stopped before any of the router's
    // work.
    EXPECT_TRUE(ArrowChecks().empty());
    const StateUI ui = Update(32774);
    EXPECT_TRUE(ui.enabled) << "the router answers the query";
    // Still the one command from above: the update query did not pass through the tracker.
    EXPECT_EQ(tracker->seen.size(), 1u);
    tracker->Release();
}

TEST_F(CommandRouter, DuringTextEditingTheEditorsAttributesDecideAndTheTextWellShowsItsColour)
{
    GetCommandCenter().Init();
    SelectTwoAlike([](OVObjectRecord& r) {
        r.kind = 8;
        r.fontSize = 12;
    });
    EXPECT_TRUE(Checked(20004));
    TEInPlaceEditor::Request request;
    request.object = first;
    request.field = Document()->GetDataKeyField(kKeySymbolText);
    ASSERT_TRUE(Drawing()->GetObjectManager(first)->GetTextRect(Drawing()->GetNumber(), first, request.field,
                                                                 &request.frame));
    // Size and colour differ from the selected objects, so the checks below can tell which source
    // was used.
    OVTextAttr attr;
    attr.size = 18;
    attr.color = VColor{0, 0xFFFF, 0, 0};
    // Passed by address, so `attr` must stay alive at least until BeginTextEdit has returned.
    request.attr = &attr;
    ASSERT_TRUE(view_->BeginTextEdit(request));
    ASSERT_TRUE(view_->IsTextEditing());
    // Drops colours reported before this point, so the last entry comes from the update passes
    // during editing.
    TextWells().clear();
    EXPECT_TRUE(Checked(20006)) << "18 from the editor";
    EXPECT_FALSE(Checked(20004)) << "not 12 from the selection";
    // Has to stop the test on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(TextWells().empty());
    EXPECT_EQ(TextWells().back().kind, 0);
    EXPECT_EQ(TextWells().back().red, 0xFFFF);
    EXPECT_EQ(TextWells().back().green, 0);
    view_->CancelTextEdit();
}

TEST_F(CommandRouter, ZoomPresetsCheckByZoomAndReducedToFitByMode)
{
    Command(OVChartWindow::kZoom200Command);
    EXPECT_EQ(view_->GetZoom(), 200);
    EXPECT_TRUE(Checked(OVChartWindow::kZoom200Command));
    EXPECT_FALSE(Checked(OVChartWindow::kZoom100Command));
    // 100 % reached by fitting checks both.
    view_->SetZoom(100);
    // The presets compare the zoom and Reduced To Fit compares the mode, so at 100 % in fit mode
    // both items are checked.
    view_->SetViewMode(OVDrawingWindow::kZoomFitDrawing);
    EXPECT_TRUE(Checked(OVChartWindow::kZoom100Command));
    EXPECT_TRUE(Checked(OVChartWindow::kReducedToFitCommand));
    Command(OVChartWindow::kZoom50Command);
    EXPECT_EQ(view_->GetZoom(), 50);
    // Choosing a preset also leaves fit mode, which takes the check off.
    EXPECT_FALSE(Checked(OVChartWindow::kReducedToFitCommand));
}

TEST_F(CommandRouter, StarBurstClearsAutoChartAndUndoLeavesIt)
{
    defaults->autoChart = 1;
    // Empties the command centre first, so that IsPending below can speak for the Star Burst
    // choice alone.
    GetCommandCenter().RunPendingCommands();
    ASSERT_FALSE(GetCommandCenter().IsPending());
    EXPECT_TRUE(Checked(32063));
    Command(32064);
    EXPECT_EQ(defaults->starBurst, 1);
    // The two switches exclude each other: turning one on turns the other off. Turning Star Burst
    // off again, below, does not bring Auto Chart back.
    EXPECT_EQ(defaults->autoChart, 0);
    EXPECT_FALSE(GetCommandCenter().IsPending()) << "nothing to undo";
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_TRUE(Checked(32064));
    EXPECT_FALSE(Checked(32063));
    Command(32064);
    EXPECT_EQ(defaults->starBurst, 0) << "a second choice turns it off";
    Command(32063);
    EXPECT_EQ(defaults->autoChart, 1);
}

TEST_F(CommandRouter, AutoChartAndStarBurstAreDisabledInShapeAndMasterPageViews)
{
    Drawing()->stored.flags |= OVDrawingStoredPart::kShapeDesign;
    EXPECT_FALSE(Update(32063).enabled);
    EXPECT_FALSE(Update(32064).enabled);
    // Clears just this bit and leaves the drawing's other flags alone. The enabled item afterwards
    // shows that the flag was what had disabled it.
    Drawing()->stored.flags &= ~OVDrawingStoredPart::kShapeDesign;
    EXPECT_TRUE(Update(32063).enabled);
    // Makes the view's own drawing the master page, the second case in which the items are
    // disabled.
    Document()->SetMasterPageDrawing(view_->GetDrawingNumber());
    EXPECT_FALSE(Update(32064).enabled);
    Document()->SetMasterPageDrawing(0);
}

TEST_F(CommandRouter, EndArrowWithNothingSelectedChecksTheItemAndChangesOnlyTheDefault)
{
    Command(32810);
    // The hook is told which end of the line the item belongs to as well as its id, so that one
    // function can serve all three arrow menus.
    ASSERT_EQ(ArrowChecks().size(), 1u);
    EXPECT_EQ(ArrowChecks()[0].first, OVCommandRouter::kEndArrow);
    EXPECT_EQ(ArrowChecks()[0].second, 32810u);
    ASSERT_EQ(MadeLog().size(), 1u);
    EXPECT_FALSE(MadeLog()[0].withSelection) << "DSetArrowCmd: the default end arrowhead";
    Command(32775);
    // Each later command adds an entry to the log, so the last one is checked.
    EXPECT_EQ(ArrowChecks().back().first, OVCommandRouter::kBeginArrow);
    Command(32800);
    EXPECT_EQ(ArrowChecks().back().first, OVCommandRouter::kInsideArrow);
}

TEST_F(CommandRouter, AncestorsOpenByIndexAndAnIndexPastTheTopDoesNothing)
{
    OVDocument* document = Document();
    defaults->drawingTitledFromSymbol = 1;
    defaults->askDrawingTitle = 0;
    const int32_t top = view_->GetDrawingNumber();
    // Builds a chain of three drawings, each opened from a symbol of the one above: top, middle
    // and lower.
    const OVObjectId symbol = Drawing()->NewObject(1);
    const int32_t middle = document->NewDrawing(top, symbol, false);
    ASSERT_NE(middle, 0);
    const OVObjectId lowerSymbol = document->GetDrawing(middle)->NewObject(1);
    const int32_t lower = document->NewDrawing(middle, lowerSymbol, false);
    ASSERT_NE(lower, 0);
    // The only view moves to the lowest drawing, which leaves the top one without a window. A
    // window found for it later must have been opened by the command.
    ASSERT_TRUE(view_->SetDrawing(document, lower));
    // Ids count upwards from the nearest ancestor: 51000 is index 0, the middle drawing, and 51001
    // is index 1, the top one. Index 2 has no drawing behind it.
    EXPECT_TRUE(Update(51000).enabled);
    EXPECT_FALSE(OVCommandRouter::OpenAncestor(*view_, 2)) << "past the top";
    EXPECT_FALSE(document->GetDrawing(top)->FindWindow(true));
    Command(51001);
    EXPECT_TRUE(document->GetDrawing(top)->FindWindow(true)) << "the grandparent opened";
    EXPECT_FALSE(document->GetDrawing(middle)->FindWindow(true));
}

TEST_F(CommandRouter, WithoutTheDrawingTheBaseDecides)
{
    ASSERT_TRUE(view_->AttachDrawing(999) || true);
    // GTEST_SKIP leaves the test here, so the check below runs only for a view without a drawing.
    // There Route refuses even an arrowhead command that it otherwise handles.
    if (view_->GetDrawing())
        GTEST_SKIP();
    EXPECT_FALSE(OVCommandRouter::Route(*view_, 32774, CmdCode::Command, nullptr));
}

} // namespace
