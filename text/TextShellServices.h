// What the text dialogs ask of the shell: help topics, and laying out and
// repainting every open document after the font settings changed.
#pragma once

namespace TextShellServices {

// Opens help topic `topic`.
void ShowHelp(int topic);
// Every styled text of every open document is laid out again and every
// view repaints: the application's own refresh, or, under an application
// of the framework alone, the same over its documents.
void RefreshAllDocuments();

} // namespace TextShellServices
