/*
 * Converts a connecting line's two ends, path number and bend distance to and from a fixed 28-byte
 * value, and moves that value in and out of the document's fields database. ReadField fetches the
 * bytes and hands them to Read, while WriteField stores what Bytes builds, so the offsets used by
 * Read and Bytes must stay in step. Both field methods return false when there is no database, the
 * record is 0 or the key has no field.
 */
#include "symbols/OVLineConnection.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/VDBAccess.h"
#include "symbols/LineFieldBytes.h"

using namespace LineFieldBytes;

bool OVLineConnection::Read(const uint8_t* bytes, uint32_t length, OVLineConnection* out)
{
    if (!bytes || !out || length < kStoredSize)
        return false;
    // Offsets: the ids at 0 and 12, the 8-byte rectangles at 4 and 16, the two 16-bit values at 24
    // and 26.
    OVLineConnection connection;
    connection.startId = int32_t(Get32(bytes));
    connection.startRect = GetRect(bytes + 4);
    connection.endId = int32_t(Get32(bytes + 12));
    connection.endRect = GetRect(bytes + 16);
    connection.pathNumber = int16_t(Get16(bytes + 24));
    connection.firstBendDistance = int16_t(Get16(bytes + 26));
    *out = connection;
    return true;
}

std::array<uint8_t, OVLineConnection::kStoredSize> OVLineConnection::Bytes() const
{
    std::array<uint8_t, kStoredSize> bytes{};
    Put32(bytes.data(), uint32_t(startId));
    PutRect(bytes.data() + 4, startRect);
    Put32(bytes.data() + 12, uint32_t(endId));
    PutRect(bytes.data() + 16, endRect);
    Put16(bytes.data() + 24, uint16_t(pathNumber));
    Put16(bytes.data() + 26, uint16_t(firstBendDistance));
    return bytes;
}

bool OVLineConnection::ReadField(OVDocument& document, uint32_t record, OVLineConnection* out)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeySymConnInfo);
    if (!fields || record == 0 || field == 0)
        return false;
    uint8_t bytes[kStoredSize];
    return fields->GetField(record, uint32_t(field), bytes, kStoredSize) >= kStoredSize &&
           Read(bytes, kStoredSize, out);
}

bool OVLineConnection::WriteField(OVDocument& document, uint32_t record) const
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeySymConnInfo);
    if (!fields || record == 0 || field == 0)
        return false;
    const auto bytes = Bytes();
    return fields->SetField(record, uint32_t(field), bytes.data(), kStoredSize) != 0;
}
