// What both older flat formats share: byte order templates, the Macintosh
// character set, the Macintosh text record of an object, the styled-text
// blocks made from it, the old attribute values and the renumbering of fonts.
#include <gtest/gtest.h>

#include "foundation/VCommandCenter.h"
#include "foundation/VIDMapper.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "storage/BuildStyledText.h"
#include "storage/OVByteOrder.h"
#include "storage/OVMacCharacters.h"
#include "storage/OVMacStyledText.h"
#include "storage/OVOldAttributes.h"
#include "support/TempFolder.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/FontManager.h"
#include "text/OVStyledText.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Builds a Macintosh text record in the file's (big-endian) order.
class MacTextRecord {
public:
    // Storing a section again replaces its bytes. Sections may be set in any order, because
    // Bytes() sorts them by number.
    void Set(int section, std::vector<uint8_t> bytes) { sections_[section] = std::move(bytes); }
    void SetText(int section, const std::string& text) { Set(section, std::vector<uint8_t>(text.begin(), text.end())); }
    // The section starts with a one-byte length, so the text may have at most 255 characters.
    // "Title\r" is stored as 6 followed by its six bytes.
    void SetCounted(int section, const std::string& text)
    {
        std::vector<uint8_t> bytes{uint8_t(text.size())};
        bytes.insert(bytes.end(), text.begin(), text.end());
        Set(section, bytes);
    }
    struct Run {
        int32_t start;
        int16_t font;
        uint8_t style;
        int16_t size;
        uint16_t red, green, blue;
    };
    // Each run takes 20 bytes: 4 for the start, 2 each for line height, ascent and font, 1 for the
    // style, 1 of padding, 2 for the size and 6 for the colour. A declared count of 0 or more is
    // written instead of the real one, which lets a test claim more runs than the section holds.
    void SetRuns(int section, const std::vector<Run>& runs, int declared = -1)
    {
        std::vector<uint8_t> bytes;
        Big16(bytes, uint16_t(declared < 0 ? runs.size() : declared));
        for (const Run& run : runs) {
            Big32(bytes, uint32_t(run.start));
            Big16(bytes, 12);  // line height
            Big16(bytes, 10);  // ascent
            Big16(bytes, uint16_t(run.font));
            bytes.push_back(run.style);
            bytes.push_back(0);
            Big16(bytes, uint16_t(run.size));
            Big16(bytes, run.red);
            Big16(bytes, run.green);
            Big16(bytes, run.blue);
        }
        Set(section, bytes);
    }
    void SetJustification(int item, int16_t value) { justification_[item] = value; }

    // The record is ten 16-bit section lengths (20 bytes), three items of 12 bytes each, then the
    // sections' bytes with nothing between them. The fixed part is therefore 56 bytes, and section
    // 0 starts at offset 56.
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        for (int section = 0; section < 10; ++section) {
            auto found = sections_.find(section);
            // A section that was never set still needs its length of 0 here, since a section's
            // place follows from the lengths before it.
            Big16(out, uint16_t(found == sections_.end() ? 0 : found->second.size()));
        }
        for (int item = 1; item <= 3; ++item) {
            // Item 2 writes 20, 21, 22 and 23. The values differ from one another, so a field that
            // is lost or left swapped shows when a test compares the whole record.
            for (int field = 0; field < 4; ++field)
                Big16(out, uint16_t(item * 10 + field));
            auto found = justification_.find(item);
            Big16(out, uint16_t(found == justification_.end() ? 0 : found->second));
            // Two plain bytes bring the item to 12: four words, the justification word and these.
            // They are not a word in file order, and the round trip must give them back as AB CD.
            out.push_back(0xAB);
            out.push_back(0xCD);
        }
        // The map iterates in ascending section number, the same order as the length table above.
        // Any other order would make the lengths describe the wrong bytes.
        for (const auto& [section, bytes] : sections_)
            out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    }

private:
    // High byte first: 0x1234 is appended as 12 34.
    static void Big16(std::vector<uint8_t>& out, uint16_t value)
    {
        out.push_back(uint8_t(value >> 8));
        out.push_back(uint8_t(value));
    }
    // The high half goes first, so 0x00000004 becomes 00 00 00 04.
    static void Big32(std::vector<uint8_t>& out, uint32_t value)
    {
        Big16(out, uint16_t(value >> 16));
        Big16(out, uint16_t(value));
    }
    std::map<int, std::vector<uint8_t>> sections_;
    std::map<int, int16_t> justification_;
};

// The string is built from pointer and length, so zero bytes inside a section survive. The marker
// text lets an expectation tell a section that GetSection refuses from one with other contents.
std::string SectionText(const OVMacStyledText& record, int section)
{
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!record.GetSection(section, &bytes, &length))
        return "<absent>";
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// The tags of a styled-text block's records after its display part, in order.
std::vector<uint8_t> RecordTags(const std::vector<uint8_t>& block)
{
    OVStyledTextParts parts;
    std::vector<uint8_t> tags;
    // A block that does not parse gives an empty list, which fails a comparison with any expected
    // tags.
    if (!ParseStyledText(block.data(), uint32_t(block.size()), &parts))
        return tags;
    // Bytes that follow each tag, not counting the tag itself. A wrong number here would make the
    // walk read payload bytes as tags.
    static const std::map<uint8_t, uint32_t> payload = {{252, 2}, {251, 2}, {250, 2}, {249, 7}, {253, 3}, {247, 2}};
    for (uint32_t at = parts.records; at < block.size();) {
        const uint8_t tag = block[at];
        tags.push_back(tag);
        auto found = payload.find(tag);
        // Tag 247 ends the records. An unknown tag also stops the walk, because its length is not
        // known; it is already in the list, so the test shows it.
        if (found == payload.end() || tag == 247)
            break;
        // One byte for the tag plus its payload: a 252 at offset 0 is followed by the next tag at
        // offset 3.
        at += 1 + found->second;
    }
    return tags;
}

int Count(const std::vector<uint8_t>& tags, uint8_t tag) { return int(std::count(tags.begin(), tags.end(), tag)); }

} // namespace

// Swapping is its own inverse, so applying a template twice must restore the record, and the check
// after the first pass shows that something really moved. A buffer one byte short must be refused,
// which ties each template to its exact record length.
TEST(ByteOrderTemplates, EachTemplateWalksItsRecordExactlyAndUndoesItself)
{
    const struct {
        const char* name;
        const char* layout;
        uint32_t length;
    } templates[] = {
        {"140-byte header", OVByteOrder::kFileHeader140, 140},  {"preferences", OVByteOrder::kPreferences286, 286},
        {"drawing", OVByteOrder::kDrawing118, 118},             {"object head", OVByteOrder::kObject74Head, 70},
        {"line or group tail", OVByteOrder::kObjectTailLineOrGroup, 4},
        {"connector tail", OVByteOrder::kObjectTailConnector, 4},
        {"picture tail", OVByteOrder::kObjectTailPicture, 4},  {"custom shape", OVByteOrder::kCustomShape44, 44},
        {"line end", OVByteOrder::kLineEnd20, 20},              {"line", OVByteOrder::kLine28, 28},
        {"line point", OVByteOrder::kLinePoint12, 12},          {"style run", OVByteOrder::kStyleRun20, 20},
    };
    for (const auto& t : templates) {
        std::vector<uint8_t> record(t.length);
        // Neighbouring bytes always differ, even where the 286-byte record wraps from 255 to 0, so
        // no swapped word can look unchanged.
        std::iota(record.begin(), record.end(), uint8_t(1));
        const std::vector<uint8_t> original = record;
        EXPECT_TRUE(OVByteOrder::SwapByTemplate(record.data(), t.length, t.layout)) << t.name;
        EXPECT_NE(original, record) << t.name;
        EXPECT_TRUE(OVByteOrder::SwapByTemplate(record.data(), t.length, t.layout)) << t.name;
        EXPECT_EQ(original, record) << t.name;
        EXPECT_FALSE(OVByteOrder::SwapByTemplate(record.data(), t.length - 1, t.layout)) << t.name << " one byte short";
    }
    // 16-bit, 32-bit, skips, and counts of 0 or less.
    uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Pairs of a code and a count, ended by 0. 'd' 1 turns 1 2 into 2 1, 'b' 1 leaves 3 alone, and
    // 'l' 1 turns 4 5 6 7 into 7 6 5 4. The rest of the walk keeps 8, swaps 9 with 10 and 11 with
    // 12, and leaves the last four bytes as they were.
    const char layout[] = {'d', 1, 'b', 1, 'l', 1, 'p', 0, 'd', -3, 'x', 1, 'D', 2, 0};
    ASSERT_TRUE(OVByteOrder::SwapByTemplate(bytes, sizeof bytes, layout));
    const uint8_t expected[16] = {2, 1, 3, 7, 6, 5, 4, 8, 10, 9, 12, 11, 13, 14, 15, 16};
    EXPECT_EQ(0, std::memcmp(expected, bytes, sizeof bytes));
}

TEST(MacCharacters, TheUpperHalfIsAPermutationAndLineEndsSwap)
{
    // 0x8E is e with an acute accent in the Macintosh set, and 0xE9 is the same letter in the
    // Windows one.
    EXPECT_EQ(0xE9, OVMacCharacters::ToWindows(0x8E));
    EXPECT_EQ(0xCD, OVMacCharacters::ToWindows(0x92));
    // Macintosh text ends lines with a carriage return (13), the converted text with a line feed
    // (10). ToMac has to turn it round again, or the round trip of a record would lose its line
    // ends.
    EXPECT_EQ(10, OVMacCharacters::ToWindows(13));
    EXPECT_EQ(13, OVMacCharacters::ToMac(10));
    EXPECT_EQ('A', OVMacCharacters::ToWindows('A'));
    // The 128 upper codes must land on 128 different values that are all 0x80 or more. Each upper
    // value is then used exactly once, and this is what allows ToMac to undo the conversion
    // without loss.
    std::vector<bool> seen(256, false);
    for (int mac = 0x80; mac < 0x100; ++mac) {
        const uint8_t windows = OVMacCharacters::ToWindows(uint8_t(mac));
        EXPECT_GE(windows, 0x80);
        EXPECT_FALSE(seen[windows]) << std::hex << mac;
        seen[windows] = true;
        EXPECT_EQ(mac, OVMacCharacters::ToMac(windows));
    }
}

// The record is converted in place, inspected through its accessors in the converted form, and
// converted back. The final comparison covers the whole buffer, including the item fields that no
// accessor here reads.
TEST(MacStyledText, ToIntelConvertsTheRecordAndToMacGivesItsBytesBack)
{
    MacTextRecord built;
    built.SetText(0, "Caf\x8E\rbar");
    built.SetRuns(1, {{0, 3, 1, 12, 0, 0, 0}, {4, 3, 0, 18, 0xFFFF, 0, 0}});
    built.SetText(2, "card \x92");
    // With 13 characters the length byte equals a carriage return. A conversion that ran over that
    // byte would turn it into 10 and cut the string to ten characters.
    built.SetCounted(6, "1234567890123");  // 13 characters
    built.SetCounted(7, "Title\r");
    built.SetJustification(1, 1);
    // Stored as FF FF, so it reads back as -1 only if the field is treated as signed.
    built.SetJustification(2, -1);
    std::vector<uint8_t> bytes = built.Bytes();
    // Copied before the conversion, because the record object works directly on the buffer it is
    // given.
    const std::vector<uint8_t> original = bytes;
    OVMacStyledText record(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(record.ToIntel());
    EXPECT_EQ("Caf\xE9\nbar", SectionText(record, 0));
    EXPECT_EQ("card \xCD", SectionText(record, 2));
    const uint8_t* number = nullptr;
    uint32_t numberLength = 0;
    ASSERT_TRUE(record.GetCountedString(6, &number, &numberLength));
    EXPECT_EQ(13u, numberLength) << "the length byte 13 is not a carriage return";
    const uint8_t* title = nullptr;
    uint32_t titleLength = 0;
    ASSERT_TRUE(record.GetCountedString(7, &title, &titleLength));
    EXPECT_EQ("Title\n", std::string(reinterpret_cast<const char*>(title), titleLength));
    EXPECT_EQ(1, record.ItemJustification(1));
    EXPECT_EQ(-1, record.ItemJustification(2));
    const uint8_t* runs = nullptr;
    uint32_t runsLength = 0;
    ASSERT_TRUE(record.GetSection(1, &runs, &runsLength));
    EXPECT_EQ(2, OVByteOrder::ReadLittle16(runs));
    // Skips the 16-bit run count and the first 20-byte run, which leads to the start of the second
    // run.
    EXPECT_EQ(4u, OVByteOrder::ReadLittle32(runs + 2 + 20));
    ASSERT_TRUE(record.ToMac());
    EXPECT_EQ(original, bytes);
}

TEST(MacStyledText, AStyleRunSectionShorterThanItsCountFailsAndSectionsPastTheEndAreAbsent)
{
    MacTextRecord built;
    built.SetText(0, "text");
    // Two runs would need 2 + 40 = 42 bytes, but the section has 22. The conversion has to refuse
    // it rather than swap bytes beyond the section.
    built.SetRuns(1, {{0, 3, 0, 12, 0, 0, 0}}, 2);  // says two, holds one
    std::vector<uint8_t> bytes = built.Bytes();
    OVMacStyledText record(bytes.data(), uint32_t(bytes.size()));
    EXPECT_FALSE(record.ToIntel());

    MacTextRecord notecardOnly;
    notecardOnly.SetText(0, "abc");
    notecardOnly.SetCounted(7, "kept");  // a title with an empty notecard is converted too
    // The buffer may be reallocated here, so the first record object must not be used from this
    // point on.
    bytes = notecardOnly.Bytes();
    // The whole record is 56 + 3 + 5 = 64 bytes, and 62 remain. The length table still gives the
    // title five bytes, of which only three are there. That section counts as absent, while the
    // conversion succeeds and the text before it stays readable.
    bytes.resize(bytes.size() - 2);  // the title's end lies past the record
    OVMacStyledText cut(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(cut.ToIntel());
    EXPECT_EQ("abc", SectionText(cut, 0));
    EXPECT_EQ("<absent>", SectionText(cut, 7));

    // Twenty bytes hold the length table but none of the 36 bytes of items, so there is no
    // complete fixed part to convert.
    std::vector<uint8_t> tiny(20);
    OVMacStyledText shortRecord(tiny.data(), uint32_t(tiny.size()));
    EXPECT_FALSE(shortRecord.ToIntel());
}

TEST(BuildStyledTextBlock, ATextWithoutRunsIsOneRunOverTheWholeText)
{
    const std::string text = "Hello";
    std::vector<uint8_t> block;
    // Null runs with length 0 are a valid input and mean that the text has no style information.
    ASSERT_TRUE(BuildStyledText(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), nullptr, 0,
                                kStyledCentre, true, kStyledMiddle, &block));
    OVStyledTextParts parts;
    ASSERT_TRUE(ParseStyledText(block.data(), uint32_t(block.size()), &parts));
    // Zero-filled and longer than the text, so the five characters are followed by a terminator
    // when the string is built from the array.
    char characters[16] = {};
    EXPECT_EQ(5u, StyledTextCharacters(block.data(), uint32_t(block.size()), characters, sizeof characters));
    EXPECT_EQ(text, std::string(characters));
    // The display part begins with a little-endian word that combines the vertical placement
    // passed in with the value 2.
    EXPECT_EQ(kStyledMiddle | 2, OVByteOrder::ReadLittle16(&block[parts.display]));
    // With no runs there are no font, style, size or colour records, just one text run and the end
    // tag.
    EXPECT_EQ((std::vector<uint8_t>{253, 247}), RecordTags(block));
    // The word after tag 253 is the number of characters the run covers, here all five.
    EXPECT_EQ(5, OVByteOrder::ReadLittle16(&block[parts.records + 1]));
}

TEST(BuildStyledTextBlock, LaterRunsWriteOnlyWhatChangedAndUnorderedRunsAreDropped)
{
    MacTextRecord built;
    built.SetText(0, "abcdef");
    // The two runs differ only in size, 12 and then 18, and split the text into "ab" and "cdef".
    // Font, style and colour are therefore written once, while size and text run are written
    // twice.
    built.SetRuns(1, {{0, 3, 1, 12, 0, 0, 0}, {2, 3, 1, 18, 0, 0, 0}});
    std::vector<uint8_t> bytes = built.Bytes();
    OVMacStyledText record(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(record.ToIntel());
    const uint8_t* text = nullptr;
    const uint8_t* runs = nullptr;
    uint32_t textLength = 0, runsLength = 0;
    ASSERT_TRUE(record.GetSection(0, &text, &textLength));
    ASSERT_TRUE(record.GetSection(1, &runs, &runsLength));
    std::vector<uint8_t> block;
    ASSERT_TRUE(BuildStyledText(text, textLength, runs, runsLength, kStyledLeft, false, kStyledTop, &block));
    const std::vector<uint8_t> tags = RecordTags(block);
    EXPECT_EQ(1, Count(tags, 252)) << "one font record";
    EXPECT_EQ(1, Count(tags, 251)) << "one style record";
    EXPECT_EQ(1, Count(tags, 249)) << "one colour record";
    EXPECT_EQ(2, Count(tags, 250)) << "two size records";
    EXPECT_EQ(2, Count(tags, 253));
    EXPECT_EQ(247, tags.back());

    MacTextRecord unordered;
    unordered.SetText(0, "abcdef");
    // The second run starts at 9 in a text of six characters. One bad run is enough to drop them
    // all, including the valid first one.
    unordered.SetRuns(1, {{0, 3, 1, 12, 0, 0, 0}, {9, 3, 1, 18, 0, 0, 0}});  // starts past the text
    bytes = unordered.Bytes();
    OVMacStyledText second(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(second.ToIntel());
    // Both pointers are fetched again, since the earlier ones led into the previous contents of
    // the buffer.
    ASSERT_TRUE(second.GetSection(0, &text, &textLength));
    ASSERT_TRUE(second.GetSection(1, &runs, &runsLength));
    // The block still holds the first result. The exact tag list expected below shows that the
    // builder replaces it and does not append.
    ASSERT_TRUE(BuildStyledText(text, textLength, runs, runsLength, kStyledLeft, false, kStyledTop, &block));
    EXPECT_EQ((std::vector<uint8_t>{253, 247}), RecordTags(block)) << "the text is kept without its runs";
}

TEST(OldAttributeValues, EachOldValueMapsAsTheTablesSay)
{
    // Pairs of an old value and its expected result. Zero and below become 1, 12 becomes 3, the
    // samples 3 and 11 move up by one to 4 and 12, and the samples from 13 on stay as they are.
    const int32_t patterns[][2] = {{12, 3}, {0, 1}, {-4, 1}, {1, 1}, {2, 2}, {3, 4}, {11, 12}, {13, 13}, {40, 40}};
    for (const auto& p : patterns)
        EXPECT_EQ(p[1], OVOldAttributes::Pattern(p[0])) << p[0];
    // Indexed by the old code: code 3 gives 20. Codes 8 and 12 both give 22, so the mapping cannot
    // be reversed.
    const int16_t arrowheads[] = {1, 4, 6, 20, 5, 24, 21, 7, 22, 23, 2, 8, 22, 13, 10, 12, 9, 15};
    for (int code = 0; code < 18; ++code)
        EXPECT_EQ(arrowheads[code], OVOldAttributes::Arrowhead(code)) << code;
    // Codes outside 0 to 17, on either side, fall back to 1, the same result as code 0.
    EXPECT_EQ(1, OVOldAttributes::Arrowhead(18));
    EXPECT_EQ(1, OVOldAttributes::Arrowhead(-1));
    // 5 gives 3, but 2 and -1 both give 0, so a small or negative old width never comes out
    // negative.
    EXPECT_EQ(0, OVOldAttributes::PenWidth(2));
    EXPECT_EQ(0, OVOldAttributes::PenWidth(-1));
    EXPECT_EQ(3, OVOldAttributes::PenWidth(5));
    // The high part (16, 32, 64) changes after every three codes and the low part runs through 1,
    // 2, 4 within them. Code 5 is therefore 32 + 2 = 34.
    const int16_t justifications[] = {16 + 1, 16 + 2, 16 + 4, 32 + 1, 32 + 2, 32 + 4, 64 + 1, 64 + 2, 64 + 4};
    for (int code = 1; code <= 9; ++code)
        EXPECT_EQ(justifications[code - 1], OVOldAttributes::Justification(code)) << code;
    EXPECT_EQ(4096, OVOldAttributes::TextEditJustification(0));
    EXPECT_EQ(16384, OVOldAttributes::TextEditJustification(1));
    // The old value is signed: -1 is a choice of its own and not an out-of-range number.
    EXPECT_EQ(8192, OVOldAttributes::TextEditJustification(-1));
    // With every input bit set, just these eight flags come out, 0x33F together; the other input
    // bits leave no trace.
    EXPECT_EQ(0x10u | 0x20u | 0x100u | 0x200u | 0x1u | 0x4u | 0x2u | 0x8u, OVOldAttributes::StyleFlags(0xFFFFFFFFu));
    EXPECT_EQ(0x100u, OVOldAttributes::StyleFlags(0x10000000u | 0x20000000u | 0x1u));
    // Components keep their full 16 bits: 0x8000 comes back as 0x8000 and is not reduced to one
    // byte.
    const VColor colour = OVOldAttributes::Colour(0xFFFF, 0x8000, 0);
    EXPECT_EQ(VColor::kColor, colour.kind);
    EXPECT_EQ(0x8000, colour.green);
}

namespace {

// Gives each test an empty document and a font manager whose settings file lies in a temporary
// folder. AddText puts a font number both in the object record and inside its styled text, because
// renumbering has to change the two together.
class RenumberFontsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSymbolManagers();
        GetCommandCenter().Init();
        fontsReady = CreateFontManager(::GetModuleHandleA(nullptr), folder.File("fonts.ini").c_str());
        document = std::make_unique<OVDocument>(false);
        // The fields database is created only after the document has been prepared. A failure here
        // is fatal, so the test body does not run on a half-built document.
        ASSERT_TRUE(document->PrepareDocument(true) && document->CreateFieldsDatabase());
    }
    void TearDown() override
    {
        // The document goes first, while the font manager it may still refer to exists.
        document.reset();
        DestroyFontManager();
        GetCommandCenter().Init();
    }
    OVDrawing* Top() const { return document->GetDrawing(document->GetRootDrawing()); }
    // An object whose font and symbol text's font are `font`.
    OVObjectId AddText(int32_t font)
    {
        const OVObjectId id = Top()->NewObject(kKindRectangle);
        OVObjectRecord* record = Top()->GetObject(id);
        record->fontNumber = font;
        MacTextRecord built;
        built.SetText(0, "x");
        // The run stores the font in 16 bits, so the numbers used by the tests must stay below
        // 32768.
        built.SetRuns(1, {{0, int16_t(font), 0, 12, 0, 0, 0}});
        std::vector<uint8_t> bytes = built.Bytes();
        OVMacStyledText mac(bytes.data(), uint32_t(bytes.size()));
        const uint8_t *text = nullptr, *runs = nullptr;
        uint32_t textLength = 0, runsLength = 0;
        std::vector<uint8_t> block;
        // Each step needs the one before it. If one fails, the object is still returned, but
        // without symbol text.
        if (mac.ToIntel() && mac.GetSection(0, &text, &textLength) && mac.GetSection(1, &runs, &runsLength) &&
            BuildStyledText(text, textLength, runs, runsLength, kStyledLeft, false, kStyledTop, &block))
            document->GetFieldsDatabase()->SetField(record->fieldsRecord, SymbolTextField(), block.data(),
                                                    uint32_t(block.size()));
        return id;
    }
    uint32_t SymbolTextField() { return uint32_t(document->GetDataKeyField(kKeySymbolText)); }
    // Reads the font back out of the stored block. Only the first record is looked at: it must be
    // a font record (252), whose payload is the little-endian font number, and -1 means that it is
    // not.
    int32_t TextFont(OVObjectId id)
    {
        const uint32_t record = Top()->GetObject(id)->fieldsRecord;
        std::vector<uint8_t> block(document->GetFieldsDatabase()->GetFieldLength(record, SymbolTextField()));
        document->GetFieldsDatabase()->GetField(record, SymbolTextField(), block.data(), uint32_t(block.size()));
        OVStyledTextParts parts;
        if (!ParseStyledText(block.data(), uint32_t(block.size()), &parts) || block[parts.records] != 252)
            return -1;
        return OVByteOrder::ReadLittle16(&block[parts.records + 1]);
    }

    // Declared before the document, so it is destroyed after it and the folder outlasts everything
    // that was created with it.
    TempFolder folder;
    bool fontsReady = false;
    std::unique_ptr<OVDocument> document;
};

} // namespace

TEST_F(RenumberFontsTest, ACensusRenumbersObjectsAndTextsAndUnknownFontsBecomeOne)
{
    ASSERT_TRUE(fontsReady);
    const int32_t known = GetFontManager()->Count();
    // Fonts 2 and 3 must both be known, otherwise the mapping below would be mixed up with the
    // rule for unknown fonts.
    ASSERT_GE(known, 3);
    const OVObjectId mapped = AddText(2);
    // A number 50 past the count belongs to no font and is missing from the census too, so it has
    // to become 1.
    const OVObjectId unknown = AddText(known + 50);
    VIDMapper census;
    ASSERT_TRUE(census.Init());
    ASSERT_TRUE(census.AddMapping(2, 3));
    document->RenumberFonts(&census);
    EXPECT_EQ(3, Top()->GetObject(mapped)->fontNumber);
    EXPECT_EQ(3, TextFont(mapped));
    EXPECT_EQ(1, Top()->GetObject(unknown)->fontNumber);

    // A census that keeps every number changes nothing, not even unknown fonts.
    const OVObjectId kept = AddText(known + 60);
    VIDMapper identity;
    ASSERT_TRUE(identity.Init());
    // Mapping 3 to itself makes this census an identity, although it is not empty.
    ASSERT_TRUE(identity.AddMapping(3, 3));
    document->RenumberFonts(&identity);
    EXPECT_EQ(known + 60, Top()->GetObject(kept)->fontNumber);
    EXPECT_EQ(3, TextFont(mapped));

    // No census still turns unknown numbers into 1.
    document->RenumberFonts(nullptr);
    EXPECT_EQ(1, Top()->GetObject(kept)->fontNumber);
    // Font 3 is known, so it stays 3 when there is no census.
    EXPECT_EQ(3, Top()->GetObject(mapped)->fontNumber);
}
