// The program itself, started headless: it makes its main window and ends
// with exit code 0 when the window is asked to close.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// Carries the wanted process id into the window enumeration and the window found back out; `found`
// stays null until there is a match.
struct Search {
    DWORD process;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match. Process and title are both tested,
// since another running copy could show the same title and the process may own other top-level
// windows.
BOOL CALLBACK FindMainWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    char title[64] = "";
    ::GetWindowTextA(window, title, sizeof title);
    if (process == search->process && std::string(title).rfind("Orvanta 5.50", 0) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Strips the file name, then one folder: C:\out\tests\all.exe gives C:\out\tests, then
// C:\out\orvanta.exe.
std::string ProgramPath()
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    folder.resize(folder.find_last_of('\\'));
    // The tests are built into tests\ beside the program.
    return folder.substr(0, folder.find_last_of('\\')) + "\\orvanta.exe";
}

TEST(HeadlessProgram, StartsWithItsWindowAndExitsWithZeroOnClose)
{
    std::string program = ProgramPath();
    ASSERT_NE(::GetFileAttributesA(program.c_str()), INVALID_FILE_ATTRIBUTES) << program;
    // Quoted because the path may contain spaces.
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // The command line is passed as a writable buffer, as CreateProcess requires.
    ASSERT_TRUE(::CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &process));

    Search search = {process.dwProcessId, nullptr};
    // Polls for up to 20 seconds. The unsigned difference stays right even when the tick count
    // wraps round.
    for (DWORD start = ::GetTickCount(); !search.found && ::GetTickCount() - start < 20000;) {
        ::EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            ::Sleep(100);
    }
    EXPECT_TRUE(search.found) << "no main window";
    if (search.found)
        ::PostMessageA(search.found, WM_CLOSE, 0, 0);

    // On a timeout the process is ended by force, so no stray program outlives the test.
    DWORD waited = ::WaitForSingleObject(process.hProcess, 20000);
    if (waited != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 99);
        ::WaitForSingleObject(process.hProcess, 5000);
        ADD_FAILURE() << "the program did not end after WM_CLOSE";
    } else {
        // Starts as a failure, so a failed query cannot pass for exit code 0.
        DWORD exitCode = 1;
        ::GetExitCodeProcess(process.hProcess, &exitCode);
        EXPECT_EQ(exitCode, 0u);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

} // namespace
