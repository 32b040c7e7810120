// Attribute commands on a text being edited: styles of a selection, the
// pending style at a caret, paragraph alignment, the attributes common to a
// selection, and the helpers that turn records into command ids and back.
#include <gtest/gtest.h>

#include "TextEditSupport.h"
#include "model/OVDocument.h"
#include "text/TETextAttrCommands.h"

#include <utility>
#include <vector>

using namespace TEAttrCommand;

namespace {

// Offsets in these tests count from 1: in "abcdef", 'a' is at 1 and 'f' at 6. A selection's end is
// exclusive, so Select(1, 7) covers all six letters. The helpers read the style stored for a
// character, so they can check a command's effect without drawing anything.
class TextAttrCommands : public TextEditing {
protected:
    // Gives back the masked bit rather than a bool, so tests compare it with OVTextAttr::kBold or
    // with 0.
    uint16_t Bold(uint32_t offset) { return StyleAt(offset).styleWord & OVTextAttr::kBold; }
    // The result is in the style word's own encoding and is compared with the kAlign...Bits
    // constants. The OVTextAttr justification values use a different order for right and centred.
    uint16_t Alignment(uint32_t offset) { return StyleAt(offset).styleWord & kAlignmentMask; }
    // The command writes through the address passed as its argument, so the record only has to
    // live for the length of the call. It starts zeroed, so a failed command returns an empty
    // record along with the failed expectation.
    TEEditModality::AttributeRecord Collect()
    {
        TEEditModality::AttributeRecord record = {};
        EXPECT_TRUE(E().DoCommand(kCollectAttributes, reinterpret_cast<intptr_t>(&record)));
        return record;
    }
};

// A toggle decides from the whole selection: if any character lacks the attribute it is set on all
// of them, and only a uniform selection has it removed.
TEST_F(TextAttrCommands, BoldTogglesOverUniformRunsAndSetsOverMixedOnes)
{
    ASSERT_NE(nullptr, Open("abcdef"));
    Select(3, 5);
    ASSERT_TRUE(E().DoCommand(kBoldOn, 0));
    E().DoCommand(TEEditModality::kRelayoutCommand, 0);
    ASSERT_EQ(0, Bold(2));
    ASSERT_EQ(OVTextAttr::kBold, Bold(3));

    // Now 'c' and 'd' are bold and the other four letters are not. The first toggle therefore
    // makes all six bold, and the second finds them uniform and clears them.
    Select(1, 7);
    ASSERT_TRUE(E().DoCommand(kToggleBold, 0));
    for (uint32_t offset = 1; offset <= 6; ++offset)
        EXPECT_EQ(OVTextAttr::kBold, Bold(offset)) << "mixed: all bold " << offset;
    ASSERT_TRUE(E().DoCommand(kToggleBold, 0));
    for (uint32_t offset = 1; offset <= 6; ++offset)
        EXPECT_EQ(0, Bold(offset)) << "uniform: bold removed " << offset;

    // A part of one run: split off and toggled alone.
    Select(2, 4);
    // The range covers 'b' and 'c' only. Offsets 1 and 4 are the direct neighbours, so checking
    // them shows that the run was split exactly at both ends of the selection.
    ASSERT_TRUE(E().DoCommand(kToggleItalic, 0));
    EXPECT_EQ(OVTextAttr::kItalic, StyleAt(2).styleWord & OVTextAttr::kItalic);
    EXPECT_EQ(OVTextAttr::kItalic, StyleAt(3).styleWord & OVTextAttr::kItalic);
    EXPECT_EQ(0, StyleAt(1).styleWord & OVTextAttr::kItalic);
    EXPECT_EQ(0, StyleAt(4).styleWord & OVTextAttr::kItalic);
    EXPECT_EQ("abcdef", Text());
    EXPECT_EQ(2u, Anchor()) << "the selection stays on the same characters";
    EXPECT_EQ(4u, Active());
}

// With an empty selection there is nothing to restyle, so the command leaves a pending style,
// which the next typed character takes up.
TEST_F(TextAttrCommands, BoldAtACaretStylesWhatIsTypedNext)
{
    ASSERT_NE(nullptr, Open("abcd"));
    // Offset 3 lies between 'b' and 'c'. X therefore lands at 3, Y at 4, 'c' moves to 5, and the
    // caret ends at 5.
    Caret(3);
    ASSERT_TRUE(E().DoCommand(kBoldOn, 0));
    // Zero means that no style is pending.
    EXPECT_NE(0, E().PendingStyle());
    EXPECT_EQ(0, Bold(2)) << "nothing restyled yet";
    // X uses up the pending style and gets a run of its own. Y is typed after it with nothing
    // pending and is bold only because it joins that run.
    Char('X');
    Char('Y');
    EXPECT_EQ(0, E().PendingStyle());
    EXPECT_EQ("abXYcd", Text());
    EXPECT_EQ(0, Bold(2));
    EXPECT_EQ(OVTextAttr::kBold, Bold(3)) << "X";
    EXPECT_EQ(OVTextAttr::kBold, Bold(4)) << "Y, typed into the bold run";
    EXPECT_EQ(0, Bold(5));
    EXPECT_EQ(5u, Active());

    // The new run is whole: its order follows the runs around it.
    const uint16_t x = RunAt(3);
    // Order must rise strictly along the run list. A run inserted in the middle of a paragraph
    // needs a value between those of its two neighbours, so an equal value would fail here too.
    EXPECT_GT(E().Run(x)->Order(), E().Run(E().Runs().Prev(x))->Order());
    EXPECT_LT(E().Run(x)->Order(), E().Run(E().Runs().Next(x))->Order());
}

// A pending style belongs to one caret position. Moving away drops it, and the style record made
// for it goes as well.
TEST_F(TextAttrCommands, MovingTheCaretForgetsTheChoice)
{
    ASSERT_NE(nullptr, Open("abcd"));
    Caret(3);
    // Counted before the first choice, so that both the growth by one and the return to the old
    // count can be checked against it.
    const uint16_t styles = E().Styles().Count();
    ASSERT_TRUE(E().DoCommand(kToggleBold, 0));
    // The second choice builds on the pending style left by the first, so the count grows by one
    // and not by two.
    ASSERT_TRUE(E().DoCommand(kSize, 20));
    EXPECT_EQ(styles + 1, E().Styles().Count()) << "one pending style for both choices";
    EXPECT_EQ(20, Collect().attr.size) << "the choice shows in the attributes at the caret";
    // The caret moves from 3 to 4, between 'c' and 'd'. X then lands at 4 with the plain 12 point
    // style of the text around it.
    Key(VK_RIGHT);
    EXPECT_EQ(0, E().PendingStyle());
    EXPECT_EQ(styles, E().Styles().Count()) << "the forgotten style's record is freed";
    Char('X');
    EXPECT_EQ("abcXd", Text());
    EXPECT_EQ(0, Bold(4));
    EXPECT_EQ(12, StyleAt(4).size);
}

TEST_F(TextAttrCommands, CentringAtACaretCentresItsWholeParagraphAndNoOther)
{
    ASSERT_NE(nullptr, Open("one\ntwo two\nthree"));
    // "one" 1..4, "two two" 5..12, "three" 13..18.
    Caret(7);
    // Taken before the command as the reference for the lines that have to stay at the margin.
    const int16_t left = E().TextRect().left;
    ASSERT_TRUE(E().DoCommand(kJustifyCentre, 0));
    // The checks below read run positions as well as styles, and positions are only current once
    // the text has been laid out again.
    E().DoCommand(TEEditModality::kRelayoutCommand, 0);
    EXPECT_EQ(kAlignLeftBits, Alignment(2));
    // Offsets 5 and 11 are the first and last letters of "two two", although the caret stood
    // inside the paragraph at 7. Offsets 2 and 14 lie in the paragraphs before and after it.
    EXPECT_EQ(kAlignCentreBits, Alignment(5));
    EXPECT_EQ(kAlignCentreBits, Alignment(11));
    EXPECT_EQ(kAlignLeftBits, Alignment(14));
    EXPECT_EQ(left, E().Run(RunAt(1))->left);
    EXPECT_GT(E().Run(RunAt(5))->left, left + 20) << "the middle line moved in";
    EXPECT_EQ(left, E().Run(RunAt(13))->left);
    EXPECT_EQ(7u, Active());
    EXPECT_TRUE(E().SelectionIsEmpty());

    // Drawn: the ink of the middle line starts right of the margin.
    host.Paint();
    // A caret left on the surface would be counted as ink, so it is hidden before any pixels are
    // read.
    E().ShowCaret(nullptr, false);
    const TERun* two = E().Run(RunAt(5));
    // Runs from the left margin to just short of the centred run and must be empty. The run's own
    // rectangle must hold ink, which rules out a line that is merely missing from the surface.
    const RECT margin = {left, two->top, two->left - 1, two->bottom};
    EXPECT_EQ(0, InkIn(host.Surface(), margin));
    EXPECT_GT(InkIn(host.Surface(), RECT{two->left, two->top, two->right, two->bottom}), 10);
}

// The range is inclusive at both ends, so each limit is tried together with the value just outside
// it. Zero and a negative size are refused as well.
TEST_F(TextAttrCommands, SizeArgumentsFromTwoToAThousand)
{
    struct Case {
        intptr_t size;
        bool accepted;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{1000, true}, Case{1001, false}, Case{0, false},
                          Case{-5, false}}) {
        SCOPED_TRACE(c.size);
        ASSERT_NE(nullptr, Open("abc"));
        Select(1, 4);
        // A refused size makes DoCommand return false and leaves the 12 points the text was opened
        // with.
        EXPECT_EQ(c.accepted, E().DoCommand(kSize, c.size));
        EXPECT_EQ(c.accepted ? c.size : 12, StyleAt(2).size);
        TEStyle scratch = {};
        // The same limits hold when the command is applied to a loose style that belongs to no
        // text.
        EXPECT_EQ(c.accepted, E().ApplyCommandToStyle(&scratch, kSize, c.size, false));
        // Each round opens a new editor, so the old one is released here and the host's pointer is
        // cleared with it. Otherwise the host would still hold a pointer it no longer has a claim
        // to.
        E().Release();
        host.editor = nullptr;
    }
}

// Runs refer to styles by number. Comparing the numbers shows that a record is really shared,
// which comparing the fields could not tell from two equal copies.
TEST_F(TextAttrCommands, EqualStylesAreFoundAndReused)
{
    ASSERT_NE(nullptr, Open("ab\ncd"));
    // The paragraph break keeps the two words in separate runs, which start out with the same
    // style number.
    const uint16_t ab = RunAt(1), cd = RunAt(4);
    ASSERT_NE(ab, cd);
    ASSERT_EQ(E().Run(ab)->style, E().Run(cd)->style);
    // "ab", the break and "cd" take offsets 1 to 5, so this range covers the whole text.
    Select(1, 6);
    ASSERT_TRUE(E().DoCommand(20005, 0)); // size 14
    const uint16_t sized = E().Run(ab)->style;
    EXPECT_EQ(sized, E().Run(cd)->style) << "runs that shared a style share the new one";
    EXPECT_EQ(14, E().Style(sized)->size);
    const uint16_t styles = E().Styles().Count();
    // Asking for the size the runs already have must find the existing record. A new one on each
    // command would make the style table grow without end.
    ASSERT_TRUE(E().DoCommand(20005, 0));
    EXPECT_EQ(sized, E().Run(ab)->style) << "the same record again";
    EXPECT_EQ(styles, E().Styles().Count()) << "no new record";
    ASSERT_TRUE(E().DoCommand(20004, 0)); // size 12, as the text began
    EXPECT_EQ(E().Run(E().Runs().First())->style, E().Run(ab)->style) << "the first style found again";
}

// A purely vertical command takes effect and still returns false, while one of the combined
// commands returns true. The vertical setting is kept in the display flags of the whole text and
// not in any style.
TEST_F(TextAttrCommands, VerticalAlignmentsActAndAreThenNotHandled)
{
    struct Case {
        int32_t id;
        uint16_t flag;
        bool handled;
    };
    const Case cases[] = {
        {kJustifyTop, TEEditModality::kAlignTop, false},
        {kJustifyMiddle, TEEditModality::kAlignMiddle, false},
        {kJustifyBottom, TEEditModality::kAlignBottom, false},
        {20021, TEEditModality::kAlignMiddle, true}, // middle and right
        {20026, TEEditModality::kAlignBottom, true}, // bottom and full
        {20015, TEEditModality::kAlignTop, true},
    };
    ASSERT_NE(nullptr, Open("one\ntwo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const uint16_t styleBefore = E().Run(RunAt(2))->style;
        // Clears what earlier steps left to be redrawn, so that an invalid area found afterwards
        // comes from this command alone.
        host.Validate();
        EXPECT_EQ(c.handled, E().DoCommand(c.id, 0));
        EXPECT_EQ(c.flag, E().DisplayFlags() & TEEditModality::kVerticalMask);
        EXPECT_TRUE(host.HasInvalidArea()) << "the text is drawn again";
        if (!c.handled) {
            EXPECT_EQ(styleBefore, E().Run(RunAt(2))->style) << "the styles stay";
        }
    }
    // Combined id 20021 carries both parts: right alignment goes into the styles, and middle goes
    // into the display flags.
    E().DoCommand(20021, 0);
    EXPECT_EQ(kAlignRightBits, Alignment(6));
    // The vertical offset is read only after an update. The last command in the table set the text
    // to the top, so a positive offset here comes from the change to middle.
    E().Update(nullptr, nullptr, true);
    EXPECT_GT(E().VerticalOffset(), 0) << "the text sits in the middle";
}

// Colour ids count from 50801, so 50806 picks table entry 5 and 50888 picks entry 87. A numbered
// font command counts from 50100, which makes 50103 font 3.
TEST_F(TextAttrCommands, ColourAndFontCommands)
{
    ASSERT_NE(nullptr, Open("abc"));
    struct Case {
        int32_t id;
        intptr_t argument;
        VColor colour;
    };
    const VColor entry5 = host.colours.entries[5];
    // A byte of an RGB argument becomes the high byte of a 16-bit channel, 0x12 giving 0x1200, and
    // -1 stands for no colour. Ids just outside the table, 50800 and 50889, are still accepted as
    // commands and give black.
    const Case cases[] = {
        {kColour, intptr_t(RGB(0x12, 0x34, 0x56)), VColor(0, 0x1200, 0x3400, 0x5600)},
        {kColour, -1, VColor(VColor::kNone, 0, 0, 0)},
        {50806, 0, entry5},
        {50800, 0, VColor(0, 0, 0, 0)},
        {50889, 0, VColor(0, 0, 0, 0)}, // past the table's 88 entries
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Select(1, 4);
        ASSERT_TRUE(E().DoCommand(c.id, c.argument));
        EXPECT_EQ(c.colour, StyleAt(2).color);
    }
    EXPECT_EQ(entry5, E().ColourFromCommand(50806));
    EXPECT_EQ(host.colours.entries[87], E().ColourFromCommand(50888));
    EXPECT_EQ(VColor(0, 0, 0, 0), E().ColourFromCommand(50890));

    ASSERT_TRUE(E().DoCommand(kFont, 2));
    EXPECT_EQ(2, StyleAt(2).font);
    ASSERT_TRUE(E().DoCommand(50103, 0));
    EXPECT_EQ(3, StyleAt(2).font);
    ASSERT_TRUE(E().DoCommand(kBoldOn, 0));
    ASSERT_TRUE(E().DoCommand(kUnderlineOn, 0));
    // The style bits and the alignment share one word, so clearing the first must mask carefully.
    // Both are checked to show that bold and underline go while the left alignment survives.
    ASSERT_TRUE(E().DoCommand(kPlain, 0));
    EXPECT_EQ(0, StyleAt(2).styleWord & kStyleBitsMask);
    EXPECT_EQ(kAlignLeftBits, StyleAt(2).styleWord & kAlignmentMask) << "plain keeps the alignment";

    // An unshown editor has no view, and so no document colours.
    UnshownText unshown;
    ASSERT_TRUE(unshown.IsOpen());
    EXPECT_EQ(VColor(0, 0, 0, 0), unshown.Editor().ColourFromCommand(50806));
}

// The mask tells which fields of the record hold for the whole selection. A field whose value
// differs between runs loses its bit, and the rest keep theirs.
TEST_F(TextAttrCommands, CollectedAttributesOfASelection)
{
    OVTextAttr attr = Attr(12, OVTextAttr::kLeft | OVTextAttr::kMiddle);
    attr.background = OVTextAttr::kTransparent;
    ASSERT_NE(nullptr, Open("abcdef\nxyz", VRect(10, 10, 150, 280), &attr));
    Select(3, 5);
    ASSERT_TRUE(E().DoCommand(kBoldOn, 0));

    // Over mixed bold: everything but bold agrees.
    Select(1, 11);
    TEEditModality::AttributeRecord all = Collect();
    // A full mask has the low 22 bits set, which is more than the attribute fields use between
    // them. Only the bold bit is missing here.
    EXPECT_EQ(0x3FFFFFu & ~kTextAttrBold, all.mask);
    EXPECT_EQ(1, all.attr.font);
    EXPECT_EQ(12, all.attr.size);
    EXPECT_EQ(OVTextAttr::kLeft | OVTextAttr::kMiddle, all.attr.justification);
    EXPECT_EQ(OVTextAttr::kTransparent, all.attr.background);

    // Only the bold characters; the end of the run before contributes nothing.
    Select(3, 5);
    TEEditModality::AttributeRecord bold = Collect();
    EXPECT_EQ(0x3FFFFFu, bold.mask);
    EXPECT_EQ(OVTextAttr::kBold, bold.attr.style);

    // Right and centred change places between a style and a record.
    struct Case {
        int32_t id;
        uint16_t nibble;
        uint16_t horizontal;
    };
    // In a style right is 2 and centred is 4, and in a record they are the other way round. Left
    // (1) and full (8) agree in both. Without the exchange, a centred paragraph would be reported
    // as right-aligned.
    for (const Case& c : {Case{kJustifyRight, 2, OVTextAttr::kRight}, Case{kJustifyCentre, 4, OVTextAttr::kCenter},
                          Case{kJustifyFull, 8, OVTextAttr::kFull}, Case{kJustifyLeft, 1, OVTextAttr::kLeft}}) {
        SCOPED_TRACE(c.id);
        Caret(2);
        ASSERT_TRUE(E().DoCommand(c.id, 0));
        EXPECT_EQ(c.horizontal, Collect().attr.justification & OVTextAttr::kHorizontalMask);
        // A zero mask tells CollectAttributes that nothing has been gathered yet, so the first
        // style fills the record. Later calls compare against it.
        OVTextAttrMask mask = 0;
        OVTextAttr raw;
        // Called directly, this gives the nibble just as the style holds it. The exchange of right
        // and centred happens in the command, so a caller using this route has to do its own.
        E().CollectAttributes(StyleAt(2), &mask, &raw);
        EXPECT_EQ(c.nibble, raw.justification & OVTextAttr::kHorizontalMask) << "the style's own value";
    }

    // A second style narrows the mask field by field.
    OVTextAttrMask mask = 0;
    OVTextAttr record;
    TEStyle style = StyleAt(2);
    E().CollectAttributes(style, &mask, &record);
    style.size = 30;
    style.color = VColor(0, 0xFF00, 0, 0);
    // The record already holds the first style, so this call can only take bits away: size and
    // colour now differ and are dropped.
    E().CollectAttributes(style, &mask, &record);
    EXPECT_EQ(0x3FFFFFu & ~(kTextAttrSize | kTextAttrColor), mask);
    // XOR flips every bit concerned, so italic, underline and alignment are sure to differ from
    // the first style whatever it held. Size and colour, lost in the call before, must stay lost.
    style.styleWord = uint16_t(style.styleWord ^ (OVTextAttr::kItalic | OVTextAttr::kUnderline)) ^ kAlignmentMask;
    style.font = 7;
    E().CollectAttributes(style, &mask, &record);
    EXPECT_EQ(0x3FFFFFu & ~(kTextAttrSize | kTextAttrColor | kTextAttrItalic | kTextAttrUnderline |
                            kTextAttrHorizontalJustify | kTextAttrFont),
              mask);
}

// Collecting keeps its result for repeated queries, and collecting again does not clear it. Code
// that changes a style without going through a command, key or mouse message will go on seeing the
// old values.
TEST_F(TextAttrCommands, TheCollectedAttributesAreReusedUntilTheNextCommandKeyOrClick)
{
    ASSERT_NE(nullptr, Open("abc"));
    Select(1, 4);
    EXPECT_EQ(12, Collect().attr.size);
    const uint16_t style = E().Run(RunAt(2))->style;
    // Writing into the style record directly bypasses the editor, so a stale 12 afterwards proves
    // that the answer was kept rather than worked out again.
    E().Style(style)->size = 40; // behind the editor's back
    EXPECT_EQ(12, Collect().attr.size) << "from the cache";
    E().DoCommand(TEEditModality::kRelayoutCommand, 0);
    EXPECT_EQ(40, Collect().attr.size) << "another command cleared it";
    E().Style(style)->size = 41;
    Key(VK_F5);
    EXPECT_EQ(41, Collect().attr.size) << "a key cleared it";
    E().Style(style)->size = 42;
    // A move message alone is enough; no button has to be pressed.
    Mouse(WM_MOUSEMOVE, PointAt(2));
    EXPECT_EQ(42, Collect().attr.size) << "the mouse cleared it";
}

// The argument of a message is just a number, so commands that would read or write through it as
// an address are answered only when DoCommand is called directly.
TEST_F(TextAttrCommands, CommandsTakingAnAddressAreRefusedFromMessages)
{
    ASSERT_NE(nullptr, Open("abc"));
    Select(1, 4);
    TEEditModality::AttributeRecord record = {};
    // Values the commands would not produce themselves: a full mask is 0x3FFFFF and a height is
    // positive. Finding them unchanged shows that nothing was written through the addresses.
    record.mask = 0x12345678;
    int32_t height = -7;
    char text[] = "injected";
    Command(kCollectAttributes, reinterpret_cast<LPARAM>(&record));
    Command(TEEditModality::kTextHeightCommand, reinterpret_cast<LPARAM>(&height));
    // The insertion is tried with the shown flag off, and the flag is put back straight afterwards
    // so that the remaining steps work on a shown text again.
    E().SetDisplayFlags(uint16_t(E().DisplayFlags() & ~TEEditModality::kShown));
    Command(TEEditModality::kInsertStringCommand, reinterpret_cast<LPARAM>(text));
    E().SetDisplayFlags(uint16_t(E().DisplayFlags() | TEEditModality::kShown));
    EXPECT_EQ(0x12345678u, record.mask);
    EXPECT_EQ(-7, height);
    EXPECT_EQ("abc", Text());
    for (int32_t id : {int32_t(kCollectAttributes), int32_t(TEEditModality::kTextHeightCommand),
                       int32_t(TEEditModality::kInsertStringCommand)})
        EXPECT_FALSE(E().DoMessageCommand(id, 0)) << id;
    // Called directly they work.
    EXPECT_TRUE(E().DoCommand(TEEditModality::kTextHeightCommand, reinterpret_cast<intptr_t>(&height)));
    EXPECT_GT(height, 0);
    EXPECT_TRUE(E().DoCommand(kCollectAttributes, reinterpret_cast<intptr_t>(&record)));
    EXPECT_EQ(0x3FFFFFu, record.mask);
    // Other commands still come by message.
    EXPECT_EQ(0, Command(TEEditModality::kSelectAllCommand));
    EXPECT_EQ("abc", Selected());
}

// ---- The helpers ----

TEST(TextAttrHelpers, TextAttrFromCommand)
{
    OVColorTable table;
    table.Init();
    struct Case {
        int32_t id;
        OVTextAttrMask mask;
        int32_t size, font;
        uint32_t style;
        uint16_t justification;
        int16_t background;
    };
    // The combined ids 20015 to 20026 form three groups of four: top (16), middle (32) and bottom
    // (64), each with 1, 2, 4 and 8 added in turn. So 20022 is 32 + 8 = 40, and its mask 0x200800
    // joins the vertical and horizontal bits. Plain, 20011, selects all three style bits with a
    // style of 0, which turns them off.
    const Case cases[] = {
        {20002, 0x200, 9, 0, 0, 0, 0},          {20005, 0x200, 14, 0, 0, 0, 0},
        {20009, 0x200, 28, 0, 0, 0, 0},         {20010, 0x200, 0, 0, 0, 0, 0},
        {50101, 0x100, 0, 1, 0, 0, 0},          {50199, 0x100, 0, 99, 0, 0, 0},
        {50100, 0x100, 0, 0, 0, 0, 0},          {12000, 0x800, 0, 0, 0, 1, 0},
        {12003, 0x800, 0, 0, 0, 2, 0},          {12004, 0x800, 0, 0, 0, 4, 0},
        {12005, 0x800, 0, 0, 0, 8, 0},          {12001, 0x200000, 0, 0, 0, 16, 0},
        {12002, 0x200000, 0, 0, 0, 32, 0},      {12006, 0x200000, 0, 0, 0, 64, 0},
        {20015, 0x200800, 0, 0, 0, 17, 0},      {20018, 0x200800, 0, 0, 0, 24, 0},
        {20019, 0x200800, 0, 0, 0, 33, 0},      {20022, 0x200800, 0, 0, 0, 40, 0},
        {20023, 0x200800, 0, 0, 0, 65, 0},      {20026, 0x200800, 0, 0, 0, 72, 0},
        {20027, 0x2000, 0, 0, 0, 0, 0},         {20028, 0x2000, 0, 0, 0, 0, 1},
        {20011, 0x180400, 0, 0, 0, 0, 0},       {20012, 0x400, 0, 0, 1, 0, 0},
        {20013, 0x80000, 0, 0, 2, 0, 0},        {20014, 0x100000, 0, 0, 4, 0, 0},
        {12007, 0, 0, 0, 0, 0, 0},              {50013, 0, 0, 0, 0, 0, 0},
        {20001, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        OVTextAttr attr;
        // The record is zeroed even for an id that selects no field, so these 77s must never
        // survive. A caller cannot use the call to add to a record it has already filled.
        attr.size = 77;
        attr.font = 77;
        EXPECT_EQ(c.mask, TextAttrFromCommand(&table, c.id, &attr));
        EXPECT_EQ(c.size, attr.size);
        EXPECT_EQ(c.font, attr.font);
        EXPECT_EQ(c.style, attr.style);
        EXPECT_EQ(c.justification, attr.justification);
        EXPECT_EQ(c.background, attr.background);
    }
    // Colours come from the table, when there is one and it has the entry.
    OVTextAttr attr;
    EXPECT_EQ(0x1000u, TextAttrFromCommand(&table, 50801, &attr));
    EXPECT_EQ(table.entries[0], attr.color);
    EXPECT_EQ(0x1000u, TextAttrFromCommand(&table, 50888, &attr));
    EXPECT_EQ(table.entries[87], attr.color);
    // Without an entry for the id the mask is 0, whereas the editor's own colour command falls
    // back to black for the same id.
    EXPECT_EQ(0u, TextAttrFromCommand(&table, 50889, &attr)) << "entry 88 does not exist";
    EXPECT_EQ(0u, TextAttrFromCommand(&table, 50899, &attr));
    EXPECT_EQ(0u, TextAttrFromCommand(&table, 50800, &attr));
    // The casts pick the overload, since a bare nullptr would fit both the table and the document
    // version.
    EXPECT_EQ(0u, TextAttrFromCommand(static_cast<const OVColorTable*>(nullptr), 50801, &attr));
    EXPECT_EQ(0u, TextAttrFromCommand(static_cast<OVDocument*>(nullptr), 50801, &attr));

    // A document's own table.
    OVDocument document(false);
    ASSERT_TRUE(document.PrepareDocument(true));
    // The entry is changed while the table is locked, and the lock is given back before the helper
    // looks the colour up. Entry 3 belongs to id 50804.
    OVColorTable* colours = document.LockColorTable();
    ASSERT_NE(nullptr, colours);
    colours->entries[3] = VColor(0, 0x4400, 0x5500, 0x6600);
    document.UnlockColorTable();
    EXPECT_EQ(0x1000u, TextAttrFromCommand(&document, 50804, &attr));
    EXPECT_EQ(VColor(0, 0x4400, 0x5500, 0x6600), attr.color);
}

TEST(TextAttrHelpers, JustificationCommand)
{
    // One bit gives a single command, and one vertical with one horizontal bit gives a combined
    // one: 18 = 16 + 2 is top and centred, 20016. Anything else, such as 0, two horizontals (3) or
    // every bit (0x7F), falls back to top left, 20015.
    const std::pair<uint16_t, int32_t> cases[] = {
        {1, 12000},  {2, 12003},  {4, 12004},  {8, 12005},  {16, 12001}, {32, 12002}, {64, 12006},
        {18, 20016}, {20, 20017}, {24, 20018}, {33, 20019}, {34, 20020}, {36, 20021}, {40, 20022},
        {65, 20023}, {66, 20024}, {68, 20025}, {72, 20026}, {17, 20015}, {0, 20015},  {3, 20015},
        {0x7F, 20015},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, JustificationCommand(c.first)) << c.first;
    // Each of the twelve combined values goes back to itself.
    for (int32_t id = 20015; id <= 20026; ++id) {
        OVTextAttr attr;
        // These ids need no colours, so a null table is accepted.
        TextAttrFromCommand(static_cast<const OVColorTable*>(nullptr), id, &attr);
        EXPECT_EQ(id, JustificationCommand(attr.justification)) << id;
    }
}

TEST(TextAttrHelpers, SmallPredicates)
{
    for (int32_t size = 0; size <= 40; ++size) {
        const bool menu = size == 9 || size == 10 || size == 12 || size == 14 || size == 18 || size == 20 ||
                          size == 24 || size == 28;
        EXPECT_EQ(menu, IsSizeMenuValue(size)) << size;
    }
    // The range starts below the first alignment id and ends above the last, so both edges of each
    // block are covered. ASSERT stops at the first wrong id instead of reporting thousands.
    for (int32_t id = 11990; id <= 20030; ++id) {
        const bool alignment = (id >= 12000 && id <= 12006) || (id >= 20015 && id <= 20026);
        ASSERT_EQ(alignment, IsAlignmentCommand(id)) << id;
    }
    EXPECT_EQ(1, ToggleBit(20012));
    EXPECT_EQ(2, ToggleBit(20013));
    EXPECT_EQ(4, ToggleBit(20014));
    // Plain is a style command but toggles no single bit, so it gives 0 just as the alignment
    // command below does.
    EXPECT_EQ(0, ToggleBit(20011));
    EXPECT_EQ(0, ToggleBit(20015));
}

// Only the fields present in both masks are compared, so a difference counts only if neither side
// leaves that field out.
TEST(TextAttrHelpers, TextAttrsEqualComparesTheSharedFields)
{
    OVTextAttr base;
    base.font = 3;
    base.size = 14;
    base.style = OVTextAttr::kBold;
    base.justification = OVTextAttr::kCenter | OVTextAttr::kBottom;
    base.color = VColor(0, 0x1000, 0x2000, 0x3000);
    base.background = 1;
    struct Case {
        const char* name;
        void (*change)(OVTextAttr&);
        OVTextAttrMask field;
    };
    // Each change touches one field. The two justification cases keep the other half of the word
    // as it was, which shows that the halves are compared separately.
    const Case cases[] = {
        {"font", [](OVTextAttr& a) { a.font = 4; }, kTextAttrFont},
        {"size", [](OVTextAttr& a) { a.size = 15; }, kTextAttrSize},
        {"horizontal", [](OVTextAttr& a) { a.justification = OVTextAttr::kRight | OVTextAttr::kBottom; },
         kTextAttrHorizontalJustify},
        {"vertical", [](OVTextAttr& a) { a.justification = OVTextAttr::kCenter | OVTextAttr::kTop; },
         kTextAttrVerticalJustify},
        {"colour kind", [](OVTextAttr& a) { a.color.kind = 1; }, kTextAttrColor},
        {"blue", [](OVTextAttr& a) { a.color.blue = 0x3100; }, kTextAttrColor},
        {"background", [](OVTextAttr& a) { a.background = 0; }, kTextAttrBackground},
        {"bold", [](OVTextAttr& a) { a.style = 0; }, kTextAttrBold},
        {"italic", [](OVTextAttr& a) { a.style |= OVTextAttr::kItalic; }, kTextAttrItalic},
        {"underline", [](OVTextAttr& a) { a.style |= OVTextAttr::kUnderline; }, kTextAttrUnderline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OVTextAttr other = base;
        c.change(other);
        EXPECT_FALSE(TextAttrsEqual(base, kTextAttrAll, other, kTextAttrAll));
        EXPECT_FALSE(TextAttrsEqual(base, c.field, other, kTextAttrAll));
        EXPECT_TRUE(TextAttrsEqual(base, kTextAttrAll & ~c.field, other, kTextAttrAll)) << "outside the mask";
        EXPECT_TRUE(TextAttrsEqual(base, kTextAttrAll, other, kTextAttrAll & ~c.field)) << "outside the other mask";
    }
    OVTextAttr strikeout = base;
    strikeout.style |= OVTextAttr::kStrikeout;
    EXPECT_TRUE(TextAttrsEqual(base, kTextAttrAll, strikeout, kTextAttrAll)) << "strikeout is not compared";
    // When the masks share no field the answer is false, even for a record compared with itself. A
    // caller must not read it as "nothing differs".
    EXPECT_FALSE(TextAttrsEqual(base, kTextAttrFont, base, kTextAttrSize)) << "no field in common";
    EXPECT_FALSE(TextAttrsEqual(base, 0, base, 0));
}

// Records the commands it is sent instead of acting on them.
class RecordingEditor : public TEEditModality {
public:
    // Answers true for every id, so the caller sees each command succeed, and keeps the argument
    // exactly as it came.
    bool DoCommand(int32_t id, intptr_t argument) override
    {
        commands.emplace_back(id, argument);
        return true;
    }
    std::vector<std::pair<int32_t, intptr_t>> commands;
};

TEST(TextAttrHelpers, ApplyTextAttrToModalitySendsTheMaskedFieldsInOrder)
{
    OVTextAttr attr;
    attr.font = 5;
    attr.size = 18;
    attr.style = OVTextAttr::kBold | OVTextAttr::kUnderline;
    attr.justification = OVTextAttr::kRight | OVTextAttr::kMiddle;
    attr.color = VColor(0, 0x1234, 0x5678, 0x9ABC);
    attr.background = 1;
    // Created with new because the editor is given up through Release at the end of the test.
    RecordingEditor* editor = new RecordingEditor;
    ApplyTextAttrToModality(editor, attr, kTextAttrAll);
    // The order is font, size, alignment, colour, background, bold, italic, underline. Both
    // justifications travel in the single command 20021, each colour channel is cut to its high
    // byte (0x1234 to 0x12), and a style bit that is off is sent as its own "off" command, as with
    // 50004 for italic.
    const std::vector<std::pair<int32_t, intptr_t>> all = {
        {50012, 5}, {50013, 18}, {20021, 0}, {50011, intptr_t(RGB(0x12, 0x56, 0x9A))},
        {20028, 0}, {50000, 0},  {50004, 0}, {50002, 0},
    };
    EXPECT_EQ(all, editor->commands);

    struct Case {
        OVTextAttrMask mask;
        std::vector<std::pair<int32_t, intptr_t>> commands;
    };
    attr.style = 0;
    attr.background = 0;
    attr.justification = OVTextAttr::kBottom;
    // The justification now holds only the bottom bit, so either justification mask sends 12006.
    // The mask decides whether an alignment command goes out, and the whole word decides which
    // one.
    const Case cases[] = {
        {0, {}},
        {kTextAttrVerticalJustify, {{12006, 0}}},
        {kTextAttrHorizontalJustify, {{12006, 0}}},
        {kTextAttrBackground | kTextAttrBold, {{20027, 0}, {50003, 0}}},
        {kTextAttrItalic | kTextAttrUnderline | kTextAttrSize, {{50013, 18}, {50004, 0}, {50005, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        editor->commands.clear();
        ApplyTextAttrToModality(editor, attr, c.mask);
        EXPECT_EQ(c.commands, editor->commands);
    }
    editor->Release();
    // A null editor is allowed and nothing is sent. The real one has already been released and
    // must not be passed here.
    ApplyTextAttrToModality(nullptr, attr, kTextAttrAll);
}

} // namespace
