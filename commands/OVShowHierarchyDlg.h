// The Show Hierarchy dialog: every drawing of a document, as a tree that
// follows the lower levels (children in the stacking order of the symbols
// that own them, the whole tree expanded) or as an alphabetical list of
// titles. OK or a double click opens the chosen drawing. In pick-end mode it
// chooses the end drawing of an off-page connector; its Cancel drops the
// document's pending link.
#pragma once

#include "framework/CDialog.h"

#include <commctrl.h>

#include <cstdint>
#include <vector>

class OVDocument;
class OVWindow;

class OVShowHierarchyDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 279;
    static constexpr int kList = 1052;
    static constexpr int kViewCombo = 1053;
    static constexpr int kTree = 1054;
    static constexpr int kPickEndPrompt = 1065;
    static constexpr int kHelpTopic = 21;
    static constexpr UINT kHierarchicalText = 35476;
    static constexpr UINT kAlphabeticalText = 35477;

    enum Mode { kNormal = 0, kPickEnd = 1 };

    OVShowHierarchyDlg(OVWindow* view, int mode);

    // The drawing OK opened, 0 before or without one.
    int32_t GetChosenDrawing() const { return chosen_; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Fill();
    void ShowView(int index);
    int32_t SelectedDrawing() const;

    OVWindow* view_;
    OVDocument* document_;
    int32_t drawing_;
    int mode_;
    int32_t chosen_ = 0;
    HTREEITEM currentTreeItem_ = nullptr;
    int currentListItem_ = -1;
};
