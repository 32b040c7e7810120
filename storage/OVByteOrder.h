// Byte order of the older flat formats, written on a big-endian machine: a
// template of letter and count pairs walks a record and reverses its 16-bit
// and 32-bit fields; every conversion is its own inverse.
#pragma once

#include <cstdint>

namespace OVByteOrder {

// "d" 16-bit fields, "l" 32-bit fields, "p" skips 4 bytes each, "X" 10
// each, any other letter 1 each; a count of 0 or less does nothing; a letter
// of 0 ends the template. False, with the record as far as it went, when
// the template walks past `length`.
bool SwapByTemplate(uint8_t* record, uint32_t length, const char* layout);

// Reverses the field at `offset` when it lies within `length`.
bool Swap16At(uint8_t* record, uint32_t length, uint32_t offset);
bool Swap32At(uint8_t* record, uint32_t length, uint32_t offset);

uint16_t ReadBig16(const uint8_t* at);
uint32_t ReadBig32(const uint8_t* at);
uint16_t ReadLittle16(const uint8_t* at);
uint32_t ReadLittle32(const uint8_t* at);

// The templates of the 140-byte-header format's records and of a TextEdit
// style run.
extern const char kFileHeader140[];
extern const char kPreferences286[];
extern const char kDrawing118[];
extern const char kObject74Head[];
extern const char kObjectTailLineOrGroup[]; // old types 3 and 17
extern const char kObjectTailConnector[];   // old type 19
extern const char kObjectTailPicture[];     // old type 20
extern const char kCustomShape44[];
extern const char kLineEnd20[];
extern const char kLine28[];
extern const char kLinePoint12[];
extern const char kStyleRun20[];

} // namespace OVByteOrder
