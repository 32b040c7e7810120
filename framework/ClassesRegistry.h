// Values under HKEY_CLASSES_ROOT, where file types and OLE classes are
// registered. Where the system refuses a write there (no rights for the
// machine's classes), the user's own classes (HKCU\Software\Classes) take it.
#pragma once

#include <string>

class ClassesRegistry {
public:
    // Sets value `name` (null or empty for the key's default value) of
    // `subKey`, creating the key. False when neither place took it.
    static bool SetValue(const std::string& subKey, const char* name, const std::string& value);
    // The text value as HKEY_CLASSES_ROOT shows it; empty when missing.
    static std::string GetValue(const std::string& subKey, const char* name = nullptr);
    // Deletes the key (it must have no subkeys) in both places.
    static void DeleteKey(const std::string& subKey);
};
