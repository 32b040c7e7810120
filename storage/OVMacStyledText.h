// The Macintosh text record of an object in the older flat formats: ten
// section lengths, three paragraph items, then the sections (text, its style
// runs, notecard, its style runs, symbol number, notecard title, ...).
// ToIntel and ToMac turn the record between the file's order and character
// set and the program's, in place.
#pragma once

#include <cstdint>

class OVMacStyledText {
public:
    static constexpr uint32_t kHeadSize = 56;
    static constexpr uint32_t kStyleRunSize = 20;
    enum Section : int {
        kText = 0,
        kTextRuns = 1,
        kNoteCard = 2,
        kNoteCardRuns = 3,
        kSymbolNumber = 6,
        kNoteCardTitle = 7,
    };

    OVMacStyledText(uint8_t* record, uint32_t length) : record_(record), length_(length) {}

    // False when the record is shorter than its head or a style-run section
    // holds fewer runs than its count says; what was converted stays.
    bool ToIntel();
    bool ToMac();

    // A section's bytes, in the program's order (after ToIntel); false when
    // it lies past the record's end.
    bool GetSection(int section, const uint8_t** bytes, uint32_t* length) const;
    // A length-prefixed section (symbol number, notecard title) as its
    // characters, held to the section.
    bool GetCountedString(int section, const uint8_t** characters, uint32_t* length) const;
    // The TextEdit justification of item 1 (text) or 2 (notecard).
    int16_t ItemJustification(int item) const;

private:
    bool Locate(int section, bool littleEndian, uint32_t* offset, uint32_t* length) const;
    bool SwapRuns(int section, bool toIntel);
    void ConvertCharacters(bool toWindows);
    void SwapHead();

    uint8_t* record_;
    uint32_t length_;
    bool intel_ = false;
};
