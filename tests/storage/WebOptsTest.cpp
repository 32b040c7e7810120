// The web export's options: the stream read back as written, damaged
// records refused, the frame's table tags, the defaults and the sizes held
// to the wizard's ranges, the proposed folder and the file names allowed.
#include <gtest/gtest.h>

#include "foundation/VStream.h"
#include "model/OVWebSite.h"
#include "storage/StoredStream.h"
#include "storage/WebOpts.h"

#include <string>
#include <vector>

namespace {

// Serialises the record through a StoredWriter and copies the bytes into a vector, so the result
// outlives the writer. A failed Write is a non-fatal failure here: the test is marked failed, but
// the caller still gets whatever bytes were written.
std::vector<uint8_t> Bytes(const WebOpts& options)
{
    StoredWriter writer;
    EXPECT_TRUE(options.Write(writer.Stream()));
    const auto* data = static_cast<const uint8_t*>(writer.Data());
    return std::vector<uint8_t>(data, data + writer.Size());
}

// Hands back the result of Read unasserted, because the damaged records need it to be false and
// the round trips need it to be true.
bool ReadBack(const std::vector<uint8_t>& bytes, WebOpts& options)
{
    StoredReader reader(bytes.data(), uint32_t(bytes.size()));
    return options.Read(reader);
}

// The sample record behind the round trip, the damage cases and the reset test. Those tests rely
// on details here: the length of the folder name, the last string being missing, and the values
// that the reset must keep or drop.
WebOpts Changed()
{
    WebOpts options;
    options.exportFolder = "C:\\Charts\\Plan.web";
    options.graphicFormat = 3;
    options.hierarchyFrame = 0;
    options.masterItems = 0;
    options.noDrawingBackground = 1;
    options.usedAreaOnly = 1;
    options.scalingMode = 2;
    // Both sizes lie within 10 to 32767, the range that scaling mode 2 is held to, so they come
    // back unchanged and the round trip can compare them directly.
    options.scalePercent = 640;
    options.fitHeight = 480;
    options.horizontalBreaks = 0;
    options.linkBack = 0;
    options.pageExtension = 1;
    options.selectedOnly = 1;
    options.advanced = 1;
    options.background = VColor(0, 0x1200, 0x3400, 0x5600);
    options.backgroundImage = "paper.gif";
    options.linkColor = VColor(0, 0xff00, 0, 0);
    options.activeColor = VColor(0, 0, 0, 0xff00);
    options.topLevelName = "start";
    options.linkFrameName = "main";
    options.drawingPrefix = "Page";
    options.objectPrefix = "Note";
    // Three states of an optional string are covered: present but empty, 300 characters so that
    // the length needs both of its bytes, and missing altogether.
    options.customHtml[WebOpts::kAfterParentLink] = "";
    options.customHtml[WebOpts::kAfterNotes] = std::string(300, 'n');
    options.customHtml[WebOpts::kEndOfDocument].reset();
    return options;
}

// Leaves out customHtml, since a missing string comes back as an empty one and a plain comparison
// would fail. The caller compares those slots itself. EXPECT is used rather than ASSERT so that
// one run reports all the fields that differ.
void ExpectSame(const WebOpts& a, const WebOpts& b)
{
    EXPECT_EQ(a.exportFolder, b.exportFolder);
    EXPECT_EQ(a.graphicFormat, b.graphicFormat);
    EXPECT_EQ(a.hierarchyFrame, b.hierarchyFrame);
    EXPECT_EQ(a.masterItems, b.masterItems);
    EXPECT_EQ(a.noDrawingBackground, b.noDrawingBackground);
    EXPECT_EQ(a.usedAreaOnly, b.usedAreaOnly);
    EXPECT_EQ(a.scalingMode, b.scalingMode);
    EXPECT_EQ(a.scalePercent, b.scalePercent);
    EXPECT_EQ(a.fitHeight, b.fitHeight);
    EXPECT_EQ(a.horizontalBreaks, b.horizontalBreaks);
    EXPECT_EQ(a.linkBack, b.linkBack);
    EXPECT_EQ(a.frameAroundPicture, b.frameAroundPicture);
    EXPECT_EQ(a.pageExtension, b.pageExtension);
    EXPECT_EQ(a.background, b.background);
    EXPECT_EQ(a.backgroundImage, b.backgroundImage);
    EXPECT_EQ(a.linkColor, b.linkColor);
    EXPECT_EQ(a.visitedColor, b.visitedColor);
    EXPECT_EQ(a.activeColor, b.activeColor);
    EXPECT_EQ(a.topLevelName, b.topLevelName);
    EXPECT_EQ(a.linkFrameName, b.linkFrameName);
    EXPECT_EQ(a.drawingPrefix, b.drawingPrefix);
    EXPECT_EQ(a.objectPrefix, b.objectPrefix);
    EXPECT_EQ(a.selectedOnly, b.selectedOnly);
    EXPECT_EQ(a.advanced, b.advanced);
}

} // namespace

TEST(WebOptsTest, TheStreamReadsBackAsWritten)
{
    const WebOpts written = Changed();
    const std::vector<uint8_t> bytes = Bytes(written);
    // Version, then the folder's length and bytes.
    ASSERT_GE(bytes.size(), 4u);
    // Numbers are stored low byte first. The 18 characters of the sample folder thus give 18 and 0
    // at offsets 2 and 3.
    EXPECT_EQ(1, bytes[0] | bytes[1] << 8);
    EXPECT_EQ(written.exportFolder.size(), size_t(bytes[2] | bytes[3] << 8));
    WebOpts read;
    ASSERT_TRUE(ReadBack(bytes, read));
    ExpectSame(written, read);
    // Every custom string comes back present, the empty and missing ones as "".
    for (int slot = 0; slot < WebOpts::kInsertionCount; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(read.customHtml[slot].has_value());
        EXPECT_EQ(written.customHtml[slot].value_or(""), *read.customHtml[slot]);
    }
    // Writing the record just read must give the same bytes. This holds although missing strings
    // have become empty ones, because both are stored as a zero length.
    EXPECT_EQ(bytes, Bytes(read));
}

TEST(WebOptsTest, DamagedRecordsAreRefused)
{
    const std::vector<uint8_t> whole = Bytes(Changed());
    // The folder's length field sits at 2; the last string's length field
    // is that of "End Of Document", written empty.
    const size_t lastLength = whole.size() - 2;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Starts from a fresh copy of the whole record, so the damage of one case never carries over
    // into the next.
    auto edited = [&](const char* name, auto edit) {
        std::vector<uint8_t> bytes = whole;
        edit(bytes);
        cases.push_back({name, bytes});
    };
    edited("version 2", [](std::vector<uint8_t>& b) { b[0] = 2; });
    edited("version 0", [](std::vector<uint8_t>& b) { b[0] = 0; });
    // Leaves one byte of the two that hold the last length.
    edited("cut in the last string's length", [](std::vector<uint8_t>& b) { b.pop_back(); });
    // The 60 is counted from the start of the record and so includes the 18 bytes of the folder
    // name. A folder of another length in Changed() would move the cut to a different field.
    edited("cut after the colours", [](std::vector<uint8_t>& b) { b.resize(60); });
    // Claims one character where the record already ends. This works because Changed() leaves the
    // last string missing, which makes its zero length the final two bytes.
    edited("last length beyond the bytes left", [&](std::vector<uint8_t>& b) { b[lastLength] = 1; });
    // 0x7ffe is 32766, still within the allowed length, so the refusal has to come from the bytes
    // running out.
    edited("folder length beyond the bytes left", [](std::vector<uint8_t>& b) { b[2] = 0xfe, b[3] = 0x7f; });
    // Rebuilds the record with a folder of 0x8000, that is 32768, characters that are really
    // there, followed by the untouched remainder. Nothing is cut short, so the length limit alone
    // must refuse it.
    edited("folder length above 32767", [](std::vector<uint8_t>& b) {
        std::vector<uint8_t> longer(b.begin(), b.begin() + 2);
        longer.push_back(0x00), longer.push_back(0x80);
        longer.insert(longer.end(), 0x8000, 'x');
        longer.insert(longer.end(), b.begin() + 4 + (b[2] | b[3] << 8), b.end());
        b = longer;
    });
    edited("empty", [](std::vector<uint8_t>& b) { b.clear(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebOpts read;
        // Differs both from the default "index" and from the "start" held in the bytes, so a
        // partial read and a reset to the defaults would both show.
        read.topLevelName = "kept";
        EXPECT_FALSE(ReadBack(c.bytes, read));
        // A refused record leaves the one read into as it was.
        EXPECT_EQ("kept", read.topLevelName);
    }
}

// Mode 1 holds the percentage to 10 to 800 and leaves the height alone, so 900 and 7 become 800
// and 7. Mode 2 holds both values to 10 to 32767, so 0 and 40000 become 10 and 32767. Mode 0
// changes neither.
TEST(WebOptsTest, StoredSizesAreHeldToTheWizardsRanges)
{
    struct Case {
        int32_t mode, percent, height, wantPercent, wantHeight;
    };
    const Case cases[] = {
        {1, 5, 0, 10, 0},         {1, 900, 7, 800, 7},          {1, 250, 0, 250, 0},
        {2, 0, 40000, 10, 32767}, {2, 320, 240, 320, 240},      {2, 70000, 3, 32767, 10},
        {0, 5, 900000, 5, 900000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.percent) + " " + std::to_string(c.height));
        WebOpts written;
        written.scalingMode = c.mode;
        written.scalePercent = c.percent;
        written.fitHeight = c.height;
        WebOpts read;
        ASSERT_TRUE(ReadBack(Bytes(written), read));
        EXPECT_EQ(c.wantPercent, read.scalePercent);
        EXPECT_EQ(c.wantHeight, read.fitHeight);
    }
}

TEST(WebOptsTest, AStringLongerThanTheStreamHoldsIsAFailedWrite)
{
    WebOpts options;
    options.customHtml[WebOpts::kBeforeNotes] = std::string(WebOpts::kLongestString + 1, 'x');
    StoredWriter writer;
    EXPECT_FALSE(options.Write(writer.Stream()));
    options.customHtml[WebOpts::kBeforeNotes] = std::string(WebOpts::kLongestString, 'x');
    // A second writer, so that nothing left over from the refused record can affect this one. A
    // string of exactly the longest length must still be written.
    StoredWriter fits;
    EXPECT_TRUE(options.Write(fits.Stream()));
}

TEST(WebOptsTest, ANewRecordHasTheDefaults)
{
    const WebOpts options;
    EXPECT_EQ("", options.exportFolder);
    EXPECT_EQ(1, options.hierarchyFrame);
    EXPECT_EQ("index", options.topLevelName);
    EXPECT_TRUE(options.background.IsNone());
    // The "-" stands in for a missing string, so a lost default shows up as a failed comparison
    // and no empty optional is dereferenced.
    EXPECT_EQ("<CENTER> <H3>", options.customHtml[WebOpts::kBeforeTitle].value_or("-"));
    EXPECT_EQ("</H3> </CENTER>", options.customHtml[WebOpts::kAfterTitle].value_or("-"));
    EXPECT_EQ("Back To: ", options.customHtml[WebOpts::kBeforeParentLink].value_or("-"));
    // Missing, which is not the same as present and empty.
    EXPECT_FALSE(options.customHtml[WebOpts::kAfterParentLink].has_value());
    EXPECT_EQ(WebOpts::kFrameBefore, options.customHtml[WebOpts::kBeforeDrawing].value_or("-"));
    EXPECT_EQ(WebOpts::kFrameAfter, options.customHtml[WebOpts::kAfterDrawing].value_or("-"));
    EXPECT_EQ(std::string("This site was made by <A HREF=\"") + kWebSiteAddress + "\" target=\"_top\">Orvanta&reg;</A>",
              options.customHtml[WebOpts::kEndOfDocument].value_or("-"));
}

TEST(WebOptsTest, ResettingTheAdvancedPartKeepsTheBasicOnes)
{
    WebOpts options = Changed();
    // The frame is turned off before the reset because the reset heeds that choice: the string
    // before the drawing ends up missing, whereas a new record holds the frame's tag there.
    options.SetFrameAroundPicture(false);
    options.SetDefaultHtml();
    const WebOpts defaults;
    EXPECT_EQ(defaults.topLevelName, options.topLevelName);
    EXPECT_EQ(defaults.drawingPrefix, options.drawingPrefix);
    EXPECT_EQ(defaults.objectPrefix, options.objectPrefix);
    EXPECT_EQ(defaults.linkFrameName, options.linkFrameName);
    EXPECT_EQ(0, options.pageExtension);
    EXPECT_EQ(0, options.selectedOnly);
    EXPECT_TRUE(options.background.IsNone() && options.linkColor.IsNone() && options.activeColor.IsNone());
    EXPECT_EQ("", options.backgroundImage);
    EXPECT_FALSE(options.customHtml[WebOpts::kAfterNotes].has_value());
    EXPECT_FALSE(options.customHtml[WebOpts::kBeforeDrawing].has_value());
    EXPECT_EQ(defaults.customHtml[WebOpts::kEndOfDocument], options.customHtml[WebOpts::kEndOfDocument]);
    // Not part of the reset.
    EXPECT_EQ("C:\\Charts\\Plan.web", options.exportFolder);
    EXPECT_EQ(0, options.linkBack);
    EXPECT_EQ(2, options.scalingMode);
}

TEST(WebOptsTest, TheFramesTableTagsAreRemovedAndAddedOnce)
{
    WebOpts options;
    // The tag sits between other text, so removing it has to close the gap and keep both
    // neighbours.
    options.customHtml[WebOpts::kBeforeDrawing] = std::string("<B>") + WebOpts::kFrameBefore + "<I>";
    options.customHtml[WebOpts::kAfterDrawing] = std::string("x") + WebOpts::kFrameAfter;
    options.SetFrameAroundPicture(false);
    EXPECT_EQ(0, options.frameAroundPicture);
    EXPECT_EQ("<B><I>", *options.customHtml[WebOpts::kBeforeDrawing]);
    EXPECT_EQ("x", *options.customHtml[WebOpts::kAfterDrawing]);
    // The tag returns at the end of the string, not at its old place between the two others. The
    // second call finds it there and adds nothing.
    options.SetFrameAroundPicture(true);
    options.SetFrameAroundPicture(true);
    EXPECT_EQ(std::string("<B><I>") + WebOpts::kFrameBefore, *options.customHtml[WebOpts::kBeforeDrawing]);
    EXPECT_EQ(std::string("x") + WebOpts::kFrameAfter, *options.customHtml[WebOpts::kAfterDrawing]);
    // A different case is another text.
    options.customHtml[WebOpts::kAfterDrawing] = "</td></tr></table></center>";
    // The frame is already on, yet the tag is added again: what counts is the text of the string,
    // not the flag.
    options.SetFrameAroundPicture(true);
    EXPECT_EQ(std::string("</td></tr></table></center>") + WebOpts::kFrameAfter,
              *options.customHtml[WebOpts::kAfterDrawing]);
}

// The third argument cuts the match out of the text, the fourth ignores case. Without cutting, the
// result is the position of the first match or -1: "two" is found at 4 when case is ignored and at
// 8 when it is not.
TEST(WebOptsTest, FindInStringFindsAndCuts)
{
    std::string text = "One Two two";
    EXPECT_EQ(4, FindInString(text, "Two", false, false));
    EXPECT_EQ(4, FindInString(text, "two", false, true));
    EXPECT_EQ(8, FindInString(text, "two", false, false));
    EXPECT_EQ(-1, FindInString(text, "three", false, true));
    // When cutting, the result is 1 rather than the position, which would be 4. "Two " goes
    // together with its space, leaving "One two".
    EXPECT_EQ(1, FindInString(text, "TWO ", true, true));
    EXPECT_EQ("One two", text);
}

TEST(WebOptsTest, TheProposedFolderCutsOnlyTheExtension)
{
    EXPECT_EQ("C:\\Charts\\Plan.web", WebOpts::DefaultFolder("C:\\Charts\\Plan.ov2"));
    EXPECT_EQ("C:\\Charts\\Plan.web", WebOpts::DefaultFolder("C:\\Charts\\Plan.OV2"));
    // The folder name contains ".ov2" as well, so the extension must be matched at the end of the
    // path and not at its first occurrence.
    EXPECT_EQ("C:\\a.ov2x\\Plan.web", WebOpts::DefaultFolder("C:\\a.ov2x\\Plan.ov2"));
    // An extension other than .ov2 is kept as part of the name.
    EXPECT_EQ("C:\\Charts\\Plan.txt.web", WebOpts::DefaultFolder("C:\\Charts\\Plan.txt"));
    EXPECT_EQ("Untitled 1.web", WebOpts::DefaultFolder("Untitled 1"));
}

TEST(WebOptsTest, OnlyPlainFileNamesAreAllowed)
{
    for (const char* name : {"index", "Dwg", "my page", "a-b_c.d", "Plan (2)"})
        EXPECT_TRUE(WebOpts::IsPlainFileName(name)) << name;
    // Separators, colons and leading dots could lead out of the export folder, and the other marks
    // are not valid in Windows file names. The last entry contains a real tab character, standing
    // for control characters.
    for (const char* name : {"", "..\\x", "C:\\x", "a\\b", "a/b", "c:x", ".hidden", "..", "a*", "a?", "a\"b", "<a>",
                             "a|b", "tab\there"})
        EXPECT_FALSE(WebOpts::IsPlainFileName(name)) << name;
}
