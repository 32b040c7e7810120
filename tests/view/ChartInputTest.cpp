// The chart view's mouse and keys in a real hidden document window with the
// document's own symbol managers: messages with MK_ bits are sent to the
// view, the loop is pumped until the command centre is idle and the model is
// read back.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "foundation/imgPort.h"
#include "framework/Clock.h"
#include "framework/KeyState.h"
#include "framework/ModalSeam.h"
#include "support/LoopInput.h"
#include "support/MessagePump.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLinePoint.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapePaletteBar.h"
#include "symbols/SymbolDragOutline.h"
#include "view/OVDragOut.h"
#include "view/OVPointMover.h"
#include "view/OVShapeCreator.h"
#include "view/OVShapeSelector.h"
#include "view/OVShapeSizer.h"

#include <functional>
#include <set>

namespace {

// Grid step in both directions. With snapping on, an edge at 112 goes to 108 (3 steps) and one at
// 142 to 144 (4 steps).
constexpr int16_t kGrid = 36;

// Points are passed to Send in document coordinates, vertical first. Drag, Click, Key and Char end
// in Settle, so a check after them sees the finished command; a bare Send leaves the press open,
// and the tracker can be looked at before the release.
class ChartInput : public ChartViewTest {
protected:
    ChartInput() { recording = false; }

    void SetUp() override
    {
        // The undo lists, as the application makes them at start.
        GetCommandCenter().Init();
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        SizeFrame(700, 600);
        // The document keeps these defaults and the view reads them while it handles input, so a
        // test changes the tool or the grid simply by writing here. The settings below give the
        // arrow tool, no snapping and no markers as the common start.
        defaults = Document()->GetDefaults();
        defaults->paletteTool = kKindSelectionTool;
        defaults->contextCursor = 0;
        defaults->snapToGrid = 0;
        defaults->markersShown = 0;
        defaults->gridHeight = kGrid;
        defaults->gridWidth = kGrid;
        defaults->askDrawingTitle = 0;
        // The clock reads `ticks` afresh on each call, so time passes for the view only when a
        // test adds to it.
        Clock::FixTickCount([this] { return ticks; });
    }

    void TearDown() override
    {
        // The clock function holds `this` and must not outlive the fixture; a key state left fixed
        // would leak into the next test.
        Clock::Reset();
        KeyState::Reset();
        ChartViewTest::TearDown();
    }

    // A press, moves and a release; `keys` are the MK_ bits held.
    void Drag(VPoint from, VPoint to, WPARAM keys = 0) { Drag(from, to, keys, keys); }
    // The press and the later messages can carry different keys. Resizing needs this: Shift at the
    // press would toggle the selection, while Shift during the moves squares the outline.
    void Drag(VPoint from, VPoint to, WPARAM pressKeys, WPARAM keys)
    {
        Send(WM_LBUTTONDOWN, MK_LBUTTON | pressKeys, from);
        // The fixed clock stands still between messages, so the time a real drag takes is added by
        // hand.
        ticks += 600;
        // The sum is worked out as int and only the half is narrowed: 19000 + 19800 = 38800 would
        // not fit in int16_t, but 19400 does.
        Send(WM_MOUSEMOVE, MK_LBUTTON | keys, VPoint(int16_t((from.v + to.v) / 2), int16_t((from.h + to.h) / 2)));
        Send(WM_MOUSEMOVE, MK_LBUTTON | keys, to);
        // The button is already up at the release, so MK_LBUTTON is left out, as in the real
        // message.
        Send(WM_LBUTTONUP, keys, to);
        Settle();
    }
    // No move and no time lie between press and release, which is what sets a click apart from
    // Drag.
    void Click(VPoint at, WPARAM keys = 0)
    {
        Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        Send(WM_LBUTTONUP, keys, at);
        Settle();
    }
    void Key(UINT vk)
    {
        ::SendMessageA(view_->m_hWnd, WM_KEYDOWN, vk, 1);
        Settle();
    }
    void Char(UINT c)
    {
        ::SendMessageA(view_->m_hWnd, WM_CHAR, c, 1);
        Settle();
    }
    VRect Bounds(OVObjectId id) { return Drawing()->GetObject(id)->bounds; }
    bool Selected(OVObjectId id) { return Drawing()->IsSelected(id); }
    // The set is copied into the function, so the caller's temporary may go. The keys stay held
    // until KeyState::Reset.
    void HoldKeys(std::set<int> keys)
    {
        KeyState::Fix([keys](int key) { return keys.count(key) != 0; });
    }
    // Asks the kind's own manager, so the tests do not depend on a fixed standard size.
    VPoint Standard(int32_t kind)
    {
        VPoint size;
        Document()->GetSymbolManager(kind)->GetStandardSize(kind, &size);
        return size;
    }
    // The messages posted to the view (commands) since the last call.
    std::vector<UINT> PostedCommands()
    {
        std::vector<UINT> ids;
        MSG message;
        // The filter takes out WM_COMMAND alone and leaves paint, timer and mouse messages queued.
        // Since the messages are removed and not dispatched, a call whose result is ignored throws
        // the waiting commands away.
        while (::PeekMessageA(&message, view_->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            ids.push_back(LOWORD(message.wParam));
        return ids;
    }

    OVDocDefaults* defaults = nullptr;
    DWORD ticks = 1000;
};

// ---- Hit test --------------------------------------------------------------------

TEST_F(ChartInput, ASelectedHandleUnderAHigherSymbolWinsAndMarkersLieOutside)
{
    const OVObjectId lower = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    const OVObjectId higher = AddObject(kKindRectangle, VRect(180, 180, 300, 300));
    view_->SelectObject(true, lower);
    int32_t part = 0;
    // The two squares overlap from 180 to 200, so the lower one's corner at (200, 200) lies within
    // the higher one. Being a handle of a selected symbol, it is found first.
    EXPECT_EQ(lower, view_->HitTest(VPoint(200, 200), &part, false));
    // 12 is the bottom-right handle.
    EXPECT_EQ(12, part);
    EXPECT_EQ(higher, view_->HitTest(VPoint(250, 250), &part, false));
    EXPECT_EQ(OVChartWindow::kPartInside, part);
    EXPECT_EQ(0, view_->HitTest(VPoint(400, 400), &part, false));
    // A miss also sets the part back to 0; the value from the hit before does not stay behind.
    EXPECT_EQ(0, part);

    // A lower-level marker stands above the symbol: hit only while shown.
    const OVObjectId marked = AddObject(kKindRectangle, VRect(400, 400, 450, 450));
    // Any lower drawing number other than 0 is enough for the marker; the test makes no drawing
    // 99. The point tried is 10 above the symbol's top edge.
    Drawing()->GetObject(marked)->lowerDrawing = 99;
    EXPECT_EQ(0, view_->HitTest(VPoint(390, 405), &part, false));
    defaults->markersShown = 1;
    EXPECT_EQ(marked, view_->HitTest(VPoint(390, 405), &part, false));
    EXPECT_EQ(OVChartWindow::kPartLowerLevel, part);
}

// ---- Presses with the arrow --------------------------------------------------------

TEST_F(ChartInput, AClickSelectsShiftTogglesAndEmptySpaceClears)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(100, 100, 160, 200));
    const OVObjectId b = AddObject(kKindRectangle, VRect(300, 300, 360, 400));
    Click(VPoint(130, 150));
    EXPECT_TRUE(Selected(a));
    Click(VPoint(330, 350));
    EXPECT_FALSE(Selected(a));
    EXPECT_TRUE(Selected(b));
    Click(VPoint(130, 150), MK_SHIFT);
    // With Shift the press adds `a` and leaves `b` selected; the same press again takes only `a`
    // away.
    EXPECT_TRUE(Selected(a) && Selected(b));
    Click(VPoint(130, 150), MK_SHIFT);
    EXPECT_FALSE(Selected(a));
    Click(VPoint(500, 20));
    EXPECT_EQ(0, view_->CountSelected());
}

TEST_F(ChartInput, TheBandSelectsWhatLiesInsideEdgesIncludedAndShiftAdds)
{
    const OVObjectId inside = AddObject(kKindRectangle, VRect(100, 100, 150, 150));
    const OVObjectId touching = AddObject(kKindRectangle, VRect(160, 160, 200, 200)); // on the band's edge
    // Its top-left corner is within the band, but it reaches down to 230 and right to 260, past
    // the band's edge at 200. Being partly covered is not enough.
    const OVObjectId straddling = AddObject(kKindRectangle, VRect(180, 190, 230, 260));
    const OVObjectId apart = AddObject(kKindRectangle, VRect(400, 400, 450, 450));
    // Something outside the band is selected beforehand, so the two drags can show the difference:
    // the plain one drops it, the one with Shift keeps it.
    Click(VPoint(420, 420));
    ASSERT_TRUE(Selected(apart));
    Drag(VPoint(90, 90), VPoint(200, 200));
    EXPECT_TRUE(Selected(inside));
    EXPECT_TRUE(Selected(touching));
    EXPECT_FALSE(Selected(straddling));
    EXPECT_FALSE(Selected(apart)); // without Shift the press cleared it

    Click(VPoint(420, 420));
    Drag(VPoint(90, 90), VPoint(200, 200), MK_SHIFT);
    EXPECT_TRUE(Selected(apart) && Selected(inside) && Selected(touching));
    EXPECT_FALSE(Selected(straddling));
}

TEST_F(ChartInput, AMoveFollowsTheGridAndIsOneUndoableCommand)
{
    defaults->snapToGrid = 1;
    const OVObjectId a = AddObject(kKindRectangle, VRect(72, 72, 144, 180));
    const OVObjectId b = AddObject(kKindRectangle, VRect(216, 216, 288, 324));
    view_->SelectObject(true, a);
    view_->SelectObject(true, b);
    Drag(VPoint(100, 100), VPoint(140, 170)); // 40 down, 70 right: one and two grid steps
    // Both symbols move by the same 36 down and 72 right, so their sizes and the distance between
    // them are kept.
    EXPECT_EQ(VRect(108, 144, 180, 252), Bounds(a));
    EXPECT_EQ(VRect(252, 288, 324, 396), Bounds(b));
    // A single undo brings both symbols back, which proves that the group was moved by one
    // command.
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    Settle();
    EXPECT_EQ(VRect(72, 72, 144, 180), Bounds(a));
    EXPECT_EQ(VRect(216, 216, 288, 324), Bounds(b));
    ASSERT_TRUE(GetCommandCenter().Redo(view_));
    Settle();
    EXPECT_EQ(VRect(108, 144, 180, 252), Bounds(a));
}

TEST_F(ChartInput, ResizingKeepsLimitsSquaresWithShiftAndMirrorsPastTheOppositeEdge)
{
    // The corner at (100, 100) is the fixed one. With Shift the larger side wins: 150 high and 230
    // wide becomes 230 by 230, ending at 330. Dragging to (60, 40) turns the rectangle over the
    // fixed corner. A drag to 2 by 1 is held at 5 by 5.
    const struct {
        const char* name;
        VPoint to;
        WPARAM keys;
        VRect expected;
    } cases[] = {
        {"plain", VPoint(250, 330), 0, VRect(100, 100, 250, 330)},
        {"Shift squares", VPoint(250, 330), MK_SHIFT, VRect(100, 100, 330, 330)},
        {"mirrored", VPoint(60, 40), 0, VRect(60, 40, 100, 100)},
        {"at least five", VPoint(102, 101), 0, VRect(100, 100, 105, 105)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
        view_->SelectAll(false);
        view_->SelectObject(true, id);
        ticks += 2000; // the small drag counts as one after a while
        Drag(VPoint(200, 200), c.to, 0, c.keys); // the bottom-right handle; Shift while moving
        VRect result;
        // A mirrored resize may leave the edges swapped, so they are put in order before the
        // comparison.
        VDragOutline::NormalizeRect(result, Bounds(id), true);
        EXPECT_EQ(c.expected, result);
        // The next case adds a symbol in the same place; an old one left there could take its
        // press.
        Drawing()->DeleteObject(id);
    }
}

TEST_F(ChartInput, APaletteLineOnlyMovesAndContextCursorMovesInsteadOfCreating)
{
    const OVObjectId line = AddObject(kKindLine, VRect(100, 100, 100, 300));
    auto* lines = dynamic_cast<LineSymbolManager*>(Document()->GetSymbolManager(kKindLine));
    ASSERT_TRUE(lines);
    OVLinePoint points[2];
    // The path runs level from (100, 100) to (100, 300) and so fits the object's bounds, which
    // have no height.
    points[0].v = 100, points[0].h = 100, points[1].v = 100, points[1].h = 300;
    ASSERT_TRUE(lines->SetPathPoints(Drawing()->GetObject(line)->fieldsRecord, points, 2));
    view_->SelectObject(true, line);
    int32_t part = 0;
    ASSERT_EQ(line, view_->HitTest(VPoint(100, 300), &part, false));
    // The end of a line is a path point and is reported as kPointHandle, not as one of the
    // numbered handles around a rectangle.
    ASSERT_EQ(LineSymbolManager::kPointHandle, part); // an end handle
    // The press is handed straight to the view here to read its answer; the matching release still
    // goes through Send, so the tracker is finished in the usual way.
    EXPECT_TRUE(view_->OnMouseDown(VPoint(100, 300), 0)); // the end point is dragged
    EXPECT_TRUE(dynamic_cast<OVPointMover*>(view_->GetTracker()));
    Send(WM_LBUTTONUP, 0, VPoint(100, 300));
    Settle();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(100, 200)); // its segment: the line moves
    EXPECT_TRUE(dynamic_cast<OVShapeSizer*>(view_->GetTracker()));
    Send(WM_LBUTTONUP, 0, VPoint(100, 200));
    Settle();

    const OVObjectId box = AddObject(kKindRectangle, VRect(200, 200, 260, 300));
    defaults->paletteTool = kKindRectangle;
    // With the context cursor on, a press on an existing body picks the sizer although the
    // rectangle tool is chosen; without it that tool would start a new symbol.
    defaults->contextCursor = 1;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(230, 250));
    EXPECT_TRUE(dynamic_cast<OVShapeSizer*>(view_->GetTracker()));
    // Read while the button is still down, as the cursor belongs to the running move.
    EXPECT_EQ(OVChartWindow::kCursorMove, view_->GetViewCursor());
    Send(WM_LBUTTONUP, 0, VPoint(230, 250));
    Settle();
    EXPECT_TRUE(Selected(box));
}

TEST_F(ChartInput, TheTextToolEditsTheTextUnderThePress)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 300));
    view_->SelectObject(true, id);
    defaults->paletteTool = kKindText;
    Click(VPoint(150, 200));
    EXPECT_TRUE(view_->IsTextEditing());
    // The object being edited is kept apart from the selection, which is why it can be right here
    // while the selection is empty.
    EXPECT_EQ(id, view_->GetEditObject());
    EXPECT_FALSE(Selected(id)); // the press deselected everything
    view_->EndTextEdit(false);
    Settle();
}

TEST_F(ChartInput, WithContextCursorADoubleClickOnABodyIsLeftToTheToolsThatTakeIt)
{
    defaults->contextCursor = 1;
    // The tool decides: with the rectangle tool or the arrow the double click gives the symbol a
    // lower drawing, with the placeholder tool the symbol stays without one.
    const struct {
        int32_t tool;
        bool opens;
    } cases[] = {{kKindRectangle, true}, {kKindFieldPlaceholder, false}, {kKindSelectionTool, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
        defaults->paletteTool = c.tool;
        Send(WM_LBUTTONDBLCLK, MK_LBUTTON, VPoint(150, 150));
        Settle();
        EXPECT_EQ(c.opens, Drawing()->GetObject(id)->lowerDrawing != 0);
        Drawing()->DeleteObject(id);
    }
}

// ---- Creating --------------------------------------------------------------------------

TEST_F(ChartInput, TheCreatorStartsOnTheGridUnlessCtrlInvertsIt)
{
    defaults->snapToGrid = 1;
    defaults->paletteTool = kKindRectangle;
    // Snapped, the press at (50, 10) starts at (36, 0), a grid point on both axes. Ctrl turns
    // snapping off for that press, so the start is the point itself.
    const struct {
        WPARAM keys;
        VPoint start;
    } cases[] = {{0, VPoint(36, 0)}, {MK_CONTROL, VPoint(50, 10)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Send(WM_LBUTTONDOWN, MK_LBUTTON | c.keys, VPoint(50, 10));
        auto* creator = dynamic_cast<OVShapeCreator*>(view_->GetTracker());
        ASSERT_TRUE(creator && creator->Outlines());
        EXPECT_EQ(c.start, creator->Outlines()->Base().TopLeft());
        // Only the starting corner is snapped. The opposite corner stays under the mouse, so the
        // first outline is already 14 high and 10 wide.
        EXPECT_EQ(VPoint(50, 10), creator->Outlines()->Base().BottomRight());
        Key(VK_ESCAPE);
        // Throws away any command still waiting for the view, so that nothing from this case
        // reaches the next one.
        PostedCommands();
    }
    // Both creations were given up, so the drawing must have neither a selection nor a listed
    // object; id 0 means none.
    EXPECT_EQ(0, Drawing()->CountSelected());
    EXPECT_EQ(0, Drawing()->FirstObject(kFilterListed));
}

TEST_F(ChartInput, AClickCreatesAtTheStandardSizeAndADragInTheDraggedRectangle)
{
    defaults->paletteTool = kKindRectangle;
    Click(VPoint(100, 100));
    const OVObjectId clicked = Drawing()->LastObject(kFilterListed);
    ASSERT_NE(0, clicked);
    const VPoint standard = Standard(kKindRectangle);
    // A click gives no size of its own: the clicked point becomes the top-left corner and the
    // standard size is laid out down and to the right from it.
    EXPECT_EQ(VRect(100, 100, int16_t(100 + standard.v), int16_t(100 + standard.h)), Bounds(clicked));

    Drag(VPoint(300, 300), VPoint(380, 460));
    const OVObjectId dragged = Drawing()->LastObject(kFilterListed);
    // Guards the next checks: had the drag made nothing, LastObject would still answer with the
    // clicked symbol.
    ASSERT_NE(clicked, dragged);
    EXPECT_EQ(VRect(300, 300, 380, 460), Bounds(dragged));
    EXPECT_EQ(kKindRectangle, Drawing()->GetObject(dragged)->kind);
}

TEST_F(ChartInput, CreateSymbolAtKeepsTheSymbolInsideTheDrawingByGridSteps)
{
    defaults->snapToGrid = 1;
    const VPoint standard = Standard(kKindRectangle);
    // A symbol at the grid point 360 would reach 10 below the drawing.
    const int16_t top = 360;
    // Leaves 10 too few below 360, whatever the standard height is. One grid step up, at 324, the
    // symbol ends 26 above the lower edge, so a single step is enough.
    Drawing()->SetSize(VPoint(int16_t(top + standard.v - 10), Drawing()->GetSize().h));
    ASSERT_TRUE(view_->CreateSymbolAt(VPoint(top, 72), kKindRectangle));
    Settle();
    const OVObjectId id = Drawing()->LastObject(kFilterListed);
    ASSERT_NE(0, id);
    EXPECT_EQ(top - kGrid, Bounds(id).top);
    // 72 is already on the grid and the symbol fits across, so the column is left alone.
    EXPECT_EQ(72, Bounds(id).left);
}

// ---- Double clicks, right button, ancestors -----------------------------------------------

TEST_F(ChartInput, ADoubleClickOpensALowerLevelAndMarksTheDocumentModified)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    // Adding the symbol may have marked the document already; cleared here, the flag can only come
    // from the double click.
    Document()->SetModifiedFlag(false);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, VPoint(150, 150));
    Settle();
    const int32_t lower = Drawing()->GetObject(id)->lowerDrawing;
    EXPECT_NE(0, lower);
    // The number stored in the symbol has to lead to a drawing that exists, not merely differ from
    // 0.
    EXPECT_TRUE(Document()->GetDrawing(lower));
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_TRUE(Selected(id));
}

TEST_F(ChartInput, TheRightButtonSelectsAndWithADrawingToolShowsNoMenu)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    const OVObjectId b = AddObject(kKindRectangle, VRect(300, 300, 400, 400));
    int menus = 0;
    // Counts the menus and answers 0, as when the user picks nothing. The function refers to the
    // local counter, so the former handler is put back before the test returns.
    auto previous = ModalSeam::SetPopupMenuHandler([&](const PopupMenuRequest&) -> UINT {
        ++menus;
        return 0;
    });
    view_->SelectObject(true, a);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, VPoint(350, 350));
    EXPECT_TRUE(Selected(b));
    EXPECT_FALSE(Selected(a));
    EXPECT_EQ(1, view_->ContextMenuRequests());

    defaults->paletteTool = kKindRectangle;
    view_->SelectObject(true, a);
    // The first press left `b` selected. Starting again with `a` alone makes both checks below
    // depend on the second press.
    view_->SelectObject(false, b);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, VPoint(350, 350));
    EXPECT_FALSE(Selected(a)); // the others are deselected
    EXPECT_FALSE(Selected(b)); // but nothing is selected with a drawing tool
    // Still 1: the second press asked for no menu.
    EXPECT_EQ(1, view_->ContextMenuRequests());
    EXPECT_EQ(1, menus);
    ModalSeam::SetPopupMenuHandler(previous);
}

TEST_F(ChartInput, ThreeAncestorsGiveThreeMenuItemsParentFirst)
{
    // `chain` holds the drawings from the top one down. Each new drawing hangs below a symbol of
    // the one before it, so chain[3] has three ancestors.
    int32_t number = Document()->GetTopDrawing();
    std::vector<int32_t> chain = {number};
    for (int level = 0; level < 3; ++level) {
        OVDrawing* drawing = Document()->GetDrawing(number);
        const OVObjectId symbol = drawing->NewObject(kKindRectangle);
        number = Document()->NewDrawing(number, symbol, false);
        ASSERT_NE(0, number);
        Document()->GetDrawing(number)->SetTitle(("Level " + std::to_string(level + 1)).c_str());
        chain.push_back(number);
    }
    Document()->GetDrawing(chain[0])->SetTitle("Top");
    ASSERT_TRUE(view_->SetDrawing(Document(), chain[3]));
    std::vector<std::pair<UINT, std::string>> shown;
    auto previous = ModalSeam::SetPopupMenuHandler([&](const PopupMenuRequest& request) -> UINT {
        shown = request.items;
        // Answers as if the second item had been picked.
        return 51001;
    });
    defaults->drawingTitlesShown = 1;
    DibSurface surface(700, 600);
    Paint(surface); // places the title
    const VRect title = view_->GetTitleRect();
    ASSERT_FALSE(title.IsEmpty());
    // One unit inside the title's corner: the click has to land on the title itself for the list
    // of ancestors to open.
    Click(VPoint(int16_t(title.top + 1), int16_t(title.left + 1)));
    ModalSeam::SetPopupMenuHandler(previous);
    ASSERT_EQ(3u, shown.size());
    // Item ids count up from 51000 in the order shown, nearest ancestor first. The drawing on
    // view, \"Level 3\", is not among them.
    EXPECT_EQ(51000u, shown[0].first);
    EXPECT_EQ("Level 2", shown[0].second);
    EXPECT_EQ(51001u, shown[1].first);
    EXPECT_EQ("Level 1", shown[1].second);
    EXPECT_EQ(51002u, shown[2].first);
    EXPECT_EQ("Top", shown[2].second);
}

// ---- Prompts and cursors --------------------------------------------------------------------

TEST_F(ChartInput, PromptsAndCursorsFollowHandlesBodiesAndEmptySpace)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 300));
    view_->SelectObject(true, id);
    // The prompt follows the tool and what lies under the mouse; the context flag changes the
    // cursor but not the prompt. Over the left handle the prompt is 35517 both times, while the
    // cursor goes from 1 to 6009. In the last row the connecting tool gets cursor 1 over empty
    // space, the same as the arrow.
    const struct {
        const char* name;
        int32_t tool;
        uint8_t context;
        VPoint at;
        UINT prompt;
        int cursor;
    } cases[] = {
        {"left handle", 0, 0, VPoint(150, 100), 35517, 1},
        {"left handle, context", 0, 1, VPoint(150, 100), 35517, 6009},
        {"top handle, context", 0, 1, VPoint(100, 200), 35517, 6008},
        {"corner 12, context", 0, 1, VPoint(200, 300), 35517, 6010},
        {"corner 6, context", 0, 1, VPoint(100, 300), 35517, 6011},
        {"body", 0, 0, VPoint(150, 200), 35518, 1},
        {"empty", 0, 0, VPoint(400, 400), 35462, 1},
        {"text tool", 1, 0, VPoint(400, 400), 35522, 2},
        {"connect tool", 2, 0, VPoint(150, 200), 35523, 6004},
        {"palette line tool", 6, 0, VPoint(400, 400), 35524, 6002},
        {"rectangle tool", 8, 0, VPoint(150, 200), 35525, 6002},
        {"rectangle tool, context, empty", 8, 1, VPoint(400, 400), 35525, 6002},
        {"connect tool, context, empty", 2, 1, VPoint(400, 400), 35523, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->paletteTool = c.tool;
        defaults->contextCursor = c.context;
        Send(WM_MOUSEMOVE, 0, c.at);
        EXPECT_EQ(c.prompt, view_->GetPromptId());
        EXPECT_EQ(c.cursor, view_->GetViewCursor());
    }
    defaults->paletteTool = 0;
    defaults->contextCursor = 1;
    Send(WM_MOUSEMOVE, 0, VPoint(400, 400));
    // In this one state the prompt is held as text and the id is 0. The words are those of string
    // 35462, so a reader of GetPromptId alone would find nothing.
    EXPECT_EQ(0u, view_->GetPromptId());
    EXPECT_STREQ("Drag to select symbol(s).", view_->GetPromptText());
}

TEST_F(ChartInput, TheCursorsAndPromptsAreResourcesOfTheProgram)
{
    // A null module name means the running executable, so the cursors and strings must be linked
    // into the test program itself.
    for (int id = 6001; id <= 6012; ++id)
        EXPECT_TRUE(::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id))) << id;
    const struct {
        UINT id;
        const char* text;
    } prompts[] = {{35462, "Drag to select symbol(s)."}, {35517, "Drag to size this symbol."},
                   {35527, "Click to create a system defined line."}, {35451, "Drag to move this line segment."}};
    for (const auto& p : prompts) {
        // Starts out empty, so a missing string shows up as an empty text and not as leftover
        // memory.
        char text[128] = "";
        ::LoadStringA(::GetModuleHandleA(nullptr), p.id, text, sizeof text);
        EXPECT_STREQ(p.text, text);
    }
}

// ---- Keys -----------------------------------------------------------------------------------

TEST_F(ChartInput, ArrowsNudgeByOneAndWithCtrlByAGridStepWhileCharactersDoNot)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    view_->SelectObject(true, id);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    EXPECT_EQ(VRect(101, 101, 201, 201), Bounds(id));
    HoldKeys({VK_CONTROL});
    Key(VK_LEFT);
    Key(VK_UP);
    KeyState::Reset();
    // Ctrl moves by a whole step without snapping: 101 - 36 = 65, which is not a grid line.
    EXPECT_EQ(VRect(101 - kGrid, 101 - kGrid, 201 - kGrid, 201 - kGrid), Bounds(id));
    // "%&'(" and "." are characters, no arrows and no Delete.
    for (UINT c : {0x25u, 0x26u, 0x27u, 0x28u, 0x2Eu, 0x08u + 0x20u})
        Char(c);
    // As key codes, 0x25 to 0x28 are the four arrows and 0x2E is Delete. Had WM_CHAR been handled
    // like WM_KEYDOWN, the symbol would have moved or gone.
    EXPECT_EQ(VRect(101 - kGrid, 101 - kGrid, 201 - kGrid, 201 - kGrid), Bounds(id));
    EXPECT_TRUE(Drawing()->GetObject(id)->IsListed());
}

TEST_F(ChartInput, DeleteAndBackspaceClearTheSelectionUndoably)
{
    for (UINT key : {UINT(VK_DELETE), UINT(VK_BACK)}) {
        SCOPED_TRACE(key);
        const OVObjectId kept = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
        const OVObjectId gone = AddObject(kKindRectangle, VRect(300, 300, 400, 400));
        view_->SelectObject(true, gone);
        Key(key);
        // Right after the deletion the record may be gone or only unlisted; either counts as
        // deleted. The null test comes first because GetObject may find nothing.
        EXPECT_FALSE(Drawing()->GetObject(gone) && Drawing()->GetObject(gone)->IsListed());
        EXPECT_TRUE(Drawing()->GetObject(kept)->IsListed());
        ASSERT_TRUE(GetCommandCenter().Undo(view_));
        Settle();
        EXPECT_TRUE(Drawing()->GetObject(gone)->IsListed());
        ASSERT_TRUE(GetCommandCenter().Redo(view_));
        Settle();
        // After the redo the record is still there and only unlisted, which is what lets undo list
        // it again.
        EXPECT_FALSE(Drawing()->GetObject(gone)->IsListed());
        // Lists the deleted symbol again, so that both can then be removed directly and the next
        // key starts with an empty drawing.
        GetCommandCenter().Undo(view_);
        Settle();
        Drawing()->DeleteObject(kept);
        Drawing()->DeleteObject(gone);
    }
}

TEST_F(ChartInput, EnterSelectsAllWithShiftAndTheCtrlKeysPostTheirCommands)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    const OVObjectId b = AddObject(kKindRectangle, VRect(300, 300, 400, 400));
    defaults->paletteTool = kKindRectangle;
    OVShapePaletteBar palette; // no window: it only keeps its current tool
    palette.SelectTool(kKindRectangle);
    // The command centre is lent a local palette. It has to be taken back before the test ends, or
    // the centre would keep a pointer to a dead object.
    GetCommandCenter().SetShapePalette(&palette);
    HoldKeys({VK_SHIFT});
    ::SendMessageA(view_->m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    KeyState::Reset();
    GetCommandCenter().SetShapePalette(nullptr);
    EXPECT_TRUE(Selected(a) && Selected(b));
    // Shift+Enter does two things: it selects the symbols and returns to the arrow, both in the
    // document's defaults and in the palette.
    EXPECT_EQ(kKindSelectionTool, defaults->paletteTool);
    EXPECT_EQ(kKindSelectionTool, palette.CurrentTool()); // the palette shows the arrow too
    ::SendMessageA(view_->m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    // Enter without Shift clears the selection.
    EXPECT_EQ(0, view_->CountSelected());

    // Starts the count from an empty queue. The messages below are sent without Settle, since
    // pumping the loop would carry the posted commands out before they can be read.
    PostedCommands();
    HoldKeys({VK_CONTROL});
    ::SendMessageA(view_->m_hWnd, WM_CHAR, 0x1F, 1);
    ::SendMessageA(view_->m_hWnd, WM_KEYDOWN, VK_OEM_4, 1); // the key, then its character
    ::SendMessageA(view_->m_hWnd, WM_CHAR, 0x1B, 1);
    ::SendMessageA(view_->m_hWnd, WM_KEYDOWN, VK_OEM_6, 1); // the key alone
    KeyState::Reset();
    ::SendMessageA(view_->m_hWnd, WM_CHAR, 0x1B, 1); // without Ctrl: nothing
    ::SendMessageA(view_->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    // Four commands for six messages: the first key and its character together give one, 32102,
    // and 0x1B without Ctrl gives none. Escape with no drag running posts 32768.
    EXPECT_EQ((std::vector<UINT>{32026, 32102, 32103, 32768}), PostedCommands());
}

TEST_F(ChartInput, EscapeDuringADragPostsNothing)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    view_->SelectObject(true, id);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(150, 150));
    ticks += 600;
    Send(WM_MOUSEMOVE, MK_LBUTTON, VPoint(250, 250));
    // Without an outline on show there would be no running drag for Escape to stop, and the test
    // would prove nothing.
    ASSERT_TRUE(view_->GetTracker()->IsShown());
    Key(VK_ESCAPE);
    PostedCommands();
    // The real button comes up after Escape too. With the tracker given up, this release must not
    // complete the move.
    Send(WM_LBUTTONUP, 0, VPoint(250, 250));
    Settle();
    EXPECT_EQ(VRect(100, 100, 200, 200), Bounds(id));
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
}

// Escape reaches the view as the document accelerator's command (the frame
// translates the key before the view sees it): every tracker gives up, in a
// zoomed and scrolled view as anywhere.
TEST_F(ChartInput, EscapeThroughTheFrameAbortsEveryTracker)
{
    Drawing()->SetSize(VPoint(3000, 3000));
    view_->SetZoom(200);
    view_->SetScrollSizeForZoom();
    view_->ScrollToDevicePoint(POINT{1500, 1700});
    const VPoint origin = view_->ConvertPoint(VPoint(0, 0), VModalityHost::kClient, VModalityHost::kDocument);
    // At 200 % a document unit is 2 pixels, so scrolling to x 1500 and y 1700 puts document point
    // 750 across and 850 down in the corner.
    ASSERT_EQ(VPoint(850, 750), origin);
    // Counts from the corner in view, so the points used below lie in the visible part although
    // the view is scrolled.
    auto at = [&](int v, int h) { return VPoint(int16_t(origin.v + v), int16_t(origin.h + h)); };
    const VRect placed(at(40, 40).v, at(40, 40).h, at(100, 100).v, at(100, 100).h);

    auto listed = [&] {
        size_t count = 0;
        for (OVObjectId o = Drawing()->FirstObject(kFilterListed); o; o = Drawing()->NextObject(o, kFilterListed))
            ++count;
        return count;
    };

    struct Case {
        const char* name;
        int32_t tool;
        bool selected; // the symbol is selected before the press
        VPoint press;
        VPoint to;
    };
    // Each drag would leave a trace if it were completed: the first two change the bounds, the
    // band encloses the whole symbol and would select it, and the last would add an object.
    const Case cases[] = {
        {"a move", kKindSelectionTool, true, at(70, 70), at(150, 170)},
        {"a resize by the bottom right handle", kKindSelectionTool, true, at(100, 100), at(160, 190)},
        {"a rubber band round the symbol", kKindSelectionTool, false, at(150, 20), at(10, 120)},
        {"a new symbol", kKindRectangle, false, at(150, 150), at(200, 230)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OVObjectId id = AddObject(kKindRectangle, placed);
        Drawing()->SelectAll(false);
        if (c.selected)
            view_->SelectObject(true, id);
        defaults->paletteTool = c.tool;
        // Counted after the case's own symbol is added, so any difference at the end comes from
        // the drag.
        const size_t objects = listed();
        Send(WM_LBUTTONDOWN, MK_LBUTTON, c.press);
        ticks += 600;
        Send(WM_MOUSEMOVE, MK_LBUTTON, c.to);
        ASSERT_TRUE(view_->GetTracker() && view_->GetTracker()->IsShown());
        // Goes through the application's loop, where the frame can translate the key first. Key()
        // would send it straight to the view and miss that path.
        PressKeyThroughLoop(app, view_->m_hWnd, VK_ESCAPE);
        // The tracker object itself stays with the view after giving up, so the test looks at its
        // owner and not for a null tracker.
        EXPECT_EQ(nullptr, view_->GetTracker()->Owner()) << "the tracker gave up";
        EXPECT_FALSE(view_->GetTracker()->IsShown());
        // Mouse capture left behind would keep steering later mouse messages to this window.
        EXPECT_EQ(nullptr, ::GetCapture());
        Send(WM_LBUTTONUP, 0, c.to);
        Settle();
        EXPECT_EQ(placed, Bounds(id));
        EXPECT_EQ(objects, listed());
        // The selection is as it was before the press: kept for the move and the resize, still
        // empty for the band and the new symbol.
        EXPECT_EQ(c.selected, Selected(id));
        EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
        Drawing()->DeleteObject(id);
    }
}

// ---- Far out at high zoom ------------------------------------------------------------------

// A 15300 x 19800 drawing at 400 % is 61200 by 79200 pixels: scroll positions
// past 32767 pixels hold, and document points there are found again.
class FarOut : public ChartInput {
protected:
    void SetUp() override
    {
        ChartInput::SetUp();
        Drawing()->SetSize(VPoint(19800, 15300));
        // The zoom is set before the scroll size that depends on it. The client size is read last,
        // because scroll bars take room away from the client area.
        view_->SetZoom(400);
        view_->SetScrollSizeForZoom();
        ::GetClientRect(view_->m_hWnd, &client);
    }
    POINT Scroll() const { return view_->GetScrollPosition(); }
    // Dispatches messages one at a time until `done` answers true or 3
    // seconds have passed: the autoscroll timer keeps the queue full.
    static bool DispatchUntil(const std::function<bool()>& done)
    {
        // Uses the system's tick count and not the fixed Clock, which would stand still and never
        // end the wait. The unsigned difference stays right when the count wraps.
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < 3000) {
            MSG message;
            if (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageA(&message);
            else
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            // Asked after each single message, so the caller can watch one scroll step at a time
            // and catch a brief jump back.
            if (done())
                return true;
        }
        return false;
    }
    RECT client = {};
};

TEST_F(FarOut, AutoscrollGoesOnPast32767PixelsWithoutJumpingBack)
{
    const SIZE total = static_cast<CScrollView*>(view_)->GetTotalSize();
    // 15300 units at 4 pixels each make 61200, and the view adds one pixel; the height is 19800 *
    // 4 + 1 in the same way.
    ASSERT_EQ(61201, total.cx);
    ASSERT_EQ(79201, total.cy);
    struct Case {
        const char* name;
        bool across; // beyond the right edge, else beyond the bottom
    };
    for (const Case& c : {Case{"across", true}, Case{"down", false}}) {
        SCOPED_TRACE(c.name);
        // 100 pixels before 32767 pixels the way the drag goes.
        const POINT start = c.across ? POINT{32667 - client.right, 4000} : POINT{4000, 32667 - client.bottom};
        view_->ScrollToDevicePoint(start);
        ASSERT_EQ(start.x, Scroll().x);
        ASSERT_EQ(start.y, Scroll().y);
        const VPoint origin = view_->ConvertPoint(VPoint(0, 0), VModalityHost::kClient, VModalityHost::kDocument);
        // Half the client area in pixels, divided by the 4 pixels of a unit, gives one eighth: a
        // client 560 high puts the middle 70 units below the corner.
        const VPoint middle(int16_t(origin.v + client.bottom / 8), int16_t(origin.h + client.right / 8));
        // 20 units on a side, or 80 pixels at this zoom, centred on the press so that the body is
        // hit and not a handle.
        const OVObjectId id =
            AddObject(kKindRectangle, VRect(int16_t(middle.v - 10), int16_t(middle.h - 10), int16_t(middle.v + 10),
                                            int16_t(middle.h + 10)));
        Drawing()->SelectAll(false);
        view_->SelectObject(true, id);
        const VRect before = Bounds(id);

        // The mouse held 40 pixels beyond the edge: every tick scrolls on.
        Send(WM_LBUTTONDOWN, MK_LBUTTON, middle);
        const VPoint beyond = view_->ConvertPoint(
            c.across ? VPoint(int16_t(client.bottom / 2), int16_t(client.right + 40))
                     : VPoint(int16_t(client.bottom + 40), int16_t(client.right / 2)),
            VModalityHost::kClient, VModalityHost::kDocument);
        // This is the only move sent. Any scrolling after it comes from the timer, with the mouse
        // held in the same place.
        Send(WM_MOUSEMOVE, MK_LBUTTON, beyond);
        ASSERT_TRUE(view_->GetTracker()->IsShown());
        LONG last = c.across ? Scroll().x : Scroll().y;
        bool wentBack = false;
        const bool scrolledOn = DispatchUntil([&] {
            const LONG now = c.across ? Scroll().x : Scroll().y;
            // Remembers a step back even if later steps go forward again. A position squeezed into
            // 16 bits would turn negative after 32767 and be caught here.
            wentBack |= now < last;
            last = now;
            // 733 pixels past 32767, so the scrolling has clearly crossed the limit.
            return now > 33500;
        });
        EXPECT_TRUE(scrolledOn) << "stopped at " << last;
        EXPECT_FALSE(wentBack);
        EXPECT_EQ(c.across ? start.y : start.x, c.across ? Scroll().y : Scroll().x) << "the other way stays";

        // Released where the mouse is now: the symbol lands far out.
        const VPoint release = view_->ConvertPoint(
            c.across ? VPoint(int16_t(client.bottom / 2), int16_t(client.right - 5))
                     : VPoint(int16_t(client.bottom - 5), int16_t(client.right / 2)),
            VModalityHost::kClient, VModalityHost::kDocument);
        // The release point was converted after the scrolling, so it names a place in the document
        // as the view stands now, not where the drag began.
        Send(WM_LBUTTONUP, 0, release);
        Settle();
        const VRect after = Bounds(id);
        // The symbol moves by the distance in the document between press and release, which
        // includes what was scrolled in between.
        EXPECT_EQ(after.left - before.left, release.h - middle.h);
        EXPECT_EQ(after.top - before.top, release.v - middle.v);
        // 33500 pixels are 8375 document units, so the symbol's far edge has to lie beyond that.
        EXPECT_GT(c.across ? after.right : after.bottom, 33500 / 4) << "moved with the scrolling";
    }
}

// A scroll bar's message carries the thumb's position in 16 bits only; the
// view takes the whole position from the bar.
TEST_F(FarOut, TheThumbTakesItsWholePositionFromTheBar)
{
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCOPED_TRACE(bar == SB_HORZ ? "across" : "down");
        // Neither value survives 16 bits with a sign: 60000 would be read as -5536, and 70000 is
        // cut to 4464 even without one.
        const int position = bar == SB_HORZ ? 60000 : 70000;
        for (UINT code : {UINT(SB_THUMBTRACK), UINT(SB_THUMBPOSITION)}) {
            // Back to the start for each code, or the second one could pass on the position left
            // by the first.
            view_->ScrollToDevicePoint(POINT{0, 0});
            ::SetScrollPos(view_->m_hWnd, bar, position, FALSE);
            ::SendMessageA(view_->m_hWnd, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
                           MAKEWPARAM(code, position & 0xFFFF), 0);
            EXPECT_EQ(position, bar == SB_HORZ ? Scroll().x : Scroll().y) << code;
        }
    }
}

TEST_F(FarOut, AClickFarRightAndDownFindsItsDocumentPoint)
{
    view_->ScrollToDevicePoint(POINT{1000000, 1000000});
    // The request is far too large and is held at the last position, the total size less the
    // client area.
    ASSERT_EQ(61201 - client.right, Scroll().x);
    ASSERT_EQ(79201 - client.bottom, Scroll().y);
    const VPoint corner = view_->ConvertPoint(VPoint(0, 0), VModalityHost::kClient, VModalityHost::kDocument);
    EXPECT_EQ(VPoint(int16_t(Scroll().y / 4), int16_t(Scroll().x / 4)), corner);

    // A press on a symbol out there selects it.
    const OVObjectId id = AddObject(kKindRectangle, VRect(19700, 15200, 19760, 15280));
    Click(VPoint(19730, 15240));
    EXPECT_TRUE(Selected(id));
    EXPECT_EQ(1, view_->CountSelected());

    // A click with a shape tool makes the symbol where it was clicked.
    defaults->paletteTool = kKindRectangle;
    const VPoint at(19500, 14900);
    Click(at);
    const OVObjectId made = Drawing()->LastObject(kFilterListed);
    ASSERT_NE(made, id);
    // The press point must come back unchanged after going to pixels and back at this distance.
    EXPECT_EQ(at, Bounds(made).TopLeft());
}

// ---- Drag out ------------------------------------------------------------------------------

// Answers the drag loop as a test asks; a drop back on the view moves the
// outlines to `dropAt` first.
class FakeDragOut : public OVDragOut {
public:
    bool Prepare(OVChartWindow*, OVShapeSizer*) override
    {
        ++prepared;
        return canPrepare;
    }
    // Notes whether the mouse capture is gone when the drag loop starts. For a drop back, the
    // sizer is tracked to the drop point before the result is returned, so the sizer has its final
    // place when it reads the answer.
    Result Run(OVChartWindow*, OVShapeSizer* sizer) override
    {
        ++runs;
        captureLost = ::GetCapture() == nullptr;
        if (result == Result::kDroppedNone && dropBack)
            sizer->TrackTo(dropAt, 0);
        return result;
    }
    void CleanUp() override { ++cleanedUp; }

    Result result = Result::kCancelled;
    bool canPrepare = true;
    bool dropBack = false;
    VPoint dropAt;
    bool captureLost = false;
    int prepared = 0, runs = 0, cleanedUp = 0;
};

TEST_F(ChartInput, AMoveLeavingTheViewDragsOutAndOnlyADropBackMoves)
{
    RECT client;
    ::GetClientRect(view_->m_hWnd, &client);
    const VPoint outside = view_->ConvertPoint(VPoint(int16_t(client.bottom / 2), int16_t(client.right + 40)),
                                               VModalityHost::kClient, VModalityHost::kDocument);
    // One pixel past the last one in the client area, yet still treated as inside; the drag out
    // starts only farther away.
    const VPoint edge = view_->ConvertPoint(VPoint(int16_t(client.bottom / 2), int16_t(client.right)),
                                            VModalityHost::kClient, VModalityHost::kDocument);
    // Only the drop back changes the bounds: from the press at (150, 150) to the drop at (180,
    // 190) is 30 down and 40 right, which gives (130, 140, 230, 240).
    const struct {
        const char* name;
        OVDragOut::Result result;
        bool dropBack;
        VRect expected;
    } cases[] = {
        {"moved elsewhere", OVDragOut::Result::kDroppedMove, false, VRect(100, 100, 200, 200)},
        {"copied", OVDragOut::Result::kDroppedCopy, false, VRect(100, 100, 200, 200)},
        {"cancelled", OVDragOut::Result::kCancelled, false, VRect(100, 100, 200, 200)},
        {"failed", OVDragOut::Result::kError, false, VRect(100, 100, 200, 200)},
        {"dropped nowhere", OVDragOut::Result::kDroppedNone, false, VRect(100, 100, 200, 200)},
        {"dropped back", OVDragOut::Result::kDroppedNone, true, VRect(130, 140, 230, 240)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
        view_->SelectAll(false);
        view_->SelectObject(true, id);
        FakeDragOut fake;
        fake.result = c.result;
        fake.dropBack = c.dropBack;
        fake.dropAt = VPoint(180, 190);
        // `fake` lives for one pass of the loop, so the former object is installed again before
        // the pass ends.
        OVDragOut* previous = OVDragOut::Install(&fake);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(150, 150));
        ticks += 600;
        Send(WM_MOUSEMOVE, MK_LBUTTON, VPoint(160, 160));
        Send(WM_MOUSEMOVE, MK_LBUTTON, edge); // the view's edge is inside
        EXPECT_EQ(0, fake.runs);
        Send(WM_MOUSEMOVE, MK_LBUTTON, outside);
        // The drag loop has already given its answer; this late release must not start it again or
        // move the symbol.
        Send(WM_LBUTTONUP, 0, outside);
        Settle();
        OVDragOut::Install(previous);
        EXPECT_EQ(1, fake.runs);
        // Clean-up runs once whatever the result, also after a failure or a cancel.
        EXPECT_EQ(1, fake.cleanedUp);
        EXPECT_TRUE(fake.captureLost);
        EXPECT_EQ(c.expected, Bounds(id));
        const bool moved = c.result == OVDragOut::Result::kDroppedMove;
        EXPECT_EQ(!moved, Drawing()->GetObject(id)->IsListed()); // a move elsewhere deletes
        // A move elsewhere (the deletion) and a drop back change the drawing and can be undone; a
        // copy, a cancel, a failure or a drop nowhere leaves nothing to undo.
        EXPECT_EQ(c.dropBack || moved, GetCommandCenter().CanUndo(view_));
        if (GetCommandCenter().CanUndo(view_))
            GetCommandCenter().Undo(view_);
        Settle();
        // Whatever the case did, the symbol is now listed again at its first place.
        EXPECT_TRUE(Drawing()->GetObject(id)->IsListed());
        EXPECT_EQ(VRect(100, 100, 200, 200), Bounds(id));
        Drawing()->DeleteObject(id);
    }
}

TEST_F(ChartInput, WithoutADragOutOrForAResizeLeavingTheViewOnlyTracks)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    view_->SelectObject(true, id);
    FakeDragOut fake;
    OVDragOut* previous = OVDragOut::Install(&fake);
    RECT client;
    ::GetClientRect(view_->m_hWnd, &client);
    const VPoint below = view_->ConvertPoint(VPoint(int16_t(client.bottom + 30), 250), VModalityHost::kClient,
                                             VModalityHost::kDocument);
    Drag(VPoint(200, 200), below); // the bottom-right handle
    OVDragOut::Install(previous);
    // For a resize the drag out is not even asked to prepare.
    EXPECT_EQ(0, fake.prepared);
    // The handle follows the mouse below the window's edge, so the resize goes on out there.
    EXPECT_EQ(below.v, Bounds(id).bottom);
}

// ---- Outlines -------------------------------------------------------------------------------

// A kind with an empty design: standard size 0 x 0.
class EmptyDesignManager : public SymbolManager {
public:
    // With a width of 0 there is nothing to divide by, so proportions cannot be worked out from
    // this size.
    bool GetStandardSize(int32_t, VPoint* size) override
    {
        *size = VPoint(0, 0);
        return true;
    }
};

TEST_F(ChartInput, AltKeepsProportionsUnlessTheStandardSizeIsEmpty)
{
    SymbolManager* plain = Document()->GetSymbolManager(kKindRectangle);
    std::unique_ptr<VDragOutline> outline(plain->CreateNewFeedback(VRect(0, 0, 50, 100), kKindRectangle, 12));
    const VPoint standard = Standard(kKindRectangle);
    // The bits 0x20 and 0x80 stand for Alt and Shift. Dragging the bottom-right handle 100 to the
    // right widens 100 to 200, and the height then follows from the standard size: with 60 by 90
    // it would be 200 * 60 / 90 = 133.
    ASSERT_TRUE(outline->Offset(VPoint(0, 100), 0x20)); // width 200 leads
    EXPECT_EQ(200, outline->Current().Width());
    EXPECT_EQ(200 * standard.v / standard.h, outline->Current().Height());
    // Shift squares, Alt wins over it.
    ASSERT_TRUE(outline->Offset(VPoint(0, 100), 0x80));
    EXPECT_EQ(outline->Current().Width(), outline->Current().Height());
    ASSERT_TRUE(outline->Offset(VPoint(0, 100), 0xA0));
    // The width is 200 again after a third offset of 100, so each offset counts from the first
    // rectangle and does not add up.
    EXPECT_EQ(200 * standard.v / standard.h, outline->Current().Height());
    // A palette line is never squared.
    std::unique_ptr<VDragOutline> line(plain->CreateNewFeedback(VRect(0, 0, 50, 100), kKindLine, 12));
    ASSERT_TRUE(line->Offset(VPoint(0, 100), 0x80));
    EXPECT_EQ(VRect(0, 0, 50, 200), line->Current());

    EmptyDesignManager empty;
    empty.AttachDocument(Document());
    std::unique_ptr<VDragOutline> shape(empty.CreateNewFeedback(VRect(0, 0, 50, 100), 300, 12));
    ASSERT_TRUE(shape->Offset(VPoint(10, 20), 0x20));
    // With an empty standard size Alt is ignored: 50 + 10 high and 100 + 20 wide, as in a plain
    // resize.
    EXPECT_EQ(VRect(0, 0, 60, 120), shape->Current());
}

// The move outlines are drawn on the window: read back from a DIB section of
// the same scene they are exclusive-or frames that a second drawing removes.
TEST_F(ChartInput, MoveOutlinesAreDrawnTwiceToErase)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    view_->SelectObject(true, id);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(150, 150));
    // The press alone already gives the sizer its outlines; no move is needed before they can be
    // drawn.
    auto* sizer = dynamic_cast<OVShapeSizer*>(view_->GetTracker());
    ASSERT_TRUE(sizer && sizer->Outlines());
    DibSurface surface(400, 400);
    surface.Fill(RGB(255, 255, 255));
    imgPort port;
    port.BeginDraw(surface.DC(), nullptr, false);
    // At 100 % a document unit is one pixel, so the pixels read below can be named by document
    // coordinates.
    port.SetZoom(100);
    ASSERT_TRUE(sizer->Outlines()->Offset(VPoint(100, 100), 0));
    ASSERT_TRUE(VDragOutline::DrawOutlines(sizer->Outlines(), &port));
    // Moved by (100, 100), the frame runs from 200 to 300 both ways and this pixel is on its edge.
    // The next one, in the middle of the old place, stays white.
    EXPECT_NE(RGB(255, 255, 255), surface.Pixel(200, 250));
    EXPECT_EQ(RGB(255, 255, 255), surface.Pixel(150, 150));
    ASSERT_TRUE(VDragOutline::DrawOutlines(sizer->Outlines(), &port));
    // Drawing the same outline at the same place again restores the colour: all 400 * 400 = 160000
    // pixels are white. If the outline moved between the two drawings, the first frame would be
    // left on the surface.
    EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(RGB(255, 255, 255)));
    port.EndDraw();
    // Ends the open drag before the test does, so that the release below finds no move to
    // complete.
    Key(VK_ESCAPE);
    PostedCommands();
    Send(WM_LBUTTONUP, 0, VPoint(150, 150));
    Settle();
}

} // namespace
