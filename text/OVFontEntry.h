// One font known to the font manager (in memory only). The font number is
// the entry's 1-based position in the manager's list.
#pragma once

#include <cstdint>

enum OVFontType : int32_t {
    kFontRaster = 0,
    kFontTrueType = 1,
    kFontPrinter = 2,
    kFontVector = 3,
    kFontVirtual = 4, // named by a document or the profile, not installed
};

struct OVFontEntry {
    enum Flags : uint8_t {
        kSubstituted = 0x02, // drawn with the font in `substitute`
        kInFontsMenu = 0x08,
    };

    uint8_t reserved = 0;
    uint8_t flags = 0;
    uint16_t nameLength = 0; // without the terminator
    int32_t number = 0;      // position when appended; travels with the entry
    int32_t substitute = 0;  // font number; meaningful with kSubstituted
    uint32_t name = 0;       // block in the manager's name pool
    int32_t type = kFontRaster;
    int16_t widthPercent = 0;  // 100 = natural
    int16_t heightPercent = 0;

    // Only complete entries are handed out.
    bool IsComplete() const { return nameLength >= 1 && name != 0 && widthPercent > 25 && heightPercent > 25; }
    bool IsSubstituted() const { return (flags & kSubstituted) != 0; }
    bool IsInFontsMenu() const { return (flags & kInFontsMenu) != 0; }
};
static_assert(sizeof(OVFontEntry) == 24, "OVFontEntry is 24 bytes");
