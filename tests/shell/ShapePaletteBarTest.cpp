// The shape palette in the main frame: docked at the left as bar 59403,
// following the active view's document, choosing the tool for new objects
// with the mouse, its wells, and its floating size kept across a restart.
#include "ShellFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/AfxProfile.h"
#include "framework/CDockBar.h"
#include "framework/CMiniDockFrameWnd.h"
#include "framework/ModalSeam.h"
#include "model/OVDrawing.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "shell/OVMainFrame.h"
#include "symbols/OVShapeArray.h"
#include "symbols/OVShapePaletteBar.h"
#include "support/DibSurface.h"
#include "support/LoopInput.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <vector>

namespace {

// Usable once Start() has succeeded: the cast yields null for a missing main window or one of
// another class, and the dereference would then be undefined.
OVMainFrame& Frame(ShellProgram& program) { return *dynamic_cast<OVMainFrame*>(program.app->m_pMainWnd); }

// Packs the centre of a rectangle the way mouse messages carry a point, x in the low word and y in
// the high word. A cell from 10 to 56 across gives x = 33.
LPARAM At(const RECT& r) { return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// The rectangle is in the bar's client coordinates, as the button messages expect. A failed lookup
// is recorded with EXPECT because ASSERT cannot be used in a function that returns a value; the
// caller goes on with whatever rectangle is left.
RECT Cell(OVShapePaletteBar& bar, int32_t id)
{
    RECT r = {};
    EXPECT_TRUE(bar.ToolRect(id, &r)) << id;
    return r;
}

// Takes the tool-changed commands posted to the program's windows.
int TakeToolChanges()
{
    int count = 0;
    MSG message;
    // The null window takes in messages for any window of this thread. Commands other than the
    // tool change are removed too but not counted, so a later call counts just what was posted
    // since this one.
    while (::PeekMessageA(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        if (LOWORD(message.wParam) == OVShapePaletteBar::kToolChangedCommand)
            ++count;
    return count;
}

// Screen coordinates let windows with different parents be compared edge by edge.
RECT ScreenRect(HWND window)
{
    RECT r = {};
    ::GetWindowRect(window, &r);
    return r;
}

// The palette docked at the left takes the length of its dock bar, so its
// scroll strip lies along the dock's bottom edge where it can be reached.
void ExpectPaletteFillsItsDock(OVMainFrame& frame, const char* when)
{
    OVShapePaletteBar& bar = frame.GetShapePalette();
    CDockBar* dock = frame.GetDockBar(AFX_IDW_DOCKBAR_LEFT);
    // A failed ASSERT ends this helper but not the test that called it; the `when` text tells
    // which of several calls failed.
    ASSERT_TRUE(dock && dock->m_hWnd) << when;
    ASSERT_EQ(bar.GetDockBar(), dock) << when;
    const RECT barRect = ScreenRect(bar.m_hWnd);
    const RECT dockRect = ScreenRect(dock->m_hWnd);
    EXPECT_EQ(dockRect.top, barRect.top) << when;
    EXPECT_EQ(dockRect.bottom, barRect.bottom) << when;
    // The docked width is fixed at 102 and just the length follows the dock. A floating palette is
    // 108 wide.
    EXPECT_EQ(102, barRect.right - barRect.left) << when;
    // The room left for the documents' windows is the dock's length too.
    RECT clientArea = ScreenRect(frame.m_hWndMDIClient);
    EXPECT_EQ(clientArea.top, dockRect.top) << when;
    EXPECT_EQ(clientArea.bottom, dockRect.bottom) << when;
}

// The tool a tip control holds and the text it shows, as the control answers.
struct TipContents {
    // The defaults are what ReadTip returns when there is no tip window or it holds no tool, so a
    // comparison with an expected text fails instead of reading stale data.
    HWND window = nullptr;
    UINT_PTR id = 0;
    RECT rect = {};
    std::string text;
};

// Reads the first tool of the control, index 0, and then asks for its text using the window and id
// that the enumeration filled in.
TipContents ReadTip(HWND tip)
{
    TipContents contents;
    char text[1024] = {};
    TOOLINFOA info = {};
    // The control checks the structure size, so it has to be set before the first message.
    info.cbSize = sizeof info;
    info.lpszText = text;
    if (!tip || !::SendMessageA(tip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&info)))
        return contents;
    // The enumeration writes into the whole structure, so the text pointer is aimed at the local
    // buffer again before the text is asked for.
    info.lpszText = text;
    ::SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    contents = {info.hwnd, info.uId, info.rect, text};
    return contents;
}

bool TipShown(OVShapePaletteBar& bar)
{
    HWND tip = bar.GetToolTipWindow();
    // No tip window counts as not shown, which lets this serve as the condition polled while the
    // loop runs.
    return tip && ::IsWindowVisible(tip);
}

// Moves the mouse over the palette as the loop delivers it.
void MoveOver(ShellProgram& program, OVShapePaletteBar& bar, LPARAM at)
{
    ::PostMessageA(bar.m_hWnd, WM_MOUSEMOVE, 0, at);
    // The move was posted, not sent: a sent message would go straight to the window procedure and
    // bypass the program's loop. On return the move has been handled, but a tip that waits for a
    // delay may still be to come.
    PumpThroughLoop(*program.app);
}

} // namespace

// Checks the bar's place and identity first, then what its wells report with a document, after a
// colour change, and once no view is active.
TEST(ShapePaletteBar, DocksLeftAndFollowsTheActiveDocument)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVMainFrame& frame = Frame(program);
    OVShapePaletteBar& bar = frame.GetShapePalette();
    ASSERT_TRUE(bar.m_hWnd);
    EXPECT_EQ(UINT(::GetDlgCtrlID(bar.m_hWnd)), 59403u);
    EXPECT_EQ(bar.GetWindowText(), "Shape Palette");
    EXPECT_EQ(bar.GetDockBar(), frame.GetDockBar(AFX_IDW_DOCKBAR_LEFT));
    // The command centre and the shape array each hand out the palette by pointer, and both have
    // to name the frame's own bar.
    EXPECT_EQ(GetCommandCenter().GetShapePalette(), &bar);
    EXPECT_EQ(OVShapeArray::GetPalette(), &bar);

    OVDocument* document = bar.GetDocument();
    ASSERT_TRUE(document) << "the new document's view is active";
    OVDocDefaults* defaults = document->GetDefaults();
    VColor colour;
    int32_t pattern = 0;
    // GetWell returns the number of the well an id stands for, from 1 for fill, 2 for pen and 3
    // for text to 4 for shadow, and fills in colour and pattern.
    EXPECT_EQ(1, bar.GetWell(OVPaletteLayout::kFillWell, &colour, &pattern));
    EXPECT_EQ(defaults->fillKind, pattern);
    EXPECT_EQ(4, bar.GetWell(OVPaletteLayout::kShadowWell, &colour, &pattern));
    // Id 8 is a drawing tool, so the answer is 0, meaning no well.
    EXPECT_EQ(0, bar.GetWell(8, &colour, &pattern));
    EXPECT_EQ(0, bar.CurrentTool());

    // A changed colour is shown once; the text well has no pattern.
    bar.SetColorWell(3, VColor(0, 0xFFFF, 0, 0), 7);
    EXPECT_EQ(3, bar.GetWell(OVPaletteLayout::kTextWell, &colour, &pattern));
    EXPECT_EQ(0xFFFF, colour.red);
    // The pattern 7 given above is not kept for this well; it reads back as -1.
    EXPECT_EQ(-1, pattern);

    // Passing false makes the active window inactive, which is how the palette comes to have no
    // document to follow.
    GetCommandCenter().SetActiveWindow(GetCommandCenter().ActiveWindow(), false);
    EXPECT_EQ(nullptr, bar.GetDocument());
    // The id still maps to its well without a document; what goes is the content, leaving no
    // colour and pattern -1.
    EXPECT_EQ(1, bar.GetWell(OVPaletteLayout::kFillWell, &colour, &pattern));
    EXPECT_TRUE(colour.IsNone());
    EXPECT_EQ(-1, pattern);
}

// A tool is taken on release, and just if the button comes up over the cell where it went down.
// The test follows a cancelled press, a completed one, a custom shape and the scroll arrow.
TEST(ShapePaletteBar, APressLeftBeforeReleaseKeepsThePreviousTool)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVShapePaletteBar& bar = Frame(program).GetShapePalette();
    OVDocument* document = bar.GetDocument();
    ASSERT_TRUE(document);
    // Clears commands left over from start-up, so the counts below belong to the clicks alone.
    TakeToolChanges();

    const RECT rectangle = Cell(bar, 8), oval = Cell(bar, 10);
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(rectangle));
    EXPECT_EQ(8, bar.CurrentTool()) << "shown pressed while the button is down";
    ::SendMessageA(bar.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, At(oval));
    EXPECT_EQ(0, bar.CurrentTool()) << "off the pressed cell the previous tool shows";
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, At(oval));
    EXPECT_EQ(0, bar.CurrentTool());
    // With the button up no cell is held, which PressedTool reports as -1; 0 would not do, since
    // that is a tool id.
    EXPECT_EQ(-1, bar.PressedTool());
    // The document's defaults hold the tool that new objects use, so a cancelled press must leave
    // them alone as well as the bar.
    EXPECT_EQ(0, document->GetDefaults()->paletteTool);
    EXPECT_EQ(0, TakeToolChanges()) << "nothing changed, nothing posted";

    ::SendMessageA(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(rectangle));
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, At(rectangle));
    EXPECT_EQ(8, bar.CurrentTool());
    EXPECT_EQ(8, document->GetDefaults()->paletteTool) << "the chart views make rectangles now";
    // One completed choice posts one command; the press by itself adds none.
    EXPECT_EQ(1, TakeToolChanges());

    // A custom shape is chosen the same way.
    OVShapeArray* shapes = document->GetShapeArray();
    // Shape positions count from 1, so one shape is enough for GetShapeAt(1).
    ASSERT_TRUE(shapes && shapes->GetCount() > 0);
    const int32_t first = shapes->GetShapeAt(1);
    const RECT shapeCell = Cell(bar, first);
    RECT hit;
    // ToolRect and HitTest have to agree: the centre of the rectangle given for an id must lead
    // back to that id.
    EXPECT_EQ(first, bar.HitTest((shapeCell.left + shapeCell.right) / 2, (shapeCell.top + shapeCell.bottom) / 2, &hit));
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(shapeCell));
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, At(shapeCell));
    EXPECT_EQ(first, document->GetDefaults()->paletteTool);

    // The left arrow at the first shape changes nothing but is taken.
    RECT client;
    ::GetClientRect(bar.m_hWnd, &client);
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, client.bottom - 4));
    // The first visible position is already 1, the lowest, so the arrow cannot move it further.
    EXPECT_EQ(1, bar.Layout().firstVisible);
    // The press on the arrow must not be mistaken for the choice of a tool: the shape picked
    // before stays current.
    EXPECT_EQ(first, bar.CurrentTool());
}

TEST(ShapePaletteBar, AWellOpensTheColourChooserWithItsColour)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVShapePaletteBar& bar = Frame(program).GetShapePalette();
    ASSERT_TRUE(bar.GetDocument());
    // Stays 0 if the handler is not called, which no well number equals, so a missing call shows
    // up below.
    int heardWell = 0;
    OVShapePaletteBar::Well heard;
    RECT heardRect = {};
    // The handler belongs to the class and not to one bar, and it holds references to this test's
    // locals. It copies its arguments, since the checks are made after the call is over.
    OVShapePaletteBar::SetWellHandler([&](OVDocument*, int well, const RECT& screen, const OVShapePaletteBar::Well& w) {
        heardWell = well;
        heard = w;
        heardRect = screen;
    });
    // A green and a pattern set here show that the handler receives the well's present contents.
    bar.SetColorWell(2, VColor(0, 0, 0xFFFF, 0), 3);
    const RECT pen = Cell(bar, OVPaletteLayout::kPenWell);
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(pen));
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, At(pen));
    // Taken out before the locals it refers to go away. This can follow the release at once
    // because sent messages are handled before SendMessage returns.
    OVShapePaletteBar::SetWellHandler(nullptr);
    EXPECT_EQ(2, heardWell);
    EXPECT_EQ(0xFFFF, heard.color.green);
    EXPECT_EQ(3, heard.pattern);
    // The cell is in client coordinates while the handler is given screen coordinates, so the
    // corner is converted before the two are compared.
    POINT corner = {pen.left, pen.top};
    ::ClientToScreen(bar.m_hWnd, &corner);
    EXPECT_EQ(corner.x, heardRect.left);
    EXPECT_EQ(46, heardRect.right - heardRect.left);
    EXPECT_EQ(0, bar.CurrentTool()) << "a well is no tool";
}

// Runs two programs one after the other on one settings file: the first stores a floating size as
// it closes, the second has to offer it again.
TEST(ShapePaletteBar, TheFloatingSizeSurvivesARestart)
{
    // Declared outside the inner block so that the folder and its file outlive the first program.
    TempFolder shared;
    const std::string profile = shared.File("Orvanta.ini");
    {
        ShellProgram program;
        // Set before Start in both programs, so that the whole run, from start-up to closing, uses
        // the shared file.
        AfxProfile::SetFileName(profile);
        ASSERT_TRUE(program.Start());
        OVShapePaletteBar& bar = Frame(program).GetShapePalette();
        // Asks for a height of 200. Heights come as 26 plus whole rows of 44, so the result is 26
        // + 4 * 44 = 202.
        bar.CalcDynamicLayout(200, LM_HORZ | LM_LENGTHY);
        // The commit makes the size just worked out the one to keep; its length argument of 0 is
        // not a new request.
        bar.CalcDynamicLayout(0, LM_COMMIT);
        EXPECT_EQ(program.CloseAndRun(), 0);
    }
    // The default of 0 makes a missing entry fail here, apart from any fault in reading it back
    // later.
    EXPECT_EQ(108, int(::GetPrivateProfileIntA("OV50ToolBars", "Bar_cx", 0, profile.c_str())));
    EXPECT_EQ(202, int(::GetPrivateProfileIntA("OV50ToolBars", "Bar_cy", 0, profile.c_str())));
    ShellProgram again;
    AfxProfile::SetFileName(profile);
    ASSERT_TRUE(again.Start());
    // With LM_MRUWIDTH the bar answers with its remembered floating size, so no size has to be
    // requested in the new run.
    SIZE size = Frame(again).GetShapePalette().CalcDynamicLayout(0, LM_MRUWIDTH);
    EXPECT_EQ(108, size.cx);
    EXPECT_EQ(202, size.cy);
}

TEST(ShapePaletteBar, TheContextMenuIsForShapesAndEmptySpaceOnly)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVShapePaletteBar& bar = Frame(program).GetShapePalette();
    OVDocument* document = bar.GetDocument();
    ASSERT_TRUE(document);
    OVShapeArray* shapes = document->GetShapeArray();
    ASSERT_TRUE(shapes && shapes->GetCount() >= 2);

    std::vector<PopupMenuRequest> shown;
    UINT answer = 0;
    // Stands in for the real menu, which would wait for a user: it records what would be shown and
    // returns `answer` as the chosen command. `answer` is captured by reference so that it can be
    // changed between clicks.
    auto previous = ModalSeam::SetPopupMenuHandler([&](const PopupMenuRequest& request) {
        shown.push_back(request);
        return answer;
    });
    ::SendMessageA(bar.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, At(Cell(bar, 8)));
    ::SendMessageA(bar.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, At(Cell(bar, OVPaletteLayout::kFillWell)));
    // Both right clicks were sent and thus fully handled, so an empty list means that no menu was
    // asked for.
    EXPECT_TRUE(shown.empty()) << "no menu on a tool or a well";

    const int32_t second = shapes->GetShapeAt(2);
    // The shape is made current first, so the menu on empty space is opened with a shape selected.
    bar.SelectTool(second);
    RECT client;
    ::GetClientRect(bar.m_hWnd, &client);
    const LPARAM empty = MAKELPARAM(client.right - 3, client.bottom - 30);
    RECT hit;
    // Guards the chosen point: if the layout put a cell there, the click would test something
    // other than empty space.
    ASSERT_EQ(-1, bar.HitTest(client.right - 3, client.bottom - 30, &hit));
    ::SendMessageA(bar.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, empty);
    ASSERT_EQ(1u, shown.size());
    // Asserted, since the entry at index 3 is read next.
    ASSERT_EQ(11u, shown[0].items.size()) << "nine commands and two separators";
    EXPECT_EQ(shown[0].items[3], std::make_pair(UINT(32118), std::string("De&lete Shape")));
    EXPECT_EQ(shown[0].owner, bar.m_hWnd);

    // Edit Shape opens the shape's drawing; while it is open it cannot be
    // deleted.
    answer = OVShapePaletteBar::kEditShape;
    ::SendMessageA(bar.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, At(Cell(bar, second)));
    // Choosing Edit Shape puts the arrow, tool 0, back in place of the selected shape.
    EXPECT_EQ(0, bar.CurrentTool());
    OVDrawing* drawing = shapes->GetShapeDrawing(second);
    ASSERT_TRUE(drawing);
    EXPECT_TRUE(drawing->FindWindow(false));
    // Editing cleared the selection, so the shape is selected again to make it the one the delete
    // command is aimed at.
    bar.SelectTool(second);
    // The refusal is reported as false, and the shape keeps its id at position 2.
    EXPECT_FALSE(bar.RunCommand(OVShapePaletteBar::kDeleteShape));
    EXPECT_EQ(second, shapes->GetShapeAt(2));

    // Sort by name leaves the names in order.
    EXPECT_TRUE(bar.RunCommand(OVShapePaletteBar::kSortByName));
    // Compares neighbours, starting at 2 because positions begin at 1. Case is ignored, and equal
    // names are allowed.
    for (uint32_t p = 2; p <= shapes->GetCount(); ++p)
        EXPECT_LE(_stricmp(shapes->GetShapeName(shapes->GetShapeAt(p - 1)).c_str(),
                           shapes->GetShapeName(shapes->GetShapeAt(p)).c_str()),
                  0)
            << p;
    // The handler refers to locals of this test, so the earlier one is put back before they go out
    // of scope.
    ModalSeam::SetPopupMenuHandler(previous);
}

TEST(ShapePaletteBar, TheStatusLineNamesTheToolUnderThePointer)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVMainFrame& frame = Frame(program);
    OVShapePaletteBar& bar = frame.GetShapePalette();
    ASSERT_TRUE(bar.GetDocument());
    struct Case {
        int32_t id;
        const char* text;
    } cases[] = {
        {9, "This is the Round Rect tool."},
        {OVPaletteLayout::kPenWell, "This is the Pen/Line Color tool."},
        {1, "This is the Text tool."},
    };
    for (const Case& c : cases) {
        ::SendMessageA(bar.m_hWnd, WM_MOUSEMOVE, 0, At(Cell(bar, c.id)));
        // The move was sent, so the pane already holds the new text; no message loop has to run.
        EXPECT_EQ(frame.GetStatusBar().GetPaneText(0), c.text);
    }
    const int32_t shape = bar.GetDocument()->GetShapeArray()->GetShapeAt(1);
    // A custom shape has no fixed name in the bar: it is looked up in the document's shape array.
    EXPECT_EQ(bar.ToolName(shape), bar.GetDocument()->GetShapeArray()->GetShapeName(shape));
    // Id 3 belongs to no named tool and gets a fallback text instead of an empty one.
    EXPECT_EQ(bar.ToolName(3), "Unknown");
    RECT client;
    ::GetClientRect(bar.m_hWnd, &client);
    ::SendMessageA(bar.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(client.right - 3, client.bottom - 30));
    // Empty space has to replace the last tool's text with the idle message.
    EXPECT_EQ(frame.GetStatusBar().GetPaneText(0), "Ready");
}

// Goes over two fixed tools, two wells and a custom shape, then over the ways a tip ends: empty
// space, a press, and leaving the window.
TEST(ShapePaletteBar, ATipNamesTheToolTheMouseRestsOnAndGoesWhenItLeavesOrPresses)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVShapePaletteBar& bar = Frame(program).GetShapePalette();
    ASSERT_TRUE(bar.GetDocument());
    OVShapeArray* shapes = bar.GetDocument()->GetShapeArray();
    const int32_t shape = shapes->GetShapeAt(1);
    const std::string shapeName = shapes->GetShapeName(shape);
    // An empty name would make the comparison for the shape say nothing.
    ASSERT_FALSE(shapeName.empty());
    struct Case {
        int32_t id;
        std::string text;
    } cases[] = {
        {8, "Rectangle"},
        {OVPaletteLayout::kFillWell, "Fill Color"},
        {2, "Connecting Line"},
        {OVPaletteLayout::kShadowWell, "Shadow Color"},
        {shape, shapeName},
    };
    // The first tip waits for the mouse to rest; from a shown tip the next
    // tool's tip follows.
    for (const Case& c : cases) {
        const RECT cell = Cell(bar, c.id);
        MoveOver(program, bar, At(cell));
        // Polls for up to five seconds and stops as soon as a tip is visible. From the second case
        // on, the tip of the previous tool could satisfy this by itself, so the text and id checks
        // are what prove that it changed.
        ASSERT_TRUE(PumpThroughLoopUntil(*program.app, [&] { return TipShown(bar); }, 5000)) << c.text;
        const TipContents tip = ReadTip(bar.GetToolTipWindow());
        EXPECT_EQ(tip.text, c.text);
        EXPECT_EQ(tip.window, bar.m_hWnd) << c.text;
        EXPECT_EQ(tip.id, UINT_PTR(c.id)) << c.text;
        // The rectangle the hit-test gives the tool (inside a shape's cell).
        POINT pointer = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        RECT hit = {};
        // Uses the hit rectangle and not the one from ToolRect, because for a shape the two
        // differ.
        EXPECT_EQ(c.id, bar.HitTest(pointer.x, pointer.y, &hit));
        EXPECT_TRUE(::EqualRect(&tip.rect, &hit)) << c.text;
        // Below the pointer, where it hides no tool under it.
        ::ClientToScreen(bar.m_hWnd, &pointer);
        RECT shown;
        ::GetWindowRect(bar.GetToolTipWindow(), &shown);
        EXPECT_GT(shown.top, pointer.y) << c.text;
        // Rules out a tip window that counts as visible but has no real width.
        EXPECT_GT(shown.right - shown.left, 10) << c.text;
    }

    // Off the tools, the tip goes.
    RECT client;
    ::GetClientRect(bar.m_hWnd, &client);
    MoveOver(program, bar, MAKELPARAM(client.right - 3, client.bottom - 30));
    EXPECT_FALSE(TipShown(bar));

    // A press takes it away, and it stays away while the mouse is on that
    // tool, however long it rests there.
    const LPARAM oval = At(Cell(bar, 10));
    MoveOver(program, bar, oval);
    // The tip must be up before the press; otherwise its absence afterwards would prove nothing.
    ASSERT_TRUE(PumpThroughLoopUntil(*program.app, [&] { return TipShown(bar); }, 5000));
    EXPECT_EQ(ReadTip(bar.GetToolTipWindow()).text, "Oval");
    ::PostMessageA(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, oval);
    PumpThroughLoop(*program.app);
    EXPECT_FALSE(TipShown(bar));
    ::PostMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, oval);
    // One pixel to the right is still the same tool, so this is fresh movement without a change of
    // tool. The release posted just before is handled first, as posted messages keep their order.
    MoveOver(program, bar, MAKELPARAM(LOWORD(oval) + 1, HIWORD(oval)));
    // A pass waits out the full 1.5 seconds, since the tip is expected not to come.
    EXPECT_FALSE(PumpThroughLoopUntil(*program.app, [&] { return TipShown(bar); }, 1500));
    // The click did its usual work too: tool 10 was chosen.
    EXPECT_EQ(10, bar.CurrentTool());

    // Leaving the palette takes it away too.
    MoveOver(program, bar, At(Cell(bar, 7)));
    ASSERT_TRUE(PumpThroughLoopUntil(*program.app, [&] { return TipShown(bar); }, 5000));
    EXPECT_EQ(ReadTip(bar.GetToolTipWindow()).text, "Polygon");
    ::PostMessageA(bar.m_hWnd, WM_MOUSELEAVE, 0, 0);
    PumpThroughLoop(*program.app);
    EXPECT_FALSE(TipShown(bar));
}

// The first click of the pair selects the shape, and the second has to undo that selection as well
// as open the drawing.
TEST(ShapePaletteBar, ADoubleClickOnAShapeOpensItsDrawingWithTheArrowCurrent)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVShapePaletteBar& bar = Frame(program).GetShapePalette();
    ASSERT_TRUE(bar.GetDocument());
    OVShapeArray* shapes = bar.GetDocument()->GetShapeArray();
    const int32_t shape = shapes->GetShapeAt(1);
    const LPARAM at = At(Cell(bar, shape));
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, at);
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, at);
    // Handles whatever the clicks left in the queue before the results are looked at.
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&message);
    EXPECT_TRUE(shapes->GetShapeDrawing(shape)->FindWindow(false));
    EXPECT_EQ(0, bar.CurrentTool());
    // The document's tool must return to 0 along with the bar's, or new objects would still be
    // made with the shape.
    EXPECT_EQ(0, bar.GetDocument()->GetDefaults()->paletteTool);
}

TEST(ShapePaletteBar, AQuickSecondClickOnAScrollArrowScrollsAgain)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVShapePaletteBar& bar = Frame(program).GetShapePalette();
    ASSERT_TRUE(bar.GetDocument());
    // A low window: fewer shapes show than the document has.
    ::SetWindowPos(program.MainWindow(), nullptr, 0, 0, 700, 420, SWP_NOZORDER | SWP_NOACTIVATE);
    MSG pending;
    while (::PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&pending);
    ::UpdateWindow(bar.m_hWnd); // laid out
    // Enough shapes for two columns to scroll by and more.
    OVShapeArray* shapes = bar.GetDocument()->GetShapeArray();
    // Read after the resize and repaint, since the number of rows depends on the height of the
    // window.
    const int rows = bar.Layout().rows;
    ASSERT_GT(rows, 0);
    // With 4 rows this goes on until there are 17 shapes. NewShape returns 0 on failure, and the
    // ASSERT then ends a loop that could otherwise run forever.
    while (int(shapes->GetCount()) <= 4 * rows)
        ASSERT_NE(0, shapes->NewShape());
    ::InvalidateRect(bar.m_hWnd, nullptr, TRUE);
    ::UpdateWindow(bar.m_hWnd);
    // More shapes must not alter the rows per column, as the distances below are worked out from
    // this number.
    ASSERT_EQ(rows, bar.Layout().rows);
    ASSERT_EQ(1, bar.Layout().firstVisible);
    RECT client;
    ::GetClientRect(bar.m_hWnd, &client);
    // Two quick clicks: Windows sends the second press as a double click.
    auto clickTwice = [&](int x) {
        // The y lies inside the scroll strip; x picks the arrow, near the right edge for forward
        // and near the left edge for back.
        const LPARAM at = MAKELPARAM(x, client.bottom - 8);
        ::SendMessageA(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, at);
        ::SendMessageA(bar.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ::SendMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, at);
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&message);
    };
    clickTwice(client.right - 8);
    // Each press moves one column, which is `rows` positions: with 4 rows the first visible shape
    // goes from 1 to 5 and then to 9.
    EXPECT_EQ(1 + 2 * rows, bar.Layout().firstVisible) << "two columns on";
    EXPECT_EQ(0, bar.CurrentTool());
    clickTwice(8);
    EXPECT_EQ(1, bar.Layout().firstVisible) << "and two back";
}

TEST(ShapePaletteBar, AShapeNoLongerCurrentLosesItsFrame)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVShapePaletteBar& bar = Frame(program).GetShapePalette();
    ASSERT_TRUE(bar.GetDocument());
    const int32_t shape = bar.GetDocument()->GetShapeArray()->GetShapeAt(1);
    RECT client;
    ::GetClientRect(bar.m_hWnd, &client);
    // The surface begins blue, so a black pixel found later must have been painted by the bar.
    DibSurface surface(client.right, client.bottom, RGB(0, 0, 255));
    bar.SelectTool(shape);
    bar.PaintTo(surface.DC());
    const RECT cell = Cell(bar, shape);
    // The black frame of the current shape lies one pixel outside its bevel.
    const int x = cell.left + 1, y = cell.top + 10;
    // Proves that the sampled point really lies on the frame; without this the last check could
    // pass at a wrong spot.
    EXPECT_EQ(RGB(0, 0, 0), surface.Pixel(x, y));
    bar.SelectTool(0);
    bar.PaintTo(surface.DC()); // a redraw without erasing, as the bar's cells are
    // Both paints go to the same surface, so the black of the first would still be there if the
    // second did not cover it.
    EXPECT_NE(RGB(0, 0, 0), surface.Pixel(x, y));
}

TEST(ShapePaletteBar, TheDockedPaletteFitsItsDockFromTheStartAndWhenTheFrameIsResized)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    // Lets messages still waiting from start-up be handled, so the measured positions are settled
    // ones.
    PumpMessages();
    OVMainFrame& frame = Frame(program);
    ExpectPaletteFillsItsDock(frame, "at start-up");
    // Taller, then lower than before: each layout sizes the palette anew.
    static const struct {
        int height;
        const char* when;
    } kSizes[] = {{900, "taller"}, {430, "lower"}, {610, "taller again"}};
    for (const auto& size : kSizes) {
        ::SetWindowPos(program.MainWindow(), nullptr, 0, 0, 760, size.height, SWP_NOZORDER | SWP_NOACTIVATE);
        // Layout work posted by the resize has to finish before the rectangles are compared.
        PumpMessages();
        ExpectPaletteFillsItsDock(frame, size.when);
    }
    // Its own layout follows the window it has: the scroll strip at the bottom.
    OVShapePaletteBar& bar = frame.GetShapePalette();
    ::UpdateWindow(bar.m_hWnd);
    RECT client;
    ::GetClientRect(bar.m_hWnd, &client);
    // Compares the bar's stored layout with its real window; the update above repaints any part
    // still waiting, so the layout is current.
    EXPECT_EQ(client.bottom, bar.Layout().client.bottom);
}

// Drives a whole drag with a queued move and release, then checks that the bar is in a visible
// frame of its own, at the drop point and at its floating size.
TEST(ShapePaletteBar, DraggedOffItsDockThePaletteFloatsUnderThePointerInItsOwnFrame)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    PumpMessages();
    OVMainFrame& frame = Frame(program);
    OVShapePaletteBar& bar = frame.GetShapePalette();
    ASSERT_TRUE(bar.GetDocument());
    ::UpdateWindow(bar.m_hWnd);
    RECT client;
    ::GetClientRect(bar.m_hWnd, &client);
    // Leaves room for the press point, 40 pixels above the bottom.
    ASSERT_GT(client.bottom, 300);
    // Pressed low down in the palette, beside the shapes and above the
    // scroll strip, and dragged up to the right over the documents' area.
    POINT press = {2, client.bottom - 40};
    RECT cell;
    ASSERT_EQ(-1, bar.HitTest(press.x, press.y, &cell)) << "empty space drags the bar";
    const RECT area = ScreenRect(frame.m_hWndMDIClient);
    const POINT drop = {area.left + 200, area.top + 60};
    // The real cursor is moved because the queued messages carry position 0; the drop point comes
    // from the cursor. The move and release are queued before the press is sent, as that call does
    // not return until the drag is over.
    ASSERT_TRUE(::SetCursorPos(drop.x, drop.y));
    ::PostMessageA(bar.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, 0);
    ::PostMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, 0);
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    PumpMessages();

    ASSERT_TRUE(bar.IsFloating());
    HWND floating = bar.GetMiniFrame()->m_hWnd;
    ASSERT_TRUE(floating);
    EXPECT_TRUE(::IsWindowVisible(floating));
    EXPECT_TRUE(::IsWindowVisible(bar.m_hWnd));
    // The bar's parent is now the floating frame, not the dock it came from.
    EXPECT_EQ(floating, ::GetParent(bar.m_hWnd));
    // The frame lies under the pointer that let it go, on the screen.
    const RECT placed = ScreenRect(floating);
    EXPECT_TRUE(::PtInRect(&placed, drop)) << placed.left << "," << placed.top << " " << placed.right << ","
                                           << placed.bottom;
    // The result is null when the rectangle touches no monitor, so this catches a frame placed off
    // the screen.
    EXPECT_TRUE(::MonitorFromRect(&placed, MONITOR_DEFAULTTONULL));
    // The frame holds the palette at its floating size.
    RECT inside;
    ::GetClientRect(floating, &inside);
    const SIZE floatingSize = bar.CalcDynamicLayout(0, LM_MRUWIDTH | LM_HORZ);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    EXPECT_EQ(floatingSize.cx, inside.right);
    EXPECT_EQ(floatingSize.cy, inside.bottom);
}

TEST(ShapePaletteBar, AFloatingPaletteIsSizedToWholeRowsOfShapesAndKeepsThatSize)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    PumpMessages();
    OVMainFrame& frame = Frame(program);
    OVShapePaletteBar& bar = frame.GetShapePalette();
    ASSERT_TRUE(bar.GetDocument());
    // Floats the bar directly at a point, as the drag itself is not what this test is about.
    frame.FloatControlBar(&bar, POINT{300, 200});
    ASSERT_TRUE(bar.IsFloating());
    HWND floating = bar.GetMiniFrame()->m_hWnd;
    EXPECT_TRUE(::GetWindowLongA(floating, GWL_STYLE) & WS_THICKFRAME) << "the frame has a sizing border";
    RECT before = ScreenRect(floating), inside;
    ::GetClientRect(floating, &inside);
    // What the caption and edges add around the client area. It is subtracted from outer sizes
    // below to get the palette's own size.
    const SIZE border = {before.right - before.left - inside.right, before.bottom - before.top - inside.bottom};

    // The bottom edge dragged down 200 pixels, as the system's sizing loop
    // asks and then moves the frame; the height comes to whole shape rows.
    RECT dragged = before;
    dragged.bottom += 200;
    ::SendMessageA(floating, WM_SIZING, WMSZ_BOTTOM, reinterpret_cast<LPARAM>(&dragged));
    // The window answers WM_SIZING by changing the rectangle in place, so `dragged` now holds the
    // adjusted outer size.
    const int height = dragged.bottom - dragged.top - border.cy;
    EXPECT_EQ(before.top, dragged.top) << "the top edge stays";
    EXPECT_EQ(108, dragged.right - dragged.left - border.cx);
    // Tools and strip leave a fixed 26, and each shape row adds 44: 202 is 26 + 4 * 44 and passes,
    // 200 would not.
    EXPECT_EQ(0, (height - 26) % 44) << height;
    // Rounding may cost less than a row or so. From 202, dragging by 200 asks for 402; 378 and 422
    // are the nearest whole heights, and both exceed the limit of 358.
    EXPECT_GE(height, inside.bottom + 200 - 44);
    ::SetWindowPos(floating, nullptr, dragged.left, dragged.top, dragged.right - dragged.left,
                   dragged.bottom - dragged.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageA(floating, WM_EXITSIZEMOVE, 0, 0);
    // WM_SIZING just proposes a size. The move and the end-of-sizing message above apply it, and
    // pumping lets the bar follow before it is measured.
    PumpMessages();

    RECT client;
    ::GetClientRect(bar.m_hWnd, &client);
    EXPECT_EQ(108, client.right);
    EXPECT_EQ(height, client.bottom) << "the palette fills its frame";
    ::UpdateWindow(bar.m_hWnd);
    EXPECT_GT(bar.Layout().shapeArea.bottom, bar.Layout().shapeArea.top + 44) << "shapes show below the tools";
    RECT firstShape;
    // ToolRect succeeds for the first shape, so it has a cell in the resized palette.
    EXPECT_TRUE(bar.ToolRect(bar.GetDocument()->GetShapeArray()->GetShapeAt(1), &firstShape));

    // A side edge keeps the height; the chosen size is the floating size.
    RECT sideways = ScreenRect(floating);
    // Asks for 60 pixels more width, which the palette does not take: it goes back to 108.
    sideways.left -= 60;
    ::SendMessageA(floating, WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&sideways));
    EXPECT_EQ(108, sideways.right - sideways.left - border.cx);
    EXPECT_EQ(height, sideways.bottom - sideways.top - border.cy);
    // Asks for the remembered size after the refused sideways drag, which must not have replaced
    // the height chosen before.
    const SIZE kept = bar.CalcDynamicLayout(0, LM_MRUWIDTH | LM_HORZ);
    EXPECT_EQ(108, kept.cx);
    EXPECT_EQ(height, kept.cy);
}
