/*
 * Copies field definitions between databases and translates the field ids inside formulas on the
 * way. GetFieldsInEvalOrder gives the order in which MergeField should be called: a formula comes
 * after the fields it reads, so their ids are in the shared map when RemapFormulaIds rewrites it.
 * A formula merged too early would keep source ids. A Session passed along the calls caches names
 * and order numbers of the target, and MergeField keeps it up to date after every field it makes.
 */
#include "model/OVFieldMerge.h"

#include "foundation/VIDMapper.h"
#include "model/OVFieldDef.h"
#include "model/OVFieldType.h"
#include "model/VDBAccess.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>

namespace {

constexpr uint32_t kReferenceSize = 6;

// A reference cut off by the end of the text fails the length test and counts as ordinary
// characters.
bool IsReferenceAt(const uint8_t* text, uint32_t length, uint32_t i)
{
    return i + kReferenceSize <= length && text[i] == 'I' && text[i + 1] == 'D';
}

uint32_t ReferenceId(const uint8_t* at)
{
    // Low byte first: 2A 01 00 00 reads as 42 + 256 = 298.
    return uint32_t(at[2]) | uint32_t(at[3]) << 8 | uint32_t(at[4]) << 16 | uint32_t(at[5]) << 24;
}

void PutReferenceId(uint8_t* at, uint32_t id)
{
    at[2] = uint8_t(id);
    at[3] = uint8_t(id >> 8);
    at[4] = uint8_t(id >> 16);
    at[5] = uint8_t(id >> 24);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The field after the last of the order chain gets this order number; 0
// when there is no chain.
int32_t NextOrderNumber(const VDBAccess& target)
{
    const int32_t last = target.GetOrderChainEnd();
    return last == 0 ? 0 : last + 1;
}

} // namespace

// The index is built on the first call and later extended by Made. 0 means that no field has the
// name; an empty name is never found.
uint32_t OVFieldMerge::Session::FindByName(const char* name)
{
    if (!indexed_) {
        // The first of equal names, as FindFieldByName finds it.
        for (uint32_t i = 1; i <= target_.GetFieldCount(); ++i) {
            const uint32_t id = target_.GetFieldIdAt(i);
            const char* fieldName = target_.GetFieldName(id);
            if (fieldName && *fieldName)
                byName_.emplace(fieldName, id);
        }
        indexed_ = true;
    }
    if (!name || !*name)
        return 0;
    const auto found = byName_.find(name);
    return found == byName_.end() ? 0 : found->second;
}

// Runs just before the first new field is made and does nothing after that.
void OVFieldMerge::Session::MakingField()
{
    if (reserved_)
        return;
    // This field and the ones still to come; a failure only costs speed.
    reserved_ = true;
    // MergeField has already counted the current field in merged_, hence the extra 1 below. With
    // 10 incoming fields and the third the first new one, 7 + 1 places are added. The comparison
    // keeps the subtraction from wrapping when incoming_ was left at 0.
    const uint32_t rest = incoming_ > merged_ ? incoming_ - merged_ : 0;
    target_.ReserveFields(target_.GetFieldCount() + rest + 1);
}

// Brings the caches in line with a field just made. A cache not yet built is left alone, since
// building it later reads the field from the target.
void OVFieldMerge::Session::Made(uint32_t id, const char* name, int32_t order)
{
    if (indexed_ && name && *name)
        byName_.emplace(name, id);
    if (!ordered_ || order == 0)
        return;
    // The chain now reaches the new field, and through any fields that
    // already had the numbers after it.
    orders_.insert(order);
    chainEnd_ = order;
    // With 1, 2, 3, 5, 6 in use the new field gets 4 and the end moves on to 6, so the next one
    // gets 7 and not a second 5.
    while (orders_.count(chainEnd_ + 1))
        ++chainEnd_;
}

// 0 means that the target has no chain; the new field then gets no order number.
int32_t OVFieldMerge::Session::NextOrderNumber()
{
    if (!ordered_) {
        for (uint32_t i = 1; i <= target_.GetFieldCount(); ++i)
            orders_.insert(target_.GetFieldOrder(target_.GetFieldIdAt(i)));
        chainEnd_ = target_.GetOrderChainEnd();
        ordered_ = true;
    }
    return chainEnd_ == 0 ? 0 : chainEnd_ + 1;
}

// Keeps the order of the text and repeats an id that is referenced twice.
std::vector<uint32_t> OVFieldMerge::ReferencedIds(const uint8_t* codedText, uint32_t length)
{
    std::vector<uint32_t> ids;
    if (!codedText)
        return ids;
    for (uint32_t i = 0; i < length;) {
        if (IsReferenceAt(codedText, length, i)) {
            ids.push_back(ReferenceId(codedText + i));
            // Steps over the id bytes too, because they may themselves happen to spell "ID".
            i += kReferenceSize;
        } else {
            ++i;
        }
    }
    return ids;
}

// Fields that are no formulas go straight to the list; formulas are then inserted among them. With
// 15 and 16 plain, 20 reading 21 and 21 reading 15, the first pass skips 20 and gives 15, 21, 16;
// the second gives 15, 21, 20, 16.
bool OVFieldMerge::GetFieldsInEvalOrder(const VDBAccess& database, std::vector<uint32_t>* out)
{
    if (!out)
        return false;
    out->clear();
    try {
        std::vector<uint32_t> formulas;
        for (uint32_t id = database.GetFirstFieldId(); id != 0; id = database.GetNextFieldId(id)) {
            if (id <= kLastBuiltInField)
                continue;
            if (database.GetFieldType(id) == kFieldFormula)
                formulas.push_back(id);
            else
                out->push_back(id);
        }
        std::set<uint32_t> pending(formulas.begin(), formulas.end());
        // Each pass places the formulas whose referenced formulas are all
        // placed, after the last field they read; a cycle (which a checked
        // formula never has) ends with the rest appended in id order.
        while (!pending.empty()) {
            bool placedAny = false;
            for (uint32_t id : formulas) {
                if (!pending.count(id))
                    continue;
                const std::vector<uint32_t> refs =
                    ReferencedIds(database.GetFormulaText(id), database.GetFormulaTextLength(id));
                bool ready = true;
                size_t after = 0; // insert position: 0 is the front
                for (uint32_t ref : refs) {
                    // These cannot hold a formula back: built-in ids are the same in both
                    // databases, and waiting for itself or for a missing field would never end.
                    if (ref <= kLastBuiltInField || ref == id || !database.FieldExists(ref))
                        continue;
                    if (pending.count(ref)) {
                        ready = false;
                        break;
                    }
                    auto at = std::find(out->begin(), out->end(), ref);
                    after = std::max(after, size_t(at - out->begin()) + 1);
                }
                if (!ready)
                    continue;
                out->insert(out->begin() + std::ptrdiff_t(after), id);
                pending.erase(id);
                placedAny = true;
            }
            // A pass without progress means that the rest wait for one another; without this exit
            // the loop would not end.
            if (!placedAny) {
                for (uint32_t id : formulas)
                    if (pending.count(id))
                        out->push_back(id);
                pending.clear();
            }
        }
    } catch (const std::bad_alloc&) {
        out->clear();
        return false;
    }
    return true;
}

// Works in place, since an id takes four bytes before and after.
void OVFieldMerge::RemapFormulaIds(uint8_t* codedText, uint32_t length, VIDMapper& map)
{
    if (!codedText)
        return;
    for (uint32_t i = 0; i < length;) {
        if (IsReferenceAt(codedText, length, i)) {
            PutReferenceId(codedText + i, map.Map(ReferenceId(codedText + i)));
            i += kReferenceSize;
        } else {
            ++i;
        }
    }
}

// A reference without a name in the database adds nothing, and a null coded text gives an empty
// string. The cut may fall inside a name.
void OVFieldMerge::BuildDisplayText(const uint8_t* codedText, uint32_t length, const VDBAccess& database,
                                    char* destination, uint32_t capacity)
{
    if (!destination || capacity == 0)
        return;
    uint32_t written = 0;
    const uint32_t room = capacity - 1;
    for (uint32_t i = 0; codedText && i < length && written < room;) {
        if (IsReferenceAt(codedText, length, i)) {
            const char* name = database.GetFieldName(ReferenceId(codedText + i));
            for (; name && *name && written < room; ++name)
                destination[written++] = *name;
            i += kReferenceSize;
        } else {
            destination[written++] = char(codedText[i++]);
        }
    }
    destination[written] = '\0';
}

// "Total007" becomes "Total008" and "Rate" becomes "Rate002".
void OVFieldMerge::BumpNameSuffix(char* name)
{
    if (!name)
        return;
    size_t length = std::strlen(name);
    if (length >= 3 && IsDigit(name[length - 1]) && IsDigit(name[length - 2]) && IsDigit(name[length - 3])) {
        int value = (name[length - 3] - '0') * 100 + (name[length - 2] - '0') * 10 + (name[length - 1] - '0');
        value = (value + 1) % 1000;
        name[length - 3] = char('0' + value / 100);
        name[length - 2] = char('0' + value / 10 % 10);
        name[length - 1] = char('0' + value % 10);
        return;
    }
    // 28 characters, the three digits and the terminator fill the 32 bytes exactly.
    length = std::min<size_t>(length, 28);
    std::memcpy(name + length, "002", 4);
}

// Looks for a field to reuse, then for a free name, and only then touches the target's
// definitions. The source id is mapped in either case, to the reused or to the new field.
bool OVFieldMerge::MergeField(VDBAccess& target, uint32_t* fieldId, const char* name, uint16_t type,
                              const OVNumberFormat* format, const OVFieldStyle* style, const void* value,
                              uint32_t valueLength, char* nameBuffer, VIDMapper* map, const uint8_t* codedText,
                              uint32_t textLength, Session* session)
{
    if (!fieldId || *fieldId == 0 || !name || !nameBuffer || !map)
        return false;
    // The caches of a session describe its own target, so for another one the lookups go to the
    // database directly.
    if (session && &session->Target() != &target)
        session = nullptr;
    if (session)
        ++session->merged_;
    const auto findByName = [&](const char* text) {
        return session ? session->FindByName(text) : target.FindFieldByName(text);
    };
    const uint32_t sourceId = *fieldId;
    const bool formula = type == kFieldFormula;
    // Longer text would overrun the fixed buffer below.
    textLength = std::min(textLength, OVFieldDef::kFormulaSize);
    // The incoming formula as it reads in the target's ids.
    uint8_t remapped[OVFieldDef::kFormulaSize] = {};
    if (formula && codedText && textLength) {
        std::memcpy(remapped, codedText, textLength);
        RemapFormulaIds(remapped, textLength, *map);
    } else {
        textLength = 0;
    }

    std::memset(nameBuffer, 0, OVFieldDef::kNameSize);
    // The name is cut before the lookup, so two long names that agree up to the limit count as the
    // same.
    std::strncpy(nameBuffer, name, VDBAccess::kMaxNameLength);
    if (const uint32_t existing = findByName(nameBuffer)) {
        const uint16_t existingType = target.GetFieldType(existing);
        bool reuse = false;
        // Formulas are compared after remapping, as the same formula has different ids in the two
        // databases. Number format and style play no part in the choice.
        if (!formula)
            reuse = existingType == type;
        else if (existingType == kFieldFormula)
            reuse = target.GetFormulaTextLength(existing) == textLength &&
                    (textLength == 0 || std::memcmp(target.GetFormulaText(existing), remapped, textLength) == 0);
        if (reuse) {
            if (!map->AddMapping(sourceId, existing))
                return false;
            *fieldId = existing;
            return true;
        }
        int tries = 0;
        do {
            if (++tries > kMaxRenames)
                return false;
            BumpNameSuffix(nameBuffer);
        } while (findByName(nameBuffer) != 0);
    }

    // Asked for before the field exists, so that the numbers collected are those of the older
    // fields.
    const int32_t order = session ? session->NextOrderNumber() : NextOrderNumber(target);
    if (session)
        session->MakingField();
    const uint32_t made = target.NewField();
    if (made == 0)
        return false;
    // An unmapped field could not be reached by the formulas that follow, so it is taken out
    // again.
    if (!map->AddMapping(sourceId, made)) {
        target.DeleteField(made);
        return false;
    }
    target.SetFieldName(made, nameBuffer);
    target.SetFieldType(made, type);
    if (session)
        session->Made(made, target.GetFieldName(made), order);
    if (format)
        target.SetNumberFormat(made, format);
    if (style)
        target.SetFieldDisplayStyle(made, style);
    if (valueLength && value)
        target.SetFormulaValue(made, value, valueLength);
    if (order)
        target.SetFieldOrder(made, order);
    if (formula && textLength) {
        char display[OVFieldDef::kFormulaSize];
        // Names come from the target, so a field renamed by the merge appears under its new name.
        BuildDisplayText(remapped, textLength, target, display, sizeof(display));
        target.SetFormulaTexts(made, display, remapped, textLength);
        // A check that fails here is not reported: the texts stay, without
        // dependencies or computed values.
        target.SetFormula(made, display, remapped, textLength, nullptr);
    }
    *fieldId = made;
    return true;
}
