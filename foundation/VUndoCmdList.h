// A list of (target, command) entries, oldest first: the command centre's
// undo and redo lists. An entry owns its command while it exists.
#pragma once

#include "foundation/VCommand.h"
#include "foundation/VList.h"

#include <cstdint>

class VUndoCmdList : public VList {
    V_DECLARE_CLASS(VUndoCmdList, VList)
    V_DECLARE_NEW(VUndoCmdList)

    struct Entry {
        VCommandTarget* target;
        VCommand* command;
    };

    // Directions of FindEntry.
    enum Direction : int { kForward = 21, kBackward = 22 };

    VUndoCmdList() { RegisterOwnClass(); }

    // Sized for `capacity` entries, growing by `growBy`.
    bool Init(uint32_t capacity, uint32_t growBy);

    // The first entry of `target` after `start` (exclusive): an odd direction
    // walks forward, from the oldest entry when `start` is 0; an even one
    // backward, from the newest. 0 when there is none.
    uint32_t FindEntry(const VCommandTarget* target, int direction, uint32_t start);

    // The index of the entry that holds `command`, or 0.
    uint32_t FindCommand(const VCommand* command);

    // The entry at `index`, or null.
    Entry* EntryAt(uint32_t index);
    // Appends an entry; false when the list cannot grow.
    bool Append(VCommandTarget* target, VCommand* command);
};
