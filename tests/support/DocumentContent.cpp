/*
 * ContentOf flattens a document into text entries, and ExpectSameContent compares two such maps
 * and reports differences as non-fatal failures, so one run shows them all. Binary records become
 * hex, which makes a changed byte visible in the failure message.
 */
#include "support/DocumentContent.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/OVShapeArray.h"

#include <gtest/gtest.h>

namespace {

// Two lowercase digits per byte, high half first: 0xAF gives "af".
std::string Hex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

} // namespace

DocumentContent ContentOf(OVDocument& document)
{
    DocumentContent content;
    content["top"] = std::to_string(document.GetTopDrawing());
    content["master"] = std::to_string(document.GetMasterPageDrawing());
    std::string shapes;
    if (const OVShapeArray* array = document.GetShapeArray())
        for (uint32_t position = 1; position <= array->GetCount(); ++position)
            shapes += std::to_string(array->GetShapeAt(position)) + " ";
    content["shapes"] = shapes;
    VDBAccess* fields = document.GetFieldsDatabase();
    // Drawing number 0 ends the walk, as object id 0 ends the inner one. Keys look like "drawing
    // 3" and "drawing 3 object 7".
    for (int32_t number = document.FirstDrawing(); number != 0; number = document.NextDrawing(number)) {
        OVDrawing* drawing = document.GetDrawing(number);
        const std::string name = "drawing " + std::to_string(number);
        content[name] = Hex(&drawing->stored, sizeof drawing->stored) + " " + drawing->GetTitle();
        for (OVObjectId id = drawing->objects.First(); id != 0; id = drawing->objects.Next(id)) {
            OVObjectRecord* record = drawing->objects.GetRecord(id);
            if (!record->IsListed())
                continue;
            // Only the leading kStoredObjectRecordSize bytes are taken, so a difference further on
            // in the record doesn't count.
            std::string value = Hex(record, kStoredObjectRecordSize);
            // A record that cannot be locked is treated like an object without fields: nothing is
            // added and nothing is unlocked. The bytes are copied into text before the unlock.
            if (const uint8_t* bytes = fields && record->fieldsRecord ? fields->LockRecord(record->fieldsRecord)
                                                                      : nullptr) {
                value += " fields " + Hex(bytes, fields->GetRecordLength(record->fieldsRecord));
                fields->UnlockRecord(record->fieldsRecord);
            }
            content[name + " object " + std::to_string(id)] = value;
        }
    }
    return content;
}

void ExpectSameContent(const DocumentContent& before, const DocumentContent& after, const char* step)
{
    for (const auto& [key, value] : before) {
        const auto found = after.find(key);
        if (found == after.end())
            ADD_FAILURE() << key << " is gone after " << step;
        else if (found->second != value)
            ADD_FAILURE() << key << " changed on " << step << ":\n  " << value << "\n  " << found->second;
    }
    // The first loop can't see keys that exist only in `after`, so they need this second pass.
    for (const auto& [key, value] : after)
        if (!before.count(key))
            ADD_FAILURE() << key << " is new after " << step;
}
