// The mask that every walk over a drawing's objects takes: an object is
// visited only when it passes every bit that is set.
#pragma once

#include "model/OVObjectRecord.h"

#include <cstdint>

using OVObjectFilter = uint16_t;

enum : OVObjectFilter {
    kFilterListed = 0x01,
    kFilterNotListed = 0x02,
    kFilterSelected = 0x04,
    kFilterNotSelected = 0x08,
    kFilterAlways = 0x10,
    kFilterLocked = 0x20,
    kFilterNotLocked = 0x40,

    kFilterEvery = 0,                                                 // unlisted ones too
    kFilterAllListed = kFilterListed | kFilterAlways,                 // 17
    kFilterSelection = kFilterListed | kFilterSelected,               // 5
    kFilterListedUnlocked = kFilterListed | kFilterNotLocked,         // 65
    kFilterEditableSelection = kFilterSelection | kFilterNotLocked,   // 69
};

// Whether a record passes the mask; a missing record never does.
inline bool OVPassesFilter(const OVObjectRecord* record, OVObjectFilter filter)
{
    if (!record)
        return false;
    if ((filter & kFilterListed) && !record->IsListed())
        return false;
    if ((filter & kFilterNotListed) && record->IsListed())
        return false;
    if ((filter & kFilterSelected) && !record->IsSelected())
        return false;
    if ((filter & kFilterNotSelected) && record->IsSelected())
        return false;
    if ((filter & kFilterLocked) && !record->IsLocked())
        return false;
    if ((filter & kFilterNotLocked) && record->IsLocked())
        return false;
    return true;
}
