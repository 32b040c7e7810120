/*
 * Tries the new pair first and rebuilds the old connection by hand when either the connecting or
 * the writing of the record fails.
 */
#include "view/OVLineReconnect.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"

bool ReconnectLine(OVDrawing& drawing, OVObjectId line, const OVLineConnection& from, const OVLineConnection& to)
{
    OVDocument* document = drawing.GetOwnerDocument();
    const OVObjectRecord* record = drawing.GetObject(line);
    if (!document || !record)
        return false;
    // Copied before the connections change, so later steps need not go back to the record pointer.
    const uint32_t fieldsRecord = record->fieldsRecord;
    drawing.DisconnectLine(line);
    if (drawing.ConnectLine(line, to.startId, to.startRect, to.endId, to.endRect)) {
        if (to.WriteField(*document, fieldsRecord))
            return true;
        // The symbols were connected but the record was not written, so the new pair must let go
        // before the old one is restored.
        drawing.DisconnectLine(line);
    }
    // Back on the old pair; an end that was free stays free.
    VDBAccess* fields = document->GetFieldsDatabase();
    const int32_t listField = document->GetDataKeyField(kKeyLineConnInfo);
    for (OVObjectId symbol : {from.startId, from.endId})
        if (const OVObjectRecord* at = symbol ? drawing.GetObject(symbol) : nullptr)
            AddConnectedLine(fields, at->fieldsRecord, listField, line);
    from.WriteField(*document, fieldsRecord);
    return false;
}
