// A few memory blocks kept, by size, from the stores of an editor that closed
// for the next editor to open: a chart lays out its labels through an editor
// each, one after another, and making the stores' blocks anew each time costs
// more than laying out a short label.
#pragma once

#include <windows.h>

class TESpareBlocks {
public:
    // A kept block of exactly `bytes` made with `flags`, else a new one; null
    // when none can be made. Its contents are undefined.
    static HGLOBAL Take(SIZE_T bytes, UINT flags);
    // Keeps an unlocked block for a later Take of the same size and flags, or
    // frees it when every place is taken.
    static void Give(HGLOBAL block, SIZE_T bytes, UINT flags);
};
