// Drawing a text on its view: growing the frame by the overflow, vertical
// alignment, the XOR caret, the highlight around an incremental pass, an
// early stop that scrolls the rest, an unshown editor that never touches a
// window, and printing page by page.
#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "foundation/VMemoryHandle.h"
#include "foundation/VMemoryObject.h"
#include "text/FontManager.h"
#include "text/OVStyledText.h"
#include "text/TEFontCache.h"
#include "text/TETextAttrCommands.h"
#include "text/TETextPainter.h"

#include <cstring>
#include <vector>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// Pixels are stored row by row, so the one at x, y has index y * width + x. DifferencesIn relies
// on this order.
std::vector<COLORREF> Pixels(const DibSurface& surface)
{
    std::vector<COLORREF> pixels;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            pixels.push_back(surface.Pixel(x, y));
    return pixels;
}

// Counts over the shorter of the two lists, so 0 means equal pictures only when both surfaces have
// the same size.
int Differences(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i];
    return count;
}

// The width is the row length of both surfaces: at 300, pixel (11, 2) has index 611. The area's
// right and bottom edges are excluded, and it must lie inside both pictures because nothing is
// checked here.
int DifferencesIn(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int width, const RECT& area)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += a[size_t(y) * width + x] != b[size_t(y) * width + x];
    return count;
}

// VRect is built as top, left, bottom, right, while RECT wants left, top, right, bottom. The
// fields are therefore passed by name.
RECT ToRECT(const VRect& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

class TextDisplay : public ::testing::Test {
protected:
    OVTextAttr Attr(uint16_t justification = OVTextAttr::kLeft | OVTextAttr::kTop, int32_t size = 12)
    {
        OVTextAttr attr;
        attr.font = 1;
        attr.size = size;
        attr.justification = justification;
        return attr;
    }
    // A shown editor on the host with the text inserted and drawn.
    TEEditModality* Show(const VRect& frame, const char* characters, const OVTextAttr& attr)
    {
        // The caller owns the editor that comes back and must call Release on it. A null answer
        // means that Open failed and the editor is already released.
        TEEditModality* editor = new TEEditModality();
        if (!editor->Open(&host, &attr, frame, 36, TEEditModality::kInPlaceMode)) {
            editor->Release();
            return nullptr;
        }
        editor->InsertText(editor->SelectionStart(), characters);
        // Insertion comes first, then the whole text is marked from its first run, and the full
        // pass lays it out and draws it. The caret goes to the end last, when the positions are
        // known.
        editor->MarkForLayout(editor->Runs().First());
        editor->Update(nullptr, nullptr, true);
        editor->SetSelection(editor->PositionFromOffset(editor->TotalCharCount()),
                             editor->PositionFromOffset(editor->TotalCharCount()));
        return editor;
    }
    // Expected positions are computed from the measured height of the current font, so the tests
    // do not depend on one font's exact size.
    int LineHeight(int32_t size = 12)
    {
        imgPort port;
        port.BeginDraw(host.Surface().DC());
        const int height = TETextPainter::Metrics(&port, 1, size, 0).height;
        port.EndDraw();
        return height;
    }

    // Declared before the host, so the font manager exists before the window and is destroyed
    // after it.
    ScopedFontManager fonts;
    TextHostWindow host{300, 200};
};

TEST_F(TextDisplay, ShownEditorSitsInTheMessageListAndDrawsItsText)
{
    TEEditModality* editor = Show(VRect(10, 10, 100, 200), "Hello", Attr());
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(&host, editor->Owner());
    EXPECT_EQ(VModalityHost::kMessageList, editor->ListKind());
    EXPECT_EQ(0x8000, editor->Priority());
    EXPECT_NE(0u, editor->CaretTimer());
    // The area is the frame drawn in by one unit on each side, so the grey border does not count
    // as ink.
    EXPECT_GT(InkIn(host.Surface(), RECT{11, 11, 199, 99}), 20) << "the characters";
    EXPECT_EQ(RGB(128, 128, 128), host.Surface().Pixel(10, 50)) << "the grey frame outside the text rectangle";
    // Ports borrowed for drawing have all been given back, even while the editor stays open.
    EXPECT_EQ(0, host.PortsOutstanding());
    editor->Release();
    EXPECT_EQ(0u, host.ModalityList(VModalityHost::kMessageList).Count());
}

TEST_F(TextDisplay, TheFrameGrowsByTheOverflow)
{
    // The frame is 20 units high and leaves 18 for the text between its borders, too little for
    // four lines.
    TEEditModality* editor = Show(VRect(10, 10, 30, 200), "one\ntwo\nthree\nfour", Attr());
    ASSERT_NE(nullptr, editor);
    const TERun* last = editor->Run(editor->Runs().Last());
    EXPECT_EQ(last->bottom, editor->TextRect().bottom) << "exactly the overflow";
    EXPECT_EQ(editor->TextRect().bottom + 1, editor->FrameRect().bottom);
    // The text starts at 11, one unit below the frame's top, and takes four lines from there.
    EXPECT_EQ(11 + 4 * LineHeight(), last->bottom);
    EXPECT_TRUE(host.HasInvalidArea()) << "the frame change asks for a new pass";
    editor->Release();
}

TEST_F(TextDisplay, VerticalAlignmentMovesTheTextDown)
{
    int32_t size = 0;
    // Tries sizes from 8 to 40 and stops at the first whose line is exactly 20 units high, so that
    // the offsets below can be fixed numbers.
    for (int32_t candidate = 8; candidate <= 40 && !size; ++candidate)
        if (LineHeight(candidate) == 20)
            size = candidate;
    ASSERT_NE(0, size) << "a size whose line is 20 units high";
    struct Case {
        uint16_t vertical;
        int16_t offset;
    };
    // A frame of 100 leaves 98 for the text. A line of 20 leaves 78 free: all of it lies above the
    // text at the bottom, half of it, 39, in the middle and none at the top.
    for (const Case& c : {Case{OVTextAttr::kBottom, 78}, Case{OVTextAttr::kMiddle, 39}, Case{OVTextAttr::kTop, 0}}) {
        SCOPED_TRACE(c.offset);
        OVTextAttr attr = Attr(uint16_t(OVTextAttr::kLeft | c.vertical), size);
        UnshownText text(VRect(0, 0, 100, 200), &attr);
        ASSERT_TRUE(text.Type("one line"));
        EXPECT_EQ(c.offset, text.Editor().VerticalOffset());
        EXPECT_EQ(20, text.Editor().TextHeight());
    }
    // Shown, the drawn text lies at the bottom of the frame.
    OVTextAttr bottom = Attr(OVTextAttr::kLeft | OVTextAttr::kBottom, size);
    TEEditModality* editor = Show(VRect(0, 0, 100, 200), "low", bottom);
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(78, editor->VerticalOffset());
    // The text begins at 1 + 78 = 79, so the rows above that stay blank.
    EXPECT_EQ(0, InkIn(host.Surface(), RECT{1, 1, 199, 79}));
    EXPECT_GT(InkIn(host.Surface(), RECT{1, 79, 199, 99}), 10);
    editor->Release();
}

TEST_F(TextDisplay, TheCaretIsTwoUnitsWideAndBlinksByXor)
{
    TEEditModality* editor = Show(VRect(10, 10, 100, 200), "ab", Attr());
    ASSERT_NE(nullptr, editor);
    ASSERT_TRUE(editor->SelectionIsEmpty());
    // The caret is taken away first, so that the picture before the two timer messages is one
    // without it.
    editor->ShowCaret(nullptr, false);
    const std::vector<COLORREF> before = Pixels(host.Surface());
    ::SendMessageA(host.WindowHandle(), WM_TIMER, editor->CaretTimer(), 0);
    ASSERT_TRUE(editor->CaretDrawn());
    const VRect caret = editor->CaretRect();
    EXPECT_EQ(2, caret.Width());
    const TERun* run = editor->Run(editor->Runs().Last());
    EXPECT_EQ(run->right, caret.left) << "after the last character";
    // Behind the last character the surface is white, and XOR turns white to black. A caret 2
    // units wide therefore has 2 black pixels in each of its rows.
    EXPECT_EQ(2 * caret.Height(), host.Surface().CountPixels(ToRECT(caret), RGB(0, 0, 0)));
    ::SendMessageA(host.WindowHandle(), WM_TIMER, editor->CaretTimer(), 0);
    EXPECT_FALSE(editor->CaretDrawn());
    EXPECT_EQ(0, Differences(before, Pixels(host.Surface()))) << "drawn twice, the caret is gone";
    EXPECT_FALSE(editor->BlinkCaret(editor->CaretTimer() + 1)) << "another timer is not the caret's";
    editor->Release();
}

TEST_F(TextDisplay, TheHighlightIsRemovedAndRestoredAroundAnIncrementalPass)
{
    TEEditModality* editor = Show(VRect(10, 10, 150, 250), "select me\nkeep this", Attr());
    ASSERT_NE(nullptr, editor);
    editor->ShowCaret(nullptr, false);
    const std::vector<COLORREF> plain = Pixels(host.Surface());
    // Both offsets lie within the first line's nine characters, so the second line can change
    // without touching the highlight.
    const TEPosition from = editor->PositionFromOffset(2), to = editor->PositionFromOffset(8);
    editor->SetSelection(from, to);
    // A selection that is not empty is shown by its highlight instead of the caret.
    EXPECT_FALSE(editor->CaretDrawn());
    const std::vector<COLORREF> selected = Pixels(host.Surface());
    EXPECT_GT(Differences(plain, selected), 50) << "inverted";

    // The highlight is an inversion. If the pass did not take it off before drawing and put it
    // back afterwards, the picture could come out plain.
    editor->Update(nullptr, nullptr, false);
    EXPECT_EQ(0, Differences(selected, Pixels(host.Surface()))) << "inverted once, not twice or not at all";

    // A change elsewhere drawn incrementally keeps the highlight.
    const uint16_t lastRun = editor->Runs().Last();
    editor->InsertText(MakePosition(lastRun, editor->Run(lastRun)->count), "!");
    // Layout starts at the last run's line, so the line with the highlight is not part of the
    // change.
    editor->MarkForLayout(editor->LineStart(lastRun));
    editor->Update(nullptr, nullptr, false);
    const VRect firstLine = editor->GetCharRect(nullptr, from);
    // Only the first line's band is compared, because the new character changes the second line.
    // The band runs between the frame's side borders.
    const RECT band = {11, firstLine.top, 249, firstLine.bottom};
    EXPECT_EQ(0, DifferencesIn(selected, Pixels(host.Surface()), 300, band));
    editor->Release();
}

TEST_F(TextDisplay, ATypedCharacterStopsEarlyAndScrollsTheRest)
{
    OVTextAttr attr = Attr();
    imgPort probe;
    probe.BeginDraw(host.Surface().DC());
    // The frame's width is derived from the measured text, so that one more character is sure to
    // break the line with the current font.
    const int16_t width = TETextPainter::Measure(&probe, 1, 12, 0, "xxxx yyyy", 9).h;
    probe.EndDraw();
    // Of the width + 3 units the borders take 2, which leaves width + 1 for the text. "xxxx yyyy"
    // fits, but with another y the second word must wrap and the paragraph becomes two lines.
    const VRect frame(10, 10, 190, int16_t(10 + width + 3));
    TEEditModality* editor = Show(frame, "xxxx yyyy\nbbb\nccc\nddd", attr);
    ASSERT_NE(nullptr, editor);
    editor->ShowCaret(nullptr, false);
    const int lines = 4;
    ASSERT_EQ(11 + lines * LineHeight(), editor->Run(editor->Runs().Last())->bottom);

    // The first run is the paragraph's mark, and the characters are in the run after it.
    const uint16_t first = editor->Runs().Next(editor->Runs().First());
    ASSERT_STREQ("xxxx yyyy", editor->RunText(first));
    const uint16_t ddd = editor->Runs().Last();
    // Kept as a number before the edit, because the pass changes the run's position in place.
    const int16_t dddTop = editor->Run(ddd)->top;
    editor->InsertText(MakePosition(first, 9), "y");
    uint16_t stop = first;
    // The stop run is three runs after the edited one, which leaves later lines for the pass to
    // move instead of laying them out.
    for (int i = 0; i < 3; ++i)
        stop = editor->Runs().Next(stop);
    editor->SetStopRun(stop);
    editor->MarkForLayout(editor->LineStart(first));
    editor->Update(nullptr, nullptr, false);
    EXPECT_TRUE(editor->StoppedEarly());
    // The paragraph grew from one line to two, so what follows has to move down by one line
    // height.
    EXPECT_EQ(LineHeight(), editor->VerticalShift());
    EXPECT_EQ(dddTop + LineHeight(), editor->Run(ddd)->top) << "the rest moved without being laid out";
    const std::vector<COLORREF> incremental = Pixels(host.Surface());

    // A full pass from a clean surface draws the same picture.
    host.Surface().Fill(kWhite);
    // Drawn on a white surface, the full pass cannot inherit anything from the scrolled picture.
    // Equal pictures then show that scrolling left no remains and no gaps.
    editor->Update(nullptr, nullptr, true);
    // The incremental picture was taken with the caret hidden, so it must be hidden here too.
    editor->ShowCaret(nullptr, false);
    EXPECT_EQ(0, Differences(incremental, Pixels(host.Surface())));
    editor->Release();
}

TEST_F(TextDisplay, TypingInsideALongParagraphStopsAtTheFirstUnchangedLine)
{
    OVTextAttr attr = Attr();
    const VRect frame(10, 10, 190, 150);
    TEEditModality* editor =
        Show(frame, "one paragraph that wraps over several lines of the frame so that typing stays local "
                     "even when many more lines follow it further down",
                     attr);
    ASSERT_NE(nullptr, editor);
    editor->ShowCaret(nullptr, false);
    int lines = 0;
    // Run number 0 ends the list. Lines are counted by the runs that carry the line start flag.
    for (uint16_t run = editor->Runs().First(); run; run = editor->Runs().Next(run))
        lines += editor->Run(run)->Has(kRunLineStart);
    // With fewer lines the pass could reach the end of the text before it had a reason to stop
    // early.
    ASSERT_GE(lines, 6);
    const uint16_t firstLine = editor->Runs().Next(editor->Runs().First());
    const uint16_t lastRun = editor->Runs().Last();
    // A copy of the box, not a pointer to the run, so that it can be compared after the pass.
    const VRect lastBox(editor->Run(lastRun)->top, editor->Run(lastRun)->left, editor->Run(lastRun)->bottom,
                        editor->Run(lastRun)->right);
    // A narrow character typed at the start changes no line break.
    editor->InsertText(MakePosition(firstLine, 0), "i");
    uint16_t stop = firstLine;
    // The extra condition keeps stop on the last run when fewer than three runs follow.
    for (int i = 0; i < 3 && editor->Runs().Next(stop); ++i)
        stop = editor->Runs().Next(stop);
    editor->SetStopRun(stop);
    editor->MarkForLayout(editor->LineStart(firstLine));
    editor->Update(nullptr, nullptr, false);
    EXPECT_TRUE(editor->StoppedEarly());
    // No line was added or removed, so nothing below the stop needs to move, unlike in the test
    // before.
    EXPECT_EQ(0, editor->VerticalShift());
    const TERun* last = editor->Run(lastRun);
    EXPECT_EQ(lastBox, VRect(last->top, last->left, last->bottom, last->right)) << "the last line was left alone";
    const std::vector<COLORREF> incremental = Pixels(host.Surface());
    host.Surface().Fill(kWhite);
    editor->Update(nullptr, nullptr, true);
    editor->ShowCaret(nullptr, false);
    EXPECT_EQ(0, Differences(incremental, Pixels(host.Surface())));
    editor->Release();
}

TEST_F(TextDisplay, AnUnshownEditorNeverTouchesTheWindow)
{
    // Clears what creating the window left invalid, so the check at the end sees only what the
    // editor caused.
    host.Validate();
    TEEditModality* editor = new TEEditModality();
    ASSERT_TRUE(editor->Open(&host, nullptr, VRect(0, 0, 50, 80), 36, TEEditModality::kUnshownMode));
    EXPECT_EQ(nullptr, editor->Owner());
    // No timer is started, and the caret timer's number stays 0.
    EXPECT_EQ(0u, editor->CaretTimer());
    const char text[] = "laid out\nwithout a window";
    EXPECT_TRUE(editor->DoCommand(TEEditModality::kInsertStringCommand, reinterpret_cast<intptr_t>(text)));
    EXPECT_TRUE(editor->DoCommand(TEEditModality::kRelayoutCommand, 0));
    EXPECT_TRUE(editor->DoCommand(TEEditModality::kResizeFrameCommand, (120 << 16) | 60));
    EXPECT_TRUE(editor->DoCommand(TEEditModality::kMoveFrameCommand, VPoint(5, 5).Packed()));
    EXPECT_TRUE(editor->DoCommand(TEEditModality::kSetSelectionStartCommand, 2));
    EXPECT_TRUE(editor->DoCommand(TEEditModality::kSetSelectionEndCommand, 5));
    EXPECT_TRUE(editor->DoCommand(TEEditModality::kDeleteSelectionCommand, 0));
    EXPECT_TRUE(editor->DoCommand(TEEditModality::kRelayoutCommand, 0));
    int32_t height = 0;
    // The command's argument is the address of the variable that receives the height.
    EXPECT_TRUE(editor->DoCommand(TEEditModality::kTextHeightCommand, reinterpret_cast<intptr_t>(&height)));
    editor->SetSelection(editor->PositionFromOffset(1), editor->PositionFromOffset(3));
    editor->Update(nullptr, nullptr, true);
    EXPECT_FALSE(editor->BlinkCaret(editor->CaretTimer() + 7));
    // A number that is no known command is answered with false.
    EXPECT_FALSE(editor->DoCommand(12345, 0));
    const std::vector<uint8_t> bytes = WriteWholeText(*editor);
    // The editor reads back the block it has just written, so loading a text is also covered by
    // the port and invalid area checks below.
    EXPECT_TRUE(ReadBlock(*editor, bytes));
    editor->Release();
    // The host counts each port it hands out, so 0 shows that layout, selection and loading all
    // managed without its view.
    EXPECT_EQ(0, host.PortsAcquired());
    EXPECT_FALSE(host.HasInvalidArea());
}

TEST_F(TextDisplay, RestylingBorrowsTheViewsPortAndGivesItBack)
{
    UnshownText source(VRect(0, 0, 40, 100));
    ASSERT_TRUE(source.Type("restyled"));
    const std::vector<uint8_t> bytes = WriteWholeText(source.Editor(), 1);
    VMemoryHandle stream;
    ASSERT_TRUE(stream.Init(uint32_t(bytes.size()), false));
    ASSERT_TRUE(stream.Open(VStream::kWrite));
    stream.Write(bytes.data(), uint32_t(bytes.size()));
    stream.Close();
    // The first command's argument packs 100 in the high word and 40 in the low word, the width
    // and height of the source's frame. The pair with command 0 ends the list.
    const OVRestyleCommand commands[] = {{11141, (100 << 16) | 40}, {11111, 0}, {0, 0}};
    const uint32_t size = RestyleStoredText(&host, nullptr, &stream, 36, commands);
    EXPECT_GT(size, bytes.size()) << "now with its geometry";
    // No port is passed, so one is borrowed from the view, once for the whole list of commands.
    EXPECT_EQ(1, host.PortsAcquired());
    EXPECT_EQ(0, host.PortsOutstanding());
    stream.Close();
    // The answer is the size of the rewritten block, which is also how much to read back.
    std::vector<uint8_t> rewritten(size);
    stream.Open(VStream::kRead);
    stream.Read(rewritten.data(), size);
    stream.Close();
    VPoint box;
    ASSERT_TRUE(GetStyledTextBox(rewritten.data(), size, &box));
    // The box is read from the stored bytes alone, without opening an editor: 40 high and 100
    // wide.
    EXPECT_EQ(VPoint(40, 100), box);

    // A list ended by 16 leaves the block as it was and answers 0.
    const OVRestyleCommand keep[] = {{11111, 0}, {0, kRestyleDoNotRewrite}};
    // Here a port is given and no view, the other way to supply something to measure with.
    EXPECT_EQ(0u, RestyleStoredText(nullptr, &source.Port(), &stream, 36, keep));
    EXPECT_EQ(0u, RestyleStoredText(nullptr, nullptr, &stream, 36, keep)) << "neither view nor port";
}

TEST_F(TextDisplay, PagesAreDrawnOneByOne)
{
    OVTextAttr attr = Attr();
    UnshownText text(VRect(0, 0, 100, 200), &attr);
    ASSERT_TRUE(text.Type("P1\nP2\nP3\nP4\nP5"));
    const int h = LineHeight();
    std::vector<TEEditModality::PageRange> pages;
    // Pages of two line heights split five lines into 2, 2 and 1.
    ASSERT_EQ(3u, text.Editor().CollectPageBreaks(int16_t(2 * h), &pages));
    // An end of 0 means that the page runs to the end of the run list.
    EXPECT_EQ(0, pages.back().end);
    const int expectedLines[] = {2, 2, 1};
    for (size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page);
        // Without a fresh surface, ink from the page before would count for this one.
        text.Surface().Fill(kWhite);
        ASSERT_TRUE(text.Editor().DrawPageRange(VPoint(0, 0), pages[page]));
        EXPECT_FALSE(text.Editor().IsShown()) << "shown only while drawing";
        // Four bands are checked although a page holds at most two lines, so that lines of a
        // neighbouring page would show up below.
        for (int line = 0; line < 4; ++line) {
            const int ink = InkIn(text.Surface(), RECT{0, line * h, 200, (line + 1) * h});
            if (line < expectedLines[page])
                EXPECT_GT(ink, 5) << "line " << line;
            else
                EXPECT_EQ(0, ink) << "line " << line;
        }
    }
}

TEST_F(TextDisplay, PrintPagesHoldWholeLinesAndALineTallerThanAPageGetsOneOfItsOwn)
{
    OVTextAttr attr = Attr();
    UnshownText text(VRect(0, 0, 300, 200), &attr);
    ASSERT_TRUE(text.Type("a1\na2\n"));
    // With nothing selected, the size applies to the characters typed next. "BIG" gets 72 and the
    // lines after it 12 again.
    ASSERT_TRUE(text.Editor().DoCommand(TEAttrCommand::kSize, 72));
    ASSERT_TRUE(text.Type("BIG"));
    ASSERT_TRUE(text.Editor().DoCommand(TEAttrCommand::kSize, 12));
    ASSERT_TRUE(text.Type("\nc1\nc2\nc3"));
    const int h = LineHeight();
    const int big = LineHeight(72);
    ASSERT_GT(big, 3 * h);

    // Pages of two and a half small lines: the big line fits none.
    std::vector<TEEditModality::PageRange> pages;
    // With a line height of 15 a page is 37 units: two lines take 30, and the 7 left hold no
    // third. The lines fall into a1 a2, BIG, c1 c2 and c3.
    ASSERT_EQ(4u, text.Editor().CollectPrintLines(VPoint(int16_t(2 * h + h / 2), 200), &pages));
    ASSERT_EQ(4u, pages.size());
    EXPECT_EQ(0, pages.back().end);
    // A paragraph's mark leads its line.
    auto textOf = [&](const TEEditModality::PageRange& page) {
        std::string characters;
        // A page's end is the first run that no longer belongs to it. The test for run 0 stops the
        // walk on the last page, whose end is 0.
        for (uint16_t run = page.first; run && run != page.end; run = text.Editor().Runs().Next(run))
            characters += text.Editor().RunText(run);
        return characters;
    };
    EXPECT_EQ(textOf(pages[0]), "\na1\na2");
    EXPECT_EQ(textOf(pages[1]), "\nBIG");
    EXPECT_EQ(textOf(pages[2]), "\nc1\nc2");
    EXPECT_EQ(textOf(pages[3]), "\nc3");
    // The pages join without gap or overlap, so no line is lost or printed twice.
    for (size_t page = 0; page + 1 < pages.size(); ++page)
        EXPECT_EQ(pages[page].end, pages[page + 1].first);

    // Each page draws with its first line at the top left, the big line cut
    // at the page's bottom.
    const int16_t pageBottom = int16_t(40 + 2 * h + h / 2);
    for (size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page);
        text.Surface().Fill(kWhite);
        // The first point is the page's top left corner and the second its bottom right, both with
        // the vertical value first. The page covers rows 40 to pageBottom and columns 100 to 300.
        ASSERT_TRUE(text.Editor().OffsetLines(VPoint(40, 100), VPoint(pageBottom, 300), pages[page]));
        EXPECT_EQ(0, InkIn(text.Surface(), RECT{0, 0, 400, 40})) << "nothing above the page";
        EXPECT_EQ(0, InkIn(text.Surface(), RECT{0, 0, 100, 300})) << "nothing left of it";
        EXPECT_EQ(0, InkIn(text.Surface(), RECT{0, pageBottom, 400, 300})) << "nothing below it";
        EXPECT_GT(InkIn(text.Surface(), RECT{100, 40, 300, pageBottom}), 5) << "the page's lines";
        // The big line is left out because its characters may start lower than one small line
        // height below the page's top.
        if (page != 1) {
            EXPECT_GT(InkIn(text.Surface(), RECT{100, 40, 300, 40 + h}), 5) << "the first line at the top";
        }
    }
    // The context's clipping is as it was: the text draws below the page.
    text.Surface().Fill(kWhite);
    ASSERT_TRUE(text.Editor().DrawPageRange(VPoint(int16_t(pageBottom + 10), 100), pages[0]));
    // If the clipping of the last page were still in force, these two lines would be cut away, as
    // they lie wholly below pageBottom.
    EXPECT_GT(InkIn(text.Surface(), RECT{100, pageBottom + 10, 300, pageBottom + 10 + 2 * h}), 5);
}

TEST_F(TextDisplay, AnEmptyListOrPageHeightGivesNoPages)
{
    UnshownText text(VRect(0, 0, 100, 200));
    ASSERT_TRUE(text.Type("one"));
    // The list starts with an entry, so that finding it empty shows it was cleared even though no
    // page was made.
    std::vector<TEEditModality::PageRange> pages{{1, 0}};
    EXPECT_EQ(0u, text.Editor().CollectPrintLines(VPoint(0, 200), &pages));
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(0u, text.Editor().CollectPrintLines(VPoint(100, 200), nullptr));
    // A range whose first run is 0 names no run, so nothing is drawn and the answer is false.
    EXPECT_FALSE(text.Editor().OffsetLines(VPoint(0, 0), VPoint(100, 200), TEEditModality::PageRange{0, 0}));
}

TEST_F(TextDisplay, TheQuickRendererDrawsOnlyAMatchingBox)
{
    UnshownText text(VRect(0, 0, 40, 100));
    ASSERT_TRUE(text.Type("quick"));
    const std::vector<uint8_t> bytes = WriteWholeText(text.Editor());
    DibSurface surface(120, 60);
    imgPort port;
    port.BeginDraw(surface.DC());
    // The stored box is 40 high and 100 wide. One unit more in either direction is refused, and a
    // refusal must draw nothing at all.
    EXPECT_FALSE(DrawStoredStyledText(&port, VRect(0, 0, 40, 101), bytes.data(), uint32_t(bytes.size())));
    EXPECT_FALSE(DrawStoredStyledText(&port, VRect(0, 0, 41, 100), bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(0, InkIn(surface, RECT{0, 0, 120, 60}));
    // Only the size has to match: the same 40 by 100 box is drawn at another position than the one
    // it was laid out at.
    EXPECT_TRUE(DrawStoredStyledText(&port, VRect(10, 10, 50, 110), bytes.data(), uint32_t(bytes.size())));
    EXPECT_GT(InkIn(surface, RECT{10, 10, 110, 50}), 10);
    EXPECT_EQ(0, InkIn(surface, RECT{0, 0, 120, 10}));
    port.EndDraw();

    // What the quick renderer draws matches the editor's own drawing.
    UnshownText shown(VRect(10, 10, 50, 110), nullptr, 120, 60);
    ASSERT_TRUE(shown.Type("quick"));
    shown.Surface().Fill(kWhite);
    shown.Editor().DoCommand(TEEditModality::kDrawOnceCommand, 0);
    // The area lies one unit inside the box on each side, which leaves the border out of the
    // comparison.
    EXPECT_EQ(0, DifferencesIn(Pixels(surface), Pixels(shown.Surface()), 120, RECT{11, 11, 109, 49}));
}

} // namespace

namespace {

TEST(TextRestyling, AFailedRewriteAnswersZero)
{
    ScopedFontManager fonts;
    UnshownText source(VRect(0, 0, 40, 100));
    ASSERT_TRUE(source.Type("no room to grow"));
    std::vector<uint8_t> bytes = WriteWholeText(source.Editor(), 1);
    // A buffer of the block's own size: the block with its geometry does not fit.
    VMemoryObject stream;
    // The stream works directly on this fixed buffer, so bytes must outlive its use and cannot
    // grow with the block.
    stream.AttachBuffer(bytes.data(), uint32_t(bytes.size()));
    const OVRestyleCommand commands[] = {{11141, (100 << 16) | 40}, {11111, 0}, {0, 0}};
    EXPECT_EQ(0u, RestyleStoredText(nullptr, &source.Port(), &stream, 36, commands));
}

TEST(TextRestyling, EditorsOneAfterAnotherLayOutAlikeOnTheStoresTheyPassOn)
{
    // Each restyling opens an editor on the stores the one before closed
    // with; the blocks come out as a first editor makes them, in any order.
    ScopedFontManager fonts;
    OVTextAttr attr;
    attr.font = 1;
    attr.size = 10;
    const char* texts[] = {"S1\nStep 1", "a longer text that wraps onto several lines in its frame\nand more",
                           "x", "tabs\tand\ttabs\nline two\nline three\nline four"};
    // The blocks are stored without geometry, so each restyling has to do the layout itself and
    // cannot take over an earlier one.
    std::vector<std::vector<uint8_t>> unlaid;
    for (const char* text : texts) {
        UnshownText source(VRect(0, 0, 40, 100), &attr);
        ASSERT_TRUE(source.Type(text));
        unlaid.push_back(WriteWholeText(source.Editor(), TEEditModality::kWriteNoGeometry));
    }
    // Stays open through the whole test only to lend its port for measuring.
    UnshownText port(VRect(0, 0, 40, 100), &attr);
    const OVRestyleCommand commands[] = {
        {TEEditModality::kResizeFrameCommand, intptr_t((90 << 16) | 60)}, {TEEditModality::kRelayoutCommand, 0}, {0, 0}};
    // Restyles a copy in a stream of its own, so the input block can be used again. An empty
    // result stands for any failure, which the assertion on the first results then catches.
    const auto restyle = [&](const std::vector<uint8_t>& block) {
        VMemoryHandle stream;
        std::vector<uint8_t> out;
        if (!stream.Init(uint32_t(block.size()), false) || !stream.Open(VStream::kWrite))
            return out;
        stream.Write(block.data(), uint32_t(block.size()));
        stream.Close();
        const uint32_t size = RestyleStoredText(nullptr, &port.Port(), &stream, 36, commands);
        const auto* bytes = static_cast<const uint8_t*>(stream.Lock());
        if (bytes && size)
            out.assign(bytes, bytes + size);
        stream.Unlock();
        return out;
    };
    std::vector<std::vector<uint8_t>> first;
    for (const auto& block : unlaid)
        first.push_back(restyle(block));
    for (const auto& laid : first)
        ASSERT_FALSE(laid.empty());
    for (int round = 0; round < 3; ++round)
        for (size_t i = unlaid.size(); i-- > 0;)
            EXPECT_EQ(restyle(unlaid[i]), first[i]) << "text " << i << ", round " << round;
}

TEST(TextFontCache, LayoutAndDrawingMakeNoFontPerCall)
{
    ScopedFontManager fonts;
    OVTextAttr attr;
    attr.font = 1;
    attr.size = 10;
    UnshownText text(VRect(0, 0, 40, 100), &attr);
    ASSERT_TRUE(text.Type("cached\nfonts"));
    const std::vector<uint8_t> block = WriteWholeText(text.Editor());
    // The cache is shared by the whole process, so only the difference between two counts says
    // anything. Typing and writing the block have already made the layout's fonts by now.
    const uint32_t made = TEFontCache::Shared().FontsMade();
    // A font made per call would raise the count with each of the 20 rounds, far beyond the one
    // that is allowed.
    for (int i = 0; i < 20; ++i) {
        text.Editor().DoCommand(TEEditModality::kRelayoutCommand, 0);
        text.Editor().DoCommand(TEEditModality::kDrawOnceCommand, 0);
        ASSERT_TRUE(DrawStoredStyledText(&text.Port(), VRect(0, 0, 40, 100), block.data(), uint32_t(block.size())));
    }
    EXPECT_LE(TEFontCache::Shared().FontsMade() - made, 1u) << "at most the drawing size's font is new";
    EXPECT_GT(TEFontCache::Shared().FaceCount(), 0u);

    // A substitution changes what font 1 draws with: the cache starts again.
    GetFontManager()->AddFont(GetFontManager()->FontName(1), kFontTrueType, 2);
    // Faces made for the old choice would keep drawing the wrong font, so the cache must be empty
    // right after the substitution, before anything is drawn again.
    EXPECT_EQ(0u, TEFontCache::Shared().FaceCount());
    GetFontManager()->AddFont(GetFontManager()->FontName(1), kFontTrueType, 0);
}

} // namespace
