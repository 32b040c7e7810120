// Start-up and shutdown of the program with the test's own profile: the
// services it makes, what it registers, the first document, the saved
// placement, a start for OLE, a failed start, and the command centre's pass
// inside the message loop.
#include "ShellFixture.h"

#include "foundation/VCommand.h"
#include "foundation/VCommandCenter.h"
#include "foundation/VPatternBrushTable.h"
#include "framework/CCmdUI.h"
#include "framework/CDocManager.h"
#include "framework/CDocument.h"
#include "framework/CFrameWnd.h"
#include "framework/CWnd.h"
#include "framework/ClassesRegistry.h"
#include "framework/FrameworkIds.h"
#include "framework/ModalSeam.h"
#include "resources/resource.h"
#include "shell/ShellRegistration.h"
#include "shell/SplashWindow.h"
#include "support/DibSurface.h"
#include "support/MessageBoxRecorder.h"
#include "text/FontManager.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <memory>

namespace {

// Gives the path as the system reports it, which the open and print commands are compared with.
// The server entries are compared with the short path from GetShortModulePath instead.
std::string ModulePath()
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

// The index counts from zero along the bar or popup, separators included. The ampersand of the
// mnemonic stays in the text, so the third entry reads "F&ormat" and not "Format". A position with
// no entry leaves the buffer as it began, empty.
std::string PopupText(HMENU bar, int index)
{
    char text[64] = "";
    ::GetMenuStringA(bar, UINT(index), text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST(Startup, MakesTheServicesRegistersTheProgramAndOpensAnUntitledDocument)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());

    EXPECT_TRUE(GetCommandCenter().UndoList());
    EXPECT_TRUE(GetPatternBrushTable());
    ASSERT_TRUE(GetFontManager());
    EXPECT_TRUE(program.app->OleInitialised());
    EXPECT_TRUE(g_hSplashWnd); // until the loop starts
    // The checks from here to the title run before any message loop, so they see what Start alone
    // has set up.
    EXPECT_EQ(program.app->m_nAlignChoice, 1028);

    // The main window with the document menu and one untitled document.
    EXPECT_EQ(program.MainTitle(), "Orvanta 5.50 - Untitled 1");
    EXPECT_TRUE(::IsWindowVisible(program.MainWindow()));
    EXPECT_EQ(program.app->m_pDocManager->GetOpenDocumentCount(), 1);
    HMENU bar = ::GetMenu(program.MainWindow());
    EXPECT_EQ(PopupText(bar, 2), "F&ormat");
    EXPECT_EQ(PopupText(bar, 3), "&Lines");
    EXPECT_EQ(PopupText(::GetSubMenu(bar, 2), 2), "&Fonts");

    // Read back through HKEY_CLASSES_ROOT.
    const std::string classKey = std::string("CLSID\\") + kDocumentClassKey;
    // The two forms of the path are told apart on purpose: the shell commands hold the long path
    // in quotes, so that spaces in it do not split it, while the server and icon entries hold the
    // short path without quotes.
    const std::string shortPath = GetShortModulePath(nullptr);
    EXPECT_EQ(ClassesRegistry::GetValue(".OV2"), "Orvanta");
    EXPECT_EQ(ClassesRegistry::GetValue("Orvanta"), "Orvanta 5.0");
    EXPECT_EQ(ClassesRegistry::GetValue("Orvanta\\shell\\open\\command"), "\"" + ModulePath() + "\" \"%1\"");
    EXPECT_EQ(ClassesRegistry::GetValue("Orvanta\\shell\\print\\command"), "\"" + ModulePath() + "\" /p \"%1\"");
    EXPECT_EQ(ClassesRegistry::GetValue(".OV2\\ShellNew", "FileName"), "newovd.ov2");
    EXPECT_EQ(ClassesRegistry::GetValue(classKey + "\\LocalServer"), shortPath);
    EXPECT_EQ(ClassesRegistry::GetValue(classKey + "\\LocalServer32"), shortPath);
    EXPECT_EQ(ClassesRegistry::GetValue(classKey + "\\DefaultIcon"), shortPath + ",0");
    EXPECT_EQ(ClassesRegistry::GetValue(classKey + "\\ProgID"), "Orvanta");
    EXPECT_EQ(ClassesRegistry::GetValue("Orvanta\\CLSID"), kDocumentClassKey);
    EXPECT_EQ(ClassesRegistry::GetValue("Orvanta\\protocol\\StdFileEditing\\server"), shortPath);

    // Closing ends the loop with 0, frees the brushes and fonts and
    // remembers the placement.
    EXPECT_EQ(program.CloseAndRun(), 0);
    EXPECT_FALSE(g_hSplashWnd);
    // The app object can still be asked after the loop has ended, so these checks see the state
    // that shutdown leaves behind.
    EXPECT_FALSE(GetPatternBrushTable());
    EXPECT_FALSE(GetFontManager());
    EXPECT_FALSE(program.app->OleInitialised());
    EXPECT_EQ(AfxProfile::GetString("OVAppPlacement", "IsValid"), "1");
    // The stored showCmd is a flag and not one of the SW_ values: "0" is a window that was not
    // maximised, "1" a maximised one, as the next test's cases show.
    EXPECT_EQ(AfxProfile::GetString("OVAppPlacement", "showCmd"), "0");
}

// The first two fields are the strings as they go into the profile, the last is the window state
// they must lead to.
struct PlacementCase {
    const char* isValid;
    const char* showCommand;
    bool maximised;
};

TEST(Startup, ASavedMaximisedPlacementStartsTheProgramMaximised)
{
    // The flag counts only with a valid placement: "1","1" starts maximised, "1","0" does not, and
    // in "0","1" the flag is passed over because IsValid is "0".
    const PlacementCase cases[] = {
        {"1", "1", true},
        {"1", "0", false},
        {"0", "1", false},
    };
    for (const PlacementCase& test : cases) {
        // Each case has a program of its own, closed before the next one starts, so a placement
        // saved by one case cannot decide the next.
        ShellProgram program;
        // The profile has to be filled before Start, because the placement is applied while the
        // main window is being shown.
        program.WriteProfile("OVAppPlacement", "IsValid", test.isValid);
        program.WriteProfile("OVAppPlacement", "showCmd", test.showCommand);
        program.WriteProfile("OVAppPlacement", "left", "10");
        program.WriteProfile("OVAppPlacement", "top", "20");
        program.WriteProfile("OVAppPlacement", "right", "510");
        program.WriteProfile("OVAppPlacement", "bottom", "420");
        // SW_SHOWNORMAL asks for an ordinary window, so a maximised one can come only from the
        // profile.
        ASSERT_TRUE(program.Start("", SW_SHOWNORMAL));
        EXPECT_EQ(::IsZoomed(program.MainWindow()) != 0, test.maximised) << test.isValid << test.showCommand;
        WINDOWPLACEMENT placement = {};
        // GetWindowPlacement needs the length set beforehand.
        placement.length = sizeof placement;
        ::GetWindowPlacement(program.MainWindow(), &placement);
        // The normal position is the restored rectangle, also while the window is maximised, so 10
        // and 510 can be checked in the first case too. With IsValid "0" the saved rectangle is
        // not expected back, so nothing is compared.
        if (test.isValid[0] == '1') {
            EXPECT_EQ(placement.rcNormalPosition.left, 10);
            EXPECT_EQ(placement.rcNormalPosition.right, 510);
        }
        EXPECT_EQ(program.CloseAndRun(), 0);
        // Closing writes the flag anew from the window's state: in the third case the "1" written
        // above has become "0".
        EXPECT_EQ(AfxProfile::GetString("OVAppPlacement", "showCmd"), test.maximised ? "1" : "0");
    }
}

// COM starts a local server with /Embedding. The program must then register its class object and
// have its main window ready but hidden, with no untitled document, while the registry entries are
// written as in an ordinary start.
TEST(Startup, AStartForEmbeddingShowsNoWindowAndOpensNoDocument)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start("/Embedding"));
    EXPECT_TRUE(program.app->StartedForOle());
    EXPECT_TRUE(program.app->m_server.IsRegistered());
    ASSERT_TRUE(program.MainWindow());
    EXPECT_FALSE(::IsWindowVisible(program.MainWindow()));
    EXPECT_EQ(program.app->m_pDocManager->GetOpenDocumentCount(), 0);
    EXPECT_EQ(ClassesRegistry::GetValue(".OV2"), "Orvanta");

    EXPECT_EQ(program.CloseAndRun(), 0);
    // The registration must be withdrawn by the time the loop has ended, or COM could still hand
    // out a server that is gone.
    EXPECT_FALSE(program.app->m_server.IsRegistered());
}

// AfxWinMain is called directly instead of Start, so that its own path from the failure to the
// cleanup is run. The named file is never created, which makes opening it fail and the result -1.
TEST(Startup, AFailedStartStillFreesTheBrushesAndFonts)
{
    ShellProgram program;
    MessageBoxRecorder boxes;
    std::string missing = "\"" + program.folder.File("missing.ov2") + "\"";
    EXPECT_EQ(AfxWinMain(::GetModuleHandleA(nullptr), missing.c_str(), SW_SHOWNORMAL), -1);
    EXPECT_GE(boxes.Count(), 1u); // the document said why it did not open
    EXPECT_FALSE(GetPatternBrushTable());
    EXPECT_FALSE(GetFontManager());
    EXPECT_FALSE(program.app->m_pMainWnd);
}

// A command that records when it is performed.
class MarkCommand : public VCommand {
public:
    // The log is kept by reference and must outlive any run of the command.
    explicit MarkCommand(std::vector<std::string>& log, int number) : log_(log), number_(number)
    {
        InitCommand(2, false, true);
    }
    // The target plays no part. The entry is written when the command is performed, not when it is
    // posted, which is what the order test relies on.
    bool Do(VCommandTarget*) override
    {
        log_.push_back("command " + std::to_string(number_));
        return true;
    }

private:
    std::vector<std::string>& log_;
    int number_;
};

// Adds nothing to the base: the order test just needs something to post its commands to.
class LogTarget : public VCommandTarget {};

constexpr UINT kStep = WM_APP + 7;
// A window procedure has no room for the test's locals, so they reach StepProc through these
// pointers. They must be set before the first kStep is dispatched.
std::vector<std::string>* g_log = nullptr;
LogTarget* g_target = nullptr;
HWND g_main = nullptr;

// Each step logs its number, posts a command and then queues the next step, with the number in
// wParam. Step 1 thus leaves command 1 and message 2 waiting together, and the log shows which
// went first. Step 4 queues WM_CLOSE for the main window instead, which ends the loop.
LRESULT CALLBACK StepProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kStep)
        return ::DefWindowProcA(window, message, wParam, lParam);
    int number = int(wParam);
    g_log->push_back("message " + std::to_string(number));
    GetCommandCenter().PostCommand(g_target, new MarkCommand(*g_log, number));
    // The next message already waits when this one's command is posted.
    if (number < 4)
        ::PostMessageA(window, kStep, WPARAM(number + 1), 0);
    else
        ::PostMessageA(g_main, WM_CLOSE, 0, 0);
    return 0;
}

TEST(Startup, ACommandPostedInAMessageIsPerformedBeforeTheNextMessage)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    std::vector<std::string> log;
    LogTarget target;
    g_log = &log;
    g_target = &target;
    g_main = program.MainWindow();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = StepProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ShellStepWindow";
    ::RegisterClassA(&windowClass);
    // A message-only window is never shown but still gets posted messages, so the steps pass
    // through the program's own loop.
    HWND window = ::CreateWindowA("ShellStepWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ::PostMessageA(window, kStep, 1, 0);

    // Run is called without closing first, since the fourth step closes the main window itself.
    EXPECT_EQ(program.app->Run(), 0);
    // If commands waited for an empty queue, "message 2" would come before "command 1".
    const std::vector<std::string> expected = {"message 1", "command 1", "message 2", "command 2",
                                               "message 3", "command 3", "message 4", "command 4"};
    EXPECT_EQ(log, expected);
    ::DestroyWindow(window);
    // This must happen while log and target still exist, because the commands hold a reference to
    // the log.
    GetCommandCenter().Init(); // lets go of the test's commands
    g_log = nullptr;
}

TEST(Startup, UndoAndRedoFollowTheActiveChartWindow)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    CCmdUI ui;
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuA(popup, MF_STRING, ID_EDIT_UNDO, "Undo");
    ::AppendMenuA(popup, MF_STRING, ID_EDIT_REDO, "Redo");
    // Brings the popup up to date as if it were being opened, then returns the grey bit. True
    // therefore means disabled, and a call is needed after each change because the menu keeps its
    // last state.
    auto state = [&](UINT id) {
        program.app->m_pMainWnd->UpdateMenuItems(popup, program.app->m_pMainWnd, true);
        return ::GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED;
    };
    // The new document's chart window is active, with nothing to undo.
    VCommandTarget* chart = GetCommandCenter().ActiveWindow();
    ASSERT_TRUE(chart);
    EXPECT_TRUE(state(ID_EDIT_UNDO));
    EXPECT_TRUE(state(ID_EDIT_REDO));

    std::vector<std::string> log;
    GetCommandCenter().PostCommand(chart, new MarkCommand(log, 1));
    // No loop is running here, so the posted command has to be performed by hand.
    GetCommandCenter().RunPendingCommands();
    EXPECT_FALSE(state(ID_EDIT_UNDO));
    EXPECT_TRUE(state(ID_EDIT_REDO));
    ::SendMessageA(program.MainWindow(), WM_COMMAND, ID_EDIT_UNDO, 0);
    // The undone command has moved over to the redo side, so the two items change places.
    EXPECT_TRUE(state(ID_EDIT_UNDO));
    EXPECT_FALSE(state(ID_EDIT_REDO));

    // Without a chart window both are disabled.
    MessageBoxRecorder boxes(IDNO);
    program.app->CloseAllDocuments(false);
    EXPECT_FALSE(GetCommandCenter().ActiveWindow());
    EXPECT_TRUE(state(ID_EDIT_UNDO));
    EXPECT_TRUE(state(ID_EDIT_REDO));
    ::DestroyMenu(popup);
    EXPECT_EQ(program.CloseAndRun(), 0);
}

// A saved document to open: the first document of a start, saved.
std::string SaveFirstDocument(ShellProgram& program, const std::string& path)
{
    CFrameWnd* frame = static_cast<CFrameWnd*>(program.app->m_pMainWnd);
    CDocument* document = frame->GetActiveDocument();
    // An empty string stands for failure, either no active document or a save that did not
    // succeed.
    return document && document->DoSave(path.c_str()) ? path : std::string();
}

TEST(Startup, TheDocumentNamedOnTheCommandLineIsOpenedAndDroppedFilesToo)
{
    // Declared outside the inner block because the files written by the first program are opened
    // by the second.
    TempFolder files;
    std::string first, second;
    {
        ShellProgram program;
        ASSERT_TRUE(program.Start());
        first = SaveFirstDocument(program, files.File("first chart.ov2"));
        ASSERT_FALSE(first.empty());
        second = files.File("second.ov2");
        ASSERT_TRUE(::CopyFileA(first.c_str(), second.c_str(), FALSE));
        EXPECT_EQ(program.CloseAndRun(), 0);
    }
    ShellProgram program;
    // The quotes keep "first chart.ov2", which has a space, together as one argument.
    std::string commandLine = "\"" + first + "\"";
    ASSERT_TRUE(program.Start(commandLine.c_str()));
    EXPECT_EQ(program.MainTitle(), "Orvanta 5.50 - first chart.ov2");
    // The named document takes the place of the untitled one, so the count is 1 and not 2.
    EXPECT_EQ(program.app->m_pDocManager->GetOpenDocumentCount(), 1);

    // A file dropped on the main window opens beside it.
    size_t bytes = sizeof(DROPFILES) + second.size() + 2;
    // The block holds the header, the name, its terminating null and one more null that ends the
    // list: a path of 30 characters needs 20 + 30 + 2 = 52 bytes. Zero filling supplies both nulls
    // and leaves fWide at 0, which marks the name as ANSI.
    HGLOBAL drop = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* header = static_cast<DROPFILES*>(::GlobalLock(drop));
    // The offset of the names from the start of the block.
    header->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), second.c_str(), second.size());
    ::GlobalUnlock(drop);
    ::SendMessageA(program.MainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_EQ(program.app->m_pDocManager->GetOpenDocumentCount(), 2);
    EXPECT_EQ(program.MainTitle(), "Orvanta 5.50 - second.ov2");
    EXPECT_EQ(program.CloseAndRun(), 0);
}

TEST(Startup, TheAboutBoxShowsTheSplashPictureOnItsButton)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    SIZE button = {};
    std::string caption;
    std::unique_ptr<DibSurface> shown;
    // Runs while the dialog is open and keeps what it sees in the test's locals for checking
    // afterwards. It has to click OK at the end, or the modal command below would not return.
    auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, IDD_ABOUTBOX);
        char text[64] = "";
        ::GetWindowTextA(dialog, text, sizeof text);
        caption = text;
        HWND ok = ::GetDlgItem(dialog, IDOK);
        RECT area;
        ::GetWindowRect(ok, &area);
        button = SIZE{area.right - area.left, area.bottom - area.top};
        // The button draws the splash in its own colours, greys included.
        shown = std::make_unique<DibSurface>(button.cx, button.cy);
        // A hand-made draw request points the button's drawing at the test's surface, so the
        // pixels do not depend on what is visible on the screen.
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = IDOK;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = ok;
        item.hDC = shown->DC();
        item.rcItem = RECT{0, 0, button.cx, button.cy};
        ::SendMessageA(dialog, WM_DRAWITEM, IDOK, reinterpret_cast<LPARAM>(&item));
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    });
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_APP_ABOUT, 0), 0);
    // The handler refers to locals of this test, so it must not stay installed.
    ModalSeam::SetLiveDialogHandler(previous);
    EXPECT_EQ(caption, "About Orvanta");
    DWORD picture = GetBitmapSize(::GetModuleHandleA(nullptr), "SPLASHU");
    ASSERT_NE(picture, 0u);
    // The size comes packed, with the width in the low word and the height in the high word.
    EXPECT_EQ(button.cx, LOWORD(picture));
    EXPECT_EQ(button.cy, HIWORD(picture));
    ASSERT_TRUE(shown);
    HBITMAP splash = ::LoadBitmapA(::GetModuleHandleA(nullptr), "SPLASHU");
    ASSERT_TRUE(splash);
    // The expected picture is drawn into the same kind of surface, so that the two can be compared
    // pixel by pixel.
    DibSurface expected(button.cx, button.cy);
    HDC memory = ::CreateCompatibleDC(expected.DC());
    // The bitmap has to be selected out again before it and the DC are deleted.
    HGDIOBJ old = ::SelectObject(memory, splash);
    ::BitBlt(expected.DC(), 0, 0, button.cx, button.cy, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(splash);
    int greys = 0, mismatches = 0;
    for (int y = 0; y < button.cy; ++y)
        for (int x = 0; x < button.cx; ++x) {
            greys += expected.Pixel(x, y) == RGB(128, 128, 128);
            mismatches += shown->Pixel(x, y) != expected.Pixel(x, y);
        }
    // Without a mid-grey pixel in the picture, a match would say nothing about how greys are
    // drawn.
    EXPECT_GT(greys, 0);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(program.CloseAndRun(), 0);
}

} // namespace
