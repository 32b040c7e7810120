// The one place through which the program shows message boxes (and, as they
// arrive, modal dialogs, common dialogs and tracked pop-up menus). In the
// program it shows the real thing; a test installs a handler that records the
// request and answers it, so nothing ever blocks.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <string>

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string caption;
    std::string text;
    UINT style = 0;
};

class ModalSeam {
public:
    using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

    // Shows a message box owned by `owner` and answers the button chosen
    // (IDOK, IDCANCEL, IDYES, ...).
    static int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);

    // Installs a handler that answers every message box instead of the
    // system; an empty handler restores the real message box. Answers the
    // handler that was installed before.
    static MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

    // The print common dialog: `dialog` is filled in and answered as
    // PrintDlgA does (TRUE for OK; FALSE for Cancel or an error, which the
    // handler reports through SetLastPrintDialogError). The real dialog runs
    // when no handler is installed.
    using PrintDialogHandler = std::function<BOOL(PRINTDLGA& dialog)>;
    static BOOL RunPrintDialog(PRINTDLGA& dialog);
    static PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler);
    // The common-dialog error of the last print dialog (CommDlgExtendedError).
    static DWORD LastPrintDialogError();
    static void SetLastPrintDialogError(DWORD error);
};
