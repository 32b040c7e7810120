// The program's application object started in the test's own process, with
// a profile file and documents in the test's own folder.
#pragma once

#include "framework/AfxProfile.h"
#include "shell/OVApp.h"
#include "support/TempFolder.h"

#include <memory>
#include <string>

class ShellProgram {
public:
    // Writes `profile` lines ("section|key|value") before the start.
    ShellProgram();
    ~ShellProgram();

    TempFolder folder;
    std::unique_ptr<OVApp> app;

    void WriteProfile(const char* section, const char* key, const char* value);
    // InitApplication and InitInstance with the given command line.
    bool Start(const char* commandLine = "", int showCommand = SW_SHOWNORMAL);
    // Posts WM_CLOSE to the main window and runs the loop to its end;
    // answers the loop's exit code.
    int CloseAndRun();
    HWND MainWindow() const;
    std::string MainTitle() const;

private:
    bool running_ = false;
};
