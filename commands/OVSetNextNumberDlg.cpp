/*
 * Edits a drawing's next symbol number and its step, and provides text helpers that OVRenumberDlg
 * uses too. On opening, NumberText turns the stored values into text; on OK, EditText and
 * ReadValue turn the text back into values, and RefuseEdit handles the first one that fails. The
 * drawing is changed only after both values have been read.
 */
#include "commands/OVSetNextNumberDlg.h"

#include "commands/RefusalBeep.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "view/OVWindow.h"

OVSetNextNumberDlg::OVSetNextNumberDlg(OVWindow* view)
    : CDialog(kTemplateId, view), view_(view), drawing_(view ? view->GetDrawingNumber() : 0)
{
}

std::string OVSetNextNumberDlg::NumberText(const OVValue& value)
{
    char buffer[OVValue::kFormatSize];
    value.Format(buffer);
    std::string text = buffer;
    // The value's text leaves a number's sign out.
    const bool plain = value.GetKind() == OVValue::kDecimal || value.GetKind() == OVValue::kPercent;
    // A decimal -5 whose text came out as 5 is shown as -5; zero gets no sign, and a text that
    // already holds a minus is left alone.
    if (plain && value.Number().IsNegative() && !value.Number().IsZero() && text.find('-') == std::string::npos)
        text.insert(text.begin(), '-');
    return text;
}

bool OVSetNextNumberDlg::ReadValue(const char* text, const OVValue& current, OVValue* out)
{
    // Parse starts from a copy that carries the current value's kind. A parse that succeeds but
    // leaves an error value is refused as well.
    OVValue copy = current;
    const bool read = current.GetKind() == OVValue::kDecimal ? copy.ParseDecimal(text) : copy.Parse(text);
    if (!read || copy.IsError())
        return false;
    *out = copy;
    return true;
}

std::string OVSetNextNumberDlg::EditText(HWND dialog, int id)
{
    char buffer[kMaxText + 1] = {};
    ::GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

void OVSetNextNumberDlg::RefuseEdit(HWND dialog, int id)
{
    RefusalBeep();
    HWND edit = ::GetDlgItem(dialog, id);
    ::SetFocus(edit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
}

bool OVSetNextNumberDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    OVDocument* document = view_ ? view_->GetOVDocument() : nullptr;
    OVDrawing* drawing = document ? document->GetDrawing(drawing_) : nullptr;
    for (int id : {kNextEdit, kStepEdit})
        ::SendDlgItemMessageA(m_hWnd, id, EM_LIMITTEXT, kMaxText, 0);
    if (drawing) {
        ::SetDlgItemTextA(m_hWnd, kNextEdit, NumberText(drawing->GetNextNumber()).c_str());
        ::SetDlgItemTextA(m_hWnd, kStepEdit, NumberText(drawing->GetNumberStep()).c_str());
    }
    return true;
}

void OVSetNextNumberDlg::OnOK()
{
    OVDocument* document = view_ ? view_->GetOVDocument() : nullptr;
    OVDrawing* drawing = document ? document->GetDrawing(drawing_) : nullptr;
    // Without a drawing there is nowhere to store the numbers, so OK ends as a cancel.
    if (!drawing) {
        EndDialog(IDCANCEL);
        return;
    }
    OVValue next, step;
    if (!ReadValue(EditText(m_hWnd, kNextEdit).c_str(), drawing->GetNextNumber(), &next)) {
        RefuseEdit(m_hWnd, kNextEdit);
        return;
    }
    if (!ReadValue(EditText(m_hWnd, kStepEdit).c_str(), drawing->GetNumberStep(), &step)) {
        RefuseEdit(m_hWnd, kStepEdit);
        return;
    }
    drawing->SetNextNumber(next);
    drawing->SetNumberStep(step);
    // Not undoable, but the document has to be saved with it.
    view_->SetModified(true);
    EndDialog(IDOK);
}
