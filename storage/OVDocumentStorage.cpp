// Writing a document's compound file: the root records, the fields
// database, the custom-shape list, every drawing breadth first with its
// objects and their pictures, the header, the font table and the printer.
// Each stream is collected in memory field by field and written at once; a
// stream the document has and cannot write fails the save.
#include "model/OVDocument.h"

#include "foundation/VDirectory.h"
#include "foundation/VOleFile.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDrawing.h"
#include "model/OVFieldStyle.h"
#include "model/OVObjectPicture.h"
#include "model/VDBAccess.h"
#include "storage/OVDocumentFile.h"
#include "storage/OVCntrItem.h"
#include "storage/StoredPictures.h"
#include "storage/StoredStream.h"
#include "storage/WebOpts.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "text/FontManager.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDefaultsStreamSize = OVDocumentFile::kDefaultsStreamSize;

std::wstring NumberedName(const char* format, int32_t number)
{
    char name[40];
    std::snprintf(name, sizeof name, format, long(number));
    return std::wstring(name, name + std::strlen(name));
}

// The title as stored: line breaks as blanks, after the shape category and
// a line feed when the drawing has one.
std::string StoredTitle(OVDocument& document, OVDrawing& drawing)
{
    std::string title = drawing.GetTitle();
    for (char& c : title)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (drawing.shapeCategory) {
        const char* category = static_cast<const char*>(document.LockBlock(drawing.shapeCategory));
        std::string text = category ? category : "";
        document.UnlockBlock(drawing.shapeCategory);
        if (!text.empty())
            return text + "\n" + title;
    }
    return title;
}

// Asks whether a picture that cannot be saved becomes a red rectangle.
bool AcceptRedRectangle(const char* what)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "We Failed to save the %s information.  Object has been changed to a red rectangle.", what);
    return ModalSeam::ShowMessageBox(OVDocument::MainWindow(), text, "Save Error",
                                     MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

const char* PictureWord(int32_t kind)
{
    switch (kind) {
    case kKindOleObject: return "Ole Object";
    case kKindMetafile: return "Metafile";
    default: return "Bitmap";
    }
}

// Writes one picture storage of an object: a storage of `storageName`
// holding the one stream `streamName` with the writer's bytes.
bool WritePictureStorage(VDirectory& directory, const std::wstring& storageName, const WCHAR* streamName,
                         StoredWriter& bytes)
{
    if (!StoredStream::RecreateStorage(directory, storageName.c_str()) ||
        !directory.ChangeDirectory(storageName.c_str()))
        return false;
    const bool written = bytes.WriteTo(directory, streamName);
    return directory.ChangeDirectory(L"..") && written;
}

// An embedded item: its icon's metafile when it is shown as one, then its
// outer storage with the empty Ole_Data stream and the nested storage that
// holds the object as OLE saves it.
bool WriteOleItem(VDirectory& directory, OVObjectId id, OVCntrItem& item)
{
    if (item.IsEmpty())
        return false;
    if (item.GetDrawAspect() == DVASPECT_ICON && item.GetIconicMetafile()) {
        StoredWriter icon;
        if (!StoredPictures::WriteMetafile(item.GetIconicMetafile(), icon) ||
            !WritePictureStorage(directory, NumberedName("OVMetafile_%ld", id), L"Metafile_Data", icon))
            return false;
    }
    const std::wstring name = NumberedName("OVOle_%ld", id);
    if (!StoredStream::RecreateStorage(directory, name.c_str()) || !directory.ChangeDirectory(name.c_str()))
        return false;
    bool written = StoredStream::WriteAll(directory, L"Ole_Data", nullptr, 0) &&
                   directory.CreateStorage(name.c_str()) && directory.ChangeDirectory(name.c_str());
    if (written) {
        written = item.SaveToStorage(directory.CurrentStorage());
        written = directory.ChangeDirectory(L"..") && written;
    }
    return directory.ChangeDirectory(L"..") && written;
}

// The picture of an object, by kind; true when it has none to write.
bool WritePicture(OVDocument& /*document*/, VDirectory& directory, int32_t /*drawing*/, OVObjectId id,
                  OVObjectRecord& record)
{
    const auto handle = reinterpret_cast<void*>(uintptr_t(record.pictureData));
    StoredWriter bytes;
    switch (record.kind) {
    case kKindMetafile:
        return StoredPictures::WriteMetafile(static_cast<HGLOBAL>(handle), bytes) &&
               WritePictureStorage(directory, NumberedName("OVMetafile_%ld", id), L"Metafile_Data", bytes);
    case kKindBitmap:
        return StoredPictures::WriteBitmap(static_cast<HBITMAP>(handle), bytes) &&
               WritePictureStorage(directory, NumberedName("OVBitmap_%ld", id), L"Bitmap_Data", bytes);
    case kKindMacPicture:
        if (!handle)
            return true;
        return StoredPictures::WriteBlock(static_cast<HGLOBAL>(handle), bytes) &&
               WritePictureStorage(directory, NumberedName("OVMetafile_%ld", id), L"Metafile_Data", bytes);
    case kKindDib:
        return StoredPictures::WriteBlock(static_cast<HGLOBAL>(handle), bytes) &&
               WritePictureStorage(directory, NumberedName("OVBitmap_%ld", id), L"Bitmap_Data", bytes);
    case kKindOleObject: {
        OVCntrItem* item = OVCntrItem::Of(record);
        return item && WriteOleItem(directory, id, *item);
    }
    default:
        return true;
    }
}

// The picture goes with the conversion: nothing else holds it any more.
void MakeRedRectangle(OVObjectRecord& record)
{
    ReleaseObjectPicture(record);
    record.kind = kKindRectangle;
    record.penColor = VColor(VColor::kColor, 0xFFFF, 0, 0);
    record.fillColor = VColor(VColor::kColor, 0xFFFF, 0xFFFF, 0xFFFF);
    record.penKind = 3;
    record.fillKind = 3;
}

// One object: its picture storage, then id, record and fields record
// appended to the drawing's objects stream.
bool WriteObject(OVDocument& document, VDirectory& directory, int32_t drawing, OVObjectId id,
                 OVObjectRecord& record, StoredWriter& objects)
{
    if (!WritePicture(document, directory, drawing, id, record)) {
        if (!AcceptRedRectangle(PictureWord(record.kind)))
            return false;
        MakeRedRectangle(record);
    }
    VDBAccess* fields = document.GetFieldsDatabase();
    const uint8_t* bytes = fields && record.fieldsRecord ? fields->LockRecord(record.fieldsRecord) : nullptr;
    const uint32_t length = bytes ? fields->GetRecordLength(record.fieldsRecord) : 0;
    // A record always goes with its object: an object without one gets an
    // empty one, so that the reader can refuse a length of 0 as damage.
    const uint8_t* stored = bytes && length ? bytes : OVDocumentFile::EmptyFieldsRecord();
    const uint32_t storedLength = bytes && length ? length : OVDocumentFile::kEmptyFieldsRecordSize;
    bool written = objects.Long(id) && record.Write(objects.Stream()) && objects.Long(int32_t(storedLength)) &&
                   objects.Bytes(stored, storedLength);
    if (bytes)
        fields->UnlockRecord(record.fieldsRecord);
    return written;
}

// One drawing: its storage with the objects stream (and the pasted palette
// picture of a shape) and its entry in the drawing list.
bool WriteDrawing(OVDocument& document, VDirectory& directory, OVDrawing& drawing, StoredWriter& list)
{
    const std::wstring name = NumberedName("OVDrawing_%ld", drawing.number);
    if (!StoredStream::RecreateStorage(directory, name.c_str()) || !directory.ChangeDirectory(name.c_str()))
        return false;
    bool complete = true;
    if (drawing.pastedShapeImage) {
        StoredWriter bitmap;
        complete = StoredPictures::WriteBitmap(reinterpret_cast<HBITMAP>(uintptr_t(drawing.pastedShapeImage)), bitmap) &&
                   WritePictureStorage(directory, L"Drawing_Bitmap", L"Bitmap_Data", bitmap);
    }
    StoredWriter objects;
    int32_t count = 0;
    for (OVObjectId id = drawing.objects.First(); complete && id != 0; id = drawing.objects.Next(id)) {
        OVObjectRecord* record = drawing.objects.GetRecord(id);
        if (!record || !record->IsListed())
            continue;
        if (!WriteObject(document, directory, drawing.number, id, *record, objects)) {
            complete = false;
            break;
        }
        ++count;
    }
    complete = complete && objects.WriteTo(directory, L"Drawing_Objects");
    const bool back = directory.ChangeDirectory(L"..");

    const std::string title = StoredTitle(document, drawing);
    list.Long(drawing.number);
    drawing.stored.Write(list.Stream());
    list.Long(int32_t(title.size()));
    list.Bytes(title.data(), uint32_t(title.size()));
    list.Long(complete ? count : 0);
    return complete && back && list.Good();
}

// Marks `font` (a font number of the session, 1 to count) as used.
void MarkFont(std::vector<uint8_t>& used, int32_t font)
{
    if (font > 0 && size_t(font) < used.size())
        used[size_t(font)] = 1;
}

// Marks the fonts of the styled-text block held in `field` of a record.
void MarkTextFonts(VDBAccess& fields, uint32_t record, int32_t field, std::vector<uint8_t>& used)
{
    const uint32_t length = record && field > 0 ? fields.GetFieldLength(record, uint32_t(field)) : 0;
    if (length == 0)
        return;
    std::vector<uint8_t> block(length);
    if (fields.GetField(record, uint32_t(field), block.data(), length) != length)
        return;
    OVDocumentFile::VisitStyledTextFonts(block.data(), length, [&used](uint16_t font) {
        MarkFont(used, font);
        return font;
    });
}

// The fonts that what a save writes names, marked by font number: the
// default text font, every written object's text font and the font records
// of its symbol text and notecard (the numbers the reader renumbers), and
// the fields' display styles. Only these go into the font table, not every
// font the session has met.
std::vector<uint8_t> FontsInUse(OVDocument& document, int32_t fontCount)
{
    std::vector<uint8_t> used(size_t(fontCount > 0 ? fontCount : 0) + 1, 0);
    if (const OVDocDefaults* defaults = document.GetDefaults())
        MarkFont(used, defaults->textFont);
    VDBAccess* fields = document.GetFieldsDatabase();
    if (!fields)
        return used;
    for (uint32_t id = fields->GetFirstFieldId(); id != 0; id = fields->GetNextFieldId(id))
        if (const OVFieldStyle* style = fields->GetFieldDisplayStyle(id))
            MarkFont(used, style->fontNumber);
    const int32_t textField = document.GetDataKeyField(kKeySymbolText);
    const int32_t noteField = document.GetDataKeyField(kKeyNoteCard);
    for (int32_t number : document.DrawingsToWrite()) {
        OVDrawing* drawing = document.GetDrawing(number);
        for (OVObjectId id = drawing->objects.First(); id != 0; id = drawing->objects.Next(id)) {
            const OVObjectRecord* record = drawing->objects.GetRecord(id);
            if (!record || !record->IsListed())
                continue;
            MarkFont(used, record->fontNumber);
            MarkTextFonts(*fields, record->fieldsRecord, textField, used);
            MarkTextFonts(*fields, record->fieldsRecord, noteField, used);
        }
    }
    return used;
}

} // namespace

bool OVDocument::WriteRootRecords(VDirectory& directory)
{
    {
        StoredWriter defaults;
        const uint8_t end = 0;
        if (!m_defaults || !m_defaults->Write(defaults.Stream()) || !m_labels.Write(defaults.Stream()) ||
            !defaults.Bytes(&end, 1) || defaults.Size() != kDefaultsStreamSize ||
            !defaults.WriteTo(directory, L"OVDefaults"))
            return false;
    }
    {
        OVColorTable* colors = LockColorTable();
        if (!colors)
            return false;
        StoredWriter table;
        const bool collected = colors->Write(table.Stream());
        UnlockColorTable();
        if (!collected || !table.WriteTo(directory, L"OVColorTable"))
            return false;
    }
    {
        const auto* keys = static_cast<const int32_t*>(LockBlock(m_keyTable));
        if (!keys)
            return false;
        StoredWriter table;
        table.Long(int32_t(kKeyTableSlots));
        for (size_t key = 1; key < kKeyTableSlots; ++key)
            table.Long(keys[key]);
        UnlockBlock(m_keyTable);
        if (!table.WriteTo(directory, L"OVDefFields"))
            return false;
    }
    if (m_webOptions) {
        StoredWriter options;
        if (!m_webOptions->Write(options.Stream()) || !options.Good() || !options.WriteTo(directory, L"OVWebOptions"))
            return false;
    }
    return true;
}

bool OVDocument::WriteCustomSyms(VDirectory& directory)
{
    if (!m_shapes)
        return false;
    StoredWriter list;
    const uint32_t count = m_shapes->GetCount();
    list.Long(int32_t(count));
    for (uint32_t position = 1; position <= count; ++position) {
        const int32_t id = m_shapes->GetShapeAt(position);
        if (id != 0)
            list.Long(id);
    }
    return list.WriteTo(directory, L"CustomSyms");
}

std::vector<int32_t> OVDocument::DrawingsToWrite()
{
    // The queue makes the order breadth first: top drawing, master page,
    // shapes, then the lower levels level by level. An entry of 0 or of a
    // missing drawing is passed over, and no drawing is written twice, so
    // one odd entry never drops the drawings behind it.
    std::deque<int32_t> queue;
    if (m_topDrawing)
        queue.push_back(m_topDrawing);
    if (m_masterPageDrawing)
        queue.push_back(m_masterPageDrawing);
    if (m_shapes) {
        for (uint32_t position = 1; position <= m_shapes->GetCount(); ++position) {
            const int32_t id = m_shapes->GetShapeAt(position);
            if (id > OVShapeArray::kShapeIdBase)
                queue.push_back(id - OVShapeArray::kShapeIdBase);
        }
    }
    std::vector<int32_t> order;
    std::set<int32_t> taken;
    while (!queue.empty()) {
        const int32_t number = queue.front();
        queue.pop_front();
        OVDrawing* drawing = number > 0 ? GetDrawing(number) : nullptr;
        if (!drawing || !taken.insert(number).second)
            continue;
        order.push_back(number);
        // Only listed objects are written, and with them their lower levels.
        for (OVObjectId id = drawing->objects.First(); id != 0; id = drawing->objects.Next(id)) {
            const OVObjectRecord* record = drawing->objects.GetRecord(id);
            if (record && record->IsListed() && record->lowerDrawing > 0)
                queue.push_back(record->lowerDrawing);
        }
    }
    return order;
}

int32_t OVDocument::WriteDrawings(VDirectory& directory)
{
    const std::vector<int32_t> order = DrawingsToWrite();
    StoredWriter list;
    for (int32_t number : order)
        if (!WriteDrawing(*this, directory, *GetDrawing(number), list))
            return 0;
    if (order.empty() || !list.WriteTo(directory, L"OVDrawingList"))
        return 0;
    return int32_t(order.size());
}

bool OVDocument::WriteHeader(VDirectory& directory, int32_t drawingsWritten)
{
    StoredWriter header;
    return m_header.Write(header.Stream()) && header.Long(m_topDrawing) && header.Long(m_masterPageDrawing) &&
           header.Long(drawingsWritten) && header.Size() == OVDocumentFile::kHeaderStreamSize &&
           header.WriteTo(directory, L"OVHeader");
}

bool OVDocument::WriteTrailingRecords(VDirectory& directory)
{
    if (FontManager* fonts = GetFontManager()) {
        StoredWriter table;
        const std::vector<uint8_t> used = FontsInUse(*this, fonts->Count());
        if (fonts->WriteFontTable(&table.Stream(), &used) <= 0 || !table.WriteTo(directory, L"OVFontInfo"))
            return false;
    }
    HGLOBAL devMode = m_printer.DevMode();
    HGLOBAL devNames = m_printer.DevNames();
    if (devMode && devNames) {
        StoredWriter printer;
        printer.Bytes("VQPI", 4);
        printer.Stream().WriteShort(uint16_t(m_printer.printScale));
        printer.Stream().WriteByte(m_printer.fitToPage);
        printer.Stream().WriteByte(m_printer.printOption);
        printer.Stream().WriteShort(uint16_t(m_printer.printOption2));
        if (!StoredPictures::WriteBlock(devMode, printer) || !StoredPictures::WriteBlock(devNames, printer) ||
            !printer.WriteTo(directory, L"OVPrintDevInfo"))
            return false;
    } else if (directory.StreamExists(L"OVPrintDevInfo")) {
        directory.DestroyElement(L"OVPrintDevInfo");
    }
    return true;
}

bool OVDocument::WriteToStorage(VDirectory& directory)
{
    if (!IsPrepared() || !directory.ChangeDirectory(L"\\"))
        return false;
    m_header.StampSaved();
    if (!WriteRootRecords(directory))
        return false;
    if (!m_fields || !m_fields->Save(directory) || !directory.ChangeDirectory(L"\\"))
        return false;
    if (!WriteCustomSyms(directory))
        return false;
    const int32_t drawings = WriteDrawings(directory);
    if (drawings == 0 || !directory.ChangeDirectory(L"\\"))
        return false;
    return WriteHeader(directory, drawings) && WriteTrailingRecords(directory);
}

bool OVDocument::WriteTemplateToStorage(VDirectory& directory)
{
    if (!IsPrepared() || !directory.ChangeDirectory(L"\\"))
        return false;
    m_header.StampSaved();
    const bool defaults = WriteRootRecords(directory);
    const bool database = m_fields && m_fields->Save(directory) && directory.ChangeDirectory(L"\\");
    const bool shapes = WriteCustomSyms(directory);
    // The template leaves out the top drawing and everything below it.
    const int32_t top = m_topDrawing;
    m_topDrawing = 0;
    const int32_t drawings = WriteDrawings(directory);
    const bool header = drawings > 0 && directory.ChangeDirectory(L"\\") && WriteHeader(directory, drawings);
    m_topDrawing = top;
    if (!defaults || !database || !shapes || !header)
        return false;
    return WriteTrailingRecords(directory);
}
