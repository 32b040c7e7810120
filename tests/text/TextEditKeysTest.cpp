// Editing with the keyboard on a real window: key-downs move the caret and
// the selection or delete, characters are typed, and Escape, Undo and Redo
// go to the view that owns the editor.
#include <gtest/gtest.h>

#include "TextEditSupport.h"

#include <set>

namespace {

// gtest builds a new fixture for each test, so no state passes between tests; cases within one
// test share the host and have to clean up after themselves.
class TextEditKeys : public TextEditing {};

// Offsets: "hello world" 1..12 (its end), the mark at 12, "second line"
// 13..24.
const char kTwoLines[] = "hello world\nsecond line";

// Each case sets both ends of the selection by command, sends its steps as key-downs and compares
// both ends. Offsets count the opening paragraph mark, so 1 is the place before the first
// character.
TEST_F(TextEditKeys, MovesOfTheCaretAndTheSelection)
{
    struct Step {
        UINT key;
        std::set<int> down;
    };
    struct Case {
        const char* name;
        // The anchor stays while the active end moves, and may lie after it: 8, 4 is a selection
        // made backwards, which Shift+Left turns into 8, 3 and a plain Left collapses to 4.
        uint32_t anchor, active;
        std::vector<Step> steps;
        uint32_t expectedAnchor, expectedActive;
    };
    const std::set<int> shift = {VK_SHIFT}, control = {VK_CONTROL}, shiftControl = {VK_SHIFT, VK_CONTROL};
    // "world" starts at 7, so Ctrl+Right from 2 and Ctrl+Left from 9 both end there; the mark
    // between 12 and 13 makes 13 the second line's Home.
    const Case cases[] = {
        {"Shift+Right selects one character", 3, 3, {{VK_RIGHT, shift}}, 3, 4},
        {"then Right collapses to the end", 3, 3, {{VK_RIGHT, shift}, {VK_RIGHT, {}}}, 4, 4},
        {"Left collapses to the first end", 8, 4, {{VK_LEFT, {}}}, 4, 4},
        {"Right collapses to the last end", 8, 4, {{VK_RIGHT, {}}}, 8, 8},
        {"Shift+Left moves the active end only", 8, 4, {{VK_LEFT, shift}}, 8, 3},
        {"Left steps back", 5, 5, {{VK_LEFT, {}}}, 4, 4},
        {"Home goes to the line's start", 5, 5, {{VK_HOME, {}}}, 1, 1},
        {"Home on the second line", 20, 20, {{VK_HOME, {}}}, 13, 13},
        {"End goes to the line's end", 5, 5, {{VK_END, {}}}, 12, 12},
        {"End on the second line", 14, 14, {{VK_END, {}}}, 24, 24},
        {"Ctrl+Home goes to the text's start", 20, 20, {{VK_HOME, control}}, 1, 1},
        {"Ctrl+End goes to the end of the last run", 3, 3, {{VK_END, control}}, 24, 24},
        {"Shift+Ctrl+End selects to the end", 3, 3, {{VK_END, shiftControl}}, 3, 24},
        {"Shift+Home selects to the line's start", 9, 9, {{VK_HOME, shift}}, 9, 1},
        {"Ctrl+Right goes past the word and its space", 2, 2, {{VK_RIGHT, control}}, 7, 7},
        {"Ctrl+Left goes to the word's start", 9, 9, {{VK_LEFT, control}}, 7, 7},
        {"Down from the last line does nothing", 16, 16, {{VK_DOWN, {}}}, 16, 16},
        {"Up from the first line does nothing", 3, 3, {{VK_UP, {}}}, 3, 3},
        {"Up then Down comes back to the column", 17, 17, {{VK_UP, {}}, {VK_DOWN, {}}}, 17, 17},
        {"Shift+Down selects to the line below", 3, 3, {{VK_DOWN, shift}, {VK_UP, shift}}, 3, 3},
        {"Down from the line's start stays at the start", 1, 1, {{VK_DOWN, {}}}, 13, 13},
        {"Down from the line's end goes to the end", 12, 12, {{VK_DOWN, {}}}, 24, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, Open(kTwoLines));
        Select(c.anchor, c.active);
        for (const Step& step : c.steps)
            EXPECT_EQ(0, Key(step.key, step.down)) << "consumed";
        EXPECT_EQ(c.expectedAnchor, Anchor());
        EXPECT_EQ(c.expectedActive, Active());
        EXPECT_EQ(kTwoLines, Text()) << "nothing typed or deleted";
        // Open overwrites host.editor without releasing what it held, so each case releases its
        // own editor. The null keeps the host's destructor from releasing the last one a second
        // time.
        E().Release();
        host.editor = nullptr;
    }
}

// The caret is sent through a line too short for its column. Offset 9 lies after 8 characters and
// "ab" ends at 14; 8 characters into the last line is 15 + 8 = 23, reached only if the column
// survives the stop at 14.
TEST_F(TextEditKeys, UpAndDownKeepTheColumnAcrossAShortLine)
{
    ASSERT_NE(nullptr, Open("abcdefghij\nab\nabcdefghij"));
    // Offsets: first line 1..11, "ab" 12..14, last line 15..25.
    Caret(9);
    const int16_t column = PointAt(9).h;
    Key(VK_DOWN);
    EXPECT_EQ(14u, Active()) << "the short line's end";
    Key(VK_DOWN);
    EXPECT_EQ(23u, Active()) << "back at the remembered column";
    EXPECT_EQ(column, PointAt(Active()).h);
    Key(VK_RIGHT);
    EXPECT_EQ(24u, Active());
    Key(VK_UP);
    EXPECT_EQ(14u, Active()) << "a new column once another key came between";
}

// The expected strings follow from the offsets: 9, 3 removes "llo wo" and leaves "he" + "rld"; 10,
// 16 removes "ld", the mark and "sec", so the two paragraphs become one.
TEST_F(TextEditKeys, DeletingWithBackspaceAndDelete)
{
    struct Case {
        const char* name;
        uint32_t anchor, active;
        UINT key;
        const char* text;
        uint32_t caret;
    };
    const Case cases[] = {
        {"Backspace deletes the character before", 4, 4, VK_BACK, "helo world\nsecond line", 3},
        {"Delete deletes the character after", 4, 4, VK_DELETE, "helo world\nsecond line", 4},
        {"Backspace at a paragraph's start joins it to the one before", 13, 13, VK_BACK,
         "hello worldsecond line", 12},
        {"Delete at a paragraph's end joins the next", 12, 12, VK_DELETE, "hello worldsecond line", 12},
        {"Delete at the end does nothing", 24, 24, VK_DELETE, kTwoLines, 24},
        {"Backspace at the start does nothing", 1, 1, VK_BACK, kTwoLines, 1},
        {"Backspace deletes a selection", 9, 3, VK_BACK, "herld\nsecond line", 3},
        {"Delete deletes a selection over the mark", 10, 16, VK_DELETE, "hello worond line", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, Open(kTwoLines));
        Select(c.anchor, c.active);
        EXPECT_EQ(0, Key(c.key));
        E().DoCommand(TEEditModality::kRelayoutCommand, 0);
        EXPECT_EQ(c.text, Text());
        EXPECT_EQ(c.caret, Anchor());
        EXPECT_EQ(c.caret, Active());
        E().Release();
        host.editor = nullptr;
    }
}

TEST_F(TextEditKeys, TypingCharacters)
{
    ASSERT_NE(nullptr, Open(kTwoLines));
    Caret(6);
    EXPECT_EQ(0, Char('X'));
    EXPECT_EQ("helloX world\nsecond line", Text());
    EXPECT_EQ(7u, Active()) << "after the character";

    // Return splits the paragraph: a paragraph mark of its own.
    Char('\r');
    EXPECT_EQ("helloX\n world\nsecond line", Text());
    EXPECT_EQ(8u, Active());
    // RunTexts keeps the opening mark that Text drops, so the three are that one, the new one and
    // the one from kTwoLines. A mark merged with other characters would not be counted.
    int marks = 0;
    for (const std::string& run : RunTexts())
        marks += run == "\n";
    EXPECT_EQ(3, marks) << "three paragraphs";

    // A tab becomes a run of its own.
    Char('\t');
    EXPECT_EQ("helloX\n\t world\nsecond line", Text());
    int tabs = 0;
    for (const std::string& run : RunTexts())
        tabs += run == "\t";
    EXPECT_EQ(1, tabs);

    // Typing replaces a selection.
    Select(2, 6);
    // Offsets 2 to 6 hold "ello", so "h", "Y" and "X" remain and the caret stands at 3, after the
    // Y.
    Char('Y');
    EXPECT_EQ("hYX\n\t world\nsecond line", Text());
    EXPECT_EQ(3u, Active());
}

TEST_F(TextEditKeys, TypingIntoAnEmptyTextAndDeletingItAll)
{
    ASSERT_NE(nullptr, Open(""));
    for (char character : {'a', 'b', '\r', 'c'})
        Char(character);
    EXPECT_EQ("ab\nc", Text());
    EXPECT_EQ(5u, Active());
    const VRect text = E().TextRect();
    EXPECT_GT(InkIn(host.Surface(), RECT{text.left, text.top, text.right, text.bottom}), 20);
    // Six presses for four characters: the last two meet the start of the text and must change
    // nothing.
    for (int i = 0; i < 6; ++i)
        Key(VK_BACK);
    E().DoCommand(TEEditModality::kRelayoutCommand, 0);
    EXPECT_EQ("", Text());
    // The opening mark outlives the deletions, so an empty text still has place 1, where the z
    // goes in.
    EXPECT_EQ(1u, Active());
    Char('z');
    EXPECT_EQ("z", Text());
}

TEST_F(TextEditKeys, ControlCharactersAreNotConsumedAndOtherKeyDownsAre)
{
    ASSERT_NE(nullptr, Open(kTwoLines));
    Caret(3);
    // DoKey is called directly because its result is tested: false means not consumed. 9 and 13
    // are not in the list, since Tab and Return are typed.
    for (uint32_t character : {1u, 8u, 27u, 31u, 0x100u})
        EXPECT_FALSE(E().DoKey(character, 0, nullptr)) << character;
    // A key-down carries its virtual key in the high word, a typed character the low one: VK_F5,
    // 0x74, goes in as 0x740000. 'A' as a key-down types nothing.
    for (UINT key : {UINT(VK_F5), UINT(VK_INSERT), UINT('A'), UINT(VK_SHIFT)})
        EXPECT_TRUE(E().DoKey(uint32_t(key) << 16, 0, nullptr)) << key;
    EXPECT_EQ(kTwoLines, Text());
    EXPECT_EQ(3u, Active());
}

TEST_F(TextEditKeys, TheTypedCharacterIsDrawn)
{
    ASSERT_NE(nullptr, Open("ab"));
    // Open leaves the caret at 3, right beside the measured rectangle, so it is hidden before ink
    // is counted, and again after typing.
    E().ShowCaret(nullptr, false);
    const VPoint end = PointAt(3);
    const RECT after = {end.h + 1, end.v - 5, end.h + 12, end.v + 5};
    EXPECT_EQ(0, InkIn(host.Surface(), after));
    Char('W');
    E().ShowCaret(nullptr, false);
    EXPECT_GT(InkIn(host.Surface(), after), 5) << "the W";
}

// The host's callbacks release the editor and set host.editor to null, so E() must not be used
// once the key or command is sent, and the cases need no release of their own.
TEST_F(TextEditKeys, EscapeUndoAndRedoGoToTheView)
{
    struct Case {
        const char* name;
        bool key;
        int32_t id;
        std::vector<bool> ends;
        int cancels;
    };
    const Case cases[] = {
        {"Escape ends, fitting", true, 0, {true}, 0},
        {"Redo ends, fitting", false, TEEditModality::kRedoCommand, {true}, 0},
        {"Undo abandons", false, TEEditModality::kUndoCommand, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.endRequests.clear();
        host.cancelRequests = 0;
        ASSERT_NE(nullptr, Open(kTwoLines));
        if (c.key)
            Key(VK_ESCAPE);
        else
            Command(c.id);
        EXPECT_EQ(c.ends, host.endRequests);
        EXPECT_EQ(c.cancels, host.cancelRequests);
        EXPECT_EQ(nullptr, host.editor) << "the view released the editor";
        EXPECT_EQ(0u, host.ModalityList(VModalityHost::kMessageList).Count());
    }
}

TEST_F(TextEditKeys, CommandsThatAreNotTheEditorsGoOnToTheView)
{
    ASSERT_NE(nullptr, Open(kTwoLines));
    // False means that the editor left the command alone; the text is compared too, since a
    // refused id must not change it either.
    for (int32_t id : {1, 11112, 12007, 20001, 20029, 32003, 32016, 49999, 50006, 50010, 50015, 50099, 50200,
                       50799, 50890, 57600})
        EXPECT_FALSE(E().DoCommand(id, 0)) << id;
    EXPECT_EQ(kTwoLines, Text());
}

} // namespace
