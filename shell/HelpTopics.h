// Help: every window that offers help names a help context number; it
// becomes a keyword look-up or the contents of "Orvanta.hlp" in the
// program's folder. A missing help file is said plainly, without asking the
// help viewer (which would itself wait for an answer).
#pragma once

#include <windows.h>

#include <string>

// Opens the help for `context`; says so when the help file is missing.
void ShowHelpTopic(int context);

// The WinHelp command for `context` (HELP_KEY 257 or HELP_INDEX 3) and,
// for HELP_KEY, its keyword (empty: the viewer's keyword search).
UINT GetHelpTopic(int context, std::string& keyword);

// `path` up to and including its last backslash, then `fileName`; a path
// without a backslash gives the file name alone.
std::string BuildHelpFilePath(const std::string& path, const char* fileName);

// The help file's path: beside the program (or `SetHelpModulePath`'s path).
std::string HelpFilePath();
// Takes the help file from beside `modulePath` instead of the program
// (tests); an empty path goes back to the program's.
void SetHelpModulePath(const std::string& modulePath);

// Whether help was opened in this run; the main window closes the viewer
// when it goes (HELP_QUIT) only then.
bool HelpWasOpened();
void QuitHelp(HWND owner);
