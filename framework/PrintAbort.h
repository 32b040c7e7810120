// The abort procedure of the print jobs and the user-abort flag that a
// Printing dialog's Cancel sets. Between pages the procedure pumps the
// application's queue, so the Printing dialog is served while the main
// window is disabled. A WM_QUIT it takes is not lost: the job posts it
// again when it ends (PrintJobScope).
#pragma once

#include <windows.h>

class PrintAbort {
public:
    static void ClearUserAbort();
    static void SetUserAbort();
    static bool UserAbort();

    // Pumps the waiting messages while the user has not cancelled; FALSE
    // when the user cancelled or the application is quitting.
    static BOOL CALLBACK Proc(HDC dc, int error);

    // A WM_QUIT taken by the pump (its exit code), posted again by RepostQuit.
    static bool QuitTaken();
    static void RepostQuit();
};

// One print job's hold on the program: the abort procedure installed on the
// printer device context, the main window disabled, the user-abort flag
// cleared. On leaving scope the main window is enabled again and a WM_QUIT
// the job's pumping took is posted again.
class PrintJobScope {
public:
    explicit PrintJobScope(HDC printerDC);
    ~PrintJobScope();
    PrintJobScope(const PrintJobScope&) = delete;
    PrintJobScope& operator=(const PrintJobScope&) = delete;

private:
    HWND mainWindow_;
};
