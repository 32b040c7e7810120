// The user-interface state of one command: a menu item or a bar's button.
// An update handler enables, checks or renames it; DoUpdate asks the route
// of a target and disables a command that nobody handles.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class CCmdTarget;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    // A menu item: the menu and the item's position in it; m_nIndexMax is
    // the menu's item count, which a handler that adds items raises.
    HMENU m_hMenu = nullptr;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    // A control (a bar's button or a dialog item) instead of a menu item.
    HWND m_hOther = nullptr;
    bool m_bEnableChanged = false;

    virtual void Enable(bool on = true);
    // 0 unchecked, 1 checked, 2 indeterminate (buttons only).
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(bool on = true) { SetCheck(on ? 1 : 0); }
    virtual void SetText(const char* text);

    // Asks `target`'s route for the state; with `disableIfNoHandler`, a
    // command that no object of the route handles is disabled. True when an
    // update handler answered.
    bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);

    // The update pass of the bars at idle time or of a menu's items: while
    // one runs, update handlers only read, so what they read of a document
    // may be kept for the rest of the pass. Passes nest; the outermost one
    // counts.
    class UpdatePass {
    public:
        UpdatePass();
        ~UpdatePass();
        UpdatePass(const UpdatePass&) = delete;
        UpdatePass& operator=(const UpdatePass&) = delete;
    };
    // The number of the pass now running, new for each pass; 0 outside one.
    static uint32_t CurrentUpdatePass();
};
