// Data exchange between a dialog's controls and the members of its object:
// with m_bSaveAndValidate false the controls are filled from the members,
// with it true the members are read back and checked. A value that does not
// pass is said in a message, its control gets the focus and the exchange
// stops (UpdateData answers false).
#pragma once

#include <windows.h>

#include <string>

class CWnd;

class CDataExchange {
public:
    struct Failure {};

    CDataExchange(CWnd* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CWnd* m_pDlgWnd;
    bool m_bSaveAndValidate;

    // The control `id`, remembered as the one a failure points at.
    HWND PrepareCtrl(int id);
    // Reports nothing: gives the last control the focus and stops the exchange.
    [[noreturn]] void Fail();

private:
    HWND lastControl_ = nullptr;
};

void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The radio group that starts at `firstId`: the index of the checked one,
// -1 for none.
void DDX_Radio(CDataExchange* dx, int firstId, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& value);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maximum);
