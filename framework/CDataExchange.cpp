/*
 * Moves each value between one control and one member, in the direction m_bSaveAndValidate gives,
 * and checks values on the way back. The DDX functions call PrepareCtrl first, which leaves their
 * control in lastControl_. A DDV check has no control of its own, so it must directly follow the
 * DDX call for the same value. A value that does not parse or pass is named in a message by
 * Report, and Fail then throws, which skips the rest of the exchange.
 */
#include "framework/CDataExchange.h"

#include "framework/AfxMessageBox.h"
#include "framework/CWnd.h"
#include "framework/FrameworkIds.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The length asked for first is only an upper bound, so the text is cut to the count the copy
// returns. A missing control reads as empty text.
std::string ControlText(HWND control)
{
    int length = ::GetWindowTextLengthA(control);
    std::string text(size_t(length) + 1, '\0');
    length = ::GetWindowTextA(control, &text[0], length + 1);
    text.resize(size_t(length > 0 ? length : 0));
    return text;
}

void Report(UINT textId, const std::string& first = std::string(), const std::string& second = std::string())
{
    std::string text = AfxLoadString(textId);
    // Only the first %1 and the first %2 are filled, and a mark the string lacks is skipped.
    // Limits of 1 and 99 put "1" and "99" in their places.
    for (const auto& [mark, value] : {std::pair<const char*, std::string>{"%1", first}, {"%2", second}}) {
        size_t at = text.find(mark);
        if (at != std::string::npos)
            text.replace(at, 2, value);
    }
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

HWND CDataExchange::PrepareCtrl(int id)
{
    lastControl_ = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    return lastControl_;
}

void CDataExchange::Fail()
{
    // Callers show their message before this, so the focus is set after the box has closed. The
    // selection covers the whole text of an edit control, and typing replaces it.
    if (m_bSaveAndValidate && lastControl_) {
        ::SetFocus(lastControl_);
        ::SendMessageA(lastControl_, EM_SETSEL, 0, -1);
    }
    throw Failure();
}

void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = ControlText(control);
    else
        ::SetWindowTextA(control, value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowTextA(control, std::to_string(value).c_str());
        return;
    }
    std::string text = ControlText(control);
    const char* start = text.c_str();
    while (*start == ' ')
        ++start;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    long parsed = std::strtol(start, &end, 10);
    while (end && *end == ' ')
        ++end;
    // Refuses text without digits, anything but spaces after the number, and values outside int:
    // "12 " gives 12, while "12x" and an empty text fail. The member then keeps its old value.
    if (end == start || !end || *end || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
        Report(AFX_IDP_PARSE_INT);
        dx->Fail();
    }
    value = int(parsed);
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = int(::SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(control, BM_SETCHECK, WPARAM(value), 0);
}

void DDX_Radio(CDataExchange* dx, int firstId, int& value)
{
    HWND control = dx->PrepareCtrl(firstId);
    if (dx->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    // Walks the siblings in tab order and counts from 0, so the group's buttons must follow one
    // another. The first button carries WS_GROUP itself and is exempt from the stop below. Filling
    // with value 1 checks the second button and clears the others; -1 clears them all.
    for (HWND button = control; button; button = ::GetWindow(button, GW_HWNDNEXT), ++index) {
        if (button != control && (::GetWindowLongA(button, GWL_STYLE) & WS_GROUP))
            break; // the next group starts
        if (dx->m_bSaveAndValidate) {
            if (::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = int(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, CB_SETCURSEL, WPARAM(value), 0);
}

// Both limits are allowed values. The member was already written by the DDX call, so it holds the
// refused value when this fails.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum)
{
    if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    Report(AFX_IDP_PARSE_INT_RANGE, std::to_string(minimum), std::to_string(maximum));
    dx->Fail();
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maximum)
{
    if (!dx->m_bSaveAndValidate) {
        // The last control prepared is the one the text went into.
        return;
    }
    // Counts bytes, not characters of a multibyte code page. With a maximum of 8, a text of 8
    // passes and one of 9 fails.
    if (int(value.size()) <= maximum)
        return;
    Report(AFX_IDP_PARSE_STRING_SIZE, std::to_string(maximum));
    dx->Fail();
}
