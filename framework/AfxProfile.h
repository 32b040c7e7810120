// Single values of the application's profile file, read and written with
// the profile calls. The file is named once at start-up (a test names one in
// its temporary folder); until then it is "Orvanta.ini" in the Windows folder.
#pragma once

#include <string>

class AfxProfile {
public:
    static void SetFileName(const std::string& path);
    static const std::string& FileName();

    static std::string GetString(const char* section, const char* key, const char* defaultValue = "");
    static bool WriteString(const char* section, const char* key, const char* value);
};
