// A window of the framework: a C++ object bound to one HWND. The binding is
// kept in one handle map; a window made by the framework is bound before
// its first message arrives. WindowProc offers each message to the message
// map, then to the virtual On... handlers; WM_COMMAND becomes OnCmdMsg,
// WM_INITMENUPOPUP the update of the popup's items.
#pragma once

#include "framework/CCmdTarget.h"

#include <windows.h>

#include <string>

class CFrameWnd;

class CWnd : public CCmdTarget {
    DECLARE_RUNTIME_CLASS(CWnd)
    DECLARE_MESSAGE_MAP()

public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    // The object bound to `window`, or null when the framework made none.
    static CWnd* FromHandlePermanent(HWND window);

    // A window class of the framework's window procedure, registered once
    // per combination; answers its name.
    static const char* RegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                        HICON icon = nullptr);

    // Makes the window (after PreCreateWindow may change the parameters)
    // and binds it. False when it could not be made.
    bool CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, void* param = nullptr);
    virtual bool PreCreateWindow(CREATESTRUCTA& cs);

    // Binds a window to this object without taking over its procedure
    // (dialogs, whose procedure calls the object); Detach lets it go.
    bool Attach(HWND window);
    HWND Detach();

    // Binds an existing window (a control, the MDI client) to this object,
    // routing its messages through the framework; Unsubclass gives it back.
    bool SubclassWindow(HWND window);
    HWND UnsubclassWindow();
    bool SubclassDlgItem(int id, CWnd* parent);

    virtual bool DestroyWindow();

    CWnd* GetParent() const;
    // The frame that holds this window (not itself), null when there is none.
    CFrameWnd* GetParentFrame() const;
    // The top-level frame: for an MDI child, the main frame.
    CFrameWnd* GetTopLevelFrame() const;
    std::string GetWindowText() const;
    void SetWindowText(const char* text);
    void Invalidate(bool erase = true) { ::InvalidateRect(m_hWnd, nullptr, erase); }

    // The framework's window procedure for objects of this class.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called by the message loop before a message is dispatched: true when
    // this window used it up (an accelerator, a dialog key).
    virtual bool PreTranslateMessage(MSG* message);
    // A command (menu, accelerator, control notification).
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    // Sets the items of a popup that is about to open from their commands'
    // update handlers; items nobody handles are disabled.
    void UpdateMenuItems(HMENU popup, CCmdTarget* target, bool disableIfNoHandler);

    // The object's last call, after WM_NCDESTROY: frames and views delete
    // themselves here.
    virtual void PostNcDestroy() {}

    // Owner-drawn controls draw themselves when their parent is asked to.
    virtual void DrawItem(DRAWITEMSTRUCT* item);

protected:
    virtual int OnCreate(CREATESTRUCTA* cs);
    virtual void OnDestroy() {}
    virtual void OnPaint();
    virtual void OnSize(UINT type, int width, int height);
    virtual void OnClose();
    virtual void OnSetFocus(HWND oldWindow);
    virtual bool OnEraseBkgnd(HDC dc);
    virtual void OnHScroll(UINT code, UINT position, HWND scrollBar);
    virtual void OnVScroll(UINT code, UINT position, HWND scrollBar);
    virtual void OnInitMenuPopup(HMENU popup, UINT index, bool systemMenu);
    // The default procedure for the message being handled now; the base
    // On... handlers call it.
    LRESULT Default();
    // The next window made on this thread binds to `window` (for windows
    // made by a message, as MDI children are).
    static void BindNextWindowTo(CWnd* window);

private:
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    void Bind(HWND window);
    void Unbind();
    WNDPROC superProc_ = nullptr;
    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        LRESULT defaultResult = 0;
    };
    CurrentMessage current_;
};

LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
