#include "symbols/GroupSymbolManager.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/OVObjectKind.h"

#include <vector>

bool GroupSymbolManager::MarkGroupDirty(OVDocument& document, int32_t drawing, OVObjectId group)
{
    OVDrawing* sheet = document.GetDrawing(drawing);
    const OVObjectRecord* record = sheet ? sheet->GetObject(group) : nullptr;
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeyGroupInfo);
    if (!record || record->kind != kKindGroup || !record->fieldsRecord || !fields || field == 0)
        return false;
    const uint32_t length = fields->GetFieldLength(record->fieldsRecord, uint32_t(field));
    if (length <= kStaleFlagOffset)
        return false;
    std::vector<uint8_t> info(length);
    if (fields->GetField(record->fieldsRecord, uint32_t(field), info.data(), length) != length)
        return false;
    if (info[kStaleFlagOffset] == 1)
        return true;
    info[kStaleFlagOffset] = 1;
    return fields->SetField(record->fieldsRecord, uint32_t(field), info.data(), length) != 0;
}
