// A tool tip: the small pop-up window that names the tool under the mouse.
// It holds one tool at a time, placed and shown by its owner (a tracking
// tip), so that when it shows does not depend on where the system thinks
// the cursor is. The window goes with the object.
#pragma once

#include <windows.h>

#include <string>

class CToolTipCtrl {
public:
    // What a window answers for the tool under a point: the window, the
    // tool's id, its rectangle in the window's client coordinates and the
    // text of its tip.
    struct Tool {
        HWND window = nullptr;
        UINT_PTR id = 0;
        RECT rect = {0, 0, 0, 0};
        std::string text;
    };

    CToolTipCtrl() = default;
    ~CToolTipCtrl();
    CToolTipCtrl(const CToolTipCtrl&) = delete;
    CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

    // Makes the tip window, owned by `owner`'s top-level window.
    bool Create(HWND owner);
    void DestroyWindow();
    HWND GetSafeHwnd() const { return window_; }

    // The tool the tip names from now on (hidden until shown).
    bool SetTool(const Tool& tool);
    // Shows the tool's tip with its top-left corner at a screen point.
    void Show(POINT screen);
    void Hide();
    bool IsShown() const;
    // The tool the control holds, with its text, as the control answers.
    bool GetTool(Tool* tool) const;

private:
    bool AddTool(const Tool& tool);

    HWND window_ = nullptr;
    Tool tool_;
    bool hasTool_ = false;
};
