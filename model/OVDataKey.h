// The built-in fields through which every object keeps its number, text,
// notecard, line geometry, connections and links. In a fresh fields
// database their field ids equal these keys.
#pragma once

#include <cstdint>

enum OVDataKey : uint32_t {
    kKeySymbolNumber = 1,
    kKeySymbolText = 2,
    kKeyNoteCard = 3,
    kKeyLinePts = 4,
    kKeyLineConnInfo = 5,
    kKeySymConnInfo = 6,
    kKeyPictureOrIcon = 7,
    kKeyBoundTxtInfo = 8,
    kKeyLinePathInfo = 9,
    kKeyGroupInfo = 10,
    kKeyNoteCardTitle = 11,
    kKeyOffPageConectors = 12,
    kKeyNodeConectors = 13,
};

constexpr uint32_t kDataKeyCount = 13;

// The key's name, "" outside 1-13.
inline const char* OVDataKeyName(uint32_t key)
{
    static const char* const names[kDataKeyCount + 1] = {
        "", "SymbolNumber", "SymbolText", "NoteCard", "LinePts", "LineConnInfo", "SymConnInfo",
        "PictureOrIcon", "BoundTxtInfo", "LinePathInfo", "GroupInfo", "NoteCardTitle",
        "OffPageConectors", "NodeConectors",
    };
    return key <= kDataKeyCount ? names[key] : "";
}
