// Which manager slot serves each object kind.
#include <gtest/gtest.h>

#include "model/OVManagerSlots.h"

namespace {

TEST(ManagerSlots, EveryKindHasItsFamily)
{
    // Both ends are included, so a single kind is written as {2, 2}.
    struct Range {
        int32_t first, last;
        OVManagerSlot slot;
    };
    // The rows cover 0 to 5000 without a gap, so both sides of every boundary are tried: 255 still
    // gives the base slot and 256 the custom one. Negative kinds take the custom slot too.
    const Range ranges[] = {
        {0, 1, kBaseManagerSlot},         {2, 2, kLineManagerSlot},        {3, 5, kBaseManagerSlot},
        {6, 6, kLineManagerSlot},         {7, 7, kLineManagerSlot2},       {8, 10, kBaseManagerSlot},
        {11, 11, kOleManagerSlot},        {12, 13, kPictureManagerSlot},   {14, 20, kMasterPageManagerSlot},
        {21, 21, kLineManagerSlot2},      {22, 22, kGroupManagerSlot},     {23, 25, kPictureManagerSlot},
        {26, 255, kBaseManagerSlot},      {256, 5000, kCustomManagerSlot}, {-3, -1, kCustomManagerSlot},
    };
    for (const Range& range : ranges)
        for (int32_t kind = range.first; kind <= range.last; ++kind)
            EXPECT_EQ(OVManagerSlotForKind(kind), range.slot) << "kind " << kind;
}

} // namespace
