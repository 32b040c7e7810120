// The operation codes of VStream::DoOperation, the one virtual operation
// through which every stream works. The numbers are fixed.
#pragma once

#include <cstdint>

enum class VStreamOp : uint8_t {
    ErrorReport = 0,  // buffer: message text or null; ignored by every stream here
    Open = 1,         // count: mode, 0 closes
    TestMode = 2,     // count: mode bits
    Exists = 3,       // count: mode
    SetByteSwap = 4,  // count: flag
    GetByteSwap = 5,
    GetSize = 6,
    SetSize = 7,      // count: new size
    Tell = 8,
    Seek = 9,         // count: new position; result: the previous one
    WriteBytes = 10,  // buffer, count: bytes
    Write16 = 11,     // count: items; no swapping at this level
    Write32 = 12,
    Write32Alt = 13,
    Write64 = 14,
    ReadBytes = 15,
    Read16 = 16,
    Read32 = 17,
    Read32Alt = 18,
    WriteString = 19, // buffer: terminated text, written with its terminator
};
