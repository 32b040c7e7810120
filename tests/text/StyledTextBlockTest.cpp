// The stored block of a styled text: written and read back in both byte
// orders, its exact bytes, reading into a text that holds something, and
// damaged blocks refused by the reader and by the functions on a block in
// memory without reaching outside the block.
#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "foundation/VMemoryHandle.h"
#include "text/OVStyledText.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// The sides come in the order top, left, bottom, right, so this frame is 120 high and 200 wide.
// VPoint likewise takes the height first, which is why the box read from a stored block is
// compared with VPoint(120, 200).
const VRect kFrame(0, 0, 120, 200);

// Gives the characters between two absolute offsets a changed style.
void Restyle(TEEditModality& editor, uint32_t from, uint32_t to, const std::function<void(TEStyle&)>& change)
{
    // Splitting at both ends first makes run borders fall exactly on from and to. The walk below
    // takes whole runs only, so without the splits a run reaching over either end would be left as
    // it was.
    editor.SplitRun(editor.PositionFromOffset(from), nullptr, false);
    editor.SplitRun(editor.PositionFromOffset(to), nullptr, false);
    uint32_t offset = 0;
    for (uint16_t run = editor.Runs().First(); run; run = editor.Runs().Next(run)) {
        TERun* record = editor.Run(run);
        // Runs without characters are passed over, and a run must lie wholly inside the range.
        // Offset 0 is the text's leading paragraph mark, so the first typed character is at 1.
        if (record->count && offset >= from && offset + record->count <= to) {
            // The change is made on a copy, because runs refer to styles by handle and another run
            // may use the same one.
            TEStyle style = *editor.Style(record->style);
            change(style);
            // An equal style already in the table is used again; a handle of 0 means there is none
            // and a new one is made.
            uint16_t handle = editor.FindStyle(style);
            if (!handle) {
                handle = editor.Styles().Allocate();
                *editor.Style(handle) = style;
            }
            record->style = handle;
        }
        // Skipped runs count too, or the offsets of all later runs would be wrong.
        offset += record->count;
    }
    // A new size or font can move everything that follows, so the layout is marked stale from the
    // first run. Callers still have to call Layout themselves.
    editor.MarkForLayout(editor.Runs().First());
}

// Makes a ruler and returns its handle. It has no effect until a style carries the handle, which
// the callers arrange through Restyle. Each stop is a position and a kind.
uint16_t AddRuler(TEEditModality& editor, int16_t left, int16_t right, int16_t first, int16_t other,
                  const std::vector<TETabStop>& stops)
{
    const uint16_t handle = editor.Rulers().Allocate();
    TERuler* ruler = editor.Ruler(handle);
    ruler->leftMargin = left;
    ruler->rightMargin = right;
    ruler->firstIndent = first;
    ruler->otherIndent = other;
    ruler->tabCount = uint16_t(stops.size());
    if (!stops.empty()) {
        // The stops live in a pool block of their own, sized to match tabCount, since readers such
        // as Styled rely on that count. With no stops the handle stays as Allocate left it.
        ruler->tabs = editor.Pool().NewBlock(uint32_t(stops.size() * sizeof(TETabStop)));
        std::memcpy(editor.Pool().Lock(ruler->tabs), stops.data(), stops.size() * sizeof(TETabStop));
    }
    return handle;
}

// One character with its style and ruler spelled out as values. Handles belong to one editor and
// may differ in another that shows the same text, so comparing values is what lets an original and
// its copy be compared.
struct CharStyle {
    char character;
    int16_t font, size;
    uint16_t styleWord;
    VColor color;
    int16_t margins[4];
    std::vector<std::pair<int16_t, int32_t>> stops;

    bool operator==(const CharStyle& o) const
    {
        return character == o.character && font == o.font && size == o.size && styleWord == o.styleWord &&
               color == o.color && std::memcmp(margins, o.margins, sizeof margins) == 0 && stops == o.stops;
    }
};

// Used by the test framework to print a failed comparison. A newline is shown as a bar to keep the
// output on one line. Only part of the ruler and colour is printed, so two unequal entries can
// look alike.
std::ostream& operator<<(std::ostream& out, const CharStyle& c)
{
    return out << "'" << (c.character == '\n' ? '|' : c.character) << "' font " << c.font << " size " << c.size
               << " word " << std::hex << c.styleWord << std::dec << " colour " << c.color.kind << "/" << c.color.red
               << " ruler " << c.margins[0] << "," << c.stops.size();
}

// Every character after the first paragraph mark, with its style.
std::vector<CharStyle> Styled(TEEditModality& editor)
{
    std::vector<CharStyle> result;
    // Kept outside the loop over runs so that exactly one character of the whole text is dropped.
    // "Hello\nWorld" gives 11 entries: the newline between the paragraphs is kept, the leading
    // mark is not.
    bool first = true;
    for (uint16_t run = editor.Runs().First(); run; run = editor.Runs().Next(run)) {
        const TERun* record = editor.Run(run);
        const char* text = editor.RunText(run);
        const TEStyle* style = editor.Style(record->style);
        for (uint16_t i = 0; i < record->count; ++i) {
            if (first) {
                first = false;
                continue;
            }
            CharStyle c{text[i], style->font, style->size, style->styleWord, style->color, {0, 0, 0, 0}, {}};
            // Without a ruler the margins stay 0 and the stops empty, so a missing ruler compares
            // equal to one with all margins 0 and no stops.
            if (const TERuler* ruler = editor.Ruler(style->ruler)) {
                c.margins[0] = ruler->leftMargin;
                c.margins[1] = ruler->rightMargin;
                c.margins[2] = ruler->firstIndent;
                c.margins[3] = ruler->otherIndent;
                const auto* stops = static_cast<const TETabStop*>(editor.Pool().Lock(ruler->tabs));
                for (uint16_t s = 0; stops && s < ruler->tabCount; ++s)
                    c.stops.emplace_back(stops[s].position, stops[s].kind);
            }
            result.push_back(c);
        }
    }
    return result;
}

// A text to type and, optionally, a function that styles it afterwards. A null style leaves the
// text in the default style.
struct TextCase {
    const char* name;
    const char* characters;
    std::function<void(TEEditModality&)> style;
};

// CharactersOnlyAndRanges takes entry 3 by its index and relies on its characters and colours, so
// new cases belong at the end.
const TextCase kTexts[] = {
    {"one letter", "x", nullptr},
    {"two paragraphs", "Hello\nWorld", nullptr},
    {"empty paragraph", "a\n\nb", nullptr},
    {"styles, sizes and colours", "Bold and red text",
     [](TEEditModality& e) {
         // With the leading mark at 0, offsets 1 to 5 cover "Bold", 10 to 13 "red" and 14 to 18
         // "text". The end offset is not included.
         Restyle(e, 1, 5, [](TEStyle& s) { s.styleWord |= 1; });
         Restyle(e, 10, 13, [](TEStyle& s) { s.color = VColor(0, 0xFF00, 0, 0); });
         Restyle(e, 14, 18, [](TEStyle& s) { s.size = 18; s.font = 2; s.styleWord = 0x4000 | 6; });
     }},
    {"ruler with stops", "a\tb\tc\nnext line",
     [](TEEditModality& e) {
         // Paragraph attributes come from the paragraph's mark, the first
         // text's included: the first mark takes the first style read.
         const uint16_t ruler = AddRuler(e, 4, 6, 10, 2, {{30, 1}, {80, 3}});
         // Offsets 0 to 6 are the leading mark and the five characters before the newline. The
         // newline at 6 is the mark of the second paragraph and keeps its style without this
         // ruler.
         Restyle(e, 0, 6, [ruler](TEStyle& s) { s.ruler = ruler; });
     }},
    {"a colour of none and full justification", "spread words over the line to fill it",
     [](TEEditModality& e) {
         // The text has 37 characters, so 0 to 38 takes in all of them and the leading mark.
         Restyle(e, 0, 38, [](TEStyle& s) { s.styleWord = 0x8000; s.color = VColor(1, 0, 0, 0); });
     }},
};

// Empty when equal; else where they part, with the bytes from there.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Both ends must be reached for equality, so a block that is merely the beginning of the other
    // counts as different. For {1, 2} and {1, 3, 4} the result starts "at 1 of 2/3: 2/3 -/4".
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return "";
    std::string text = "at " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" +
                       std::to_string(b.size()) + ":";
    // Twelve pairs are shown, with a dash where one side has already ended.
    for (size_t k = i; k < i + 12; ++k)
        text += " " + (k < a.size() ? std::to_string(a[k]) : std::string("-")) + "/" +
                (k < b.size() ? std::to_string(b[k]) : std::string("-"));
    return text;
}

// The framework builds a new fixture for each test, so the font manager exists before a test
// creates its first text and outlives them all.
class StyledTextBlock : public ::testing::Test {
protected:
    ScopedFontManager fonts;
};

// Styling needs the characters in place for its offsets, and layout comes last because a block
// written in mode 0 holds the geometry of the runs. A failed ASSERT leaves only this function; the
// calling test goes on.
void Fill(UnshownText& text, const TextCase& c)
{
    ASSERT_TRUE(text.Type(c.characters));
    if (c.style)
        c.style(text.Editor());
    text.Layout();
}

TEST_F(StyledTextBlock, RoundTripsInBothByteOrders)
{
    for (const TextCase& c : kTexts) {
        for (bool swap : {false, true}) {
            // Mode 0 stores the line geometry and mode 1 leaves it out. Mode 2, characters alone,
            // has no styles to read back and is tested separately.
            for (uint16_t mode : {uint16_t(0), uint16_t(1)}) {
                SCOPED_TRACE(std::string(c.name) + (swap ? " swapped" : "") + " mode " + std::to_string(mode));
                UnshownText original(kFrame);
                Fill(original, c);
                const std::vector<uint8_t> bytes = WriteWholeText(original.Editor(), mode, swap);
                ASSERT_GE(bytes.size(), 20u);
                // The signature is swapped as one four-byte value, so all four letters are
                // reversed, not each pair.
                const char* signature = swap ? "QVet" : "teVQ";
                EXPECT_EQ(0, std::memcmp(bytes.data(), signature, 4));
                // The flag follows the 12-byte header and the characters. For "x" it is byte 13.
                EXPECT_EQ(mode == 0 ? 1 : 0, bytes[12 + std::strlen(c.characters)]) << "line-info flag";

                UnshownText copy(kFrame);
                ASSERT_TRUE(ReadBlock(copy.Editor(), bytes, swap));
                EXPECT_EQ(Styled(original.Editor()), Styled(copy.Editor()));
                // The copy needs a layout of its own before it is written again, since in mode 0
                // its positions are part of the bytes compared.
                copy.Layout();
                EXPECT_EQ(FirstDifference(bytes, WriteWholeText(copy.Editor(), mode, swap)), "")
                    << "written again the same";
            }
        }
    }
}

TEST_F(StyledTextBlock, CharactersOnlyAndRanges)
{
    UnshownText text(kFrame);
    Fill(text, kTexts[3]);
    const std::vector<uint8_t> characters = WriteWholeText(text.Editor(), 2);
    EXPECT_EQ(std::string("Bold and red text"), std::string(characters.begin(), characters.end()));

    // A range written on its own reads back as just those characters.
    const std::vector<uint8_t> part = WriteBlock(text.Editor(), 6, 13, 1, false);
    UnshownText copy(kFrame);
    ASSERT_TRUE(ReadBlock(copy.Editor(), part));
    const std::vector<CharStyle> styled = Styled(copy.Editor());
    ASSERT_EQ(7u, styled.size());
    EXPECT_EQ('a', styled[0].character);
    EXPECT_EQ('r', styled[4].character);
    EXPECT_EQ(VColor(0, 0xFF00, 0, 0), styled[4].color);
    EXPECT_EQ(VColor(0, 0, 0, 0), styled[0].color);
    EXPECT_EQ(0x1000 | 0, styled[0].styleWord);
}

TEST_F(StyledTextBlock, AnEmptyTextWritesNothing)
{
    // A text without typed characters still holds its leading mark, so the empty range tried below
    // is 1 to 1.
    UnshownText text(kFrame);
    for (uint16_t mode : {0, 1, 2}) {
        VMemoryHandle stream;
        ASSERT_TRUE(stream.Init(0, false));
        ASSERT_TRUE(stream.Open(VStream::kWrite));
        // Having nothing to write counts as success, for the whole text and for an empty range
        // alike, and not even a header goes into the stream.
        EXPECT_TRUE(text.Editor().WriteAll(&stream));
        EXPECT_TRUE(text.Editor().WriteStyledText(1, 1, &stream, mode));
        EXPECT_EQ(0u, stream.GetPosition());
        stream.Close();
    }
}

// Appends the low 16 bits with the low byte first, the order of an unswapped block: 0x1000 becomes
// 0x00, 0x10. A negative value goes in as two's complement, -1 as 0xFF, 0xFF.
void PutShort(std::vector<uint8_t>& bytes, int value)
{
    bytes.push_back(uint8_t(value & 0xFF));
    bytes.push_back(uint8_t((value >> 8) & 0xFF));
}

TEST_F(StyledTextBlock, OneLetterInTheDefaultStyleIsExactlyTheseBytes)
{
    // The rectangle starts at top 10 and left 20, not at 0, so that a position stored without
    // subtracting the origin would show up as a difference.
    UnshownText text(VRect(10, 20, 60, 120));
    ASSERT_TRUE(text.Type("x"));
    TEEditModality& editor = text.Editor();
    // The last run holds the letter and the first one the mark. Expected positions are read from
    // these runs because they depend on the font's measurements.
    const uint16_t letter = editor.Runs().Last();
    const TERun* run = editor.Run(letter);
    const TERun* mark = editor.Run(editor.Runs().First());

    // The signature takes bytes 0 to 3, the version is at byte 6, and the character count fills
    // bytes 8 to 11. The character follows, then the flag, 1 here because geometry is stored.
    std::vector<uint8_t> expected = {'t', 'e', 'V', 'Q', 0, 0, 1, 0, 1, 0, 0, 0, 'x', 1};
    PutShort(expected, 100);                      // box width
    PutShort(expected, 50);                       // box height
    PutShort(expected, run->bottom - mark->top);  // text height
    PutShort(expected, 0x20);                     // display flags of an unshown editor
    PutShort(expected, 0);                        // vertical offset
    PutShort(expected, editor.TextHeight());
    PutShort(expected, mark->left - 20);          // smallest left: the mark at the margin
    PutShort(expected, run->right - 20);
    PutShort(expected, 1);                        // one run contributed
    // From here the block is a row of records, each a tag byte followed by its fields. Tag 251
    // carries the style word.
    expected.push_back(251);
    PutShort(expected, 0x1000);
    expected.push_back(250);
    PutShort(expected, 12);
    // Tag 254 holds the top, bottom and ascent of the line, with top and bottom measured from the
    // top of the text rectangle.
    expected.push_back(254);
    PutShort(expected, run->top - 10);
    PutShort(expected, run->bottom - 10);
    PutShort(expected, run->ascent);
    // Tag 253 is a run: left, right, character count and flags. The count therefore starts five
    // bytes after the tag, which the damage test below relies on.
    expected.push_back(253);
    PutShort(expected, run->left - 20);
    PutShort(expected, run->right - 20);
    PutShort(expected, 1);
    expected.push_back(run->Flags());
    // Tag 247 ends the block. It takes three bytes with its number, the same three that the "no
    // end record" case cuts off.
    expected.push_back(247);
    PutShort(expected, 1);
    EXPECT_EQ(expected, WriteWholeText(editor));
    EXPECT_EQ(11, run->top - 10 + 10) << "laid out at the text rectangle's top";

    // For the clipboard: no geometry, three-byte run records.
    std::vector<uint8_t> clipboard = {'t', 'e', 'V', 'Q', 0, 0, 1, 0, 1, 0, 0, 0, 'x', 0};
    PutShort(clipboard, 0x20);
    PutShort(clipboard, 0);
    PutShort(clipboard, editor.TextHeight());
    PutShort(clipboard, mark->left - 20);
    PutShort(clipboard, run->right - 20);
    PutShort(clipboard, 1);
    // Compared with the full block, the record with tag 254 is gone and the run keeps only its
    // count and flags. The three measurements right after the flag byte are missing as well.
    clipboard.insert(clipboard.end(), {251, 0x00, 0x10, 250, 12, 0, 253, 1, 0, run->Flags(), 247, 1, 0});
    EXPECT_EQ(clipboard, WriteWholeText(editor, 1));
}

TEST_F(StyledTextBlock, ReadingIntoATextInsertsAtTheCaretAndKeepsItsFlags)
{
    UnshownText source(kFrame);
    ASSERT_TRUE(source.Type("xy"));
    source.Editor().SetDisplayFlags(0x20 | TEEditModality::kTransparent | 0x100);
    const std::vector<uint8_t> bytes = WriteWholeText(source.Editor(), 1);

    UnshownText empty(kFrame);
    // A value that shares no bit with the source's flags, so it is plain afterwards whose flags
    // the text has.
    empty.Editor().SetDisplayFlags(0x40);
    ASSERT_TRUE(ReadBlock(empty.Editor(), bytes));
    EXPECT_EQ(0x20 | 0x02 | 0x100, empty.Editor().DisplayFlags()) << "an empty text takes the block's flags";

    UnshownText target(kFrame);
    ASSERT_TRUE(target.Type("ABC"));
    target.Editor().SetDisplayFlags(0x40);
    // Start and end are both 2, a caret between "A" at 1 and "B" at 2. Two characters read there
    // leave the caret at 4.
    target.Editor().DoCommand(TEEditModality::kSetSelectionStartCommand, 2);
    target.Editor().DoCommand(TEEditModality::kSetSelectionEndCommand, 2);
    ASSERT_TRUE(ReadBlock(target.Editor(), bytes));
    EXPECT_EQ(0x40, target.Editor().DisplayFlags()) << "a text with characters keeps its own";
    target.Layout();
    const std::vector<uint8_t> characters = WriteWholeText(target.Editor(), 2);
    EXPECT_EQ("AxyBC", std::string(characters.begin(), characters.end()));
    EXPECT_EQ(4u, target.Editor().OffsetFromPosition(target.Editor().SelectionStart()))
        << "the caret after what was read";

    // A selection is replaced.
    target.Editor().DoCommand(TEEditModality::kSetSelectionStartCommand, 1);
    target.Editor().DoCommand(TEEditModality::kSetSelectionEndCommand, 3);
    ASSERT_TRUE(ReadBlock(target.Editor(), bytes));
    target.Layout();
    const std::vector<uint8_t> replaced = WriteWholeText(target.Editor(), 2);
    EXPECT_EQ("xyyBC", std::string(replaced.begin(), replaced.end()));
}

// ---- Damaged blocks ----

std::vector<uint8_t> LaidOutBlock()
{
    // The good block that the damage tests start from: 15 characters, geometry, and a ruler with
    // two stops, so that line, run and ruler records are all there to be spoiled.
    UnshownText text(kFrame);
    text.Type("a\tb\tc\nnext line");
    const uint16_t ruler = AddRuler(text.Editor(), 4, 6, 10, 2, {{30, 1}, {80, 3}});
    Restyle(text.Editor(), 0, 6, [ruler](TEStyle& s) { s.ruler = ruler; s.color = VColor(0, 0, 0xFF00, 0); });
    text.Layout();
    return WriteWholeText(text.Editor());
}

// Runs every reader of blocks over `bytes`; true when none accepted it.
void ExpectAllRefuse(const std::vector<uint8_t>& bytes, bool refusedByHeader)
{
    UnshownText text(kFrame);
    EXPECT_FALSE(ReadBlock(text.Editor(), bytes));
    // Only a refusal before the records promises an untouched text, whose single character is the
    // leading mark. Damage further on may be found after something has already been inserted.
    if (refusedByHeader) {
        EXPECT_EQ(1u, text.Editor().TotalCharCount()) << "nothing changed";
    }
    GuardedBlock guarded(bytes);
    DibSurface surface(220, 140);
    imgPort port;
    port.BeginDraw(surface.DC());
    EXPECT_FALSE(DrawStoredStyledText(&port, kFrame, guarded.Data(), guarded.Size()));
    port.EndDraw();
    VRect bounds;
    VPoint box;
    if (refusedByHeader) {
        EXPECT_FALSE(GetStyledTextBounds(guarded.Data(), guarded.Size(), &bounds));
        EXPECT_FALSE(GetStyledTextBox(guarded.Data(), guarded.Size(), &box));
        EXPECT_FALSE(ClearStyledTextBox(guarded.Data(), guarded.Size()));
        char characters[8];
        EXPECT_EQ(0u, StyledTextCharacters(guarded.Data(), guarded.Size(), characters, sizeof characters));
    } else {
        // These functions may still answer when the part before the records is whole, so either
        // result is accepted. They are called to run them over the damaged bytes.
        GetStyledTextBounds(guarded.Data(), guarded.Size(), &bounds);
        GetStyledTextBox(guarded.Data(), guarded.Size(), &box);
        ClearStyledTextBox(guarded.Data(), guarded.Size());
    }
}

TEST_F(StyledTextBlock, AValidBlockIsAcceptedEverywhere)
{
    const std::vector<uint8_t> bytes = LaidOutBlock();
    GuardedBlock guarded(bytes);
    DibSurface surface(220, 140);
    imgPort port;
    port.BeginDraw(surface.DC());
    EXPECT_TRUE(DrawStoredStyledText(&port, kFrame, guarded.Data(), guarded.Size()));
    // RECT is in the order left, top, right, bottom, unlike VRect, and covers the entire surface.
    // The ink has to be counted while the port is still drawing to the surface's DC.
    EXPECT_GT(InkIn(surface, RECT{0, 0, 220, 140}), 20);
    port.EndDraw();
    VPoint box;
    EXPECT_TRUE(GetStyledTextBox(guarded.Data(), guarded.Size(), &box));
    EXPECT_EQ(VPoint(120, 200), box);
    VRect bounds;
    EXPECT_TRUE(GetStyledTextBounds(guarded.Data(), guarded.Size(), &bounds));
    EXPECT_LT(bounds.top, bounds.bottom);
    EXPECT_LE(bounds.left, 6);
    // The array starts out zeroed, so the 15 characters copied are followed by a terminator for
    // the string comparison.
    char characters[64] = {};
    EXPECT_EQ(15u, StyledTextCharacters(guarded.Data(), guarded.Size(), characters, sizeof characters));
    EXPECT_STREQ("a\tb\tc\nnext line", characters);
    // This changes the block in place, so it has to come after the checks on the original box.
    EXPECT_TRUE(ClearStyledTextBox(guarded.Data(), guarded.Size()));
    EXPECT_TRUE(GetStyledTextBox(guarded.Data(), guarded.Size(), &box));
    EXPECT_EQ(VPoint(0, 0), box);
}

TEST_F(StyledTextBlock, CutAtEveryByteIsRefused)
{
    const std::vector<uint8_t> bytes = LaidOutBlock();
    // The part before the first record is 46 bytes: the header, 15 characters, the flag, three
    // measurements and six more shorts. A cut below that must be refused by every function; a
    // later one at least loses the end record.
    const uint32_t records = 12 + 15 + 1 + 6 + 12;
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectAllRefuse(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(length)), length < records);
    }
}

TEST_F(StyledTextBlock, DamagedHeadersAndRecordsAreRefused)
{
    const std::vector<uint8_t> good = LaidOutBlock();
    struct Damage {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> apply;
        bool byHeader;
    };
    // Writes the low byte first, matching the unswapped block that LaidOutBlock returns.
    auto setLong = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    const size_t records = 12 + 15 + 1 + 6 + 12;
    // The lengths probe different limits. 0xFFFFFFFF plus the 12 header bytes wraps round to 11 in
    // 32 bits, while 0x7FFFFFF0 does not wrap but is far too long. The block's size less 12 lets
    // the characters reach its last byte and leaves no room for the flag.
    const Damage damages[] = {
        {"signature", [](std::vector<uint8_t>& b) { b[0] = 'T'; }, true},
        {"version", [](std::vector<uint8_t>& b) { b[6] = 2; }, true},
        {"length 0", [&](std::vector<uint8_t>& b) { setLong(b, 8, 0); }, true},
        {"length huge", [&](std::vector<uint8_t>& b) { setLong(b, 8, 0xFFFFFFFF); }, true},
        {"length past the end", [&](std::vector<uint8_t>& b) { setLong(b, 8, 0x7FFFFFF0); }, true},
        {"length one past", [&](std::vector<uint8_t>& b) { setLong(b, 8, uint32_t(b.size() - 12)); }, true},
        {"unknown tag", [&](std::vector<uint8_t>& b) { b[records] = 200; }, false},
        {"tag zero", [&](std::vector<uint8_t>& b) { b[records] = 0; }, false},
        {"run count past the characters",
         [&](std::vector<uint8_t>& b) {
             for (size_t i = records; i + 7 < b.size(); ++i)
                 if (b[i] == 253) {
                     // The count becomes 0x7FFF, or 32767, where the block has 15 characters.
                     b[i + 5] = 0xFF;
                     b[i + 6] = 0x7F;
                     break;
                 }
         },
         false},
        {"tab count past the end",
         [&](std::vector<uint8_t>& b) {
             for (size_t i = records; i + 11 < b.size(); ++i)
                 if (b[i] == 248) {
                     // The count comes after the tag and eight bytes of other fields, hence offset
                     // 9. It is set to 65535 stops.
                     b[i + 9] = 0xFF;
                     b[i + 10] = 0xFF;
                     break;
                 }
         },
         false},
        {"no end record", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }, false},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Each damage is applied to a new copy, so the cases do not add up.
        std::vector<uint8_t> bytes = good;
        d.apply(bytes);
        ExpectAllRefuse(bytes, d.byHeader);
    }
}

TEST_F(StyledTextBlock, RandomBytesAreHandledSafely)
{
    const std::vector<uint8_t> good = LaidOutBlock();
    // A fixed seed gives the same blocks in every run, so a failing round can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        // The unsigned multiplication wraps by definition. The upper half is returned because the
        // low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes;
        if (round % 2 == 0) {
            // Lengths run from 0 to 199, so an empty block and ones shorter than the header can
            // occur.
            bytes.resize(next() % 200);
            for (uint8_t& b : bytes)
                b = uint8_t(next());
        } else {
            // A good header with the rest disturbed.
            bytes = good;
            // Adding 12 keeps the header intact, so these rounds get past the first checks and
            // reach the code for characters and records.
            for (int k = 0; k < 6; ++k)
                bytes[12 + next() % (bytes.size() - 12)] = uint8_t(next());
        }
        GuardedBlock guarded(bytes);
        DibSurface surface(220, 140);
        imgPort port;
        port.BeginDraw(surface.DC());
        // Results are ignored here and below, since a disturbed block may still be valid. What
        // counts is that every call returns.
        DrawStoredStyledText(&port, kFrame, guarded.Data(), guarded.Size());
        port.EndDraw();
        VRect bounds;
        GetStyledTextBounds(guarded.Data(), guarded.Size(), &bounds);
        ClearStyledTextBox(guarded.Data(), guarded.Size());
        UnshownText text(kFrame);
        ReadBlock(text.Editor(), bytes);
        // Layout must cope with whatever the reader left in the text, even after a block it gave
        // up halfway.
        text.Layout();
    }
}

} // namespace
