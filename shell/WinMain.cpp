// The program's entry point and its one application object.
#include "framework/CWinApp.h"
#include "shell/OVApp.h"

#include <windows.h>

namespace {
OVApp theApp;
} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    return AfxWinMain(instance, commandLine, showCommand);
}
