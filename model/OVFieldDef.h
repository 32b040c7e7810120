// The definition of one field: id, name, type, formula and display style.
// The first 1149 bytes are also the stored form; the run-time part holds
// the formula value and the list of dependent formula fields.
#pragma once

#include "model/OVFieldStyle.h"
#include "model/OVNumberFormat.h"

#include <cstddef>
#include <cstdint>

class VList;

#pragma pack(push, 1)
struct OVFieldDef {
    static constexpr uint32_t kNameSize = 32;
    static constexpr uint32_t kFormulaSize = 512;
    static constexpr uint32_t kStoredSize = 1149;

    uint32_t fieldId;
    int32_t formulaTag;
    char name[kNameSize];
    uint16_t type;
    uint16_t resultType;
    uint16_t dateKind;
    uint16_t settingB;
    uint8_t settingC;
    uint8_t unused49;
    uint32_t formulaTextLength;
    uint32_t formulaValueLength;
    OVNumberFormat numberFormat;
    int32_t orderNumber;
    uint8_t formulaText[kFormulaSize];
    char displayText[kFormulaSize];
    OVFieldStyle style;
    // Run-time part, never stored.
    uint8_t* formulaValue;
    VList* dependants;
    uint32_t reservedRunTime;
};
#pragma pack(pop)
static_assert(offsetof(OVFieldDef, numberFormat) == 58, "number format at 58");
static_assert(offsetof(OVFieldDef, formulaText) == 101, "coded formula at 101");
static_assert(offsetof(OVFieldDef, style) == 1125, "display style at 1125");
static_assert(offsetof(OVFieldDef, formulaValue) == OVFieldDef::kStoredSize, "stored part is 1149 bytes");
static_assert(sizeof(OVFieldDef) == 1161, "a field definition is 1161 bytes");
