// Which connecting lines go along with a selection: lines whose ends all
// move with it travel; the others attached to it are re-routed.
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

// Done states: 0 still waiting, kTravels all ends move, kStays re-routed.
constexpr uint8_t kWaiting = 0;
constexpr uint8_t kTravels = 2;
constexpr uint8_t kStays = 4;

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

    std::unordered_map<OVObjectId, uint8_t> state;
    std::vector<OVObjectId> order;
    auto add = [&](OVObjectId id) {
        if (state.emplace(id, kWaiting).second)
            order.push_back(id);
    };
    for (OVObjectId id = FirstObject(seedFilter); id != 0; id = NextObject(id, seedFilter))
        if (includeLines || GetObject(id)->kind != kKindConnectingLine)
            add(id);

    // The lines listed on every object of the list, those added included;
    // free slots and ids that name nothing are passed over, the rest of the
    // list still counts.
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at < order.size(); ++at) {
        const OVObjectRecord* record = GetObject(order[at]);
        const uint32_t length = record && fields && record->fieldsRecord && listField
                                    ? fields->GetFieldLength(record->fieldsRecord, uint32_t(listField))
                                    : 0;
        if (length == 0)
            continue;
        bytes.resize(length);
        if (fields->GetField(record->fieldsRecord, uint32_t(listField), bytes.data(), length) != length)
            continue;
        for (int32_t line : OVIdList::ReadSlots(bytes.data(), length)) {
            const OVObjectRecord* listed = line ? GetObject(line) : nullptr;
            if (listed && listed->kind == kKindConnectingLine)
                add(line);
        }
    }

    // A line travels when both its ends do; it waits while an end is still
    // undecided.
    const bool oneList = travelling == rerouted;
    for (size_t at = 0; at < order.size(); ++at) {
        const OVObjectId id = order[at];
        const OVObjectRecord* record = GetObject(id);
        if (record && record->IsListed() && state[id] == kWaiting) {
            uint8_t decided = kStays;
            OVLineConnection connection;
            if (record->kind != kKindConnectingLine) {
                decided = kTravels;
            } else if (!oneList && OVLineConnection::ReadField(*document, record->fieldsRecord, &connection)) {
                const auto start = state.find(connection.startId);
                const auto end = state.find(connection.endId);
                if (start != state.end() && start->second == kWaiting)
                    decided = kWaiting;
                else if (start != state.end() && start->second == kTravels && end != state.end())
                    decided = end->second == kWaiting ? kWaiting : end->second == kTravels ? kTravels : kStays;
            }
            if (decided == kWaiting) {
                order.push_back(id);
            } else {
                state[id] = decided;
                if (record->kind == kKindConnectingLine) {
                    VList* list = decided == kTravels ? travelling : rerouted;
                    if (list && !AppendId(list, id))
                        return false;
                }
            }
        }
        // Lines that wait for each other end the walk.
        if (2 * state.size() < order.size())
            return false;
    }
    return true;
}
