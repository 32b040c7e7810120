// The 16-bit type of a field and of a formula's result.
#pragma once

#include <cstdint>

enum OVFieldType : uint16_t {
    kFieldText = 0,
    kFieldDate = 1,
    kFieldNumber = 2,
    kFieldFormula = 3,
    kFieldNone = 5, // no such field, no result yet, not a function
    kFieldTime = 6,
    kFieldDateTime = 7,
    kFieldDuration = 8,
    kFieldCurrency = 9,
    kFieldPercent = 16,
    kFieldBinary = 17, // the program's own object data
};

inline bool IsKnownFieldType(uint16_t type)
{
    switch (type) {
    case kFieldText: case kFieldDate: case kFieldNumber: case kFieldFormula: case kFieldNone:
    case kFieldTime: case kFieldDateTime: case kFieldDuration: case kFieldCurrency: case kFieldPercent:
    case kFieldBinary:
        return true;
    default:
        return false;
    }
}
