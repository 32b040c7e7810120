/*
 * Shows a document's drawings in a tree and in a list box, one of them visible at a time, and
 * opens the chosen drawing. Fill loads both controls from the root drawing down, storing the
 * drawing number as item data, and notes where the view's own drawing sits so that OnInitDialog
 * can select it in both. SelectedDrawing reads the number back from the control the combo box has
 * chosen, and OnOK checks it against the document. Double clicks in either control go through the
 * same OnOK.
 */
#include "commands/OVShowHierarchyDlg.h"

#include "framework/AfxMessageBox.h"
#include "framework/CFrameWnd.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVObjectFilter.h"
#include "shell/HelpTopics.h"
#include "view/OVWindow.h"

#include <deque>

namespace {

// A drawing waiting to be added and the tree item it goes under; TVI_ROOT is the parent of the top
// drawing.
struct WorkEntry {
    int32_t drawing;
    HTREEITEM parent;
};

} // namespace

OVShowHierarchyDlg::OVShowHierarchyDlg(OVWindow* view, int mode)
    : CDialog(kTemplateId, view ? view->GetParentFrame() : nullptr), view_(view),
      document_(view ? view->GetOVDocument() : nullptr), drawing_(view ? view->GetDrawingNumber() : 0), mode_(mode)
{
    // The template's tree control needs its window class before the dialog is made.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
}

bool OVShowHierarchyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (document_)
        SetWindowText(document_->GetTitle().c_str());
    HWND combo = GetDlgItem(kViewCombo);
    for (UINT text : {kHierarchicalText, kAlphabeticalText})
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AfxLoadString(text).c_str()));
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    ::ShowWindow(GetDlgItem(kList), SW_HIDE);
    ::ShowWindow(GetDlgItem(kTree), SW_SHOW);
    // Fill sets currentTreeItem_ and currentListItem_, so the selections below must follow it.
    // They stay null and -1 when the view's drawing was not reached.
    Fill();
    if (currentTreeItem_)
        ::SendDlgItemMessageA(m_hWnd, kTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(currentTreeItem_));
    if (currentListItem_ >= 0)
        ::SendDlgItemMessageA(m_hWnd, kList, LB_SETCURSEL, WPARAM(currentListItem_), 0);
    if (mode_ == kNormal)
        ::ShowWindow(GetDlgItem(kPickEndPrompt), SW_HIDE);
    return true;
}

void OVShowHierarchyDlg::Fill()
{
    const int32_t top = document_ ? document_->GetRootDrawing() : 0;
    // Returns before redraw is switched off, leaving both controls empty but still painting.
    if (!top || !document_->GetDrawing(top))
        return;
    HWND tree = GetDlgItem(kTree);
    HWND list = GetDlgItem(kList);
    ::SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    HTREEITEM currentTree = nullptr;
    // The queue is worked from the front, so drawings are added level by level and a parent's item
    // exists before its children need it. If the top drawing leads to 2 and 3, and 2 leads to 4,
    // the order is top, 2, 3, 4.
    std::deque<WorkEntry> work{{top, TVI_ROOT}};
    std::vector<std::pair<int32_t, std::string>> listed;
    while (!work.empty()) {
        const WorkEntry entry = work.front();
        work.pop_front();
        OVDrawing* drawing = document_->GetDrawing(entry.drawing);
        if (!drawing)
            continue;
        const std::string title = drawing->GetTitle();
        listed.emplace_back(entry.drawing, title);

        TVINSERTSTRUCTA insert = {};
        insert.hParent = entry.parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
        // The tree copies the text on insertion, so title need only live for this pass; the cast
        // is there because the structure takes a non-const pointer.
        insert.item.pszText = const_cast<char*>(title.c_str());
        insert.item.lParam = LPARAM(entry.drawing);
        // Inserted expanded: the whole tree shows when the dialog opens.
        insert.item.state = TVIS_EXPANDED;
        insert.item.stateMask = TVIS_EXPANDED;
        const HTREEITEM item = reinterpret_cast<HTREEITEM>(
            ::SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        if (entry.drawing == drawing_)
            currentTree = item;
        // An item without children cannot be expanded, so the parent is expanded once a child is
        // beneath it.
        if (entry.parent != TVI_ROOT)
            ::SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(entry.parent));

        for (OVObjectId id = drawing->FirstObject(kFilterAllListed); id != 0;
             id = drawing->NextObject(id, kFilterAllListed)) {
            const OVObjectRecord* record = drawing->GetObject(id);
            // An object whose lower drawing is the one it sits on is passed over; queuing it would
            // add the same drawing again on every pass.
            if (record && record->lowerDrawing && record->lowerDrawing != entry.drawing)
                work.push_back({record->lowerDrawing, item});
            if (work.size() > 100000)
                break; // a damaged hierarchy that loops is not followed for ever
        }
    }
    for (const auto& [number, title] : listed) {
        // The number is attached at the index just returned, which is only sure to hold until the
        // next insert.
        const LRESULT index = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
        if (index < 0)
            continue;
        ::SendMessageA(list, LB_SETITEMDATA, WPARAM(index), LPARAM(number));
    }
    // Sorted inserts move earlier items: the current drawing's place is found at the end.
    const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (::SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0) == LRESULT(drawing_)) {
            currentListItem_ = int(i);
            break;
        }
    currentTreeItem_ = currentTree;
    ::SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
}

void OVShowHierarchyDlg::ShowView(int index)
{
    // Index 1 is the list; other values, CB_ERR included, show the tree. SelectedDrawing makes the
    // same test, so it reads the control that is on view.
    if (index == 1) {
        ::ShowWindow(GetDlgItem(kList), SW_SHOW);
        ::ShowWindow(GetDlgItem(kTree), SW_HIDE);
        return;
    }
    ::ShowWindow(GetDlgItem(kTree), SW_SHOW);
    ::ShowWindow(GetDlgItem(kList), SW_HIDE);
    ::SetFocus(GetDlgItem(kTree));
}

int32_t OVShowHierarchyDlg::SelectedDrawing() const
{
    if (::SendDlgItemMessageA(m_hWnd, kViewCombo, CB_GETCURSEL, 0, 0) == 1) {
        const LRESULT index = ::SendDlgItemMessageA(m_hWnd, kList, LB_GETCURSEL, 0, 0);
        // 0 stands for no selection, here and in the tree branch, and OnOK takes it as no choice.
        return index < 0 ? 0 : int32_t(::SendDlgItemMessageA(m_hWnd, kList, LB_GETITEMDATA, WPARAM(index), 0));
    }
    HWND tree = GetDlgItem(kTree);
    const auto item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item)
        return 0;
    TVITEMA data = {};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    if (!::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)))
        return 0;
    return int32_t(data.lParam);
}

void OVShowHierarchyDlg::OnOK()
{
    const int32_t number = SelectedDrawing();
    OVDrawing* drawing = number && document_ ? document_->GetDrawing(number) : nullptr;
    // With nothing selected, or a number the document has no drawing for, the dialog stays open
    // and chosen_ is unchanged.
    if (!drawing)
        return;
    chosen_ = number;
    EndDialog(IDOK);
    HWND frame = nullptr;
    drawing->ShowWindow(&frame);
}

void OVShowHierarchyDlg::OnCancel()
{
    // Cancelling in normal mode leaves the document's pending link alone.
    if (mode_ == kPickEnd && document_)
        document_->DiscardPendingLink();
    CDialog::OnCancel();
}

LRESULT OVShowHierarchyDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HELP:
        ShowHelpTopic(kHelpTopic);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kViewCombo && HIWORD(wParam) == CBN_SELCHANGE) {
            ShowView(int(::SendDlgItemMessageA(m_hWnd, kViewCombo, CB_GETCURSEL, 0, 0)));
            return TRUE;
        }
        if (LOWORD(wParam) == kList && HIWORD(wParam) == LBN_DBLCLK) {
            OnOK();
            return TRUE;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == UINT_PTR(kTree) && header->code == UINT(NM_DBLCLK)) {
            OnOK();
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
