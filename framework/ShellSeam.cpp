/*
 * Passes each request for help, a shell open, a program start or a beep to its installed handler,
 * or to the Windows call when that handler is empty. The four handlers are independent, so one can
 * be replaced while the others stay real.
 */
#include "framework/ShellSeam.h"

#include <shellapi.h>

#include <utility>

namespace {
struct Handlers {
    ShellSeam::WinHelpHandler winHelp;
    ShellSeam::ShellExecuteHandler shellExecute;
    ShellSeam::WinExecHandler winExec;
    ShellSeam::BeepHandler beep;
};

Handlers& Installed()
{
    static Handlers handlers;
    return handlers;
}
} // namespace

BOOL ShellSeam::Help(HWND owner, const char* path, UINT command, ULONG_PTR data)
{
    if (Installed().winHelp)
        return Installed().winHelp(owner, path, command, data);
    return ::WinHelpA(owner, path, command, data);
}

ShellSeam::WinHelpHandler ShellSeam::SetWinHelpHandler(WinHelpHandler handler)
{
    // The old handler is moved out to the caller, who can install it again later; an empty one
    // brings back WinHelpA.
    return std::exchange(Installed().winHelp, std::move(handler));
}

INT_PTR ShellSeam::Execute(HWND owner, const char* verb, const char* file, const char* parameters, int show)
{
    if (Installed().shellExecute)
        return Installed().shellExecute(owner, verb, file, parameters, show);
    // ShellExecuteA types its status as an HINSTANCE, so it is cast to a number that can be
    // compared with 32. The null leaves the working directory at the current one.
    return reinterpret_cast<INT_PTR>(::ShellExecuteA(owner, verb, file, parameters, nullptr, show));
}

ShellSeam::ShellExecuteHandler ShellSeam::SetShellExecuteHandler(ShellExecuteHandler handler)
{
    return std::exchange(Installed().shellExecute, std::move(handler));
}

UINT ShellSeam::RunProgram(const char* commandLine, UINT show)
{
    if (Installed().winExec)
        return Installed().winExec(commandLine, show);
    return ::WinExec(commandLine, show);
}

ShellSeam::WinExecHandler ShellSeam::SetWinExecHandler(WinExecHandler handler)
{
    return std::exchange(Installed().winExec, std::move(handler));
}

void ShellSeam::Beep(UINT type)
{
    if (Installed().beep)
        Installed().beep(type);
    else
        ::MessageBeep(type);
}

ShellSeam::BeepHandler ShellSeam::SetBeepHandler(BeepHandler handler)
{
    return std::exchange(Installed().beep, std::move(handler));
}
