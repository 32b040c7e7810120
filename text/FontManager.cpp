/*
 * Keeps the session's numbered list of fonts and translates between font names, font numbers,
 * document font tables, profile lines and menu commands. CreateFontManager runs the start-up
 * sequence: the lists are made, the installed families are enumerated into them, fonts 1 and 2 are
 * put in place, and the profile section is laid over the result. Names live in a memory pool,
 * entries in a list, and a hash map leads from a name to its number; the three have to agree after
 * each insertion or swap. Reading a document adds names this machine lacks as virtual fonts and
 * records how the stored numbers map to the session's. DestroyFontManager writes the settings back
 * before the lists go.
 */
#include "text/FontManager.h"

#include "foundation/VIDMapper.h"
#include "foundation/VList.h"
#include "foundation/VMemoryPool.h"
#include "foundation/VStream.h"
#include "resources/resource.h"
#include "text/TEFontCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Set only once Init has succeeded and cleared before the manager is released, so GetFontManager
// answers null outside that span and callers must allow for it.
FontManager* g_fontManager = nullptr;

const char kSection[] = "OVFontInfo";
const char kArial[] = "Arial";
const char kSystem[] = "System";
const uint32_t kSectionReadSize = 0x7FFF;
// The section is read again into a larger buffer until it fits; a profile
// section beyond this is not ours and is read only as far as it goes.
const uint32_t kLargestSectionRead = 0x1000000;
const uint32_t kSectionGrowBy = 2048;
// A profile key that would begin with this or with a section bracket is
// written with this in front, and read back without it.
const char kProfileEscape = '\\';
// About 16 MB. ReadFontTable checks the stream's size against this before it allocates a buffer of
// that size.
const uint32_t kLargestFontTable = 0xFFFFFF;
// A document names the fonts it used; far more unknown names than any machine
// has fonts means the table is damaged. The cap also keeps one file from
// filling the session's font list.
const uint32_t kMostFontsAddedFromTable = 1024;

// The entry holds only a handle to its name, so the manager is needed to reach the characters. The
// cheap length test comes first; the bytes must then match exactly, upper and lower case included.
bool SameName(const OVFontEntry& entry, const char* name, size_t length, const FontManager& manager,
              int32_t font)
{
    if (entry.nameLength != length) {
        return false;
    }
    const char* stored = manager.FontName(font);
    return stored && std::memcmp(stored, name, length) == 0;
}

// Control characters (line breaks among them) have no place in a font name:
// written to the profile they would start lines of their own.
bool HasControlCharacter(const char* text)
{
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if (*c < 0x20 || *c == 0x7F) {
            return true;
        }
    }
    return false;
}

// A key the profile would take for a section header (or for an escaped
// key) once its leading blanks are dropped gets the escape in front.
bool NeedsProfileEscape(const char* name)
{
    while (*name == ' ' || *name == '\t') {
        ++name;
    }
    return *name == '[' || *name == kProfileEscape;
}

} // namespace

// The fields are emptied before the lists are released, so from that point Count() gives 0 and the
// look-ups find nothing instead of reaching into lists that are going away.
void FontManager::Release()
{
    VList* fonts = m_fonts;
    VMemoryPool* names = m_names;
    m_fonts = nullptr;
    m_names = nullptr;
    m_numbers.clear();
    if (fonts) {
        fonts->Release();
    }
    if (names) {
        names->Release();
    }
    VObject::Release();
}

// Makes both lists or neither: nothing is stored in the manager until both have been initialised,
// and a failure half-way releases what was made. A call when lists already exist changes nothing
// and answers true.
bool FontManager::InitLists()
{
    if (m_fonts || m_names) {
        return true;
    }
    VMemoryPool* names = nullptr;
    VList* fonts = nullptr;
    try {
        names = new VMemoryPool();
        fonts = new VList();
    } catch (const std::bad_alloc&) {
        if (names) {
            names->Release();
        }
        return false;
    }
    if (!names->Init(8192, 32) || !fonts->Init(sizeof(OVFontEntry), 5, 5)) {
        fonts->Release();
        names->Release();
        return false;
    }
    Adopt(names);
    Adopt(fonts);
    m_names = names;
    m_fonts = fonts;
    return true;
}

// GDI hands back in `data` the manager pointer that Init passed in. Returning 1 keeps the
// enumeration going; 0 would end it at this font.
int CALLBACK FontEnumProc(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD fontType, LPARAM data)
{
    FontManager* manager = reinterpret_cast<FontManager*>(data);
    if (manager && logFont) {
        manager->AddEnumeratedFont(logFont->lfFaceName, fontType);
    }
    return 1;
}

// The type bits are tested in a fixed order, so a font reported as both TrueType and device counts
// as TrueType, and one with none of the bits is a vector font. A family reported twice keeps its
// first type, because AddFont changes only the substitute of a name it knows.
void FontManager::AddEnumeratedFont(const char* faceName, DWORD fontType)
{
    int32_t type = kFontVector;
    if (fontType & RASTER_FONTTYPE) {
        type = kFontRaster;
    } else if (fontType & TRUETYPE_FONTTYPE) {
        type = kFontTrueType;
    } else if (fontType & DEVICE_FONTTYPE) {
        type = kFontPrinter;
    }
    AddFont(faceName, type, 0);
}

// The order of the steps matters. Ordering moves fonts to other numbers, so it has to be finished
// before the profile is read, which stores font numbers as substitutes. Without a screen context
// nothing is enumerated, and OrderFonts then fails for want of a font 1.
bool FontManager::Init()
{
    if (!InitLists()) {
        return false;
    }
    HDC screen = GetDC(nullptr);
    if (screen) {
        EnumFontFamiliesA(screen, nullptr, reinterpret_cast<FONTENUMPROCA>(FontEnumProc),
                          reinterpret_cast<LPARAM>(this));
        ReleaseDC(nullptr, screen);
    }
    for (int32_t font = FirstFont(); font; font = NextFont(font)) {
        OVFontEntry* entry = EntryAt(font);
        if (!entry || !entry->IsComplete()) {
            return false;
        }
        // This is only the starting choice: a profile line read below can add a font of another
        // type to the menu or take a TrueType font out.
        if (entry->type == kFontTrueType) {
            entry->flags |= OVFontEntry::kInFontsMenu;
        }
    }
    if (!OrderFonts()) {
        return false;
    }
    // The result is ignored on purpose of the sequence: without a profile name the census alone is
    // enough to start with.
    ReadSubstitutions();
    return true;
}

// Works by swapping, so the other fonts keep their numbers. With Courier, System, Arial as fonts 1
// to 3, Arial is found at 3 and swapped with 1, giving Arial, System, Courier; font 2 is then
// already right. At least two complete entries are required, but neither name has to be present: a
// position for which nothing suitable is found stays as it is.
bool FontManager::OrderFonts()
{
    const OVFontEntry* first = GetFontEntry(1);
    if (!first) {
        return false;
    }
    const size_t arialLength = std::strlen(kArial);
    if (!SameName(*first, kArial, arialLength, *this, 1)) {
        int32_t trueType = 0;
        int32_t arial = 0;
        for (int32_t font = 2; font <= Count(); ++font) {
            const OVFontEntry* entry = GetFontEntry(font);
            if (!entry) {
                return false;
            }
            if (SameName(*entry, kArial, arialLength, *this, font)) {
                arial = font;
                break;
            }
            // Remembers the first TrueType font as a fallback while the search for Arial goes on;
            // a later Arial still wins.
            if (!trueType && entry->type == kFontTrueType) {
                trueType = font;
            }
        }
        if (arial) {
            SwapEntries(1, arial);
        } else if (trueType) {
            SwapEntries(1, trueType);
        }
    }

    // Fetched only after the first swap, which may have changed what stands here: if Arial was
    // font 2, the former font 1 is now in this place.
    const OVFontEntry* second = GetFontEntry(2);
    if (!second) {
        return false;
    }
    const size_t systemLength = std::strlen(kSystem);
    if (!SameName(*second, kSystem, systemLength, *this, 2)) {
        for (int32_t font = 3; font <= Count(); ++font) {
            const OVFontEntry* entry = GetFontEntry(font);
            if (!entry) {
                return false;
            }
            if (SameName(*entry, kSystem, systemLength, *this, font)) {
                SwapEntries(2, font);
                break;
            }
        }
    }
    return true;
}

// Exchanges the whole entries, name handles and flags included, then points the name map at the
// new places. Substitute numbers held by other entries are not adjusted, so swapping belongs
// before substitutes are assigned, as in Init.
void FontManager::SwapEntries(int32_t a, int32_t b)
{
    OVFontEntry* first = EntryAt(a);
    OVFontEntry* second = EntryAt(b);
    if (first && second && first != second) {
        std::swap(*first, *second);
        // The names now stand at each other's places.
        for (const int32_t font : {a, b}) {
            if (const char* name = FontName(font)) {
                m_numbers[name] = font;
            }
        }
    }
}

int32_t FontManager::Count() const
{
    return m_fonts ? int32_t(m_fonts->GetCount()) : 0;
}

// Font numbers start at 1, so 0 can mean "no font" throughout. Unlike GetFontEntry this also
// returns incomplete entries. The pointer leads into the list's own storage and should not be kept
// across an AddFont.
OVFontEntry* FontManager::EntryAt(int32_t font) const
{
    if (!m_fonts || font < 1 || font > Count()) {
        return nullptr;
    }
    return static_cast<OVFontEntry*>(m_fonts->ElementAt(uint32_t(font)));
}

OVFontEntry* FontManager::GetFontEntry(int32_t font) const
{
    OVFontEntry* entry = EntryAt(font);
    return entry && entry->IsComplete() ? entry : nullptr;
}

// The text ends in a zero because AddFont stores the terminator with the name. Null means there is
// no complete entry under this number.
const char* FontManager::FontName(int32_t font) const
{
    const OVFontEntry* entry = GetFontEntry(font);
    if (!entry || !m_names) {
        return nullptr;
    }
    return static_cast<const char*>(m_names->LockHandle(entry->name));
}

// Returns the length of the full name even when the buffer holds less, so a caller can detect a
// cut. "Arial" into a buffer of 5 gives "Aria" and the answer 5. With a null buffer only the
// length is reported.
int16_t FontManager::CopyFontName(int32_t font, char* buffer, int32_t size) const
{
    const OVFontEntry* entry = GetFontEntry(font);
    const char* name = FontName(font);
    if (!entry || !name) {
        if (buffer && size > 0) {
            buffer[0] = 0;
        }
        return 0;
    }
    if (buffer && size > 0) {
        const int32_t copied = std::min<int32_t>(entry->nameLength, size - 1);
        std::memcpy(buffer, name, size_t(copied));
        buffer[copied] = 0;
    }
    return int16_t(entry->nameLength);
}

// The flag decides, not the number: a substitute value in an entry without the flag is reported as
// 0. Code that changes one must change the other.
int32_t FontManager::SubstituteOf(int32_t font) const
{
    const OVFontEntry* entry = GetFontEntry(font);
    return entry && entry->IsSubstituted() ? entry->substitute : 0;
}

// Follows one step only: if the substitute is itself substituted, its own name is still the one
// copied.
int16_t FontManager::CopyDisplayName(int32_t font, char* buffer, int32_t size) const
{
    const int32_t substitute = SubstituteOf(font);
    return CopyFontName(substitute ? substitute : font, buffer, size);
}

int32_t FontManager::FindFontByName(const char* name) const
{
    return name ? MatchFontName(name, 0) : 0;
}

// A positive `count` limits the match to the first that many fonts: with count 3, a name held by
// font 5 gives 0. Zero or less searches the whole list. The comparison is exact, case included.
int32_t FontManager::MatchFontName(const char* name, int32_t count) const
{
    if (!name) {
        return 0;
    }
    const auto found = m_numbers.find(name);
    if (found == m_numbers.end()) {
        return 0;
    }
    const int32_t font = found->second;
    const int32_t last = count > 0 ? std::min(count, Count()) : Count();
    // Only a complete entry is handed out.
    return font <= last && GetFontEntry(font) ? font : 0;
}

// A name already listed is not added again: its substitute is replaced, its type stays, and its
// number is returned. A new name needs a list entry, a pool block and a map record; when a later
// step fails, the earlier ones are undone so that the three stay in agreement. The answer 0 means
// nothing was added.
int32_t FontManager::AddFont(const char* name, int32_t type, int32_t substitute)
{
    // An empty name would make an incomplete entry, which ends every walk
    // over the list: refuse it.
    if (!m_fonts || !m_names || !name || !name[0]) {
        return 0;
    }
    const size_t length = std::strlen(name);
    // The entry keeps the length in 16 bits, so 65535 characters is the most it can describe.
    if (length > 0xFFFF) {
        return 0;
    }
    if (const int32_t known = FindFontByName(name)) {
        OVFontEntry* entry = GetFontEntry(known);
        if (entry) {
            entry->substitute = substitute;
            if (substitute) {
                entry->flags |= OVFontEntry::kSubstituted;
            } else {
                entry->flags &= uint8_t(~OVFontEntry::kSubstituted);
            }
            FontSettingsChanged();
        }
        return known;
    }

    const uint32_t index = m_fonts->Insert(0);
    OVFontEntry* entry = index ? static_cast<OVFontEntry*>(m_fonts->ElementAt(index)) : nullptr;
    if (!entry) {
        return 0;
    }
    *entry = OVFontEntry();
    entry->widthPercent = 100;
    entry->heightPercent = 100;
    entry->number = int32_t(index);
    entry->type = type;
    entry->substitute = substitute;
    if (substitute) {
        entry->flags |= OVFontEntry::kSubstituted;
    }
    entry->nameLength = uint16_t(length);

    const uint32_t block = m_names->NewHandle(uint32_t(length + 1), 0);
    char* stored = block ? static_cast<char*>(m_names->LockHandle(block)) : nullptr;
    if (!stored) {
        if (block) {
            m_names->DisposeHandle(block);
        }
        m_fonts->Remove(index);
        return 0;
    }
    std::memcpy(stored, name, length + 1);
    try {
        // Building the key and inserting it can both run out of memory, hence the undoing of the
        // block and the entry below.
        m_numbers.emplace(std::string(name, length), int32_t(index));
    } catch (const std::bad_alloc&) {
        m_names->DisposeHandle(block);
        m_fonts->Remove(index);
        return 0;
    }
    // The list may have moved while the pool grew; reach the entry again.
    entry = static_cast<OVFontEntry*>(m_fonts->ElementAt(index));
    entry->name = block;
    return int32_t(index);
}

// `value` selects the question: -1 finds a font with any substitute, 0 one without, and another
// number a font drawn with that one. The search includes `start` itself, so a caller continues
// from NextFont of the last find. It must stop when that gives 0, since a start of 0 begins again
// at the first font.
int32_t FontManager::FindSubstitutedFont(int32_t value, int32_t start) const
{
    for (int32_t font = start > 0 ? start : FirstFont(); font && font <= Count(); font = NextFont(font)) {
        const OVFontEntry* entry = GetFontEntry(font);
        if (!entry) {
            return 0;
        }
        const bool substituted = entry->IsSubstituted();
        if (value == -1) {
            if (substituted && entry->substitute) {
                return font;
            }
        } else if (value == 0) {
            if (!substituted) {
                return font;
            }
        } else if (substituted && entry->substitute == value) {
            return font;
        }
    }
    return 0;
}

// The table is a 4-byte count, then for each font its 4-byte number and its name with the
// terminating zero. With only font 3, "Arial", marked, that is 4 + 4 + 6 = 14 bytes, which is also
// the return value. `used` is indexed by font number, so it needs Count() + 1 elements to cover
// the last font; numbers past its end are left out.
int32_t FontManager::WriteFontTable(VStream* stream, const std::vector<uint8_t>* used) const
{
    if (!stream) {
        return 0;
    }
    auto written = [used](int32_t font) { return !used || (size_t(font) < used->size() && (*used)[size_t(font)]); };
    int32_t count = 0;
    // The fonts are counted in a pass of their own because the count goes first in the stream.
    // Both passes must use the same test, or the reader would expect a different number of names.
    for (int32_t font = FirstFont(); font; font = NextFont(font)) {
        if (written(font)) {
            ++count;
        }
    }
    int32_t bytes = stream->WriteLong(uint32_t(count)) ? 4 : 0;
    for (int32_t font = FirstFont(); font; font = NextFont(font)) {
        if (!written(font)) {
            continue;
        }
        const OVFontEntry* entry = EntryAt(font);
        const char* name = FontName(font);
        const char* text = name ? name : "";
        const uint32_t length = name ? entry->nameLength : 0;
        if (stream->WriteLong(uint32_t(font))) {
            bytes += 4;
        }
        // An unavailable name still writes its single zero byte, so the record keeps its shape and
        // the count stays true.
        bytes += int32_t(stream->Write(text, length + 1));
    }
    return bytes;
}

// Reads the whole stream from its start and, for each stored font number, records in the mapper
// the session's number for the same name. If the table says 7 for "Arial" and Arial is font 1
// here, 7 maps to 1. Unknown names join the list as virtual fonts, and fonts added before a
// failure stay there too.
bool FontManager::ReadFontTable(VStream* stream, VIDMapper* mapper)
{
    if (!stream || !mapper) {
        return false;
    }
    const uint32_t size = stream->GetSize();
    if (size < 4 || size > kLargestFontTable) {
        return false;
    }
    std::vector<char> block;
    try {
        block.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    stream->SetPosition(0);
    if (stream->Read(block.data(), size) != size) {
        return false;
    }

    // Every count and name is checked against the block, so a damaged table
    // is refused where it goes wrong, keeping the mappings made before.
    auto readLong = [&](size_t at) {
        // Copied byte by byte because names of varying length leave the numbers at unaligned
        // positions. Streams of the other byte order are reversed here.
        uint32_t value;
        std::memcpy(&value, block.data() + at, 4);
        if (stream->GetByteSwap()) {
            VStream::ReverseBytes(&value, 4);
        }
        return value;
    };
    const uint32_t count = readLong(0);
    size_t at = 4;
    uint32_t added = 0;
    // Room for the names at once: a list grown five entries at a time
    // would be copied again and again while a large table is added.
    const uint32_t room = std::min<uint32_t>(std::min<uint32_t>(count, uint32_t(size / 5)), kMostFontsAddedFromTable);
    // A record takes at least 5 bytes, 4 for the number and 1 for an empty name's zero, so the
    // block's size limits the room whatever the count claims. A 104-byte table claiming a million
    // fonts reserves room for 20.
    if (m_fonts && m_fonts->GetCapacity() < uint32_t(Count()) + room) {
        m_fonts->SetCapacity(uint32_t(Count()) + room);
    }
    for (uint32_t i = 0; i < count; ++i) {
        // `at` never passes `size`: it starts at 4, which the size check allows, and then moves
        // just past a zero found inside the block. The unsigned subtraction therefore cannot wrap.
        if (size - at < 4) {
            return false;
        }
        const uint32_t stored = readLong(at);
        at += 4;
        const char* name = block.data() + at;
        const void* end = std::memchr(name, 0, size - at);
        if (!end) {
            return false;
        }
        at = size_t(static_cast<const char*>(end) - block.data()) + 1;
        if (HasControlCharacter(name)) {
            return false;
        }

        int32_t found = MatchFontName(name, 0);
        if (!found) {
            // Only names new to the session count towards the limit; a table may list any number
            // of known ones. The 1024th new name is accepted, the next ends the read.
            if (++added > kMostFontsAddedFromTable) {
                return false;
            }
            // Virtual fonts start out drawn with font 1, which OrderFonts made Arial where it is
            // installed. An empty name is refused by AddFont, and the table with it.
            found = AddFont(name, kFontVirtual, 1);
            if (!found) {
                return false;
            }
        }
        mapper->AddMapping(stored, uint32_t(found));
        if (!GetFontEntry(found)) {
            return false;
        }
    }
    return true;
}

// Gives the word that stands for "no substitute" in the profile. Reading and writing both take it
// from here so that they agree; without the string resource it is "NONE".
std::string FontManager::NoneText() const
{
    char text[64] = "";
    if (LoadStringA(m_instance ? m_instance : GetModuleHandleA(nullptr), IDS_FONT_NONE, text, sizeof text) <= 0) {
        return "NONE";
    }
    return text;
}

// Each line reads name=substitute,width,height,menu. "Foo=Arial,90,110,0" gives Foo the substitute
// Arial, 90 and 110 percent scaling and no menu item; if Foo is not listed, it is added as a
// virtual font. Settings replace what the census chose, and fonts without a line keep theirs.
bool FontManager::ReadSubstitutions()
{
    if (m_profileName.empty() || !m_fonts) {
        return false;
    }
    // A buffer too small for the section is filled to its size minus 2:
    // read again into a larger one until the whole section fits.
    std::vector<char> section;
    DWORD got = 0;
    // The size doubles from 32767. 512 times that is still 512 bytes short of the limit, so the
    // last attempt uses 33553408 bytes.
    for (uint32_t size = kSectionReadSize;; size *= 2) {
        try {
            section.assign(size, 0);
        } catch (const std::bad_alloc&) {
            if (section.empty()) {
                return false;
            }
            break; // the section as far as the last buffer held it
        }
        got = GetPrivateProfileSectionA(kSection, section.data(), size, m_profileName.c_str());
        if (got < size - 2 || size >= kLargestSectionRead) {
            break;
        }
    }
    // Cuts the buffer to what was delivered and ends it with two zeros of its own. The loop below
    // relies on them: one ends the last line, the other is the empty line that stops the walk,
    // also when nothing was read.
    section.resize(std::min<size_t>(got, section.size() - 2));
    section.push_back(0);
    section.push_back(0);

    const std::string none = NoneText();
    for (size_t at = 0; at < section.size() && section[at];) {
        const std::string line(section.data() + at);
        at += line.size() + 1;

        // These values stand wherever the line says nothing: "Foo=Arial,90" leaves the height at
        // 100 and the menu at 1, and a line without an equals sign keeps all three.
        int width = 100, height = 100, menu = 1;
        std::string name = line;
        std::string substituteName;
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            name = line.substr(0, equals);
            const std::string rest = line.substr(equals + 1);
            const size_t comma = rest.find(',');
            substituteName = rest.substr(0, comma);
            if (comma != std::string::npos) {
                std::sscanf(rest.c_str() + comma + 1, "%d,%d,%d", &width, &height, &menu);
            }
        }
        // Scaling is held between 50 and 200 percent, so 10 becomes 50 and 500 becomes 200. This
        // also makes the later narrowing to 16 bits lossless.
        width = std::max(50, std::min(200, width));
        height = std::max(50, std::min(200, height));
        if (!name.empty() && name[0] == kProfileEscape) {
            name.erase(0, 1);
        }
        if (name.empty()) {
            continue;
        }

        int32_t font = FindFontByName(name.c_str());
        int32_t substitute = 0;
        if (!substituteName.empty() && lstrcmpiA(substituteName.c_str(), none.c_str()) != 0) {
            substitute = FindFontByName(substituteName.c_str());
            const OVFontEntry* entry = GetFontEntry(substitute);
            // A virtual font is not installed here and cannot stand in for another, so such a
            // substitute is dropped.
            if (entry && entry->type == kFontVirtual) {
                substitute = 0;
            }
        }
        if (!font) {
            if (!substitute) {
                // A font unknown to this machine must be drawn with something, so the first font
                // serves when the line names no usable substitute.
                substitute = FirstFont();
            }
            font = AddFont(name.c_str(), kFontVirtual, substitute);
            if (!font) {
                continue;
            }
        }
        OVFontEntry* entry = GetFontEntry(font);
        if (!entry) {
            continue;
        }
        // A font named as its own substitute is treated as having none.
        if (substitute == font) {
            substitute = 0;
        }
        entry->substitute = substitute;
        if (substitute) {
            entry->flags |= OVFontEntry::kSubstituted;
        } else {
            entry->flags &= uint8_t(~OVFontEntry::kSubstituted);
        }
        entry->widthPercent = int16_t(width);
        entry->heightPercent = int16_t(height);
        if (menu) {
            entry->flags |= OVFontEntry::kInFontsMenu;
        } else {
            entry->flags &= uint8_t(~OVFontEntry::kInFontsMenu);
        }
    }
    FontSettingsChanged();
    return true;
}

// Builds the complete section in memory and hands it over in one call, because Windows replaces
// the old section as a whole. A failure while building therefore leaves the profile as it was, and
// a font skipped below loses its former line.
bool FontManager::WriteSubstitutions()
{
    if (m_profileName.empty() || !m_fonts) {
        return false;
    }
    const std::string none = NoneText();
    std::vector<char> section;
    size_t used = 0;
    try {
        section.resize(kSectionGrowBy);
        for (int32_t font = FirstFont(); font; font = NextFont(font)) {
            const OVFontEntry* entry = GetFontEntry(font);
            const char* name = FontName(font);
            if (!entry || !name) {
                return false;
            }
            char substitute[256];
            if (entry->IsSubstituted()) {
                CopyDisplayName(font, substitute, sizeof substitute);
            } else {
                lstrcpynA(substitute, none.c_str(), sizeof substitute);
            }
            // A line break in a name would plant lines of its own in the
            // profile: such a font is not remembered.
            if (HasControlCharacter(name) || HasControlCharacter(substitute)) {
                continue;
            }
            // The escape goes in front of any leading blanks too, so removing the first character
            // on reading gives back the exact name.
            const char* escape = NeedsProfileEscape(name) ? "\\" : "";
            // Grow until the line fits, however long the name.
            const size_t needed = entry->nameLength + std::strlen(substitute) + 26;
            while (used + needed > section.size()) {
                section.resize(section.size() + kSectionGrowBy);
            }
            const int length = std::snprintf(section.data() + used, section.size() - used, "%s%s=%s,%d,%d,%d", escape,
                                             name, substitute, entry->widthPercent, entry->heightPercent,
                                             entry->IsInFontsMenu() ? 1 : 0);
            if (length < 0 || size_t(length) >= section.size() - used) {
                return false;
            }
            // Steps over the line's terminator as well, which separates it from the next line.
            // "Arial=NONE,100,100,1" has 20 characters, so the next line starts 21 further on.
            used += size_t(length) + 1;
        }
        if (used + 1 > section.size()) {
            section.resize(used + 1);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    section[used] = 0;
    if (used == 0) {
        // An empty section is one more terminator.
        section.resize(std::max<size_t>(section.size(), 2));
        section[1] = 0;
    }
    return WritePrivateProfileSectionA(kSection, section.data(), m_profileName.c_str()) != FALSE;
}

int32_t FontManager::CommandOfFont(int32_t font)
{
    return kMenuCommandBase + font;
}

// 50101 gives font 1 and 50199 font 99; the base itself and ids outside the range give 0. The
// number is not compared with the list, so GetFontEntry still has to confirm that the font exists.
int32_t FontManager::FontFromCommand(int32_t commandId)
{
    if (commandId <= kMenuCommandBase || commandId > kMenuCommandLast) {
        return 0;
    }
    return commandId - kMenuCommandBase;
}

// Menu positions count from 0, so both steps take the third item. GetSubMenu answers null for an
// item that opens no pop-up, which is the case until AddFontMenuItem has made one.
HMENU FontManager::FontsMenu() const
{
    HMENU bar = m_mainWindow ? GetMenu(m_mainWindow) : nullptr;
    HMENU format = bar ? GetSubMenu(bar, 2) : nullptr;
    return format ? GetSubMenu(format, 2) : nullptr;
}

// A missing window, menu bar or Format menu counts as success, so building the menu does not fail
// where there is none to fill. Font 99 is the last whose id fits the range; higher numbers are
// refused.
bool FontManager::AddFontMenuItem(int32_t font)
{
    const char* name = FontName(font);
    if (!name || !name[0]) {
        return false;
    }
    // The ids above the Fonts range belong to other commands.
    if (CommandOfFont(font) > kMenuCommandLast) {
        return false;
    }
    HMENU bar = m_mainWindow ? GetMenu(m_mainWindow) : nullptr;
    HMENU format = bar ? GetSubMenu(bar, 2) : nullptr;
    if (!format) {
        return true;
    }
    const UINT id = UINT(CommandOfFont(font));
    if (HMENU fonts = GetSubMenu(format, 2)) {
        return AppendMenuA(fonts, MF_STRING, id, name) != FALSE;
    }
    // The first font turns the plain item into a pop-up. Its text is read beforehand because
    // ModifyMenuA replaces the item, text included.
    HMENU popup = CreatePopupMenu();
    if (!popup) {
        return false;
    }
    char text[257] = "";
    GetMenuStringA(format, 2, text, 256, MF_BYPOSITION);
    if (!AppendMenuA(popup, MF_STRING, id, name)
        || !ModifyMenuA(format, 2, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), text)) {
        // Until it is attached, the pop-up belongs to this method and has to be destroyed here;
        // once attached, it goes with its parent menu.
        DestroyMenu(popup);
        return false;
    }
    return true;
}

// The span limits the font numbers looked at, not the items made: with 32, a menu font numbered 33
// gets no item even if few before it did. Items are appended without a look at those present, so a
// repeated call lists the fonts again.
bool FontManager::BuildFontMenu(int32_t menuCommand)
{
    m_menuCommand = menuCommand;
    const int32_t last = std::min<int32_t>(m_menuSpan, Count());
    for (int32_t font = FirstFont(); font && font <= last; font = NextFont(font)) {
        const OVFontEntry* entry = GetFontEntry(font);
        if (entry && entry->IsInFontsMenu() && !AddFontMenuItem(font)) {
            return false;
        }
    }
    return true;
}

// If a manager exists, it is kept, and the arguments are ignored. Otherwise the module and profile
// are set before Init, which already needs them to read the substitutions.
bool CreateFontManager(HINSTANCE instance, const char* profileName)
{
    if (g_fontManager) {
        return true;
    }
    FontManager* manager = nullptr;
    try {
        manager = new FontManager();
    } catch (const std::bad_alloc&) {
        return false;
    }
    manager->SetInstance(instance);
    manager->SetProfileName(profileName);
    if (!manager->Init()) {
        manager->Release();
        return false;
    }
    g_fontManager = manager;
    FontSettingsChanged();
    return true;
}

// The global is cleared first, so anything that asks for the manager during the notification gets
// null. The settings must be written before Release, which gives up the lists they are read from.
// A failed write does not change the answer.
bool DestroyFontManager()
{
    FontManager* manager = g_fontManager;
    g_fontManager = nullptr;
    FontSettingsChanged();
    if (manager) {
        manager->WriteSubstitutions();
        manager->Release();
    }
    return true;
}

FontManager* GetFontManager()
{
    return g_fontManager;
}
