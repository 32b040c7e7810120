// The program's private clipboard record "OrvantaProData": 52 bytes,
// little-endian, that say which program and which transfer document a
// selection on the clipboard or in a drag came from, and how big it is.
#pragma once

#include "model/OVIdentityStamp.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct OVClipPrivateRecord {
    uint32_t mainWindow = 0;       // the source program's main frame window, 0 for none
    uint32_t instance = 0;         // the source program's module instance
    int16_t selectionHeight = 0;   // bounds bottom minus top
    int16_t selectionWidth = 0;    // bounds right minus left
    int16_t drawingHeight = 0;     // the transfer drawing before it was resized
    int16_t drawingWidth = 0;
    OVIdentityStamp transferStamp = {};  // of the transfer document
    OVIdentityStamp dragDrawingStamp = {}; // a drag's: the dragging view's drawing; zeros otherwise
    uint32_t dragTracker = 0;      // a drag's tracker, meaningful only in the source process

    static constexpr size_t kSize = 52;

    // Field by field into `bytes` (kSize of them).
    void Write(uint8_t* bytes) const;
    // From a block of `size` bytes; false, leaving the record as it was,
    // when it is shorter than a record.
    bool Read(const uint8_t* bytes, size_t size);

    // A new GMEM_MOVEABLE | GMEM_DDESHARE block holding the record; null
    // when memory is short.
    HGLOBAL NewBlock() const;
    // Reads a clipboard block within its size; false when it is too short
    // or cannot be locked.
    bool ReadBlock(HGLOBAL block);
};
static_assert(sizeof(OVClipPrivateRecord) == OVClipPrivateRecord::kSize, "the private record is 52 bytes");
