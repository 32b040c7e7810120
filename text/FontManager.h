// The one registry of fonts. Font numbers are 1-based positions in its list,
// valid for one run: the census of installed fonts at start-up, fonts that
// documents or the profile name but this machine lacks (virtual fonts), the
// substitutes they are drawn with, their scaling and Fonts menu membership.
// It writes each document's font table and maps the numbers stored in a
// document being read onto its own.
#pragma once

#include "foundation/VObject.h"
#include "text/OVFontEntry.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class VIDMapper;
class VList;
class VMemoryPool;
class VStream;

class FontManager : public VObject {
    V_DECLARE_CLASS(FontManager, VObject)
    V_DECLARE_NEW(FontManager)

    static constexpr int32_t kMenuCommandBase = 50100; // Fonts menu id of font n: base + n
    static constexpr int32_t kMenuCommandLast = 50199;
    static constexpr int16_t kMenuSpan = 32;           // entries the start-up menu considers

    FontManager() { RegisterOwnClass(); }
    ~FontManager() override
    {
        if (BeginDestructorRelease())
            FontManager::Release();
    }
    void Release() override;

    // Where the profile section "OVFontInfo" lives, the main window whose
    // Fonts menu is filled, and the module whose strings are used.
    void SetProfileName(const char* path) { m_profileName = path ? path : ""; }
    const std::string& ProfileName() const { return m_profileName; }
    void SetMainWindow(HWND window) { m_mainWindow = window; }
    void SetInstance(HINSTANCE instance) { m_instance = instance; }

    // The start-up census: installed font families, Fonts menu membership of
    // TrueType fonts, the ordering and the profile section.
    bool Init();
    // The empty name pool and font list; Init makes them first.
    bool InitLists();
    // Font 1 "Arial" (else the first TrueType font after it), font 2 "System".
    bool OrderFonts();

    int32_t Count() const;
    int32_t FirstFont() const { return Count() > 0 ? 1 : 0; }
    int32_t NextFont(int32_t font) const { return font >= 0 && font < Count() ? font + 1 : 0; }
    OVFontEntry* GetFontEntry(int32_t font) const;
    const char* FontName(int32_t font) const;
    int16_t CopyFontName(int32_t font, char* buffer, int32_t size) const;
    int32_t SubstituteOf(int32_t font) const;
    int16_t CopyDisplayName(int32_t font, char* buffer, int32_t size) const;
    int32_t FindFontByName(const char* name) const;
    int32_t MatchFontName(const char* name, int32_t count) const;
    int32_t AddFont(const char* name, int32_t type, int32_t substitute);
    int32_t FindSubstitutedFont(int32_t value, int32_t start) const;

    // The document font table: every font of the list, or with `used` only
    // the fonts it marks (used[font] not 0), in list order.
    int32_t WriteFontTable(VStream* stream, const std::vector<uint8_t>* used = nullptr) const;
    bool ReadFontTable(VStream* stream, VIDMapper* mapper);

    bool WriteSubstitutions();
    bool ReadSubstitutions();

    // The Fonts menu: position 2 of the Format menu (position 2 of the main
    // window's menu bar). Only fonts whose command id fits the Fonts range
    // get an item. The menu command start-up gives is kept.
    bool BuildFontMenu(int32_t menuCommand);
    // The menu command given when the Fonts menu was built; 0 before.
    int32_t MenuCommand() const { return m_menuCommand; }
    bool AddFontMenuItem(int32_t font);
    static int32_t FontFromCommand(int32_t commandId);
    static int32_t CommandOfFont(int32_t font);
    // The Fonts pop-up menu, null when the menu bar has none yet.
    HMENU FontsMenu() const;

    // Called by the census for each reported font family.
    void AddEnumeratedFont(const char* faceName, DWORD fontType);

private:
    OVFontEntry* EntryAt(int32_t font) const;
    void SwapEntries(int32_t a, int32_t b);
    std::string NoneText() const;

    VMemoryPool* m_names = nullptr;
    VList* m_fonts = nullptr;
    // Every name of the list to its font number, so that a look-up takes
    // the same time however many fonts the session has met.
    std::unordered_map<std::string, int32_t> m_numbers;
    int16_t m_menuSpan = kMenuSpan;
    int32_t m_menuCommand = 0;
    HWND m_mainWindow = nullptr;
    HINSTANCE m_instance = nullptr;
    std::string m_profileName;
};

// The global manager: made once at start-up, written back and deleted at exit.
bool CreateFontManager(HINSTANCE instance, const char* profileName);
bool DestroyFontManager();
FontManager* GetFontManager();

int CALLBACK FontEnumProc(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data);
