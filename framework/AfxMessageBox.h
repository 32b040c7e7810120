// Message boxes with the application's title as caption, owned by the
// main window, shown through the modal seam.
#pragma once

#include <windows.h>

#include <string>

int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = UINT(-1));

// The text of string resource `id` of the program, empty if there is none.
std::string AfxLoadString(UINT id);
