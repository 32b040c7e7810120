// File > Export > Text, Notecards and Hierarchy: plain text files of the whole
// document, walked depth first from the top drawing, each symbol's lower
// level entered right after the symbol. The text is written to a temporary
// file beside the chosen one, which replaces it only once the text is
// written whole: a failed write leaves the old file as it was.
#include "view/OVChartWindow.h"

#include "foundation/VFile.h"
#include "framework/AfxMessageBox.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVValue.h"
#include "model/VDBAccess.h"
#include "resources/resource.h"
#include "storage/OVCntrItem.h"
#include "storage/OVEmbeddedItemView.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "text/OVStyledText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr OVObjectFilter kWalkFilter = OVObjectFilter(kFilterAllListed); // 0x11
constexpr size_t kShortTypeNameLength = 32;

const char kHierarchyTitle[] = "Export Hierarchy";
const char kNoNotecardsText[] = "There are no notecards in this document.";
const char kWriteFailedText[] = "The text could not be written to the file.\n"
                                "Make sure target drive is not full or write protected.";

// The bytes of a field of the object; empty when it has none.
std::vector<uint8_t> FieldBytes(OVDocument& document, const OVObjectRecord& record, OVDataKey key)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(key);
    if (!fields || !record.fieldsRecord || field <= 0)
        return {};
    const uint32_t length = fields->GetFieldLength(record.fieldsRecord, uint32_t(field));
    std::vector<uint8_t> bytes(length);
    if (length == 0 || fields->GetField(record.fieldsRecord, uint32_t(field), bytes.data(), length) != length)
        return {};
    return bytes;
}

// The characters of a stored styled text; empty for none or a damaged one.
std::string StoredText(OVDocument& document, const OVObjectRecord& record, OVDataKey key)
{
    const std::vector<uint8_t> bytes = FieldBytes(document, record, key);
    if (bytes.empty())
        return {};
    std::vector<char> characters(bytes.size());
    const uint32_t count = StyledTextCharacters(bytes.data(), uint32_t(bytes.size()), characters.data(),
                                                uint32_t(characters.size()));
    return std::string(characters.data(), count);
}

bool HasField(OVDocument& document, const OVObjectRecord& record, OVDataKey key)
{
    return !FieldBytes(document, record, key).empty();
}

// The object's number value, when it has one.
bool SymbolNumber(OVDocument& document, const OVObjectRecord& record, OVValue* value)
{
    const std::vector<uint8_t> bytes = FieldBytes(document, record, kKeySymbolNumber);
    if (bytes.size() < 12)
        return false;
    *value = OVValue::FromBytes(bytes.data());
    return true;
}

// An embedded item's short type name, each wide character as the ANSI code
// page has it, at most 32 characters.
std::string ShortTypeName(const OVObjectRecord& record)
{
    auto* item = dynamic_cast<OVCntrItem*>(OVEmbeddedItemView::Of(record));
    if (!item)
        return {};
    std::wstring name = item->GetUserType(USERCLASSTYPE_SHORT);
    if (name.size() > kShortTypeNameLength)
        name.resize(kShortTypeNameLength);
    if (name.empty())
        return {};
    const int length = ::WideCharToMultiByte(CP_ACP, 0, name.c_str(), int(name.size()), nullptr, 0, nullptr, nullptr);
    std::string text(size_t(std::max(length, 0)), '\0');
    if (length > 0)
        ::WideCharToMultiByte(CP_ACP, 0, name.c_str(), int(name.size()), &text[0], length, nullptr, nullptr);
    return text;
}

std::string LoadedOr(UINT id, const char* fallback)
{
    const std::string text = AfxLoadString(id);
    return text.empty() ? fallback : text;
}

// The text column of Export Text for an object without symbol text.
std::string KindText(OVDocument& document, const OVObjectRecord& record, bool numberHidden)
{
    switch (record.kind) {
    case kKindOleObject: return ShortTypeName(record);
    case kKindMetafile: return "Metafile";
    case kKindBitmap:
    case kKindDib: return "Bitmap";
    default: break;
    }
    const std::string primitive = LoadedOr(IDS_PRIMITIVE_DRAWING, "Primitive");
    if (record.kind >= kKindFirstCustomShape) {
        if (!numberHidden)
            return {};
        const OVShapeArray* shapes = document.GetShapeArray();
        const std::string name = shapes ? shapes->GetShapeName(record.kind) : std::string();
        return name.empty() ? primitive : name;
    }
    return primitive;
}

// Collects the file's bytes.
class ExportText {
public:
    void Tabs(int32_t depth) { text_.append(size_t(std::max(depth, 0)), '\t'); }
    void Line(const std::string& line)
    {
        text_ += line;
        text_ += "\r\n";
    }
    void Bytes(const std::string& bytes) { text_ += bytes; }
    // A column's text: continuation lines stand under the column.
    void Column(const std::string& text, int32_t depth)
    {
        for (char c : text) {
            text_ += c;
            if (c == '\n') {
                text_.append(size_t(std::max(depth, 0)) * 5, ' ');
                text_ += "\t\t";
            }
        }
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// One record: depth tabs, the drawing's title, tab, the visible number,
// tab, the column, CR LF.
void WriteRecord(ExportText& out, OVDocument& document, OVDrawing& drawing, const OVObjectRecord& record,
                 int32_t depth, bool notecards)
{
    out.Tabs(depth);
    out.Bytes(drawing.GetTitle());
    out.Bytes("\t");
    OVValue number;
    const bool numbered = SymbolNumber(document, record, &number);
    const bool hidden = numbered && (number.FlagByte() & OVValue::kHidden) != 0;
    if (numbered && !hidden) {
        char formatted[OVValue::kFormatSize];
        number.Format(formatted, sizeof formatted);
        out.Bytes(formatted);
    }
    out.Bytes("\t");
    if (notecards) {
        out.Column(StoredText(document, record, kKeyNoteCard), depth);
    } else if (HasField(document, record, kKeySymbolText)) {
        out.Column(StoredText(document, record, kKeySymbolText), depth);
    } else {
        out.Column(KindText(document, record, hidden), depth);
    }
    out.Bytes("\r\n");
}

// A new empty file in the folder of `path`; empty when none can be made.
std::string TemporaryFileBeside(const std::string& path)
{
    char full[MAX_PATH];
    char* name = nullptr;
    const DWORD length = ::GetFullPathNameA(path.c_str(), sizeof full, full, &name);
    if (length == 0 || length >= sizeof full || !name)
        return {};
    std::string folder(full, size_t(name - full));
    char temporary[MAX_PATH];
    if (::GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "ovt", 0, temporary) == 0)
        return {};
    return temporary;
}

// Writes `text` as the file `path`, replacing it only when all is written.
bool ReplaceFileWith(const std::string& path, const std::string& text)
{
    const std::string temporary = TemporaryFileBeside(path);
    if (temporary.empty())
        return false;
    HANDLE file = ::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    bool written = file != INVALID_HANDLE_VALUE;
    size_t done = 0;
    while (written && done < text.size()) {
        DWORD wrote = 0;
        written = ::WriteFile(file, text.data() + done, DWORD(text.size() - done), &wrote, nullptr) && wrote > 0;
        done += wrote;
    }
    if (file != INVALID_HANDLE_VALUE)
        written = ::CloseHandle(file) && written;
    written = written && ::MoveFileExA(temporary.c_str(), path.c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!written)
        ::DeleteFileA(temporary.c_str());
    return written;
}

} // namespace

bool OVChartWindow::NextInHierarchy(OVDocument& document, OVDrawing*& drawing, OVObjectId& object, int32_t& depth)
{
    if (!drawing)
        return false;
    if (object != 0) {
        const OVObjectRecord* record = drawing->GetObject(object);
        if (!record)
            return false;
        OVDrawing* lower = record->lowerDrawing ? document.GetDrawing(record->lowerDrawing) : nullptr;
        if (lower) {
            drawing = lower;
            object = lower->FirstObject(kWalkFilter);
            ++depth;
            return true;
        }
        object = drawing->NextObject(object, kWalkFilter);
        if (object != 0)
            return true;
    }
    // Climb until an object follows a parent symbol or the top is reached.
    const int32_t top = document.GetTopDrawing();
    while (drawing->GetNumber() != top) {
        OVDrawing* parent = document.GetDrawing(drawing->stored.parentDrawing);
        if (!parent)
            return false;
        depth = std::max(depth - 1, 0);
        object = parent->NextObject(drawing->stored.parentSymbol, kWalkFilter);
        drawing = parent;
        if (object != 0)
            return true;
    }
    object = 0;
    depth = 0;
    return true;
}

void OVChartWindow::ExportTextFile(bool notecards, bool hierarchy)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* top = document ? document->GetDrawing(document->GetTopDrawing()) : nullptr;
    if (!top || top->FirstObject(kFilterListed) == 0)
        return;
    const std::string title = notecards  ? LoadedOr(IDS_TITLE_EXPORT_NOTECARDS, "Export Notecards")
                              : hierarchy ? std::string(kHierarchyTitle)
                                          : LoadedOr(IDS_TITLE_EXPORT_TEXT, "Export Text");
    std::string path;
    {
        VFile file;
        if (!file.Init(false) || !file.ChooseFileToSave(title.c_str(), VFile::kTextFiles))
            return;
        path = file.PathName();
    }

    // A damaged link (a drawing of its own below itself) cannot make the
    // walk go round for ever: no walk goes deeper than there are drawings.
    int32_t drawings = 0;
    for (int32_t n = document->FirstDrawing(); n != 0; n = document->NextDrawing(n))
        ++drawings;
    ExportText out;
    OVDrawing* drawing = top;
    OVObjectId object = hierarchy ? 0 : top->FirstObject(kWalkFilter);
    int32_t depth = 0;
    if (hierarchy) {
        out.Line(top->GetTitle());
        object = top->FirstObject(kWalkFilter);
    }
    while (object != 0 && depth <= drawings) {
        const OVObjectRecord* record = drawing->GetObject(object);
        if (!record)
            break;
        if (!hierarchy) {
            const bool taken = notecards ? HasField(*document, *record, kKeyNoteCard)
                                         : record->kind != kKindConnectingLine && record->kind != kKindLine;
            if (taken)
                WriteRecord(out, *document, *drawing, *record, depth, notecards);
        }
        OVDrawing* before = drawing;
        const int32_t beforeDepth = depth;
        if (!NextInHierarchy(*document, drawing, object, depth))
            break;
        // Entering a lower level writes its line, even for an empty one.
        if (hierarchy && depth > beforeDepth && drawing != before) {
            out.Tabs(depth);
            out.Line(drawing->GetTitle());
        }
        // An empty lower level: climb out of it at once.
        if (object == 0 && drawing->GetNumber() != top->GetNumber() &&
            !NextInHierarchy(*document, drawing, object, depth))
            break;
        if (object == 0 && drawing == top)
            break;
    }
    if (!ReplaceFileWith(path, out.Text()))
        ModalSeam::ShowMessageBox(OVDocument::MainWindow(), kWriteFailedText, title.c_str(), MB_OK | MB_ICONERROR);
}

void OVChartWindow::OnExportText()
{
    ExportTextFile(false, false);
}

void OVChartWindow::OnExportHierarchy()
{
    ExportTextFile(false, true);
}

void OVChartWindow::OnExportNotecards()
{
    OVDocument* document = GetOVDocument();
    if (!document)
        return;
    for (int32_t n = document->FirstDrawing(); n != 0; n = document->NextDrawing(n)) {
        OVDrawing* drawing = document->GetDrawing(n);
        if (!drawing)
            continue;
        for (OVObjectId id = drawing->FirstObject(kFilterListed); id != 0; id = drawing->NextObject(id, kFilterListed)) {
            const OVObjectRecord* record = drawing->GetObject(id);
            if (record && HasField(*document, *record, kKeyNoteCard)) {
                ExportTextFile(true, false);
                return;
            }
        }
    }
    ModalSeam::ShowMessageBox(OVDocument::MainWindow(), kNoNotecardsText,
                              LoadedOr(IDS_TITLE_EXPORT_NOTECARDS, "Export Notecards").c_str(), MB_OK);
}
