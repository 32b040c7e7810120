// The colour popup: its grid from the document's colour table, where it
// opens, the mouse choosing by drag or by clicks, closing without a choice,
// the commands by mode and cell, Other Color through the colour dialog, the
// narrow text popup, writing into an owner or target, and its picture.
#include "ChartViewFixture.h"

#include "framework/CFrameWnd.h"
#include "framework/ModalSeam.h"
#include "model/OVColorTable.h"
#include "shell/OVColorPopup.h"
#include "support/DibSurface.h"

#include <memory>
#include <vector>

namespace {

// Plays the control that a popup writes its choice into, either as owner or as target. The stored
// values show what was written, and the counter shows how often the control was told to redraw.
class RecordingReceiver : public OVColorReceiver {
public:
    VColor GetChosenColor() const override { return color; }
    void SetChosenColor(const VColor& c) override { color = c; }
    int32_t GetChosenPattern() const override { return pattern; }
    void SetChosenPattern(int32_t p) override { pattern = p; }
    void RepaintColorControl() override { ++repaints; }
    // Kind 1 is no colour, while the table colours the tests choose are expected with kind 0, so a
    // write is visible.
    VColor color{1, 0, 0, 0};
    int32_t pattern = -1;
    int repaints = 0;
};

// Without an owner or target the popup posts its choice as a WM_COMMAND. The tests take these
// messages off the queue instead of dispatching them, so no colour command runs on the document.
class ColorPopup : public ChartViewTest {
protected:
    // The last step throws away commands left over from opening the window, so a test's first
    // Drain returns what its popup posted.
    void SetUp() override
    {
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        Drain();
    }
    // The close is posted, so Pump has to deliver it before the base takes the windows down. The
    // dialog handler is shared by all tests and may hold references to a finished test's locals,
    // so it is cleared as well.
    void TearDown() override
    {
        OVColorPopup::CloseOpenPopup();
        Pump();
        ModalSeam::SetColorDialogHandler({});
        ChartViewTest::TearDown();
    }
    // Commands posted to the main window, taken off the queue.
    std::vector<UINT> Drain()
    {
        std::vector<UINT> ids;
        MSG message;
        // The filter lets through WM_COMMAND alone and leaves other messages queued. Removed
        // messages are not dispatched.
        while (::PeekMessageA(&message, OVDocument::MainWindow(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            ids.push_back(LOWORD(message.wParam));
        return ids;
    }
    // Delivers what the popup posted itself (WM_CLOSE).
    void Pump()
    {
        MSG message;
        // Looks without removing, so that a command for the main window can stay where it is. The
        // limit of 50 ends the loop even if messages keep coming, as WM_PAINT does while a window
        // is not validated.
        for (int i = 0; i < 50 && ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE); ++i) {
            // Left for Drain to collect. Messages queued behind the command wait too.
            if (message.message == WM_COMMAND && message.hwnd == OVDocument::MainWindow())
                break;
            ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
            ::DispatchMessageA(&message);
        }
    }
    // With neither owner nor target the choice becomes a posted command. The default call passes
    // black as the current colour and 3 as the second value, which is the pattern in the modes
    // with a second grid.
    OVColorPopup* Open(int mode, VColor current = VColor{0, 0, 0, 0}, int32_t second = 3,
                       OVColorReceiver* owner = nullptr, OVColorReceiver* target = nullptr)
    {
        auto* popup = new OVColorPopup(Document(), owner, target);
        // A popup that failed to show is deleted here. One that opened is not deleted by the
        // tests; it goes away when it is closed, so the returned pointer must not be used after
        // that.
        if (!popup->ShowAt(opener, current, second, mode)) {
            delete popup;
            return nullptr;
        }
        return popup;
    }
    // Sent straight to the popup in its client coordinates, so points outside its window reach it
    // too, as they would with the mouse captured.
    static void Mouse(OVColorPopup* popup, UINT message, int x, int y)
    {
        ::SendMessageA(popup->m_hWnd, message, 0, MAKELPARAM(x, y));
    }
    // Press-drag-release ending at (x, y) in the popup's client area.
    std::vector<UINT> ReleaseAt(OVColorPopup* popup, int x, int y)
    {
        // The move marks the cell and the release chooses it. Pump then delivers the close, and
        // Drain comes last to collect the command that Pump left in the queue.
        Mouse(popup, WM_MOUSEMOVE, x, y);
        Mouse(popup, WM_LBUTTONUP, x, y);
        Pump();
        return Drain();
    }
    OVColorTable Table()
    {
        // Copied while the table is locked, so a test can keep a snapshot and compare it after the
        // popup has changed the document's table.
        OVColorTable copy = *Document()->LockColorTable();
        Document()->UnlockColorTable();
        return copy;
    }
    // The well the popup opens under, in screen coordinates.
    RECT opener{100, 100, 140, 120};
};

// Client point of swatch n and second-grid cell k (modes 1 and 2).
POINT Swatch(int n) { return POINT{3 + 19 * ((n - 1) / 8) + 8, 3 + 19 * ((n - 1) % 8) + 8}; }
// Both grids fill downwards, column by column, with cells 19 apart: eight to a column for swatches
// and nine for patterns. Swatch 10 has its centre at (30, 30); pattern 10 starts the second
// column, at (225, 11).
POINT PatternCell(int k) { return POINT{19 * 10 + 8 + 19 * ((k - 1) / 9) + 8, 3 + 19 * ((k - 1) % 9) + 8}; }

TEST_F(ColorPopup, EightyEightColoursGiveTenColumnsOfEight)
{
    OVColorPopup* popup = Open(OVColorPopup::kFill);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetColorColumns(), 10);
    struct Case {
        POINT at;
        OVColorPopup::Area area;
        int cell;
    };
    // Points on both sides of each border. The colours end at x 189 (10 * 19 - 1), the separator
    // starts at 190 and the second grid covers 195 to 270, four columns of 19. At (252, 152) the
    // column is 3 and the row 8, so the cell is 3 * 9 + 8 + 1 = 36. The bar below the swatches
    // answers as entry 88, and y 171, nine rows of 19, is already outside.
    const Case cases[] = {
        {{0, 0}, OVColorPopup::kColorArea, 1},        {{189, 151}, OVColorPopup::kColorArea, 80},
        {{5, 160}, OVColorPopup::kColorArea, 88},      {{190, 40}, OVColorPopup::kStrip, 0},
        {{195, 0}, OVColorPopup::kSecondGrid, 1},      {{195 + 19 * 3, 19 * 8}, OVColorPopup::kSecondGrid, 36},
        {{270, 10}, OVColorPopup::kSecondGrid, 28},    {{271, 10}, OVColorPopup::kOutside, 0},
        {{10, 171}, OVColorPopup::kOutside, 0},        {{-1, 10}, OVColorPopup::kOutside, 0},
    };
    for (const Case& c : cases) {
        const OVColorPopup::Hit hit = popup->HitAt(c.at);
        EXPECT_EQ(hit.area, c.area) << c.at.x << "," << c.at.y;
        EXPECT_EQ(hit.cell, c.cell) << c.at.x << "," << c.at.y;
    }
}

TEST_F(ColorPopup, CommandsByModeAndCell)
{
    struct Case {
        int mode;
        bool second;
        int index;
        UINT command;
    };
    // Each mode has a base to which the cell number is added: colour 5 in fill mode is 50300 + 5,
    // and pattern 7 is 50600 + 7. A result of 0 means no command, as for the text mode's absent
    // second grid and for an index of -1.
    const Case cases[] = {
        {OVColorPopup::kFill, false, 5, 50305},   {OVColorPopup::kFill, true, 7, 50607},
        {OVColorPopup::kPen, false, 88, 50288},   {OVColorPopup::kPen, true, 36, 50536},
        {OVColorPopup::kText, false, 12, 50812},  {OVColorPopup::kText, true, 2, 0},
        {OVColorPopup::kShadow, false, 1, 50401}, {OVColorPopup::kShadow, true, 9, 50709},
        {OVColorPopup::kFill, false, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OVColorPopup::CommandFor(c.mode, c.second, c.index), c.command) << c.mode << " " << c.index;
}

TEST_F(ColorPopup, ItOpensLeftOfOrAboveAWellAtTheScreenEdges)
{
    // A fixed size passed in, so the expected places do not depend on the monitor of the machine
    // running the test.
    const SIZE screen{1000, 800};
    struct Case {
        RECT well;
        int mode;
        POINT expected;
    };
    // The popup is 277 wide, or 196 for text, and 176 high. From x 900 it would reach 1177, past
    // 1000, so its right edge is set to the well's. From y 720 it would reach 896, past 800, so it
    // goes above. The last two rows lie on either side of the limit for text: 800 + 196 = 996 fits
    // and 810 + 196 = 1006 does not.
    const Case cases[] = {
        {{100, 100, 140, 120}, OVColorPopup::kFill, {100, 120}},
        {{900, 100, 940, 120}, OVColorPopup::kFill, {940 - 277, 120}},
        {{100, 700, 140, 720}, OVColorPopup::kPen, {100, 700 - 176}},
        {{800, 700, 840, 720}, OVColorPopup::kText, {800, 700 - 176}},
        {{810, 100, 840, 120}, OVColorPopup::kText, {840 - 196, 120}},
    };
    for (const Case& c : cases) {
        const POINT place = OVColorPopup::PlaceFor(c.well, c.mode, screen);
        EXPECT_EQ(place.x, c.expected.x);
        EXPECT_EQ(place.y, c.expected.y);
    }
}

TEST_F(ColorPopup, PressDragReleaseAndClickClickBothChoose)
{
    OVColorPopup* popup = Open(OVColorPopup::kFill);
    ASSERT_TRUE(popup);
    const POINT s = Swatch(5);
    EXPECT_EQ(ReleaseAt(popup, s.x, s.y), std::vector<UINT>{50305});
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr) << "closed";

    popup = Open(OVColorPopup::kPen);
    ASSERT_TRUE(popup);
    // A release on the well itself leaves the popup open.
    POINT onWell{opener.left + 5, opener.top + 5};
    ::ScreenToClient(popup->m_hWnd, &onWell);
    // This is the release that ends the click which opened the popup. It must not close it, or
    // choosing with a second click would be impossible.
    Mouse(popup, WM_LBUTTONUP, onWell.x, onWell.y);
    Pump();
    EXPECT_EQ(OVColorPopup::OpenPopup(), popup);
    const POINT p = PatternCell(7);
    // The second click: its press on a cell keeps the popup open, and its release chooses.
    Mouse(popup, WM_LBUTTONDOWN, p.x, p.y);
    EXPECT_EQ(ReleaseAt(popup, p.x, p.y), std::vector<UINT>{50507});
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
}

TEST_F(ColorPopup, TheSeparatorAndOutsideCloseWithoutACommand)
{
    // One point on the separator, one right of the 277 pixel width and one below the 176 pixel
    // height.
    for (POINT at : {POINT{192, 50}, POINT{300, 50}, POINT{50, 200}}) {
        OVColorPopup* popup = Open(OVColorPopup::kFill);
        ASSERT_TRUE(popup);
        const POINT s = Swatch(3);
        // Marks a swatch first, so the test also shows that moving off it drops the mark: the
        // release must not choose swatch 3.
        Mouse(popup, WM_MOUSEMOVE, s.x, s.y);
        EXPECT_TRUE(ReleaseAt(popup, at.x, at.y).empty()) << at.x;
        EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
    }
    // A press outside closes as well.
    OVColorPopup* popup = Open(OVColorPopup::kFill);
    ASSERT_TRUE(popup);
    // The press alone closes the popup; no release follows.
    Mouse(popup, WM_LBUTTONDOWN, 400, 400);
    Pump();
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ColorPopup, AnActivationHandedToThePopupAndItsLossChooseNothing)
{
    OVColorPopup* popup = Open(OVColorPopup::kFill);
    ASSERT_TRUE(popup);
    EXPECT_EQ(::SendMessageA(popup->m_hWnd, WM_MOUSEACTIVATE, WPARAM(popup->m_hWnd),
                             MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE)
        << "a click never activates the popup";
    const POINT s = Swatch(12);
    // With swatch 12 marked, a focus loss wrongly taken for a release would post 50312 and be
    // noticed below.
    Mouse(popup, WM_MOUSEMOVE, s.x, s.y);
    // The activation, with the focus, handed to the popup (as when the active
    // window of any program closes), then taken by another window.
    ::SetActiveWindow(popup->m_hWnd);
    ::SetActiveWindow(mainFrame->m_hWnd);
    Pump();
    ASSERT_EQ(OVColorPopup::OpenPopup(), popup) << "still open";
    EXPECT_TRUE(Drain().empty()) << "nothing chosen";
    EXPECT_EQ(ReleaseAt(popup, s.x, s.y), std::vector<UINT>{50312}) << "the release still chooses";
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);

    // A focus loss without a handed activation is a release at the corner:
    // the marked colour is chosen.
    popup = Open(OVColorPopup::kFill);
    ASSERT_TRUE(popup);
    Mouse(popup, WM_MOUSEMOVE, s.x, s.y);
    ::SendMessageA(popup->m_hWnd, WM_KILLFOCUS, 0, 0);
    Pump();
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
    // The corner (0, 0) lies on swatch 1 for HitAt, yet the command is 50312 and not 50301: the
    // mark from the last move decides.
    EXPECT_EQ(Drain(), std::vector<UINT>{50312});
}

TEST_F(ColorPopup, TheTextPopupIsNarrowWithNoSecondGrid)
{
    OVColorPopup* popup = Open(OVColorPopup::kText);
    ASSERT_TRUE(popup);
    RECT window;
    ::GetWindowRect(popup->m_hWnd, &window);
    // The window ends after the separator. In this mode x 195 still belongs to the strip, while in
    // the others it starts the second grid.
    EXPECT_EQ(window.right - window.left, 196);
    EXPECT_EQ(window.bottom - window.top, 176);
    EXPECT_EQ(popup->HitAt(POINT{200, 20}).area, OVColorPopup::kOutside);
    EXPECT_EQ(popup->HitAt(POINT{195, 20}).area, OVColorPopup::kStrip);
    // A release right of the window, where the other modes have their
    // second grid, chooses nothing.
    const POINT s = Swatch(4);
    Mouse(popup, WM_MOUSEMOVE, s.x, s.y);
    EXPECT_TRUE(ReleaseAt(popup, 250, 20).empty());
}

TEST_F(ColorPopup, AReleaseWithNoCellMarkedWritesNothingIntoTheOwner)
{
    RecordingReceiver owner;
    // No colour at opening: no cell is marked.
    OVColorPopup* popup = Open(OVColorPopup::kText, VColor{1, 0, 0, 0}, 0, &owner);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetMarkedColor(), -1);
    ::SendMessageA(popup->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(0, 0)); // as focus loss does
    Pump();
    // The release was at (0, 0), which HitAt places on swatch 1. Nothing is written all the same,
    // because a release chooses the marked cell and none was marked.
    EXPECT_EQ(owner.repaints, 0);
    EXPECT_EQ(owner.color.kind, 1);
}

TEST_F(ColorPopup, TheChosenColourGoesIntoTheOwnerOrTheTarget)
{
    const OVColorTable table = Table();
    RecordingReceiver owner;
    OVColorPopup* popup = Open(OVColorPopup::kText, VColor{0, 0, 0, 0}, 0, &owner);
    ASSERT_TRUE(popup);
    const POINT s = Swatch(9);
    EXPECT_TRUE(ReleaseAt(popup, s.x, s.y).empty()) << "no command with an owner";
    EXPECT_EQ(owner.repaints, 1);
    // Cells count from 1 and table entries from 0, so swatch 9 is entry 8.
    EXPECT_TRUE(owner.color == table.entries[8]);

    RecordingReceiver target;
    // A target is written to like an owner, and also receives the second value given at opening,
    // here 6. The current colour is entry 20, so cell 21 starts out marked.
    popup = Open(OVColorPopup::kText, table.entries[20], 6, nullptr, &target);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetMarkedColor(), 21) << "found by its channels";
    const POINT t = Swatch(30);
    ReleaseAt(popup, t.x, t.y);
    EXPECT_TRUE(target.color == table.entries[29]);
    EXPECT_EQ(target.pattern, 6);
}

TEST_F(ColorPopup, OtherColorEditsTheLastEntryAndCancelChangesNothing)
{
    const OVColorTable before = Table();
    // The handler takes the place of the colour dialog, and FALSE is its Cancel. The table must
    // keep its entry, and no command may be posted.
    ModalSeam::SetColorDialogHandler([](CHOOSECOLORA&) { return FALSE; });
    OVColorPopup* popup = Open(OVColorPopup::kFill);
    ASSERT_TRUE(popup);
    // This point is on the bar below the swatches, which stands for entry 88, at index 87.
    EXPECT_TRUE(ReleaseAt(popup, 20, 160).empty());
    EXPECT_TRUE(Table().entries[87] == before.entries[87]);
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);

    COLORREF offered = 0;
    // Keeps the colour the dialog was opened with before answering with another, so both
    // directions of the exchange can be checked.
    ModalSeam::SetColorDialogHandler([&](CHOOSECOLORA& dialog) {
        offered = dialog.rgbResult;
        dialog.rgbResult = RGB(10, 20, 30);
        return TRUE;
    });
    popup = Open(OVColorPopup::kFill);
    ASSERT_TRUE(popup);
    EXPECT_EQ(ReleaseAt(popup, 20, 160), std::vector<UINT>{50388});
    // Table channels have 16 bits and a COLORREF has 8, so the high byte is offered. On the way
    // back the value is shifted up again: 10 is stored as 2560.
    EXPECT_EQ(offered, RGB(before.entries[87].red >> 8, before.entries[87].green >> 8, before.entries[87].blue >> 8));
    const VColor last = Table().entries[87];
    EXPECT_EQ(last.kind, 0);
    EXPECT_EQ(last.red, 10 << 8);
    EXPECT_EQ(last.green, 20 << 8);
    EXPECT_EQ(last.blue, 30 << 8);
}

TEST_F(ColorPopup, TheColourDialogLoopDeliversTheCloseWhileThePopupStaysAlive)
{
    // Declared before the handler, which captures it by reference and reads it once the popup is
    // open.
    OVColorPopup* popup = nullptr;
    ModalSeam::SetColorDialogHandler([&](CHOOSECOLORA& dialog) {
        // The popup losing the focus to the dialog posts itself a release.
        ::PostMessageA(popup->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(20, 160));
        // The posted release, and any close it leads to, are handled here while the first release
        // is still waiting for the dialog. The popup object has to outlive this call, since that
        // first release continues with it afterwards.
        Pump(); // the dialog's own loop
        dialog.rgbResult = RGB(1, 2, 3);
        return TRUE;
    });
    popup = Open(OVColorPopup::kPen);
    ASSERT_TRUE(popup);
    // Exactly one command: the release handled inside the dialog's loop must not post a second
    // one.
    EXPECT_EQ(ReleaseAt(popup, 20, 160), std::vector<UINT>{50288});
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
}

TEST_F(ColorPopup, OnePopupAtATimeAndNoneWithoutADocument)
{
    OVColorPopup* popup = Open(OVColorPopup::kFill);
    ASSERT_TRUE(popup);
    // ShowAt refuses while another popup is open, and Open then deletes the new object. The first
    // popup stays open.
    EXPECT_EQ(Open(OVColorPopup::kPen), nullptr);
    // Can live on the stack because it never gets a window. The open popup is closed before ShowAt
    // is tried, so the refusal can come only from the null document.
    OVColorPopup orphan(nullptr, nullptr, nullptr);
    OVColorPopup::CloseOpenPopup();
    Pump();
    EXPECT_FALSE(orphan.ShowAt(opener, VColor{0, 0, 0, 0}, 0, OVColorPopup::kFill));
}

TEST_F(ColorPopup, ThePictureShowsTheSwatchesTheSeparatorAndTheMarks)
{
    const OVColorTable table = Table();
    OVColorPopup* popup = Open(OVColorPopup::kFill, table.entries[0], 3);
    ASSERT_TRUE(popup);
    // The size of the popup in fill mode, so client points and surface pixels have the same
    // coordinates. WM_PRINTCLIENT draws into the given DC, so windows covering the popup do not
    // matter.
    DibSurface surface(277, 176);
    ::SendMessageA(popup->m_hWnd, WM_PRINTCLIENT, WPARAM(surface.DC()), PRF_CLIENT);
    const POINT s = Swatch(10);
    EXPECT_EQ(surface.Pixel(s.x, s.y), table.entries[9].ToColorRef());
    EXPECT_EQ(surface.Pixel(194, 80), RGB(0, 0, 0)) << "separator";
    EXPECT_EQ(surface.Pixel(100, 174), RGB(192, 192, 192)) << "background";
    // Pattern 3 is solid black; swatch 1 is marked by frames outside it.
    const POINT p = PatternCell(3);
    EXPECT_EQ(surface.Pixel(p.x, p.y), RGB(0, 0, 0));
    EXPECT_EQ(surface.Pixel(0, 10), RGB(0, 0, 0)) << "mark around swatch 1";
}

TEST_F(ColorPopup, WhileTheDocumentIsEditedInPlaceCommandsGoToItsInPlaceFrame)
{
    auto* inPlace = new CFrameWnd; // deletes itself with its window
    ASSERT_TRUE(inPlace->CreateEx(0, nullptr, "in place", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    // Kept apart from the object so the queue can be searched by handle.
    const HWND inPlaceWindow = inPlace->m_hWnd;
    EXPECT_EQ(OVColorPopup::CommandWindow(Document()), OVDocument::MainWindow());
    Document()->SetInPlaceFrame(inPlace);
    EXPECT_EQ(OVColorPopup::CommandWindow(Document()), inPlaceWindow);

    OVColorPopup* popup = Open(OVColorPopup::kShadow);
    ASSERT_TRUE(popup);
    const POINT s = Swatch(2);
    // ReleaseAt cannot be used here. Its Pump holds back commands for the main window only, so it
    // would dispatch this one to the in-place frame before the test could see it.
    Mouse(popup, WM_MOUSEMOVE, s.x, s.y);
    Mouse(popup, WM_LBUTTONUP, s.x, s.y);
    MSG message;
    // Taken off the queue before Pump for the same reason.
    ASSERT_TRUE(::PeekMessageA(&message, inPlaceWindow, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(message.wParam), 50402);
    Pump();
    EXPECT_TRUE(Drain().empty()) << "nothing for the main window";

    // The document must let go of the frame before DestroyWindow, because the frame object deletes
    // itself with its window.
    Document()->SetInPlaceFrame(nullptr);
    EXPECT_EQ(OVColorPopup::CommandWindow(Document()), OVDocument::MainWindow());
    EXPECT_EQ(OVColorPopup::CommandWindow(nullptr), OVDocument::MainWindow());
    inPlace->DestroyWindow();
}

TEST_F(ColorPopup, AReceiverThatGoesAwayGetsNothingAndNothingIsPostedInstead)
{
    // While the colour dialog runs, the dialog that opened the popup closes.
    auto owner = std::make_unique<RecordingReceiver>();
    ModalSeam::SetColorDialogHandler([&](CHOOSECOLORA& dialog) {
        // The popup is told first and the object destroyed second; in the other order it would for
        // a moment hold a pointer to a dead receiver.
        OVColorPopup::ForgetReceiver(owner.get());
        owner.reset();
        dialog.rgbResult = RGB(4, 5, 6);
        return TRUE;
    });
    OVColorPopup* popup = Open(OVColorPopup::kText, VColor{0, 0, 0, 0}, 0, owner.get());
    ASSERT_TRUE(popup);
    // The popup was opened for an owner, so with the owner gone it does not fall back to posting
    // the text command, which would be 50888.
    EXPECT_TRUE(ReleaseAt(popup, 20, 160).empty());
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
    EXPECT_EQ(Table().entries[87].red, 4 << 8) << "the table still takes the colour the user chose";

    // Another receiver going away leaves an open popup alone.
    RecordingReceiver other, kept;
    popup = Open(OVColorPopup::kText, VColor{0, 0, 0, 0}, 0, &kept);
    ASSERT_TRUE(popup);
    // Neither a receiver that the popup does not use nor a null pointer closes it, and `kept`
    // still gets its colour and one repaint.
    OVColorPopup::ForgetReceiver(&other);
    OVColorPopup::ForgetReceiver(nullptr);
    EXPECT_EQ(OVColorPopup::OpenPopup(), popup);
    const POINT s = Swatch(7);
    ReleaseAt(popup, s.x, s.y);
    EXPECT_EQ(kept.repaints, 1);
}

} // namespace
