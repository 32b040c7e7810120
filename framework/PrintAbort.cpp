#include "framework/PrintAbort.h"

#include "framework/CWinApp.h"
#include "framework/PrintDevice.h"

namespace {

bool g_userAbort = false;
bool g_quitTaken = false;
int g_quitCode = 0;

} // namespace

void PrintAbort::ClearUserAbort() { g_userAbort = false; }
void PrintAbort::SetUserAbort() { g_userAbort = true; }
bool PrintAbort::UserAbort() { return g_userAbort; }
bool PrintAbort::QuitTaken() { return g_quitTaken; }

BOOL CALLBACK PrintAbort::Proc(HDC, int)
{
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
