// The one place through which the program calls on other programs: the
// help viewer (WinHelp), the shell's "open" of a document or web page, the
// start of a program by its command line, and its beeps. A test installs handlers that record the call and answer
// it, so no test starts a help viewer or a browser.
#pragma once

#include <windows.h>

#include <functional>

class ShellSeam {
public:
    // As WinHelpA (named so the system's macros leave it alone): true when the viewer took the request.
    using WinHelpHandler = std::function<BOOL(HWND owner, const char* path, UINT command, ULONG_PTR data)>;
    static BOOL Help(HWND owner, const char* path, UINT command, ULONG_PTR data);
    static WinHelpHandler SetWinHelpHandler(WinHelpHandler handler);

    // As ShellExecuteA: a result above 32 means success.
    using ShellExecuteHandler =
        std::function<INT_PTR(HWND owner, const char* verb, const char* file, const char* parameters, int show)>;
    static INT_PTR Execute(HWND owner, const char* verb, const char* file, const char* parameters, int show);
    static ShellExecuteHandler SetShellExecuteHandler(ShellExecuteHandler handler);

    // As WinExec: a result above 31 means success.
    using WinExecHandler = std::function<UINT(const char* commandLine, UINT show)>;
    static UINT RunProgram(const char* commandLine, UINT show);
    static WinExecHandler SetWinExecHandler(WinExecHandler handler);

    // As MessageBeep.
    using BeepHandler = std::function<void(UINT type)>;
    static void Beep(UINT type);
    static BeepHandler SetBeepHandler(BeepHandler handler);
};
