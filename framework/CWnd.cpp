/*
 * Ties window handles to CWnd objects and turns window messages into calls on them. AfxWndProc
 * looks the object up in the handle map, or binds the one CreateEx left in t_windowBeingMade when
 * a new window's first message comes, and passes the message to WindowProc. There the class's
 * message map goes first, then the virtual handlers; Default sends the current message on to the
 * system's procedure or, for a subclassed window, to its former one. WM_NCDESTROY ends the tie:
 * the object is unbound and PostNcDestroy may delete it.
 */
#include "framework/CWnd.h"

#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"
#include "framework/FrameworkIds.h"

#include <cstdio>
#include <unordered_map>

namespace {

std::unordered_map<HWND, CWnd*>& HandleMap()
{
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// The object whose window is being made on this thread: the first message
// of the new window binds it (WM_GETMINMAXINFO comes before WM_NCCREATE).
thread_local CWnd* t_windowBeingMade = nullptr;

// Records what update handlers say without touching the menu: the state a
// command has when it is about to be performed.
class ProbeCmdUI : public CCmdUI {
public:
    bool enabled = true;
    void Enable(bool on) override
    {
        enabled = on;
        m_bEnableChanged = true;
    }
    void SetCheck(int) override {}
    void SetText(const char*) override {}
};

} // namespace

IMPLEMENT_RUNTIME_CLASS(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (m_hWnd) {
        // The object goes before its window: the window stays, unbound.
        HWND window = m_hWnd;
        // A subclassed window gets its former procedure back. A window of the framework's own
        // class keeps AfxWndProc, which then finds no object for it and falls back to
        // DefWindowProcA.
        if (superProc_ && ::IsWindow(window))
            UnsubclassWindow();
        Unbind();
    }
    // Otherwise the next new window would be bound to a dead object.
    if (t_windowBeingMade == this)
        t_windowBeingMade = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    if (!window)
        return nullptr;
    auto found = HandleMap().find(window);
    return found == HandleMap().end() ? nullptr : found->second;
}

void CWnd::Bind(HWND window)
{
    m_hWnd = window;
    HandleMap()[window] = this;
}

void CWnd::Unbind()
{
    if (m_hWnd) {
        auto found = HandleMap().find(m_hWnd);
        // The entry is left alone when another object has since been bound to the handle.
        if (found != HandleMap().end() && found->second == this)
            HandleMap().erase(found);
    }
    m_hWnd = nullptr;
}

const char* CWnd::RegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    static std::unordered_map<std::string, std::string> registered;
    char name[96];
    // The name is made of all four settings, so equal requests share a class and different ones do
    // not collide.
    std::snprintf(name, sizeof name, "Orvanta:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    auto found = registered.find(name);
    if (found != registered.end())
        return found->second.c_str();
    WNDCLASSA windowClass = {};
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = AfxWndProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = background;
    windowClass.hIcon = icon;
    windowClass.lpszClassName = name;
    if (!::RegisterClassA(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;
    // The text stays valid: entries are not removed, and an unordered_map does not move them when
    // it grows.
    return registered.emplace(name, name).first->second.c_str();
}

void CWnd::BindNextWindowTo(CWnd* window) { t_windowBeingMade = window; }

// Overrides may change cs before the window is made; answering false stops CreateEx. A system
// colour given as a class brush is its index plus one.
bool CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                        reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return cs.lpszClass != nullptr;
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, void* param)
{
    CREATESTRUCTA cs = {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = title;
    cs.style = LONG(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.hInstance = ::GetModuleHandleA(nullptr);
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs))
        return false;

    // CreateWindowExA sends messages before it returns, so the object is bound on the first of
    // them and OnCreate already has m_hWnd.
    t_windowBeingMade = this;
    HWND window = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx,
                                    cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Still set when AfxWndProc saw no message, as with a class of another procedure; left so, it
    // would catch the next window made.
    if (t_windowBeingMade == this)
        t_windowBeingMade = nullptr;
    if (!window) {
        // The window may have been bound and destroyed again (OnCreate
        // answered -1); nothing of it is left.
        return false;
    }
    if (!m_hWnd)
        Bind(window); // a class of another procedure: bind it now
    return true;
}

// Only records the pair; the window's messages keep going to the procedure it has, unlike after
// SubclassWindow.
bool CWnd::Attach(HWND window)
{
    if (!window || m_hWnd || FromHandlePermanent(window))
        return false;
    Bind(window);
    return true;
}

HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    Unbind();
    return window;
}

bool CWnd::SubclassWindow(HWND window)
{
    if (!window || m_hWnd || FromHandlePermanent(window))
        return false;
    // Bound before the procedure is swapped, so the first message through AfxWndProc finds its
    // object.
    Bind(window);
    superProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    return true;
}

HWND CWnd::UnsubclassWindow()
{
    HWND window = m_hWnd;
    if (window && superProc_)
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(superProc_));
    superProc_ = nullptr;
    Unbind();
    return window;
}

bool CWnd::SubclassDlgItem(int id, CWnd* parent)
{
    return parent && SubclassWindow(::GetDlgItem(parent->m_hWnd, id));
}

bool CWnd::DestroyWindow()
{
    return m_hWnd && ::DestroyWindow(m_hWnd);
}

CWnd* CWnd::GetParent() const
{
    return FromHandlePermanent(::GetParent(m_hWnd));
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // Starts at the parent, so a frame does not answer itself. Windows without an object are
    // passed over, since dynamic_cast of null is null.
    for (HWND window = ::GetParent(m_hWnd); window; window = ::GetParent(window))
        if (auto* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(window)))
            return frame;
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* top = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
    for (CFrameWnd* frame = GetParentFrame(); frame; frame = frame->GetParentFrame())
        top = frame;
    return top;
}

std::string CWnd::GetWindowText() const
{
    int length = ::GetWindowTextLengthA(m_hWnd);
    // One more for the terminating zero. The reported length can exceed the real one, so the text
    // is cut to what was copied.
    std::string text(size_t(length) + 1, '\0');
    length = ::GetWindowTextA(m_hWnd, &text[0], length + 1);
    text.resize(size_t(length > 0 ? length : 0));
    return text;
}

void CWnd::SetWindowText(const char* text)
{
    // Setting the same text again would repaint the caption for nothing.
    if (GetWindowText() != (text ? text : ""))
        ::SetWindowTextA(m_hWnd, text ? text : "");
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (superProc_)
        return ::CallWindowProcA(superProc_, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Sends the message with its original parameters, whatever the handler was passed. The result
    // is kept for WindowProc, since handlers such as OnPaint return nothing.
    current_.defaultResult = DefWindowProc(current_.message, current_.wParam, current_.lParam);
    return current_.defaultResult;
}

bool CWnd::PreTranslateMessage(MSG*) { return false; }

void CWnd::UpdateMenuItems(HMENU popup, CCmdTarget* target, bool disableIfNoHandler)
{
    CCmdUI::UpdatePass pass;
    CCmdUI state;
    state.m_hMenu = popup;
    int count = ::GetMenuItemCount(popup);
    for (int index = 0; index < count; ++index) {
        UINT id = ::GetMenuItemID(popup, index);
        if (id == 0 || id == UINT(-1))
            continue; // separators and submenus
        if (id >= AFX_IDM_FIRST_MDICHILD)
            continue; // the Window menu's list of document windows is the MDI client's
        state.m_nID = id;
        state.m_nIndex = UINT(index);
        state.m_nIndexMax = UINT(count);
        state.DoUpdate(target, disableIfNoHandler);
        // A handler may have put items in or taken them out (recent files).
        int newCount = ::GetMenuItemCount(popup);
        // Keeps the place: when the item at index 2 of 5 turns into four, the count is 8, index
        // becomes 5, and the loop goes on at 6, the item after them.
        index += newCount - count;
        count = newCount;
    }
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    // lParam holds the control's handle, and is 0 for menus, accelerators and commands the program
    // sends itself, as CWinApp does for printing.
    if (lParam != 0 && code != BN_CLICKED)
        return false; // a control notification other than a click
    if (lParam == 0) {
        // A menu item or accelerator: one whose command became disabled
        // meanwhile is not performed.
        ProbeCmdUI probe;
        // Asks the same update handlers that grey the menu. A disabled command is answered with
        // true, so WindowProc does no more with it.
        probe.m_nID = id;
        probe.DoUpdate(this, true);
        if (!probe.enabled)
            return true;
    }
    return OnCmdMsg(id, CmdCode::Command, nullptr);
}

void CWnd::DrawItem(DRAWITEMSTRUCT*) {}

int CWnd::OnCreate(CREATESTRUCTA*) { return int(Default()); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
// The default for WM_CLOSE destroys the window, so an override that leaves out this call keeps it
// open.
void CWnd::OnClose() { Default(); }
void CWnd::OnSetFocus(HWND) { Default(); }
bool CWnd::OnEraseBkgnd(HDC) { return Default() != 0; }
void CWnd::OnHScroll(UINT, UINT, HWND) { Default(); }
void CWnd::OnVScroll(UINT, UINT, HWND) { Default(); }

void CWnd::OnInitMenuPopup(HMENU popup, UINT, bool systemMenu)
{
    Default();
    if (!systemMenu)
        UpdateMenuItems(popup, this, true);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A message sent from within a handler comes back here before that handler has finished.
    // Saving and restoring current_ lets a Default() after the nested call still send the outer
    // message.
    CurrentMessage saved = current_;
    current_ = CurrentMessage{message, wParam, lParam, 0};
    LRESULT result = 0;
    if (GetMessageMap()->DispatchMessage(*this, message, wParam, lParam, result)) {
        current_ = saved;
        return result;
    }
    switch (message) {
    case WM_CREATE:
        result = OnCreate(reinterpret_cast<CREATESTRUCTA*>(lParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        result = Default();
        break;
    case WM_PAINT:
        OnPaint();
        // What Default answered, or 0 when the override painted without calling it.
        result = current_.defaultResult;
        break;
    case WM_SIZE:
        OnSize(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam)));
        result = current_.defaultResult;
        break;
    case WM_CLOSE:
        OnClose();
        result = 0;
        break;
    case WM_SETFOCUS:
        OnSetFocus(reinterpret_cast<HWND>(wParam));
        result = 0;
        break;
    case WM_ERASEBKGND:
        result = OnEraseBkgnd(reinterpret_cast<HDC>(wParam)) ? 1 : 0;
        break;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        result = 0;
        break;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        result = 0;
        break;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam) != 0);
        result = 0;
        break;
    case WM_COMMAND:
        result = OnCommand(wParam, lParam) ? 0 : Default();
        break;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // The owner gets this message, so it is passed to the control that wants drawing. For a
        // menu hwndItem is a menu handle, not a window, and is not looked up.
        CWnd* control = item && item->CtlType != ODT_MENU ? FromHandlePermanent(item->hwndItem) : nullptr;
        if (control) {
            control->DrawItem(item);
            result = TRUE;
        } else {
            result = Default();
        }
        break;
    }
    default:
        result = Default();
        break;
    }
    current_ = saved;
    return result;
}

LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (!object && t_windowBeingMade) {
        object = t_windowBeingMade;
        // Cleared at once, so windows made while this one handles its messages are not bound to
        // the same object.
        t_windowBeingMade = nullptr;
        object->Bind(window);
    }
    if (!object)
        return ::DefWindowProcA(window, message, wParam, lParam);
    // Nothing may unwind through the system's dispatch.
    try {
        LRESULT result = object->WindowProc(message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            // This is the window's last message. Unsubclassing and unbinding come before
            // PostNcDestroy, which may delete the object, as CView's does; nothing here touches it
            // afterwards.
            if (object->superProc_)
                object->UnsubclassWindow();
            object->Unbind();
            object->PostNcDestroy();
        }
        return result;
    } catch (...) {
        if (message == WM_NCDESTROY) {
            object->Unbind();
            return 0;
        }
        // A message whose handler threw gets the default handling instead.
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}
