// Attaching connecting lines to the symbols at their ends.
#include "model/OVDrawing.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/VDBAccess.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"

#include <vector>

namespace {

std::vector<uint8_t> ListBytes(VDBAccess& fields, uint32_t record, int32_t field)
{
    std::vector<uint8_t> bytes(record ? fields.GetFieldLength(record, uint32_t(field)) : 0);
    if (!bytes.empty() && fields.GetField(record, uint32_t(field), bytes.data(), uint32_t(bytes.size())) != bytes.size())
        bytes.clear();
    return bytes;
}

// Puts a list back as it was before `line` was added to it; when that cannot
// be written, the line at least leaves it.
void PutListBack(VDBAccess& fields, uint32_t record, int32_t field, const std::vector<uint8_t>& before,
                 OVObjectId line)
{
    if (fields.SetField(record, uint32_t(field), before.data(), uint32_t(before.size())) == 0)
        RemoveConnectedLine(&fields, record, field, line);
}

} // namespace

bool OVDrawing::ConnectLine(OVObjectId line, OVObjectId start, const VRect& startRect, OVObjectId end,
                            const VRect& endRect)
{
    if (!document || line == 0 || start == 0 || end == 0)
        return false;
    const OVObjectRecord* lineRecord = GetObject(line);
    const OVObjectRecord* startRecord = GetObject(start);
    const OVObjectRecord* endRecord = GetObject(end);
    VDBAccess* fields = document->GetFieldsDatabase();
    const int32_t listField = document->GetDataKeyField(kKeyLineConnInfo);
    if (!lineRecord || !startRecord || !endRecord || lineRecord->kind != kKindConnectingLine || !fields ||
        listField == 0 || document->GetDataKeyField(kKeySymConnInfo) == 0)
        return false;

    // Each list as it was, to be put back byte for byte when a later step fails.
    const std::vector<uint8_t> startBefore = ListBytes(*fields, startRecord->fieldsRecord, listField);
    const std::vector<uint8_t> endBefore = ListBytes(*fields, endRecord->fieldsRecord, listField);
    if (!AddConnectedLine(fields, startRecord->fieldsRecord, listField, line))
        return false;
    if (!AddConnectedLine(fields, endRecord->fieldsRecord, listField, line)) {
        PutListBack(*fields, startRecord->fieldsRecord, listField, startBefore, line);
        return false;
    }
    OVLineConnection connection;
    connection.startId = start;
    connection.startRect = startRect;
    connection.endId = end;
    connection.endRect = endRect;
    connection.pathNumber = int16_t(lineRecord->lineSetting);
    connection.firstBendDistance = int16_t(lineRecord->firstBendDistance);
    if (!connection.WriteField(*document, lineRecord->fieldsRecord)) {
        // No half connection: both symbols let go of the line again (the
        // end first, for a loop whose two ends share one list).
        PutListBack(*fields, endRecord->fieldsRecord, listField, endBefore, line);
        if (start != end)
            PutListBack(*fields, startRecord->fieldsRecord, listField, startBefore, line);
        return false;
    }
    return true;
}

bool OVDrawing::DisconnectLine(OVObjectId line)
{
    const OVObjectRecord* lineRecord = GetObject(line);
    OVLineConnection connection;
    if (!document || !lineRecord || lineRecord->kind != kKindConnectingLine ||
        !OVLineConnection::ReadField(*document, lineRecord->fieldsRecord, &connection))
        return false;
    VDBAccess* fields = document->GetFieldsDatabase();
    const int32_t listField = document->GetDataKeyField(kKeyLineConnInfo);
    for (OVObjectId end : {connection.startId, connection.endId})
        if (const OVObjectRecord* symbol = end ? GetObject(end) : nullptr)
            RemoveConnectedLine(fields, symbol->fieldsRecord, listField, line);
    connection.startId = 0;
    connection.endId = 0;
    return connection.WriteField(*document, lineRecord->fieldsRecord);
}
