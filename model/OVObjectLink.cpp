/*
 * Turns an object's link into a fixed-size value in one field of its fields record and back. Each
 * operation first looks up the fields database and the link's field number, and gives up when
 * either one or the object's fields record is missing.
 */
#include "model/OVObjectLink.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/VDBAccess.h"

namespace {

uint32_t LinkField(OVDocument& document)
{
    // A zero or negative answer becomes 0, so callers test one value; cast directly, -1 would turn
    // into field 4294967295.
    const int32_t field = document.GetDataKeyField(kKeyOffPageConectors);
    return field > 0 ? uint32_t(field) : 0;
}

} // namespace

uint32_t ObjectLinkLength(OVDocument& document, const OVObjectRecord& record)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const uint32_t field = LinkField(document);
    if (!fields || !field || !record.fieldsRecord)
        return 0;
    return fields->GetFieldLength(record.fieldsRecord, field);
}

bool ReadObjectLink(OVDocument& document, const OVObjectRecord& record, OVLinkRecord* link)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const uint32_t field = LinkField(document);
    if (!link || !fields || !field || !record.fieldsRecord)
        return false;
    uint8_t bytes[OVLinkRecord::kStoredSize];
    // A longer value passes the length test, but the read must still report exactly 272 bytes.
    if (fields->GetFieldLength(record.fieldsRecord, field) < OVLinkRecord::kStoredSize ||
        fields->GetField(record.fieldsRecord, field, bytes, sizeof bytes) != sizeof bytes)
        return false;
    return link->Read(bytes, sizeof bytes);
}

bool StoreObjectLink(OVDocument& document, const OVObjectRecord& record, const OVLinkRecord* link)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const uint32_t field = LinkField(document);
    if (!fields || !field || !record.fieldsRecord)
        return false;
    if (!link) {
        fields->SetField(record.fieldsRecord, field, nullptr, 0);
        // Emptying is judged by reading the length back, not by SetField's result.
        return fields->GetFieldLength(record.fieldsRecord, field) == 0;
    }
    uint8_t bytes[OVLinkRecord::kStoredSize];
    link->Write(bytes);
    return fields->SetField(record.fieldsRecord, field, bytes, sizeof bytes) != 0;
}
