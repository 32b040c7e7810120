// Brings the user fields of one fields database into another when objects
// move between documents: a field of the same name and type (a formula: of
// the same formula) is reused, otherwise a new field is made, renamed when
// its name is taken. Every source id is entered in an id map, so that the
// copied records and formulas can be rewritten to the target's ids.
#pragma once

#include "model/OVFieldStyle.h"
#include "model/OVNumberFormat.h"

#include <cstdint>
#include <vector>

class VDBAccess;
class VIDMapper;

class OVFieldMerge {
public:
    // Ids up to this are the built-in fields, the same in every database.
    static constexpr uint32_t kLastBuiltInField = 13;
    // Candidate names tried before a merge gives up on renaming.
    static constexpr int kMaxRenames = 1000;

    // The user fields of `database` in merge order: every field that is not
    // a formula in id order, then the formulas, each after every user field
    // it references. False (and `out` empty) when the list cannot be made.
    static bool GetFieldsInEvalOrder(const VDBAccess& database, std::vector<uint32_t>* out);

    // Merges one source field into `target`; `fieldId` comes in as the
    // source id and goes out as the target id. `nameBuffer` holds at least
    // 32 bytes. False, changing nothing, when an input is missing or every
    // candidate name is taken.
    static bool MergeField(VDBAccess& target, uint32_t* fieldId, const char* name, uint16_t type,
                           const OVNumberFormat* format, const OVFieldStyle* style, const void* value,
                           uint32_t valueLength, char* nameBuffer, VIDMapper* map, const uint8_t* codedText,
                           uint32_t textLength);

    // Every field reference of a coded formula ("ID" and a 4-byte id) gets
    // its mapped id; an id without a pair stays.
    static void RemapFormulaIds(uint8_t* codedText, uint32_t length, VIDMapper& map);
    // The coded text with every reference replaced by the referenced field's
    // name in `database`, cut to `capacity` - 1 characters and terminated.
    static void BuildDisplayText(const uint8_t* codedText, uint32_t length, const VDBAccess& database,
                                 char* destination, uint32_t capacity);
    // The next candidate name: three final digits counted up (999 wraps to
    // 000), or the name cut to 28 characters with "002" appended. `name`
    // holds at least 32 bytes.
    static void BumpNameSuffix(char* name);

    // The field ids a coded formula references, in order.
    static std::vector<uint32_t> ReferencedIds(const uint8_t* codedText, uint32_t length);
};
