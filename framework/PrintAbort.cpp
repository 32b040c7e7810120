#include "framework/PrintAbort.h"

#include "framework/CWinApp.h"
#include "framework/PrintDevice.h"

#include <chrono>

namespace {

bool g_userAbort = false;
bool g_quitTaken = false;
int g_quitCode = 0;

// The queue is looked at no more often than every 20 ms: each look is a
// round trip to the window server, and pages can follow each other far
// quicker than anyone clicks Cancel. The first call of a job always looks.
constexpr std::chrono::milliseconds kLookInterval(20);
bool g_looked = false;
std::chrono::steady_clock::time_point g_lastLook;

} // namespace

void PrintAbort::ClearUserAbort()
{
    g_userAbort = false;
    g_looked = false;
}
void PrintAbort::SetUserAbort() { g_userAbort = true; }
bool PrintAbort::UserAbort() { return g_userAbort; }
bool PrintAbort::QuitTaken() { return g_quitTaken; }

BOOL CALLBACK PrintAbort::Proc(HDC, int)
{
    const auto now = std::chrono::steady_clock::now();
    if (g_looked && now - g_lastLook < kLookInterval)
        return !g_userAbort && !g_quitTaken;
    g_looked = true;
    g_lastLook = now;
    MSG message;
    while (!g_userAbort && !g_quitTaken && ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        CWinApp* app = AfxGetApp();
        if (app) {
            if (!app->PumpMessage()) {
                g_quitTaken = true;
                g_quitCode = int(app->CurrentMessage().wParam);
            }
        } else if (::GetMessageA(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        } else {
            g_quitTaken = true;
            g_quitCode = int(message.wParam);
        }
    }
    return !g_userAbort && !g_quitTaken;
}

void PrintAbort::RepostQuit()
{
    if (!g_quitTaken)
        return;
    g_quitTaken = false;
    ::PostQuitMessage(g_quitCode);
}

PrintJobScope::PrintJobScope(HDC printerDC) : mainWindow_(AfxGetMainWindowHandle())
{
    PrintAbort::ClearUserAbort();
    PrintDevice::Current().SetAbortProc(printerDC, &PrintAbort::Proc);
    if (mainWindow_)
        ::EnableWindow(mainWindow_, FALSE);
}

PrintJobScope::~PrintJobScope()
{
    if (mainWindow_ && ::IsWindow(mainWindow_))
        ::EnableWindow(mainWindow_, TRUE);
    PrintAbort::RepostQuit();
}
