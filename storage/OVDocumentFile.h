// What the writer and reader of the compound document file share: stream
// sizes, the limits beyond which a file is taken for damaged, the empty
// fields record, and the font renumbering and size limits of styled-text
// blocks.
#pragma once

#include <cstdint>
#include <functional>

class VIDMapper;

namespace OVDocumentFile {

constexpr uint32_t kHeaderStreamSize = 36;
constexpr uint32_t kDefaultsStreamSize = 274 + 448 + 1;
constexpr uint32_t kColorTableStreamSize = 708;
constexpr uint32_t kDrawingSectionSize = 84;
constexpr uint32_t kStoredObjectSize = 124;
// Bytes of the smallest drawing-list entry and objects-stream entry.
constexpr uint32_t kSmallestListEntry = 4 + kDrawingSectionSize + 4 + 4;
constexpr uint32_t kSmallestObjectEntry = 4 + kStoredObjectSize + 4 + 32;
// Longest stream read whole; a longer one is taken for damage.
constexpr uint32_t kLargestStream = 0x8000000;  // 128 MB
constexpr uint32_t kLargestCustomShapeList = 32767;
constexpr uint32_t kEmptyFieldsRecordSize = 32;

const uint8_t* EmptyFieldsRecord();

// Renumbers the fonts of one styled-text block in place through `census`;
// false when the block is not one, its text is empty or its records run
// past its end (what was renumbered before stays).
bool RemapStyledTextFonts(uint8_t* block, uint32_t size, VIDMapper& census);
// Hands the number of every font record of one styled-text block to
// `visit` and stores the number it answers; false as for RemapStyledTextFonts.
bool VisitStyledTextFonts(uint8_t* block, uint32_t size, const std::function<uint16_t(uint16_t)>& visit);
// Holds the text sizes of one styled-text block in place to the program's
// range (OVAttributeLimits); `changed`, when given, is set when one moved.
// False as for RemapStyledTextFonts.
bool HoldStyledTextSizes(uint8_t* block, uint32_t size, bool* changed);

} // namespace OVDocumentFile
