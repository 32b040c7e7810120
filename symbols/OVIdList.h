// A stored list of object ids (the lines attached to a symbol in
// LineConnInfo, the texts bound to a line in BoundTxtInfo): a 32-bit slot
// count, then one 32-bit id per slot, 0 for a free slot, little-endian. A
// list is never compacted: a freed slot stays 0 until an id reuses it, and
// only a freed last slot shortens the list.
#pragma once

#include <cstdint>
#include <vector>

class VDBAccess;

class OVIdList {
public:
    // Every slot in order, free ones as 0. A count that claims more slots
    // than the bytes hold is read only as far as they go.
    static std::vector<int32_t> ReadSlots(const uint8_t* bytes, uint32_t length);
    // The slots of a list that is whole: false, `slots` untouched, when the
    // bytes are fewer than the count or the slots it claims.
    static bool ReadExact(const uint8_t* bytes, uint32_t length, std::vector<int32_t>* slots);
    static std::vector<uint8_t> Bytes(const std::vector<int32_t>& slots);
};

// Adds `id` to the list in field `fieldId` of a fields record: into the
// first free slot, or into the first of two new slots when none is free; a
// missing list starts as {id, 0}. The id is not looked for first, so adding
// it twice lists it twice. False, the list unchanged, without a database or
// field, for a damaged list, or when the list cannot be written.
bool AddConnectedLine(VDBAccess* database, uint32_t record, int32_t fieldId, int32_t id);
// Frees the first slot that holds `id`; a freed last slot shortens the list
// by one. False when the list is missing or damaged, the id is not in it, or
// the list cannot be written.
bool RemoveConnectedLine(VDBAccess* database, uint32_t record, int32_t fieldId, int32_t id);
