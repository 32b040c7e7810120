/*
 * Tests the font manager from the census of installed fonts to its profile section, the font table
 * in a document and the Fonts menu. Apart from the census, the tests build small lists of their
 * own, in which the order of adding decides the font numbers that the checks rely on. Fonts leave
 * a manager as profile lines or as table records and come back into a second manager with a
 * different list or order. There, names find the fonts again, and an ID mapper turns the table's
 * numbers into local ones. The menu tests need a real window, as the items are read back from its
 * menu bar.
 */
#include <gtest/gtest.h>

#include "foundation/VIDMapper.h"
#include "foundation/VComPtr.h"
#include "foundation/VMemoryHandle.h"
#include "foundation/VOleFile.h"
#include "support/TempFolder.h"
#include "text/FontManager.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// What AddFont needs to append a font; its number follows from its place in the list, starting at
// 1.
struct Font {
    const char* name;
    int32_t type;
};

// A manager with a list of our own making instead of the census.
void Fill(FontManager& manager, const std::vector<Font>& fonts)
{
    // The lists have to exist before the first font is added. A failed assertion in this helper
    // returns from the helper alone, not from the test that called it.
    ASSERT_TRUE(manager.InitLists());
    for (const Font& font : fonts) {
        ASSERT_NE(0, manager.AddFont(font.name, font.type, 0)) << font.name;
    }
}

// Walks the list as the manager's callers do: FirstFont and NextFont answer 0 when there is no
// further font.
std::vector<std::string> Names(const FontManager& manager)
{
    std::vector<std::string> names;
    for (int32_t font = manager.FirstFont(); font; font = manager.NextFont(font)) {
        const char* name = manager.FontName(font);
        // A font without a name is kept as a visible mark, since building a string from a null
        // pointer is undefined.
        names.push_back(name ? name : "<none>");
    }
    return names;
}

// Returns the whole file, or an empty string when it cannot be opened, so a missing file shows up
// as a failed search in the test.
std::string FileText(const std::string& path)
{
    std::string text;
    // Share mode 0 makes the open fail while somebody else still holds the file open.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return text;
    }
    char buffer[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so both the result and the count
    // have to be tested.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) {
        text.append(buffer, got);
    }
    CloseHandle(file);
    return text;
}

// A section given as lines, written the way the profile calls want it.
void WriteSection(const std::string& path, const std::vector<std::string>& lines)
{
    // Each line ends in a null and one more null ends the section: "A=1" and "B=2" become A=1,
    // null, B=2, null, null.
    std::string section;
    for (const std::string& line : lines) {
        section += line;
        section.push_back(0);
    }
    section.push_back(0);
    // Replaces the whole content of the section, so nothing from an earlier call is left in it.
    ASSERT_TRUE(WritePrivateProfileSectionA("OVFontInfo", section.data(), path.c_str()));
}

// Writes a font table the way a document holds it, into a memory stream.
class TableStream {
public:
    // The stream is reference counted: it starts with the one reference that the destructor
    // releases, and it is never deleted directly.
    TableStream()
    {
        m_stream = new VMemoryHandle();
        m_stream->Init(0, false);
        m_stream->Open(VStream::kReadWrite);
    }
    ~TableStream() { m_stream->Release(); }
    VStream* operator->() { return m_stream; }
    VStream* Get() { return m_stream; }
    // Cuts the block to what was written, so nothing follows the bytes.
    void Cut()
    {
        // The current position is taken as the new end, so Cut belongs directly after the last
        // write.
        m_stream->SetSize(m_stream->GetPosition());
        m_stream->Close();
        m_stream->Open(VStream::kReadWrite);
    }
    // A record is a 4-byte number and the name with its null, so "Arial" takes 4 + 6 = 10 bytes.
    void Record(uint32_t number, const char* name)
    {
        m_stream->WriteLong(number);
        m_stream->Write(name, uint32_t(std::strlen(name) + 1));
    }

private:
    VMemoryHandle* m_stream;
};

} // namespace

TEST(FontManager, CensusOfTheInstalledFonts)
{
    TempFolder folder;
    const std::string profile = folder.File("fonts.ini");
    // The manager is shared by the whole process, so this also shows that an earlier test left
    // none behind.
    ASSERT_EQ(nullptr, GetFontManager());
    ASSERT_TRUE(CreateFontManager(GetModuleHandleA(nullptr), profile.c_str()));
    FontManager* manager = GetFontManager();
    ASSERT_NE(nullptr, manager);
    EXPECT_TRUE(manager->IsKindOf(FontManager::ClassName()));

    ASSERT_GE(manager->Count(), 2);
    EXPECT_STREQ("Arial", manager->FontName(1));
    // System is not installed everywhere, so its place is checked only where it exists.
    if (const int32_t system = manager->FindFontByName("System")) {
        EXPECT_EQ(2, system);
    }
    // These fonts have to be installed on the machine that runs the tests, otherwise the assertion
    // stops here.
    for (const char* name : {"Times New Roman", "Courier New", "Liberation Sans"}) {
        const int32_t font = manager->FindFontByName(name);
        ASSERT_NE(0, font) << name;
        const OVFontEntry* entry = manager->GetFontEntry(font);
        EXPECT_EQ(kFontTrueType, entry->type) << name;
        EXPECT_TRUE(entry->IsInFontsMenu()) << name;
        EXPECT_FALSE(entry->IsSubstituted()) << name;
        EXPECT_EQ(100, entry->widthPercent);
        EXPECT_EQ(100, entry->heightPercent);
    }
    EXPECT_EQ(0, manager->FindFontByName("arial")) << "names compare case-sensitively";
    EXPECT_EQ(0, manager->FindFontByName(nullptr));
    for (int32_t font = manager->FirstFont(); font; font = manager->NextFont(font)) {
        const OVFontEntry* entry = manager->GetFontEntry(font);
        ASSERT_NE(nullptr, entry) << font;
        // After a census with an empty profile the menu flag follows the type exactly: TrueType
        // fonts have it, others do not.
        EXPECT_EQ(entry->type == kFontTrueType, entry->IsInFontsMenu()) << manager->FontName(font);
    }

    // Destroying the manager is what writes the profile, so the file can be read only after this
    // call.
    EXPECT_TRUE(DestroyFontManager());
    EXPECT_EQ(nullptr, GetFontManager());
    const std::string written = FileText(profile);
    EXPECT_NE(std::string::npos, written.find("[OVFontInfo]"));
    // A line holds the name, the substitute or NONE, the width and height in percent, and 1 or 0
    // for the Fonts menu.
    EXPECT_NE(std::string::npos, written.find("Arial=NONE,100,100,1"));
    EXPECT_TRUE(DestroyFontManager()) << "without a manager it still answers true";
}

TEST(FontManager, OrderingPutsArialFirstAndSystemSecond)
{
    const int32_t tt = kFontTrueType;
    const int32_t raster = kFontRaster;
    struct Case {
        const char* what;
        std::vector<Font> fonts;
        std::vector<std::string> expected;
    };
    // Fonts change places in pairs, Arial first. In the first case Arial swaps with A, giving
    // Arial, B, A, System; then System swaps with B, giving Arial, System, A, B. Without Arial, a
    // TrueType font from position 2 on is taken instead: in X, Y, Z, W it is Z that swaps with X,
    // although X is TrueType itself.
    const Case cases[] = {
        {"Arial and System move", {{"A", tt}, {"B", tt}, {"Arial", tt}, {"System", raster}},
         {"Arial", "System", "A", "B"}},
        {"already in place", {{"Arial", tt}, {"System", raster}, {"C", tt}}, {"Arial", "System", "C"}},
        {"no Arial: first TrueType after position 1", {{"X", tt}, {"Y", raster}, {"Z", tt}, {"W", tt}},
         {"Z", "Y", "X", "W"}},
        {"no TrueType after position 1", {{"X", tt}, {"Y", raster}, {"V", kFontVector}}, {"X", "Y", "V"}},
        {"System without Arial", {{"R", raster}, {"S", raster}, {"System", raster}, {"T", tt}},
         {"T", "System", "S", "R"}},
    };
    for (const Case& c : cases) {
        FontManager manager;
        Fill(manager, c.fonts);
        EXPECT_TRUE(manager.OrderFonts()) << c.what;
        EXPECT_EQ(c.expected, Names(manager)) << c.what;
        // Every name is found at the place it moved to.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(int32_t(i + 1), manager.FindFontByName(c.expected[i].c_str())) << c.what;
    }

    FontManager moved;
    Fill(moved, {{"A", tt}, {"B", tt}, {"Arial", tt}});
    ASSERT_TRUE(moved.OrderFonts());
    // Arial was added third and now stands first, so its number field still says 3. The field
    // tells where a font came from and must not be used as its current position.
    EXPECT_EQ(3, moved.GetFontEntry(1)->number) << "the number given on appending travels with the entry";
    EXPECT_EQ(1, moved.GetFontEntry(3)->number);
    EXPECT_EQ(1, moved.FindFontByName("Arial")) << "lookups use positions";

    FontManager single;
    Fill(single, {{"Arial", tt}});
    // With one font there is nothing to swap, and the call answers false even though Arial is
    // already in first place.
    EXPECT_FALSE(single.OrderFonts()) << "fewer than two fonts fail";
    FontManager empty;
    ASSERT_TRUE(empty.InitLists());
    EXPECT_FALSE(empty.OrderFonts());
}

TEST(FontManager, AddingNamingAndSubstituting)
{
    FontManager manager;
    Fill(manager, {{"Arial", kFontTrueType}, {"System", kFontRaster}});
    // With its null this name fills a 32-byte buffer exactly.
    const char* longName = "Abcdefghijklmnopqrstuvwxyz01234"; // 31 characters
    const int32_t virtualFont = manager.AddFont(longName, kFontVirtual, 1);
    EXPECT_EQ(3, virtualFont);
    EXPECT_EQ(3, manager.Count());
    EXPECT_EQ(0, manager.AddFont("", kFontTrueType, 0)) << "an empty name is refused";
    EXPECT_EQ(0, manager.AddFont(nullptr, kFontTrueType, 0));
    EXPECT_EQ(3, manager.Count());

    // Adding a name that is already there creates nothing: the given type is ignored, but the
    // given substitute replaces the old one.
    EXPECT_EQ(2, manager.AddFont("System", kFontTrueType, 1)) << "a known name keeps its number";
    EXPECT_EQ(kFontRaster, manager.GetFontEntry(2)->type) << "and its type";
    EXPECT_EQ(1, manager.SubstituteOf(2));
    // A substitute of 0 takes the substitution away again.
    EXPECT_EQ(2, manager.AddFont("System", kFontTrueType, 0));
    EXPECT_EQ(0, manager.SubstituteOf(2));

    char buffer[32];
    // The buffer is filled with a visible character so that a missing null or an unwanted write
    // would show.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(31, manager.CopyFontName(virtualFont, buffer, 32));
    EXPECT_STREQ(longName, buffer);
    std::memset(buffer, 'x', sizeof buffer);
    // With room for 20 bytes, 19 characters and the null are copied, but the answer is still the
    // full length of 31. A caller can tell from this that the name was cut.
    EXPECT_EQ(31, manager.CopyFontName(virtualFont, buffer, 20));
    EXPECT_EQ(19u, std::strlen(buffer));
    EXPECT_EQ(0, std::strncmp(longName, buffer, 19));
    EXPECT_EQ(31, manager.CopyFontName(virtualFont, nullptr, 32)) << "nothing copied, length answered";
    std::memset(buffer, 'x', sizeof buffer);
    // With a size of 0 not even a null is written, as the untouched first byte shows.
    EXPECT_EQ(31, manager.CopyFontName(virtualFont, buffer, 0));
    EXPECT_EQ('x', buffer[0]);
    EXPECT_EQ(0, manager.CopyFontName(99, buffer, 32));
    EXPECT_EQ(0, manager.CopyFontName(0, buffer, 32));
    EXPECT_EQ(nullptr, manager.FontName(0));
    // Three fonts are in the list, so number 4 has no entry and the answer is null.
    EXPECT_EQ(nullptr, manager.GetFontEntry(4));

    // The answer is the length of the name shown: 5 for "Arial", not 31 for the font's own name.
    EXPECT_EQ(5, manager.CopyDisplayName(virtualFont, buffer, 32));
    EXPECT_STREQ("Arial", buffer) << "a substituted font shows as its substitute";
    EXPECT_EQ(6, manager.CopyDisplayName(2, buffer, 32));
    EXPECT_STREQ("System", buffer);

    // A count of 0 searches the whole list; with 1, only font 1 is looked at and System, font 2,
    // is not found.
    EXPECT_EQ(2, manager.MatchFontName("System", 0));
    EXPECT_EQ(0, manager.MatchFontName("System", 1)) << "only the first count fonts";
    EXPECT_EQ(0, manager.MatchFontName("Syste", 0));

    // The first argument selects by substitute: -1 takes a font with any substitute, 0 one
    // without, and another number a font displayed as that one. At this point only font 3 is
    // substituted, by font 1.
    EXPECT_EQ(3, manager.FindSubstitutedFont(-1, 0));
    EXPECT_EQ(1, manager.FindSubstitutedFont(0, 0));
    EXPECT_EQ(2, manager.FindSubstitutedFont(0, 2)) << "the walk starts at the given font";
    EXPECT_EQ(3, manager.FindSubstitutedFont(1, 0));
    EXPECT_EQ(0, manager.FindSubstitutedFont(2, 0));
    // A start past the last font finds nothing.
    EXPECT_EQ(0, manager.FindSubstitutedFont(-1, 4));

    // The font number is the id minus 50100, so 50107 is font 7. Only 50101 to 50199 belong to
    // fonts, and ids outside that answer 0.
    EXPECT_EQ(7, FontManager::FontFromCommand(50107));
    EXPECT_EQ(99, FontManager::FontFromCommand(50199));
    EXPECT_EQ(0, FontManager::FontFromCommand(50200)) << "beyond the Fonts range";
    EXPECT_EQ(0, FontManager::FontFromCommand(50100));
}

class FontProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Gives Arial, System and Courier New the numbers 1, 2 and 3, which the tests use
        // directly.
        Fill(m_manager, {{"Arial", kFontTrueType}, {"System", kFontRaster}, {"Courier New", kFontTrueType}});
        m_manager.SetProfileName(Profile().c_str());
    }
    std::string Profile() const { return m_folder.File("fonts.ini"); }

    TempFolder m_folder;
    FontManager m_manager;
};

TEST_F(FontProfile, ReadingLinesOfTheSection)
{
    // Ghost stands above System and Shadow, so it is already in the list as a virtual font when
    // their lines name it as a substitute.
    WriteSection(Profile(), {
        "Courier New=NONE,300,10,0",      // clamped, not substituted, not in the menu
        "Gone Font=Nowhere,120,80,1",     // not installed, substitute unknown
        "Ghost=Arial",                    // missing numbers: 100, 100, in the menu
        "System=Ghost,90,90,1",           // the substitute is virtual: none
        "Shadow=Ghost,90,90,1",           // not installed, virtual substitute: font 1
        "Arial=arial,100,100,1",          // substitute not found: none
        "=Arial,100,100,1",               // no name: skipped
    });
    ASSERT_TRUE(m_manager.ReadSubstitutions());

    const OVFontEntry* courier = m_manager.GetFontEntry(3);
    // Reading limits both scales to 50 to 200, so 300 becomes 200 and 10 becomes 50.
    EXPECT_EQ(200, courier->widthPercent);
    EXPECT_EQ(50, courier->heightPercent);
    EXPECT_FALSE(courier->IsSubstituted());
    EXPECT_FALSE(courier->IsInFontsMenu());

    const int32_t gone = m_manager.FindFontByName("Gone Font");
    // Fonts that are not installed are appended as virtual fonts in the order of their lines, so
    // the first of them follows the three installed ones as number 4.
    ASSERT_EQ(4, gone);
    EXPECT_EQ(kFontVirtual, m_manager.GetFontEntry(gone)->type);
    // A missing font has to be displayed as something, so an unknown substitute falls back to font
    // 1 instead of to none.
    EXPECT_EQ(1, m_manager.SubstituteOf(gone));
    EXPECT_EQ(120, m_manager.GetFontEntry(gone)->widthPercent);
    EXPECT_EQ(80, m_manager.GetFontEntry(gone)->heightPercent);

    const int32_t ghost = m_manager.FindFontByName("Ghost");
    ASSERT_NE(0, ghost);
    EXPECT_EQ(1, m_manager.SubstituteOf(ghost));
    EXPECT_EQ(100, m_manager.GetFontEntry(ghost)->widthPercent);
    EXPECT_TRUE(m_manager.GetFontEntry(ghost)->IsInFontsMenu());

    // Here the rule for a virtual substitute depends on the font itself: System is installed and
    // can be displayed as it is, while Shadow is missing and falls back to font 1.
    EXPECT_EQ(0, m_manager.SubstituteOf(2)) << "a virtual substitute counts as none";
    EXPECT_EQ(90, m_manager.GetFontEntry(2)->widthPercent);
    EXPECT_EQ(1, m_manager.SubstituteOf(m_manager.FindFontByName("Shadow")));
    // Names are compare with case, so "arial" does not find Arial and the font keeps no
    // substitute.
    EXPECT_EQ(0, m_manager.SubstituteOf(1));
    EXPECT_EQ(0, m_manager.FindFontByName(""));
    // Three installed fonts plus Gone Font, Ghost and Shadow; the line without a name added
    // nothing.
    EXPECT_EQ(6, m_manager.Count());

    FontManager unnamed;
    Fill(unnamed, {{"Arial", kFontTrueType}});
    EXPECT_FALSE(unnamed.ReadSubstitutions()) << "no profile file name";
    EXPECT_FALSE(unnamed.WriteSubstitutions());
}

TEST_F(FontProfile, SelfSubstitutionCountsAsNone)
{
    WriteSection(Profile(), {"Courier New=Courier New,100,100,1"});
    // The font starts with a real substitute, so the 0 below can only come from the line that was
    // read.
    m_manager.AddFont("Courier New", kFontTrueType, 1);
    ASSERT_TRUE(m_manager.ReadSubstitutions());
    EXPECT_EQ(0, m_manager.SubstituteOf(3));
}

TEST_F(FontProfile, WrittenSectionReadsBackTheSame)
{
    // Becomes font 4, displayed as font 3, and gives the section a line whose substitute is not
    // the first font.
    m_manager.AddFont("Virtual One", kFontVirtual, 3);
    OVFontEntry* courier = m_manager.GetFontEntry(3);
    courier->widthPercent = 150;
    courier->heightPercent = 60;
    courier->flags |= OVFontEntry::kInFontsMenu;
    // Enough fonts for a section of more than 2048 bytes.
    for (int i = 0; i < 80; ++i) {
        // A line such as the one for number 10 is 48 characters and a line break, so 80 of them
        // make nearly 4000 bytes.
        const std::string name = "Long Virtual Font Name Number " + std::to_string(i);
        m_manager.AddFont(name.c_str(), kFontVirtual, 1);
    }
    ASSERT_TRUE(m_manager.WriteSubstitutions());
    const std::string written = FileText(Profile());
    EXPECT_GT(written.size(), 2048u);
    // The last value is 0 because Fill sets no menu flags; only Courier New was given one above.
    EXPECT_NE(std::string::npos, written.find("Arial=NONE,100,100,0"));
    EXPECT_NE(std::string::npos, written.find("Courier New=NONE,150,60,1"));
    EXPECT_NE(std::string::npos, written.find("Virtual One=Courier New,100,100,0"));
    EXPECT_NE(std::string::npos, written.find("Long Virtual Font Name Number 79=Arial,100,100,0"));

    FontManager next; // a later run on the same machine
    // Only the installed fonts are listed, so the 81 virtual ones have to come from the profile,
    // in the same order for the numbers to agree.
    Fill(next, {{"Arial", kFontTrueType}, {"System", kFontRaster}, {"Courier New", kFontTrueType}});
    next.SetProfileName(Profile().c_str());
    ASSERT_TRUE(next.ReadSubstitutions());
    ASSERT_EQ(m_manager.Count(), next.Count());
    for (int32_t font = 1; font <= next.Count(); ++font) {
        const OVFontEntry* a = m_manager.GetFontEntry(font);
        const OVFontEntry* b = next.GetFontEntry(font);
        ASSERT_NE(nullptr, b);
        EXPECT_STREQ(m_manager.FontName(font), next.FontName(font));
        EXPECT_EQ(a->type, b->type) << font;
        EXPECT_EQ(m_manager.SubstituteOf(font), next.SubstituteOf(font)) << font;
        EXPECT_EQ(a->widthPercent, b->widthPercent) << font;
        EXPECT_EQ(a->heightPercent, b->heightPercent) << font;
        EXPECT_EQ(a->IsInFontsMenu(), b->IsInFontsMenu()) << font;
    }
}

TEST_F(FontProfile, ALongSectionIsReadWhole)
{
    // About 36000 and 100000 bytes: past the first buffer, and past it
    // several times over.
    for (int fonts : {1200, 3300}) {
        SCOPED_TRACE(fonts);
        std::vector<std::string> lines;
        for (int i = 0; i < fonts; ++i) {
            // With four-digit numbers a line is 29 characters and a null, so 1200 lines give about
            // 36000 bytes and 3300 about 99000. The height of 120 differs from the default of 100,
            // which a line cut short would leave.
            lines.push_back("Long Font " + std::to_string(i) + "=NONE,100,120,1");
        }
        WriteSection(Profile(), lines);
        FontManager manager;
        Fill(manager, {{"Arial", kFontTrueType}, {"System", kFontRaster}, {"Courier New", kFontTrueType}});
        manager.SetProfileName(Profile().c_str());
        ASSERT_TRUE(manager.ReadSubstitutions());
        ASSERT_EQ(3 + fonts, manager.Count());
        const std::string last = "Long Font " + std::to_string(fonts - 1);
        const int32_t font = manager.FindFontByName(last.c_str());
        // Fonts are appended in the order of their lines, so the last line must be the last font.
        ASSERT_EQ(manager.Count(), font) << "the last line of the section is read too";
        EXPECT_EQ(120, manager.GetFontEntry(font)->heightPercent) << "and read whole";
    }
}

TEST_F(FontProfile, NamesNeverPlantLinesOrSectionsInTheProfile)
{
    // Fonts may come with any name: from another machine's document, or
    // from this machine's list.
    m_manager.AddFont("Evil\r\n[OVAppPrefs]\r\nOpenNewDoc=C:\\evil.ovt", kFontVirtual, 1);
    // Written as it stands, this name would begin a line with a bracket and be taken for a section
    // header.
    m_manager.AddFont("[OVAppPrefs]", kFontVirtual, 1);
    // An ordinary name that happens to be a setting's key; it has to be stored and read back like
    // any other.
    m_manager.AddFont("OpenNewDoc", kFontVirtual, 0);
    // A name that begins with a backslash of its own must come back with that backslash, neither
    // lost nor doubled.
    m_manager.AddFont("\\Escaped Already", kFontVirtual, 3);
    m_manager.AddFont("  [Blank First]", kFontVirtual, 0);
    // Values other than the default let the check after reading tell a restored entry from a newly
    // made one.
    m_manager.GetFontEntry(m_manager.FindFontByName("[OVAppPrefs]"))->widthPercent = 150;
    m_manager.GetFontEntry(m_manager.FindFontByName("Courier New"))->heightPercent = 70;
    ASSERT_TRUE(m_manager.WriteSubstitutions());

    const std::string written = FileText(Profile());
    EXPECT_EQ(std::string::npos, written.find("Evil"));
    size_t headers = 0;
    // Goes through the file line by line, splitting at either line break character. A pair of them
    // yields an empty line in between, which the header test passes over.
    for (size_t at = 0; at < written.size();) {
        size_t end = written.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            end = written.size();
        }
        const std::string line = written.substr(at, end - at);
        // Adds 1 for a line that starts with a bracket; the manager's own section should be the
        // only one.
        headers += !line.empty() && line[0] == '[';
        EXPECT_NE(0u, line.find("OpenNewDoc=C:")) << line;
        at = end + 1;
    }
    EXPECT_EQ(1u, headers) << written;
    char value[64] = "";
    // Reads the setting through the profile calls, as a program looking for its preferences would,
    // and expects the empty default.
    GetPrivateProfileStringA("OVAppPrefs", "OpenNewDoc", "", value, sizeof value, Profile().c_str());
    EXPECT_STREQ("", value);

    FontManager next; // the next run reads back every name it wrote
    Fill(next, {{"Arial", kFontTrueType}, {"System", kFontRaster}, {"Courier New", kFontTrueType}});
    next.SetProfileName(Profile().c_str());
    ASSERT_TRUE(next.ReadSubstitutions());
    const int32_t section = next.FindFontByName("[OVAppPrefs]");
    ASSERT_NE(0, section);
    // The scale and the substitute return with the name, so the line was read as one entry and not
    // split at the bracket.
    EXPECT_EQ(150, next.GetFontEntry(section)->widthPercent);
    EXPECT_EQ(1, next.SubstituteOf(section));
    EXPECT_NE(0, next.FindFontByName("OpenNewDoc"));
    const int32_t escaped = next.FindFontByName("\\Escaped Already");
    ASSERT_NE(0, escaped);
    EXPECT_EQ(3, next.SubstituteOf(escaped));
    EXPECT_EQ(70, next.GetFontEntry(3)->heightPercent);
    EXPECT_EQ(0, next.FindFontByName("Evil"));
    // The count also covers the name with leading blanks, which is not looked up by itself.
    EXPECT_EQ(m_manager.Count() - 1, next.Count()) << "only the font with line breaks is not remembered";
}

TEST(FontTable, WrittenInOneOrderAndReadInAnother)
{
    FontManager writer;
    Fill(writer, {{"Arial", kFontTrueType}, {"System", kFontRaster}, {"Alpha", kFontTrueType},
                  {"Beta", kFontTrueType}});
    TableStream stream;
    // The count takes 4 bytes, and each record the length of its name plus 5: one for the null and
    // four for the number.
    EXPECT_EQ(4 + (5 + 5) + (6 + 5) + (5 + 5) + (4 + 5), writer.WriteFontTable(stream.Get()));

    FontManager reader;
    Fill(reader, {{"Beta", kFontTrueType}, {"Arial", kFontTrueType}, {"System", kFontRaster}});
    VIDMapper mapper;
    ASSERT_TRUE(mapper.Init());
    // No seek stands between writing and reading, so the two calls settle the stream position
    // between themselves.
    ASSERT_TRUE(reader.ReadFontTable(stream.Get(), &mapper));
    // The mapper is asked with the writer's number and answers with the reader's: Arial is 1 there
    // and 2 here, Beta is 4 there and 1 here.
    EXPECT_EQ(2u, mapper.Map(1));
    EXPECT_EQ(3u, mapper.Map(2));
    EXPECT_EQ(4u, mapper.Map(3)) << "Alpha is missing here and becomes a new font";
    EXPECT_EQ(1u, mapper.Map(4));
    EXPECT_STREQ("Alpha", reader.FontName(4));
    EXPECT_EQ(kFontVirtual, reader.GetFontEntry(4)->type);
    // A font created from a table is displayed as font 1, like a missing font from the profile.
    EXPECT_EQ(1, reader.SubstituteOf(4));
    EXPECT_EQ(4, reader.Count());
}

TEST(FontTable, TravelsThroughTheDocumentsCompoundFileStream)
{
    TempFolder folder;
    const std::string path = folder.File("fonts.ov2");
    // Widening character by character is right only for plain ASCII paths.
    std::wstring widePath(path.begin(), path.end());
    VComPtr<IStorage> storage;
    ASSERT_EQ(S_OK, StgCreateDocfile(widePath.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                     storage.Put()));

    FontManager writer;
    Fill(writer, {{"Arial", kFontTrueType}, {"System", kFontRaster}, {"Gamma", kFontTrueType}});
    VOleFile* out = new VOleFile();
    ASSERT_TRUE(out->InitOnStorage(storage.Get(), L"OVFontInfo", false));
    ASSERT_TRUE(out->Open(VStream::kWrite));
    EXPECT_EQ(4 + 10 + 11 + 10, writer.WriteFontTable(out));
    // The stream is released before it is opened again for reading, as a compound file does not
    // give out the same stream twice at once.
    out->Release();

    FontManager reader;
    Fill(reader, {{"Gamma", kFontTrueType}, {"Arial", kFontTrueType}, {"System", kFontRaster}});
    VOleFile* in = new VOleFile();
    ASSERT_TRUE(in->InitOnStorage(storage.Get(), L"OVFontInfo", false));
    ASSERT_TRUE(in->Open(VStream::kRead));
    // The reader sees exactly the 35 bytes written: 4 for the count and 10, 11 and 10 for the
    // records.
    EXPECT_EQ(35u, in->GetSize());
    VIDMapper mapper;
    ASSERT_TRUE(mapper.Init());
    EXPECT_TRUE(reader.ReadFontTable(in, &mapper));
    in->Release();
    EXPECT_EQ(2u, mapper.Map(1));
    EXPECT_EQ(3u, mapper.Map(2));
    EXPECT_EQ(1u, mapper.Map(3));
    EXPECT_EQ(3, reader.Count()) << "every name was known";
}

TEST(FontTable, AnotherMachinesNumbersMapOntoOurs)
{
    TableStream stream;
    // The table is written by hand so that its numbers, 7 and 9, fit neither their order nor a
    // list of two fonts.
    stream->WriteLong(2);
    stream.Record(7, "Missing Here");
    stream.Record(9, "Arial");

    FontManager reader;
    Fill(reader, {{"Arial", kFontTrueType}, {"System", kFontRaster}});
    VIDMapper mapper;
    ASSERT_TRUE(mapper.Init());
    ASSERT_TRUE(reader.ReadFontTable(stream.Get(), &mapper));
    EXPECT_EQ(1u, mapper.Map(9));
    // The missing font comes first in the table and is appended behind the two known ones, as font
    // 3.
    EXPECT_EQ(3u, mapper.Map(7));
    EXPECT_STREQ("Missing Here", reader.FontName(3));
    EXPECT_EQ(1, reader.SubstituteOf(3));
    EXPECT_EQ(5u, mapper.Map(5)) << "numbers the table does not hold pass unchanged";
}

TEST(FontTable, DamagedTablesAreRefusedWhereTheyGoWrong)
{
    // One damaged table: the count it claims, the complete records it holds, and whether a broken
    // one follows.
    struct Case {
        const char* what;
        uint32_t count;
        std::vector<std::pair<uint32_t, std::string>> records;
        bool tail; // an unterminated name after the records
    };
    const Case cases[] = {
        {"count beyond the records", 1000, {{4, "Arial"}}, false},
        {"unterminated name", 2, {{4, "Arial"}}, true},
        {"empty name", 2, {{4, "Arial"}, {5, ""}}, false},
        {"line breaks in a name", 2, {{4, "Arial"}, {5, "Evil\r\nOpenNewDoc=C:\\evil.ovt"}}, false},
        {"tab in a name", 2, {{4, "Arial"}, {5, "Tab\tFace"}}, false},
        {"delete in a name", 2, {{4, "Arial"}, {5, "Del\x7F"}}, false},
    };
    for (const Case& c : cases) {
        TableStream stream;
        stream->WriteLong(c.count);
        for (const auto& record : c.records) {
            stream.Record(record.first, record.second.c_str());
        }
        if (c.tail) {
            stream->WriteLong(6);
            // Seven bytes are the letters without the null, so the search for the end of the name
            // runs into the end of the data.
            stream->Write("Unended", 7);
        }
        // Without the cut, bytes remaining in the memory block could supply the missing null or a
        // further record.
        stream.Cut();

        FontManager reader;
        // Arial is font 2 here, so mapping 4 to 2 proves that the good first record was processed
        // before the table was refused.
        Fill(reader, {{"System", kFontRaster}, {"Arial", kFontTrueType}});
        VIDMapper mapper;
        ASSERT_TRUE(mapper.Init());
        EXPECT_FALSE(reader.ReadFontTable(stream.Get(), &mapper)) << c.what;
        EXPECT_EQ(2u, mapper.Map(4)) << c.what << ": the mappings made so far stay";
        // The name that caused the refusal was not added as a font.
        EXPECT_EQ(2, reader.Count()) << c.what;
    }

    FontManager reader;
    Fill(reader, {{"Arial", kFontTrueType}, {"System", kFontRaster}});
    VIDMapper mapper;
    ASSERT_TRUE(mapper.Init());
    TableStream empty;
    // Two bytes are too few even for the count at the start of a table.
    empty->SetSize(2);
    EXPECT_FALSE(reader.ReadFontTable(empty.Get(), &mapper));
    EXPECT_FALSE(reader.ReadFontTable(nullptr, &mapper));
}

// A memory stream whose reads deliver one byte less than asked for, as a
// damaged or truncated stream does while its size says more.
class OneByteShortStream : public VMemoryHandle {
public:
    // Only reads are shortened; writes and other operations pass through, so the test can fill the
    // stream normally.
    uint32_t DoOperation(VStreamOp op, void* buffer, uint32_t count) override
    {
        // The test for zero keeps the unsigned count from wrapping round to its largest value.
        if (op == VStreamOp::ReadBytes && count > 0) {
            --count;
        }
        return VMemoryHandle::DoOperation(op, buffer, count);
    }
};

TEST(FontTable, AStreamThatDeliversOneByteShortIsRefused)
{
    // The whole stream is the control: the same bytes are accepted when they all arrive, so the
    // refusal comes from the missing one.
    for (bool shortByOne : {false, true}) {
        SCOPED_TRACE(shortByOne ? "one byte short" : "whole");
        VMemoryHandle* stream = shortByOne ? new OneByteShortStream() : new VMemoryHandle();
        ASSERT_TRUE(stream->Init(0, false));
        ASSERT_NE(0u, stream->Open(VStream::kReadWrite));
        stream->WriteLong(2);
        stream->WriteLong(7);
        // The lengths include the null: 12 letters and one byte here, 5 and one for Arial.
        stream->Write("Missing Here", 13);
        stream->WriteLong(9);
        stream->Write("Arial", 6);

        FontManager reader;
        Fill(reader, {{"Arial", kFontTrueType}, {"System", kFontRaster}});
        VIDMapper mapper;
        ASSERT_TRUE(mapper.Init());
        EXPECT_EQ(!shortByOne, reader.ReadFontTable(stream, &mapper));
        // Unlike a table with a bad record, one that arrives short leaves no mapping at all, so 7
        // and 9 come back unchanged.
        EXPECT_EQ(shortByOne ? 7u : 3u, mapper.Map(7));
        EXPECT_EQ(shortByOne ? 9u : 1u, mapper.Map(9));
        EXPECT_EQ(shortByOne ? 2 : 3, reader.Count()) << "nothing of a table that did not arrive whole";
        stream->Release();
    }
}

TEST(FontTable, ATableOfCountlessUnknownNamesIsRefused)
{
    TableStream stream;
    // More than the 1024 new fonts that one table may add, so reading has to stop part of the way.
    const uint32_t names = 1100;
    stream->WriteLong(names);
    for (uint32_t i = 0; i < names; ++i) {
        char name[32];
        wsprintfA(name, "Unknown Face %lu", static_cast<unsigned long>(i));
        stream.Record(i + 1, name);
    }

    FontManager reader;
    Fill(reader, {{"Arial", kFontTrueType}, {"System", kFontRaster}});
    VIDMapper mapper;
    ASSERT_TRUE(mapper.Init());
    EXPECT_FALSE(reader.ReadFontTable(stream.Get(), &mapper));
    // The two fonts of the list and the 1024 added before the limit make 1026; the refusal does
    // not take them out again.
    EXPECT_EQ(2 + 1024, reader.Count()) << "the names before the limit stay mapped";
    EXPECT_EQ(3u, mapper.Map(1));
}

class FontsMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        HMENU bar = CreateMenu();
        AppendMenuA(bar, MF_STRING, 1, "&File");
        AppendMenuA(bar, MF_STRING, 2, "&Edit");
        // Format is the third item of the bar and Fonts the third item of Format, which is where
        // the manager looks. Fonts starts as a plain item here, so the manager has to turn it into
        // a pop-up itself.
        m_format = CreatePopupMenu();
        AppendMenuA(m_format, MF_STRING, 10, "&Text...");
        AppendMenuA(m_format, MF_STRING, 11, "&Size");
        AppendMenuA(m_format, MF_STRING, 12, "&Fonts");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_format), "F&ormat");
        m_window = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, bar,
                                   GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, m_window);
    }
    // Destroying the window destroys its menu bar and the pop-ups attached to it.
    void TearDown() override { DestroyWindow(m_window); }

    // Gives the id and text of each item in menu order. GetSubMenu answers null while Fonts is
    // still a plain item, and the list is then empty.
    std::vector<std::pair<UINT, std::string>> Items()
    {
        std::vector<std::pair<UINT, std::string>> items;
        HMENU fonts = GetSubMenu(m_format, 2);
        for (int i = 0; fonts && i < GetMenuItemCount(fonts); ++i) {
            char text[64] = "";
            GetMenuStringA(fonts, UINT(i), text, sizeof text, MF_BYPOSITION);
            items.emplace_back(GetMenuItemID(fonts, i), text);
        }
        return items;
    }

    HWND m_window = nullptr;
    HMENU m_format = nullptr;
};

TEST_F(FontsMenu, BuiltFromTheFlaggedFontsOfTheMenuSpan)
{
    FontManager manager;
    ASSERT_TRUE(manager.InitLists());
    // Forty fonts reach past the 32 that building the menu covers, and leaving out font 2 shows
    // that the flag counts too.
    for (int i = 1; i <= 40; ++i) {
        const std::string name = "Face " + std::to_string(i);
        ASSERT_EQ(i, manager.AddFont(name.c_str(), kFontTrueType, 0));
        if (i != 2) {
            manager.GetFontEntry(i)->flags |= OVFontEntry::kInFontsMenu;
        }
    }
    manager.SetMainWindow(m_window);
    EXPECT_EQ(0, manager.MenuCommand());
    ASSERT_TRUE(manager.BuildFontMenu(32150));
    EXPECT_EQ(32150, manager.MenuCommand()) << "the command start-up gives is kept";

    const auto items = Items();
    // Of fonts 1 to 32 only font 2 is left out, which makes 31 items. The ids keep the gap: the
    // second item is 50103, because an id follows the font number and not the position.
    ASSERT_EQ(31u, items.size()) << "fonts 1 and 3 to 32: the menu span, font 2 not flagged";
    EXPECT_EQ(50101u, items[0].first);
    EXPECT_EQ("Face 1", items[0].second);
    EXPECT_EQ(50103u, items[1].first);
    EXPECT_EQ(50132u, items.back().first);
    char text[64] = "";
    GetMenuStringA(m_format, 2, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&Fonts", text) << "the item keeps its text when it becomes a pop-up";

    // The span limits only the building of the menu; a single font past it can still be added,
    // here with the id 50140.
    EXPECT_TRUE(manager.AddFontMenuItem(40));
    EXPECT_EQ(50140u, Items().back().first) << "appended to the existing pop-up";
    EXPECT_EQ(GetSubMenu(m_format, 2), manager.FontsMenu());
    EXPECT_FALSE(manager.AddFontMenuItem(41)) << "no such font";
}

TEST_F(FontsMenu, NoFontGetsAnIdBeyondTheFontsRange)
{
    FontManager manager;
    ASSERT_TRUE(manager.InitLists());
    // Two fonts more than there are menu ids, to test the last usable number and both beyond it.
    for (int i = 1; i <= 101; ++i) {
        const std::string name = "Face " + std::to_string(i);
        ASSERT_EQ(i, manager.AddFont(name.c_str(), kFontTrueType, 0));
    }
    manager.SetMainWindow(m_window);
    // BuildFontMenu has not been called here, so this call also has to create the pop-up before it
    // can add the item.
    EXPECT_TRUE(manager.AddFontMenuItem(99));
    EXPECT_FALSE(manager.AddFontMenuItem(100)) << "50200 belongs to another command";
    EXPECT_FALSE(manager.AddFontMenuItem(101));
    const auto items = Items();
    // The refused fonts left nothing in the menu, not even an item without a usable id.
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(50199u, items[0].first);

    FontManager windowless;
    Fill(windowless, {{"Arial", kFontTrueType}, {"System", kFontRaster}});
    windowless.GetFontEntry(1)->flags |= OVFontEntry::kInFontsMenu;
    // The flagged font shows that the missing window is the reason nothing is built, and this
    // counts as success, not failure.
    EXPECT_TRUE(windowless.BuildFontMenu(32150)) << "no main window: nothing to fill";
    EXPECT_EQ(nullptr, windowless.FontsMenu());
}
