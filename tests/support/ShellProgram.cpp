/*
 * Carries one application object from profile setup through start to shutdown. WriteProfile
 * belongs before Start if initialisation is to see the values; afterwards either CloseAndRun or
 * the destructor ends the run, and running_ decides which.
 */
#include "support/ShellProgram.h"

#include "framework/CWnd.h"

ShellProgram::ShellProgram()
{
    AfxProfile::SetFileName(folder.File("Orvanta.ini"));
    app = std::make_unique<OVApp>();
}

ShellProgram::~ShellProgram()
{
    if (running_) {
        // A start that was not ended by the test ends here, as the program's would.
        if (app->m_pMainWnd) {
            app->CloseAllDocuments(false);
            app->m_pMainWnd->DestroyWindow();
        }
        app->ExitInstance();
    }
    app.reset();
    // A WM_QUIT left in this thread's queue would end the next test's message loop at once.
    MSG message;
    while (::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    AfxProfile::SetFileName("Orvanta.ini");
}

void ShellProgram::WriteProfile(const char* section, const char* key, const char* value)
{
    AfxProfile::WriteString(section, key, value);
}

bool ShellProgram::Start(const char* commandLine, int showCommand)
{
    app->m_lpCmdLine = commandLine;
    app->m_nCmdShow = showCommand;
    // Set before initialising, so the destructor also cleans up after a failed start.
    running_ = true;
    return app->InitApplication() && app->InitInstance();
}

int ShellProgram::CloseAndRun()
{
    // Posted rather than sent, so the close is handled inside Run's loop.
    if (HWND main = MainWindow())
        ::PostMessageA(main, WM_CLOSE, 0, 0);
    running_ = false;
    return app->Run();
}

HWND ShellProgram::MainWindow() const { return app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr; }

std::string ShellProgram::MainTitle() const
{
    // Stays empty without a main window; longer titles are cut to 255 characters.
    char text[256] = "";
    ::GetWindowTextA(MainWindow(), text, sizeof text);
    return text;
}
