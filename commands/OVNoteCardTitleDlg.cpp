/*
 * Edits the notecard title of the first selected symbol, which is kept as a field of the symbol's
 * record in the document's fields database. OnInitDialog notes the symbol and shows what ReadTitle
 * finds; OnOK writes through StoreTitle and then refreshes an open notecard view. The two static
 * methods work on any document and object, without a dialog.
 */
#include "commands/OVNoteCardTitleDlg.h"

#include "framework/AfxMessageBox.h"
#include "framework/CFrameWnd.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVObjectFilter.h"
#include "model/VDBAccess.h"
#include "shell/HelpTopics.h"
#include "view/NoteCardWindow.h"
#include "view/OVWindow.h"

#include <algorithm>
#include <cstring>

OVNoteCardTitleDlg::OVNoteCardTitleDlg(OVWindow* view)
    : CDialog(kTemplateId, view ? view->GetParentFrame() : nullptr), view_(view)
{
}

std::string OVNoteCardTitleDlg::ReadTitle(OVDocument& document, int32_t number, OVObjectId object)
{
    OVDrawing* drawing = document.GetDrawing(number);
    const OVObjectRecord* record = drawing ? drawing->GetObject(object) : nullptr;
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeyNoteCardTitle);
    // A symbol without a fields record, or a document without a title field, reads as an empty
    // title.
    if (!record || !fields || !record->fieldsRecord || field <= 0)
        return "";
    char bytes[kMaxTitle] = {};
    const uint32_t read = fields->GetField(record->fieldsRecord, uint32_t(field), bytes, sizeof bytes);
    const size_t length = std::min<size_t>(read, sizeof bytes);
    // The stored bytes may fill the buffer without a terminator, so the search for one stops at
    // the number of bytes read.
    return std::string(bytes, strnlen(bytes, length));
}

bool OVNoteCardTitleDlg::StoreTitle(OVDocument& document, int32_t number, OVObjectId object, const std::string& title)
{
    OVDrawing* drawing = document.GetDrawing(number);
    OVObjectRecord* record = drawing ? drawing->GetObject(object) : nullptr;
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeyNoteCardTitle);
    if (!record || !fields || field <= 0)
        return false;
    // A symbol gets its fields record only when a title is first stored.
    if (!record->fieldsRecord) {
        const uint32_t made = fields->NewRecord();
        // The object is looked up again, so the pointer written through is one obtained after the
        // new record was made.
        record = document.GetDrawing(number)->GetObject(object);
        if (!made || !record)
            return false;
        record->fieldsRecord = made;
    }
    const std::string text = title.substr(0, kMaxTitle);
    // The terminator is stored too, so a title of full length takes one byte more than ReadTitle
    // fetches; its bounded search copes with that.
    fields->SetField(record->fieldsRecord, uint32_t(field), text.c_str(), uint32_t(text.size() + 1));
    return true;
}

bool OVNoteCardTitleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(AfxLoadString(kCaption).c_str());
    ::SetDlgItemTextA(m_hWnd, kPromptText, AfxLoadString(kPrompt).c_str());
    ::SendDlgItemMessageA(m_hWnd, kTitleEdit, EM_LIMITTEXT, kMaxTitle, 0);
    OVDocument* document = view_ ? view_->GetOVDocument() : nullptr;
    OVDrawing* drawing = view_ ? view_->GetDrawing() : nullptr;
    // Kept for OnOK, so the title goes to this symbol even if the selection changes meanwhile.
    object_ = drawing ? drawing->FirstObject(kFilterSelection) : 0;
    if (document && object_)
        ::SetDlgItemTextA(m_hWnd, kTitleEdit, ReadTitle(*document, view_->GetDrawingNumber(), object_).c_str());
    return true;
}

void OVNoteCardTitleDlg::OnOK()
{
    OVDocument* document = view_ ? view_->GetOVDocument() : nullptr;
    // With no symbol to title, OK just closes.
    if (!document || !object_) {
        EndDialog(IDOK);
        return;
    }
    char title[kMaxTitle + 1] = {};
    ::GetDlgItemTextA(m_hWnd, kTitleEdit, title, sizeof title);
    // An empty title is refused and the dialog stays open.
    if (title[0] == '\0')
        return;
    const int32_t drawing = view_->GetDrawingNumber();
    // The document counts as modified only when the title was really stored.
    if (StoreTitle(*document, drawing, object_, title))
        document->SetModifiedFlag(true);
    // EndDialog only marks a modal dialog for closing, so the members used below are still valid.
    EndDialog(IDOK);
    // An open notecard view of the symbol comes back with the new title.
    if (NoteCardWindow* open = NoteCardWindow::FindNotecardView(document->GetDrawing(drawing), object_))
        open->ShowRetitled(title);
}

LRESULT OVNoteCardTitleDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        ShowHelpTopic(kHelpTopic);
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
