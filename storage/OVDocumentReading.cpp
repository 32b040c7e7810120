// Reading a document's compound file, and adding the custom shapes of
// another file. Every stream is read whole and parsed with each count and
// length checked against the bytes left; references to drawings that are
// not there are cleared. A damaged file gives a false result (the caller
// shows "Read Error") and nothing half read is kept by an import.
#include "model/OVDocument.h"

#include "foundation/VDirectory.h"
#include "foundation/VIDMapper.h"
#include "framework/ModalSeam.h"
#include "model/OVAttributeLimits.h"
#include "model/OVDataKey.h"
#include "model/OVDocTable.h"
#include "model/OVDrawing.h"
#include "model/OVObjectPicture.h"
#include "model/VDBAccess.h"
#include "storage/OVCntrItem.h"
#include "storage/OVDocumentFile.h"
#include "storage/StoredPictures.h"
#include "storage/StoredStream.h"
#include "storage/WebOpts.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "text/FontManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace OVDocumentFile;

namespace {

std::wstring NumberedName(const char* format, int32_t number)
{
    char name[40];
    std::snprintf(name, sizeof name, format, long(number));
    return std::wstring(name, name + std::strlen(name));
}

// What one read carries along: the font census and whether fonts that the
// program does not know become font 1 only (an import makes no census).
struct ReadContext {
    VIDMapper* census = nullptr;
    FontManager* fonts = nullptr;

    int32_t MapFont(int32_t font) const
    {
        if (census)
            font = int32_t(census->Map(uint32_t(font)));
        if (font <= 0)
            return 1;
        if (fonts && font > fonts->Count())
            return 1;
        return font;
    }
};

struct StoredHeader {
    OVDocHeader header;
    int32_t top = 0;
    int32_t master = 0;
    int32_t count = 0;
};

enum class HeaderVerdict { kAccepted, kForeign, kNewer, kOlder, kEmpty };

HeaderVerdict ReadStoredHeader(VDirectory& directory, StoredHeader& stored)
{
    std::vector<uint8_t> bytes;
    if (!StoredStream::ReadAll(directory, L"OVHeader", 4096, bytes) || bytes.size() < kHeaderStreamSize)
        return HeaderVerdict::kForeign;
    StoredReader reader(bytes.data(), uint32_t(bytes.size()));
    if (!stored.header.Read(reader.Stream()) || !reader.Long(stored.top) || !reader.Long(stored.master) ||
        !reader.Long(stored.count))
        return HeaderVerdict::kForeign;
    if (!stored.header.HasSignature())
        return HeaderVerdict::kForeign;
    const uint16_t major = stored.header.majorVersion;
    const uint16_t minor = stored.header.minorVersion;
    if (major != OVDocHeader::kMajorVersion || minor > OVDocHeader::kMinorVersion) {
        const bool newer = OVDocHeader::kMajorVersion < major ||
                           (major == OVDocHeader::kMajorVersion && OVDocHeader::kMinorVersion < minor);
        return newer ? HeaderVerdict::kNewer : HeaderVerdict::kOlder;
    }
    if (stored.count <= 0)
        return HeaderVerdict::kEmpty;
    return HeaderVerdict::kAccepted;
}

void ShowVersionMessage(HeaderVerdict verdict, bool importing)
{
    std::string text = importing ? "Unable to open shapes from this document.  " : "Unable to open this document.  ";
    text += verdict == HeaderVerdict::kNewer ? "This document was saved with a newer version of Orvanta."
                                             : "This document was saved with an older version of Orvanta.";
    ModalSeam::ShowMessageBox(OVDocument::MainWindow(), text.c_str(), "Incorrect Version",
                              MB_OK | MB_ICONEXCLAMATION);
}

// Asks whether an object whose picture cannot be read becomes a red
// rectangle (OK) or fails the read (Cancel).
bool AcceptRedRectangle(int32_t kind)
{
    const char* what = kind == kKindOleObject ? "Ole Object"
                       : kind == kKindMetafile ? "Metafile"
                       : kind == kKindMacPicture ? "Mac Picture"
                                                 : "Bitmap";
    char text[160];
    std::snprintf(text, sizeof text,
                  "We Failed to read the %s information.  Object has been changed to a red rectangle.", what);
    return ModalSeam::ShowMessageBox(OVDocument::MainWindow(), text, "Read Error",
                                     MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

// The one stream of a picture storage of the current storage; false when
// the storage is missing.
bool ReadPictureStream(VDirectory& directory, const std::wstring& storage, const WCHAR* stream,
                       std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (!directory.StorageExists(storage.c_str()) || !directory.ChangeDirectory(storage.c_str()))
        return false;
    const bool read = StoredStream::ReadAll(directory, stream, kLargestStream, bytes);
    return directory.ChangeDirectory(L"..") && read;
}

// An embedded item: its icon when one is stored, then the item loaded from
// a copy of its nested storage (the copy becomes the item's own, so that an
// object whose program is gone is written back as it came). False when its
// storages are not whole or the object cannot be loaded.
bool ReadOleItem(OVDocument& document, VDirectory& directory, int32_t drawing, OVObjectId id,
                 OVObjectRecord& record)
{
    HGLOBAL icon = nullptr;
    std::vector<uint8_t> bytes;
    const std::wstring iconName = NumberedName("OVMetafile_%ld", id);
    if (directory.StorageExists(iconName.c_str()) && ReadPictureStream(directory, iconName, L"Metafile_Data", bytes))
        icon = StoredPictures::ReadMetafile(bytes);
    const std::wstring name = NumberedName("OVOle_%ld", id);
    bool read = directory.StorageExists(name.c_str()) && directory.ChangeDirectory(name.c_str());
    if (!read) {
        FreeObjectPicture(kKindMetafile, uint32_t(reinterpret_cast<uintptr_t>(icon)));
        return false;
    }
    read = directory.StreamExists(L"Ole_Data") && directory.StorageExists(name.c_str()) &&
           directory.ChangeDirectory(name.c_str());
    if (read) {
        const VRect bounds = record.bounds;
        auto* item = new OVCntrItem(drawing, &document, id);
        read = item->GetObjectId() == id && item->LoadFromStorage(directory.CurrentStorage());
        if (read) {
            item->ClearPendingSize();
            if (icon) {
                item->SetIconicMetafile(std::exchange(icon, nullptr));
                item->SetDrawAspect(DVASPECT_ICON);
            }
        } else {
            item->Delete();
        }
        // The binding gave the object a rectangle of its own: it keeps the stored one.
        if (OVDrawing* owner = document.GetDrawing(drawing))
            if (OVObjectRecord* bound = owner->GetObject(id))
                bound->bounds = bounds;
        read = directory.ChangeDirectory(L"..") && read;
    }
    FreeObjectPicture(kKindMetafile, uint32_t(reinterpret_cast<uintptr_t>(icon)));
    return directory.ChangeDirectory(L"..") && read;
}

// The picture of an object by kind into its record; false when it cannot be
// read. A Macintosh picture without storage is no failure.
bool ReadPicture(OVDocument& document, VDirectory& directory, int32_t drawing, OVObjectId id,
                 OVObjectRecord& record)
{
    std::vector<uint8_t> bytes;
    void* picture = nullptr;
    switch (record.kind) {
    case kKindMetafile:
        if (ReadPictureStream(directory, NumberedName("OVMetafile_%ld", id), L"Metafile_Data", bytes))
            picture = StoredPictures::ReadMetafile(bytes);
        break;
    case kKindBitmap:
        if (ReadPictureStream(directory, NumberedName("OVBitmap_%ld", id), L"Bitmap_Data", bytes))
            picture = StoredPictures::ReadBitmap(bytes);
        break;
    case kKindMacPicture: {
        const std::wstring name = NumberedName("OVMetafile_%ld", id);
        if (!directory.StorageExists(name.c_str()))
            return true;
        if (ReadPictureStream(directory, name, L"Metafile_Data", bytes))
            picture = StoredPictures::ReadBlock(bytes, false);
        break;
    }
    case kKindDib:
        if (ReadPictureStream(directory, NumberedName("OVBitmap_%ld", id), L"Bitmap_Data", bytes))
            picture = StoredPictures::ReadBlock(bytes, true);
        break;
    case kKindOleObject:
        record.pictureData = 0;
        return ReadOleItem(document, directory, drawing, id, record);
    default:
        return true;
    }
    record.pictureData = uint32_t(reinterpret_cast<uintptr_t>(picture));
    return picture != nullptr;
}

// Renumbers the fonts of the styled texts stored under `field`.
void RemapTextField(VDBAccess& fields, uint32_t record, int32_t field, VIDMapper& census)
{
    if (field <= 0)
        return;
    const uint32_t length = fields.GetFieldLength(record, uint32_t(field));
    if (length == 0)
        return;
    std::vector<uint8_t> block(length);
    if (fields.GetField(record, uint32_t(field), block.data(), length) != length)
        return;
    if (RemapStyledTextFonts(block.data(), length, census))
        fields.SetField(record, uint32_t(field), block.data(), length);
}

// Holds the text sizes of every styled text among a fields record's values
// (symbol text, notecard, text fields) to the program's range.
void HoldTextFieldSizes(VDBAccess& fields, uint32_t record)
{
    for (uint32_t field = fields.GetFirstFieldId(); field != 0; field = fields.GetNextFieldId(field)) {
        const uint32_t length = fields.GetFieldLength(record, field);
        const uint8_t* stored = length >= 4 ? fields.GetFieldAddress(record, field) : nullptr;
        const bool styled = stored && std::memcmp(stored, "teVQ", 4) == 0;
        if (stored)
            fields.EndFieldAccess(record, field);
        if (!styled)
            continue;
        std::vector<uint8_t> block(length);
        bool changed = false;
        if (fields.GetField(record, field, block.data(), length) == length &&
            HoldStyledTextSizes(block.data(), length, &changed) && changed)
            fields.SetField(record, field, block.data(), length);
    }
}

class DrawingReader {
public:
    DrawingReader(OVDocument& document, VDirectory& directory, const ReadContext& context)
        : m_document(document), m_directory(directory), m_context(context)
    {
    }

    // Reads the drawing-list entry at the reader's position into drawing
    // `number` of the document, from the storage of drawing `storedNumber`.
    // The drawing-table entry must be made already; false on damage.
    bool Read(StoredReader& list, int32_t number, int32_t storedNumber);

private:
    bool ReadObjects(OVDrawing& drawing, int32_t count);
    bool ReadObject(OVDrawing& drawing, StoredReader& objects, OVObjectId id);

    OVDocument& m_document;
    VDirectory& m_directory;
    const ReadContext& m_context;
};

bool DrawingReader::Read(StoredReader& list, int32_t number, int32_t storedNumber)
{
    OVDrawing* drawing = m_document.GetDrawing(number);
    if (!drawing || !drawing->Init(&m_document, number, 0, 0, false, true))
        return false;
    const std::wstring name = NumberedName("OVDrawing_%ld", storedNumber);
    if (!m_directory.StorageExists(name.c_str()) || !m_directory.ChangeDirectory(name.c_str()))
        return false;
    bool read = true;
    if (m_directory.StorageExists(L"Drawing_Bitmap")) {
        std::vector<uint8_t> bytes;
        HBITMAP bitmap = nullptr;
        if (ReadPictureStream(m_directory, L"Drawing_Bitmap", L"Bitmap_Data", bytes))
            bitmap = StoredPictures::ReadBitmap(bytes);
        drawing->pastedShapeImage = uint32_t(reinterpret_cast<uintptr_t>(bitmap));
    }
    OVDrawingStoredPart stored = drawing->stored;
    int32_t titleLength = 0;
    if (list.Left() < kDrawingSectionSize || !stored.Read(list.Stream()) || !list.Long(titleLength) ||
        titleLength < 0 || uint32_t(titleLength) > list.Left())
        read = false;
    if (read) {
        drawing->stored = stored;
        std::string text(reinterpret_cast<const char*>(list.Here()), uint32_t(titleLength));
        list.Skip(uint32_t(titleLength));
        const size_t lineFeed = text.find('\n');
        std::string title = lineFeed == std::string::npos ? text : text.substr(lineFeed + 1);
        if (lineFeed != std::string::npos && lineFeed > 0) {
            const OVDocument::BlockHandle category = m_document.AllocBlock(uint32_t(lineFeed + 1));
            if (char* copy = static_cast<char*>(m_document.LockBlock(category))) {
                std::memcpy(copy, text.data(), lineFeed);
                m_document.UnlockBlock(category);
                drawing->shapeCategory = category;
            }
        }
        if (title.empty()) {
            m_document.FreeBlock(drawing->title);
            drawing->title = 0;
        } else {
            drawing->SetTitle(title.c_str());
        }
        int32_t count = 0;
        read = list.Long(count) && count >= 0 && ReadObjects(*drawing, count);
    }
    return m_directory.ChangeDirectory(L"..") && read;
}

bool DrawingReader::ReadObjects(OVDrawing& drawing, int32_t count)
{
    if (count == 0)
        return true;
    std::vector<uint8_t> bytes;
    if (!StoredStream::ReadAll(m_directory, L"Drawing_Objects", kLargestStream, bytes))
        return false;
    StoredReader objects(bytes.data(), uint32_t(bytes.size()));
    if (uint64_t(count) * kSmallestObjectEntry > objects.Left())
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!objects.Long(id) || id <= 0 || id > kMaxObjectId)
            return false;
        if (drawing.objects.AllocateId(id) != id)
            return false;
        if (!ReadObject(drawing, objects, id)) {
            drawing.objects.Remove(id);
            return false;
        }
    }
    return true;
}

bool DrawingReader::ReadObject(OVDrawing& drawing, StoredReader& objects, OVObjectId id)
{
    OVObjectRecord* record = drawing.objects.GetRecord(id);
    if (!record || objects.Left() < kStoredObjectSize || !record->Read(objects.Stream()))
        return false;
    OVAttributeLimits::Hold(*record);
    int32_t length = 0;
    if (!objects.Long(length) || length <= 0 || uint32_t(length) > objects.Left())
        return false;
    VDBAccess* fields = m_document.GetFieldsDatabase();
    const uint32_t fieldsRecord = fields ? fields->NewRecordFromBytes(objects.Here(), uint32_t(length)) : 0;
    if (fieldsRecord == 0)
        return false;
    objects.Skip(uint32_t(length));
    record->fieldsRecord = fieldsRecord;
    record->pictureData = 0;
    record->fontNumber = m_context.MapFont(record->fontNumber);
    if (m_context.census) {
        RemapTextField(*fields, fieldsRecord, m_document.GetDataKeyField(kKeySymbolText), *m_context.census);
        RemapTextField(*fields, fieldsRecord, m_document.GetDataKeyField(kKeyNoteCard), *m_context.census);
    }
    HoldTextFieldSizes(*fields, fieldsRecord);
    if (!ReadPicture(m_document, m_directory, drawing.number, id, *record)) {
        if (!AcceptRedRectangle(record->kind))
            return false;
        record->pictureData = 0;
        record->kind = kKindRectangle;
        record->penColor = VColor(VColor::kColor, 0xFFFF, 0, 0);
        record->fillColor = VColor(VColor::kColor, 0xFFFF, 0xFFFF, 0xFFFF);
        record->penKind = 3;
        record->fillKind = 3;
    }
    return true;
}

} // namespace

namespace {

// The drawing list read whole, for both readers.
bool ReadDrawingList(VDirectory& directory, int32_t count, std::vector<uint8_t>& bytes)
{
    if (!StoredStream::ReadAll(directory, L"OVDrawingList", kLargestStream, bytes))
        return false;
    return uint64_t(count) * kSmallestListEntry <= bytes.size();
}

// The value of one field of a fields record; empty when there is none or
// it cannot be read whole.
std::vector<uint8_t> FieldBytes(VDBAccess* fields, uint32_t record, int32_t field)
{
    const uint32_t length = fields && record && field ? fields->GetFieldLength(record, uint32_t(field)) : 0;
    std::vector<uint8_t> bytes(length);
    if (length != 0 && fields->GetField(record, uint32_t(field), bytes.data(), length) != length)
        bytes.clear();
    return bytes;
}

// The line a text's placement record names (its first 32-bit word), 0 for
// none or a record too short to name one.
OVObjectId BindingLine(const std::vector<uint8_t>& placement)
{
    if (placement.size() < 4)
        return 0;
    return OVObjectId(uint32_t(placement[0]) | uint32_t(placement[1]) << 8 | uint32_t(placement[2]) << 16 |
                      uint32_t(placement[3]) << 24);
}

// Frees the slots of an object's list of attached lines that name no
// connecting line ending on it. A line deleted with one of its symbols is
// kept, unlisted, for undo and is not written, while the other symbol's
// list still names it; an object made later under that id must not count
// as attached (a delete of the symbol would take it along).
void ClearStaleAttachedLines(OVDocument& document, OVDrawing& drawing, OVObjectId id, const OVObjectRecord& record)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t listField = document.GetDataKeyField(kKeyLineConnInfo);
    const std::vector<uint8_t> bytes = FieldBytes(fields, record.fieldsRecord, listField);
    if (bytes.empty())
        return;
    std::vector<int32_t> stale;
    for (int32_t line : OVIdList::ReadSlots(bytes.data(), uint32_t(bytes.size()))) {
        if (line == 0)
            continue;
        const OVObjectRecord* lineRecord = drawing.objects.GetRecord(line);
        OVLineConnection ends;
        const bool endsHere = lineRecord && lineRecord->kind == kKindConnectingLine &&
                              OVLineConnection::ReadField(document, lineRecord->fieldsRecord, &ends) &&
                              (ends.startId == id || ends.endId == id);
        if (!endsHere)
            stale.push_back(line);
    }
    for (int32_t line : stale)
        RemoveConnectedLine(fields, record.fieldsRecord, listField, line);
}

// Keeps a binding of a text to a line only where both halves agree: the
// text's placement record names the line and the line's list names the
// text. A text deleted while its deletion can be undone is not written but
// stays in its line's list, and a deleted line is not written while its
// texts still name it; an object made later under such an id must not be
// taken for the text or the line.
void ClearStaleBoundTexts(OVDocument& document, OVDrawing& drawing, OVObjectId id, const OVObjectRecord& record)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeyBoundTxtInfo);
    const std::vector<uint8_t> bytes = FieldBytes(fields, record.fieldsRecord, field);
    if (bytes.empty())
        return;
    if (record.kind == kKindConnectingLine) {
        std::vector<int32_t> stale;
        for (int32_t text : OVIdList::ReadSlots(bytes.data(), uint32_t(bytes.size()))) {
            if (text == 0)
                continue;
            const OVObjectRecord* textRecord = drawing.objects.GetRecord(text);
            const bool boundHere = textRecord && textRecord->kind == kKindText &&
                                   BindingLine(FieldBytes(fields, textRecord->fieldsRecord, field)) == id;
            if (!boundHere)
                stale.push_back(text);
        }
        for (int32_t text : stale)
            RemoveConnectedLine(fields, record.fieldsRecord, field, text);
    } else if (record.kind == kKindText) {
        const OVObjectId line = BindingLine(bytes);
        if (line == 0)
            return;
        const OVObjectRecord* lineRecord = drawing.objects.GetRecord(line);
        std::vector<int32_t> texts;
        if (lineRecord && lineRecord->kind == kKindConnectingLine) {
            const std::vector<uint8_t> list = FieldBytes(fields, lineRecord->fieldsRecord, field);
            texts = OVIdList::ReadSlots(list.data(), uint32_t(list.size()));
        }
        // Emptied as an unbinding leaves it.
        if (std::find(texts.begin(), texts.end(), id) == texts.end())
            fields->SetField(record.fieldsRecord, uint32_t(field), nullptr, 0);
    }
}

// Deletes the objects stored as not listed: the writer leaves objects kept
// for undo out, so such an object cannot be told from damage, and anything
// naming it would lose it with the next save and open.
void DropUnlistedObjects(OVDocument& /*document*/, OVDrawing& drawing)
{
    std::vector<OVObjectId> unlisted;
    for (OVObjectId id = 1; id < drawing.objects.Capacity(); ++id)
        if (const OVObjectRecord* record = drawing.objects.GetRecord(id); record && !record->IsListed())
            unlisted.push_back(id);
    for (OVObjectId id : unlisted) {
        drawing.DeleteObject(id);
    }
}

// Clears what the objects of a drawing name that is not there: a lower level
// that is missing, the drawing itself, the top drawing, the master page or
// one another symbol claimed first (`claimed` gathers them), a group, lines
// and bound texts that do not name the object back.
void ClearDanglingObjectReferences(OVDocument& document, OVDrawing& drawing, std::set<int32_t>& claimed)
{
    const int32_t number = drawing.number;
    for (OVObjectId id = drawing.objects.First(); id != 0; id = drawing.objects.Next(id)) {
        OVObjectRecord* record = drawing.objects.GetRecord(id);
        if (!record)
            continue;
        const int32_t lower = record->lowerDrawing;
        // A lower level is its symbol's alone, never the top drawing,
        // the master page or the drawing itself.
        if (lower != 0 && (lower < 0 || !document.GetDrawing(lower) || lower == number ||
                           lower == document.GetTopDrawing() || lower == document.GetMasterPageDrawing() ||
                           !claimed.insert(lower).second))
            record->lowerDrawing = 0;
        if (record->groupId != 0 && !drawing.objects.GetRecord(record->groupId))
            record->groupId = 0;
        ClearStaleAttachedLines(document, drawing, id, *record);
        ClearStaleBoundTexts(document, drawing, id, *record);
    }
}

// Deletes the drawings that a save would not write (see DrawingsToWrite):
// a lower level of no listed symbol, a shape drawing the shape list lost.
void DropUnwrittenDrawings(OVDocument& document)
{
    const std::vector<int32_t> written = document.DrawingsToWrite();
    const std::set<int32_t> kept(written.begin(), written.end());
    std::vector<int32_t> unwritten;
    for (int32_t number = document.FirstDrawing(); number != 0; number = document.NextDrawing(number))
        if (!kept.count(number))
            unwritten.push_back(number);
    for (int32_t number : unwritten) {
        document.DeleteDrawing(number);
    }
}

// Clears references to drawings and objects that are not there, and lower
// levels that lead back up into their own branch, so that no walk of the
// read document meets a dangling number. What a save would leave out goes
// first, with what names it: the document reads back as it was read.
void ClearDanglingReferences(OVDocument& document)
{
    for (int32_t number = document.FirstDrawing(); number != 0; number = document.NextDrawing(number))
        if (OVDrawing* drawing = document.GetDrawing(number))
            DropUnlistedObjects(document, *drawing);
    std::set<int32_t> claimed;
    for (int32_t number = document.FirstDrawing(); number != 0; number = document.NextDrawing(number))
        if (OVDrawing* drawing = document.GetDrawing(number))
            ClearDanglingObjectReferences(document, *drawing, claimed);
    DropUnwrittenDrawings(document);
    for (int32_t number = document.FirstDrawing(); number != 0; number = document.NextDrawing(number)) {
        OVDrawing* drawing = document.GetDrawing(number);
        if (!drawing)
            continue;
        OVDrawing* parent = document.GetDrawing(drawing->stored.parentDrawing);
        const OVObjectRecord* symbol = parent ? parent->GetObject(drawing->stored.parentSymbol) : nullptr;
        if (!symbol || symbol->lowerDrawing != number) {
            drawing->stored.parentDrawing = 0;
            drawing->stored.parentSymbol = 0;
        }
    }
}

// Walks the style records of a styled-text block, handing the tag and the
// payload of each to `visit`; false when the block is not one, its text is
// empty or a record runs past its end (what was visited before stays
// visited). Every skip is checked against the block's end.
template <typename Visit>
bool WalkStyledTextRecords(uint8_t* block, uint32_t size, Visit visit)
{
    constexpr uint32_t kFixed = 12;
    if (!block || size < kFixed || std::memcmp(block, "teVQ", 4) != 0)
        return false;
    uint32_t version, length;
    std::memcpy(&version, block + 4, 4);
    std::memcpy(&length, block + 8, 4);
    if (version != 0x00010000 || length == 0 || length > size - kFixed)
        return false;
    uint32_t at = kFixed + length;
    if (at >= size)
        return false;
    const bool lineInfo = block[at] != 0;
    at += 1 + (lineInfo ? 6 : 0) + 12;
    while (at < size) {
        const uint8_t tag = block[at++];
        uint32_t skip = 0;
        switch (tag) {
        case 247:
            return true;
        case 248: {
            if (size - at < 10)
                return false;
            uint16_t stops;
            std::memcpy(&stops, block + at + 8, 2);
            skip = 10 + 4u * stops;
            break;
        }
        case 249: skip = 7; break;
        case 253: skip = lineInfo ? 7 : 3; break;
        case 254: skip = 6; break;
        case 250: case 251: case 252: skip = 2; break;
        default:
            return true;
        }
        if (skip > size - at)
            return false;
        visit(tag, block + at);
        at += skip;
    }
    return true;
}

// True when every stored font keeps its number: nothing needs renumbering.
bool IsIdentityCensus(const std::vector<uint8_t>& table, VIDMapper& census)
{
    StoredReader reader(table.data(), uint32_t(table.size()));
    int32_t count = 0;
    if (!reader.Long(count) || count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        if (!reader.Long(number))
            return false;
        const void* end = std::memchr(reader.Here(), 0, reader.Left());
        if (!end)
            return false;
        reader.Skip(uint32_t(static_cast<const uint8_t*>(end) - reader.Here()) + 1);
        if (census.Map(uint32_t(number)) != uint32_t(number))
            return false;
    }
    return true;
}

} // namespace

namespace OVDocumentFile {

const uint8_t* EmptyFieldsRecord()
{
    static const uint8_t record[kEmptyFieldsRecordSize] = {kEmptyFieldsRecordSize};
    return record;
}

bool RemapStyledTextFonts(uint8_t* block, uint32_t size, VIDMapper& census)
{
    return VisitStyledTextFonts(block, size, [&census](uint16_t font) {
        return census.FindEntry(font) ? uint16_t(census.Map(font)) : font;
    });
}

bool VisitStyledTextFonts(uint8_t* block, uint32_t size, const std::function<uint16_t(uint16_t)>& visit)
{
    return WalkStyledTextRecords(block, size, [&](uint8_t tag, uint8_t* payload) {
        if (tag != 252)
            return;
        uint16_t font;
        std::memcpy(&font, payload, 2);
        font = visit(font);
        std::memcpy(payload, &font, 2);
    });
}

bool HoldStyledTextSizes(uint8_t* block, uint32_t size, bool* changed)
{
    return WalkStyledTextRecords(block, size, [&](uint8_t tag, uint8_t* payload) {
        if (tag != 250)
            return;
        uint16_t stored;
        std::memcpy(&stored, payload, 2);
        // Drawing takes the size as a signed 16-bit number: the upper half
        // is too large as well.
        const auto held = uint16_t(OVAttributeLimits::HeldTextSize(int16_t(stored) < 0 ? 0x7FFF : stored));
        if (held != stored) {
            std::memcpy(payload, &held, 2);
            if (changed)
                *changed = true;
        }
    });
}

} // namespace OVDocumentFile

void OVDocument::EmptyForReading()
{
    if (m_shapes)
        m_shapes->RemoveAll();
    TearDownDrawings();
    m_topDrawing = 0;
    m_masterPageDrawing = 0;
}

bool OVDocument::ReadFromStorage(VDirectory& directory, bool openingDocument)
{
    if (!IsPrepared() || !directory.ChangeDirectory(L"\\"))
        return false;

    m_readFailureShown = false;
    StoredHeader stored;
    const HeaderVerdict verdict = ReadStoredHeader(directory, stored);
    if (verdict == HeaderVerdict::kNewer || verdict == HeaderVerdict::kOlder) {
        ShowVersionMessage(verdict, false);
        m_readFailureShown = true;
        return false;
    }
    if (verdict != HeaderVerdict::kAccepted)
        return false;
    std::vector<uint8_t> listBytes;
    if (!ReadDrawingList(directory, stored.count, listBytes))
        return false;

    // The font census: stored font numbers to the program's.
    FontManager* fonts = GetFontManager();
    VIDMapper census;
    ReadContext context;
    context.fonts = fonts;
    std::vector<uint8_t> fontBytes;
    if (fonts && census.Init() && StoredStream::ReadAll(directory, L"OVFontInfo", kLargestStream, fontBytes)) {
        StoredReader table(fontBytes.data(), uint32_t(fontBytes.size()));
        if (fonts->ReadFontTable(&table.Stream(), &census) && !IsIdentityCensus(fontBytes, census))
            context.census = &census;
    }

    // The root records into locals first.
    OVDocDefaults defaults;
    OVLabelTable labels = m_labels;
    {
        std::vector<uint8_t> bytes;
        // A defaults stream cut inside its labels is damage too.
        if (!StoredStream::ReadAll(directory, L"OVDefaults", 4096, bytes) || bytes.size() < 274 + 448)
            return false;
        StoredReader reader(bytes.data(), uint32_t(bytes.size()));
        if (!defaults.Read(reader.Stream()) || !labels.Read(reader.Stream()))
            return false;
        OVAttributeLimits::Hold(defaults);
    }
    OVColorTable colors;
    {
        std::vector<uint8_t> bytes;
        if (!StoredStream::ReadAll(directory, L"OVColorTable", 4096, bytes))
            return false;
        StoredReader reader(bytes.data(), uint32_t(bytes.size()));
        if (!colors.Read(reader.Stream()))
            return false;
    }
    std::vector<int32_t> shapeIds;
    {
        std::vector<uint8_t> bytes;
        if (StoredStream::ReadAll(directory, L"CustomSyms", kLargestStream, bytes)) {
            StoredReader reader(bytes.data(), uint32_t(bytes.size()));
            int32_t count = 0;
            if (!reader.Long(count) || count < 0 || uint32_t(count) > kLargestCustomShapeList)
                return false;
            // Ids the writer left out (entries of 0) come back as zeros at the end.
            for (int32_t i = 0; i < count; ++i) {
                int32_t id = 0;
                if (!reader.Long(id))
                    id = 0;
                shapeIds.push_back(id);
            }
        }
    }

    // The document is emptied and filled from here on; a failure leaves it
    // to the caller to close.
    EmptyForReading();
    if (!CreateFieldsDatabase() || !m_fields->Load(directory) || !directory.ChangeDirectory(L"\\"))
        return false;
    defaults.textFont = context.MapFont(defaults.textFont);
    OVColorTable* table = LockColorTable();
    if (!table)
        return false;
    *table = colors;
    UnlockColorTable();
    m_header = stored.header;
    m_header.majorVersion = OVDocHeader::kMajorVersion;
    m_header.minorVersion = OVDocHeader::kMinorVersion;
    *m_defaults = defaults;
    m_labels = labels;
    for (int32_t id : shapeIds)
        if (!m_shapes->InsertShapeAt(m_shapes->GetCount() + 1, id))
            return false;

    StoredReader list(listBytes.data(), uint32_t(listBytes.size()));
    DrawingReader reader(*this, directory, context);
    for (int32_t i = 0; i < stored.count; ++i) {
        int32_t number = 0;
        if (!list.Long(number) || number <= 0)
            return false;
        // A number taken twice is damage.
        if (m_drawings->InsertAt(uint32_t(number), 0) != uint32_t(number))
            return false;
        if (!reader.Read(list, number, number))
            return false;
    }
    m_topDrawing = GetDrawing(stored.top) ? stored.top : 0;
    m_masterPageDrawing = GetDrawing(stored.master) ? stored.master : 0;
    if (stored.top != 0 && m_topDrawing == 0)
        return false;
    ClearDanglingReferences(*this);

    // The printer: kept as it was unless the stream is whole.
    {
        std::vector<uint8_t> bytes;
        if (StoredStream::ReadAll(directory, L"OVPrintDevInfo", kLargestStream, bytes) && bytes.size() >= 14 &&
            std::memcmp(bytes.data(), "VQPI", 4) == 0) {
            StoredReader printer(bytes.data() + 4, uint32_t(bytes.size() - 4));
            m_printer.printScale = int16_t(printer.Stream().ReadShort());
            m_printer.fitToPage = printer.Stream().ReadByte();
            m_printer.printOption = printer.Stream().ReadByte();
            m_printer.printOption2 = int16_t(printer.Stream().ReadShort());
            int32_t modeSize = 0, namesSize = 0;
            const uint8_t* mode = nullptr;
            const uint8_t* names = nullptr;
            if (printer.Long(modeSize) && modeSize > 0 && uint32_t(modeSize) <= printer.Left()) {
                mode = printer.Here();
                printer.Skip(uint32_t(modeSize));
                if (printer.Long(namesSize) && namesSize > 0 && uint32_t(namesSize) <= printer.Left())
                    names = printer.Here();
            }
            if (mode && names && uint32_t(modeSize) >= offsetof(DEVMODEA, dmFields) && namesSize >= 8) {
                HGLOBAL devMode = ::GlobalAlloc(GMEM_MOVEABLE, SIZE_T(modeSize));
                HGLOBAL devNames = ::GlobalAlloc(GMEM_MOVEABLE, SIZE_T(namesSize));
                void* modeCopy = devMode ? ::GlobalLock(devMode) : nullptr;
                void* namesCopy = devNames ? ::GlobalLock(devNames) : nullptr;
                if (modeCopy && namesCopy) {
                    std::memcpy(modeCopy, mode, uint32_t(modeSize));
                    std::memcpy(namesCopy, names, uint32_t(namesSize));
                }
                if (modeCopy)
                    ::GlobalUnlock(devMode);
                if (namesCopy)
                    ::GlobalUnlock(devNames);
                if (modeCopy && namesCopy)
                    SetPrinterHandles(devMode, devNames);
                if (devMode)
                    ::GlobalFree(devMode);
                if (devNames)
                    ::GlobalFree(devNames);
            }
        }
    }

    // The web options: a record that cannot be read is dropped and the next
    // export starts from the defaults.
    {
        std::vector<uint8_t> bytes;
        std::unique_ptr<WebOpts> options;
        if (StoredStream::ReadAll(directory, L"OVWebOptions", kLargestStream, bytes)) {
            StoredReader reader(bytes.data(), uint32_t(bytes.size()));
            options = std::make_unique<WebOpts>();
            if (!options->Read(reader))
                options.reset();
        }
        SetWebOptions(std::move(options));
    }

    if (m_topDrawing == 0) {
        // A template: its contents with a new empty top drawing.
        m_topDrawing = NewDrawing(0, 0, false);
        if (m_topDrawing == 0)
            return false;
        if (openingDocument)
            CDocument::OnNewDocument();
        SetModifiedFlag(true);
    } else {
        SetModifiedFlag(false);
    }
    return true;
}

bool OVDocument::ReadShapesFromStorage(VDirectory& directory)
{
    if (!IsPrepared() || !m_shapes || !directory.ChangeDirectory(L"\\"))
        return false;
    StoredHeader stored;
    const HeaderVerdict verdict = ReadStoredHeader(directory, stored);
    if (verdict == HeaderVerdict::kNewer || verdict == HeaderVerdict::kOlder) {
        ShowVersionMessage(verdict, true);
        return false;
    }
    if (verdict != HeaderVerdict::kAccepted)
        return false;

    // Source drawing number to the number given here (0 until read).
    std::map<int32_t, int32_t> pending;
    std::vector<int32_t> order;
    {
        std::vector<uint8_t> bytes;
        if (!StoredStream::ReadAll(directory, L"CustomSyms", kLargestStream, bytes))
            return false;
        StoredReader reader(bytes.data(), uint32_t(bytes.size()));
        int32_t count = 0;
        if (!reader.Long(count) || count < 0)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            int32_t id = 0;
            if (!reader.Long(id) || id <= OVShapeArray::kShapeIdBase)
                break;
            if (pending.emplace(id - OVShapeArray::kShapeIdBase, 0).second)
                order.push_back(id - OVShapeArray::kShapeIdBase);
        }
    }
    if (pending.empty())
        return false;
    std::vector<uint8_t> listBytes;
    if (!ReadDrawingList(directory, stored.count, listBytes))
        return false;

    ReadContext context;
    context.fonts = GetFontManager();
    StoredReader list(listBytes.data(), uint32_t(listBytes.size()));
    DrawingReader reader(*this, directory, context);
    std::vector<int32_t> added;
    bool walked = true;
    for (int32_t i = 0; walked && i < stored.count; ++i) {
        int32_t source = 0;
        if (!list.Long(source) || source <= 0) {
            walked = false;
            break;
        }
        auto entry = pending.find(source);
        if (entry == pending.end() || entry->second != 0) {
            // Not a shape: passed over by its lengths.
            int32_t titleLength = 0, count = 0;
            walked = list.Skip(kDrawingSectionSize) && list.Long(titleLength) && titleLength >= 0 &&
                     list.Skip(uint32_t(titleLength)) && list.Long(count);
            continue;
        }
        const int32_t number = AddDrawingEntry();
        if (number == 0 || !reader.Read(list, number, source)) {
            if (number != 0)
                DeleteDrawing(number);
            walked = false;
            break;
        }
        added.push_back(number);
        OVDrawing* drawing = GetDrawing(number);
        // A shape of the file's carries no lower levels or parents here.
        drawing->stored.parentDrawing = 0;
        drawing->stored.parentSymbol = 0;
        for (OVObjectId id = drawing->objects.First(); id != 0; id = drawing->objects.Next(id))
            if (OVObjectRecord* record = drawing->objects.GetRecord(id))
                record->lowerDrawing = 0;
        // Nor objects a save leaves out, nor references to objects it lacks.
        DropUnlistedObjects(*this, *drawing);
        std::set<int32_t> noLowerLevels;
        ClearDanglingObjectReferences(*this, *drawing, noLowerLevels);
        bool known = false;
        for (uint32_t position = 1; !known && position <= m_shapes->GetCount(); ++position) {
            const OVDrawing* shape = m_shapes->GetShapeDrawing(m_shapes->GetShapeAt(position));
            known = shape && shape != drawing && std::memcmp(shape->stored.stamp, drawing->stored.stamp, 16) == 0;
        }
        if (known) {
            DeleteDrawing(number);
            added.pop_back();
            entry->second = -1;
            continue;
        }
        entry->second = number;
        const int32_t groupField = GetDataKeyField(kKeyGroupInfo);
        for (OVObjectId id = drawing->objects.First(); groupField && id != 0; id = drawing->objects.Next(id)) {
            OVObjectRecord* record = drawing->objects.GetRecord(id);
            if (!record || record->kind != kKindGroup || !record->fieldsRecord)
                continue;
            // Every group names the drawing of its members, whatever their count.
            std::vector<uint8_t> info(m_fields->GetFieldLength(record->fieldsRecord, uint32_t(groupField)));
            if (info.size() >= 16 && m_fields->GetField(record->fieldsRecord, uint32_t(groupField), info.data(),
                                                        uint32_t(info.size())) == info.size()) {
                std::memcpy(info.data() + 12, &number, 4);
                m_fields->SetField(record->fieldsRecord, uint32_t(groupField), info.data(), uint32_t(info.size()));
            }
        }
    }
    if (!walked) {
        // Nothing of a failed import stays.
        for (int32_t number : added)
            DeleteDrawing(number);
        return false;
    }
    for (int32_t source : order) {
        const int32_t number = pending[source];
        if (number > 0)
            m_shapes->InsertShapeAt(m_shapes->GetCount() + 1, OVShapeArray::ShapeIdOfDrawing(number));
    }
    InvalidateAllViews();
    return true;
}
