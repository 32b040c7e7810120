/*
 * Writes go to HKEY_CLASSES_ROOT first and, when a step there fails, to the same subkey under the
 * user's own classes. Reads use HKEY_CLASSES_ROOT alone, whose merged view also shows the user's
 * classes.
 */
#include "framework/ClassesRegistry.h"

#include <windows.h>

namespace {

bool SetIn(HKEY root, const std::string& subKey, const char* name, const std::string& value)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The size counts the terminating null, as REG_SZ expects: "abc" is written as 4 bytes.
    LONG result = ::RegSetValueExA(key, name && *name ? name : nullptr, 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    LONG closed = ::RegCloseKey(key);
    return result == ERROR_SUCCESS && closed == ERROR_SUCCESS;
}

} // namespace

bool ClassesRegistry::SetValue(const std::string& subKey, const char* name, const std::string& value)
{
    if (SetIn(HKEY_CLASSES_ROOT, subKey, name, value))
        return true;
    return SetIn(HKEY_CURRENT_USER, "Software\\Classes\\" + subKey, name, value);
}

std::string ClassesRegistry::GetValue(const std::string& subKey, const char* name)
{
    char buffer[1024];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::string();
    LONG result = ::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(key);
    // A value longer than the buffer makes the query fail, so it reads as empty, just like a
    // missing one.
    if (result != ERROR_SUCCESS || type != REG_SZ || size == 0)
        return std::string();
    // Drops one stored terminator: 4 bytes "abc\0" give "abc", and 3 bytes without a terminator
    // also give "abc".
    return std::string(buffer, buffer[size - 1] == '\0' ? size - 1 : size);
}

void ClassesRegistry::DeleteKey(const std::string& subKey)
{
    ::RegDeleteKeyA(HKEY_CLASSES_ROOT, subKey.c_str());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, ("Software\\Classes\\" + subKey).c_str());
}
