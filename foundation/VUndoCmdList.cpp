/*
 * Keeps (target, command) entries in list order and finds them by walking indices that start at 1,
 * so an index of 0 can mean that nothing was found.
 */
#include "foundation/VUndoCmdList.h"

bool VUndoCmdList::Init(uint32_t capacity, uint32_t growBy)
{
    return VList::Init(sizeof(Entry), capacity, growBy);
}

uint32_t VUndoCmdList::FindEntry(const VCommandTarget* target, int direction, uint32_t start)
{
    // Only the low bit counts: kForward, 21, is odd and walks towards newer entries; kBackward,
    // 22, is even.
    const bool forward = (direction & 1) != 0;
    uint32_t index;
    if (forward)
        index = NextIndex(start);
    else
        index = start ? PreviousIndex(start) : Last();
    while (index) {
        auto* entry = static_cast<Entry*>(ElementAt(index));
        if (entry && entry->target == target)
            return index;
        index = forward ? NextIndex(index) : PreviousIndex(index);
    }
    return 0;
}

uint32_t VUndoCmdList::FindCommand(const VCommand* command)
{
    if (!command)
        return 0;
    for (uint32_t index = First(); index; index = NextIndex(index)) {
        auto* entry = static_cast<Entry*>(ElementAt(index));
        if (entry && entry->command == command)
            return index;
    }
    return 0;
}

VUndoCmdList::Entry* VUndoCmdList::EntryAt(uint32_t index)
{
    if (index == 0 || index > GetCount())
        return nullptr;
    return static_cast<Entry*>(ElementAt(index));
}

bool VUndoCmdList::Append(VCommandTarget* target, VCommand* command)
{
    // EntryAt turns an index of 0 or one past the count into null, so a failed insertion is
    // reported without writing anything.
    uint32_t index = Insert(0);
    Entry* entry = EntryAt(index);
    if (!entry)
        return false;
    entry->target = target;
    entry->command = command;
    return true;
}
