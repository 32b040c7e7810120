// The Symbols menu's notecard commands of the chart view: Create (or Open)
// Notecard and Delete Notecard, and the notecard badge's double click.
#include "view/OVChartWindow.h"

#include "commands/OVNoteCardTitleDlg.h"
#include "framework/AfxMessageBox.h"
#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVObjectFilter.h"
#include "model/VDBAccess.h"
#include "resources/resource.h"
#include "symbols/OVShapeArray.h"
#include "symbols/SymbolKindRules.h"
#include "symbols/SymbolManager.h"
#include "text/OVStyledText.h"
#include "view/NoteCardWindow.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Notecard titles hold this many characters.
constexpr size_t kTitleLength = 32;

// By default the notecard title dialog, on the symbol selected.
bool AskWithTitleDialog(OVChartWindow& view, OVObjectId)
{
    // The symbol passed in is not used, as the dialog is built on the view. Leaving it by anything
    // but OK counts as a refusal, which makes OpenNotecard stop.
    OVNoteCardTitleDlg dialog(&view);
    return dialog.DoModal() == IDOK;
}

// One asker serves the whole program, and it starts as the title dialog. The reference lets
// SetNotecardTitleAsker exchange it in place.
OVChartWindow::NotecardTitleAsker& InstalledAsker()
{
    static OVChartWindow::NotecardTitleAsker asker = &AskWithTitleDialog;
    return asker;
}

// Gives 0 for a missing database, a record without fields or a key without a field, as well as for
// an empty field. Callers can thus read 0 as "no notecard" or "no title" without checking the
// parts themselves.
uint32_t FieldLength(OVDocument& document, const OVObjectRecord& record, int key)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(key);
    if (!fields || !record.fieldsRecord || field <= 0)
        return 0;
    return fields->GetFieldLength(record.fieldsRecord, uint32_t(field));
}

// Works in two steps: the stored bytes of the styled text are read whole, then the characters are
// taken out of them. A read that returns fewer bytes than the field's length gives an empty
// string, not part of the text.
std::string PlainText(OVDocument& document, const OVObjectRecord& record)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const uint32_t field = uint32_t(document.GetDataKeyField(kKeySymbolText));
    const uint32_t length = FieldLength(document, record, kKeySymbolText);
    if (length == 0)
        return "";
    std::vector<uint8_t> bytes(length);
    if (fields->GetField(record.fieldsRecord, field, bytes.data(), length) != length)
        return "";
    // The character buffer is as long as the styled data, and count tells how much of it was
    // filled, so the string is built from the count and needs no terminating zero.
    std::vector<char> characters(length);
    const uint32_t count = StyledTextCharacters(bytes.data(), length, characters.data(), length);
    return std::string(characters.data(), count);
}

// The title a new notecard gets from its symbol or its drawing.
std::string ProposedTitle(OVDocument& document, OVDrawing& drawing, const OVObjectRecord& record)
{
    const OVDocDefaults* defaults = document.GetDefaults();
    if (!defaults || !defaults->notecardTitledFromSymbol)
        return drawing.GetTitle().substr(0, kTitleLength);
    std::string title = PlainText(document, record);
    // The editor keeps a line break in front of every text.
    if (!title.empty() && title[0] == '\n')
        title.erase(0, 1);
    // An empty text falls back to the shape's name, and an empty name to a fixed string from the
    // resources.
    if (title.empty() && document.GetShapeArray())
        title = document.GetShapeArray()->GetShapeName(record.kind);
    if (title.empty())
        title = AfxLoadString(IDS_PRIMITIVE_DRAWING);
    // Replaces characters one for one, so the length stays the same: "Box", a line break and "2"
    // become "Box 2". The cast compares the byte 0xE9 as 233, which turns it into a space too.
    for (char& c : title)
        if (uint8_t(c) < 33 || uint8_t(c) > 127)
            c = ' ';
    return title.substr(0, kTitleLength);
}

} // namespace

// Returns the asker that was installed before, so a caller can put it back. An empty asker makes
// OpenNotecard keep the proposed title without a question.
OVChartWindow::NotecardTitleAsker OVChartWindow::SetNotecardTitleAsker(NotecardTitleAsker asker)
{
    return std::exchange(InstalledAsker(), std::move(asker));
}

void OVChartWindow::AddNotecardHandlers(MessageMap& map)
{
    map.OnCommand(kCreateNotecardCommand, &OVChartWindow::OnCreateNotecard);
    map.OnUpdate(kCreateNotecardCommand, &OVChartWindow::OnUpdateCreateNotecard);
    map.OnCommand(kDeleteNotecardCommand, &OVChartWindow::OnDeleteNotecard);
    map.OnUpdate(kDeleteNotecardCommand, &OVChartWindow::OnUpdateDeleteNotecard);
}

// The same item creates or opens: its text follows from the length of the notecard field. While
// the item is disabled its text is left as it was.
void OVChartWindow::OnUpdateCreateNotecard(CCmdUI* ui)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVObjectRecord* record =
        drawing && drawing->CountSelected() == 1 ? drawing->GetObject(drawing->FirstObject(kFilterSelection)) : nullptr;
    if (!document || !record || IsShapeEditing() || IsMasterPage() || !CanHaveNotecard(record->kind)) {
        ui->Enable(false);
        return;
    }
    ui->Enable(true);
    const bool hasNote = FieldLength(*document, *record, kKeyNoteCard) > 0;
    ui->SetText(AfxLoadString(hasNote ? IDS_OPEN_NOTECARD : IDS_CREATE_NOTECARD).c_str());
}

// With nothing selected the id is 0, which OpenNotecard refuses by returning false.
void OVChartWindow::OnCreateNotecard()
{
    OVDrawing* drawing = GetDrawing();
    OpenNotecard(drawing ? drawing->FirstObject(kFilterSelection) : 0);
}

// Goes from the cheapest case to the fullest: an open view is brought forward, a missing title is
// proposed and stored, and then a view is made. False means that no notecard is shown.
bool OVChartWindow::OpenNotecard(OVObjectId symbol)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    OVObjectRecord* record = drawing && symbol ? drawing->GetObject(symbol) : nullptr;
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    if (!record || !fields)
        return false;
    if (NoteCardWindow* open = NoteCardWindow::FindNotecardView(drawing, symbol)) {
        if (CFrameWnd* frame = open->GetParentFrame())
            frame->ActivateFrame(SW_RESTORE);
        return true;
    }
    if (FieldLength(*document, *record, kKeyNoteCardTitle) == 0) {
        const std::string title = ProposedTitle(*document, *drawing, *record);
        const int32_t titleField = document->GetDataKeyField(kKeyNoteCardTitle);
        // The size includes the terminating zero, so a title of 32 characters takes 33 bytes and
        // even an empty one leaves a length of 1. That keeps a stored title from being taken for a
        // missing one the next time.
        if (titleField <= 0 || !record->fieldsRecord ||
            fields->SetField(record->fieldsRecord, uint32_t(titleField), title.c_str(), uint32_t(title.size() + 1)) == 0)
            return false;
        // The proposal is already stored when the question is asked, so the title dialog can find
        // it in the symbol's fields. A refusal ends here, before a view is made.
        const OVDocDefaults* defaults = document->GetDefaults();
        if (defaults && defaults->askNotecardTitle && InstalledAsker() && !InstalledAsker()(*this, symbol))
            return false;
    }
    NoteCardWindow* view = NoteCardWindow::CreateNotecardView(document);
    return view && view->ShowNotecard(document, drawing->GetNumber(), symbol);
}

void OVChartWindow::OnUpdateDeleteNotecard(CCmdUI* ui)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVObjectRecord* record =
        drawing && drawing->CountSelected() == 1 ? drawing->GetObject(drawing->FirstObject(kFilterSelection)) : nullptr;
    // The order matters: document and record are tested before FieldLength dereferences them.
    ui->Enable(document && record && !IsShapeEditing() && !IsMasterPage() &&
               FieldLength(*document, *record, kKeyNoteCard) > 0);
}

void OVChartWindow::OnDeleteNotecard()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    const int32_t noteField = document ? document->GetDataKeyField(kKeyNoteCard) : 0;
    if (!drawing || !fields || noteField <= 0)
        return;
    const std::string text = AfxLoadString(IDS_DELETE_NOTECARD_ASK);
    const std::string caption = AfxLoadString(IDS_DELETE_NOTECARD);
    // Asked before anything is changed, and once for the whole selection, which the loop below
    // then walks through.
    if (ModalSeam::ShowMessageBox(OVDocument::MainWindow(), text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) ==
        IDNO)
        return;
    for (OVObjectId id = drawing->FirstObject(kFilterSelection); id != 0; id = drawing->NextObject(id, kFilterSelection)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        SymbolManager* manager = drawing->GetObjectManager(id);
        if (!record || !manager)
            break;
        VRect bounds;
        // The bounds are read before the field is changed. When the manager cannot give them, the
        // notecard is still deleted and just the repaint is skipped.
        const bool known = manager->GetBounds(drawing->GetNumber(), id, &bounds);
        // Null data of length 0 empties the field, after which FieldLength gives 0 and the menu
        // offers Create again. The title field is left alone, so a notecard made later for this
        // symbol keeps its title and raises no question.
        if (record->fieldsRecord)
            fields->SetField(record->fieldsRecord, uint32_t(noteField), nullptr, 0);
        // An open view of the notecard would write its old text back.
        if (NoteCardWindow* open = NoteCardWindow::FindNotecardView(drawing, id))
            open->RestartOnEmptyNotecard();
        if (known)
            drawing->InvalidateWindows(&bounds);
    }
}
