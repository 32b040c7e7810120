#include "shell/ShellRegistration.h"

#include "framework/ClassesRegistry.h"

const char kDocumentClassKey[] = "{6A4F21C3-9B7E-4D10-A5E2-3C8B0F9D1E74}";

namespace {

constexpr const char* kProgramId = "Orvanta";

// A command's program: quoted when it holds a blank (a long path).
std::string CommandPath(const std::string& path)
{
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

} // namespace

std::string GetShortModulePath(HINSTANCE instance)
{
    char longPath[MAX_PATH] = "";
    DWORD length = ::GetModuleFileNameA(instance, longPath, sizeof longPath);
    if (length == 0 || length >= sizeof longPath)
        return std::string();
    char shortPath[MAX_PATH] = "";
    DWORD shortLength = ::GetShortPathNameA(longPath, shortPath, sizeof shortPath);
    if (shortLength == 0 || shortLength >= sizeof shortPath)
        return longPath;
    return shortPath;
}

bool SetClassesRootValue(const char* subKey, const std::string& value)
{
    return ClassesRegistry::SetValue(subKey, nullptr, value);
}

bool RegisterShellNewKey()
{
    ClassesRegistry::DeleteKey(".OV2\\ShellNew");
    return ClassesRegistry::SetValue(".OV2\\ShellNew", "FileName", "newovd.ov2");
}

bool RegisterServerKeys(const std::string& programPath)
{
    const std::string classKey = std::string("CLSID\\") + kDocumentClassKey;
    const std::string server = CommandPath(programPath);
    bool written = SetClassesRootValue((classKey + "\\LocalServer").c_str(), server);
    written &= SetClassesRootValue((std::string(kProgramId) + "\\protocol\\StdFileEditing\\server").c_str(), server);
    written &= SetClassesRootValue((classKey + "\\DefaultIcon").c_str(), programPath + ",0");
    // COM starts a 32-bit server from LocalServer32 and finds the class
    // through the program id and back.
    written &= SetClassesRootValue((classKey + "\\LocalServer32").c_str(), server);
    written &= SetClassesRootValue((classKey + "\\ProgID").c_str(), kProgramId);
    written &= SetClassesRootValue((std::string(kProgramId) + "\\CLSID").c_str(), kDocumentClassKey);
    // What OLE answers for the object from the registry: its user types,
    // verbs and status; that containers may insert it; and OLE's own
    // handler in front of it (the container then has a cache and draws the
    // object while the program is not running).
    written &= SetClassesRootValue(classKey.c_str(), "Orvanta Document");
    written &= SetClassesRootValue((classKey + "\\AuxUserType\\2").c_str(), kProgramId);
    written &= SetClassesRootValue((classKey + "\\AuxUserType\\3").c_str(), "Orvanta 5.0");
    written &= ClassesRegistry::SetValue(classKey + "\\Verb\\0", nullptr, "&Edit,0,2");
    written &= ClassesRegistry::SetValue(classKey + "\\Verb\\1", nullptr, "&Open,0,2");
    written &= SetClassesRootValue((classKey + "\\MiscStatus").c_str(), "1");
    written &= SetClassesRootValue((classKey + "\\Insertable").c_str(), "");
    written &= SetClassesRootValue((std::string(kProgramId) + "\\Insertable").c_str(), "");
    written &= SetClassesRootValue((classKey + "\\InprocHandler32").c_str(), "ole32.dll");
    return written;
}
