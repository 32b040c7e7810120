// The stored block of a styled text, handled where it is held in memory
// without opening an editor: checking it, its layout box and bounds, its
// characters, and drawing it straight from its stored geometry; and
// restyling a stored text through an unshown editor.
//
// Block: signature "teVQ", version 0x00010000, length L, L characters, a
// line-info flag, the box (width, height, text height) when the flag is 1,
// the display part (flags, vertical offset, text height, smallest left,
// largest right, run count), then tagged records up to an end record.
#pragma once

#include "foundation/VRect.h"

#include <cstdint>

class imgPort;
class VDBAccess;
class VModalityHost;
class VStream;

// Where the parts of a block lie, from its start.
struct OVStyledTextParts {
    uint32_t length = 0;     // characters
    uint32_t characters = 0; // offset of the first character
    uint32_t flag = 0;       // offset of the line-info flag
    bool hasBox = false;
    uint32_t display = 0;    // offset of the display part
    uint32_t records = 0;    // offset of the first record
};

// Checks signature, version, L and that flag, box and display part lie
// inside `size` bytes.
bool ParseStyledText(const void* block, uint32_t size, OVStyledTextParts* parts);
// Sets the three box values to 0, so that the next display lays the text out again.
bool ClearStyledTextBox(void* block, uint32_t size);
// The box as a point: height vertical, width horizontal.
bool GetStyledTextBox(const void* block, uint32_t size, VPoint* box);
// The bounds of the laid-out runs, relative to the frame, grown by 1.
bool GetStyledTextBounds(const void* block, uint32_t size, VRect* bounds);
// Draws a laid-out block into `target` when its box has the target's size;
// false when it cannot, and the caller lays the text out through an editor.
bool DrawStoredStyledText(imgPort* port, const VRect& target, const void* block, uint32_t size);
// Copies up to `capacity` characters of a valid block; the count copied, 0
// for a block that fails its checks.
uint32_t StyledTextCharacters(const void* block, uint32_t size, char* buffer, uint32_t capacity);

// One command for RestyleStoredText; a list ends with id 0, whose argument
// 16 means that the block is not rewritten.
struct OVRestyleCommand {
    int32_t id;
    intptr_t argument;
};
constexpr intptr_t kRestyleDoNotRewrite = 16;

// Reads the block in `stream` into an unshown editor, carries out the
// commands and writes the text back; the size written, 0 on failure.
uint32_t RestyleStoredText(VModalityHost* view, imgPort* port, VStream* stream, int16_t tabWidth,
                           const OVRestyleCommand* commands);

// The document's step for clearing a styled-text field's layout: a valid
// block has its box cleared and is stored back; anything else is left.
void ClearStyledTextFieldLayout(VDBAccess& fields, uint32_t record, uint32_t fieldId);
