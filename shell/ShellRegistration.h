// The program's registry entries under HKEY_CLASSES_ROOT: the ShellNew key
// of its document type and the keys by which OLE finds and starts it.
#pragma once

#include <windows.h>

#include <string>

// The class id of the program's documents as a registry key name.
extern const char kDocumentClassKey[];

// The short (8.3) form of the program's module file name, or the long form
// when it cannot be had.
std::string GetShortModulePath(HINSTANCE instance);

// Sets the default value of `subKey` under HKEY_CLASSES_ROOT (the user's own
// classes where the system refuses); true on success.
bool SetClassesRootValue(const char* subKey, const std::string& value);

// Deletes ".OV2\ShellNew", makes it again and writes "FileName" =
// "newovd.ov2"; true only when all of it succeeded.
bool RegisterShellNewKey();

// The server keys: the 16-bit and 32-bit local servers and the default icon
// of the class id, the class id and program id that name each other, the
// StdFileEditing server, the user types, verbs, status and Insertable keys
// OLE reads, and OLE's own handler (ole32.dll) as in-process handler. False
// when any write failed.
bool RegisterServerKeys(const std::string& programPath);
