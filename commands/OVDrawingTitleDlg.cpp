/*
 * Loads a drawing's title into an edit field and writes it back on OK, looking the drawing up by
 * number both times, so one removed in between is simply skipped. The caller learns the outcome
 * through the optional flag.
 */
#include "commands/OVDrawingTitleDlg.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "shell/HelpTopics.h"

#include <vector>

OVDrawingTitleDlg::OVDrawingTitleDlg(OVDocument* document, int32_t drawing, HWND parent, int* accepted)
    : CDialog(kTemplateId, CWnd::FromHandlePermanent(parent)), document_(document), drawing_(drawing),
      accepted_(accepted)
{
    // Cleared at construction, so Cancel needs no code of its own; the flag must outlive the
    // dialog.
    if (accepted_)
        *accepted_ = 0;
}

bool OVDrawingTitleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, kTitleEdit, EM_LIMITTEXT, kMaxTitle, 0);
    if (OVDrawing* drawing = document_ ? document_->GetDrawing(drawing_) : nullptr)
        ::SetDlgItemTextA(m_hWnd, kTitleEdit, drawing->GetTitle().c_str());
    return true;
}

void OVDrawingTitleDlg::OnOK()
{
    if (OVDrawing* drawing = document_ ? document_->GetDrawing(drawing_) : nullptr) {
        document_->SetModifiedFlag(true);
        // The extra byte holds the terminator of a title of full length.
        std::vector<char> title(kMaxTitle + 1, '\0');
        ::GetDlgItemTextA(m_hWnd, kTitleEdit, title.data(), kMaxTitle + 1);
        drawing->SetTitle(title.data());
    }
    if (accepted_)
        *accepted_ = 1;
    CDialog::OnOK();
}

LRESULT OVDrawingTitleDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        ShowHelpTopic(kHelpTopic);
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
