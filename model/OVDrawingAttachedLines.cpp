// Which connecting lines go along with a selection.
#include "model/OVDrawing.h"

#include "foundation/VList.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/VDBAccess.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

enum class Moves { kTravels, kStays };

bool AppendId(VList* list, OVObjectId id)
{
    const uint32_t slot = list ? list->Insert(0) : 0;
    void* element = slot ? list->ElementAt(slot) : nullptr;
    if (!element)
        return false;
    std::memcpy(element, &id, sizeof(id));
    return true;
}

} // namespace

bool OVDrawing::CollectAttachedLines(VList* travelling, VList* rerouted, bool includeLines, bool unlockedOnly)
{
    if (!document)
        return false;
    VDBAccess* fields = document->GetFieldsDatabase();
    const int32_t listField = document->GetDataKeyField(kKeyLineConnInfo);
    const OVObjectFilter seedFilter = unlockedOnly ? kFilterEditableSelection : kFilterSelection;

    // What moves with the selection (its objects) and what is only attached.
    std::unordered_map<OVObjectId, Moves> seen;
    std::vector<OVObjectId> lines;
    std::vector<OVObjectId> seeds;
    for (OVObjectId id = FirstObject(seedFilter); id != 0; id = NextObject(id, seedFilter)) {
        const OVObjectRecord* record = GetObject(id);
        const bool line = record->kind == kKindConnectingLine;
        if (line && !includeLines)
            continue;
        seen.emplace(id, Moves::kTravels);
        seeds.push_back(id);
        if (line)
            lines.push_back(id);
    }
    // The lines in each seeded symbol's list; free slots and ids that name
    // nothing are passed over, the rest of the list still counts.
    for (OVObjectId symbol : seeds) {
        const OVObjectRecord* record = GetObject(symbol);
        const uint32_t length = fields && record->fieldsRecord && listField
                                    ? fields->GetFieldLength(record->fieldsRecord, uint32_t(listField))
                                    : 0;
        if (length == 0)
            continue;
        std::vector<uint8_t> bytes(length);
        if (fields->GetField(record->fieldsRecord, uint32_t(listField), bytes.data(), length) != length)
            continue;
        for (int32_t line : OVIdList::ReadSlots(bytes.data(), length)) {
            const OVObjectRecord* lineRecord = line ? GetObject(line) : nullptr;
            if (!lineRecord || !lineRecord->IsListed() || lineRecord->kind != kKindConnectingLine)
                continue;
            if (seen.emplace(line, Moves::kStays).second)
                lines.push_back(line);
        }
    }

    const bool oneList = travelling == rerouted;
    for (OVObjectId line : lines) {
        bool travels = false;
        OVLineConnection connection;
        if (!oneList && OVLineConnection::ReadField(*document, GetObject(line)->fieldsRecord, &connection)) {
            const auto start = seen.find(connection.startId);
            const auto end = seen.find(connection.endId);
            travels = start != seen.end() && end != seen.end() && start->second == Moves::kTravels &&
                      end->second == Moves::kTravels && GetObject(connection.startId)->kind != kKindConnectingLine &&
                      GetObject(connection.endId)->kind != kKindConnectingLine;
        }
        VList* list = travels ? travelling : rerouted;
        if (list && !AppendId(list, line))
            return false;
    }
    return true;
}
