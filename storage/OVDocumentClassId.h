// The class identifier of the program's documents as OLE objects: what the
// server registers, what embedded documents and object descriptors carry,
// and how a paste knows the program's own data.
#pragma once

#include <windows.h>
#include <objbase.h>

// {6A4F21C3-9B7E-4D10-A5E2-3C8B0F9D1E74}
inline constexpr CLSID kOVDocumentClassId = {0x6A4F21C3, 0x9B7E, 0x4D10,
                                             {0xA5, 0xE2, 0x3C, 0x8B, 0x0F, 0x9D, 0x1E, 0x74}};
