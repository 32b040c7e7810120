// The Macintosh character set of the older flat formats and the program's:
// carriage return against line feed, and a permutation of the upper half,
// so that both directions are exact.
#pragma once

#include <cstdint>

namespace OVMacCharacters {

uint8_t ToWindows(uint8_t mac);
uint8_t ToMac(uint8_t windows);
void TextToWindows(uint8_t* text, uint32_t length);
void TextToMac(uint8_t* text, uint32_t length);

} // namespace OVMacCharacters
