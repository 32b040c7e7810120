/*
 * Turns a help context number into a WinHelp call on the help file beside the program.
 * ShowHelpTopic first builds the path with HelpFilePath, and only when a file exists there does it
 * ask GetHelpTopic for the command and keyword. The path override and the opened flag are
 * function-local statics shared by the calls. A successful open sets the flag, and QuitHelp sends
 * HELP_QUIT only while it is set.
 */
#include "shell/HelpTopics.h"

#include "framework/CWinApp.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "shell/ShellRegistration.h"

namespace {

constexpr const char* kHelpFileName = "Orvanta.hlp";
constexpr const char* kMissingHelp = "The file \"Orvanta.HLP\" was not found.\nPlease reinstall the help for Orvanta.";

struct Topic {
    int context;
    const char* keyword; // null: the contents
};

// Contexts not listed open the contents.
const Topic kTopics[] = {
    {1, ""},
    {3, ""},
    {7, "Editing Shapes"},
    {8, "Master Page"},
    {9, "Working with Notecards"},
    {10, "Connecting Symbols and Connecting Lines"},
    {11, "Creating Symbols"},
    {12, "Polygons"},
    {13, "Activating Text Editing"},
    {14, "Aligning Symbols"},
    {15, "Using the Font Dialog"},
    {16, "Find and Replace"},
    {17, "Preferences"},
    {18, "Print Setup"},
    {19, "Renumbering Symbols"},
    {20, "Set Next Number"},
    {21, "Navigating the Hierarchy of Drawings"},
    {22, ""},
    {24, "Drawing Title Dialog"},
    {25, "Drawing Size"},
    {26, "Setting Shape Name and Category"},
    {28, "Font Management"},
    {29, "Find and Replace"},
    {30, "Changing a Notecard's Title"},
    {31, "Layout"},
    {32, "Master Page Options"},
    {33, "Numbering Preferences"},
    {34, "Options"},
    {35, "Printing a Document"},
    {36, "Size"},
    {37, "To modify the default distance:"},
    {38, "Setting Round Rect Roundness"},
    {39, "Drawing Size"},
};

// Returned by reference, so SetHelpModulePath can assign through it; an empty string means that no
// override is set.
std::string& ModulePathOverride()
{
    static std::string path;
    return path;
}

bool& Opened()
{
    static bool opened = false;
    return opened;
}

} // namespace

// Takes the first matching row, so a context listed twice would use the earlier entry. Context 17
// gives HELP_KEY with "Preferences"; context 2 is not listed, so it gives HELP_INDEX and leaves
// `keyword` untouched.
UINT GetHelpTopic(int context, std::string& keyword)
{
    for (const Topic& topic : kTopics)
        if (topic.context == context) {
            keyword = topic.keyword;
            return HELP_KEY;
        }
    return HELP_INDEX;
}

std::string BuildHelpFilePath(const std::string& path, const char* fileName)
{
    size_t slash = path.rfind('\\');
    // For "C:\OV\app.exe" the last backslash is at index 5, so the first 6 characters, "C:\OV\",
    // are kept.
    std::string result = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return result + (fileName ? fileName : "");
}

void SetHelpModulePath(const std::string& modulePath) { ModulePathOverride() = modulePath; }

std::string HelpFilePath()
{
    std::string module = ModulePathOverride().empty() ? GetShortModulePath(nullptr) : ModulePathOverride();
    // Without a module path the bare file name is returned, which is then looked up relative to
    // the current directory.
    return module.empty() ? std::string(kHelpFileName) : BuildHelpFilePath(module, kHelpFileName);
}

bool HelpWasOpened() { return Opened(); }

void QuitHelp(HWND owner)
{
    if (!Opened())
        return;
    ShellSeam::Help(owner, HelpFilePath().c_str(), HELP_QUIT, 0);
    Opened() = false;
}

void ShowHelpTopic(int context)
{
    HWND owner = AfxGetMainWindowHandle();
    const std::string path = HelpFilePath();
    // The viewer asks about a missing file itself and waits inside the
    // call: the file is looked for first.
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    // A directory of the same name does not count as the help file.
    bool present = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (present) {
        std::string keyword;
        UINT command = GetHelpTopic(context, keyword);
        // The data points into `keyword`, so that string must stay alive and unchanged until the
        // Help call returns.
        ULONG_PTR data = command == HELP_KEY ? reinterpret_cast<ULONG_PTR>(keyword.c_str()) : 0;
        if (ShellSeam::Help(owner, path.c_str(), command, data)) {
            Opened() = true;
            return;
        }
    }
    ModalSeam::ShowMessageBox(owner, kMissingHelp, "", MB_OK | MB_ICONQUESTION);
}
