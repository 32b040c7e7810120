/*
 * Runs one editing session at a time on a text field of a drawing object. BeginTextEdit opens an
 * editor over the field and loads its stored text; EndTextEdit writes the text back, releases the
 * editor and may then fit the object, while CancelTextEdit writes nothing. m_editor, m_object and
 * m_field describe the session, and both ways of closing clear them before the editor is ended, so
 * a call coming back in meanwhile finds no session. RestyleObjectText needs no session and
 * rewrites the stored field directly.
 */
#include "text/TEInPlaceEditor.h"

#include "commands/DeleteObjectCmd.h"
#include "foundation/VMemoryHandle.h"
#include "foundation/VMemoryObject.h"
#include "foundation/VModalityHost.h"
#include "framework/AfxMessageBox.h"
#include "framework/ModalSeam.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/VDBAccess.h"
#include "symbols/OVShapeArray.h"
#include "symbols/SymbolManager.h"
#include "resources/resource.h"
#include "text/OpenEditingCommand.h"
#include "text/TEEditModality.h"
#include "text/TENumberEditModality.h"
#include "text/TETextAttrCommands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTextObjectKind = 1;
// Kinds from this number on get their fitted size from the document's shape array; lower ones only
// have their bottom edge moved.
constexpr int32_t kFirstCustomShapeKind = 256;
constexpr int kSymbolTextKey = 2;
constexpr uint32_t kWriteStreamSize = 32;
constexpr uint32_t kRestyleSpare = 32;

// Posts the deletion of the drawing's selection through the view.
bool PostDeletion(OVDrawingWindow& view, OVDrawing& drawing)
{
    // The command belongs to this function until the view has accepted it, so either failure
    // deletes it here.
    auto* command = new DeleteObjectCmd;
    if (command->Init(&drawing, true) && view.PostCommand(command))
        return true;
    delete command;
    return false;
}

OVTextAttr AttrOfRecord(const OVObjectRecord& record)
{
    OVTextAttr attr;
    attr.font = record.fontNumber;
    attr.size = record.fontSize;
    attr.style = uint32_t(record.textStyle);
    attr.justification = record.justification;
    attr.color = record.textColor;
    attr.background = record.textBackground;
    return attr;
}

// The counterpart of AttrOfRecord: reading, changing and storing through the pair leaves untouched
// attributes as they were.
void StoreAttrInRecord(const OVTextAttr& attr, OVObjectRecord& record)
{
    record.fontNumber = attr.font;
    record.fontSize = attr.size;
    record.textStyle = int32_t(attr.style);
    record.justification = attr.justification;
    record.textColor = attr.color;
    record.textBackground = attr.background;
}

// A field's display style says font, size, style bits and colour; its
// fixed word is the justification it is drawn with; the background stays
// the object's.
OVTextAttr AttrOfFieldStyle(const OVFieldStyle& style, OVTextAttr attr)
{
    attr.font = style.fontNumber;
    attr.size = style.pointSize;
    attr.style = uint32_t(style.styleBits);
    attr.justification = uint16_t(style.fixed);
    attr.color = style.color;
    return attr;
}

} // namespace

TEInPlaceEditor::TEInPlaceEditor(VModalityHost& host, OVDrawingWindow& view) : m_host(host), m_view(view) {}

// Only releases the editor. Text not yet written back by EndTextEdit is lost.
TEInPlaceEditor::~TEInPlaceEditor()
{
    if (m_editor)
        m_editor->Release();
    m_editor = nullptr;
}

OVDocument* TEInPlaceEditor::Document() const
{
    return m_view.GetDrawingDocument();
}

OVDrawing* TEInPlaceEditor::Drawing() const
{
    OVDocument* document = Document();
    return document ? document->GetDrawing(m_view.GetDrawingNumber()) : nullptr;
}

// The document's interval is brought into 1 to 32767 before it is narrowed: 0 becomes 1 and 40000
// becomes 32767, not a negative number.
int16_t TEInPlaceEditor::TabWidth() const
{
    const OVDocument* document = Document();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!defaults)
        return kDefaultTabWidth;
    return int16_t(std::clamp<int32_t>(defaults->tabInterval, 1, INT16_MAX));
}

// Forgets the editor without releasing it, so a caller must keep its own pointer and release
// through that.
void TEInPlaceEditor::ClearState()
{
    m_object = 0;
    m_field = 0;
    m_editor = nullptr;
}

// Success means that an editor is open: it is still reported when the stored text could not be
// read or the undo command was not accepted.
bool TEInPlaceEditor::BeginTextEdit(const Request& request)
{
    if (m_editor) {
        // Clicks inside the open editor reach it first: a request for the
        // same field changes nothing.
        if (m_object == request.object && m_field == request.field)
            return true;
        // EndTextEdit also returns false when fitting got as far as the resize question. The old
        // session is closed by then, but the new one is not opened.
        if (!EndTextEdit(true))
            return false;
    }
    // Looked up only after the earlier session has ended, because its write, deletion or resize
    // may have changed the drawing.
    OVDocument* document = Document();
    OVDrawing* drawing = Drawing();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    OVObjectRecord* record = drawing ? drawing->GetObject(request.object) : nullptr;
    if (!fields || !record || !record->IsListed() || request.field <= 0)
        return false;
    const uint32_t field = uint32_t(request.field);
    const uint16_t type = fields->GetFieldType(field);
    m_object = request.object;
    m_field = request.field;

    OVTextAttr attr = AttrOfRecord(*record);
    // The field's own style takes precedence over the object's attributes, but only with a
    // positive point size.
    if (fields->FieldExists(field))
        if (const OVFieldStyle* style = fields->GetFieldDisplayStyle(field); style && style->pointSize > 0)
            attr = AttrOfFieldStyle(*style, attr);

    TEEditModality* editor = nullptr;
    bool opened = false;
    // Fields of any type other than 0 get the number editor, with a value kind taken from the
    // type. The attributes in the request are used only for type 0.
    if (type != OVFieldType(0)) {
        auto* number = new TENumberEditModality;
        editor = number;
        opened = number->Open(&m_host, &attr, request.frame, TabWidth(),
                              TENumberEditModality::ValueKindForFieldType(type), TEEditModality::kInPlaceMode);
    } else {
        editor = new TEEditModality;
        opened = editor->Open(&m_host, request.attr ? request.attr : &attr, request.frame, TabWidth(),
                              TEEditModality::kInPlaceMode);
    }
    if (!opened) {
        editor->Release();
        ClearState();
        return false;
    }
    m_editor = editor;

    bool loaded = false;
    // An object without a fields record has nothing stored, so its editor opens empty.
    const uint32_t length = record->fieldsRecord ? fields->GetFieldLength(record->fieldsRecord, field) : 0;
    if (length > 0) {
        // A copy: reading lays the text out, and nothing may move the record meanwhile.
        std::vector<uint8_t> value(length);
        // A read of any other length counts as failed and leaves `loaded` false. The stream works
        // on the memory of `value`, so it is closed before the vector goes.
        if (fields->GetField(record->fieldsRecord, field, value.data(), length) == length) {
            VMemoryObject stream;
            stream.AttachBuffer(value.data(), length);
            if (stream.Open(VStream::kRead)) {
                loaded = m_editor->ReadStyledText(&stream);
                stream.Close();
            }
        }
        fields->EndFieldAccess(record->fieldsRecord, field);
    }

    // Not getting the command posted does not stop the editing; the command is just deleted.
    if (!request.withoutUndo) {
        auto* command = new OpenEditingCommand;
        if (!command->Init(&m_view, m_object, m_field) || !m_view.PostCommand(command))
            delete command;
    }

    const VRect& f = request.frame;
    // Two units more on each side than the frame: top 100 and bottom 120 repaint 98 to 122.
    const VRect area(int16_t(f.top - 2), int16_t(f.left - 2), int16_t(f.bottom + 2), int16_t(f.right + 2));
    m_view.InvalidateDocRect(&area);

    // The click is passed on only when stored text was loaded. Pending painting is done first, so
    // the editor handles the press on an up-to-date window.
    if (request.hasClick && loaded && m_editor) {
        HWND window = m_host.WindowHandle();
        if (window)
            ::UpdateWindow(window);
        // The press the view took, handed on as the modality host hands on
        // every mouse message: its position in drawing units.
        VMessage click = {window, WM_LBUTTONDOWN, MK_LBUTTON,
                          LPARAM(MAKELPARAM(uint16_t(request.click.h), uint16_t(request.click.v)))};
        m_editor->HandleMessage(click);
    }
    return true;
}

// Selects text in the open editor and collects its attributes into the record; those outside the
// mask keep the record's values. The selection is not put back, so this suits only an editor about
// to be closed, and it must run while m_editor is still set.
void TEInPlaceEditor::CollectTextAttributes(OVObjectRecord& record)
{
    // The shown flag is off while the selection is changed, and is restored before the result is
    // tested so that a failure does not leave it off.
    const uint16_t flags = m_editor->DisplayFlags();
    m_editor->SetDisplayFlags(uint16_t(flags & ~TEEditModality::kShown));
    m_editor->DoCommand(TEEditModality::kSetSelectionStartCommand, 1);
    m_editor->DoCommand(TEEditModality::kSetSelectionEndCommand, -1);
    TEEditModality::AttributeRecord collected = {};
    const bool done = m_editor->DoCommand(TEAttrCommand::kCollectAttributes, intptr_t(&collected));
    m_editor->SetDisplayFlags(flags);
    if (!done)
        return;
    record.attributeMask = collected.mask;
    OVTextAttr attr = AttrOfRecord(record);
    ApplyTextAttr(&attr, collected.attr, collected.mask);
    StoreAttrInRecord(attr, record);
}

bool TEInPlaceEditor::EndTextEdit(bool fit)
{
    if (!m_editor)
        return true;
    // Kept in locals because ClearState wipes the members while the editor and the object are
    // still needed.
    TEEditModality* editor = m_editor;
    const OVObjectId object = m_object;
    const uint32_t field = uint32_t(m_field);

    // A failed write and an empty text are told apart: only the second
    // empties the field.
    std::vector<uint8_t> bytes;
    bool written = false;
    {
        VMemoryHandle stream;
        if (stream.Init(kWriteStreamSize, true) && stream.Open(VStream::kWrite)) {
            written = editor->WriteAll(&stream);
            // The write position is the size of the text. Size 0 with `written` true is a truly
            // empty text; a failed lock resets `written`, so it cannot be mistaken for one.
            const uint32_t size = written ? stream.GetPosition() : 0;
            stream.Close();
            if (size > 0) {
                const void* address = stream.Lock();
                if (address)
                    bytes.assign(static_cast<const uint8_t*>(address), static_cast<const uint8_t*>(address) + size);
                else
                    written = false;
                stream.Unlock();
            }
        }
    }

    OVDocument* document = Document();
    OVDrawing* drawing = Drawing();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    // Looked up afresh, since the object may have gone during the editing. Its text is then
    // dropped, but the editor is still closed below.
    OVObjectRecord* record = drawing ? drawing->GetObject(object) : nullptr;
    if (record && !record->IsListed())
        record = nullptr;
    bool gone = record == nullptr;
    bool boundsKnown = false;
    VRect bounds;
    // Collecting attributes, deleting an emptied object and fitting apply only to this field;
    // others are just written back.
    const bool symbolText = document && int32_t(field) == document->GetDataKeyField(kSymbolTextKey);
    // A result of 0 from SetField is a failure. Clearing `written` then also prevents the deletion
    // and the fitting below.
    if (record && written && fields && record->fieldsRecord) {
        if (fields->SetField(record->fieldsRecord, field, bytes.data(), uint32_t(bytes.size())) != 0)
            fields->RecalcDependants(record->fieldsRecord, field);
        else
            written = false;
    }
    if (record && written && !bytes.empty())
        boundsKnown = GetStyledTextBounds(bytes.data(), uint32_t(bytes.size()), &bounds);
    if (record && symbolText)
        CollectTextAttributes(*record);
    // Only an ungrouped text object is removed when its text is empty; other shapes remain without
    // text.
    if (record && written && bytes.empty() && symbolText && record->kind == kTextObjectKind && record->groupId == 0) {
        // The removal is a deletion command of its own, performed on the
        // next pass, so that Undo brings the text back and its id stays taken.
        drawing->SelectAll(false);
        // The deletion command works on the selection, so this object must be the only one in it.
        // If posting fails, it is deselected again.
        drawing->SelectObject(true, object);
        if (PostDeletion(m_view, *drawing))
            gone = true;
        else
            drawing->SelectObject(false, object);
    }

    // Read before the editor is released; the repaint and the fitting both need it.
    const VRect frame = editor->FrameRect();
    ClearState();
    editor->End();
    editor->Release();
    m_view.InvalidateDocRect(&frame);

    // Past this point the record was found, so `drawing` is not null.
    if (gone || !fit || !symbolText || !boundsKnown)
        return true;
    return FitObject(*drawing, object, int32_t(field), bounds, frame.Height());
}

// Text objects simply take the size of their text, while other shapes grow only after a question.
// False means that the question stage was reached, whatever the answer and even if no size was
// found; true means that it was not.
bool TEInPlaceEditor::FitObject(OVDrawing& drawing, OVObjectId object, int32_t field, const VRect& bounds,
                                int16_t frameHeight)
{
    OVObjectRecord* record = drawing.GetObject(object);
    SymbolManager* manager = drawing.GetObjectManager(object);
    OVDocument* document = Document();
    if (!record || !manager || !document)
        return true;
    const int32_t number = drawing.GetNumber();
    const VRect current = record->bounds;
    if (record->kind == kTextObjectKind) {
        // The top left corner stays put: with top 100 and text 24 high, the new bottom is 124.
        const VRect placed(current.top, current.left, int16_t(current.top + bounds.Height()),
                           int16_t(current.left + bounds.Width()));
        manager->SetRect(number, object, placed, false);
        return true;
    }
    if (record->IsLocked())
        return true;
    VRect textRect;
    // Only heights are compared; a text area at least as tall as the editor's frame needs no
    // change.
    if (!manager->GetTextRect(number, object, field, &textRect) || textRect.Height() >= frameHeight)
        return true;

    VRect wanted = current;
    bool found = false;
    if (record->kind >= kFirstCustomShapeKind) {
        const OVShapeArray* shapes = document->GetShapeArray();
        // Asks for the present text width and the frame's height, so that room is sought in height
        // only.
        const VRect needed(0, 0, frameHeight, textRect.Width());
        found = shapes && shapes->SizeSymbolForElement(record->kind, field, needed, &wanted);
    } else {
        // Added in 32 bits and then limited, because a top of 32700 with a frame 200 high would
        // not fit a 16-bit coordinate. The bottom is counted from the top, not from the old
        // bottom.
        wanted.bottom = int16_t(std::min<int32_t>(int32_t(current.top) + frameHeight + kResizeMargin, INT16_MAX));
        found = true;
    }
    if (found) {
        // Selected only while the question is open and the resize is made.
        drawing.SelectObject(true, object);
        if (AskResizeForText())
            manager->SetRect(number, object, wanted, false);
        drawing.SelectObject(false, object);
    }
    return false;
}

// The mouse capture is given up before the message box opens, so that mouse input is not held back
// from it. Anything but Yes leaves the size alone.
bool TEInPlaceEditor::AskResizeForText()
{
    ::ReleaseCapture();
    const std::string text = AfxLoadString(IDS_RESIZE_FOR_TEXT);
    const std::string caption = AfxLoadString(IDS_RESIZE_SYMBOL);
    return ModalSeam::ShowMessageBox(OVDocument::MainWindow(), text.c_str(), caption.c_str(),
                                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The stored field is not touched, so the object shows its former text again once the frame, with
// one unit around it, is repainted.
void TEInPlaceEditor::CancelTextEdit()
{
    if (!m_editor || !m_object) {
        return;
    }
    TEEditModality* editor = m_editor;
    const VRect frame = editor->FrameRect();
    ClearState();
    editor->End();
    editor->Release();
    const VRect area(int16_t(frame.top - 1), int16_t(frame.left - 1), int16_t(frame.bottom + 1),
                     int16_t(frame.right + 1));
    m_view.InvalidateDocRect(&area);
}

bool TEInPlaceEditor::DocumentColour(int32_t index, VColor* colour) const
{
    OVDocument* document = Document();
    if (!document)
        return false;
    // The entry is read while the table is locked, and the result is kept in a local so that the
    // unlock happens whether or not it was found.
    const bool found = ColourTableEntry(document->LockColorTable(), index, colour);
    document->UnlockColorTable();
    return found;
}

// Reads the stored text into a stream, has it restyled there and stores the result. True is
// returned only when the field was written; an empty field, a failed read or a restyling of size 0
// leaves it as it was.
bool TEInPlaceEditor::RestyleObjectText(OVObjectId object, int32_t field, const OVRestyleCommand* commands,
                                        imgPort* port)
{
    OVDocument* document = Document();
    OVDrawing* drawing = Drawing();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(object) : nullptr;
    if (!record || !fields || !record->fieldsRecord || field <= 0 || !commands)
        return false;
    const uint32_t fieldsRecord = record->fieldsRecord;
    const uint32_t length = fields->GetFieldLength(fieldsRecord, uint32_t(field));
    if (length == 0)
        return false;
    std::vector<uint8_t> value(length);
    if (fields->GetField(fieldsRecord, uint32_t(field), value.data(), length) != length)
        return false;

    VMemoryHandle stream;
    // The stream starts with 32 bytes more than the text, and is closed again before the restyling
    // gets it.
    if (!stream.Init(length + kRestyleSpare, true) || !stream.Open(VStream::kWrite) ||
        stream.Write(value.data(), length) != length) {
        stream.Close();
        return false;
    }
    stream.Close();

    // A port passed in stays the caller's; only one borrowed from the host here is given back.
    imgPort* lent = port ? port : m_host.AcquirePort();
    const uint32_t size = RestyleStoredText(&m_host, lent, &stream, TabWidth(), commands);
    if (!port && lent)
        m_host.ReleasePort(lent);
    if (size == 0)
        return false;

    // Copied out so that the stream can be unlocked before the database is called. The length test
    // keeps the copy from reading past the stream's end.
    std::vector<uint8_t> rewritten(size);
    const void* address = stream.Lock();
    if (!address || stream.Length() < size) {
        stream.Unlock();
        return false;
    }
    std::memcpy(rewritten.data(), address, size);
    stream.Unlock();
    return fields->SetField(fieldsRecord, uint32_t(field), rewritten.data(), size) != 0;
}
