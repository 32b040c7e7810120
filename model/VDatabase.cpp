/*
 * Keeps each record as one self-contained pool block: a header with the total length and entry
 * count, a directory in ascending field id order, then the value bytes, packed without gaps but in
 * any order. Init must succeed before a record can be made or read. Field reads and writes turn
 * the handle into a checked pointer with Address, then search the directory. When a value's length
 * changes, SetField builds a new block and puts it under the same handle, so handles stay valid
 * while addresses into the record do not.
 */
#include "model/VDatabase.h"

#include "foundation/VMemoryPool.h"

#include <algorithm>
#include <cstring>

namespace {

const uint32_t kHeaderSize = sizeof(VDatabase::RecordHeader);
const uint32_t kEntrySize = sizeof(VDatabase::DirectoryEntry);
// Far beyond any real record; keeps every length sum inside 32 bits.
const uint32_t kLargestRecord = 0x10000000u;

VDatabase::DirectoryEntry* Entries(uint8_t* record)
{
    return reinterpret_cast<VDatabase::DirectoryEntry*>(record + kHeaderSize);
}

} // namespace

// The pool pointer and the record list are cleared before the base class Release runs, and nothing
// here touches the object after that call.
void VDatabase::Release()
{
    VMemoryPool* pool = m_pool;
    m_pool = nullptr;
    m_records.clear();
    m_records.shrink_to_fit();
    if (pool)
        pool->Release();
    VObject::Release();
}

// Also serves as a reset: the old pool goes first, so handles from before the call are void. If
// the new pool fails, the store stays empty and without a pool, and creating or reading a record
// gives 0 or null.
bool VDatabase::Init()
{
    if (m_pool) {
        m_pool->Release();
        m_pool = nullptr;
    }
    m_records.clear();
    m_nextFieldId = 0;
    VMemoryPool* pool = new VMemoryPool();
    if (!pool->Init(kSegmentSize, kMasterGrowBy)) {
        pool->Release();
        return false;
    }
    Adopt(pool);
    m_pool = pool;
    return true;
}

// Checks the header against the real block size, so callers may walk the directory without
// checking its bounds again. The header pointer is filled in only on success.
uint8_t* VDatabase::Address(uint32_t record, RecordHeader** header)
{
    if (!m_pool || record == 0)
        return nullptr;
    uint32_t blockSize = 0;
    uint8_t* bytes = static_cast<uint8_t*>(m_pool->LockHandleSized(record, &blockSize));
    if (!bytes)
        return nullptr;
    RecordHeader* h = reinterpret_cast<RecordHeader*>(bytes);
    // A block smaller than its header says is not a record of this store.
    if (blockSize < kHeaderSize || h->totalLength > blockSize || h->totalLength < kHeaderSize ||
        h->entryCount > (h->totalLength - kHeaderSize) / kEntrySize)
        return nullptr;
    if (header)
        *header = h;
    return bytes;
}

// Despite its name, m_nextFieldId holds the last id used: after Init it is 0 and the first id
// given is 1. 0 means the ids are used up.
uint32_t VDatabase::NextFieldId()
{
    if (m_nextFieldId >= kLastFieldId)
        return 0;
    return ++m_nextFieldId;
}

uint32_t VDatabase::NewRecord()
{
    if (!m_pool)
        return 0;
    uint32_t record = m_pool->NewHandle(kHeaderSize, 0);
    if (record == 0)
        return 0;
    uint8_t* bytes = static_cast<uint8_t*>(m_pool->LockHandle(record));
    std::memset(bytes, 0, kHeaderSize);
    reinterpret_cast<RecordHeader*>(bytes)->totalLength = kHeaderSize;
    m_records.push_back(record);
    return record;
}

bool VDatabase::IsWellFormed(const uint8_t* bytes, uint32_t length)
{
    if (!bytes || length < kHeaderSize || length > kLargestRecord)
        return false;
    RecordHeader header;
    std::memcpy(&header, bytes, kHeaderSize);
    // Bounding the count by the length here also keeps a damaged count from causing a huge
    // allocation below.
    if (header.totalLength != length || header.entryCount > (length - kHeaderSize) / kEntrySize)
        return false;
    uint32_t dataStart = kHeaderSize + header.entryCount * kEntrySize;
    std::vector<DirectoryEntry> entries(header.entryCount);
    if (header.entryCount)
        std::memcpy(entries.data(), bytes + kHeaderSize, header.entryCount * kEntrySize);
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        const DirectoryEntry& e = entries[i];
        // Strictly ascending ids are what FindEntry's binary search and the highest id lookup in
        // NewRecordFromBytes rely on.
        if (!IsFieldId(e.fieldId) || (i > 0 && entries[i - 1].fieldId >= e.fieldId))
            return false; // no field id, out of order or a repeated id
        if (e.offset < dataStart || e.offset > length || e.length > length - e.offset)
            return false;
    }
    // The values must tile the data exactly: sorted by offset, each begins
    // where the one before ended.
    std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });
    // An empty value sorts before a value that starts where it stands, so
    // it too must stand exactly where the values so far end.
    uint32_t expected = dataStart;
    // With data from 100 to 115 and values of 10, 0 and 5 bytes at 100, 110 and 110, expected goes
    // 100, 110, 110, 115. It cannot pass length, as each entry was checked to end within it.
    for (const DirectoryEntry& e : entries) {
        if (e.offset != expected)
            return false;
        expected += e.length;
    }
    return expected == length;
}

uint32_t VDatabase::NewRecordFromBytes(const void* bytes, uint32_t length)
{
    if (!m_pool || !IsWellFormed(static_cast<const uint8_t*>(bytes), length))
        return 0;
    uint32_t record = m_pool->NewHandle(length, 0);
    if (record == 0)
        return 0;
    uint8_t* copy = static_cast<uint8_t*>(m_pool->LockHandle(record));
    std::memcpy(copy, bytes, length);
    // Ids found in stored records are never handed out to new fields.
    const DirectoryEntry* entries = Entries(copy);
    uint32_t count = reinterpret_cast<RecordHeader*>(copy)->entryCount;
    // The directory is in id order, so the last entry has the highest id and one call covers them
    // all.
    if (count)
        RaiseLastFieldId(entries[count - 1].fieldId);
    m_records.push_back(record);
    return record;
}

bool VDatabase::DeleteRecord(uint32_t record)
{
    auto it = std::find(m_records.begin(), m_records.end(), record);
    // Erasing moves later records down one index, which matters to a loop that deletes while it
    // counts through GetRecordAt.
    if (it != m_records.end())
        m_records.erase(it);
    if (m_pool && record)
        m_pool->DisposeHandle(record);
    return true;
}

uint8_t* VDatabase::LockRecord(uint32_t record)
{
    return Address(record, nullptr);
}

uint32_t VDatabase::GetRecordLength(uint32_t record)
{
    RecordHeader* header = nullptr;
    return Address(record, &header) ? header->totalLength : 0;
}

// Indexes start at 1; 0 and anything past the end give 0, which is no record.
uint32_t VDatabase::GetRecordAt(uint32_t index) const
{
    return index >= 1 && index <= m_records.size() ? m_records[index - 1] : 0;
}

int32_t VDatabase::FindEntry(const DirectoryEntry* entries, uint32_t count, uint32_t fieldId)
{
    if (count == 0)
        return -1;
    // Signed, because high becomes -1 when the id is below the first entry: for id 1 in 2, 5, 9 it
    // goes 2, 0, -1 and the loop ends.
    int64_t low = 0, high = int64_t(count) - 1;
    while (low <= high) {
        int64_t middle = (low + high) / 2;
        uint32_t id = entries[middle].fieldId;
        if (id == fieldId)
            return int32_t(middle);
        if (id < fieldId)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

// Returns the full length even when capacity cut the copy short, so a larger result tells of
// truncation. An absent field and an empty value both give 0.
uint32_t VDatabase::GetField(uint32_t record, uint32_t fieldId, void* destination, uint32_t capacity)
{
    RecordHeader* header = nullptr;
    uint8_t* bytes = Address(record, &header);
    if (!bytes)
        return 0;
    int32_t at = FindEntry(Entries(bytes), header->entryCount, fieldId);
    if (at < 0)
        return 0;
    const DirectoryEntry& e = Entries(bytes)[at];
    if (e.offset > header->totalLength || e.length > header->totalLength - e.offset)
        return 0;
    if (destination && e.length && capacity)
        std::memcpy(destination, bytes + e.offset, std::min(e.length, capacity));
    return e.length;
}

uint32_t VDatabase::GetFieldLength(uint32_t record, uint32_t fieldId)
{
    return GetField(record, fieldId, nullptr, 0);
}

// Unlike GetField, this tells an empty value (an address) from an absent field (null). A SetField
// that changes a length in this record makes the address stale.
const uint8_t* VDatabase::GetFieldAddress(uint32_t record, uint32_t fieldId)
{
    RecordHeader* header = nullptr;
    uint8_t* bytes = Address(record, &header);
    if (!bytes)
        return nullptr;
    int32_t at = FindEntry(Entries(bytes), header->entryCount, fieldId);
    if (at < 0)
        return nullptr;
    const DirectoryEntry& e = Entries(bytes)[at];
    if (e.offset > header->totalLength || e.length > header->totalLength - e.offset)
        return nullptr;
    return bytes + e.offset;
}

// Returns the record's total length, or 0 on failure. Setting an existing field to length 0 keeps
// its entry with an empty value.
uint32_t VDatabase::SetField(uint32_t record, uint32_t fieldId, const void* value, uint32_t length)
{
    RecordHeader* header = nullptr;
    uint8_t* old = Address(record, &header);
    if (!old || (length && !value) || !IsFieldId(fieldId))
        return 0;
    RaiseLastFieldId(fieldId);
    uint32_t oldTotal = header->totalLength;
    uint32_t count = header->entryCount;
    int32_t found = FindEntry(Entries(old), count, fieldId);
    // Same length: the value is overwritten in place and the block stays. memmove allows for a
    // source inside this same record.
    if (found >= 0 && Entries(old)[found].length == length) {
        if (length)
            std::memmove(old + Entries(old)[found].offset, value, length);
        return oldTotal;
    }
    if (found < 0 && length == 0)
        return oldTotal;
    if (length > kLargestRecord - oldTotal - kEntrySize)
        return 0;

    bool insert = found < 0;
    uint32_t oldLength = insert ? 0 : Entries(old)[found].length;
    uint32_t oldOffset = insert ? 0 : Entries(old)[found].offset;
    uint32_t newTotal = insert ? oldTotal + kEntrySize + length : oldTotal - oldLength + length;
    uint32_t newCount = insert ? count + 1 : count;
    // The new value goes to the end of the data, whether inserted or replaced.
    uint32_t valueOffset = newTotal - length;

    uint32_t fresh = m_pool->NewHandle(newTotal, 0);
    if (fresh == 0)
        return 0;
    uint8_t* bytes = static_cast<uint8_t*>(m_pool->LockHandle(fresh));
    old = static_cast<uint8_t*>(m_pool->LockHandle(record)); // blocks never move, but be sure
    std::memset(bytes, 0, kHeaderSize);
    RecordHeader* h = reinterpret_cast<RecordHeader*>(bytes);
    h->totalLength = newTotal;
    h->entryCount = newCount;

    const DirectoryEntry* from = Entries(old);
    DirectoryEntry* to = Entries(bytes);
    uint32_t oldDataStart = kHeaderSize + count * kEntrySize;
    uint32_t newDataStart = kHeaderSize + newCount * kEntrySize;
    if (insert) {
        uint32_t j = 0;
        bool placed = false;
        for (uint32_t i = 0; i < count; ++i) {
            if (!placed && from[i].fieldId > fieldId) {
                to[j++] = DirectoryEntry{fieldId, valueOffset, length};
                placed = true;
            }
            to[j] = from[i];
            // The directory grows by one entry, which pushes all the data back by that much.
            to[j].offset += kEntrySize;
            ++j;
        }
        if (!placed)
            to[j] = DirectoryEntry{fieldId, valueOffset, length};
        std::memcpy(bytes + newDataStart, old + oldDataStart, oldTotal - oldDataStart);
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            to[i] = from[i];
            if (int32_t(i) == found) {
                to[i].offset = valueOffset;
                to[i].length = length;
            } else if (from[i].offset > oldOffset) {
                // Values behind the old one close the gap. With A, B, C at 100, 110, 114 and a
                // total of 120, giving B 7 bytes instead of 4 moves C to 110 and puts B at 116,
                // for a total of 123.
                to[i].offset -= oldLength;
            }
        }
        uint32_t before = oldOffset - oldDataStart;
        std::memcpy(bytes + newDataStart, old + oldDataStart, before);
        std::memcpy(bytes + newDataStart + before, old + oldOffset + oldLength, oldTotal - oldOffset - oldLength);
    }
    // The old block is still intact here, so value may point into it.
    if (length)
        std::memcpy(bytes + valueOffset, value, length);

    // The record keeps its handle: the two handles exchange blocks and the
    // other one, now naming the old block, goes back to the pool.
    uint32_t oldPacked = m_pool->GetMasterPointer(record);
    uint32_t newPacked = m_pool->GetMasterPointer(fresh);
    m_pool->SetMasterPointer(record, newPacked);
    m_pool->SetMasterPointer(fresh, oldPacked);
    m_pool->DisposeHandle(fresh);
    return newTotal;
}
