/*
 * Makes the system's combo box as a child window and binds it to the object; the other methods
 * each send one message to m_hWnd, so they need a bound control first.
 */
#include "framework/CComboBox.h"

IMPLEMENT_RUNTIME_CLASS(CComboBox, CWnd)

bool CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (m_hWnd || !parent || !parent->m_hWnd)
        return false;
    // For the drop-down styles the rectangle's height includes the opened list, not just the
    // field. The control id travels in the menu argument, as for other child windows.
    HWND window = ::CreateWindowExA(0, "COMBOBOX", nullptr, style | WS_CHILD, rect.left, rect.top,
                                    rect.right - rect.left, rect.bottom - rect.top, parent->m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ::GetModuleHandleA(nullptr),
                                    nullptr);
    if (!window)
        return false;
    // An unbound control is destroyed again, so a false result leaves no stray window in the
    // parent.
    if (!SubclassWindow(window)) {
        ::DestroyWindow(window);
        return false;
    }
    return true;
}

int CComboBox::AddString(const char* text)
{
    // In a sorted list the returned index is where the item landed, which need not be the end.
    return int(::SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int CComboBox::GetCount() const { return int(::SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return int(::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)); }
int CComboBox::SetCurSel(int index) { return int(::SendMessageA(m_hWnd, CB_SETCURSEL, WPARAM(index), 0)); }

int CComboBox::SetItemHeight(int index, UINT height)
{
    return int(::SendMessageA(m_hWnd, CB_SETITEMHEIGHT, WPARAM(index), LPARAM(height)));
}

int CComboBox::GetItemHeight(int index) const
{
    return int(::SendMessageA(m_hWnd, CB_GETITEMHEIGHT, WPARAM(index), 0));
}

bool CComboBox::GetDroppedState() const { return ::SendMessageA(m_hWnd, CB_GETDROPPEDSTATE, 0, 0) != 0; }
