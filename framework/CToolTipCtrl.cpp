/*
 * Shows a single tip at a place the caller chooses, instead of leaving it to the mouse. Create
 * makes the control, SetTool gives it its one tool, and Show and Hide switch the tip on and off. A
 * flag records whether the control holds a tool, and the stored copy supplies the window and id by
 * which the control finds it again.
 */
#include "framework/CToolTipCtrl.h"

#include <commctrl.h>

#include <vector>

namespace {

// The window and id together name a tool to the control.
TOOLINFOA ToolRecord(HWND window, UINT_PTR id)
{
    TOOLINFOA info = {};
    info.cbSize = sizeof info;
    info.hwnd = window;
    info.uId = id;
    return info;
}

} // namespace

CToolTipCtrl::~CToolTipCtrl() { DestroyWindow(); }

bool CToolTipCtrl::Create(HWND owner)
{
    // A second call keeps the existing window and ignores the new owner.
    if (window_)
        return true;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    window_ = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                ::GetModuleHandleA(nullptr), nullptr);
    hasTool_ = false;
    return window_ != nullptr;
}

void CToolTipCtrl::DestroyWindow()
{
    // The tip goes with its owner's window; a handle already gone is left.
    if (window_ && ::IsWindow(window_))
        ::DestroyWindow(window_);
    window_ = nullptr;
    hasTool_ = false;
}

bool CToolTipCtrl::AddTool(const Tool& tool)
{
    TOOLINFOA info = ToolRecord(tool.window, tool.id);
    // Tracking makes the tip appear only on request, and absolute puts it exactly at the point
    // given.
    info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    info.rect = tool.rect;
    // The control keeps its own copy of the text.
    std::vector<char> text(tool.text.begin(), tool.text.end());
    // The record wants a writable, terminated string, so the text is copied.
    text.push_back('\0');
    info.lpszText = text.data();
    return ::SendMessageA(window_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

bool CToolTipCtrl::SetTool(const Tool& tool)
{
    if (!window_)
        return false;
    // This must come before the old tool is removed, since Hide needs its record.
    Hide();
    if (hasTool_) {
        TOOLINFOA old = ToolRecord(tool_.window, tool_.id);
        ::SendMessageA(window_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&old));
        // Cleared at once, so that if adding the new tool fails, Show and Hide do nothing.
        hasTool_ = false;
    }
    if (!AddTool(tool))
        return false;
    tool_ = tool;
    hasTool_ = true;
    return true;
}

void CToolTipCtrl::Show(POINT screen)
{
    if (!window_ || !hasTool_ || tool_.text.empty())
        return;
    TOOLINFOA info = ToolRecord(tool_.window, tool_.id);
    ::SendMessageA(window_, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x, screen.y));
    ::SendMessageA(window_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::Hide()
{
    if (!window_ || !hasTool_)
        return;
    TOOLINFOA info = ToolRecord(tool_.window, tool_.id);
    ::SendMessageA(window_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
}

bool CToolTipCtrl::IsShown() const { return window_ && ::IsWindowVisible(window_); }

// Reads the tool back from the control itself, not from the stored copy.
bool CToolTipCtrl::GetTool(Tool* tool) const
{
    if (!window_ || !tool)
        return false;
    // The control copies at most 80 characters of the text into a buffer.
    char text[1024] = {};
    TOOLINFOA info = ToolRecord(nullptr, 0);
    info.lpszText = text;
    if (!::SendMessageA(window_, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&info)))
        return false;
    // Set again, so the text lands in this buffer whatever the enumeration left in the pointer.
    info.lpszText = text;
    ::SendMessageA(window_, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    tool->window = info.hwnd;
    tool->id = info.uId;
    tool->rect = info.rect;
    tool->text = text;
    return true;
}
