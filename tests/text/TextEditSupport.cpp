/*
 * Runs the editing tests against a real host window and turns their calls into the messages and
 * commands that drive the editor. Open creates the editor, hands it to the host, inserts the text
 * and lays it out; input then goes through the host's window, and the readers rebuild text,
 * selection and points from the editor's runs. Modifier keys come from keysDown through KeyState,
 * not from the keyboard. Open must succeed before anything that uses E(), and once the host ends
 * or cancels the editing the pointer is null and E() must not be used.
 */
#include "TextEditSupport.h"

#include "framework/KeyState.h"
#include "text/TETextAttrCommands.h"

EditHostWindow::EditHostWindow() : TextHostWindow(320, 240)
{
    colours.Init();
}

EditHostWindow::~EditHostWindow()
{
    if (editor)
        editor->Release();
}

bool EditHostWindow::EndTextEdit(bool fit)
{
    endRequests.push_back(fit);
    if (editor)
        editor->Release();
    editor = nullptr;
    return true;
}

void EditHostWindow::CancelTextEdit()
{
    ++cancelRequests;
    if (editor)
        editor->Release();
    editor = nullptr;
}

bool EditHostWindow::DocumentColour(int32_t index, VColor* colour) const
{
    return ColourTableEntry(&colours, index, colour);
}

TextEditing::TextEditing()
{
    // The hook holds this fixture, so the destructor has to reset it before keysDown is gone.
    KeyState::Fix([this](int key) { return keysDown.count(key) != 0; });
}

TextEditing::~TextEditing()
{
    KeyState::Reset();
}

OVTextAttr TextEditing::Attr(int32_t size, uint16_t justification)
{
    OVTextAttr attr;
    attr.font = 1;
    attr.size = size;
    attr.justification = justification;
    return attr;
}

TEEditModality* TextEditing::Open(const char* characters, const VRect& frame, const OVTextAttr* attr)
{
    const OVTextAttr standard = Attr();
    TEEditModality* editor = new TEEditModality();
    if (!editor->Open(&host, attr ? attr : &standard, frame, 36, TEEditModality::kInPlaceMode)) {
        editor->Release();
        return nullptr;
    }
    host.editor = editor;
    editor->InsertText(editor->SelectionStart(), characters);
    editor->MarkForLayout(editor->Runs().First());
    editor->Update(nullptr, nullptr, true);
    Caret(editor->TotalCharCount());
    return editor;
}

LRESULT TextEditing::Key(UINT key, std::set<int> down)
{
    keysDown = down;
    // SendMessage returns only once the window has handled the message, so the keys can be cleared
    // right after it.
    const LRESULT result = ::SendMessageA(host.WindowHandle(), WM_KEYDOWN, key, 1);
    keysDown.clear();
    return result;
}

LRESULT TextEditing::Char(char character)
{
    return ::SendMessageA(host.WindowHandle(), WM_CHAR, WPARAM(uint8_t(character)), 1);
}

LRESULT TextEditing::Command(int32_t id, LPARAM argument)
{
    return ::SendMessageA(host.WindowHandle(), WM_COMMAND, WPARAM(id), argument);
}

LRESULT TextEditing::Mouse(UINT message, VPoint point, WPARAM keys)
{
    return ::SendMessageA(host.WindowHandle(), message, keys, MAKELPARAM(point.h, point.v));
}

void TextEditing::Select(uint32_t anchor, uint32_t active)
{
    // As the view sets it, by command.
    E().DoCommand(TEEditModality::kSetSelectionStartCommand, intptr_t(anchor));
    E().DoCommand(TEEditModality::kSetSelectionEndCommand, intptr_t(active));
}

std::string TextEditing::Text()
{
    std::string text;
    for (const std::string& run : RunTexts())
        text += run;
    // Drops the opening paragraph mark; substr(1) would throw on an empty string.
    return text.empty() ? text : text.substr(1);
}

std::string TextEditing::Selected()
{
    uint32_t first = Anchor(), last = Active();
    if (last < first)
        std::swap(first, last);
    // The mark goes back in front so that offsets index the string directly.
    const std::string all = "\n" + Text();
    return all.substr(first, last - first);
}

std::vector<std::string> TextEditing::RunTexts()
{
    std::vector<std::string> texts;
    for (uint16_t run = E().Runs().First(); run; run = E().Runs().Next(run)) {
        const char* text = E().RunText(run);
        texts.emplace_back(text ? text : "", E().Run(run)->count);
    }
    return texts;
}

uint16_t TextEditing::RunAt(uint32_t offset)
{
    uint32_t start = 0;
    for (uint16_t run = E().Runs().First(); run; run = E().Runs().Next(run)) {
        const uint32_t count = E().Run(run)->count;
        // At a boundary the later run wins: with a mark followed by "ab", offset 1 gives the run
        // "ab".
        if (offset < start + count)
            return run;
        start += count;
    }
    return 0;
}

const TEStyle& TextEditing::StyleAt(uint32_t offset)
{
    static const TEStyle none = {};
    const uint16_t run = RunAt(offset);
    const TEStyle* style = run ? E().Style(E().Run(run)->style) : nullptr;
    return style ? *style : none;
}

VPoint TextEditing::PointAt(uint32_t offset)
{
    const TEPosition position = E().PositionFromOffset(offset);
    imgPort* port = E().BorrowPort();
    const VRect box = E().GetCharRect(port, position);
    if (port)
        E().ReturnPort();
    // VPoint takes the vertical first; the character's box leaves out the shift of lower-aligned
    // text, so it is added here.
    return VPoint(int16_t((box.top + box.bottom) / 2 + E().VerticalOffset()), box.left);
}
