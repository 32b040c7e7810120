// The colour box of dialogs: a press opens the text colour popup under the
// box instead of its list, the chosen colour goes into the dialog (or the
// page, keeping its pattern), nothing opens without the view's drawing, a
// dialog that goes away gets nothing, and the box shows the chosen colour.
#include "ChartViewFixture.h"

#include "model/OVColorTable.h"
#include "shell/OVColorPopup.h"
#include "shell/OVPaletteCombo.h"
#include "support/DibSurface.h"
#include "support/StubDrawingView.h"

#include <memory>

namespace {

// Puts an OVPaletteCombo over a real combo box, drives it with mouse messages and reads the
// outcome from a BoxReceiver and from drawn pixels. A press opens an OVColorPopup; a choice there
// sets the receiver's colour and asks it to repaint, which invalidates the box. Tests call Pump
// after a choice or a close, before they look at the result. Pump leaves WM_COMMAND messages in
// the queue, so that TakeCommands can show that a choice for a dialog or page posted none.
constexpr int kBoxId = 1139;

// A dialog's colour value whose colour control is the combo box.
class BoxReceiver : public OVColorReceiver {
public:
    VColor GetChosenColor() const override { return color; }
    void SetChosenColor(const VColor& c) override { color = c; }
    int32_t GetChosenPattern() const override { return pattern; }
    void SetChosenPattern(int32_t p) override { pattern = p; }
    void RepaintColorControl() override
    {
        ++repaints;
        // Null until MakeBox has taken over the control; until then a repaint is only counted.
        if (box)
            ::InvalidateRect(box, nullptr, TRUE);
    }
    // The first member tells whether there is a colour: 0 with three zero channels is black, while
    // 1 means none.
    VColor color{0, 0, 0, 0};
    int32_t pattern = 5;
    int repaints = 0;
    HWND box = nullptr;
};

// A view of the document that shows a drawing the document does not have.
class LostDrawingView : public StubDrawingView {
public:
    // The document has no drawing 9999, so looking up the view's drawing fails although the view
    // and its document exist.
    explicit LostDrawingView(OVDocument* document) : StubDrawingView(*document, kLostDrawing) {}
    bool SetDrawing(OVDocument*, int32_t) override { return false; }

private:
    static constexpr int32_t kLostDrawing = 9999;
};

class PaletteCombo : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        ASSERT_TRUE(dialog.CreateEx(0, nullptr, "colour dialog", WS_POPUP, 200, 200, 300, 200, nullptr, nullptr));
        // The owner-draw style is what lets OVPaletteCombo::DrawItem paint the colour.
        ASSERT_TRUE(::CreateWindowExA(0, "COMBOBOX", nullptr,
                                      WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 20, 20, 60,
                                      120, dialog.m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(kBoxId)),
                                      ::GetModuleHandleA(nullptr), nullptr));
        // The box paints only while it is visible; never activated, so that
        // it never has the focus.
        ::ShowWindow(dialog.m_hWnd, SW_SHOWNOACTIVATE);
        // Commands posted during set-up are thrown away, so each test counts from zero.
        TakeCommands();
    }
    void TearDown() override
    {
        // The order matters: the popup goes before the box that opened it, the box before its
        // dialog, and the dialog before the view the box points to.
        OVColorPopup::CloseOpenPopup();
        Pump();
        box.reset();
        dialog.DestroyWindow();
        ChartViewTest::TearDown();
    }
    // A box for the view writing into `receiver`, over the dialog's control.
    OVPaletteCombo& MakeBox(BoxReceiver& receiver, bool isTarget)
    {
        box = std::make_unique<OVPaletteCombo>(view_, &receiver, isTarget);
        EXPECT_TRUE(box->TakeOver(kBoxId, &dialog));
        receiver.box = box->m_hWnd;
        return *box;
    }
    void Pump()
    {
        MSG message;
        // The limit of 50 keeps windows that go on asking for paint from holding the loop for
        // ever.
        for (int i = 0; i < 50 && ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE); ++i) {
            // The message was only peeked at, so it stays queued for TakeCommands. Whatever lies
            // behind it is not dispatched in this call.
            if (message.message == WM_COMMAND)
                break;
            ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
            ::DispatchMessageA(&message);
        }
    }
    int TakeCommands()
    {
        int count = 0;
        MSG message;
        // The null window takes the commands of every window of this thread. They are removed
        // without being dispatched, so counting has no effect on the view.
        while (::PeekMessageA(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            ++count;
        return count;
    }
    static void Mouse(HWND window, UINT message, POINT at)
    {
        ::SendMessageA(window, message, 0, MAKELPARAM(at.x, at.y));
    }
    // The centre of the box, and of swatch n of the popup.
    POINT BoxCentre() const
    {
        RECT client;
        ::GetClientRect(box->m_hWnd, &client);
        return POINT{client.right / 2, client.bottom / 2};
    }
    // Swatches are numbered from 1 down columns of eight, 19 pixels apart after a margin of 3.
    // Swatch 12 is column 11 / 8 = 1, row 11 % 8 = 3, which gives x = 3 + 19 + 8 = 30 and y = 3 +
    // 57 + 8 = 68.
    static POINT Swatch(int n) { return POINT{3 + 19 * ((n - 1) / 8) + 8, 3 + 19 * ((n - 1) % 8) + 8}; }
    OVColorTable Table()
    {
        // Copied while locked, so tests can go on using the entries after the unlock.
        OVColorTable copy = *Document()->LockColorTable();
        Document()->UnlockColorTable();
        return copy;
    }
    // What the box shows, drawn by the control itself.
    COLORREF BoxPixel()
    {
        RECT client;
        ::GetClientRect(box->m_hWnd, &client);
        DibSurface surface(client.right, client.bottom);
        ::SendMessageA(box->m_hWnd, WM_PRINTCLIENT, WPARAM(surface.DC()), PRF_CLIENT);
        // 8 pixels in from the left is past the inset border of the item, so this reads the colour
        // itself.
        return surface.Pixel(8, client.bottom / 2);
    }

    CWnd dialog;
    std::unique_ptr<OVPaletteCombo> box;
};

TEST_F(PaletteCombo, APressOpensTheTextPopupUnderTheBoxAndTheChoiceGoesIntoTheDialog)
{
    const OVColorTable table = Table();
    BoxReceiver owner;
    // Entries count from 0 and swatches from 1: entry 3 is marked as colour 4, and swatch 12 below
    // yields entry 11.
    owner.color = table.entries[3];
    OVPaletteCombo& combo = MakeBox(owner, false);
    EXPECT_EQ(combo.GetItemHeight(0), OVPaletteCombo::kItemSize);
    EXPECT_EQ(BoxPixel(), table.entries[3].ToColorRef());

    Mouse(combo.m_hWnd, WM_LBUTTONDOWN, BoxCentre());
    OVColorPopup* popup = OVColorPopup::OpenPopup();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(combo.GetDroppedState()) << "the list never drops down";
    EXPECT_EQ(popup->GetMode(), OVColorPopup::kText);
    EXPECT_EQ(popup->GetMarkedColor(), 4) << "the dialog's colour is marked";
    RECT window, client;
    ::GetWindowRect(popup->m_hWnd, &window);
    ::GetClientRect(combo.m_hWnd, &client);
    POINT boxBottomLeft{0, client.bottom};
    ::ClientToScreen(combo.m_hWnd, &boxBottomLeft);
    // The popup's corner has to meet the lower left corner of the box's client area, compared in
    // screen coordinates.
    EXPECT_EQ(window.left, boxBottomLeft.x);
    EXPECT_EQ(window.top, boxBottomLeft.y);
    EXPECT_EQ(window.right - window.left, 196);

    // Press on the box, drag into the popup and release on swatch 12.
    const POINT s = Swatch(12);
    Mouse(popup->m_hWnd, WM_MOUSEMOVE, s);
    Mouse(popup->m_hWnd, WM_LBUTTONUP, s);
    Pump();
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
    EXPECT_EQ(TakeCommands(), 0) << "no attribute command for a dialog";
    EXPECT_EQ(owner.repaints, 1);
    EXPECT_TRUE(owner.color == table.entries[11]);
    EXPECT_EQ(owner.pattern, 5) << "a dialog takes no pattern";
    EXPECT_EQ(BoxPixel(), table.entries[11].ToColorRef()) << "the box shows the new colour";
}

TEST_F(PaletteCombo, AClickOnTheBoxThenAClickOnASwatchChoosesForAPageKeepingItsPattern)
{
    const OVColorTable table = Table();
    BoxReceiver page;
    page.color = VColor{1, 0, 0, 0}; // none
    page.pattern = 7;
    OVPaletteCombo& combo = MakeBox(page, true);
    Mouse(combo.m_hWnd, WM_LBUTTONDOWN, BoxCentre());
    OVColorPopup* popup = OVColorPopup::OpenPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetMarkedColor(), -1) << "no colour, no mark";
    EXPECT_EQ(popup->GetMarkedSecond(), 7);
    // The release over the box, inside the opener, leaves the popup open.
    POINT onBox = BoxCentre();
    ::MapWindowPoints(combo.m_hWnd, popup->m_hWnd, &onBox, 1);
    // The popup lies below the box, so this point has a negative y in the popup's coordinates.
    Mouse(popup->m_hWnd, WM_LBUTTONUP, onBox);
    Pump();
    ASSERT_EQ(OVColorPopup::OpenPopup(), popup);
    const POINT s = Swatch(40);
    Mouse(popup->m_hWnd, WM_MOUSEMOVE, s);
    Mouse(popup->m_hWnd, WM_LBUTTONDOWN, s);
    Mouse(popup->m_hWnd, WM_LBUTTONUP, s);
    Pump();
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
    EXPECT_TRUE(page.color == table.entries[39]);
    EXPECT_EQ(page.pattern, 7);
    EXPECT_EQ(TakeCommands(), 0);
}

TEST_F(PaletteCombo, NothingOpensWithoutTheViewsDrawingARecordOrWhileAPopupIsOpen)
{
    BoxReceiver owner;
    OVPaletteCombo& combo = MakeBox(owner, false);
    combo.SetView(nullptr);
    EXPECT_FALSE(combo.OpenPopup());
    combo.SetView(view_);
    combo.SetRecord(nullptr, false);
    EXPECT_FALSE(combo.OpenPopup());
    // Each missing piece is put back before the next is taken away, so every refusal has a single
    // cause.
    combo.SetRecord(&owner, false);

    auto* other = new OVColorPopup(Document(), nullptr, nullptr);
    ASSERT_TRUE(other->ShowAt(RECT{0, 0, 10, 10}, VColor{0, 0, 0, 0}, 0, OVColorPopup::kFill));
    EXPECT_FALSE(combo.OpenPopup()) << "one popup at a time";
    EXPECT_EQ(OVColorPopup::OpenPopup(), other);
    OVColorPopup::CloseOpenPopup();
    Pump();

    // A view whose drawing the document does not have.
    ASSERT_TRUE(combo.OpenPopup());
    OVColorPopup::CloseOpenPopup();
    Pump();
    LostDrawingView lost(Document());
    combo.SetView(&lost);
    EXPECT_FALSE(combo.OpenPopup());
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
}

TEST_F(PaletteCombo, ADialogThatClosesWithThePopupOpenGetsNothing)
{
    BoxReceiver owner;
    const VColor before = owner.color;
    OVPaletteCombo& combo = MakeBox(owner, false);
    Mouse(combo.m_hWnd, WM_LBUTTONDOWN, BoxCentre());
    OVColorPopup* popup = OVColorPopup::OpenPopup();
    ASSERT_TRUE(popup);
    // The handle is kept because the popup object may no longer exist after the pump; only the
    // handle is used from there on.
    const HWND popupWindow = popup->m_hWnd;
    const POINT s = Swatch(9);
    // A swatch is under the mouse when the dialog goes, so there is a choice that could wrongly be
    // delivered.
    Mouse(popupWindow, WM_MOUSEMOVE, s);
    dialog.DestroyWindow(); // takes the box with it
    Pump();
    EXPECT_EQ(OVColorPopup::OpenPopup(), nullptr);
    EXPECT_FALSE(::IsWindow(popupWindow));
    EXPECT_EQ(owner.repaints, 0);
    EXPECT_TRUE(owner.color == before);
    EXPECT_EQ(TakeCommands(), 0);
}

TEST_F(PaletteCombo, TheItemShowsTheColourInsetInvertedWhenSelectedAndFramedWhenFocused)
{
    BoxReceiver owner;
    owner.color = VColor{0, 0xFFFF, 0, 0}; // red
    OVPaletteCombo& combo = MakeBox(owner, false);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF inverted = RGB(255 - GetRValue(window), 255 - GetGValue(window), 255 - GetBValue(window));
    struct Case {
        const char* name;
        VColor color;
        UINT action, state;
        COLORREF centre, edge; // edge: a pixel 1 in from the left, outside the inset
    };
    // Selection inverts what is already there. Red drawn first becomes 255 - 255, 255 - 0, 255 -
    // 0, which is cyan; with ODA_SELECT alone nothing is drawn first, so the white surface turns
    // black.
    const Case cases[] = {
        {"whole item", VColor{0, 0xFFFF, 0, 0}, ODA_DRAWENTIRE, 0, RGB(255, 0, 0), window},
        {"selected", VColor{0, 0xFFFF, 0, 0}, ODA_DRAWENTIRE, ODS_SELECTED, RGB(0, 255, 255), inverted},
        {"no colour", VColor{1, 0xFFFF, 0, 0}, ODA_DRAWENTIRE, 0, window, window},
        {"selection alone inverts", VColor{0, 0xFFFF, 0, 0}, ODA_SELECT, ODS_SELECTED, RGB(0, 0, 0),
         RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        owner.color = c.color;
        DibSurface surface(40, 20, RGB(255, 255, 255));
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.hwndItem = combo.m_hWnd;
        item.hDC = surface.DC();
        // The item covers rows 0 to 15 of the 20, so row 18 reveals drawing outside it.
        item.rcItem = RECT{0, 0, 40, 16};
        item.itemAction = c.action;
        item.itemState = c.state;
        combo.DrawItem(&item);
        EXPECT_EQ(surface.Pixel(20, 8), c.centre) << c.name;
        EXPECT_EQ(surface.Pixel(1, 8), c.edge) << c.name;
        EXPECT_EQ(surface.Pixel(20, 18), RGB(255, 255, 255)) << c.name << ": nothing outside the item";
    }
    // The focus rectangle frames the item's edge only.
    DibSurface surface(40, 20, RGB(255, 255, 255));
    DRAWITEMSTRUCT item{};
    item.hDC = surface.DC();
    item.rcItem = RECT{0, 0, 40, 16};
    item.itemAction = ODA_FOCUS;
    item.itemState = ODS_FOCUS;
    combo.DrawItem(&item);
    // A focus rectangle is dotted, so the test asks for some black pixels in the top row and not
    // for a full line.
    EXPECT_GT(surface.CountPixels(RECT{0, 0, 40, 1}, RGB(0, 0, 0)), 0);
    EXPECT_EQ(surface.Pixel(20, 8), RGB(255, 255, 255));
}

} // namespace
