// The manager of groups (kind 22). A group's GroupInfo field holds its
// members and the frame they were measured in; byte 11 of it says that a
// member changed by itself since, so the frame must be measured again. Until
// its own operations are written it answers as the base manager.
#pragma once

#include "symbols/SymbolManager.h"

class GroupSymbolManager : public SymbolManager {
    V_DECLARE_CLASS(GroupSymbolManager, SymbolManager)
    V_DECLARE_NEW(GroupSymbolManager)

    // Where the stale flag sits in GroupInfo.
    static constexpr uint32_t kStaleFlagOffset = 11;

    GroupSymbolManager() { RegisterOwnClass(); }

    // Marks the group's member frame stale. False when the object is not a
    // group with a fields record, or its GroupInfo is missing or too short
    // to hold the flag.
    static bool MarkGroupDirty(OVDocument& document, int32_t drawing, OVObjectId group);
};
