// Documents kept with the tests (tests/support/documents): files the program
// wrote, some of them damaged on purpose. A test works on a copy in its own
// folder, so that no test holds the kept file open or changes it.
#pragma once

#include <string>

class TempFolder;

// The kept file's full path.
std::string KeptDocumentPath(const char* name);
// Copies the kept file into `folder`; the copy's path, empty on failure.
std::string CopyKeptDocument(const TempFolder& folder, const char* name);
