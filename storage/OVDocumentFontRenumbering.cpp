/*
 * Brings the font numbers of listed objects, and of the styled texts in their text fields, into
 * line with the program's fonts. The census maps stored numbers to the program's. Without one, the
 * objects' own numbers are merely held to the valid range and the texts stay untouched.
 */
#include "model/OVDocument.h"

#include "foundation/VIDMapper.h"
#include "model/OVDrawing.h"
#include "model/OVFieldType.h"
#include "model/VDBAccess.h"
#include "storage/OVDocumentFile.h"
#include "text/FontManager.h"

#include <vector>

void OVDocument::RenumberFonts(VIDMapper* census)
{
    // An identity census returns before any range check; a null one does not.
    if (census && census->IsIdentity())
        return;
    FontManager* fonts = GetFontManager();
    const auto mapFont = [&](int32_t font) {
        if (census)
            font = int32_t(census->Map(uint32_t(font)));
        // Numbers outside the manager's list fall back to font 1: with 12 fonts, 13 becomes 1.
        if (font <= 0 || (fonts && font > fonts->Count()))
            return 1;
        return font;
    };
    VDBAccess* fields = GetFieldsDatabase();
    // Collected once, since the field types are the same for every object.
    std::vector<uint32_t> textFields;
    if (fields)
        for (uint32_t id = fields->GetFirstFieldId(); id != 0; id = fields->GetNextFieldId(id))
            if (fields->GetFieldType(id) == kFieldText)
                textFields.push_back(id);
    std::vector<uint8_t> block;
    for (int32_t number = FirstDrawing(); number != 0; number = NextDrawing(number)) {
        OVDrawing* drawing = GetDrawing(number);
        if (!drawing)
            continue;
        for (OVObjectId id = drawing->FirstObject(kFilterListed); id != 0; id = drawing->NextObject(id, kFilterListed)) {
            OVObjectRecord* object = drawing->GetObject(id);
            if (!object)
                continue;
            object->fontNumber = mapFont(object->fontNumber);
            if (!census || !fields || object->fieldsRecord == 0)
                continue;
            for (uint32_t field : textFields) {
                const uint32_t length = fields->GetFieldLength(object->fieldsRecord, field);
                if (length == 0)
                    continue;
                block.resize(length);
                if (fields->GetField(object->fieldsRecord, field, block.data(), length) != length)
                    continue;
                // Written back only when the block was walked as styled text without damage.
                if (OVDocumentFile::RemapStyledTextFonts(block.data(), length, *census))
                    fields->SetField(object->fieldsRecord, field, block.data(), length);
            }
        }
    }
}
