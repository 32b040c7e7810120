// Finds a dialog this thread shows. Other programs on the same desktop show
// dialogs too; a search of the whole desktop can find one of theirs first.
#pragma once

#include <windows.h>

// The first top-level dialog (class "#32770") of the calling thread, with
// that caption when one is given; null when there is none.
HWND FindThreadDialog(const char* caption = nullptr);
