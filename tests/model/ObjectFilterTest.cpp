// The object filter mask over every combination of listed, selected and
// locked.
#include <gtest/gtest.h>

#include "model/OVObjectFilter.h"

#include <cstring>

namespace {

OVObjectRecord Record(bool listed, bool selected, bool locked)
{
    OVObjectRecord record{};
    record.listed = listed;
    record.selected = selected;
    // Other flag bits are set in both cases, so a filter that tests for nonzero flags instead of
    // the kLocked bit would take an unlocked record for a locked one.
    record.flags = locked ? (OVObjectRecord::kLocked | 0x3) : 0x4;
    return record;
}

TEST(ObjectFilter, EveryMaskBitOverEveryState)
{
    struct Case {
        OVObjectFilter filter;
        // The expected answer is written as a plain condition, independent of the mask bits. The
        // lambdas capture nothing, which lets them convert to this function pointer.
        bool (*passes)(bool listed, bool selected, bool locked);
    };
    const Case cases[] = {
        {kFilterEvery, [](bool, bool, bool) { return true; }},
        {kFilterAlways, [](bool, bool, bool) { return true; }},
        {kFilterListed, [](bool l, bool, bool) { return l; }},
        {kFilterNotListed, [](bool l, bool, bool) { return !l; }},
        {kFilterSelected, [](bool, bool s, bool) { return s; }},
        {kFilterNotSelected, [](bool, bool s, bool) { return !s; }},
        {kFilterLocked, [](bool, bool, bool k) { return k; }},
        {kFilterNotLocked, [](bool, bool, bool k) { return !k; }},
        {kFilterAllListed, [](bool l, bool, bool) { return l; }},
        {kFilterSelection, [](bool l, bool s, bool) { return l && s; }},
        {kFilterListedUnlocked, [](bool l, bool, bool k) { return l && !k; }},
        {kFilterEditableSelection, [](bool l, bool s, bool k) { return l && s && !k; }},
        {kFilterListed | kFilterNotListed, [](bool, bool, bool) { return false; }},
    };
    // Conditions in a mask are joined by "and": a filter asking for both listed and not listed
    // passes nothing.
    for (const Case& c : cases) {
        for (int state = 0; state < 8; ++state) {
            // Bits 0, 1 and 2 of state give the three properties, so state 5 is listed, not
            // selected, locked.
            const bool listed = state & 1, selected = state & 2, locked = state & 4;
            const OVObjectRecord record = Record(listed, selected, locked);
            EXPECT_EQ(OVPassesFilter(&record, c.filter), c.passes(listed, selected, locked))
                << "filter " << c.filter << " listed " << listed << " selected " << selected << " locked "
                << locked;
        }
    }
    // The table uses names and would still pass if the bits were renumbered. These lines fix the
    // values: 17 = 16 + 1 and 69 = 64 + 4 + 1.
    EXPECT_EQ(kFilterAllListed, 17);
    EXPECT_EQ(kFilterEditableSelection, 69);
}

TEST(ObjectFilter, MissingRecordNeverPasses)
{
    // Even the filters that pass all eight states refuse a null record.
    EXPECT_FALSE(OVPassesFilter(nullptr, kFilterEvery));
    EXPECT_FALSE(OVPassesFilter(nullptr, kFilterAlways));
}

} // namespace
