// F1 in the drawing and notecard dialogs: each one's WM_HELP opens its own
// help topic, once, and leaves the dialog open.
#include "ChartViewFixture.h"

#include "commands/OVDrawingAttrDlg.h"
#include "commands/OVDrawingTitleDlg.h"
#include "commands/OVNoteCardTitleDlg.h"
#include "commands/OVShowHierarchyDlg.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "shell/HelpTopics.h"
#include "symbols/OVObjectKind.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using HelpCall = std::pair<UINT, std::string>; // WinHelp command and keyword

// Builds the pair a test expects. The keyword counts only for HELP_KEY; for other commands it is
// left empty, just as the handler in SetUp records it, so the two pairs can be compared directly.
HelpCall CallFor(int topic)
{
    std::string keyword;
    const UINT command = GetHelpTopic(topic, keyword);
    return {command, command == HELP_KEY ? keyword : std::string()};
}

class DialogHelp : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        std::ofstream(folder.File("Orvanta.hlp")) << "help";
        SetHelpModulePath(folder.File("orvanta.exe"));
        previousHelp_ = ShellSeam::SetWinHelpHandler([this](HWND, const char*, UINT command, ULONG_PTR data) {
            // Only with HELP_KEY is the data a pointer to text; with other commands it may be a
            // plain number and must not be read as a string. The text is copied into the pair, so
            // the caller's buffer may go away afterwards.
            calls.emplace_back(command, command == HELP_KEY && data ? reinterpret_cast<const char*>(data) : "");
            return TRUE;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        ShellSeam::SetWinHelpHandler(previousHelp_);
        SetHelpModulePath("");
        ChartViewTest::TearDown();
    }

    std::vector<HelpCall> calls;
    ShellSeam::WinHelpHandler previousHelp_;
};

TEST_F(DialogHelp, EachDialogOpensItsOwnTopic)
{
    Select({AddObject(kKindRectangle, VRect(10, 10, 60, 90))});
    int accepted = 0;
    const int32_t drawing = view_->GetDrawingNumber();
    const struct {
        const char* name;
        std::function<std::unique_ptr<CDialog>()> make;
        int topic;
    } cases[] = {
        {"Drawing Title",
         [&] { return std::make_unique<OVDrawingTitleDlg>(Document(), drawing, Frame()->m_hWnd, &accepted); }, 24},
        {"Drawing Attributes",
         [&] { return std::make_unique<OVDrawingAttrDlg>(Document(), drawing, view_, Frame()->m_hWnd); }, 25},
        {"Notecard Title", [&] { return std::make_unique<OVNoteCardTitleDlg>(view_); }, 30},
        {"Show Hierarchy", [&] { return std::make_unique<OVShowHierarchyDlg>(view_, 0); }, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty list, so the comparison with a one-element vector below
        // also fails when a dialog opens help twice.
        calls.clear();
        std::unique_ptr<CDialog> dialog = c.make();
        bool open = false;
        // Runs while DoModal is under way, with the live dialog's window. It asks for help, notes
        // whether the window survived, and then presses Cancel, without which DoModal would not
        // return.
        auto previous = ModalSeam::SetLiveDialogHandler([&](HWND window, int) {
            HELPINFO info = {};
            info.cbSize = sizeof info;
            ::SendMessageA(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            // Must be read before Cancel is sent, since that closes the dialog.
            open = ::IsWindow(window) != 0;
            ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(::GetDlgItem(window, IDCANCEL)));
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        ModalSeam::SetLiveDialogHandler(previous);
        EXPECT_TRUE(open);
        EXPECT_EQ(calls, std::vector<HelpCall>{CallFor(c.topic)});
    }
}

} // namespace
