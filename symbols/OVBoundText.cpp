#include "symbols/OVBoundText.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/OVIdList.h"

void DetachBoundText(OVDocument* document, int32_t drawing, OVObjectId text)
{
    OVDrawing* owner = document ? document->GetDrawing(drawing) : nullptr;
    const OVObjectRecord* record = owner ? owner->GetObject(text) : nullptr;
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    const int32_t field = document ? document->GetDataKeyField(kKeyBoundTxtInfo) : 0;
    if (!record || !record->fieldsRecord || !fields || field == 0)
        return;
    const uint32_t length = fields->GetFieldLength(record->fieldsRecord, uint32_t(field));
    if (length == 0)
        return;
    // The placement record begins with the id of the line.
    uint8_t head[4] = {};
    OVObjectId line = 0;
    if (length >= sizeof(head) && fields->GetField(record->fieldsRecord, uint32_t(field), head, sizeof(head)) >= 4)
        line = OVObjectId(uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 |
                          uint32_t(head[3]) << 24);
    fields->SetField(record->fieldsRecord, uint32_t(field), nullptr, 0);
    if (const OVObjectRecord* lineRecord = line ? owner->GetObject(line) : nullptr)
        if (lineRecord->fieldsRecord)
            RemoveConnectedLine(fields, lineRecord->fieldsRecord, field, text);
}
