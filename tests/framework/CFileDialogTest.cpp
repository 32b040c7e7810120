// The open and save dialogs: what the caller asks for reaches the dialog, the
// chosen path comes back with its parts, and Cancel, a failure and a dialog
// nobody answers are told apart. The real dialogs are driven once each.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "framework/CFileDialog.h"
#include "framework/ModalSeam.h"
#include "support/FileDialogRecorder.h"
#include "support/TempFolder.h"

#include <cderr.h>
#include <dlgs.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(CFileDialog, TheCallersChoicesReachTheDialog)
{
    struct Case {
        bool open;
        const char* defaultExtension;
        const char* fileName;
        DWORD flags;
        const char* filter;
        const char* title;
        Pairs pairs;
    };
    const Case cases[] = {
        {true, nullptr, "C:\\work\\chart.ov2", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
         "Template Files (*.ovt)|*.OVT|All Files (*.*)|*.*||", "Import Shapes",
         {{"Template Files (*.ovt)", "*.OVT"}, {"All Files (*.*)", "*.*"}}},
        {false, "TXT", "", OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
         "Text Files (*.txt)|*.TXT|All Files (*.*)|*.*||", "Export Text",
         {{"Text Files (*.txt)", "*.TXT"}, {"All Files (*.*)", "*.*"}}},
        // A filter without the closing "||" still ends where it should.
        {false, nullptr, nullptr, 0, "All Files (*.*)|*.*", nullptr, {{"All Files (*.*)", "*.*"}}},
        {true, nullptr, nullptr, 0, nullptr, nullptr, {}},
    };
    // The desktop window serves only as a valid handle that can be recognised again as the owner
    // in the request.
    HWND parent = ::GetDesktopWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter ? c.filter : "(no filter)");
        // A new recorder for each case, with no answer queued, so DoModal is expected to return
        // IDCANCEL and the request is all that matters.
        FileDialogRecorder recorder;
        CFileDialog dialog(c.open, c.defaultExtension, c.fileName, c.flags, c.filter, parent);
        dialog.SetTitle(c.title);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // Stops here if the dialog was not shown exactly once, because Last would otherwise have
        // no matching request to return.
        ASSERT_EQ(recorder.Count(), 1u);
        const FileDialogRequest& request = recorder.Last();
        EXPECT_EQ(request.open, c.open);
        EXPECT_EQ(request.owner, parent);
        // A null title, extension or name from the caller is expected to arrive as an empty
        // string.
        EXPECT_EQ(request.title, c.title ? c.title : "");
        EXPECT_EQ(request.defaultExtension, c.defaultExtension ? c.defaultExtension : "");
        EXPECT_EQ(request.initialName, c.fileName ? c.fileName : "");
        // Only the requested bits are compared, so the dialog may add flags of its own.
        EXPECT_EQ(request.flags & c.flags, c.flags);
        EXPECT_EQ(request.filters, c.pairs);
    }
}

TEST(CFileDialog, FilterPairsEndWithTwoTerminators)
{
    // The expected strings contain zero bytes, so their lengths are given explicitly; built from
    // the literal alone, they would stop at the first zero. For "A|*.a||" that is A, 0, the three
    // characters of *.a, then 0 and 0, which makes 7.
    const struct {
        const char* filter;
        std::string pairs;
    } cases[] = {
        {"A|*.a||", std::string("A\0*.a\0\0", 7)},
        {"A|*.a|B|*.b", std::string("A\0*.a\0B\0*.b\0\0", 13)},
        {"", std::string("\0\0", 2)},
        {nullptr, std::string("\0\0", 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileDialog::FilterPairs(c.filter), c.pairs) << (c.filter ? c.filter : "(null)");
}

TEST(CFileDialog, OkGivesThePathAndItsParts)
{
    // The second case adds the default extension because the answer has none. In the third, the
    // dot belongs to the folder, so the file has no extension and its title is the whole name.
    const struct {
        const char* answer;
        const char* defaultExtension;
        const char* path;
        const char* name;
        const char* extension;
        const char* title;
    } cases[] = {
        {"C:\\work\\chart.ov2", nullptr, "C:\\work\\chart.ov2", "chart.ov2", "ov2", "chart"},
        {"C:\\work\\notes", "TXT", "C:\\work\\notes.TXT", "notes.TXT", "TXT", "notes"},
        {"C:\\my.folder\\plain", nullptr, "C:\\my.folder\\plain", "plain", "", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        FileDialogRecorder recorder;
        recorder.QueuePath(c.answer);
        // The initial name differs from each answer, so a dialog that kept it instead of the
        // chosen path would fail.
        CFileDialog dialog(false, c.defaultExtension, "old.txt");
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.LastError(), 0u);
        EXPECT_EQ(dialog.GetPathName(), c.path);
        EXPECT_EQ(dialog.GetFileName(), c.name);
        // The offset counts from the start of the path: for C:\work\chart.ov2 it is 8, which
        // leaves chart.ov2.
        EXPECT_EQ(dialog.GetPathName().substr(dialog.GetFileNameOffset()), c.name);
        EXPECT_EQ(dialog.GetFileExt(), c.extension);
        EXPECT_EQ(dialog.GetFileTitle(), c.title);
    }
}

TEST(CFileDialog, ABufferOfTheCallersOwnTooSmallForThePathFails)
{
    // As a document manager does: its own buffer for the chosen path.
    char buffer[16] = "start.ov2";
    FileDialogRecorder recorder;
    // This path has 25 characters and needs 26 bytes with its terminator, more than the 16 in the
    // buffer.
    recorder.QueuePath("C:\\a\\much\\longer\\path.ov2");
    CFileDialog dialog(true);
    // The buffer is set after construction and replaces the dialog's own. It must stay alive
    // through both DoModal calls below.
    dialog.m_ofn.lpstrFile = buffer;
    dialog.m_ofn.nMaxFile = sizeof buffer;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // DoModal returns IDCANCEL for a failure as well as for Cancel, so only LastError tells them
    // apart.
    EXPECT_EQ(dialog.LastError(), DWORD(FNERR_BUFFERTOOSMALL));
    EXPECT_EQ(recorder.Last().initialName, "start.ov2");

    // Cancel afterwards reports no error.
    recorder.QueueCancel();
    // The same dialog object is run again, so the error from the first run must be cleared and not
    // carried over.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.LastError(), 0u);
}

TEST(CFileDialog, AnInitialNameLongerThanTheBufferIsCutToFit)
{
    const std::string longName(400, 'x');
    FileDialogRecorder recorder;
    CFileDialog dialog(true, nullptr, longName.c_str());
    dialog.DoModal();
    // MAX_PATH is 260, so 259 of the 400 characters remain and the last place is kept for the
    // terminator.
    EXPECT_EQ(recorder.Last().initialName, longName.substr(0, MAX_PATH - 1));
}

TEST(CFileDialog, ADialogNoTestAnswersFailsAtOnce)
{
    // Starting from 0 shows that IDCANCEL really came from DoModal.
    INT_PTR result = 0;
    CFileDialog dialog(false);
    dialog.SetTitle("Nobody Answers");
    // No recorder is installed here, so the dialog reports a test failure and returns instead of
    // waiting for a user. The macro turns that expected failure into a pass, and the title in the
    // message identifies the dialog.
    EXPECT_NONFATAL_FAILURE(result = dialog.DoModal(), "unexpected save dialog \"Nobody Answers\"");
    EXPECT_EQ(result, IDCANCEL);
}

// The system's dialogs themselves: a timer finds the dialog among the
// thread's windows and types a path and presses OK, or presses Cancel. After
// a few seconds it cancels whatever dialog is showing, so the test cannot hang.
class RealFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a handler DoModal reaches the system's own dialog. The handler that was set is
        // kept and put back in TearDown, so that other tests do not open real dialogs.
        previous_ = ModalSeam::SetFileDialogHandler(nullptr);
        // The timer callback has no object to work on, so its state is static and must be reset
        // for each test.
        typed_ = nullptr;
        ticks_ = 0;
        caption_.clear();
    }
    void TearDown() override { ModalSeam::SetFileDialogHandler(previous_); }

    // A null typed means press Cancel. The timer belongs to the thread and not to a window, so its
    // callback is run by the dialog's own message loop while DoModal blocks. The typed text must
    // stay valid until then.
    INT_PTR Run(CFileDialog& dialog, const char* typed)
    {
        typed_ = typed;
        UINT_PTR timer = ::SetTimer(nullptr, 0, 50, OnTimer);
        INT_PTR result = dialog.DoModal();
        ::KillTimer(nullptr, timer);
        return result;
    }

    static BOOL CALLBACK FindDialog(HWND window, LPARAM found)
    {
        char className[16] = {};
        ::GetClassNameA(window, className, sizeof className);
        // #32770 is the window class of system dialogs. A disabled dialog is passed over because
        // it is waiting for another one, such as a message box, in front of it.
        if (std::string(className) != "#32770" || !::IsWindowEnabled(window))
            return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        // FALSE ends the enumeration at the first match; returning TRUE goes on to the next
        // window.
        return FALSE;
    }

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        ++ticks_;
        HWND dialog = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, LPARAM(&dialog));
        // The dialog may not exist yet at the first ticks; the next tick looks again.
        if (!dialog)
            return;
        char caption[64] = {};
        ::GetWindowTextA(dialog, caption, sizeof caption);
        caption_ = caption;
        // At 50 ms a tick, 100 ticks are about 5 seconds, after which even a dialog with text
        // still to type is cancelled.
        if (!typed_ || ticks_ > 100) {
            ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        // The file name field is a combo box in the newer dialog style and a plain edit control in
        // the older one. If neither exists yet, nothing is typed and the next tick tries again.
        HWND name = ::GetDlgItem(dialog, cmb13);
        if (!name)
            name = ::GetDlgItem(dialog, edt1);
        if (name) {
            ::SetWindowTextA(name, typed_);
            // Clearing this makes sure the path is typed once. A later tick that still finds a
            // dialog then sends Cancel.
            typed_ = nullptr;
            ::PostMessageA(dialog, WM_COMMAND, IDOK, LPARAM(::GetDlgItem(dialog, IDOK)));
        }
    }

    static constexpr const char* kCaption = "Orvanta Test Dialog";
    static const char* typed_;
    static int ticks_;
    static std::string caption_; // of the dialog the timer found
    ModalSeam::FileDialogHandler previous_;
};

const char* RealFileDialogTest::typed_ = nullptr;
int RealFileDialogTest::ticks_ = 0;
std::string RealFileDialogTest::caption_;

TEST_F(RealFileDialogTest, OpenTakesATypedPathOfAnExistingFile)
{
    TempFolder folder;
    const std::string path = folder.File("chart.ov2");
    // The temporary stream closes the file at the end of this statement, so the file is complete
    // before the dialog checks that it exists.
    std::ofstream(path) << "x";
    CFileDialog dialog(true, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                       "Orvanta Files (*.ov2)|*.OV2|All Files (*.*)|*.*||");
    dialog.SetTitle(kCaption);
    ASSERT_EQ(Run(dialog, path.c_str()), IDOK);
    EXPECT_EQ(caption_, kCaption);
    // Compared without regard to case, since Windows file names are not case-sensitive and the
    // dialog may return different capitals.
    EXPECT_EQ(::lstrcmpiA(dialog.GetPathName().c_str(), path.c_str()), 0) << dialog.GetPathName();
    EXPECT_EQ(dialog.GetFileName(), "chart.ov2");
}

TEST_F(RealFileDialogTest, SaveAddsTheDefaultExtension)
{
    TempFolder folder;
    // No file notes.TXT exists in the new folder, so the overwrite prompt has no reason to appear.
    const std::string typed = folder.File("notes");
    CFileDialog dialog(false, "TXT", nullptr, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                       "Text Files (*.txt)|*.TXT|All Files (*.*)|*.*||");
    dialog.SetTitle(kCaption);
    ASSERT_EQ(Run(dialog, typed.c_str()), IDOK);
    EXPECT_EQ(::lstrcmpiA(dialog.GetPathName().c_str(), (typed + ".TXT").c_str()), 0) << dialog.GetPathName();
    EXPECT_EQ(::lstrcmpiA(dialog.GetFileExt().c_str(), "TXT"), 0);
}

TEST_F(RealFileDialogTest, CancelAnswersCancelWithoutAnError)
{
    for (bool open : {true, false}) {
        // The caption is static, so without clearing it the save dialog could pass on the caption
        // left by the open dialog.
        caption_.clear();
        CFileDialog dialog(open, nullptr, "start.ov2");
        dialog.SetTitle(kCaption);
        EXPECT_EQ(Run(dialog, nullptr), IDCANCEL);
        EXPECT_EQ(caption_, kCaption);
        EXPECT_EQ(dialog.LastError(), 0u);
        // After Cancel the path still holds the initial name, so a caller must look at the result
        // of DoModal before using it.
        EXPECT_EQ(dialog.GetPathName(), "start.ov2");
    }
}

} // namespace
