/*
 * Sets up a document, a real window and an in-place editor, and drives them as a user would:
 * characters, keys and menu ids are sent as window messages, so they reach the editor through the
 * window. Values in the field store are read and written directly, past the editor, which lets a
 * test compare what an edit left behind. Undoable work runs through one global command centre, so
 * it is initialised before and after the fixture's life and loses the view's commands before the
 * view is destroyed.
 */
#include "InPlaceEditSupport.h"

#include "foundation/VCommandCenter.h"
#include "foundation/VMemoryObject.h"
#include "text/OVStyledText.h"

// The edit state is a member, so the window and drawing view bases it is handed are already
// constructed.
InPlaceView::InPlaceView(OVDocument& document, int32_t drawing)
    : TextHostWindow(400, 300), StubDrawingView(document, drawing), edit(*this, *this)
{
}

// Cancelled in the body, while the edit state and the window under it still exist.
InPlaceView::~InPlaceView() { edit.CancelTextEdit(); }

bool InPlaceView::PostCommand(VCommand* command)
{
    return command && GetCommandCenter().PostCommand(this, command);
}

InPlaceEditing::InPlaceEditing()
{
    GetCommandCenter().Init();
    // When the symbols could not be prepared the view stays null, which is why tests assert it
    // before using anything else.
    if (symbols.prepared)
        view = std::make_unique<InPlaceView>(*symbols.document, symbols.Top());
}

InPlaceEditing::~InPlaceEditing()
{
    VCommandCenter& center = GetCommandCenter();
    if (view) {
        // The centre outlives the fixture, so commands recorded for this view leave both lists
        // while the view is still alive.
        center.FlushCommands(center.UndoList(), view.get());
        center.FlushCommands(center.RedoList(), view.get());
    }
    // The view's destructor cancels an open edit, and that has to happen before the centre is
    // initialised again.
    view.reset();
    center.Init();
}

OVTextAttr InPlaceEditing::Attr(int32_t size)
{
    OVTextAttr attr;
    attr.font = 1;
    attr.size = size;
    attr.justification = OVTextAttr::kLeft | OVTextAttr::kTop;
    return attr;
}

std::vector<uint8_t> InPlaceEditing::Block(const char* characters, int32_t size)
{
    const OVTextAttr attr = Attr(size);
    UnshownText text(VRect(0, 0, 200, 300), &attr);
    // A failure gives an empty block, which a test then sees as missing text.
    if (!text.IsOpen() || !text.Type(characters))
        return {};
    return WriteWholeText(text.Editor());
}

std::string InPlaceEditing::Characters(const std::vector<uint8_t>& block)
{
    char buffer[512] = {};
    const uint32_t count = StyledTextCharacters(block.data(), uint32_t(block.size()), buffer, sizeof buffer - 1);
    std::string text(buffer, count);
    // The opening paragraph mark reads back as a newline: "\nold text" becomes "old text". Only
    // one is removed, so an empty first line typed by a test survives.
    return !text.empty() && text[0] == '\n' ? text.substr(1) : text;
}

OVObjectId InPlaceEditing::Place(int32_t kind, VRect rect)
{
    const OVObjectId id = symbols.Place(kind, rect);
    if (OVObjectRecord* record = symbols.Record(id)) {
        // The same font, size and alignment as Attr() gives by default, so typed text and blocks
        // made by Block() start alike.
        record->fontNumber = 1;
        record->fontSize = 12;
        record->justification = OVTextAttr::kLeft | OVTextAttr::kTop;
    }
    return id;
}

uint32_t InPlaceEditing::NewField(const char* name, uint16_t type)
{
    VDBAccess* fields = symbols.Fields();
    const uint32_t id = fields->NewField();
    fields->SetFieldType(id, type);
    fields->SetFieldName(id, name);
    return id;
}

void InPlaceEditing::SetValue(OVObjectId object, uint32_t field, const std::vector<uint8_t>& bytes)
{
    symbols.Fields()->SetField(symbols.Record(object)->fieldsRecord, field, bytes.data(), uint32_t(bytes.size()));
}

std::vector<uint8_t> InPlaceEditing::Value(OVObjectId object, uint32_t field)
{
    const uint32_t record = symbols.Record(object)->fieldsRecord;
    std::vector<uint8_t> bytes(symbols.Fields()->GetFieldLength(record, field));
    if (!bytes.empty())
        symbols.Fields()->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
    return bytes;
}

VRect InPlaceEditing::TextRect(OVObjectId object, uint32_t field)
{
    VRect rect;
    if (symbols.ManagerOf(object)->GetTextRect(symbols.Top(), object, int32_t(field), &rect))
        return rect;
    // A field the symbol does not show is edited over the symbol's inside.
    const VRect& bounds = symbols.Record(object)->bounds;
    // The fallback is inset by 2 on each side: bounds of 50, 50, 150, 250 give 52, 52, 148, 248.
    return VRect(int16_t(bounds.top + 2), int16_t(bounds.left + 2), int16_t(bounds.bottom - 2),
                 int16_t(bounds.right - 2));
}

bool InPlaceEditing::Begin(OVObjectId object, uint32_t field, bool withUndo)
{
    TEInPlaceEditor::Request request;
    request.object = object;
    request.field = int32_t(field);
    request.frame = TextRect(object, field);
    request.withoutUndo = !withUndo;
    const bool opened = view->edit.BeginTextEdit(request);
    // Commands posted while opening are carried out before the test sends its first key.
    RunCommands();
    return opened;
}

std::string InPlaceEditing::Text()
{
    std::string text;
    // A run id of 0 ends the chain.
    for (uint16_t run = E().Runs().First(); run; run = E().Runs().Next(run))
        if (const char* characters = E().RunText(run))
            text += characters;
    return text.empty() ? text : text.substr(1);
}

LRESULT InPlaceEditing::Char(char character)
{
    // The cast to an unsigned byte keeps a character above 127 from being sign-extended into a
    // huge WPARAM.
    return ::SendMessageA(view->WindowHandle(), WM_CHAR, WPARAM(uint8_t(character)), 1);
}

void InPlaceEditing::Type(const char* characters)
{
    // The Enter key arrives as a carriage return, so '\n' is translated to start a new paragraph.
    for (const char* c = characters; *c; ++c)
        Char(*c == '\n' ? '\r' : *c);
}

LRESULT InPlaceEditing::Key(UINT key)
{
    return ::SendMessageA(view->WindowHandle(), WM_KEYDOWN, key, 1);
}

LRESULT InPlaceEditing::Command(int32_t id)
{
    return ::SendMessageA(view->WindowHandle(), WM_COMMAND, WPARAM(id), 0);
}

void InPlaceEditing::SelectAll()
{
    Command(TEEditModality::kSelectAllCommand);
}

void InPlaceEditing::RunCommands()
{
    GetCommandCenter().RunPendingCommands();
}

bool InPlaceEditing::Undo()
{
    return GetCommandCenter().Undo(view.get());
}

bool InPlaceEditing::Redo()
{
    return GetCommandCenter().Redo(view.get());
}
