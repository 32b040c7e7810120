// The field store of a document: one record per object, each a single pool
// block holding any number of values tagged with field ids. A record is a
// 32-byte header {total length, entry count, 24 reserved bytes}, a directory
// of {field id, offset, length} entries sorted by unsigned field id, then the
// value bytes packed without gaps. Values are opaque bytes; what a field
// means is the business of the fields database above. Records are also a
// file format: the document stores each one as its raw bytes.
#pragma once

#include "foundation/VObject.h"

#include <cstdint>
#include <vector>

class VMemoryPool;

class VDatabase : public VObject {
    V_DECLARE_CLASS(VDatabase, VObject)
    V_DECLARE_NEW(VDatabase)
    V_DESTRUCTOR_RELEASES(VDatabase)

    struct RecordHeader {
        uint32_t totalLength;
        uint32_t entryCount;
        uint8_t reserved[24];
    };
    static_assert(sizeof(RecordHeader) == 32, "a record header is 32 bytes");

    struct DirectoryEntry {
        uint32_t fieldId;
        uint32_t offset;
        uint32_t length;
    };
    static_assert(sizeof(DirectoryEntry) == 12, "a directory entry is 12 bytes");

    static constexpr uint32_t kSegmentSize = 8192;
    static constexpr uint32_t kMasterGrowBy = 32;

    VDatabase() { RegisterOwnClass(); }
    void Release() override;

    // Makes the record pool; false when it cannot be set up.
    bool Init();

    // A new empty record (32 bytes, no entries); 0 on failure.
    uint32_t NewRecord();
    // A record holding a copy of stored bytes. Bytes whose lengths or
    // directory do not add up are refused (0).
    uint32_t NewRecordFromBytes(const void* bytes, uint32_t length);
    bool DeleteRecord(uint32_t record);

    uint8_t* LockRecord(uint32_t record);
    void UnlockRecord(uint32_t) {}
    uint32_t GetRecordLength(uint32_t record);

    // The live records, in the order they were made; indices from 1.
    uint32_t GetRecordCount() const { return uint32_t(m_records.size()); }
    uint32_t GetRecordAt(uint32_t index) const;

    // Field ids run from 1 to kLastFieldId. An id of 0xFFFFFFFF would leave
    // the counter no room above it, so records and definitions holding it
    // are damaged.
    static constexpr uint32_t kLastFieldId = 0xFFFFFFFEu;
    static bool IsFieldId(uint32_t id) { return id != 0 && id <= kLastFieldId; }

    // The next field id; 0 once kLastFieldId has been handed out (the
    // counter never wraps).
    uint32_t NextFieldId();
    uint32_t GetLastFieldId() const { return m_nextFieldId; }
    // Ids are never handed out twice: the counter only moves up.
    void RaiseLastFieldId(uint32_t id)
    {
        if (IsFieldId(id) && id > m_nextFieldId)
            m_nextFieldId = id;
    }

    // Copies at most `capacity` bytes of the value and answers its length;
    // 0 when the record or the field is absent.
    uint32_t GetField(uint32_t record, uint32_t fieldId, void* destination, uint32_t capacity);
    uint32_t GetFieldLength(uint32_t record, uint32_t fieldId);
    // The value inside the record, valid until the record is next rebuilt;
    // null when absent.
    const uint8_t* GetFieldAddress(uint32_t record, uint32_t fieldId);
    void EndFieldAccess(uint32_t, uint32_t) {}
    // Stores a value; answers the record's new total length, 0 on failure
    // (the record is then unchanged, as it is for an id that is no field
    // id). The counter passes the id, so no new field inherits the value.
    uint32_t SetField(uint32_t record, uint32_t fieldId, const void* bytes, uint32_t length);
    // Stale values of a deleted field stay in the records; readers that no
    // longer know the id skip them.
    void RemoveFieldValues(uint32_t) {}

    // True when the bytes form a whole record: header, a directory of field
    // ids sorted ascending, and values that exactly fill the rest. An empty
    // value sits where one value ends and the next begins (or at either end
    // of the data), as SetField leaves it.
    static bool IsWellFormed(const uint8_t* bytes, uint32_t length);

    VMemoryPool* Pool() const { return m_pool; }

private:
    // The record's bytes and header, null for a handle that names no block.
    uint8_t* Address(uint32_t record, RecordHeader** header);
    // Index of the entry with the id, or -1.
    static int32_t FindEntry(const DirectoryEntry* entries, uint32_t count, uint32_t fieldId);

    VMemoryPool* m_pool = nullptr;
    uint32_t m_nextFieldId = 0;
    std::vector<uint32_t> m_records;
};
