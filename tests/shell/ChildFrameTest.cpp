// Document windows: the caption kept under the program's control, closing
// the first window against closing a second one, the posted close reaching
// the window's own document, and menu notifications passed on to the main
// frame's status bar.
#include "ShellFixture.h"

#include "framework/CDocManager.h"
#include "framework/CDocTemplate.h"
#include "framework/CDocument.h"
#include "shell/OVChildFrame.h"
#include "shell/OVMainFrame.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the front of the template list, which must not be empty, so the tests call it after
// asserting that Start() succeeded.
CDocTemplate* Template(ShellProgram& program) { return program.app->m_pDocManager->GetTemplates().front(); }

// Index 0 is the document's first window, 1 the one added by the New Window command. An index past
// the end, or a frame of another class, gives nullptr, which the callers can assert on.
OVChildFrame* FrameOf(CDocument* document, size_t index = 0)
{
    std::vector<CFrameWnd*> frames = document->Frames();
    return index < frames.size() ? dynamic_cast<OVChildFrame*>(frames[index]) : nullptr;
}

TEST(ChildFrame, TheCaptionChangesOnlyThroughTheProgram)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVChildFrame* frame = FrameOf(Template(program)->GetDocuments().front());
    ASSERT_TRUE(frame);
    const std::string before = frame->GetWindowText();
    // The message is answered with success although the caption stays as it was: a sender sees no
    // failure, and the text is simply not taken.
    EXPECT_TRUE(::SendMessageA(frame->m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Renamed.OV2")));
    EXPECT_EQ(frame->GetWindowText(), before);
    frame->SetCaption("Top Level Drawing");
    EXPECT_EQ(frame->GetWindowText(), "Top Level Drawing");
    // Checked after SetCaption, so that a change made by the program is shown to leave the lock in
    // place.
    EXPECT_TRUE(frame->CaptionLocked());
}

TEST(ChildFrame, ClosingTheFirstWindowClosesTheDocumentAndASecondWindowOnlyItself)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    CDocument* document = Template(program)->GetDocuments().front();
    OVChildFrame* first = FrameOf(document);
    ASSERT_TRUE(first);
    // The first frame names the document as its primary one and the second, below, names none. The
    // two closes that follow are expected to differ along the same line.
    EXPECT_EQ(first->GetPrimaryDocument(), document);
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_WINDOW_NEW, 0), 0);
    ASSERT_EQ(document->Frames().size(), 2u);
    OVChildFrame* second = FrameOf(document, 1);
    EXPECT_EQ(second->GetPrimaryDocument(), nullptr);

    // The second window goes alone.
    ::SendMessageA(second->m_hWnd, WM_CLOSE, 0, 0);
    // The close goes on through a posted message, so the queue has to run before the counts mean
    // anything.
    PumpMessages();
    // An ASSERT, because the next line goes through `document`, which would be a dead pointer had
    // the document closed as well.
    ASSERT_EQ(Template(program)->GetDocuments().size(), 1u);
    EXPECT_EQ(document->Frames().size(), 1u);

    // Another window again; closing the first takes the document and both.
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_WINDOW_NEW, 0), 0);
    ASSERT_EQ(document->Frames().size(), 2u);
    ::SendMessageA(first->m_hWnd, WM_CLOSE, 0, 0);
    PumpMessages();
    // Only the template is asked here. The document and its frames are expected to be gone, so
    // `document`, `first` and `second` must not be used from this point on.
    EXPECT_TRUE(Template(program)->GetDocuments().empty());
}

TEST(ChildFrame, ThePostedCloseTakesTheWindowsOwnDocumentWhateverIsActiveThen)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    CDocument* first = Template(program)->GetDocuments().front();
    OVChildFrame* firstFrame = FrameOf(first);
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
    ASSERT_EQ(Template(program)->GetDocuments().size(), 2u);
    // Relies on a new document being added at the end of the list; the check below confirms that
    // it is a different one.
    CDocument* second = Template(program)->GetDocuments().back();
    ASSERT_NE(second, first);
    // The first window is closed while the second document's window is active.
    ::SendMessageA(firstFrame->m_hWnd, WM_CLOSE, 0, 0);
    PumpMessages();
    ASSERT_EQ(Template(program)->GetDocuments().size(), 1u);
    // The count alone would not tell the two cases apart: closing the active document by mistake
    // would also leave one. Comparing pointers shows which of them survived.
    EXPECT_EQ(Template(program)->GetDocuments().front(), second);
}

TEST(ChildFrame, MenuNotificationsReachTheMainFramesStatusBar)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    auto& main = *dynamic_cast<OVMainFrame*>(program.app->m_pMainWnd);
    OVChildFrame* child = FrameOf(Template(program)->GetDocuments().front());
    ASSERT_TRUE(child);
    HMENU system = ::GetSystemMenu(child->m_hWnd, FALSE);
    CStatusBar& status = main.GetStatusBar();
    UINT id = 0, style = 0;
    int width = 0;
    // Pane 0 is measured before any menu message, to have a width to compare with after the menu
    // closes.
    status.GetPaneInfo(0, id, style, width);
    const int normalWidth = width;

    ::SendMessageA(child->m_hWnd, WM_MENUSELECT, MAKEWPARAM(SC_CLOSE, MF_HILITE | MF_SYSMENU),
                   reinterpret_cast<LPARAM>(system));
    ::SendMessageA(child->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, 1));
    PumpMessages();
    status.GetPaneInfo(0, id, style, width);
    // The messages were sent to the child window, yet it is the main frame's pane that changed,
    // which shows that they were passed on.
    EXPECT_EQ(width, 16384);
    // The closing notification carries no menu; it is passed on because
    // the one before carried one.
    ::SendMessageA(child->m_hWnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    PumpMessages();
    status.GetPaneInfo(0, id, style, width);
    EXPECT_EQ(width, normalWidth);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
}

// The Window menu lists every document window after its own items, enabled,
// with the check on the active one; choosing an entry activates that window.
// The first document's window, made at start, is listed too.
std::vector<UINT> WindowListOf(ShellProgram& program, const std::vector<HWND>& frames, HWND active)
{
    HMENU bar = ::GetMenu(program.MainWindow());
    HMENU window = nullptr;
    for (int index = 0, count = ::GetMenuItemCount(bar); index < count; ++index) {
        // The submenu is found by its caption, ampersand included, so the search does not depend
        // on how many menus stand before it.
        char text[64] = {};
        ::GetMenuStringA(bar, UINT(index), text, sizeof text, MF_BYPOSITION);
        if (std::string(text) == "&Window")
            window = ::GetSubMenu(bar, index);
    }
    // EXPECT and an early return, because the ASSERT macros can be used only in functions that
    // return void.
    EXPECT_TRUE(window);
    if (!window)
        return {};
    ::SendMessageA(program.MainWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), 0);
    // The items are read after the popup notification has been handled, in the order in which a
    // user opening the menu would cause it.
    PumpMessages();
    std::vector<UINT> ids;
    for (int index = 0, count = ::GetMenuItemCount(window); index < count; ++index) {
        // GetMenuItemID gives UINT(-1) for an item that opens a submenu. That value would pass the
        // lower bound, so it is excluded by name.
        UINT id = ::GetMenuItemID(window, index);
        if (id >= AFX_IDM_FIRST_MDICHILD && id != UINT(-1))
            ids.push_back(id);
    }
    EXPECT_EQ(ids.size(), frames.size());
    // Bounded by both sizes: a mismatch is already reported above and must not run past the
    // shorter list.
    for (size_t n = 0; n < ids.size() && n < frames.size(); ++n) {
        char text[128] = {};
        ::GetMenuStringA(window, ids[n], text, sizeof text, MF_BYCOMMAND);
        char caption[128] = {};
        ::GetWindowTextA(frames[n], caption, sizeof caption);
        // Entries are numbered from 1 with the digit as the access key. For n = 1 and a window
        // captioned "Plan" the text must be "&2 Plan".
        EXPECT_EQ(std::string(text), "&" + std::to_string(n + 1) + " " + caption);
        UINT state = ::GetMenuState(window, ids[n], MF_BYCOMMAND);
        EXPECT_EQ(state & (MF_GRAYED | MF_DISABLED), 0u) << n;
        // Comparing two booleans covers both directions: the active window's entry must carry the
        // check and the others must lack it.
        EXPECT_EQ((state & MF_CHECKED) != 0, frames[n] == active) << n;
    }
    return ids;
}

TEST(ChildFrame, TheWindowMenuListsTheDocumentWindowsAndSwitchesBetweenThem)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVChildFrame* firstFrame = FrameOf(Template(program)->GetDocuments().front());
    ASSERT_TRUE(firstFrame);
    WindowListOf(program, {firstFrame->m_hWnd}, firstFrame->m_hWnd);

    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
    ASSERT_EQ(Template(program)->GetDocuments().size(), 2u);
    OVChildFrame* secondFrame = FrameOf(Template(program)->GetDocuments().back());
    ASSERT_TRUE(secondFrame);
    // The new document's window is expected to come second in the menu and to be the active one.
    std::vector<UINT> ids = WindowListOf(program, {firstFrame->m_hWnd, secondFrame->m_hWnd}, secondFrame->m_hWnd);
    ASSERT_EQ(ids.size(), 2u);

    // The second window is active at this point, so finding the first one active afterwards can
    // come only from the command.
    auto* main = dynamic_cast<OVMainFrame*>(program.app->m_pMainWnd);
    ASSERT_TRUE(main);
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ids[0], 0), 0);
    PumpMessages();
    EXPECT_EQ(main->MDIGetActive(), firstFrame);
}

} // namespace
