// Brings the user fields of one fields database into another when objects
// move between documents: a field of the same name and type (a formula: of
// the same formula) is reused, otherwise a new field is made, renamed when
// its name is taken. Every source id is entered in an id map, so that the
// copied records and formulas can be rewritten to the target's ids.
#pragma once

#include "model/OVFieldStyle.h"
#include "model/OVNumberFormat.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

    // What the merge of many fields into one target keeps from field to
    // field, so that each costs the same however many came before: the
    // target's fields by name and the order number of the next new field,
    // both found on the first field. `incoming` is the number of fields the
    // merge brings: the first new field makes room for the rest at once.
    // Valid while only MergeField changes the target's definitions.
    class Session {
    public:
        explicit Session(VDBAccess& target, uint32_t incoming = 0) : target_(target), incoming_(incoming) {}
        VDBAccess& Target() const { return target_; }

    private:
        friend class OVFieldMerge;
        uint32_t FindByName(const char* name);
        void MakingField();
        void Made(uint32_t id, const char* name, int32_t order);
        int32_t NextOrderNumber();

        VDBAccess& target_;
        uint32_t incoming_;
        uint32_t merged_ = 0;
        bool reserved_ = false;
        bool indexed_ = false;
        std::unordered_map<std::string, uint32_t> byName_;
        // The order numbers in use, and the end of the chain 1, 2, 3 ...
        bool ordered_ = false;
        std::unordered_set<int32_t> orders_;
        int32_t chainEnd_ = 0;
    };

    // Merges one source field into `target`; `fieldId` comes in as the
    // source id and goes out as the target id. `nameBuffer` holds at least
    // 32 bytes. False, changing nothing, when an input is missing or every
    // candidate name is taken. A merge of many fields passes one `session`
    // of the same target to each.
    static bool MergeField(VDBAccess& target, uint32_t* fieldId, const char* name, uint16_t type,
                           const OVNumberFormat* format, const OVFieldStyle* style, const void* value,
                           uint32_t valueLength, char* nameBuffer, VIDMapper* map, const uint8_t* codedText,
                           uint32_t textLength, Session* session = nullptr);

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
