/*
 * Answers three questions about a kind with one shared rule, a switch and range tests on the kind
 * that consult a profile number; the number is cached in a function-local static until
 * ForgetLowerLevelLines swaps in an unread one.
 */
#include "symbols/SymbolKindRules.h"

#include "framework/AfxProfile.h"
#include "symbols/OVObjectKind.h"

#include <cstdlib>
#include <string>

namespace {

struct KeptSetting {
    bool read = false;
    long value = 0;
};

KeptSetting& LowerLevelLines()
{
    static KeptSetting setting;
    return setting;
}

long LowerLevelLinesValue()
{
    KeptSetting& setting = LowerLevelLines();
    if (!setting.read) {
        // strtol gives 0 for text without a leading number, so such a value acts like the default.
        const std::string text = AfxProfile::GetString("OVAppPrefs", "LowerLevelLines", "0");
        setting.value = std::strtol(text.c_str(), nullptr, 10);
        setting.read = true;
    }
    return setting.value;
}

bool KindMayCarryExtras(int32_t kind)
{
    const long lowerLevelLines = LowerLevelLinesValue();
    switch (kind) {
    case kKindReserved3: case kKindFieldPlaceholder: case kKindReserved5: case kKindOleObject:
    case kKindGroup:
        return false;
    default:
        break;
    }
    if (IsMasterPageKind(kind))
        return false;
    if (kind >= kKindFirstCustomShape)
        return true;
    // Below 1, plain kinds are cut to the range kKindPolygon to kKindOval; custom shapes have
    // already passed.
    if (lowerLevelLines < 1)
        return kind >= kKindPolygon && kind <= kKindOval;
    return true;
}

} // namespace

bool CanHaveLowerLevel(int32_t kind)
{
    return KindMayCarryExtras(kind);
}

bool CanHaveNotecard(int32_t kind)
{
    return KindMayCarryExtras(kind);
}

bool CanHaveLink(int32_t kind)
{
    return KindMayCarryExtras(kind);
}

void ForgetLowerLevelLines()
{
    LowerLevelLines() = KeptSetting();
}
