// Two documents in MDI child frames: titles, the shared document menu on
// the bar while a document window is active, and closing.
#include "FrameworkFixture.h"

#include "framework/CDocManager.h"
#include "support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace {

std::string Caption(HWND window)
{
    // Starts empty, so a window without a title yields an empty string; a title over 255
    // characters is cut.
    char text[256] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST(MdiDocuments, TwoDocumentsAreNumberedAndTheActiveOneTitlesTheMainFrame)
{
    FrameworkProgram program;
    // Taken before any document is opened, because opening one replaces the bar; the end of the
    // test compares against it.
    HMENU ownMenu = ::GetMenu(program.MainWindow());
    TestDocument* first = program.NewDocument();
    TestDocument* second = program.NewDocument();
    ASSERT_TRUE(first && second);

    EXPECT_EQ(first->GetTitle(), "Untitled 1");
    EXPECT_EQ(second->GetTitle(), "Untitled 2");
    EXPECT_EQ(program.app.m_pDocManager->GetOpenDocumentCount(), 2);
    EXPECT_EQ(Caption(program.MainWindow()), "Test Program - Untitled 2");
    EXPECT_EQ(::GetMenu(program.MainWindow()), program.docTemplate->GetSharedMenu());

    // Activating the first window titles the frame with it.
    CFrameWnd* firstFrame = first->Frames().front();
    firstFrame->ActivateFrame();
    EXPECT_EQ(program.mainFrame->GetActiveDocument(), first);
    EXPECT_EQ(Caption(program.MainWindow()), "Test Program - Untitled 1");
    EXPECT_EQ(Caption(firstFrame->m_hWnd), "Untitled 1");

    // The Window menu lists both windows, enabled, the active one checked.
    HMENU windowMenu = ::GetSubMenu(::GetMenu(program.MainWindow()), 2);
    // Called only for its effect: the popup's WM_INITMENUPOPUP handling has to run before its
    // items are counted and their states read.
    program.MenuStateAfterOpening(2, ID_WINDOW_CASCADE);
    int items = ::GetMenuItemCount(windowMenu);
    ASSERT_GE(items, 2);
    // The two document windows are the last two entries, with consecutive ids. In a menu of 9
    // items the first would stand at position 7.
    UINT firstChild = ::GetMenuItemID(windowMenu, items - 2);
    EXPECT_GE(firstChild, UINT(AFX_IDM_FIRST_MDICHILD));
    // A missing item would fail here too, since its state of 0xFFFFFFFF includes MF_GRAYED.
    EXPECT_EQ(::GetMenuState(windowMenu, firstChild, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(::GetMenuState(windowMenu, firstChild + 1, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // A document's window closes it; the other stays and titles the frame.
    ::SendMessageA(firstFrame->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.app.m_pDocManager->GetOpenDocumentCount(), 1);
    EXPECT_EQ(program.mainFrame->GetActiveDocument(), second);
    EXPECT_EQ(Caption(program.MainWindow()), "Test Program - Untitled 2");

    // The last one closed gives the bar back to the frame's own menu.
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_FILE_CLOSE, 0), 0);
    EXPECT_EQ(program.app.m_pDocManager->GetOpenDocumentCount(), 0);
    EXPECT_EQ(::GetMenu(program.MainWindow()), ownMenu);
    EXPECT_EQ(Caption(program.MainWindow()), "Test Program");
}

TEST(MdiDocuments, ASecondWindowOfADocumentClosesWithoutTheQuestion)
{
    FrameworkProgram program;
    TestDocument* document = program.NewDocument();
    ASSERT_TRUE(document);
    // The document must be modified, or the absence of a question further down would prove
    // nothing.
    document->SetModifiedFlag(true);
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_WINDOW_NEW, 0), 0);
    ASSERT_EQ(document->Frames().size(), 2u);
    EXPECT_EQ(Caption(document->Frames()[1]->m_hWnd), "Untitled 1:2");

    // With Cancel as the answer, a question asked by mistake would show twice: in the count and in
    // a window that stays open.
    MessageBoxRecorder boxes(IDCANCEL);
    ::SendMessageA(document->Frames()[1]->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(boxes.Count(), 0u);
    ASSERT_EQ(document->Frames().size(), 1u);

    // The last window asks; Cancel keeps the document and its window.
    ::SendMessageA(document->Frames()[0]->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(program.app.m_pDocManager->GetOpenDocumentCount(), 1);
    // The recorder is destroyed before the program, so a question raised while the program is
    // taken down would find nobody to answer it.
    document->SetModifiedFlag(false);
}

TEST(MdiDocuments, ClosingTheMainWindowAsksForEveryModifiedDocumentAndStopsOnCancel)
{
    FrameworkProgram program;
    TestDocument* first = program.NewDocument();
    TestDocument* second = program.NewDocument();
    ASSERT_TRUE(first && second);
    first->SetModifiedFlag(true);
    second->SetModifiedFlag(true);

    MessageBoxRecorder boxes;
    boxes.QueueAnswer(IDNO);
    // No for one document and Cancel for the other: both documents must still be open afterwards,
    // so a No may not close its document before all the questions are answered.
    boxes.QueueAnswer(IDCANCEL);
    ::SendMessageA(program.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_TRUE(::IsWindow(program.MainWindow()));
    EXPECT_EQ(program.app.m_pDocManager->GetOpenDocumentCount(), 2);

    // The first attempt used up both answers, so the second needs two of its own.
    boxes.QueueAnswer(IDNO);
    boxes.QueueAnswer(IDNO);
    // Kept in a local because MainWindow() reads the handle through the frame object, which should
    // not be relied on once its window is gone.
    HWND main = program.MainWindow();
    ::SendMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(main));
    EXPECT_EQ(program.app.m_pMainWnd, nullptr);
    EXPECT_EQ(program.app.m_pDocManager->GetOpenDocumentCount(), 0);
    MSG quit;
    // Takes the quit message out of the queue as well as checking that closing the main window
    // posted it.
    EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

} // namespace
