/*
 * Unlink looks at each hidden line or text, edits the matching field of the object at the other
 * end, and keeps that field's bytes from before and after the edit. Relink goes through the kept
 * pairs and compares each field with its "after" bytes to tell whether someone else has changed it
 * meanwhile. The objects must be unlisted before Unlink runs, since the listed flag is what
 * separates the hidden from the staying.
 */
#include "commands/DeletionLinks.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"

#include <algorithm>
#include <new>

namespace {

// A missing record, an unset field and a short read all give an empty vector, so callers treat
// them like a field without a value.
std::vector<uint8_t> FieldBytes(VDBAccess& fields, uint32_t record, int32_t field)
{
    const uint32_t length = record && field > 0 ? fields.GetFieldLength(record, uint32_t(field)) : 0;
    std::vector<uint8_t> bytes(length);
    if (length != 0 && fields.GetField(record, uint32_t(field), bytes.data(), length) != length)
        bytes.clear();
    return bytes;
}

// The line a text's placement names (its first 32-bit word); 0 for none.
OVObjectId PlacementLine(const std::vector<uint8_t>& placement)
{
    // The word is read low byte first: bytes 2A 01 00 00 give 0x12A, which is object 298.
    if (placement.size() < 4)
        return 0;
    return OVObjectId(uint32_t(placement[0]) | uint32_t(placement[1]) << 8 | uint32_t(placement[2]) << 16 |
                      uint32_t(placement[3]) << 24);
}

// A listed object of the drawing, null for one that is gone or hidden.
const OVObjectRecord* Staying(OVDrawing& drawing, OVObjectId id)
{
    const OVObjectRecord* record = id ? drawing.GetObject(id) : nullptr;
    return record && record->IsListed() && record->fieldsRecord ? record : nullptr;
}

} // namespace

void DeletionLinks::Unlink(OVDocument& document, int32_t number, const std::vector<OVObjectId>& hidden)
{
    OVDrawing* drawing = document.GetDrawing(number);
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t lineList = document.GetDataKeyField(kKeyLineConnInfo);
    const int32_t bound = document.GetDataKeyField(kKeyBoundTxtInfo);
    if (!drawing || !fields)
        return;

    // Each change is saved as it is made.
    auto change = [&](OVObjectId object, int32_t field, bool placement, auto edit) {
        const OVObjectRecord* record = Staying(*drawing, object);
        if (!record || field <= 0)
            return;
        Saved saved{object, field, placement, FieldBytes(*fields, record->fieldsRecord, field), {}};
        edit(record->fieldsRecord);
        saved.after = FieldBytes(*fields, record->fieldsRecord, field);
        // An edit that found nothing to remove leaves equal bytes and is not kept, so Relink has
        // no empty steps.
        if (saved.after == saved.before)
            return;
        try {
            m_saved.push_back(std::move(saved));
        } catch (const std::bad_alloc&) {
            // Not kept for undo: the link stays out, as a commit leaves it.
        }
    };
    // The same id can fill more than one slot of a list, so removal repeats until
    // RemoveConnectedLine finds no more.
    auto removeAll = [&](int32_t field, OVObjectId id) {
        return [&fields, field, id](uint32_t record) {
            while (RemoveConnectedLine(fields, record, field, id)) {
            }
        };
    };

    for (OVObjectId id : hidden) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record || record->IsListed() || !record->fieldsRecord)
            continue;
        if (record->kind == kKindConnectingLine) {
            OVLineConnection ends;
            if (OVLineConnection::ReadField(document, record->fieldsRecord, &ends)) {
                change(ends.startId, lineList, false, removeAll(lineList, id));
                // A line with both ends on one symbol was already taken out of that symbol's list
                // by the first call.
                if (ends.endId != ends.startId)
                    change(ends.endId, lineList, false, removeAll(lineList, id));
            }
            const std::vector<uint8_t> list = FieldBytes(*fields, record->fieldsRecord, bound);
            // The line's own list is not enough: a text is unbound only when its placement names
            // this line too. A text that is hidden itself is skipped and keeps its placement.
            for (OVObjectId text : OVIdList::ReadSlots(list.data(), uint32_t(list.size()))) {
                const OVObjectRecord* textRecord = Staying(*drawing, text);
                if (!textRecord || textRecord->kind != kKindText ||
                    PlacementLine(FieldBytes(*fields, textRecord->fieldsRecord, bound)) != id)
                    continue;
                change(text, bound, true, [&](uint32_t textFields) {
                    fields->SetField(textFields, uint32_t(bound), nullptr, 0);
                });
            }
        } else if (record->kind == kKindText) {
            const OVObjectId line = PlacementLine(FieldBytes(*fields, record->fieldsRecord, bound));
            const OVObjectRecord* lineRecord = Staying(*drawing, line);
            if (lineRecord && lineRecord->kind == kKindConnectingLine)
                change(line, bound, false, removeAll(bound, id));
        }
    }
}

void DeletionLinks::Relink(OVDocument& document, int32_t number)
{
    OVDrawing* drawing = document.GetDrawing(number);
    VDBAccess* fields = document.GetFieldsDatabase();
    // Backwards order matters when one list was edited twice. If it went from {5, 6} to {6} and
    // then to empty, the newest entry restores {6}, which equals the older entry's "after", and
    // that one then restores {5, 6} exactly.
    for (auto saved = m_saved.rbegin(); drawing && fields && saved != m_saved.rend(); ++saved) {
        const OVObjectRecord* record = drawing->GetObject(saved->object);
        if (!record || !record->fieldsRecord)
            continue;
        const std::vector<uint8_t> now = FieldBytes(*fields, record->fieldsRecord, saved->field);
        if (now == saved->after) {
            fields->SetField(record->fieldsRecord, uint32_t(saved->field), saved->before.data(),
                             uint32_t(saved->before.size()));
        } else if (saved->placement) {
            // A text bound anew since keeps its new line.
            if (now.empty())
                fields->SetField(record->fieldsRecord, uint32_t(saved->field), saved->before.data(),
                                 uint32_t(saved->before.size()));
        } else {
            // The list was changed since, so it is merged, not overwritten: with {5, 7} before and
            // {7, 9} now, only 5 is added and 9 stays. Zero slots are empty and are passed over.
            const std::vector<int32_t> ids = OVIdList::ReadSlots(now.data(), uint32_t(now.size()));
            for (int32_t id : OVIdList::ReadSlots(saved->before.data(), uint32_t(saved->before.size())))
                if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
                    AddConnectedLine(fields, record->fieldsRecord, saved->field, id);
        }
    }
    m_saved.clear();
}
