// Help: context numbers to keywords or the contents, the help file's path
// beside the program, a missing help file said plainly without asking the
// help viewer, the Help menu's commands and the viewer closed at the end.
#include "ShellFixture.h"

#include "framework/FrameworkIds.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "shell/HelpTopics.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The keyword is copied into a string, since the pointer is good only during the call.
struct HelpCall {
    std::string path;
    UINT command;
    std::string keyword;
};

// Records the viewer's calls while it lives.
class HelpRecorder {
public:
    // The handler holds `this`, so the recorder must stay in place until its destructor restores
    // the previous one.
    HelpRecorder()
    {
        previous_ = ShellSeam::SetWinHelpHandler([this](HWND, const char* path, UINT command, ULONG_PTR data) {
            HelpCall call{path ? path : "", command, ""};
            // The data is a string pointer for HELP_KEY only; for other commands it must not be
            // read as text.
            if (command == HELP_KEY && data)
                call.keyword = reinterpret_cast<const char*>(data);
            calls.push_back(call);
            // Success has to be reported, because a refusal makes ShowHelpTopic raise its message
            // box.
            return TRUE;
        });
    }
    ~HelpRecorder() { ShellSeam::SetWinHelpHandler(previous_); }
    std::vector<HelpCall> calls;

private:
    ShellSeam::WinHelpHandler previous_;
};

// A help file beside a program path in the test's own folder.
class HelpFile : public ::testing::Test {
protected:
    // The program path only locates the folder; no orvanta.exe is created there. The temporary
    // stream closes at the end of its statement, so the help file is complete before a test runs.
    void SetUp() override
    {
        SetHelpModulePath(folder.File("orvanta.exe"));
        std::ofstream(folder.File("Orvanta.hlp")) << "help";
    }
    // The module path is kept outside the fixture and would otherwise still point into a deleted
    // folder in later tests.
    void TearDown() override { SetHelpModulePath(""); }
    TempFolder folder;
};

TEST(HelpTopicTable, ContextsMapToKeywordsOrTheContents)
{
    // A null keyword means that the function must leave the caller's string alone, which is
    // different from "", a keyword search with empty text.
    struct Case {
        int context;
        UINT command;
        const char* keyword;
    };
    const Case cases[] = {
        {1, HELP_KEY, ""},
        {2, HELP_INDEX, nullptr},
        {16, HELP_KEY, "Find and Replace"},
        {29, HELP_KEY, "Find and Replace"},
        {25, HELP_KEY, "Drawing Size"},
        {39, HELP_KEY, "Drawing Size"},
        {30, HELP_KEY, "Changing a Notecard's Title"},
        {37, HELP_KEY, "To modify the default distance:"},
        {0, HELP_INDEX, nullptr},
        {40, HELP_INDEX, nullptr},
        {-1, HELP_INDEX, nullptr},
        {23, HELP_INDEX, nullptr},
    };
    for (const Case& c : cases) {
        // A marker that no topic uses. For context 2 it must still read "unset" afterwards, while
        // context 1 must replace it with an empty string.
        std::string keyword = "unset";
        EXPECT_EQ(GetHelpTopic(c.context, keyword), c.command) << c.context;
        EXPECT_EQ(keyword, c.keyword ? c.keyword : "unset") << c.context;
    }
}

TEST(HelpTopicTable, TheHelpFileLiesBesideTheProgram)
{
    EXPECT_EQ(BuildHelpFilePath("C:\\Program Files\\Orvanta\\ORVANTA.EXE", "Orvanta.hlp"),
              "C:\\Program Files\\Orvanta\\Orvanta.hlp");
    // With no backslash in the program path there is no folder to keep, and the bare file name is
    // the result.
    EXPECT_EQ(BuildHelpFilePath("orvanta.exe", "Orvanta.hlp"), "Orvanta.hlp");
    EXPECT_EQ(BuildHelpFilePath("", "Orvanta.hlp"), "Orvanta.hlp");
}

TEST_F(HelpFile, APresentFileOpensTheTopicOfTheContext)
{
    HelpRecorder viewer;
    ShowHelpTopic(16);
    ShowHelpTopic(2);
    ShowHelpTopic(1);
    ASSERT_EQ(viewer.calls.size(), 3u);
    EXPECT_EQ(viewer.calls[0].path, folder.File("Orvanta.hlp"));
    EXPECT_EQ(viewer.calls[0].command, UINT(HELP_KEY));
    EXPECT_EQ(viewer.calls[0].keyword, "Find and Replace");
    EXPECT_EQ(viewer.calls[1].command, UINT(HELP_INDEX));
    EXPECT_EQ(viewer.calls[2].command, UINT(HELP_KEY));
    EXPECT_EQ(viewer.calls[2].keyword, "");
    EXPECT_TRUE(HelpWasOpened());
    // Sends HELP_QUIT to the viewer and clears the opened state, which the three topics before it
    // had set.
    QuitHelp(nullptr);
    ASSERT_EQ(viewer.calls.size(), 4u);
    EXPECT_EQ(viewer.calls[3].command, UINT(HELP_QUIT));
    EXPECT_FALSE(HelpWasOpened());
}

TEST_F(HelpFile, AMissingFileOrAFolderIsSaidPlainlyWithoutTheViewer)
{
    ::DeleteFileA(folder.File("Orvanta.hlp").c_str());
    // Stays in place through both failed attempts, so the empty list checked below covers the
    // missing file and the folder alike.
    HelpRecorder viewer;
    {
        MessageBoxRecorder boxes;
        ShowHelpTopic(2);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "The file \"Orvanta.HLP\" was not found.\nPlease reinstall the help for Orvanta.");
        EXPECT_EQ(boxes.Last().caption, "");
        EXPECT_EQ(boxes.Last().style & MB_ICONMASK, UINT(MB_ICONQUESTION));
    }
    ::CreateDirectoryA(folder.File("Orvanta.hlp").c_str(), nullptr);
    {
        // A folder now bears the help file's name, so a test for mere existence would wrongly go
        // on to the viewer.
        MessageBoxRecorder boxes;
        ShowHelpTopic(16);
        EXPECT_EQ(boxes.Count(), 1u);
    }
    ::RemoveDirectoryA(folder.File("Orvanta.hlp").c_str());
    EXPECT_TRUE(viewer.calls.empty());
    // A viewer that refuses the file is reported the same way.
    std::ofstream(folder.File("Orvanta.hlp")) << "help";
    // Takes the place of the recorder's handler. It is put back at the end of the test, before the
    // recorder restores the one that came before it.
    auto previous = ShellSeam::SetWinHelpHandler([](HWND, const char*, UINT, ULONG_PTR) { return FALSE; });
    {
        MessageBoxRecorder boxes;
        ShowHelpTopic(2);
        EXPECT_EQ(boxes.Count(), 1u);
    }
    ShellSeam::SetWinHelpHandler(previous);
}

TEST_F(HelpFile, TheHelpMenuOpensContentsAndSearchAndTheEndClosesTheViewer)
{
    // Declared outside the program's block, so that it is still recording while the program
    // closes.
    HelpRecorder viewer;
    {
        ShellProgram program;
        ASSERT_TRUE(program.Start());
        ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(32149, 0), 0);
        ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(32148, 0), 0);
        ASSERT_EQ(viewer.calls.size(), 2u);
        EXPECT_EQ(viewer.calls[0].command, UINT(HELP_INDEX));
        EXPECT_EQ(viewer.calls[1].command, UINT(HELP_KEY));
        EXPECT_EQ(program.CloseAndRun(), 0);
    }
    // Two calls from the menu and one from the close; the program's destruction adds no further
    // one.
    ASSERT_EQ(viewer.calls.size(), 3u);
    EXPECT_EQ(viewer.calls[2].command, UINT(HELP_QUIT));
}

TEST_F(HelpFile, F1InTheAboutDialogOpensItsTopic)
{
    HelpRecorder viewer;
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    // Runs while the modal dialog is up. It asks for help first and then presses OK, without which
    // the dialog would stay open and the command below would not return.
    auto previous = ModalSeam::SetLiveDialogHandler([](HWND dialog, int) {
        HELPINFO info = {};
        info.cbSize = sizeof info;
        ::SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_APP_ABOUT, 0), 0);
    ModalSeam::SetLiveDialogHandler(previous);
    ASSERT_EQ(viewer.calls.size(), 1u);
    EXPECT_EQ(viewer.calls[0].command, UINT(HELP_KEY)); // context 22: the keyword search
    EXPECT_EQ(viewer.calls[0].keyword, "");
}

} // namespace
