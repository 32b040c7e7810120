// A document's fields database: the record store (one record per object)
// and the definitions that say what each field id means: name, type, number
// format, display style and, for formula fields, the formula and the fields
// that depend on it. Definitions are kept in ascending order of field id.
// They are written to the stream "DataBase_Fields" of storage "OVDataBase"
// and read back from it.
#pragma once

#include "foundation/VObject.h"
#include "model/OVDataKey.h"
#include "model/OVFieldDef.h"
#include "model/OVFieldType.h"
#include "model/VDatabase.h"

#include <cstdint>

class VDirectory;
class VList;
class VSortedList;
class VStream;

class VDBAccess : public VObject {
    V_DECLARE_CLASS(VDBAccess, VObject)
    V_DECLARE_NEW(VDBAccess)
    V_DESTRUCTOR_RELEASES(VDBAccess)

    // Where a formula went wrong: the code and the byte range of the
    // offending token in the coded text.
    struct FormulaError {
        int32_t code;
        int32_t start;
        int32_t end;
    };

    static constexpr uint32_t kMaxNameLength = OVFieldDef::kNameSize - 1;
    // As many definitions as one list block holds (a memory block is at
    // most 0xFFFFFF bytes); a stored stream with more is damaged.
    static constexpr uint32_t kMaxFields = 0xFFFFFFu / sizeof(OVFieldDef);

    VDBAccess() { RegisterOwnClass(); }
    void Release() override;

    // Initialises the record store and an empty definition list.
    bool Init();
    // The 13 built-in fields in key order; in a fresh database their ids
    // are 1-13.
    bool CreateBuiltInFields();

    // ---- Definitions ------------------------------------------------------
    // A new empty definition under an id never used before; 0 when the
    // list is full or the ids are used up.
    uint32_t NewField();
    // Room for `count` definitions in all, so that making that many fields
    // grows the list once; false when it cannot be made (nothing changes).
    bool ReserveFields(uint32_t count);
    // False when other formulas depend on the field.
    bool DeleteField(uint32_t id);
    bool FieldExists(uint32_t id) const { return FindDef(id) != nullptr; }
    uint32_t GetFieldCount() const;
    uint32_t GetFieldIdAt(uint32_t index) const;
    uint32_t GetFirstFieldId() const { return GetFieldIdAt(1); }
    uint32_t GetNextFieldId(uint32_t id) const;
    uint32_t FindFieldByName(const char* name) const;
    uint32_t GetFirstFieldInOrder() const;
    uint32_t GetFieldAfterInOrder(int32_t order) const;
    // The last order number of the unbroken chain 1, 2, 3 ... of the fields'
    // order numbers; 0 when no field has order number 1. One pass over the
    // definitions.
    int32_t GetOrderChainEnd() const;

    const char* GetFieldName(uint32_t id) const;
    // The rules of field names; a name longer than 31 characters is cut.
    bool SetFieldName(uint32_t id, const char* name);
    static bool IsAcceptableName(const char* name);
    uint16_t GetFieldType(uint32_t id) const;
    bool SetFieldType(uint32_t id, uint16_t type);
    int32_t GetFieldOrder(uint32_t id) const;
    bool SetFieldOrder(uint32_t id, int32_t order);
    uint16_t GetFieldSettingB(uint32_t id) const;
    bool SetFieldSettingB(uint32_t id, uint16_t value);
    uint8_t GetFieldSettingC(uint32_t id) const;
    bool SetFieldSettingC(uint32_t id, uint8_t value);
    const OVNumberFormat* GetNumberFormat(uint32_t id) const;
    bool SetNumberFormat(uint32_t id, const OVNumberFormat* format);
    const OVFieldStyle* GetFieldDisplayStyle(uint32_t id) const;
    bool SetFieldDisplayStyle(uint32_t id, const OVFieldStyle* style);

    // Formula fields only (null, 0, 5 or false otherwise).
    const uint8_t* GetFormulaText(uint32_t id) const;
    const char* GetFormulaDisplayText(uint32_t id) const;
    uint32_t GetFormulaTextLength(uint32_t id) const;
    uint16_t GetFormulaResultType(uint32_t id) const;
    uint16_t GetFormulaDateKind(uint32_t id) const;
    bool SetFormulaDateKind(uint32_t id, uint16_t kind);
    bool SetFormulaResultType(uint32_t id, uint16_t type);
    int32_t GetFormulaTag(uint32_t id) const;
    bool SetFormulaTag(uint32_t id, int32_t tag);

    // Checks and stores a formula (coded text of at most 512 bytes), then
    // computes it: over every record when there are records, or once as the
    // field's formula value when it is a constant. False with the error
    // filled in; when only the computing failed the formula stays stored.
    bool SetFormula(uint32_t id, const char* displayText, const uint8_t* codedText, uint32_t length,
                    FormulaError* error);
    // Stores a formula's texts without checking or computing it (a copied
    // formula keeps its texts even when its check fails in this database).
    bool SetFormulaTexts(uint32_t id, const char* displayText, const uint8_t* codedText, uint32_t length);

    // The formula value: bytes owned by the definition.
    uint32_t GetFormulaValue(uint32_t id, void* destination, uint32_t capacity) const;
    bool SetFormulaValue(uint32_t id, const void* bytes, uint32_t length);
    uint32_t GetFormulaValueLength(uint32_t id) const;

    // ---- Dependants -------------------------------------------------------
    // Formula fields whose formulas reference a field, in the order added,
    // each once.
    bool AddDependant(uint32_t id, uint32_t dependant);
    bool RemoveDependant(uint32_t id, uint32_t dependant);
    void RemoveDependantEverywhere(uint32_t dependant);
    uint32_t GetDependantCount(uint32_t id) const;
    uint32_t GetDependantAt(uint32_t id, uint32_t index) const;
    // True when the dependants lead from the field back to itself.
    bool HasCycle(uint32_t id) const;

    // Recalculates, in list order, every dependant of the field for the
    // record; true when none reported an error (the first code goes out).
    bool RecalcDependants(uint32_t record, uint32_t id, int32_t* error = nullptr);

    // ---- Storage ----------------------------------------------------------
    bool Save(VDirectory& directory) const;
    // Replaces the definitions with the stored ones. True, with the
    // definitions left as they are, when the document has no stored
    // definitions; false, changing nothing, when they cannot be read.
    bool Load(VDirectory& directory);
    bool WriteDefinitions(VStream& stream) const;
    // Replaces the definitions with those of the stream, in time linear in
    // their number. False, changing nothing, for a damaged stream: one that
    // is cut short, holds more than kMaxFields definitions, a definition of
    // no field id or of an unknown type, an id twice, or lacks one of the
    // built-in fields.
    bool ReadDefinitions(VStream& stream);

    // ---- Records (the record store's, unchanged) --------------------------
    uint32_t NewRecord() { return m_store.NewRecord(); }
    uint32_t NewRecordFromBytes(const void* bytes, uint32_t length) { return m_store.NewRecordFromBytes(bytes, length); }
    // Deletes the record; formulas over all records are computed again.
    bool DeleteRecord(uint32_t record);
    uint8_t* LockRecord(uint32_t record) { return m_store.LockRecord(record); }
    void UnlockRecord(uint32_t record) { m_store.UnlockRecord(record); }
    uint32_t GetRecordLength(uint32_t record) { return m_store.GetRecordLength(record); }
    uint32_t GetRecordCount() const { return m_store.GetRecordCount(); }
    uint32_t GetRecordAt(uint32_t index) const { return m_store.GetRecordAt(index); }
    uint32_t GetField(uint32_t record, uint32_t id, void* destination, uint32_t capacity)
    {
        return m_store.GetField(record, id, destination, capacity);
    }
    uint32_t GetFieldLength(uint32_t record, uint32_t id) { return m_store.GetFieldLength(record, id); }
    const uint8_t* GetFieldAddress(uint32_t record, uint32_t id) { return m_store.GetFieldAddress(record, id); }
    void EndFieldAccess(uint32_t record, uint32_t id) { m_store.EndFieldAccess(record, id); }
    uint32_t SetField(uint32_t record, uint32_t id, const void* bytes, uint32_t length)
    {
        return m_store.SetField(record, id, bytes, length);
    }

    VDatabase& GetStore() { return m_store; }

private:
    OVFieldDef* FindDef(uint32_t id) const;
    static void FreeRunTimePart(OVFieldDef& def);
    static void FreeDefinitions(VSortedList* list);
    void KeepConstantValue(uint32_t id);

    VDatabase m_store;
    VSortedList* m_definitions = nullptr;
};
