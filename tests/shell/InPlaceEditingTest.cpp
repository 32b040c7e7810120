// A drawing edited in place inside the container of the tests: the frame in
// the container's document window, the program's tool bar and palette docked
// in the container's frame, the merged menu, commands reaching the chart
// view, the place set by the container, Escape and deactivation.
#include <gtest/gtest.h>

#include "ServerFixture.h"

#include "framework/CDockBar.h"
#include "framework/COleIPFrameWnd.h"
#include "framework/COleResizeBar.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "storage/OVDocumentClassId.h"
#include "storage/OVInPlaceFrame.h"
#include "symbols/OVObjectKind.h"
#include "support/LoopInput.h"
#include "support/OleTestContainer.h"
#include "view/OVChartWindow.h"

#include <string>
#include <vector>

namespace {

// Starts each test with a fresh embedding whose drawing is 300 by 400 and which is already active
// in place. The container creates the object, a show verb activates it, and `frame` is taken from
// the served document. The tests then act from either side, by rectangles and deactivation from
// the container or by keys and clicks in the program, and check both the container's counters and
// the document. Tests that deactivate copy the frame's window handle first and do not go through
// `frame` afterwards.
class InPlaceEditing : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a container that may not be set up.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(container->Create(kOVDocumentClassId), S_OK);
        PumpThroughLoop(*program.app);
        ASSERT_TRUE(Served()) << "the new embedding stays open once the loop has run";
        // The size is set before activation, so that tests can tell whether moving, zooming or
        // dragging in place has resized the drawing itself.
        Top()->SetSize(VPoint(300, 400));
        ASSERT_EQ(container->Object()->DoVerb(OLEIVERB_SHOW, nullptr, container.get(), -1,
                                              container->DocumentWindow(), &container->position),
                  S_OK);
        // The cast gives null both for no in-place frame and for a frame of another class, so the
        // one ASSERT covers both.
        frame = dynamic_cast<OVInPlaceFrame*>(Served()->GetInPlaceFrame());
        ASSERT_TRUE(frame);
    }
    // Null when the frame has no active view or one of another class, hence the
    // ASSERT_TRUE(View()) before it is used. It reads `frame`, so the activation must still be
    // there.
    OVChartWindow* View() const { return dynamic_cast<OVChartWindow*>(frame->GetActiveView()); }
    // A window's rectangle in the client coordinates of `parent`.
    static RECT RectIn(HWND window, HWND parent)
    {
        RECT rect;
        ::GetWindowRect(window, &rect);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // The ids of the container frame's child windows.
    std::vector<int> ContainerChildren() const
    {
        // The document window belongs to the container itself and is left out. Any id that remains
        // is a bar put there from outside, so an empty list means that all of them are gone.
        std::vector<int> ids;
        for (HWND child = ::GetWindow(container->FrameWindow(), GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT))
            if (child != container->DocumentWindow())
                ids.push_back(::GetDlgCtrlID(child));
        return ids;
    }

    OVInPlaceFrame* frame = nullptr;
};

TEST_F(InPlaceEditing, TheFrameIsAChildOfTheDocumentWindowOverTheObjectsPlace)
{
    // One show verb must activate the object and its user interface once each; a count of 2 would
    // mean a repeated activation.
    EXPECT_EQ(container->inPlaceActivations, 1);
    EXPECT_EQ(container->uiActivations, 1);
    EXPECT_EQ(::GetParent(frame->m_hWnd), container->DocumentWindow());
    EXPECT_TRUE(::GetWindowLongA(frame->m_hWnd, GWL_STYLE) & WS_VISIBLE);
    const int border = COleResizeBar::kBorder;
    // The frame reaches beyond the container's place by the border on each side. With a border b,
    // a place of (50, 60, 250, 210) gives a frame of (50-b, 60-b, 250+b, 210+b), and the view
    // inside fills exactly the place.
    RECT expected = container->position;
    ::InflateRect(&expected, border, border);
    const RECT actual = RectIn(frame->m_hWnd, container->DocumentWindow());
    EXPECT_TRUE(::EqualRect(&expected, &actual));
    ASSERT_TRUE(View());
    RECT viewPlace = RectIn(View()->m_hWnd, container->DocumentWindow());
    EXPECT_TRUE(::EqualRect(&container->position, &viewPlace)) << "the view inside the resize border";
    EXPECT_EQ(::GetDlgCtrlID(frame->GetResizeBar().m_hWnd), 59395);
    EXPECT_EQ(container->activeObjectWindow, frame->m_hWnd);
    EXPECT_EQ(View()->GetOVDocument(), Served());
    EXPECT_EQ(Top()->GetSize(), VPoint(300, 400));
}

TEST_F(InPlaceEditing, TheToolBarDocksAtTheTopAndThePaletteAtTheLeftOfTheContainersFrame)
{
    CToolBar& bar = frame->GetToolBar();
    ASSERT_TRUE(bar.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(bar.m_hWnd), 59409);
    // The bar is two levels below the container's frame: its parent is a dock bar, and that dock
    // bar is the frame's child. The palette follows the same pattern at the left.
    HWND topDock = ::GetParent(bar.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(topDock), 59419);
    EXPECT_EQ(::GetParent(topDock), container->FrameWindow());
    std::vector<UINT> buttons;
    for (int index = 0; index < bar.GetCount(); ++index)
        buttons.push_back(bar.GetItemID(index));
    // A 0 is a separator, which has no command. The comparison covers the order and the grouping
    // as well as the set of buttons.
    const std::vector<UINT> expected = {57643, 32015, 0,     32943, 32945, 0,     32115, 32113, 32114, 0,
                                        32127, 32128, 0,     32092, 32093, 32094, 32095, 0,     32051, 32895,
                                        0,     32061, 32062, 0,     32035, 0,     20028, 20027, 0,     32119,
                                        32120, 0,     32073, 32074, 32075, 32076};
    EXPECT_EQ(buttons, expected);

    OVShapePaletteBar& palette = frame->GetShapePalette();
    ASSERT_TRUE(palette.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(palette.m_hWnd), 59403);
    HWND leftDock = ::GetParent(palette.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(leftDock), 59420);
    EXPECT_EQ(::GetParent(leftDock), container->FrameWindow());
    EXPECT_EQ(palette.GetDocument(), Served()) << "the palette shows the document's shapes";

    // The container gave the bars its border: the document window moved in.
    EXPECT_GT(container->borderSpace.top, 0);
    EXPECT_GT(container->borderSpace.left, 0);
    // Both rectangles are in client coordinates of the container's frame, so they can be compared
    // directly. A bottom edge is exclusive, so equal values mean that the dock touches the
    // document window without covering it.
    RECT topPlace = RectIn(topDock, container->FrameWindow());
    RECT document = RectIn(container->DocumentWindow(), container->FrameWindow());
    EXPECT_EQ(topPlace.top, 0);
    EXPECT_LE(topPlace.bottom, document.top);
    RECT leftPlace = RectIn(leftDock, container->FrameWindow());
    EXPECT_LE(leftPlace.right, document.left);
}

TEST_F(InPlaceEditing, TheDocumentsMenusAreMergedIntoTheContainersGroups)
{
    // OLE menu merging alternates the groups of the two sides. The container gives File, Container
    // and Window; the program gives Edit, then Format to View as one group, then Help.
    const std::vector<std::string> expected = {"&File",    "&Edit",  "&Container", "F&ormat", "&Lines",
                                               "&Arrange", "&Symbols", "&View",    "&Window", "&Help"};
    EXPECT_EQ(container->MenuBarTitles(), expected);
    // The frame window must carry the shared menu itself, not another menu with the same titles.
    EXPECT_EQ(::GetMenu(container->FrameWindow()), frame->GetSharedMenu());
}

TEST_F(InPlaceEditing, ToolBarButtonsReachTheChartView)
{
    ASSERT_TRUE(View());
    const int zoom = View()->GetZoom();
    // The idle pass enables the buttons through the frame's route.
    ::SendMessageA(frame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    CToolBar& bar = frame->GetToolBar();
    // A disabled button would ignore the click, and the zoom check below would then fail for the
    // wrong reason.
    ASSERT_TRUE(bar.IsButtonEnabled(32943));
    // GetItemRect takes a position in the bar, not a command id, so the id is converted first.
    const RECT button = bar.GetItemRect(bar.CommandToIndex(32943));
    const LPARAM middle = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, middle);
    // Runs whatever the click left in the queue before the results are read.
    PumpThroughLoop(*program.app);
    // View() goes through `frame`, so make sure first that the click has not ended or replaced the
    // activation.
    ASSERT_EQ(Served()->GetInPlaceFrame(), frame);
    ASSERT_TRUE(View()) << "the frame keeps its view";
    EXPECT_GT(View()->GetZoom(), zoom) << "Increase View Percentage";
    EXPECT_EQ(Top()->GetSize(), VPoint(300, 400)) << "the drawing keeps its size";
}

TEST_F(InPlaceEditing, TheContainersNewPlaceMovesTheFrame)
{
    IOleInPlaceObject* inPlace = container->InPlaceObject();
    ASSERT_TRUE(inPlace);
    RECT place = {50, 60, 250, 210};
    RECT clip;
    ::GetClientRect(container->DocumentWindow(), &clip);
    // The clip rectangle is the whole client area of the document window. The new place is 200
    // wide and 150 high, and the drawing must still measure 300 by 400 afterwards.
    ASSERT_EQ(inPlace->SetObjectRects(&place, &clip), S_OK);
    RECT expected = place;
    ::InflateRect(&expected, COleResizeBar::kBorder, COleResizeBar::kBorder);
    const RECT actual = RectIn(frame->m_hWnd, container->DocumentWindow());
    EXPECT_TRUE(::EqualRect(&expected, &actual));
    EXPECT_EQ(Top()->GetSize(), VPoint(300, 400));
}

TEST_F(InPlaceEditing, DraggingTheResizeBordersCornerAsksTheContainerForTheLargerPlace)
{
    COleResizeBar& border = frame->GetResizeBar();
    RECT client;
    ::GetClientRect(border.m_hWnd, &client);
    // A copy, because the container writes the place it grants into `position`.
    const RECT before = container->position;
    // The bottom right handle, 30 pixels right and 20 down.
    const POINT start = {client.right - 2, client.bottom - 2};
    ::SendMessageA(border.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    ::SendMessageA(border.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(start.x + 30, start.y + 20));
    EXPECT_EQ(container->position.left, before.left);
    EXPECT_EQ(container->position.top, before.top);
    // No mouse move is sent, so the release point alone sets the size. Only the distance from the
    // press counts: 30 across and 20 down move the right and bottom edges by that much, while left
    // and top stay.
    EXPECT_EQ(container->position.right, before.right + 30);
    EXPECT_EQ(container->position.bottom, before.bottom + 20);
    RECT expected = container->position;
    ::InflateRect(&expected, COleResizeBar::kBorder, COleResizeBar::kBorder);
    const RECT actual = RectIn(frame->m_hWnd, container->DocumentWindow());
    EXPECT_TRUE(::EqualRect(&expected, &actual)) << "the container set the new place";
    EXPECT_EQ(Top()->GetSize(), VPoint(300, 400)) << "the drawing keeps its size";
}

// Deactivation in two steps: Escape takes away the menus and hides the bars while the frame lives
// on, then the container's call removes the rest.
TEST_F(InPlaceEditing, EscapeEndsTheUserInterfaceAndDeactivationRemovesFrameBarsAndMenus)
{
    ASSERT_TRUE(View());
    PressKeyThroughLoop(*program.app, View()->m_hWnd, VK_ESCAPE);
    EXPECT_EQ(container->uiDeactivations, 1);
    EXPECT_FALSE(Served()->IsUIActive());
    // Reads the bar's own visible bit; IsWindowVisible would also depend on the windows above it.
    EXPECT_FALSE(::GetWindowLongA(frame->GetToolBar().m_hWnd, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(container->MenuBarTitles(), (std::vector<std::string>{"&File", "&Container", "&Window"}));

    // Kept because the window is checked after the deactivation that destroys it.
    HWND frameWindow = frame->m_hWnd;
    IOleInPlaceObject* inPlace = container->InPlaceObject();
    ASSERT_TRUE(inPlace);
    ASSERT_EQ(inPlace->InPlaceDeactivate(), S_OK);
    PumpThroughLoop(*program.app);
    EXPECT_EQ(container->inPlaceDeactivations, 1);
    EXPECT_FALSE(Served()->IsInPlaceActive());
    EXPECT_FALSE(::IsWindow(frameWindow));
    EXPECT_TRUE(ContainerChildren().empty()) << "no bar is left in the container's frame";
    EXPECT_EQ(::GetMenu(container->FrameWindow()), container->containerMenu);
    EXPECT_EQ(Top()->GetSize(), VPoint(300, 400));
}

TEST_F(InPlaceEditing, DeactivatingWithTheUserInterfaceUpRemovesEverythingAtOnce)
{
    HWND frameWindow = frame->m_hWnd;
    IOleInPlaceObject* inPlace = container->InPlaceObject();
    ASSERT_TRUE(inPlace);
    // Without Escape before it, this one call must end the user interface as well as the
    // activation. No loop runs before the checks, so nothing may be left for a later message.
    ASSERT_EQ(inPlace->InPlaceDeactivate(), S_OK);
    EXPECT_EQ(container->uiDeactivations, 1);
    EXPECT_EQ(container->inPlaceDeactivations, 1);
    EXPECT_FALSE(::IsWindow(frameWindow));
    EXPECT_TRUE(ContainerChildren().empty());
    EXPECT_EQ(container->MenuBarTitles(), (std::vector<std::string>{"&File", "&Container", "&Window"}));
}

} // namespace

namespace {

// Id 0 ends the walk, so an empty drawing gives 0. Each comparison adds 0 or 1.
int CountRectangles(OVDrawing& drawing)
{
    int count = 0;
    for (OVObjectId id = drawing.FirstObject(kFilterListed); id != 0; id = drawing.NextObject(id, kFilterListed))
        count += drawing.GetObject(id)->kind == kKindRectangle;
    return count;
}

} // namespace

// The keys go through the program's loop because accelerators are translated there; a key message
// sent straight to the view would pass them by.
TEST_F(InPlaceEditing, TheDocumentsKeysReachTheViewThroughTheInPlaceFrame)
{
    ASSERT_TRUE(View());
    for (const VRect& place : {VRect(20, 30, 60, 110), VRect(100, 200, 150, 280)}) {
        const OVObjectId id = Top()->NewObject(kKindRectangle);
        ASSERT_NE(id, 0u);
        Top()->GetObject(id)->bounds = place;
    }
    PressKeyThroughLoop(*program.app, View()->m_hWnd, 'A', kLoopControl);
    LoopPass();
    EXPECT_EQ(Top()->CountSelected(), 2) << "Ctrl+A selects everything";
    PressKeyThroughLoop(*program.app, View()->m_hWnd, 'D', kLoopControl);
    LoopPass();
    // Two rectangles and a copy of each make 4. Had only one been selected, the count would be 3.
    EXPECT_EQ(CountRectangles(*Top()), 4) << "Ctrl+D duplicates the selection";
    EXPECT_TRUE(Served()->IsInPlaceActive()) << "the keys leave the activation as it is";
    EXPECT_EQ(Top()->GetSize(), VPoint(300, 400));
}
