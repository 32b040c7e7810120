// Laying a text out into visual lines, and the positions, word moves, hit
// tests and measurements on the laid-out text. Fonts are the machine's
// Arial (font 1) at 12 points; widths are measured, never assumed.
#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "text/TETextPainter.h"

#include <cstring>
#include <string>

namespace {

class TextLayout : public ::testing::Test {
protected:
    OVTextAttr Attr(uint16_t justification = OVTextAttr::kLeft | OVTextAttr::kTop)
    {
        OVTextAttr attr;
        attr.font = 1;
        attr.size = 12;
        attr.justification = justification;
        return attr;
    }
    int Width(UnshownText& text, const char* characters)
    {
        return TETextPainter::Measure(&text.Port(), 1, 12, 0, characters, int(std::strlen(characters))).h;
    }
    // Lines as the characters of their runs, paragraph marks as '|'.
    std::vector<std::string> Lines(UnshownText& text)
    {
        std::vector<std::string> lines;
        TEEditModality& e = text.Editor();
        for (uint16_t run = e.Runs().First(); run; run = e.Runs().Next(run)) {
            // A line begins at a run flagged as a line start; the test for an empty list makes
            // sure that back() has a string to add to even if the first run lacks the flag.
            if (e.Run(run)->Has(kRunLineStart) || lines.empty())
                lines.emplace_back();
            std::string characters(e.RunText(run), e.Run(run)->count);
            for (char& c : characters)
                if (c == '\n')
                    c = '|';
            lines.back() += characters;
        }
        return lines;
    }

    ScopedFontManager fonts;
};

TEST_F(TextLayout, OffsetsAndPositionsConvertBothWays)
{
    OVTextAttr attr = Attr();
    UnshownText text(VRect(0, 0, 100, 300), &attr);
    ASSERT_TRUE(text.Type("ab\ncd"));
    TEEditModality& e = text.Editor();
    ASSERT_EQ((std::vector<std::string>{"\n", "ab", "\n", "cd"}), text.RunTexts());
    const std::vector<uint16_t> runs = text.RunHandles();
    struct Case {
        uint32_t offset;
        int run;
        uint16_t within;
    };
    // The runs cover 0..1, 1..3, 3..4 and 4..6. An offset on a boundary goes to the end of the run
    // before it, so 3 is place 2 in "ab" and not place 0 in the mark; only 0 has no run before it.
    // 99 is cut to the end of the text, offset 6.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 1}, {3, 1, 2}, {4, 2, 1}, {5, 3, 1}, {6, 3, 2}, {99, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(MakePosition(runs[c.run], c.within), e.PositionFromOffset(c.offset));
        if (c.offset <= 6) {
            EXPECT_EQ(c.offset, e.OffsetFromPosition(MakePosition(runs[c.run], c.within)));
        }
    }
    EXPECT_EQ(6u, e.TotalCharCount());
}

// Seven moves where five reach the end, so the last two in each direction show that the walk stops
// at 6 and at 1, behind the opening mark, not at 0.
TEST_F(TextLayout, CharacterMovesWalkTheText)
{
    OVTextAttr attr = Attr();
    UnshownText text(VRect(0, 0, 100, 300), &attr);
    ASSERT_TRUE(text.Type("ab\ncd"));
    TEEditModality& e = text.Editor();
    TEPosition position = e.PositionFromOffset(1);
    std::vector<uint32_t> forward;
    for (int i = 0; i < 7; ++i) {
        position = e.NextPosition(position);
        forward.push_back(e.OffsetFromPosition(position));
    }
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 4, 5, 6, 6, 6}), forward);
    std::vector<uint32_t> backward;
    for (int i = 0; i < 7; ++i) {
        position = e.PrevPosition(position);
        backward.push_back(e.OffsetFromPosition(position));
    }
    EXPECT_EQ((std::vector<uint32_t>{5, 4, 3, 2, 1, 1, 1}), backward);
    // After a paragraph mark the next place is one into the run after it.
    const std::vector<uint16_t> runs = text.RunHandles();
    EXPECT_EQ(MakePosition(runs[2], 1), e.NextPosition(MakePosition(runs[1], 2)));
    EXPECT_EQ(MakePosition(runs[3], 1), e.NextPosition(MakePosition(runs[2], 1)));
    // Place 0 of "cd" is the same spot as the end of the mark, offset 4, so the step back must
    // cross the mark and end after "ab", offset 3, not just change the run.
    EXPECT_EQ(MakePosition(runs[1], 2), e.PrevPosition(MakePosition(runs[3], 0))) << "from a new paragraph";
}

TEST_F(TextLayout, WordMoves)
{
    OVTextAttr attr = Attr();
    UnshownText text(VRect(0, 0, 100, 400), &attr);
    ASSERT_TRUE(text.Type("one two, three"));
    TEEditModality& e = text.Editor();
    const std::vector<uint16_t> runs = text.RunHandles();
    ASSERT_EQ(2u, runs.size());
    const uint16_t words = runs[1];
    struct Case {
        uint16_t from;
        // Whether to step back before looking for a word start. Without it a word's start finds
        // itself, so 9 stays 9; with it the move goes on to the word before, at 4.
        bool stepFirst;
        TEPosition previousStart;
        TEPosition nextEnd;
    };
    const TEPosition textEnd = MakePosition(words, 14);
    // The first paragraph mark is the delimiter before the first word.
    const TEPosition textStart = MakePosition(runs[0], 1);
    // In "one two, three" the words start at 0, 4 and 9. The end of a word includes the delimiters
    // after it, so from 6, inside "two", the comma and the space are both passed and the end is 9.
    const Case cases[] = {
        {0, false, textStart, MakePosition(words, 4)},
        {3, false, textStart, MakePosition(words, 4)},
        {4, false, MakePosition(words, 4), MakePosition(words, 9)},
        {6, false, MakePosition(words, 4), MakePosition(words, 9)},
        {9, false, MakePosition(words, 9), textEnd},
        {9, true, MakePosition(words, 4), textEnd},
        {12, true, MakePosition(words, 9), textEnd},
        {2, true, textStart, MakePosition(words, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.stepFirst ? " stepping" : ""));
        const TEPosition at = MakePosition(words, c.from);
        EXPECT_EQ(c.previousStart, e.PrevWordStart(at, c.stepFirst));
        EXPECT_EQ(c.nextEnd, e.NextWordEnd(at));
    }
}

TEST_F(TextLayout, HitTestsFindTheNearestPlace)
{
    OVTextAttr attr = Attr();
    UnshownText text(VRect(0, 0, 100, 400), &attr);
    ASSERT_TRUE(text.Type("Flowchart\nsecond"));
    TEEditModality& e = text.Editor();
    const std::vector<uint16_t> runs = text.RunHandles();
    ASSERT_EQ(4u, runs.size());
    imgPort* port = &text.Port();
    const VRect f = e.GetCharRect(port, MakePosition(runs[1], 0));
    const VRect l = e.GetCharRect(port, MakePosition(runs[1], 1));
    ASSERT_LT(f.left, f.right);
    EXPECT_EQ(f.right, l.left);
    const TERun* line1 = e.Run(runs[1]);
    const TERun* line2 = e.Run(runs[3]);
    const int16_t middle1 = int16_t((line1->top + line1->bottom) / 2);
    const int16_t middle2 = int16_t((line2->top + line2->bottom) / 2);
    struct Case {
        const char* name;
        VPoint point;
        TEPosition expected;
    };
    // A point left of the first line gives the end of the mark before it, the left half of the F
    // gives place 0 of the run after it: both are offset 1, yet the positions differ, so the cases
    // name the exact run. Points above or below the text give its start or its end.
    const Case cases[] = {
        {"above the text", VPoint(-5, 50), MakePosition(runs[0], 1)},
        {"left of the first line", VPoint(middle1, -10), MakePosition(runs[0], 1)},
        {"left half of the F", VPoint(middle1, int16_t(f.left + 1)), MakePosition(runs[1], 0)},
        {"right half of the F", VPoint(middle1, int16_t(f.right - 1)), MakePosition(runs[1], 1)},
        {"right of the first line", VPoint(middle1, 390), MakePosition(runs[1], 9)},
        {"left of the second line", VPoint(middle2, -10), MakePosition(runs[2], 1)},
        {"inside the second line", VPoint(middle2, int16_t(line2->left + 1)), MakePosition(runs[3], 0)},
        {"below the text", VPoint(95, 20), MakePosition(runs[3], 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, e.PositionFromPoint(port, c.point));
    }
    // OffsetInRun rounds to the nearer boundary for every character.
    for (uint16_t k = 0; k < 9; ++k) {
        const VRect box = e.GetCharRect(port, MakePosition(runs[1], k));
        // In a box one pixel wide the left edge and right - 1 are the same pixel, which cannot
        // round both ways.
        if (box.right - box.left < 2)
            continue;
        EXPECT_EQ(k, e.OffsetInRun(port, runs[1], box.left)) << int(k);
        EXPECT_EQ(k + 1, e.OffsetInRun(port, runs[1], int16_t(box.right - 1))) << int(k);
    }
}

TEST_F(TextLayout, WordsBreakAfterTheSpaceAndLongWordsAreCut)
{
    OVTextAttr attr = Attr();
    UnshownText probe(VRect(0, 0, 100, 400), &attr);
    const int firstAndSpace = Width(probe, "alpha ");
    // Room for "alpha " and a little more, but not for "alpha beta".
    const int16_t frameWidth = int16_t(firstAndSpace + 2 + 3);
    // The 2 in the width is for the pixel that the layout leaves free on each side of the frame;
    // the 3 is slack, too little for "beta" beside "alpha ".
    UnshownText text(VRect(0, 0, 100, frameWidth), &attr);
    ASSERT_TRUE(text.Type("alpha beta"));
    EXPECT_EQ((std::vector<std::string>{"|alpha ", "beta"}), Lines(text));

    // A word wider than the rectangle is cut after the last character that fits.
    const int fits = Width(probe, "abcd");
    UnshownText cut(VRect(0, 0, 100, int16_t(fits + 2 + 1)), &attr);
    ASSERT_TRUE(cut.Type("abcdefgh"));
    const std::vector<std::string> lines = Lines(cut);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("|abcd", lines[0]);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i)
        joined += i ? lines[i] : lines[i].substr(1);
    EXPECT_EQ("abcdefgh", joined);

    // A single character wider than the rectangle is still placed, clipped.
    UnshownText narrow(VRect(0, 0, 100, 5), &attr);
    // A width of 5 less the two free pixels leaves 3, too few for a W, so each line has to take
    // one character all the same.
    ASSERT_TRUE(narrow.Type("WW"));
    EXPECT_EQ((std::vector<std::string>{"|W", "W"}), Lines(narrow));
    const TERun* w = narrow.Editor().Run(narrow.RunHandles()[1]);
    EXPECT_LE(w->right - w->left, 3) << "clipped to the space left";
}

// With no room at all the layout must still put something on each line: a line without a character
// would make no progress through the text.
TEST_F(TextLayout, NoRoomStillEndsWithOneCharacterALine)
{
    OVTextAttr attr = Attr();
    struct Case {
        const char* name;
        VRect frame;
    };
    const Case cases[] = {
        {"width 0", VRect(0, 0, 100, 0)},
        {"negative width", VRect(0, 50, 100, 10)},
        {"the empty frame of restyling", VRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnshownText text(c.frame, &attr);
        ASSERT_TRUE(text.Type("ab cd\tx\n\ny"));
        const std::vector<std::string> lines = Lines(text);
        for (const std::string& line : lines)
            EXPECT_FALSE(line.empty());
        // 0 means that no run is left waiting for layout, so it ran to the end of the text.
        EXPECT_EQ(0, text.Editor().FirstToLayout());
        EXPECT_GE(lines.size(), 6u);
    }
    // A ruler whose margins eat the whole width, fully justified.
    UnshownText ruled(VRect(0, 0, 100, 80), &attr);
    ASSERT_TRUE(ruled.Type("some words here"));
    TEEditModality& e = ruled.Editor();
    const uint16_t ruler = e.Rulers().Allocate();
    // The frame of 80 has 78 pixels inside, and the margins take 60 + 60 = 120, so the width left
    // is below zero.
    e.Ruler(ruler)->leftMargin = 60;
    e.Ruler(ruler)->rightMargin = 60;
    // A run finds its ruler through its style, so the ruler is set on each used style and the text
    // is laid out again below.
    for (uint16_t style = e.Styles().FirstUsed(); style; style = e.Styles().NextUsed(style)) {
        e.Style(style)->ruler = ruler;
        e.Style(style)->styleWord = 0x8000;
    }
    ruled.Layout();
    EXPECT_EQ(0, e.FirstToLayout());
    for (const std::string& line : Lines(ruled))
        EXPECT_FALSE(line.empty());
}

TEST_F(TextLayout, DefaultTabStopsAreMultiplesOfTheTabWidth)
{
    OVTextAttr attr = Attr();
    struct Case {
        int16_t textLeft;
        int16_t stop;
    };
    // Stops are multiples of 36 counted from coordinate 0, not from the text's left, and a tab
    // moves to the first one beyond its own left: 40 goes to 72, 72 itself to 108, and -10 to 0.
    const Case cases[] = {{40, 72}, {72, 108}, {0, 36}, {-10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textLeft);
        // The text starts one pixel inside the frame, hence the - 1.
        UnshownText text(VRect(0, int16_t(c.textLeft - 1), 100, 300), &attr);
        ASSERT_TRUE(text.Type("\tx"));
        const std::vector<uint16_t> runs = text.RunHandles();
        ASSERT_EQ(3u, runs.size());
        const TERun* tab = text.Editor().Run(runs[1]);
        EXPECT_TRUE(tab->Has(kRunTab));
        EXPECT_EQ(c.textLeft, tab->left);
        EXPECT_EQ(c.stop, tab->right);
        EXPECT_EQ(c.stop, text.Editor().Run(runs[2])->left);
    }
}

TEST_F(TextLayout, RulerStopsPlaceTextLeftRightAndCentred)
{
    OVTextAttr attr = Attr();
    // A frame at -1 puts the text's left at 0, so the stops can be compared with the runs' edges
    // as they are.
    UnshownText text(VRect(0, -1, 100, 300), &attr);
    ASSERT_TRUE(text.Type("a\tbb\tcc\tdd"));
    TEEditModality& e = text.Editor();
    const uint16_t ruler = e.Rulers().Allocate();
    TERuler* r = e.Ruler(ruler);
    r->tabCount = 3;
    r->tabs = e.Pool().NewBlock(3 * sizeof(TETabStop));
    auto* stops = static_cast<TETabStop*>(e.Pool().Lock(r->tabs));
    // The second value chooses how text meets the stop: 1 starts it there, 3 ends it there and 2
    // centres it, as the checks below show.
    stops[0] = {50, 1};
    stops[1] = {150, 3};
    stops[2] = {220, 2};
    for (uint16_t style = e.Styles().FirstUsed(); style; style = e.Styles().NextUsed(style))
        e.Style(style)->ruler = ruler;
    text.Layout();
    std::vector<const TERun*> runs;
    for (uint16_t run : text.RunHandles())
        runs.push_back(e.Run(run));
    // The opening mark, then a, tab, bb, tab, cc, tab, dd: the words to check are runs 3, 5 and 7.
    ASSERT_EQ(8u, runs.size());
    EXPECT_EQ(50, runs[3]->left) << "left stop";
    EXPECT_EQ(150, runs[5]->right) << "right stop: the text ends there";
    const int dd = Width(text, "dd");
    EXPECT_NEAR(220, (runs[7]->left + runs[7]->right) / 2, 1) << "centred stop";
    EXPECT_EQ(dd, runs[7]->right - runs[7]->left);
}

TEST_F(TextLayout, CentredAndJustifiedParagraphs)
{
    OVTextAttr centred = Attr(OVTextAttr::kCenter | OVTextAttr::kTop);
    UnshownText text(VRect(0, 0, 100, 202), &centred);
    ASSERT_TRUE(text.Type("short"));
    const TERun* run = text.Editor().Run(text.RunHandles()[1]);
    const int width = Width(text, "short");
    EXPECT_EQ(width, run->right - run->left);
    // 202 less a pixel on each side leaves 200: a word 30 wide has 170 free and starts at 1 + 85 =
    // 86.
    EXPECT_EQ(1 + (200 - width) / 2, run->left) << "moved by half the free space";

    OVTextAttr full = Attr(OVTextAttr::kFull | OVTextAttr::kTop);
    const int16_t frameWidth = int16_t(Width(text, "many words in") + 10);
    UnshownText justified(VRect(0, 0, 200, frameWidth), &full);
    ASSERT_TRUE(justified.Type("many words in a paragraph that wraps\nnext"));
    TEEditModality& e = justified.Editor();
    const int16_t limit = int16_t(frameWidth - 1);
    bool sawJustified = false;
    for (uint16_t r = e.Runs().First(); r; r = e.Runs().Next(r)) {
        const uint16_t end = e.LineEnd(r);
        if (!e.Run(r)->Has(kRunLineStart))
            continue;
        const uint16_t after = e.Runs().Next(end);
        const std::string characters(e.RunText(end), e.Run(end)->count);
        // A paragraph mark leads the line after it, so a line is its paragraph's last when no run
        // follows or the next run is a mark.
        const bool lastOfParagraph = !after || e.IsMarkRun(after);
        if (!lastOfParagraph) {
            EXPECT_EQ(limit, e.Run(end)->right) << "a justified line fills the width: " << characters;
            sawJustified = true;
        } else if (characters != "\n") {
            EXPECT_EQ(Width(justified, characters.c_str()), e.Run(end)->right - e.Run(end)->left)
                << "the paragraph's last line keeps its natural width: " << characters;
        }
    }
    // Without this the test would also pass if no line had been justified at all.
    EXPECT_TRUE(sawJustified);
}

// Three inputs of one style leave one run up to the tab; the tab stays a run of its own and parts
// "gh" from it.
TEST_F(TextLayout, RunsOfOneStyleOnALineAreMerged)
{
    OVTextAttr attr = Attr();
    UnshownText text(VRect(0, 0, 100, 400), &attr);
    ASSERT_TRUE(text.Type("ab"));
    ASSERT_TRUE(text.Type("cd"));
    ASSERT_TRUE(text.Type("ef\tgh"));
    EXPECT_EQ((std::vector<std::string>{"\n", "abcdef", "\t", "gh"}), text.RunTexts());
    // The opening mark, 6 letters, the tab and 2 letters make 10, the end of the text.
    EXPECT_EQ(10u, text.Editor().OffsetFromPosition(text.Editor().SelectionStart()))
        << "the caret moved along with the merged characters";
}

TEST_F(TextLayout, OffsetInRunTakesTinySizes)
{
    for (int16_t size : {0, 1, 2}) {
        SCOPED_TRACE(size);
        OVTextAttr attr = Attr();
        attr.size = size;
        UnshownText text(VRect(0, 0, 100, 400), &attr);
        ASSERT_TRUE(text.Type("abc"));
        const uint16_t run = text.RunHandles()[1];
        // The widths at such sizes are not known beforehand, so the far point is only held to the
        // run's 3 characters, while a point left of the run has to give 0.
        EXPECT_LE(text.Editor().OffsetInRun(&text.Port(), run, 200), 3);
        EXPECT_EQ(0, text.Editor().OffsetInRun(&text.Port(), run, -5));
    }
}

} // namespace
