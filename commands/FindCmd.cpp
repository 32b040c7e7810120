/*
 * Searches the text and notecard fields of a document's objects and shows, replaces or silently
 * rewrites what it finds. Init stores the request, and Do walks from object to object with Advance
 * and Climb, passing each to SearchObject and so to SearchField. That either shows an occurrence
 * in an editor or hands the whole field to ReplaceAllInField, and both routes call SaveOld before
 * they change text. Undo and Redo are the same exchange of field contents over the list SaveOld
 * built. Offsets in the walk count stored characters from zero, and kEditorOrigin is added
 * wherever one goes to an editor.
 */
#include "commands/FindCmd.h"

#include "commands/OVReplaceAskDlg.h"
#include "foundation/VMemoryHandle.h"
#include "framework/CFrameWnd.h"
#include "framework/ShellSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVObjectFilter.h"
#include "model/VDBAccess.h"
#include "shell/OVApp.h"
#include "symbols/SymbolManager.h"
#include "text/OVStyledText.h"
#include "text/TEEditModality.h"
#include "view/NoteCardWindow.h"
#include "view/OVChartWindow.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A hierarchy deeper than this is taken to be damaged and is not climbed further.
constexpr int kMaxDepth = 10000;
constexpr uint32_t kRestyleSpare = 32;
// The editor's offsets count its leading paragraph mark, which the stored
// characters leave out.
constexpr uint32_t kEditorOrigin = 1;

// The stored characters of a field (the leading line break included), read
// where they are held; empty for none.
std::string StoredCharacters(OVDocument& document, const OVObjectRecord& record, int32_t field)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    if (!fields || !record.fieldsRecord || field <= 0)
        return std::string();
    const uint32_t length = fields->GetFieldLength(record.fieldsRecord, uint32_t(field));
    if (length == 0)
        return std::string();
    // The address is used only up to EndFieldAccess, so the characters are copied out first. The
    // access is ended even when the block is missing or does not parse.
    const uint8_t* block = fields->GetFieldAddress(record.fieldsRecord, uint32_t(field));
    std::string characters;
    OVStyledTextParts parts;
    if (block && ParseStyledText(block, length, &parts))
        characters.assign(reinterpret_cast<const char*>(block) + parts.characters, parts.length);
    fields->EndFieldAccess(record.fieldsRecord, uint32_t(field));
    return characters;
}

// Runs the commands over the field's stored block through an unshown
// editor and stores what it leaves.
bool RestyleField(OVDocument& document, const OVObjectRecord& record, int32_t field, VModalityHost* host,
                  imgPort* port, const std::vector<OVRestyleCommand>& commands, uint32_t growth)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    if (!fields || !record.fieldsRecord || field <= 0)
        return false;
    const uint32_t length = fields->GetFieldLength(record.fieldsRecord, uint32_t(field));
    if (length == 0)
        return false;
    VMemoryHandle stream;
    // The stream has room for the old block, the growth the caller worked out and some spare
    // bytes.
    if (!stream.Init(length + growth + kRestyleSpare, true) || !stream.Open(VStream::kWrite)) {
        stream.Close();
        return false;
    }
    const uint8_t* block = fields->GetFieldAddress(record.fieldsRecord, uint32_t(field));
    const bool copied = block && stream.Write(block, length) == length;
    // Field access ends as soon as the block is copied, well before SetField replaces the same
    // field below.
    fields->EndFieldAccess(record.fieldsRecord, uint32_t(field));
    stream.Close();
    if (!copied)
        return false;
    const OVDocDefaults* defaults = document.GetDefaults();
    // The interval is brought into 1 to 32767 before it is narrowed to 16 bits, so it can become
    // neither zero nor negative.
    const int16_t tabWidth =
        defaults ? int16_t(std::clamp<int32_t>(defaults->tabInterval, 1, INT16_MAX)) : TEInPlaceEditor::kDefaultTabWidth;
    // A size of zero means the restyling failed; the stored field has not been touched at that
    // point and keeps its old text.
    const uint32_t size = RestyleStoredText(host, port, &stream, tabWidth, commands.data());
    if (size == 0)
        return false;
    const void* address = stream.Lock();
    const bool stored = address && stream.Length() >= size &&
                        fields->SetField(record.fieldsRecord, uint32_t(field), address, size) != 0;
    stream.Unlock();
    return stored;
}

} // namespace

// The window and document pointers are only dropped, not deleted, as the command does not own
// them.
void FindCmd::Release()
{
    replacements_.clear();
    replacements_.shrink_to_fit();
    window_ = nullptr;
    document_ = nullptr;
    ownNotecard_ = nullptr;
    VCommand::Release();
}

bool FindCmd::Init(OVWindow* window, const char* find, const char* replace, bool replaceAll, bool prompt,
                   bool caseSensitive, bool closeWindow, int32_t scope, bool findAgain)
{
    OVApp* app = GetOVApp();
    OVDocument* document = window ? window->GetOVDocument() : nullptr;
    // An empty find text would match at every offset, and ReplaceAllInField, which steps on by its
    // length, would never end.
    if (!app || !document || !find || !*find)
        return false;
    window_ = window;
    document_ = document;
    find_ = find;
    // A null replacement means a plain find, while an empty one means that each occurrence is
    // deleted, so the difference is kept in a flag beside the text.
    hasReplace_ = replace != nullptr;
    replace_ = replace ? replace : "";
    replaceAll_ = replaceAll;
    prompt_ = prompt;
    caseSensitive_ = caseSensitive;
    closeWindow_ = closeWindow;
    scope_ = std::clamp<int32_t>(scope, kThisDrawing, kFromTheTop);
    findAgain_ = findAgain;
    cancelled_ = false;
    replacements_.clear();
    replacements_.reserve(5);
    // Find Again takes over the start drawing of the search it continues, so that Climb still
    // stops where that search began. A new search writes its settings to the application object
    // instead, for later repeats.
    if (findAgain) {
        startDrawing_ = app->m_nFindStartDrawing;
    } else {
        app->m_pszLastFind = find_;
        app->m_hasLastFind = true;
        app->m_pszLastReplace = replace_;
        app->m_hasLastReplace = hasReplace_;
        app->m_bFindCaseSensitive = caseSensitive ? 1 : 0;
        app->m_bFindCloseWindow = closeWindow ? 1 : 0;
        app->m_bFindReplaceAll = replaceAll ? 1 : 0;
        app->m_bFindPrompt = prompt ? 1 : 0;
        app->m_nFindScope = scope_;
    }
    return InitCommand(kCommandId, true, true);
}

// ---- The walk ------------------------------------------------------------------------------

bool FindCmd::Do(VCommandTarget*)
{
    OVApp* app = GetOVApp();
    if (!document_ || !window_)
        return false;
    textField_ = document_->GetDataKeyField(kKeySymbolText);
    noteField_ = document_->GetDataKeyField(kKeyNoteCard);
    found_ = stopped_ = cancelled_ = false;

    // Only a new search goes to the top drawing; a repeated one goes on from the drawing its
    // window shows, even with the same scope.
    const bool newTopSearch = !findAgain_ && scope_ == kFromTheTop;
    Place place{newTopSearch ? document_->GetTopDrawing() : window_->GetDrawingNumber(), 0};
    if (!findAgain_) {
        startDrawing_ = place.drawing;
        if (app)
            app->m_nFindStartDrawing = place.drawing;
    }
    OVDrawing* drawing = document_->GetDrawing(place.drawing);
    if (!drawing)
        return false;

    // Where the walk starts, and the edited field with its caret.
    int32_t editField = 0;
    uint32_t offset = 0;
    auto* notecard = dynamic_cast<NoteCardWindow*>(window_);
    // The starting object is, in this order: the first listed one for a search from the top, the
    // notecard's own symbol, the object being edited, the first selected object, and the first
    // listed one again when nothing is selected.
    if (newTopSearch) {
        place.object = drawing->FirstObject(kFilterListed);
    } else if (notecard) {
        place.object = notecard->GetNotecardObject();
    } else if (window_->IsTextEditing() && window_->GetEditObject() != 0) {
        place.object = window_->GetEditObject();
    } else {
        place.object = drawing->FirstObject(kFilterSelection);
        if (place.object == 0)
            place.object = drawing->FirstObject(kFilterListed);
    }
    if (!newTopSearch && window_->IsTextEditing() && window_->GetEditObject() == place.object) {
        if (auto* editor = dynamic_cast<TEEditModality*>(window_->GetEditModality())) {
            editField = window_->GetEditField();
            // The search starts at the lower end of the selection, whichever end that is. With
            // "cat" selected at editor offsets 6 to 9, the stored offset is 5, and Find Again adds
            // 3 to start at 8, or it would find the same word again. The test against the origin
            // keeps the unsigned subtraction from wrapping round.
            offset = std::min(editor->OffsetFromPosition(editor->SelectionStart()),
                              editor->OffsetFromPosition(editor->SelectionEnd()));
            offset = offset > kEditorOrigin ? offset - kEditorOrigin : 0;
            if (findAgain_)
                offset += uint32_t(find_.size());
        }
    }
    if (ReplacesSilently() && window_->IsTextEditing())
        window_->EndTextEdit(false); // its text is stored before the fields are rewritten

    bool more = place.object != 0;
    // A drawing without listed objects has nothing to search, but below the start drawing the walk
    // can still go on with the levels above it.
    if (!more && place.drawing != startDrawing_)
        more = Climb(&place);
    // The edited field and its offset apply to the first object only; later objects are searched
    // from the beginning of both fields.
    for (bool first = true; more; first = false) {
        if (SearchObject(place, first ? editField : 0, first ? offset : 0))
            break;
        more = Advance(&place);
    }
    // The notecard view always edits its notecard.
    if (notecard && !notecard->IsTextEditing())
        notecard->StartEditing();
    if (cancelled_)
        return true; // the user ended it: no sound
    // Only frames this command opened are closed, and only when at least one field was saved for
    // undo. The user may have closed one during a question, hence the IsWindow test. The message
    // is posted, so a frame closes after Do has gone on and not in the middle of it.
    if (closeWindow_ && !replacements_.empty())
        for (HWND frame : openedFrames_)
            if (::IsWindow(frame))
                ::PostMessageA(frame, WM_CLOSE, 0, 0);
    ShellSeam::Beep(MB_OK);
    return true;
}

bool FindCmd::SearchObject(const Place& place, int32_t editField, uint32_t offset)
{
    // The text field comes before the notecard field. A search that starts in the text goes on
    // into the notecard from its beginning, while one that starts in the notecard does not return
    // to the text, which lies behind it.
    if (editField != 0) {
        if (editField == textField_) {
            if (StopsAfter(SearchField(place, textField_, offset)))
                return true;
            return StopsAfter(SearchField(place, noteField_, 0));
        }
        if (editField == noteField_)
            return StopsAfter(SearchField(place, noteField_, offset));
        return false; // any other field is not searched
    }
    if (StopsAfter(SearchField(place, textField_, 0)))
        return true;
    return StopsAfter(SearchField(place, noteField_, 0));
}

// Goes to the next object depth first: into the object's lower level, else to its next neighbour,
// else up. If object 4 of a drawing has a lower level holding object 8, and 5 follows 4, the order
// is 4, 8, 5. An empty lower level is passed over.
bool FindCmd::Advance(Place* place) const
{
    OVDrawing* drawing = document_->GetDrawing(place->drawing);
    const OVObjectRecord* record = drawing ? drawing->GetObject(place->object) : nullptr;
    if (!drawing)
        return false;
    if (scope_ != kThisDrawing && record && record->lowerDrawing != 0 && record->lowerDrawing != place->drawing) {
        OVDrawing* lower = document_->GetDrawing(record->lowerDrawing);
        // Only a lower level that names this symbol as its owner is entered:
        // a damaged hierarchy is not walked in circles.
        if (lower && lower->stored.parentDrawing == place->drawing &&
            lower->stored.parentSymbol == place->object) {
            const OVObjectId first = lower->FirstObject(kFilterListed);
            if (first != 0) {
                *place = {record->lowerDrawing, first};
                return true;
            }
        }
    }
    const OVObjectId next = drawing->NextObject(place->object, kFilterListed);
    if (next != 0) {
        place->object = next;
        return true;
    }
    if (scope_ == kThisDrawing)
        return false;
    return Climb(place);
}

// Moves to the object that follows the owning symbol on the nearest level above that has one. It
// answers false on reaching the start drawing, so the search does not spread to levels above the
// one it began in.
bool FindCmd::Climb(Place* place) const
{
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (place->drawing == startDrawing_)
            return false;
        OVDrawing* drawing = document_->GetDrawing(place->drawing);
        const int32_t parent = drawing ? drawing->stored.parentDrawing : 0;
        OVDrawing* above = parent ? document_->GetDrawing(parent) : nullptr;
        if (!above)
            return false; // above the top drawing
        const OVObjectId next = above->NextObject(OVObjectId(drawing->stored.parentSymbol), kFilterListed);
        // The place moves up even when nothing follows the symbol there, because the next round
        // climbs on from it.
        place->drawing = parent;
        place->object = drawing->stored.parentSymbol;
        if (next != 0) {
            place->object = next;
            return true;
        }
    }
    return false;
}

// ---- One field ------------------------------------------------------------------------------

bool FindCmd::SearchField(const Place& place, int32_t field, uint32_t start)
{
    OVDrawing* drawing = document_->GetDrawing(place.drawing);
    const size_t length = find_.size();
    bool any = false;
    // Each round looks up the record and reads the characters again, since the replacement made in
    // the round before has changed both the text and its length.
    while (drawing && field > 0) {
        const OVObjectRecord* record = drawing->GetObject(place.object);
        if (!record)
            return any;
        const std::string characters = StoredCharacters(*document_, *record, field);
        size_t at = std::string::npos;
        // Adding the length on the left avoids an unsigned subtraction; a start beyond the end, or
        // a text shorter than the find text, simply gives no match.
        for (size_t i = start; i + length <= characters.size(); ++i) {
            const bool same = caseSensitive_ ? std::memcmp(characters.data() + i, find_.data(), length) == 0
                                             : _strnicmp(characters.data() + i, find_.c_str(), length) == 0;
            if (same) {
                at = i;
                break;
            }
        }
        if (at == std::string::npos)
            return any;
        if (ReplacesSilently())
            return ReplaceAllInField(place, field, characters, uint32_t(at));

        OVWindow* view = Show(place, field, uint32_t(at));
        if (!view)
            return any;
        any = found_ = true;
        // A plain find ends here with the editor left open and the occurrence selected, which is
        // where Find Again picks up.
        if (!hasReplace_) {
            stopped_ = true;
            return true;
        }
        const int answer = prompt_ ? OVReplaceAskDlg::Ask(view) : IDYES;
        // Cancel ends the search but keeps the replacements already made, which stay in the list
        // for Undo.
        if (answer == IDCANCEL) {
            cancelled_ = true;
            return false;
        }
        // A refused occurrence is stepped over by its own length.
        uint32_t next = uint32_t(at + length);
        auto* editor = dynamic_cast<TEEditModality*>(view->GetEditModality());
        if (answer == IDYES && editor) {
            if (!SaveOld(place, field)) {
                stopped_ = true; // what cannot be undone is not done
                return true;
            }
            // This deletes the right characters because Show has just selected exactly the
            // occurrence.
            editor->DoCommand(TEEditModality::kDeleteSelectionCommand, 0);
            if (!replace_.empty()) {
                const uint16_t run = editor->InsertText(editor->SelectionStart(), replace_.c_str());
                if (run)
                    editor->MarkForLayout(editor->LineStart(run));
            }
            // The search goes on behind the inserted text. With "a" replaced by "aa" at offset 3
            // it continues at 5; starting again at 3 or 4 would find the new text and never
            // finish.
            next = uint32_t(at + replace_.size());
        }
        // Ending the edit stores the text, so that the next round reads the field with the
        // replacement in it.
        view->EndTextEdit(false);
        if (auto* notecard = dynamic_cast<NoteCardWindow*>(view))
            notecard->StartEditing(); // the notecard view always edits its notecard
        start = next;
    }
    return any;
}

bool FindCmd::ReplaceAllInField(const Place& place, int32_t field, const std::string& characters, uint32_t first)
{
    found_ = true;
    const size_t length = find_.size();
    std::vector<uint32_t> hits;
    // Occurrences do not overlap: "aa" in "aaaaa" is taken at 0 and 2, and the last letter stays.
    // The scan can begin at the first occurrence, which SearchField has already found.
    for (size_t i = first; i + length <= characters.size();) {
        const bool same = caseSensitive_ ? std::memcmp(characters.data() + i, find_.data(), length) == 0
                                         : _strnicmp(characters.data() + i, find_.c_str(), length) == 0;
        if (same) {
            hits.push_back(uint32_t(i));
            i += length;
        } else {
            ++i;
        }
    }
    OVDrawing* drawing = document_->GetDrawing(place.drawing);
    const OVObjectRecord* record = drawing ? drawing->GetObject(place.object) : nullptr;
    if (!record)
        return true;

    // An editor open on the field would write its old text back when it ends.
    std::vector<NoteCardWindow*> restart;
    drawing->ForEachWindow([&](OVDrawingWindow* window) {
        auto* view = dynamic_cast<OVWindow*>(window);
        if (!view || !view->IsTextEditing() || view->GetEditObject() != place.object || view->GetEditField() != field)
            return;
        view->EndTextEdit(false);
        if (auto* notecard = dynamic_cast<NoteCardWindow*>(view))
            restart.push_back(notecard);
    });
    // The old text is saved after the editors have ended, as ending stores their text, and before
    // anything is rewritten. If it cannot be saved, the field is left alone and the search stops.
    if (!SaveOld(place, field)) {
        stopped_ = true;
        return true;
    }
    // From the last occurrence back, so that the earlier offsets still hold.
    std::vector<OVRestyleCommand> commands;
    // There are at most four commands for each occurrence and one that ends the list.
    commands.reserve(hits.size() * 4 + 1);
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        // For "cat" at stored offset 5 the selection runs from editor offset 6 to 9.
        commands.push_back({TEEditModality::kSetSelectionStartCommand, intptr_t(*it + kEditorOrigin)});
        commands.push_back({TEEditModality::kSetSelectionEndCommand, intptr_t(*it + kEditorOrigin + length)});
        commands.push_back({TEEditModality::kDeleteSelectionCommand, 0});
        // The command holds only a pointer to the characters of replace_, which must therefore
        // stay unchanged until RestyleField returns.
        if (!replace_.empty())
            commands.push_back({TEEditModality::kInsertStringCommand, reinterpret_cast<intptr_t>(replace_.c_str())});
    }
    // RestyleField passes on the list without a count, so this zero command marks its end.
    commands.push_back({0, 0});
    // Replacing 3 characters by 5 at 4 places needs 8 more bytes; a replacement that is no longer
    // than the find text needs none.
    const uint32_t growth =
        replace_.size() > length ? uint32_t((replace_.size() - length) * hits.size()) : 0;
    imgPort* port = window_->AcquirePort();
    RestyleField(*document_, *record, field, window_, port, commands, growth);
    if (port)
        window_->ReleasePort(port);
    for (NoteCardWindow* notecard : restart)
        notecard->StartEditing();
    return true;
}

bool FindCmd::SaveOld(const Place& place, int32_t field)
{
    // A field is saved once, before its first change. A later replacement in it must not add a
    // second entry, or the exchange in Swap would no longer lead back to the original text.
    for (const Replacement& kept : replacements_)
        if (kept.drawing == place.drawing && kept.object == place.object && kept.field == field)
            return true;
    OVDrawing* drawing = document_->GetDrawing(place.drawing);
    const OVObjectRecord* record = drawing ? drawing->GetObject(place.object) : nullptr;
    VDBAccess* fields = document_->GetFieldsDatabase();
    if (!record || !fields || !record->fieldsRecord)
        return false;
    try {
        Replacement entry{{}, place.drawing, place.object, field};
        const uint32_t length = fields->GetFieldLength(record->fieldsRecord, uint32_t(field));
        // The whole field is kept as bytes, styles included, and an empty field gives an empty
        // entry. A short read counts as a failure, so that Undo never stores half a text.
        entry.saved.resize(length);
        if (length && fields->GetField(record->fieldsRecord, uint32_t(field), entry.saved.data(), length) != length)
            return false;
        replacements_.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// ---- Showing an occurrence ------------------------------------------------------------------

OVWindow* FindCmd::ChartWindowFor(OVDrawing& drawing)
{
    // The command's own window is preferred, then one already open on the drawing, and a new one
    // is opened only when neither exists.
    if (window_->IsChartWindow() && window_->GetDrawingNumber() == drawing.GetNumber())
        return window_;
    if (auto* open = dynamic_cast<OVChartWindow*>(drawing.FindWindow(true))) {
        if (CFrameWnd* frame = open->GetParentFrame())
            frame->ActivateFrame(-1);
        return open;
    }
    HWND frame = nullptr;
    auto* opened = dynamic_cast<OVWindow*>(OVChartWindow::OpenWindow(document_, drawing.GetNumber(), &frame));
    // Only newly opened frames are noted for closing at the end of Do, and a window on the top
    // drawing is left open.
    if (opened && frame && drawing.GetNumber() != document_->GetTopDrawing())
        openedFrames_.push_back(frame);
    return opened;
}

NoteCardWindow* FindCmd::NotecardViewFor(OVDrawing& drawing, OVObjectId symbol)
{
    if (NoteCardWindow* open = NoteCardWindow::FindNotecardView(&drawing, symbol)) {
        if (CFrameWnd* frame = open->GetParentFrame())
            frame->ActivateFrame(-1);
        return open;
    }
    // One view of the command's own serves every notecard it shows.
    if (ownNotecard_ && ::IsWindow(ownNotecardFrame_)) {
        // The edit of the notecard shown before is ended first, so its text is stored before the
        // view turns to another symbol.
        ownNotecard_->EndTextEdit(false);
        if (ownNotecard_->ShowNotecard(document_, drawing.GetNumber(), symbol))
            return ownNotecard_;
        return nullptr;
    }
    NoteCardWindow* view = NoteCardWindow::CreateNotecardView(document_);
    if (!view || !view->ShowNotecard(document_, drawing.GetNumber(), symbol))
        return nullptr;
    ownNotecard_ = view;
    ownNotecardFrame_ = view->GetParentFrameHandle();
    if (drawing.GetNumber() != document_->GetTopDrawing())
        openedFrames_.push_back(ownNotecardFrame_);
    return view;
}

OVWindow* FindCmd::Show(const Place& place, int32_t field, uint32_t offset)
{
    OVDrawing* drawing = document_->GetDrawing(place.drawing);
    if (!drawing)
        return nullptr;
    const bool notecard = field == noteField_;
    OVWindow* view = notecard ? NotecardViewFor(*drawing, place.object) : ChartWindowFor(*drawing);
    if (!view)
        return nullptr;
    drawing->SelectAll(false);
    // An editor already open on this very field is used again; otherwise a notecard view starts
    // its own editing, and a chart window needs the text's rectangle from the symbol's manager.
    if (!(view->IsTextEditing() && view->GetEditObject() == place.object && view->GetEditField() == field)) {
        if (auto* note = dynamic_cast<NoteCardWindow*>(view)) {
            note->StartEditing();
        } else {
            SymbolManager* manager = drawing->GetObjectManager(place.object);
            TEInPlaceEditor::Request request;
            request.object = place.object;
            request.field = field;
            request.withoutUndo = true; // the command records its changes itself
            if (!manager || !manager->GetTextRect(place.drawing, place.object, field, &request.frame) ||
                !view->BeginTextEdit(request))
                return nullptr;
        }
    }
    auto* editor = dynamic_cast<TEEditModality*>(view->GetEditModality());
    // Starting an edit may leave no usable editor, or one on another object, and the offsets below
    // would then select the wrong text.
    if (!editor || view->GetEditObject() != place.object)
        return nullptr;
    if (view->m_hWnd)
        ::SetFocus(view->m_hWnd);
    editor->DoCommand(TEEditModality::kSetSelectionStartCommand, intptr_t(offset + kEditorOrigin));
    editor->DoCommand(TEEditModality::kSetSelectionEndCommand, intptr_t(offset + kEditorOrigin + find_.size()));
    if (view->m_hWnd)
        ::UpdateWindow(view->m_hWnd);
    // In a notecard the box spans the characters at both ends of the selection, so a long text
    // scrolls to the occurrence. In a chart it is the whole object.
    VRect box;
    if (notecard) {
        imgPort* port = view->AcquirePort();
        const VRect a = editor->GetCharRect(port, editor->SelectionStart());
        const VRect b = editor->GetCharRect(port, editor->SelectionEnd());
        if (port)
            view->ReleasePort(port);
        box = VRect(std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                    std::max(a.right, b.right));
    } else if (const OVObjectRecord* record = drawing->GetObject(place.object)) {
        box = record->bounds;
    }
    ScrollIntoView(*view, box);
    return view;
}

void FindCmd::ScrollIntoView(OVWindow& view, const VRect& box)
{
    if (!view.m_hWnd)
        return;
    RECT client;
    ::GetClientRect(view.m_hWnd, &client);
    // The client area is converted to document coordinates, the units of the box, so that the two
    // can be compared at any zoom.
    const VRect visible = view.ConvertRect(
        VRect(int16_t(client.top), int16_t(client.left), int16_t(client.bottom), int16_t(client.right)),
        VModalityHost::kClient, VModalityHost::kDocument);
    // A box that is wholly visible causes no scrolling, so the view does not jump between
    // occurrences close together.
    if (box.top >= visible.top && box.left >= visible.left && box.bottom <= visible.bottom &&
        box.right <= visible.right)
        return;
    // The sums are formed before the narrowing to 16 bits: 30000 and 32000 give 31000, although
    // their sum would not fit.
    const VPoint centre(int16_t((box.top + box.bottom) / 2), int16_t((box.left + box.right) / 2));
    if (auto* chart = dynamic_cast<OVChartWindow*>(&view)) {
        chart->CenterOn(centre, chart->GetZoom());
        return;
    }
    const POINT at = view.DocumentToDevice(centre);
    // Half the client size is taken off to put the point in the middle: device point (900, 700) in
    // a 400 by 300 client area scrolls to (700, 550).
    view.ScrollToDevicePoint(POINT{at.x - client.right / 2, at.y - client.bottom / 2});
}

// ---- Undo and Redo --------------------------------------------------------------------------

bool FindCmd::Undo(VCommandTarget*)
{
    return Swap();
}

bool FindCmd::Redo(VCommandTarget*)
{
    return Swap();
}

// Exchanges each saved text with the one in its field, so one call undoes and the next redoes.
// There is one entry for a field, so their order does not matter. An entry that fails makes the
// answer false, but the others are still exchanged.
bool FindCmd::Swap()
{
    VDBAccess* fields = document_ ? document_->GetFieldsDatabase() : nullptr;
    if (!fields)
        return false;
    bool all = true;
    for (Replacement& entry : replacements_) {
        OVDrawing* drawing = document_->GetDrawing(entry.drawing);
        const OVObjectRecord* record = drawing ? drawing->GetObject(entry.object) : nullptr;
        if (!record || !record->fieldsRecord) {
            all = false;
            continue;
        }
        // An editor open on the field would write the other text back.
        std::vector<NoteCardWindow*> restart;
        drawing->ForEachWindow([&](OVDrawingWindow* window) {
            auto* view = dynamic_cast<OVWindow*>(window);
            if (!view || !view->IsTextEditing() || view->GetEditObject() != entry.object ||
                view->GetEditField() != entry.field)
                return;
            view->CancelTextEdit();
            if (auto* notecard = dynamic_cast<NoteCardWindow*>(view))
                restart.push_back(notecard);
        });
        // The present text must be read before SetField overwrites it, because it becomes the
        // entry's saved text for the next call.
        std::vector<uint8_t> current;
        try {
            current.resize(fields->GetFieldLength(record->fieldsRecord, uint32_t(entry.field)));
        } catch (const std::bad_alloc&) {
            all = false;
            continue;
        }
        if (!current.empty())
            fields->GetField(record->fieldsRecord, uint32_t(entry.field), current.data(), uint32_t(current.size()));
        // A zero answer counts as a failure only when there was something to store; for an empty
        // saved text it is accepted.
        if (fields->SetField(record->fieldsRecord, uint32_t(entry.field), entry.saved.data(),
                             uint32_t(entry.saved.size())) == 0 &&
            !entry.saved.empty()) {
            all = false;
            continue;
        }
        // Swapped only after the store has succeeded, so a failed entry still holds the text it
        // was meant to bring back.
        entry.saved.swap(current);
        for (NoteCardWindow* notecard : restart)
            notecard->StartEditing();
    }
    document_->InvalidateAllViews();
    return all;
}
