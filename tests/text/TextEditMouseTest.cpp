// Editing with the mouse on a real window: clicks place the caret, Shift
// extends, drags select, a double click selects words and a drag after it
// extends by whole words; the event codes of every mouse message.
#include <gtest/gtest.h>

#include "TextEditSupport.h"
#include "framework/KeyState.h"

namespace {

// Points come from PointAt, the left edge of a character, so a click lands on the boundary at that
// offset whatever the font's widths are.
class TextEditMouse : public TextEditing {};

// "hello world" 1..12, "second line" 13..24.
const char kTwoLines[] = "hello world\nsecond line";

TEST_F(TextEditMouse, AClickPlacesTheCaretAndShiftClickExtends)
{
    ASSERT_NE(nullptr, Open(kTwoLines));
    // The press starts the selection and captures the mouse, the release ends both. Shift travels
    // in the message's own key flags, so keysDown stays empty here.
    EXPECT_EQ(0, Mouse(WM_LBUTTONDOWN, PointAt(4), MK_LBUTTON));
    EXPECT_TRUE(E().MouseSelecting());
    EXPECT_EQ(host.WindowHandle(), ::GetCapture());
    Mouse(WM_LBUTTONUP, PointAt(4));
    EXPECT_FALSE(E().MouseSelecting());
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(4u, Anchor());
    EXPECT_EQ(4u, Active());

    Mouse(WM_LBUTTONDOWN, PointAt(17), MK_LBUTTON | MK_SHIFT);
    Mouse(WM_LBUTTONUP, PointAt(17), MK_SHIFT);
    EXPECT_EQ(4u, Anchor());
    EXPECT_EQ(17u, Active());

    // A plain click drops the selection.
    Mouse(WM_LBUTTONDOWN, PointAt(9), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, PointAt(9));
    EXPECT_EQ(9u, Anchor());
    EXPECT_EQ(9u, Active());
}

TEST_F(TextEditMouse, ADragSelectsFromThePress)
{
    ASSERT_NE(nullptr, Open(kTwoLines));
    E().ShowCaret(nullptr, false);
    const VPoint from = PointAt(3), to = PointAt(8);
    const RECT band = {from.h + 1, from.v - 3, to.h - 1, from.v + 3};
    const int inkBefore = InkIn(host.Surface(), band);
    Mouse(WM_LBUTTONDOWN, PointAt(3), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, PointAt(8), MK_LBUTTON);
    EXPECT_EQ(3u, Anchor());
    EXPECT_EQ(8u, Active());
    const int area = (band.right - band.left) * (band.bottom - band.top);
    // Inverting swaps ink and ground: with 40 of 200 pixels inked before, 160 are inked after.
    EXPECT_EQ(area - inkBefore, InkIn(host.Surface(), band)) << "the selected characters are inverted";
    Mouse(WM_MOUSEMOVE, PointAt(20), MK_LBUTTON);
    EXPECT_EQ(20u, Active());
    Mouse(WM_LBUTTONUP, PointAt(16));
    EXPECT_EQ(3u, Anchor());
    EXPECT_EQ(16u, Active()) << "the release is the last move";
    // A move without the button changes nothing.
    Mouse(WM_MOUSEMOVE, PointAt(5));
    EXPECT_EQ(16u, Active());
}

TEST_F(TextEditMouse, ADoubleClickSelectsAWordAndADragExtendsByWords)
{
    ASSERT_NE(nullptr, Open(kTwoLines));
    // Windows sends down, up, double click, up.
    Mouse(WM_LBUTTONDOWN, PointAt(3), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, PointAt(3));
    Mouse(WM_LBUTTONDBLCLK, PointAt(3), MK_LBUTTON);
    EXPECT_EQ("hello ", Selected()) << "the word and the delimiter after it";
    EXPECT_NE(0u, E().WordAnchor());
    // Offset 16 lies in "second ", which spans 13 to 20, so the selection grows to 1..20 rather
    // than stopping at 16.
    Mouse(WM_MOUSEMOVE, PointAt(16), MK_LBUTTON);
    EXPECT_EQ(1u, Anchor());
    EXPECT_EQ("hello world\nsecond ", Selected()) << "up to the end of the word at the point";
    Mouse(WM_LBUTTONUP, PointAt(16));
    EXPECT_EQ("hello world\nsecond ", Selected());

    // Dragging before the anchor runs from the anchor word's end.
    Mouse(WM_LBUTTONDOWN, PointAt(22), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, PointAt(22));
    EXPECT_EQ(0u, E().WordAnchor()) << "a click forgets the anchor";
    Mouse(WM_LBUTTONDBLCLK, PointAt(22), MK_LBUTTON);
    EXPECT_EQ("line", Selected());
    // "line" is 20 to 24 and "world" starts at 7. Moving before the anchor word turns the
    // selection round, 24 to 7, so the double-clicked word stays selected whole.
    Mouse(WM_MOUSEMOVE, PointAt(9), MK_LBUTTON);
    EXPECT_EQ(24u, Anchor());
    EXPECT_EQ(7u, Active());
    Mouse(WM_LBUTTONUP, PointAt(9));

    // Shift+double click spans the words of the selection start and the point.
    Caret(9);
    // From 9 in "world" to 16 in "second " gives 7 to 20, both words whole with the mark between
    // them.
    Mouse(WM_LBUTTONDBLCLK, PointAt(16), MK_LBUTTON | MK_SHIFT);
    Mouse(WM_LBUTTONUP, PointAt(16));
    EXPECT_EQ("world\nsecond ", Selected());
}

TEST_F(TextEditMouse, ClicksFindTheCharactersOfTextAlignedLower)
{
    const OVTextAttr bottom = Attr(12, OVTextAttr::kLeft | OVTextAttr::kBottom);
    ASSERT_NE(nullptr, Open(kTwoLines, VRect(10, 10, 150, 280), &bottom));
    // Only if the text was really moved down do the clicks show that the hit test takes off the
    // vertical offset, which PointAt adds.
    ASSERT_GT(E().VerticalOffset(), 50);
    for (uint32_t offset : {4u, 9u, 15u, 22u}) {
        Mouse(WM_LBUTTONDOWN, PointAt(offset), MK_LBUTTON);
        Mouse(WM_LBUTTONUP, PointAt(offset));
        EXPECT_EQ(offset, Active());
    }
    // Above the text, but inside its rectangle: the start of the text.
    Mouse(WM_LBUTTONDOWN, VPoint(20, 50), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, VPoint(20, 50));
    EXPECT_EQ(1u, Active());
}

TEST_F(TextEditMouse, ClicksOnTurnedTextAreTurnedBack)
{
    ASSERT_NE(nullptr, Open(kTwoLines, VRect(10, 10, 110, 210)));
    const VRect text = E().TextRect();
    const VPoint centre(int16_t((text.top + text.bottom) / 2), int16_t((text.left + text.right) / 2));
    for (uint16_t flags : {1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(flags);
        E().SetRotation(flags);
        for (uint32_t offset : {4u, 15u}) {
            VPoint shown = PointAt(offset);
            // Takes the point from where the text is laid out to where it is shown, so the editor
            // has to undo the turn before its hit test to reach the same offset.
            imgPort::RotateFlipPoint(shown, flags, centre);
            Mouse(WM_LBUTTONDOWN, shown, MK_LBUTTON);
            Mouse(WM_LBUTTONUP, shown);
            EXPECT_EQ(offset, Active());
        }
    }
}

TEST_F(TextEditMouse, OutsideTheTextOnlyASelectionInProgressTakesTheMouse)
{
    ASSERT_NE(nullptr, Open(kTwoLines, VRect(10, 10, 100, 200)));
    // The message goes straight to HandleMessage because its result is tested: false leaves the
    // mouse to the view. The point, 250 across and 150 down, is beyond the frame's right edge at
    // 200 and its bottom at 100.
    VMessage outside;
    outside.window = host.WindowHandle();
    outside.message = WM_LBUTTONDOWN;
    outside.wParam = MK_LBUTTON;
    outside.lParam = MAKELPARAM(250, 150);
    EXPECT_FALSE(E().HandleMessage(outside));
    EXPECT_EQ(24u, Active()) << "the caret stays";

    Mouse(WM_LBUTTONDOWN, PointAt(3), MK_LBUTTON);
    VMessage move = outside;
    move.message = WM_MOUSEMOVE;
    EXPECT_TRUE(E().HandleMessage(move)) << "dragging out of the text";
    EXPECT_EQ(24u, Active()) << "past the text's end";
    Mouse(WM_LBUTTONUP, PointAt(5));
    EXPECT_FALSE(E().HandleMessage(outside));
}

TEST_F(TextEditMouse, AnotherWindowTakingTheCaptureEndsTheSelection)
{
    ASSERT_NE(nullptr, Open(kTwoLines, VRect(10, 10, 100, 200)));
    Mouse(WM_LBUTTONDOWN, PointAt(3), MK_LBUTTON);
    ASSERT_TRUE(E().MouseSelecting());
    // Windows tells the host's window with WM_CAPTURECHANGED that it lost the capture, so the
    // selection has to end with no button-up. A selection left in progress would also take the
    // outside click below.
    HWND other = ::CreateWindowA("STATIC", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
    ::SetCapture(other);
    EXPECT_FALSE(E().MouseSelecting());
    ::ReleaseCapture();
    ::DestroyWindow(other);

    // The next click outside the text is the view's again.
    VMessage click;
    click.window = host.WindowHandle();
    click.message = WM_LBUTTONDOWN;
    click.wParam = MK_LBUTTON;
    click.lParam = MAKELPARAM(250, 150);
    EXPECT_FALSE(E().HandleMessage(click));
}

// The click, 50 across and 20 down, is inside the frame, so the editor takes it, but with no
// characters to select it starts no selection and no capture.
TEST_F(TextEditMouse, AnEmptyTextTakesTheMouseWithoutActing)
{
    ASSERT_NE(nullptr, Open(""));
    VMessage click;
    click.window = host.WindowHandle();
    click.message = WM_LBUTTONDOWN;
    click.wParam = MK_LBUTTON;
    click.lParam = MAKELPARAM(50, 20);
    EXPECT_TRUE(E().HandleMessage(click));
    EXPECT_FALSE(E().MouseSelecting());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(TextEditMouse, EventCodesOfEveryMessageAndModifier)
{
    struct Case {
        UINT message;
        WPARAM keys;
        bool alt;
        // The low byte holds the state: 0x01, 0x02 and 0x04 for the left, middle and right button,
        // 0x10 Control, 0x20 Alt, 0x80 Shift. The bits above tell the event, and 0x2000 marks the
        // right button: left down is 0x100, right down 8448 = 0x2100. So a left release with
        // Control, Alt and Shift gives 512 | 0xB0.
        uint32_t code;
    };
    // A drag with both buttons counts as the left one's, a move with the middle button alone stays
    // a plain move, and the middle press and the key-down, with no event bits, keep just the low
    // byte.
    const Case cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, false, 256 | 0x01},
        {WM_LBUTTONUP, 0, false, 512},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, false, 1024 | 0x01},
        {WM_MOUSEMOVE, 0, false, 2048},
        {WM_MOUSEMOVE, MK_LBUTTON, false, 4096 | 0x01},
        {WM_MOUSEMOVE, MK_RBUTTON, false, 0x3000 | 0x04},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, false, 4096 | 0x05},
        {WM_MOUSEMOVE, MK_MBUTTON, false, 2048 | 0x02},
        {WM_RBUTTONDOWN, MK_RBUTTON, false, 8448 | 0x04},
        {WM_RBUTTONUP, 0, false, 8704},
        {WM_RBUTTONDBLCLK, MK_RBUTTON, false, 9216 | 0x04},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, false, 256 | 0x11},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, false, 256 | 0x81},
        {WM_LBUTTONDOWN, MK_LBUTTON, true, 256 | 0x21},
        {WM_LBUTTONUP, MK_CONTROL | MK_SHIFT, true, 512 | 0xB0},
        {WM_MBUTTONDOWN, MK_MBUTTON, false, 0x02},
        {WM_KEYDOWN, MK_SHIFT, false, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " keys " << c.keys << " alt " << c.alt);
        // Windows puts no Alt flag into a mouse message's wParam, so Alt has to come from the key
        // state, here keysDown; Control and Shift come with the message.
        keysDown = c.alt ? std::set<int>{VK_MENU} : std::set<int>{};
        VMessage message;
        message.message = c.message;
        message.wParam = c.keys;
        EXPECT_EQ(c.code, TEEditModality::MouseEventCode(message));
    }
    keysDown.clear();
}

} // namespace
