/*
 * Turns stored id lists into slot vectors and back, and adds or removes one id in a database
 * field. Each change reads the whole list, edits the vector and writes the whole list again.
 * Damaged lists are refused rather than rewritten, so their bytes stay as found.
 */
#include "symbols/OVIdList.h"

#include "model/VDBAccess.h"
#include "symbols/LineFieldBytes.h"

#include <algorithm>

using namespace LineFieldBytes;

std::vector<int32_t> OVIdList::ReadSlots(const uint8_t* bytes, uint32_t length)
{
    std::vector<int32_t> slots;
    if (!bytes || length < 4)
        return slots;
    // With 14 bytes and a count of 5, (14 - 4) / 4 = 2 slots are read and the last 2 bytes are
    // ignored.
    const uint32_t count = std::min(Get32(bytes), (length - 4) / 4);
    slots.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        slots.push_back(int32_t(Get32(bytes + 4 + 4 * i)));
    return slots;
}

bool OVIdList::ReadExact(const uint8_t* bytes, uint32_t length, std::vector<int32_t>* slots)
{
    // Dividing the length, not multiplying the count, keeps a huge count from overflowing.
    if (!bytes || !slots || length < 4 || Get32(bytes) > (length - 4) / 4)
        return false;
    *slots = ReadSlots(bytes, length);
    return true;
}

std::vector<uint8_t> OVIdList::Bytes(const std::vector<int32_t>& slots)
{
    std::vector<uint8_t> bytes(4 + 4 * slots.size());
    Put32(bytes.data(), uint32_t(slots.size()));
    for (size_t i = 0; i < slots.size(); ++i)
        Put32(bytes.data() + 4 + 4 * i, uint32_t(slots[i]));
    return bytes;
}

namespace {

// Missing and damaged are kept apart because adding may start a new list only where none exists.
enum class ListState { kMissing, kDamaged, kRead };

ListState ReadList(VDBAccess& database, uint32_t record, int32_t fieldId, std::vector<int32_t>* slots)
{
    const uint32_t length = database.GetFieldLength(record, uint32_t(fieldId));
    if (length == 0)
        return ListState::kMissing;
    std::vector<uint8_t> bytes(length);
    if (database.GetField(record, uint32_t(fieldId), bytes.data(), length) != length)
        return ListState::kDamaged;
    return OVIdList::ReadExact(bytes.data(), length, slots) ? ListState::kRead : ListState::kDamaged;
}

bool WriteList(VDBAccess& database, uint32_t record, int32_t fieldId, const std::vector<int32_t>& slots)
{
    const std::vector<uint8_t> bytes = OVIdList::Bytes(slots);
    return database.SetField(record, uint32_t(fieldId), bytes.data(), uint32_t(bytes.size())) != 0;
}

} // namespace

bool AddConnectedLine(VDBAccess* database, uint32_t record, int32_t fieldId, int32_t id)
{
    if (!database || record == 0 || fieldId == 0 || id == 0)
        return false;
    std::vector<int32_t> slots;
    switch (ReadList(*database, record, fieldId, &slots)) {
    case ListState::kDamaged:
        return false;
    case ListState::kMissing:
        return WriteList(*database, record, fieldId, {id, 0});
    case ListState::kRead:
        break;
    }
    auto free = std::find(slots.begin(), slots.end(), 0);
    if (free == slots.end()) {
        // Keeps the byte size, 4 + 4 per slot, within 32 bits after two more slots.
        if (slots.size() > 0x3FFFFFF0u)
            return false;
        slots.push_back(0);
        slots.push_back(0);
        // Growing the vector invalidates the earlier iterator. Adding 9 to {5, 7} gives {5, 7, 9,
        // 0}.
        free = slots.end() - 2;
    }
    *free = id;
    return WriteList(*database, record, fieldId, slots);
}

bool RemoveConnectedLine(VDBAccess* database, uint32_t record, int32_t fieldId, int32_t id)
{
    if (!database || record == 0 || fieldId == 0 || id == 0)
        return false;
    std::vector<int32_t> slots;
    if (ReadList(*database, record, fieldId, &slots) != ListState::kRead)
        return false;
    const auto slot = std::find(slots.begin(), slots.end(), id);
    if (slot == slots.end())
        return false;
    // Only one slot goes, even if the one before it is free: {5, 0, 7} without 7 becomes {5, 0}.
    if (slot + 1 == slots.end())
        slots.pop_back();
    else
        *slot = 0;
    return WriteList(*database, record, fieldId, slots);
}
