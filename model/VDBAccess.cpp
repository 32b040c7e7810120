/*
 * Keeps the definitions of a document's fields in one list ordered by field id, beside a store
 * that holds the record values. Each definition owns a list of the formula fields that depend on
 * it and, for formulas, a computed value. A new formula passes the formula engine's check, is
 * stored, and is then recalculated over the records or, with no records, kept as a constant. Init
 * has to succeed before fields can be made or loaded. Save writes the definitions to one stream,
 * and Load builds a second list from it that replaces the first when complete. Pointers to
 * definitions point into the list, so they must not be held while fields are added or removed.
 */
#include "model/VDBAccess.h"

#include "model/OVAttributeLimits.h"
#include "model/OVFormulaEngine.h"

#include "foundation/VDirectory.h"
#include "foundation/VList.h"
#include "foundation/VMemoryHandle.h"
#include "foundation/VOleFile.h"
#include "foundation/VSortedList.h"
#include "foundation/VStream.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

// One field id. The same size counts for an element of the list in memory and for an entry in the
// stream.
const uint32_t kDependantEntrySize = 4;
const uint32_t kGrowBy = 5;
// A stored dependants list may repeat ids and name unknown ones (both are
// dropped), but never more than this.
const uint32_t kMostStoredDependants = 65535;

// NewField and ReserveFields cut their requests to kMaxFields, so this tie keeps them from asking
// for more than one memory block can hold. A change to the size of OVFieldDef has to be matched in
// kMaxFields.
static_assert(VDBAccess::kMaxFields == VMemoryHandle::kMaxSize / sizeof(OVFieldDef),
              "the definitions fit one list block");

// The key is a bare 4-byte id but the element is a whole definition, so this works only while
// fieldId is the first member of OVFieldDef. Ids are compared rather than subtracted, because an
// unsigned difference would wrap.
int16_t CompareFieldIds(const void* key, uint32_t, const void* element)
{
    uint32_t a, b;
    std::memcpy(&a, key, 4);
    std::memcpy(&b, element, 4);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Folds the ASCII letters only. The last test makes a prefix differ: "max" equals "Max", but for
// "Maximum" the loop stops at the end of "Max" with an 'i' left over.
bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? char(*b - 'A' + 'a') : *b;
        if (x != y)
            return false;
    }
    return *a == *b;
}

// Null when the list cannot be initialised; otherwise the caller owns the list and ends it with
// Release.
VList* NewDependantsList()
{
    VList* list = new VList();
    if (!list->Init(kDependantEntrySize, 0, kGrowBy)) {
        list->Release();
        return nullptr;
    }
    return list;
}

VSortedList* NewDefinitionList()
{
    VSortedList* list = new VSortedList();
    if (!list->Init(CompareFieldIds, sizeof(OVFieldDef), 0, kGrowBy)) {
        list->Release();
        return nullptr;
    }
    return list;
}

// List positions count from 1, which leaves 0 free to mean "not found" or "not inserted" in the
// calls below.
OVFieldDef* DefAt(VSortedList* list, uint32_t index)
{
    return static_cast<OVFieldDef*>(list->ElementAt(index));
}

// Members are written one by one, so neither padding nor the run-time pointers reach the stream.
// The order is the file format: ReadDefinition must read the same sequence, and Save counts on the
// total being OVFieldDef::kStoredSize. After a failed write the remaining ones are skipped.
bool WriteDefinition(VStream& s, const OVFieldDef& d)
{
    bool ok = s.WriteLong(d.fieldId) && s.WriteLong(uint32_t(d.formulaTag)) &&
              s.Write(d.name, sizeof(d.name)) == sizeof(d.name) && s.WriteShort(d.type) &&
              s.WriteShort(d.resultType) && s.WriteShort(d.dateKind) && s.WriteShort(d.settingB) &&
              s.WriteByte(d.settingC) && s.WriteByte(d.unused49) && s.WriteLong(d.formulaTextLength) &&
              s.WriteLong(d.formulaValueLength);
    const OVNumberFormat& f = d.numberFormat;
    ok = ok && s.WriteShort(f.reserved1) && s.WriteShort(f.reserved2) && s.WriteByte(f.negativeStyle) &&
         s.WriteByte(f.thousandsSeparators) && s.WriteByte(uint8_t(f.decimalPlaces)) &&
         s.Write(f.prefix, sizeof(f.prefix)) == sizeof(f.prefix) &&
         s.Write(f.suffix, sizeof(f.suffix)) == sizeof(f.suffix);
    ok = ok && s.WriteLong(uint32_t(d.orderNumber)) &&
         s.Write(d.formulaText, sizeof(d.formulaText)) == sizeof(d.formulaText) &&
         s.Write(d.displayText, sizeof(d.displayText)) == sizeof(d.displayText);
    const OVFieldStyle& st = d.style;
    ok = ok && s.WriteLong(uint32_t(st.fontNumber)) && s.WriteLong(uint32_t(st.pointSize)) &&
         s.WriteLong(uint32_t(st.styleBits)) && s.WriteShort(uint16_t(st.fixed)) && s.WriteShort(st.color.kind) &&
         s.WriteShort(st.color.red) && s.WriteShort(st.color.green) && s.WriteShort(st.color.blue) &&
         s.WriteShort(uint16_t(st.reserved));
    return ok;
}

// Reads in the order of WriteDefinition and judges the result at the end, so on false the contents
// of `d` must not be used. The dependants list and the formula value stay empty here.
bool ReadDefinition(VStream& s, OVFieldDef& d)
{
    d = OVFieldDef();
    d.fieldId = s.ReadLong();
    d.formulaTag = int32_t(s.ReadLong());
    s.Read(d.name, sizeof(d.name));
    d.type = s.ReadShort();
    d.resultType = s.ReadShort();
    d.dateKind = s.ReadShort();
    d.settingB = s.ReadShort();
    d.settingC = s.ReadByte();
    d.unused49 = s.ReadByte();
    d.formulaTextLength = s.ReadLong();
    d.formulaValueLength = s.ReadLong();
    OVNumberFormat& f = d.numberFormat;
    f.reserved1 = s.ReadShort();
    f.reserved2 = s.ReadShort();
    f.negativeStyle = s.ReadByte();
    f.thousandsSeparators = s.ReadByte();
    f.decimalPlaces = int8_t(s.ReadByte());
    uint32_t got = s.Read(f.prefix, sizeof(f.prefix)) + s.Read(f.suffix, sizeof(f.suffix));
    d.orderNumber = int32_t(s.ReadLong());
    got += s.Read(d.formulaText, sizeof(d.formulaText));
    got += s.Read(d.displayText, sizeof(d.displayText));
    OVFieldStyle& st = d.style;
    st.fontNumber = int32_t(s.ReadLong());
    // The stored size passes through HeldTextSize, while the other numbers of the style are taken
    // as they are read.
    st.pointSize = OVAttributeLimits::HeldTextSize(int32_t(s.ReadLong()));
    st.styleBits = int32_t(s.ReadLong());
    st.fixed = int16_t(s.ReadShort());
    st.color.kind = s.ReadShort();
    st.color.red = s.ReadShort();
    st.color.green = s.ReadShort();
    st.color.blue = s.ReadShort();
    st.reserved = int16_t(s.ReadShort());
    // 32 is the prefix and suffix together, 1024 the coded and the display text together.
    if (s.ReadCameUpShort() || got != 32 + 1024)
        return false;
    // Stored texts are outside input: every one is terminated within its
    // field, and lengths stay inside their buffers.
    d.name[sizeof(d.name) - 1] = '\0';
    d.displayText[sizeof(d.displayText) - 1] = '\0';
    f.prefix[sizeof(f.prefix) - 1] = '\0';
    f.suffix[sizeof(f.suffix) - 1] = '\0';
    // The coded formula goes by its length and not by a terminator, so a length of exactly
    // kFormulaSize is still accepted.
    if (!VDatabase::IsFieldId(d.fieldId) || d.type == kFieldNone ||
        d.formulaTextLength > OVFieldDef::kFormulaSize)
        return false;
    // An unknown result type does not cost the whole definition; it falls back to none, while a
    // field type of none is refused above.
    if (!IsKnownFieldType(d.resultType))
        d.resultType = kFieldNone;
    // The formula value is not stored.
    d.formulaValueLength = 0;
    return true;
}

} // namespace

void VDBAccess::Release()
{
    VSortedList* list = m_definitions;
    m_definitions = nullptr;
    FreeDefinitions(list);
    VObject::Release();
}

// Has to run before a definition leaves the list or the list is released, since the definition
// holds bare pointers. It leaves them null with length 0, so a second call does nothing.
void VDBAccess::FreeRunTimePart(OVFieldDef& def)
{
    if (def.dependants)
        def.dependants->Release();
    def.dependants = nullptr;
    delete[] def.formulaValue;
    def.formulaValue = nullptr;
    def.formulaValueLength = 0;
}

// Accepts null, so the failure paths can pass a list that was never made.
void VDBAccess::FreeDefinitions(VSortedList* list)
{
    if (!list)
        return;
    for (uint32_t i = 1; i <= list->GetCount(); ++i)
        FreeRunTimePart(*DefAt(list, i));
    list->Release();
}

// May be called again: the old definitions go first. The member is null while the store is set up,
// so after a failure the database answers as one without fields.
bool VDBAccess::Init()
{
    FreeDefinitions(m_definitions);
    m_definitions = nullptr;
    if (!m_store.Init())
        return false;
    m_definitions = NewDefinitionList();
    return m_definitions != nullptr;
}

// Null for id 0, for an unknown id and before Init. The pointer leads into the list's own memory;
// look it up again after anything that may add or remove a field.
OVFieldDef* VDBAccess::FindDef(uint32_t id) const
{
    if (!m_definitions || id == 0)
        return nullptr;
    uint32_t index = m_definitions->Find(&id, sizeof(id));
    return index ? DefAt(m_definitions, index) : nullptr;
}

// Meant for a database that has not given out ids yet: the fields are made in key order so that
// each id equals its key, which ReadDefinitions insists on when the document is loaded again.
bool VDBAccess::CreateBuiltInFields()
{
    static const uint16_t types[kDataKeyCount] = {kFieldNumber, kFieldText,   kFieldText,   kFieldBinary, kFieldBinary,
                                                  kFieldBinary, kFieldBinary, kFieldBinary, kFieldBinary, kFieldBinary,
                                                  kFieldText,   kFieldBinary, kFieldBinary};
    for (uint32_t key = 1; key <= kDataKeyCount; ++key) {
        uint32_t id = NewField();
        if (id == 0)
            return false;
        // The type goes first: binary fields refuse names and stay unnamed.
        SetFieldType(id, types[key - 1]);
        SetFieldName(id, OVDataKeyName(key));
        // Keys up to kKeyNoteCard take their own number as their place in the order. The others
        // get 0, which a walk from GetFirstFieldInOrder does not reach, as it starts at 1.
        SetFieldOrder(id, key <= kKeyNoteCard ? int32_t(key) : 0);
        if (key == kKeySymbolNumber) {
            OVNumberFormat format = {};
            format.negativeStyle = OVNumberFormat::kLeadingMinus;
            format.decimalPlaces = -1;
            SetNumberFormat(id, &format);
            OVFieldStyle style = {};
            style.fontNumber = 1;
            style.pointSize = 9;
            style.fixed = OVFieldStyle::kFixed;
            style.color = VColor::kBlack;
            SetFieldDisplayStyle(id, &style);
        }
    }
    return true;
}

// Returns the new id, or 0 on failure with no definition added. The dependants list is made before
// the insertion, so that a lack of memory cannot leave a definition without one.
uint32_t VDBAccess::NewField()
{
    if (!m_definitions || GetFieldCount() >= kMaxFields)
        return 0;
    // The list grows by half its size at a time, so that making thousands
    // of fields (a merge) does not copy the whole list every few fields.
    uint32_t capacity = m_definitions->GetCapacity();
    if (GetFieldCount() >= capacity) {
        // Small lists grow by the fixed step and larger ones by half: capacity 4 becomes 9 (4 + 5
        // against 4 + 2), and 40 becomes 60 (40 + 5 against 40 + 20). From 10 on, half is at least
        // as much as the step.
        uint32_t grown = std::min(kMaxFields, std::max(capacity + kGrowBy, capacity + capacity / 2));
        if (!m_definitions->SetCapacity(grown))
            return 0;
    }
    // The counter is above every id in use, so this loop only guards it.
    uint32_t id = m_store.NextFieldId();
    while (id != 0 && FieldExists(id))
        id = m_store.NextFieldId();
    if (id == 0)
        return 0;
    VList* dependants = NewDependantsList();
    if (!dependants)
        return 0;
    // Places the element by its id. The definition is then reset, which also clears the id, so the
    // id must be set again before anything searches the list.
    uint32_t index = m_definitions->InsertSorted(&id, sizeof(id));
    if (index == 0) {
        dependants->Release();
        return 0;
    }
    OVFieldDef* def = DefAt(m_definitions, index);
    *def = OVFieldDef();
    def->fieldId = id;
    def->dependants = dependants;
    return id;
}

// Makes room ahead of many NewField calls. A count above kMaxFields is cut, not refused, and a
// list that is already larger is not shrunk.
bool VDBAccess::ReserveFields(uint32_t count)
{
    if (!m_definitions)
        return false;
    count = std::min(count, kMaxFields);
    return count <= m_definitions->GetCapacity() || m_definitions->SetCapacity(count);
}

// Refuses while a formula still depends on the field. A formula is first taken off the lists of
// the fields it uses, so that no list names an id that is gone; then its owned parts, its
// definition and its values in the store go.
bool VDBAccess::DeleteField(uint32_t id)
{
    OVFieldDef* def = FindDef(id);
    if (!def || GetDependantCount(id) != 0)
        return false;
    if (def->type == kFieldFormula)
        RemoveDependantEverywhere(id);
    def = FindDef(id);
    FreeRunTimePart(*def);
    m_definitions->Remove(m_definitions->Find(&id, sizeof(id)));
    m_store.RemoveFieldValues(id);
    return true;
}

// Being 0 without definitions, this also guards the loops below that call DefAt with no null test
// of their own.
uint32_t VDBAccess::GetFieldCount() const
{
    return m_definitions ? m_definitions->GetCount() : 0;
}

uint32_t VDBAccess::GetFieldIdAt(uint32_t index) const
{
    if (!m_definitions || index == 0 || index > m_definitions->GetCount())
        return 0;
    return DefAt(m_definitions, index)->fieldId;
}

// The next id in ascending order, 0 at the end. An id that is no longer there also gives 0, so a
// walk that deletes fields must fetch the next id before deleting.
uint32_t VDBAccess::GetNextFieldId(uint32_t id) const
{
    if (!m_definitions)
        return 0;
    uint32_t index = m_definitions->Find(&id, sizeof(id));
    return index ? GetFieldIdAt(index + 1) : 0;
}

// Compares exactly, case included. Names are not kept unique by SetFieldName; of several equal
// ones the field with the lowest id is found, because the list is in id order.
uint32_t VDBAccess::FindFieldByName(const char* name) const
{
    if (!name || !*name)
        return 0;
    for (uint32_t i = 1; i <= GetFieldCount(); ++i) {
        const OVFieldDef* def = DefAt(m_definitions, i);
        if (def->name[0] && std::strcmp(def->name, name) == 0)
            return def->fieldId;
    }
    return 0;
}

uint32_t VDBAccess::GetFirstFieldInOrder() const
{
    return GetFieldAfterInOrder(0);
}

// Finds the field numbered exactly one above `order`, so a gap ends the walk, and of fields
// sharing a number the lowest id is returned. The sum is made in 64 bits because the largest
// int32_t plus one would overflow.
uint32_t VDBAccess::GetFieldAfterInOrder(int32_t order) const
{
    for (uint32_t i = 1; i <= GetFieldCount(); ++i) {
        const OVFieldDef* def = DefAt(m_definitions, i);
        if (int64_t(def->orderNumber) == int64_t(order) + 1)
            return def->fieldId;
    }
    return 0;
}

// The last number reached by counting up from 1 without a gap, or 0 if no field has 1. With four
// fields ordered 1, 2, 3 and 5, the 5 is above the count and ignored, slots 1 to 3 are marked, and
// the result is 3. Marking first takes one pass over the fields instead of one for each step.
int32_t VDBAccess::GetOrderChainEnd() const
{
    // The chain cannot be longer than the number of fields.
    const uint32_t count = GetFieldCount();
    std::vector<bool> present(size_t(count) + 1, false);
    for (uint32_t i = 1; i <= count; ++i) {
        const int32_t order = DefAt(m_definitions, i)->orderNumber;
        if (order >= 1 && uint32_t(order) <= count)
            present[size_t(order)] = true;
    }
    int32_t last = 0;
    while (uint32_t(last) < count && present[size_t(last) + 1])
        ++last;
    return last;
}

const char* VDBAccess::GetFieldName(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def ? def->name : nullptr;
}

// Tests the text as cut to kMaxNameLength, which is what SetFieldName stores, so characters past
// the cut do not matter. An empty text passes, and that is how a field loses its name.
bool VDBAccess::IsAcceptableName(const char* text)
{
    if (!text)
        return false;
    // The zeroed buffer supplies the terminator that strncpy leaves out when the text is too long.
    char name[OVFieldDef::kNameSize] = {};
    std::strncpy(name, text, kMaxNameLength);
    if (name[0] == '.' || (name[0] >= '0' && name[0] <= '9'))
        return false;
    if (std::strpbrk(name, "+-*/]^&=<[>()\""))
        return false;
    // These words are matched in capitals anywhere in the name: "BRAND" is refused for its AND,
    // "Brand" is accepted.
    for (const char* word : {"AND", "OR", "NOT"})
        if (std::strstr(name, word))
            return false;
    // Function names are matched as whole names in any case: "max" is refused, "Maximum" is
    // accepted.
    for (const char* function : {"Abs", "Round", "Sqrt", "Count", "NullCount", "Average", "Max", "Min"})
        if (EqualsIgnoringCase(name, function))
            return false;
    return true;
}

bool VDBAccess::SetFieldName(uint32_t id, const char* text)
{
    OVFieldDef* def = FindDef(id);
    if (!def || !IsAcceptableName(text) || def->type == kFieldBinary)
        return false;
    // The caller's text is left as it is; the copy is cut to fit.
    std::memset(def->name, 0, sizeof(def->name));
    std::strncpy(def->name, text, kMaxNameLength);
    return true;
}

uint16_t VDBAccess::GetFieldType(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def ? def->type : uint16_t(kFieldNone);
}

// Keeps two rules: a binary field has no name, and a field that stops being a formula is on no
// dependants list. Fields that depend on this one stay listed. A field set to formula has no
// result type until one is set for it.
bool VDBAccess::SetFieldType(uint32_t id, uint16_t type)
{
    // Every type but "none" is taken, as the stored definitions are.
    OVFieldDef* def = FindDef(id);
    if (!def || type == kFieldNone)
        return false;
    if (type == kFieldBinary)
        std::memset(def->name, 0, sizeof(def->name));
    bool wasFormula = def->type == kFieldFormula;
    def->type = type;
    if (type == kFieldFormula)
        def->resultType = kFieldNone;
    else if (wasFormula)
        RemoveDependantEverywhere(id); // no formula left to recalculate
    return true;
}

int32_t VDBAccess::GetFieldOrder(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def ? def->orderNumber : 0;
}

bool VDBAccess::SetFieldOrder(uint32_t id, int32_t order)
{
    OVFieldDef* def = FindDef(id);
    if (!def)
        return false;
    def->orderNumber = order;
    return true;
}

uint16_t VDBAccess::GetFieldSettingB(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def ? def->settingB : 0;
}

bool VDBAccess::SetFieldSettingB(uint32_t id, uint16_t value)
{
    OVFieldDef* def = FindDef(id);
    if (!def)
        return false;
    def->settingB = value;
    return true;
}

uint8_t VDBAccess::GetFieldSettingC(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def ? def->settingC : 0;
}

bool VDBAccess::SetFieldSettingC(uint32_t id, uint8_t value)
{
    OVFieldDef* def = FindDef(id);
    if (!def)
        return false;
    def->settingC = value;
    return true;
}

// The result points into the definition, so copy it before making or deleting fields.
const OVNumberFormat* VDBAccess::GetNumberFormat(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def ? &def->numberFormat : nullptr;
}

bool VDBAccess::SetNumberFormat(uint32_t id, const OVNumberFormat* format)
{
    OVFieldDef* def = FindDef(id);
    if (!def || !format)
        return false;
    def->numberFormat = *format;
    // A prefix or suffix that fills its whole array loses its last character to the terminator.
    def->numberFormat.prefix[sizeof(format->prefix) - 1] = '\0';
    def->numberFormat.suffix[sizeof(format->suffix) - 1] = '\0';
    return true;
}

const OVFieldStyle* VDBAccess::GetFieldDisplayStyle(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def ? &def->style : nullptr;
}

bool VDBAccess::SetFieldDisplayStyle(uint32_t id, const OVFieldStyle* style)
{
    OVFieldDef* def = FindDef(id);
    if (!def || !style)
        return false;
    def->style = *style;
    return true;
}

// The texts stay in the definition when the type changes, so this getter and those after it test
// the type to hide them. The coded text need not be terminated; read it with GetFormulaTextLength.
const uint8_t* VDBAccess::GetFormulaText(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def && def->type == kFieldFormula ? def->formulaText : nullptr;
}

const char* VDBAccess::GetFormulaDisplayText(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def && def->type == kFieldFormula ? def->displayText : nullptr;
}

uint32_t VDBAccess::GetFormulaTextLength(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def && def->type == kFieldFormula ? def->formulaTextLength : 0;
}

uint16_t VDBAccess::GetFormulaResultType(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def && def->type == kFieldFormula ? def->resultType : uint16_t(kFieldNone);
}

uint16_t VDBAccess::GetFormulaDateKind(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def && def->type == kFieldFormula ? def->dateKind : uint16_t(kFieldNone);
}

bool VDBAccess::SetFormulaDateKind(uint32_t id, uint16_t kind)
{
    OVFieldDef* def = FindDef(id);
    if (!def || def->type != kFieldFormula)
        return false;
    def->dateKind = kind;
    return true;
}

int32_t VDBAccess::GetFormulaTag(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def && def->type == kFieldFormula ? def->formulaTag : 0;
}

bool VDBAccess::SetFormulaTag(uint32_t id, int32_t tag)
{
    OVFieldDef* def = FindDef(id);
    if (!def || def->type != kFieldFormula)
        return false;
    def->formulaTag = tag;
    return true;
}

// Returns the full length even when less was copied, so a caller can ask with a null destination
// first. With a 12-byte value and a capacity of 8, 8 bytes are copied and 12 is returned.
uint32_t VDBAccess::GetFormulaValue(uint32_t id, void* destination, uint32_t capacity) const
{
    const OVFieldDef* def = FindDef(id);
    if (!def || !def->formulaValue)
        return 0;
    if (destination && capacity)
        std::memcpy(destination, def->formulaValue, std::min(capacity, def->formulaValueLength));
    return def->formulaValueLength;
}

// The copy is made before the old value is freed, so `bytes` may be the field's present value, and
// a failed allocation leaves that value in place. Length 0 drops the value.
bool VDBAccess::SetFormulaValue(uint32_t id, const void* bytes, uint32_t length)
{
    OVFieldDef* def = FindDef(id);
    if (!def || (length && !bytes))
        return false;
    uint8_t* copy = nullptr;
    if (length) {
        copy = new (std::nothrow) uint8_t[length];
        if (!copy)
            return false;
        std::memcpy(copy, bytes, length);
    }
    delete[] def->formulaValue;
    def->formulaValue = copy;
    def->formulaValueLength = length;
    return true;
}

uint32_t VDBAccess::GetFormulaValueLength(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def && def->formulaValue ? def->formulaValueLength : 0;
}

// Records that the formula field `dependant` uses field `id`. One already listed counts as success
// and is not added again, which lets RemoveDependant stop at its first match.
bool VDBAccess::AddDependant(uint32_t id, uint32_t dependant)
{
    OVFieldDef* def = FindDef(id);
    if (!def || !def->dependants || dependant == 0)
        return false;
    VList* list = def->dependants;
    for (uint32_t i = 1; i <= list->GetCount(); ++i)
        if (*static_cast<uint32_t*>(list->ElementAt(i)) == dependant)
            return true;
    uint32_t index = list->Insert(0);
    if (index == 0)
        return false;
    *static_cast<uint32_t*>(list->ElementAt(index)) = dependant;
    return true;
}

bool VDBAccess::RemoveDependant(uint32_t id, uint32_t dependant)
{
    OVFieldDef* def = FindDef(id);
    if (!def || !def->dependants)
        return false;
    VList* list = def->dependants;
    for (uint32_t i = 1; i <= list->GetCount(); ++i)
        if (*static_cast<uint32_t*>(list->ElementAt(i)) == dependant) {
            list->Remove(i);
            return true;
        }
    return false;
}

// The links are kept with the fields a formula uses and not with the formula, so the list of each
// field has to be searched.
void VDBAccess::RemoveDependantEverywhere(uint32_t dependant)
{
    for (uint32_t i = 1; i <= GetFieldCount(); ++i)
        RemoveDependant(DefAt(m_definitions, i)->fieldId, dependant);
}

uint32_t VDBAccess::GetDependantCount(uint32_t id) const
{
    const OVFieldDef* def = FindDef(id);
    return def && def->dependants ? def->dependants->GetCount() : 0;
}

uint32_t VDBAccess::GetDependantAt(uint32_t id, uint32_t index) const
{
    const OVFieldDef* def = FindDef(id);
    if (!def || !def->dependants || index == 0 || index > def->dependants->GetCount())
        return 0;
    return *static_cast<uint32_t*>(def->dependants->ElementAt(index));
}

// True when following the dependants from `id` leads back to it. If 21 depends on 20 and 20 on 21,
// the walk from 20 takes 21 from the stack, pushes 20, and finds it equal to `id`.
bool VDBAccess::HasCycle(uint32_t id) const
{
    // Depth first over the dependants lists; each field is walked once, so
    // a damaged graph with a loop elsewhere still ends.
    std::vector<uint32_t> stack;
    std::set<uint32_t> seen;
    for (uint32_t i = 1, n = GetDependantCount(id); i <= n; ++i)
        stack.push_back(GetDependantAt(id, i));
    while (!stack.empty()) {
        uint32_t field = stack.back();
        stack.pop_back();
        // This test comes before the one for fields already seen, and `id` itself is not entered
        // in `seen` at the start, so that coming back to it is noticed.
        if (field == id)
            return true;
        if (!seen.insert(field).second)
            continue;
        for (uint32_t i = 1, n = GetDependantCount(field); i <= n; ++i)
            stack.push_back(GetDependantAt(field, i));
    }
    return false;
}

bool VDBAccess::DeleteRecord(uint32_t record)
{
    m_store.DeleteRecord(record);
    // Only formulas over all records can change when a record goes; each
    // recalculation takes its dependants along.
    std::vector<uint32_t> aggregates;
    // The ids are gathered first and the engine called afterwards, so no pointer into the list is
    // held during a recalculation. The record is already gone by then and no longer counts in the
    // results.
    for (uint32_t i = 1; i <= GetFieldCount(); ++i) {
        const OVFieldDef* def = DefAt(m_definitions, i);
        if (def->type == kFieldFormula && OVFormulaEngine::MentionsAggregate(def->formulaText, def->formulaTextLength))
            aggregates.push_back(def->fieldId);
    }
    for (uint32_t id : aggregates)
        OVFormulaEngine::Recalc(*this, nullptr, id, 0);
    return true;
}

bool VDBAccess::SetFormulaResultType(uint32_t id, uint16_t type)
{
    OVFieldDef* def = FindDef(id);
    if (!def || def->type != kFieldFormula || !IsKnownFieldType(type))
        return false;
    def->resultType = type;
    return true;
}

namespace {

// Looks for the bytes "ID" in the coded text. Writing the bound as i + 1 < length keeps it right
// for length 0, where length - 1 would wrap.
bool HasReference(const uint8_t* text, uint32_t length)
{
    for (uint32_t i = 0; i + 1 < length; ++i)
        if (text[i] == 'I' && text[i + 1] == 'D')
            return true;
    return false;
}

// A letter in the display text means a name of some kind, so "1 / 0" can be a constant while
// "Sqrt(4)" is not treated as one.
bool HasLetter(const char* text)
{
    for (; *text; ++text)
        if ((*text >= 'a' && *text <= 'z') || (*text >= 'A' && *text <= 'Z'))
            return true;
    return false;
}

} // namespace

// Computes and keeps the value of a formula that depends on no field, for a database without
// records, where there is no record to recalculate for. For any other field or state it does
// nothing, so callers need not test first.
void VDBAccess::KeepConstantValue(uint32_t id)
{
    OVFieldDef* def = FindDef(id);
    if (!def || def->type != kFieldFormula || def->formulaTextLength == 0 || GetRecordCount() != 0 ||
        HasReference(def->formulaText, def->formulaTextLength) || HasLetter(def->displayText))
        return;
    uint8_t text[OVFieldDef::kFormulaSize];
    uint32_t length = std::min(def->formulaTextLength, OVFieldDef::kFormulaSize);
    std::memcpy(text, def->formulaText, length);
    int32_t code = 0;
    // The code is not looked at, because an error is part of the value: its error bit is kept
    // among the 12 raw bytes.
    OVValue value = OVFormulaEngine::Evaluate(*this, text, length, 0, id, &code);
    SetFormulaValue(id, value.Bytes(), sizeof(value));
}

// Checks, stores and evaluates a formula. The field must already be of formula type. When the
// arguments do not fit, `error` holds just its cleared state, except for the two cases of length,
// which set a code.
bool VDBAccess::SetFormula(uint32_t id, const char* displayText, const uint8_t* codedText, uint32_t length,
                           FormulaError* error)
{
    FormulaError local = {};
    FormulaError& e = error ? *error : local;
    e = FormulaError{};
    if (length == 0) {
        e.code = OVFormulaEngine::kEmptyOrErrorValue;
        return false;
    }
    OVFieldDef* def = FindDef(id);
    if (!displayText || !codedText || !def || def->type != kFieldFormula)
        return false;
    if (length > OVFieldDef::kFormulaSize) {
        e.code = OVFormulaEngine::kNoFormula;
        return false;
    }
    // The texts may be the definition's own; work on copies.
    uint8_t coded[OVFieldDef::kFormulaSize];
    std::memcpy(coded, codedText, length);
    char display[OVFieldDef::kFormulaSize] = {};
    std::strncpy(display, displayText, sizeof(display) - 1);
    if (!OVFormulaEngine::CheckFormula(*this, coded, length, id, &e)) {
        // The formula that stays stored keeps its own dependencies.
        def = FindDef(id);
        if (def && def->formulaTextLength) {
            uint8_t kept[OVFieldDef::kFormulaSize];
            uint32_t keptLength = std::min(def->formulaTextLength, OVFieldDef::kFormulaSize);
            // This second check is run for its effect on the dependencies, so its answer is not
            // used. It works on a copy of the stored text, and the result type is noted before it
            // and put back after.
            std::memcpy(kept, def->formulaText, keptLength);
            uint16_t keptType = def->resultType;
            OVFormulaEngine::CheckFormula(*this, kept, keptLength, id, nullptr);
            SetFormulaResultType(id, keptType);
        }
        return false;
    }
    def = FindDef(id);
    if (!def)
        return false;
    std::memset(def->formulaText, 0, sizeof(def->formulaText));
    std::memcpy(def->formulaText, coded, length);
    def->formulaTextLength = length;
    std::memcpy(def->displayText, display, sizeof(display));
    // The old value belongs to the old formula and must not be read as the result of the new one.
    SetFormulaValue(id, nullptr, 0);
    if (GetRecordCount() > 0) {
        int32_t code = 0;
        // A false from here differs from one above: the new formula is already stored and stays,
        // and `error` carries the code of the recalculation.
        if (!OVFormulaEngine::Recalc(*this, &code, id, 0)) {
            e.code = code;
            return false;
        }
        return true;
    }
    // A constant keeps its value, an error value (1 / 0) included.
    KeepConstantValue(id);
    return true;
}

// Stores both texts with no check, no links to the fields used and no recalculation; those remain
// with the caller. A length of 0 empties the coded text, and `codedText` may then be null.
bool VDBAccess::SetFormulaTexts(uint32_t id, const char* displayText, const uint8_t* codedText, uint32_t length)
{
    OVFieldDef* def = FindDef(id);
    if (!def || def->type != kFieldFormula || !displayText || (length && !codedText) ||
        length > OVFieldDef::kFormulaSize)
        return false;
    std::memset(def->formulaText, 0, sizeof(def->formulaText));
    if (length)
        std::memcpy(def->formulaText, codedText, length);
    def->formulaTextLength = length;
    std::memset(def->displayText, 0, sizeof(def->displayText));
    std::strncpy(def->displayText, displayText, sizeof(def->displayText) - 1);
    return true;
}

// Recalculates the formulas that use field `id` for one record. It works from a copy of the list,
// since the engine is handed the whole database meanwhile. A failure does not stop the others, and
// the first code is reported: if the second of three fails with 7 and the third with 9, `error` is
// 7.
bool VDBAccess::RecalcDependants(uint32_t record, uint32_t id, int32_t* error)
{
    std::vector<uint32_t> dependants;
    for (uint32_t i = 1; i <= GetDependantCount(id); ++i)
        dependants.push_back(GetDependantAt(id, i));
    bool ok = true;
    if (error)
        *error = 0;
    for (uint32_t dependant : dependants) {
        int32_t code = 0;
        if (!OVFormulaEngine::Recalc(*this, &code, dependant, record)) {
            if (ok && error)
                *error = code;
            ok = false;
        }
    }
    return ok;
}

// Writes the field count, then for each field its definition, the size of its dependants in bytes
// and their ids. Three dependants are written as 12 followed by three ids.
bool VDBAccess::WriteDefinitions(VStream& stream) const
{
    uint32_t count = GetFieldCount();
    if (!stream.WriteLong(count))
        return false;
    for (uint32_t i = 1; i <= count; ++i) {
        const OVFieldDef* def = DefAt(m_definitions, i);
        uint32_t dependants = GetDependantCount(def->fieldId);
        if (!WriteDefinition(stream, *def) || !stream.WriteLong(dependants * kDependantEntrySize))
            return false;
        for (uint32_t j = 1; j <= dependants; ++j)
            if (!stream.WriteLong(GetDependantAt(def->fieldId, j)))
                return false;
    }
    return true;
}

bool VDBAccess::ReadDefinitions(VStream& stream)
{
    // The new definitions are read aside, put in id order once, and take
    // over only when all of them have been read.
    uint32_t count = stream.ReadLong();
    if (stream.ReadCameUpShort() || count > kMaxFields)
        return false;
    std::vector<OVFieldDef> read;
    std::vector<std::vector<uint32_t>> stored; // the dependants of each
    for (uint32_t i = 0; i < count; ++i) {
        OVFieldDef def;
        bool ok = ReadDefinition(stream, def);
        uint32_t bytes = stream.ReadLong();
        // The size is tested before memory is taken for it: it must be whole ids, and at most
        // 65535 of them, which is 262140 bytes.
        if (!ok || stream.ReadCameUpShort() || bytes % kDependantEntrySize != 0 ||
            bytes / kDependantEntrySize > kMostStoredDependants)
            return false;
        std::vector<uint32_t> ids(bytes / kDependantEntrySize);
        for (uint32_t& id : ids)
            id = stream.ReadLong();
        if (stream.ReadCameUpShort())
            return false;
        read.push_back(def);
        stored.push_back(std::move(ids));
    }
    // Positions are sorted rather than the definitions, which are large, and `stored` keeps
    // matching `read` by index.
    std::vector<uint32_t> order(read.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return read[a].fieldId < read[b].fieldId; });
    for (size_t i = 1; i < order.size(); ++i)
        if (read[order[i - 1]].fieldId == read[order[i]].fieldId)
            return false; // the same id twice
    // The document reaches its built-in fields by their ids, always 1-13.
    for (uint32_t key = 1; key <= kDataKeyCount; ++key)
        if (order.size() < key || read[order[key - 1]].fieldId != key)
            return false;

    VSortedList* list = NewDefinitionList();
    if (!list || !list->SetCapacity(count)) {
        FreeDefinitions(list);
        return false;
    }
    // A dependant must be a formula field of this database, listed once.
    std::set<uint32_t> formulas;
    for (const OVFieldDef& def : read)
        if (def.type == kFieldFormula)
            formulas.insert(def.fieldId);
    uint32_t highest = 0;
    for (uint32_t at : order) {
        OVFieldDef& def = read[at];
        def.dependants = NewDependantsList();
        // Insert(0) adds at the end without comparing ids. The list is fit for Find only because
        // `order` runs through the definitions by ascending id.
        uint32_t index = def.dependants ? list->Insert(0) : 0;
        if (index == 0) {
            // This dependants list has not reached `list` yet, so freeing the definitions would
            // miss it.
            if (def.dependants)
                def.dependants->Release();
            FreeDefinitions(list);
            return false;
        }
        *DefAt(list, index) = def;
        highest = std::max(highest, def.fieldId);
        // The definition in the list and `def` point to the same dependants list, so filling it
        // through `def` fills the one in use. The list of definitions owns it from here on.
        std::set<uint32_t> listed;
        for (uint32_t dependant : stored[at]) {
            if (!formulas.count(dependant) || !listed.insert(dependant).second)
                continue;
            uint32_t slot = def.dependants->Insert(0);
            if (slot)
                *static_cast<uint32_t*>(def.dependants->ElementAt(slot)) = dependant;
        }
    }
    FreeDefinitions(m_definitions);
    m_definitions = list;
    // New fields must get ids above the loaded ones: with 40 as the highest id read, the store has
    // to continue beyond 40.
    m_store.RaiseLastFieldId(highest);
    // Formula values are not stored; constants are computed again.
    for (uint32_t i = 1; i <= GetFieldCount(); ++i)
        KeepConstantValue(GetFieldIdAt(i));
    return true;
}

namespace {

const WCHAR kStorageName[] = L"OVDataBase";
const WCHAR kStreamName[] = L"DataBase_Fields";

} // namespace

// Writes the definitions, not the values of the records. Once the storage has been entered, the
// directory is set back to the root whether or not the writing succeeds.
bool VDBAccess::Save(VDirectory& directory) const
{
    if (!m_definitions || !directory.ChangeDirectory(L"\\"))
        return false;
    if (!directory.StorageExists(kStorageName) && !directory.CreateStorage(kStorageName))
        return false;
    if (!directory.ChangeDirectory(kStorageName))
        return false;
    // Must match what WriteDefinitions writes: 4 bytes for the count, then for each field its
    // fixed part, 4 bytes for the size of its dependants and 4 for each of them. A field with
    // three dependants adds kStoredSize + 16.
    uint32_t size = 4;
    for (uint32_t i = 1; i <= GetFieldCount(); ++i)
        size += OVFieldDef::kStoredSize + 4 + GetDependantCount(GetFieldIdAt(i)) * kDependantEntrySize;
    bool ok = false;
    VOleFile* file = directory.MakeFile(kStreamName);
    if (file) {
        if (file->Open(VStream::kWrite) != 0) {
            ok = file->SetSize(size) && WriteDefinitions(*file);
            file->Close();
        }
        file->Release();
    }
    directory.ChangeDirectory(L"\\");
    return ok;
}

// Needs a successful Init first. False means that the stream or its storage is there but could not
// be opened or read; the definitions held before are then still in place.
bool VDBAccess::Load(VDirectory& directory)
{
    if (!m_definitions || !directory.ChangeDirectory(L"\\"))
        return false;
    // A document without the stream keeps the definitions it has.
    bool ok = true;
    if (directory.StorageExists(kStorageName)) {
        ok = directory.ChangeDirectory(kStorageName);
        if (ok && directory.StreamExists(kStreamName)) {
            // From here the stream exists, so failing to make, open or read it has to count as a
            // failure.
            ok = false;
            if (VOleFile* file = directory.MakeFile(kStreamName)) {
                if (file->Open(VStream::kRead) != 0) {
                    ok = ReadDefinitions(*file);
                    file->Close();
                }
                file->Release();
            }
        }
    }
    directory.ChangeDirectory(L"\\");
    return ok;
}
