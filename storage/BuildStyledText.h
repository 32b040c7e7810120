// Makes the program's styled-text block from a text and the TextEdit style
// runs of an older flat file.
#pragma once

#include <cstdint>
#include <vector>

// Horizontal justification of the block's style words.
constexpr uint16_t kStyledLeft = 4096;
constexpr uint16_t kStyledCentre = 16384;
constexpr uint16_t kStyledRight = 8192;
// Vertical settings of its paragraph word.
constexpr uint16_t kStyledTop = 32;
constexpr uint16_t kStyledMiddle = 64;
constexpr uint16_t kStyledBottom = 128;

// `runs` is a style-run section in the program's order (a 16-bit count, then
// 20-byte runs), or null. Runs that do not fit their section, or whose starts
// do not rise from 0 within the text, are dropped and the text becomes one
// run. False when the text is missing.
bool BuildStyledText(const uint8_t* text, uint32_t length, const uint8_t* runs, uint32_t runsLength,
                     uint16_t justification, bool transparent, uint16_t vertical, std::vector<uint8_t>* block);
