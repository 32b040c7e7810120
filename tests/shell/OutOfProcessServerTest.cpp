// The built program as the server of a container in another process: OLE
// starts orvanta.exe for the container, the program answers through OLE's
// handler and ends by itself when the container lets go of its object.
#include <gtest/gtest.h>

#include "shell/ShellRegistration.h"
#include "storage/OVDocumentClassId.h"
#include "support/DibSurface.h"
#include "support/MessagePump.h"
#include "support/OleTestContainer.h"

#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

namespace {

// A value under HKEY_CLASSES_ROOT, set for one test and put back after.
class ClassesValue {
public:
    ClassesValue(std::string key, const std::string& value) : key_(std::move(key))
    {
        HKEY handle = nullptr;
        if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key_.c_str(), 0, KEY_QUERY_VALUE, &handle) == ERROR_SUCCESS) {
            char buffer[1024];
            DWORD size = sizeof buffer;
            DWORD type = 0;
            if (::RegQueryValueExA(handle, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                    ERROR_SUCCESS &&
                type == REG_SZ) {
                had_ = true;
                previous_.assign(buffer, size && buffer[size - 1] == '\0' ? size - 1 : size);
            }
            ::RegCloseKey(handle);
        }
        Set(value);
    }
    ~ClassesValue()
    {
        if (had_)
            Set(previous_);
        else
            ::RegDeleteKeyA(HKEY_CLASSES_ROOT, key_.c_str());
    }

private:
    void Set(const std::string& value)
    {
        HKEY handle = nullptr;
        if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                              nullptr) != ERROR_SUCCESS)
            return;
        ::RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         DWORD(value.size() + 1));
        ::RegCloseKey(handle);
    }

    std::string key_;
    std::string previous_;
    bool had_ = false;
};

// The program built beside the test programs' folder.
std::string BuiltProgram()
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    folder = folder.substr(0, folder.find_last_of('\\'));
    folder = folder.substr(0, folder.find_last_of('\\'));
    return folder + "\\orvanta.exe";
}

// The ids of the running orvanta.exe processes.
std::vector<DWORD> RunningProgramIds()
{
    std::vector<DWORD> ids;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry))
        if (::lstrcmpiA(entry.szExeFile, "orvanta.exe") == 0)
            ids.push_back(entry.th32ProcessID);
    ::CloseHandle(snapshot);
    return ids;
}

int RunningPrograms() { return int(RunningProgramIds().size()); }

struct WindowsOf {
    DWORD process;
    std::string names;
};

BOOL CALLBACK NameWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowsOf*>(parameter);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != search->process)
        return TRUE;
    char className[64] = "", text[128] = "";
    ::GetClassNameA(window, className, sizeof className);
    ::GetWindowTextA(window, text, sizeof text);
    search->names += std::string(" [") + className + " \"" + text + "\"" +
                     (::IsWindowVisible(window) ? " visible" : "") + "]";
    return TRUE;
}

// The top-level windows of the programs still running, named for the failure
// message; then the programs this test started are ended, so that a program
// that stayed does not outlive the test.
std::string EndRunningPrograms()
{
    std::string report;
    for (DWORD id : RunningProgramIds()) {
        WindowsOf search = {id, {}};
        ::EnumWindows(NameWindow, reinterpret_cast<LPARAM>(&search));
        report += "process " + std::to_string(id) + ":" + search.names + "\n";
        if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
            ::TerminateProcess(process, 99);
            ::WaitForSingleObject(process, 5000);
            ::CloseHandle(process);
        }
    }
    return report;
}

TEST(OutOfProcessServer, TheBuiltProgramStartsForTheContainerAnswersAndEndsWhenReleased)
{
    const std::string program = BuiltProgram();
    ASSERT_NE(::GetFileAttributesA(program.c_str()), INVALID_FILE_ATTRIBUTES) << program;
    ASSERT_EQ(RunningPrograms(), 0);
    // However the test ends, no program it started stays behind.
    struct EndsPrograms {
        ~EndsPrograms() { EndRunningPrograms(); }
    } endsPrograms;
    const std::string classKey = std::string("CLSID\\") + kDocumentClassKey;
    ClassesValue server(classKey + "\\LocalServer32", "\"" + program + "\"");
    ClassesValue handler(classKey + "\\InprocHandler32", "ole32.dll");
    {
        OleTestContainer container;
        ASSERT_EQ(container.CreateThroughOle(kOVDocumentClassId), S_OK);
        EXPECT_EQ(RunningPrograms(), 1) << "OLE started the program for the container";

        SIZEL extent = {};
        ASSERT_EQ(container.Object()->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
        EXPECT_GT(extent.cx, 0);
        EXPECT_GT(extent.cy, 0);
        CLSID clsid = {};
        ASSERT_EQ(container.Object()->GetUserClassID(&clsid), S_OK);
        EXPECT_TRUE(IsEqualCLSID(clsid, kOVDocumentClassId));

        // The new drawing is empty and white: so is its picture in the cache.
        IViewObject2* view = nullptr;
        ASSERT_EQ(container.Object()->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view)), S_OK);
        DibSurface surface(100, 100, RGB(255, 0, 255));
        RECTL bounds = {0, 0, 100, 100};
        EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, surface.DC(), &bounds, nullptr,
                             nullptr, 0),
                  S_OK);
        view->Release();
        EXPECT_EQ(surface.Pixel(50, 50), RGB(255, 255, 255));

        ASSERT_EQ(container.CloseObject(OLECLOSE_NOSAVE), S_OK);
    }
    // The program ends on its own once its last object went.
    const bool ended = PumpUntil([] { return RunningPrograms() == 0; }, 20000);
    EXPECT_TRUE(ended) << "the program is still running: " << EndRunningPrograms();
}

} // namespace
