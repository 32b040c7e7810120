/*
 * Reads and writes string settings in one private profile file through the Windows API. All calls
 * share the file name, so SetFileName must run before any access meant for another file.
 */
#include "framework/AfxProfile.h"

#include <windows.h>

#include <vector>

namespace {
std::string& ProfileFile()
{
    static std::string file = "Orvanta.ini";
    return file;
}
} // namespace

void AfxProfile::SetFileName(const std::string& path) { ProfileFile() = path; }

const std::string& AfxProfile::FileName() { return ProfileFile(); }

std::string AfxProfile::GetString(const char* section, const char* key, const char* defaultValue)
{
    // Grow until the value fits: the call answers size - 1 when it was cut.
    for (DWORD size = 512; size <= 65536; size *= 2) {
        std::vector<char> buffer(size);
        DWORD length = ::GetPrivateProfileStringA(section, key, defaultValue ? defaultValue : "", buffer.data(),
                                                  size, ProfileFile().c_str());
        // A value of exactly 511 characters also looks cut at size 512 and is read again at 1024.
        if (length < size - 1)
            return std::string(buffer.data(), length);
    }
    // Reached only by values of 65535 characters or more, which give the default.
    return defaultValue ? defaultValue : "";
}

bool AfxProfile::WriteString(const char* section, const char* key, const char* value)
{
    return ::WritePrivateProfileStringA(section, key, value, ProfileFile().c_str()) != 0;
}
