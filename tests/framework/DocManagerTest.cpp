// The document manager's open and save dialogs and the save of a new
// document, the recently used files, and opening a document twice.
#include "FrameworkFixture.h"

#include "framework/AfxProfile.h"
#include "framework/CDocManager.h"
#include "framework/CRecentFileList.h"
#include "support/FileDialogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

TEST(DocManager, OpenAndSaveDialogsOfferTheTemplateAndAllFiles)
{
    FrameworkProgram program;
    FileDialogRecorder dialogs;
    // The cancel lets the command finish without opening a file; the test looks only at what the
    // dialog was offered.
    dialogs.QueueCancel();
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_FILE_OPEN, 0), 0);
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_TRUE(dialogs.Last().open);
    EXPECT_EQ(dialogs.Last().title, "Open");
    // The order counts too: the template's own filter comes first and the one for all files last.
    EXPECT_EQ(dialogs.Last().filters, (Filters{{"Test Files (*.TST)", "*.TST"}, {"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(program.app.m_pDocManager->GetOpenDocumentCount(), 0);
}

TEST(DocManager, YesForAModifiedUntitledDocumentAsksANameAndSaves)
{
    TempFolder folder;
    FrameworkProgram program;
    TestDocument* document = program.NewDocument();
    ASSERT_TRUE(document);
    // Without the modified flag `SaveModified` would have nothing to ask.
    document->SetModifiedFlag(true);

    FileDialogRecorder dialogs;
    // Queued without an extension; the document must still be saved as "chart.TST", with the
    // default extension added.
    dialogs.QueuePath(folder.File("chart"));
    MessageBoxRecorder boxes(IDYES);
    EXPECT_TRUE(document->SaveModified());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Save changes to Untitled 1?");
    EXPECT_EQ(boxes.Last().owner, program.MainWindow());
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_FALSE(dialogs.Last().open);
    EXPECT_EQ(dialogs.Last().title, "Save As");
    // The offered name leaves out the number in the title: "Untitled 1" becomes "Untitled.TST".
    EXPECT_EQ(dialogs.Last().initialName, "Untitled.TST");
    EXPECT_EQ(dialogs.Last().defaultExtension, "TST");
    EXPECT_EQ(dialogs.Last().filters, (Filters{{"Test Files (*.TST)", "*.TST"}, {"All Files (*.*)", "*.*"}}));
    ASSERT_EQ(document->saved.size(), 1u);
    EXPECT_EQ(document->saved[0], folder.File("chart.TST"));
    EXPECT_EQ(document->GetTitle(), "chart.TST");
    EXPECT_FALSE(document->IsModified());
}

TEST(DocManager, OpeningAnOpenFileAgainActivatesItsDocument)
{
    TempFolder folder;
    std::ofstream(folder.File("one.tst")) << "x";
    FrameworkProgram program;
    CDocument* first = program.app.OpenDocumentFile(folder.File("one.tst").c_str());
    ASSERT_TRUE(first);
    // A second document takes over as the active one, so the last check can only pass if opening
    // the file again brings the first one back.
    program.NewDocument();
    // The same file in other letter case, since Windows file names do not tell the two apart.
    std::string upper = folder.File("ONE.TST");
    EXPECT_EQ(program.app.OpenDocumentFile(upper.c_str()), first);
    // The file's document and the new one; a third would mean the file had been opened twice.
    EXPECT_EQ(program.app.m_pDocManager->GetOpenDocumentCount(), 2);
    EXPECT_EQ(program.mainFrame->GetActiveDocument(), first);
}

TEST(RecentFiles, NewestFirstAndAFileThatIsGoneIsReportedAndDropped)
{
    TempFolder folder;
    // Set before any settings are loaded, so that the list is written to and read from the
    // temporary folder. The end of the test sets another name again.
    AfxProfile::SetFileName(folder.File("test.ini"));
    std::ofstream(folder.File("a.tst")) << "a";
    std::ofstream(folder.File("b.tst")) << "b";
    {
        // This program saves the list and is gone before the next one starts, so what the second
        // one shows has come through the settings file.
        FrameworkProgram program;
        program.app.LoadStdProfileSettings(4);
        ASSERT_TRUE(program.app.OpenDocumentFile(folder.File("a.tst").c_str()));
        ASSERT_TRUE(program.app.OpenDocumentFile(folder.File("b.tst").c_str()));
        // No such file was ever made. Added last, it stands first in the list.
        program.app.AddToRecentFileList(folder.File("gone.tst").c_str());
        program.app.SaveStdProfileSettings();
    }
    FrameworkProgram program;
    program.app.LoadStdProfileSettings(4);
    CRecentFileList* list = program.app.GetRecentFileList();
    ASSERT_EQ(list->Files(), (std::vector<std::string>{folder.File("gone.tst"), folder.File("b.tst"),
                                                         folder.File("a.tst")}));

    // The File menu lists them in place of the placeholder.
    ASSERT_EQ(program.MenuStateAfterOpening(0, ID_FILE_MRU_FILE1 + 2) & MF_GRAYED, 0u);
    HMENU file = ::GetSubMenu(::GetMenu(program.MainWindow()), 0);
    // Leaves room for the "&2 " in front of a path of full length.
    char text[MAX_PATH + 8] = "";
    ::GetMenuStringA(file, ID_FILE_MRU_FILE1 + 1, text, sizeof text, MF_BYCOMMAND);
    // The entries count from 1 while the command ids count from the first one, so the id plus 1 is
    // the entry numbered 2.
    EXPECT_EQ(std::string(text), "&2 " + folder.File("b.tst"));

    MessageBoxRecorder boxes;
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_FILE_MRU_FILE1, 0), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    // The first command stood for "gone.tst". Once that is dropped the others move up, and the id
    // plus 1 now means "a.tst".
    EXPECT_NE(boxes.Last().text.find(folder.File("gone.tst")), std::string::npos);
    EXPECT_EQ(list->Files(), (std::vector<std::string>{folder.File("b.tst"), folder.File("a.tst")}));

    // Opening one from the list puts it first.
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_FILE_MRU_FILE1 + 1, 0), 0);
    EXPECT_EQ(list->Files(), (std::vector<std::string>{folder.File("a.tst"), folder.File("b.tst")}));
    // Only "a.tst" was opened in this program; the failed attempt left no document behind.
    EXPECT_EQ(program.app.m_pDocManager->GetOpenDocumentCount(), 1);
    AfxProfile::SetFileName("Orvanta.ini");
}

} // namespace
