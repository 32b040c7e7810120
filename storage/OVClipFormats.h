// The named clipboard formats of the program's own selections: the transfer
// document as an embedded object ("Embed Source"), the descriptor that goes
// with it ("Object Descriptor") and the private 52-byte record
// ("OrvantaProData"). Each is registered on first use; the start registers
// all three.
#pragma once

#include <windows.h>

namespace OVClipFormats {

UINT EmbedSource();
UINT ObjectDescriptor();
UINT PrivateData();
// Registers all three; false when the system refused one.
bool Register();

} // namespace OVClipFormats
