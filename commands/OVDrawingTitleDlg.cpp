#include "commands/OVDrawingTitleDlg.h"

#include "framework/ModalSeam.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "resources/resource.h"

namespace {

constexpr size_t kMaxTitleLength = 256;

} // namespace

OVDrawingTitleDlg::OVDrawingTitleDlg(OVDocument* document, int32_t drawing, HWND parent, int* accepted)
    : document_(document), drawing_(drawing), parent_(parent), accepted_(accepted)
{
    if (accepted_)
        *accepted_ = 0;
}

INT_PTR OVDrawingTitleDlg::DoModal()
{
    OVDrawing* drawing = document_ ? document_->GetDrawing(drawing_) : nullptr;
    if (!drawing)
        return -1;
    DialogRequest request;
    request.owner = parent_;
    request.templateId = IDD_DRAWING_TITLE;
    request.texts[IDC_DRAWING_TITLE_EDIT] = drawing->GetTitle();
    const INT_PTR result = ModalSeam::RunDialog(request);
    if (result == IDOK) {
        std::string title = request.texts[IDC_DRAWING_TITLE_EDIT];
        if (title.size() > kMaxTitleLength)
            title.resize(kMaxTitleLength);
        document_->SetModifiedFlag(true);
        drawing->SetTitle(title.c_str());
        if (accepted_)
            *accepted_ = 1;
    }
    return result;
}
