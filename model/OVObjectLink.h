// An object's link as its fields record holds it under data key
// OffPageConectors: read, stored and emptied without the callers handling the
// fields database themselves.
#pragma once

#include "model/OVLinkRecord.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;

// The stored length of the object's link value; 0 for no link.
uint32_t ObjectLinkLength(OVDocument& document, const OVObjectRecord& record);
// The object's link; false for none and for a value too short to be one.
bool ReadObjectLink(OVDocument& document, const OVObjectRecord& record, OVLinkRecord* link);
// Stores the record's 272 bytes, or an empty value for null; false when the
// object has no fields record or the store refused the value.
bool StoreObjectLink(OVDocument& document, const OVObjectRecord& record, const OVLinkRecord* link);
