// The texts the master page puts before and after its fields: 14 slots of
// 32 characters (a terminated text of at most 31), stored as 448 bytes right
// after the defaults record. Slot k is the prefix and slot k + 7 the suffix of
// master-page field k.
#pragma once

#include <cstddef>

class VStream;

struct OVLabelTable {
    enum Field {
        kPageNumber = 0,
        kPageOfCount = 1,
        kFileName = 2,
        kDrawingTitle = 3,
        kCreated = 4,
        kModified = 5,
        kPrinted = 6,
        kFieldCount = 7,
    };
    static constexpr int kSlotCount = 14;
    static constexpr size_t kSlotSize = 32;

    char slots[kSlotCount][kSlotSize];

    // The texts of a new document, from the string table.
    void Init();

    // The text of a slot; empty for a slot outside the table. Never reads
    // past the slot, even when its stored text has no terminator.
    const char* Text(int slot) const;
    // Sets a slot, cutting the text to 31 characters; false outside the table.
    bool SetText(int slot, const char* text);

    static int PrefixSlot(Field field) { return int(field); }
    static int SuffixSlot(Field field) { return int(field) + kFieldCount; }

    // Field by field, in the stream's byte order. Read leaves the record as
    // it was when the stream comes up short.
    bool Write(VStream& stream) const;
    bool Read(VStream& stream);
};
static_assert(sizeof(OVLabelTable) == 448, "the label table is stored as 448 bytes");
