/*
 * Recycles global memory blocks through four static places: Give fills the first empty one, Take
 * empties the first whose size and flags both match, and the Windows heap serves whatever the
 * places cannot.
 */
#include "text/TESpareBlocks.h"

#include <array>

namespace {

struct Spare {
    HGLOBAL block = nullptr;
    SIZE_T bytes = 0;
    UINT flags = 0;
};

// An editor has three stores of blocks; one user-interface thread.
std::array<Spare, 4>& Spares()
{
    static std::array<Spare, 4> spares;
    return spares;
}

} // namespace

HGLOBAL TESpareBlocks::Take(SIZE_T bytes, UINT flags)
{
    for (Spare& spare : Spares())
        if (spare.block && spare.bytes == bytes && spare.flags == flags) {
            HGLOBAL block = spare.block;
            // Emptying the place passes ownership to the caller, so one block is never handed out
            // twice.
            spare = Spare();
            return block;
        }
    return ::GlobalAlloc(flags, bytes);
}

void TESpareBlocks::Give(HGLOBAL block, SIZE_T bytes, UINT flags)
{
    if (!block)
        return;
    for (Spare& spare : Spares())
        if (!spare.block) {
            spare = Spare{block, bytes, flags};
            return;
        }
    ::GlobalFree(block);
}
