/*
 * Edits the title and category of one shape drawing. OnInitDialog gathers the distinct categories
 * of the document's shapes into the combo box, and OnOK writes the title and hands the category
 * text to StoreCategory. A category lives in a document block whose handle is kept in the
 * drawing's shapeCategory, with 0 standing for the default. Because allocating a block can move
 * drawings, a drawing pointer has to be fetched again after AllocBlock or StoreCategory.
 */
#include "commands/OVShapeNameDlg.h"

#include "framework/AfxMessageBox.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "resources/resource.h"
#include "shell/HelpTopics.h"
#include "shell/OVApp.h"
#include "symbols/OVShapeArray.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kMaxText = 256;

std::string CategoryText(OVDocument& document, const OVDrawing& drawing)
{
    // The text is copied while the block is locked, and only a successful lock is undone; handle 0
    // or a failed lock gives an empty string.
    const char* text = drawing.shapeCategory ? static_cast<const char*>(document.LockBlock(drawing.shapeCategory)) : nullptr;
    std::string result = text ? text : "";
    if (text)
        document.UnlockBlock(drawing.shapeCategory);
    return result;
}

std::string LimitedItemText(HWND window, int id)
{
    std::vector<char> text(kMaxText + 1, '\0');
    ::GetDlgItemTextA(window, id, text.data(), kMaxText + 1);
    return text.data();
}

} // namespace

OVShapeNameDlg::OVShapeNameDlg(OVDocument* document, int32_t drawing, HWND parent, int* accepted)
    : CDialog(kTemplateId, CWnd::FromHandlePermanent(parent)), document_(document), drawing_(drawing),
      accepted_(accepted)
{
    if (accepted_)
        *accepted_ = 0;
}

void OVShapeNameDlg::StoreCategory(OVDocument& document, int32_t number, const std::string& category)
{
    OVDrawing* drawing = document.GetDrawing(number);
    if (!drawing)
        return;
    if (drawing->shapeCategory)
        document.FreeBlock(drawing->shapeCategory);
    // The handle is cleared as soon as its block is freed, so an early return or a failed
    // allocation leaves the default category and not a freed handle.
    drawing->shapeCategory = 0;
    // The comparison is exact: a text that differs from the default only in case is stored.
    if (category.empty() || category == AfxLoadString(IDS_SHAPE_DEFAULT_CATEGORY))
        return;
    const OVDocument::BlockHandle block = document.AllocBlock(uint32_t(category.size() + 1));
    drawing = document.GetDrawing(number); // the store may have grown
    // The drawing receives the handle only once the text is in the block. If the drawing is gone
    // after the allocation, the block is freed, as nothing would refer to it.
    if (char* copy = block ? static_cast<char*>(document.LockBlock(block)) : nullptr) {
        std::memcpy(copy, category.c_str(), category.size() + 1);
        document.UnlockBlock(block);
        if (drawing)
            drawing->shapeCategory = block;
        else
            document.FreeBlock(block);
    }
}

bool OVShapeNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    OVDrawing* drawing = document_ ? document_->GetDrawing(drawing_) : nullptr;
    HWND combo = GetDlgItem(kCategoryCombo);
    ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_LIMITTEXT, kMaxText - 1, 0);
    if (!drawing)
        return true;
    ::SetDlgItemTextA(m_hWnd, kNameEdit, drawing->GetTitle().c_str());
    const std::string fallback = AfxLoadString(IDS_SHAPE_DEFAULT_CATEGORY);
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fallback.c_str()));
    const std::string own = CategoryText(*document_, *drawing);
    if (OVShapeArray* shapes = document_->GetShapeArray()) {
        // Positions in the shape array run from 1 to the count inclusive.
        for (uint32_t position = 1; position <= shapes->GetCount(); ++position) {
            OVDrawing* shape = shapes->GetShapeDrawing(shapes->GetShapeAt(position));
            const std::string category = shape ? CategoryText(*document_, *shape) : std::string();
            if (category.empty())
                continue;
            // The combo's own search ignores case: only an exact duplicate is left out.
            bool present = false;
            const LRESULT count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count && !present; ++i) {
                // The length leaves out the terminator, hence the extra byte; a negative error
                // result gives an empty text.
                const LRESULT length = ::SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(i), 0);
                std::vector<char> text(size_t(length > 0 ? length : 0) + 1, '\0');
                ::SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
                present = category == text.data();
            }
            if (!present)
                ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(category.c_str()));
        }
    }
    const std::string shown = own.empty() ? fallback : own;
    // This search ignores case, so an own category of "arrows" can select a listed "Arrows".
    // Setting the window text afterwards brings back the exact spelling.
    const LRESULT index = ::SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(shown.c_str()));
    if (index != CB_ERR)
        ::SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
    ::SetWindowTextA(combo, shown.c_str());
    return true;
}

void OVShapeNameDlg::OnOK()
{
    OVDrawing* drawing = document_ ? document_->GetDrawing(drawing_) : nullptr;
    if (drawing) {
        document_->SetModifiedFlag(true);
        const std::string name = LimitedItemText(m_hWnd, kNameEdit);
        // An empty name leaves the old title in place.
        if (!name.empty())
            drawing->SetTitle(name.c_str());
        drawing->InvalidateAllWindows();
        // This comes last because it may move the drawing, and the pointer is not used after it.
        StoreCategory(*document_, drawing_, LimitedItemText(m_hWnd, kCategoryCombo));
    }
    if (accepted_)
        *accepted_ = 1;
    CDialog::OnOK();
}

LRESULT OVShapeNameDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        ShowHelpTopic(kHelpTopic);
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
