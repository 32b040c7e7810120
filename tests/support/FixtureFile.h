// Files built into a test program as RCDATA resources (a test folder's own
// .rc names them), written out where a test can open them.
#pragma once

#include <string>

// Writes resource `name` of the test program to `path`; false when the
// program has no such resource or the file cannot be written.
bool WriteFixtureFile(const char* name, const std::string& path);
