// The modeless Printing dialog of File > Print: what is printed, where, and
// the page; its Cancel sets the print job's user-abort flag, which ends the
// job after the current page.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

class OVPrintingDlg {
public:
    static constexpr int kTemplateId = 30722;
    enum : int { kTitleItem = 201, kSpareItem = 202, kPlaceItem = 203, kPageItem = 204 };

    OVPrintingDlg() = default;
    ~OVPrintingDlg();
    OVPrintingDlg(const OVPrintingDlg&) = delete;
    OVPrintingDlg& operator=(const OVPrintingDlg&) = delete;

    // Makes the dialog (not shown) with `parent`; the user-abort flag is
    // cleared. False when it could not be made.
    bool Create(HWND parent);
    void Destroy();
    HWND Window() const { return window_; }
    void SetItemText(int id, const std::string& text);
    void Show();
    void Update();
    // Puts a page's label into item 204 and updates the dialog. Pages can
    // come faster than anyone reads them, and each label costs the dialog a
    // repaint: after the first, a label is shown only when a twentieth of a
    // second has passed since the last one shown.
    void ShowPageLabel(const std::string& label);

    // The Printing dialog that is open, null for none.
    static OVPrintingDlg* Current() { return current_; }

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    bool labelShown_ = false;
    std::chrono::steady_clock::time_point labelTime_;
    static OVPrintingDlg* current_;
};
