/*
 * Converts a text record between byte orders and character sets in place, and reads sections out
 * of it in either state. Sections have no stored offsets: Locate finds one by adding up the
 * lengths before it, so those lengths must be read in the order they currently have. That fixes
 * the sequence: ToIntel swaps the head first, ToMac swaps it last, and the work between relies on
 * little-endian lengths. `intel_` records the current state and refuses a second conversion the
 * same way.
 */
#include "storage/OVMacStyledText.h"

#include "storage/OVByteOrder.h"
#include "storage/OVMacCharacters.h"

using namespace OVByteOrder;

bool OVMacStyledText::Locate(int section, bool littleEndian, uint32_t* offset, uint32_t* length) const
{
    if (length_ < kHeadSize || section < 0 || section > 9)
        return false;
    // With lengths 5, 22 and 3, section 2 starts at 56 + 5 + 22 = 83.
    uint32_t at = kHeadSize;
    for (int i = 0; i <= section; ++i) {
        const uint8_t* field = record_ + 2 * i;
        const uint32_t size = littleEndian ? ReadLittle16(field) : ReadBig16(field);
        if (i == section) {
            // `at` never exceeds `length_`, so the subtraction cannot wrap, whereas `at + size`
            // would need its own overflow check.
            if (size > length_ - at)
                return false;
            *offset = at;
            *length = size;
            return true;
        }
        if (size > length_ - at)
            return false;
        at += size;
    }
    return false;
}

void OVMacStyledText::SwapHead()
{
    for (uint32_t i = 0; i < 10; ++i)
        Swap16At(record_, length_, 2 * i);
    // Items are 12 bytes from offset 20, ending at 56. Only their first five words are swapped;
    // the last two bytes of each stay as they are.
    for (uint32_t item = 0; item < 3; ++item)
        for (uint32_t field = 0; field < 5; ++field)
            Swap16At(record_, length_, 20 + 12 * item + 2 * field);
}

bool OVMacStyledText::SwapRuns(int section, bool toIntel)
{
    // A section that is empty or cannot be located counts as success, since it has no runs to
    // swap.
    uint32_t offset = 0, length = 0;
    // The lengths are in the program's order from ToIntel's first step on.
    if (!Locate(section, true, &offset, &length) || length == 0)
        return true;
    if (length < 2)
        return false;
    uint8_t* runs = record_ + offset;
    // The count is read before it is swapped, so its byte order depends on the direction.
    const uint32_t count = toIntel ? ReadBig16(runs) : ReadLittle16(runs);
    // A section of 42 bytes has room for (42 - 2) / 20 = 2 runs; a larger count is refused before
    // anything in the section changes.
    if (count > (length - 2) / kStyleRunSize)
        return false;
    Swap16At(runs, length, 0);
    for (uint32_t i = 0; i < count; ++i)
        SwapByTemplate(runs + 2 + i * kStyleRunSize, kStyleRunSize, kStyleRun20);
    return true;
}

void OVMacStyledText::ConvertCharacters(bool toWindows)
{
    // Lengths are read as little-endian here, so this runs after the head swap in ToIntel and
    // before it in ToMac.
    const auto convert = [&](int section, uint32_t skip) {
        uint32_t offset = 0, length = 0;
        if (!Locate(section, true, &offset, &length) || length <= skip)
            return;
        if (toWindows)
            OVMacCharacters::TextToWindows(record_ + offset + skip, length - skip);
        else
            OVMacCharacters::TextToMac(record_ + offset + skip, length - skip);
    };
    // The counted strings keep their length byte: a 13-character symbol
    // number stays 13 long.
    convert(kSymbolNumber, 1);
    convert(kText, 0);
    convert(kNoteCard, 0);
    convert(kNoteCardTitle, 1);
}

bool OVMacStyledText::ToIntel()
{
    if (intel_ || length_ < kHeadSize)
        return false;
    SwapHead();
    // Set before the runs are tried: if they fail, the head is already swapped and the record must
    // be read as little-endian.
    intel_ = true;
    if (!SwapRuns(kNoteCardRuns, true) || !SwapRuns(kTextRuns, true))
        return false;
    ConvertCharacters(true);
    return true;
}

bool OVMacStyledText::ToMac()
{
    if (!intel_ || length_ < kHeadSize)
        return false;
    ConvertCharacters(false);
    if (!SwapRuns(kTextRuns, false) || !SwapRuns(kNoteCardRuns, false))
        return false;
    SwapHead();
    intel_ = false;
    return true;
}

bool OVMacStyledText::GetSection(int section, const uint8_t** bytes, uint32_t* length) const
{
    uint32_t offset = 0;
    // Passing `intel_` lets sections be read before conversion as well as after.
    if (!Locate(section, intel_, &offset, length))
        return false;
    *bytes = record_ + offset;
    return true;
}

// The length byte is held to what the section has: in a 14-byte section, a length byte of 13 gives
// 13 characters, and so does 200.
bool OVMacStyledText::GetCountedString(int section, const uint8_t** characters, uint32_t* length) const
{
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (!GetSection(section, &bytes, &size) || size == 0)
        return false;
    *characters = bytes + 1;
    *length = bytes[0] < size ? bytes[0] : size - 1;
    return true;
}

int16_t OVMacStyledText::ItemJustification(int item) const
{
    if (item < 1 || item > 3 || length_ < kHeadSize)
        return 0;
    // The justification is the fifth word of an item; for item 2 it lies at 20 + 12 + 8 = 40.
    const uint8_t* field = record_ + 20 + 12 * (item - 1) + 8;
    return int16_t(intel_ ? ReadLittle16(field) : ReadBig16(field));
}
