// The document's colour table: a count, always 88, and 88 colours, shown as
// 11 rows of 8. The first 80 are built in; the last 8 are the user's own.
// Stored byte for byte as 708 bytes, little-endian.
#pragma once

#include "foundation/VColor.h"

#include <cstddef>
#include <cstdint>

class VStream;

struct OVColorTable {
    static constexpr int32_t kCount = 88;
    static constexpr int kBuiltInCount = 80;
    static constexpr int kColumns = 8;

    int32_t count;
    VColor entries[kCount];

    // Count 88, the built-in colours, and the user's colours cleared.
    void Init();

    // Field by field, in the stream's byte order. Read refuses a count other
    // than 88 and a stream that comes up short, leaving the table as it was.
    bool Write(VStream& stream) const;
    bool Read(VStream& stream);

    // Clears `count` entries and fills as many of the 80 built-in colours as
    // fit: ten rows of eight, a grey in the first column, tints of the base
    // colours in the first three rows and shades below.
    static void BuildColorTable(VColor* entries, int count);
};
static_assert(sizeof(OVColorTable) == 708, "the colour table is stored as 708 bytes");
static_assert(offsetof(OVColorTable, entries) == 4, "colour table layout");
