// The notecard view itself: its help topic, its context menu and command
// items, the margin dragged with the mouse, the cursor and prompt over its
// parts, the caret kept in sight, the alignment and selection it starts
// with, and its paint.
#include "ChartViewFixture.h"

#include "commands/OVNoteCardTitleDlg.h"
#include "foundation/VCommandCenter.h"
#include "framework/AfxMessageBox.h"
#include "framework/CStatusBar.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "resources/resource.h"
#include "shell/HelpTopics.h"
#include "support/ClipboardText.h"
#include "support/DibSurface.h"
#include "support/LoopInput.h"
#include "support/MenuListing.h"
#include "support/MessagePump.h"
#include "symbols/OVObjectKind.h"
#include "text/TEEditModality.h"
#include "text/TETextAttrCommands.h"
#include "view/NoteCardWindow.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the system posts after the F1 key press; the default window
// procedure turns it into WM_HELP.
constexpr UINT kKeyF1Message = 0x004D;

using HelpCall = std::pair<UINT, std::string>; // WinHelp command and keyword

// Gives the call that a help topic should lead to, in the form the tests record it. The keyword is
// kept for HELP_KEY alone and is empty for other commands, just as the recording handler does it,
// so the two pairs can be compared directly.
HelpCall CallFor(int topic)
{
    std::string keyword;
    const UINT command = GetHelpTopic(topic, keyword);
    return {command, command == HELP_KEY ? keyword : std::string()};
}

// Opens a notecard view on a new rectangle and works it through window messages: keys, mouse and
// menu commands. Popup menus do not appear on screen; a handler set in SetUp puts each request
// into `menus` and returns `answer` as the chosen item. Dialogs are answered the same way by
// handlers that the tests set and take back themselves.
class NotecardView : public ChartViewTest {
protected:
    NotecardView() { recording = false; }
    void SetUp() override
    {
        GetCommandCenter().Init();
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        Document()->GetDefaults()->askNotecardTitle = 0;
        Document()->SetTitle("doc");
        // The handler holds a pointer to this fixture, so it must not outlive the test. The one it
        // replaces is kept for TearDown.
        previousMenu_ = ModalSeam::SetPopupMenuHandler([this](const PopupMenuRequest& request) {
            menus.push_back(request);
            return answer;
        });
        // The clipboard is shared with the whole desktop. Text left on it would enable Paste where
        // a test expects it grey.
        EmptyClipboard();
    }
    void TearDown() override
    {
        // Put back while the fixture still exists, since the handler uses its members.
        ModalSeam::SetPopupMenuHandler(previousMenu_);
        ChartViewTest::TearDown();
    }

    // Create Notecard on a new rectangle: the view it opened.
    NoteCardWindow* OpenNote()
    {
        // Kept in the fixture so that a test can select the same symbol again and reopen its
        // notecard.
        symbol = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
        Select({symbol});
        Command(OVChartWindow::kCreateNotecardCommand);
        for (CView* view : Document()->GetViews())
            if (auto* note = dynamic_cast<NoteCardWindow*>(view))
                return note;
        // ADD_FAILURE and a null return, because ASSERT macros work only in functions that return
        // nothing. The tests check the result before using it.
        ADD_FAILURE() << "no notecard view";
        return nullptr;
    }
    // Null when the view is not in a text edit, as the cast then finds no text editor.
    static TEEditModality* Editor(NoteCardWindow* note)
    {
        return dynamic_cast<TEEditModality*>(note->GetEditModality());
    }
    static std::pair<uint32_t, uint32_t> Selection(NoteCardWindow* note)
    {
        TEEditModality* editor = Editor(note);
        // Without an editor both ends get the same impossible offset, so the result looks like an
        // empty selection and never like a real range.
        if (!editor)
            return {~0u, ~0u};
        return {editor->OffsetFromPosition(editor->SelectionStart()), editor->OffsetFromPosition(editor->SelectionEnd())};
    }
    static uint8_t Justification(NoteCardWindow* note)
    {
        // The editor fills the record through the pointer passed as the command's argument.
        // Vertical and horizontal alignment come back together in one byte.
        TEEditModality::AttributeRecord record{};
        EXPECT_TRUE(Editor(note)->DoCommand(TEAttrCommand::kCollectAttributes, intptr_t(&record)));
        return uint8_t(record.attr.justification);
    }
    static RecordingUI UpdateOn(NoteCardWindow* note, UINT id)
    {
        // Puts one command item through the view's update handling and returns what was set on it:
        // enabled, checked and the like.
        RecordingUI ui;
        ui.m_nID = id;
        ui.DoUpdate(note, true);
        return ui;
    }
    static LPARAM AtNote(NoteCardWindow* note, VPoint document)
    {
        // Converting by way of the host takes scrolling into account. A mouse message carries the
        // horizontal coordinate in the low word, the reverse of VPoint's order.
        const VPoint client = note->ConvertPoint(document, VModalityHost::kDocument, VModalityHost::kClient);
        return MAKELPARAM(uint16_t(client.h), uint16_t(client.v));
    }
    // Drags the margin bar from where it is to document position h.
    static void DragMargin(NoteCardWindow* note, int16_t h)
    {
        // The bar is gripped 2 units inside its left edge and that offset is kept to the end. From
        // 250 to 200 the pointer goes 252, 227, 202, and the margin lands on 200.
        const int16_t m = note->GetTextFrame().right;
        const int16_t v = 40;
        ::SendMessageA(note->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, AtNote(note, VPoint(v, int16_t(m + 2))));
        ::SendMessageA(note->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, AtNote(note, VPoint(v, int16_t(m + 2 + (h - m) / 2))));
        ::SendMessageA(note->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, AtNote(note, VPoint(v, int16_t(h + 2))));
        ::SendMessageA(note->m_hWnd, WM_LBUTTONUP, 0, AtNote(note, VPoint(v, int16_t(h + 2))));
    }
    static void EmptyClipboard()
    {
        // The leading :: is needed: inside the class the plain name means this helper, which would
        // call itself. Opening can fail while another program holds the clipboard, and then
        // nothing is emptied or closed.
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
    // A right click at a document point of the notecard view: the menus shown.
    size_t RightClick(NoteCardWindow* note, VPoint at)
    {
        // Earlier menus are dropped, so the returned count belongs to this click alone.
        menus.clear();
        ::SendMessageA(note->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, AtNote(note, at));
        ::SendMessageA(note->m_hWnd, WM_RBUTTONUP, 0, AtNote(note, at));
        Settle();
        return menus.size();
    }

    // A fresh list at each call; ask again after a view has opened or closed.
    std::vector<NoteCardWindow*> NoteViews() const
    {
        std::vector<NoteCardWindow*> views;
        for (CView* view : Document()->GetViews())
            if (auto* note = dynamic_cast<NoteCardWindow*>(view))
                views.push_back(note);
        return views;
    }
    static std::string Caption(CWnd* view)
    {
        char text[256] = "";
        ::GetWindowTextA(view->GetParentFrame()->m_hWnd, text, sizeof text);
        return text;
    }
    // Answers the notecard title dialog: `title` typed and OK, or Cancel
    // for null. The number of dialogs shown.
    int answerTitles(const char* title, const std::function<void()>& run)
    {
        // The handler below refers to this counter and to `title`, so it may stay set only while
        // `run` executes. Dialogs have to open and close inside `run` to be counted.
        int shown = 0;
        auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
            ++shown;
            // A dialog other than the title dialog fails the test but is still answered, so the
            // run does not hang.
            EXPECT_EQ(templateId, int(OVNoteCardTitleDlg::kTemplateId));
            if (title)
                ::SetDlgItemTextA(dialog, OVNoteCardTitleDlg::kTitleEdit, title);
            // The button is pressed through the message a click on it would send, so the dialog's
            // own OK and Cancel handling runs.
            const int button = title ? IDOK : IDCANCEL;
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(::GetDlgItem(dialog, button)));
        });
        run();
        ModalSeam::SetLiveDialogHandler(previous);
        return shown;
    }

    OVObjectId symbol = 0;
    std::vector<PopupMenuRequest> menus;
    // The command id a menu returns as chosen; 0 means that nothing was chosen.
    UINT answer = 0;
    ModalSeam::PopupMenuHandler previousMenu_;
};

using Items = std::vector<std::string>;

TEST_F(NotecardView, F1GivesTheTextEditingTopicAndNoOther)
{
    // Puts a help file beside the module path set next, both in the test's own folder, so finding
    // the help does not depend on what is installed.
    std::ofstream(folder.File("Orvanta.hlp")) << "help";
    SetHelpModulePath(folder.File("orvanta.exe"));
    std::vector<HelpCall> calls;
    auto previous = ShellSeam::SetWinHelpHandler([&](HWND, const char*, UINT command, ULONG_PTR data) {
        // Only HELP_KEY passes a string in the data; for other commands it is not read as a
        // pointer. The text is copied, as the caller's buffer need not last beyond the call.
        calls.emplace_back(command, command == HELP_KEY && data ? reinterpret_cast<const char*>(data) : "");
        return TRUE;
    });
    NoteCardWindow* note = OpenNote();
    ASSERT_NE(note, nullptr);
    ::SetFocus(note->m_hWnd);
    ::PostMessageA(note->m_hWnd, WM_KEYDOWN, VK_F1, 1);
    ::PostMessageA(note->m_hWnd, kKeyF1Message, 0, 0);
    ::PostMessageA(note->m_hWnd, WM_KEYUP, VK_F1, LPARAM(0xC0000001u));
    // The messages were posted and not sent, so that they pass through the message loop, where key
    // translation happens. In the key-up, the two top bits mark a key that was down and is being
    // released.
    PumpThroughLoop(app);
    // Put back before the first ASSERT. A failure there leaves the test, and the handler would go
    // on pointing at the dead `calls`.
    ShellSeam::SetWinHelpHandler(previous);
    SetHelpModulePath("");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], CallFor(NoteCardWindow::kHelpTopic));
    EXPECT_NE(CallFor(NoteCardWindow::kHelpTopic), CallFor(6)) << "the drawing's topic would pass unseen";
}

TEST_F(NotecardView, OneRightClickGivesOneMenuWhoseItemsFollowTheSelectionAndTheClipboard)
{
    NoteCardWindow* note = OpenNote();
    ASSERT_NE(note, nullptr);
    ::SetFocus(note->m_hWnd);
    TypeThroughLoop(app, note->m_hWnd, "menu text");
    const VPoint inText(10, 10);
    // 20 units past the text frame lie well beyond the bar, which is 6 wide.
    const VPoint beyondBar(10, int16_t(note->GetTextFrame().right + 20));

    // No selection, no text on the clipboard; in the text (the editor sees
    // the press) and beyond the margin bar alike.
    const Items grey = {"Cut (grey)", "Copy (grey)", "Paste (grey)", "Clear (grey)", "-", "Select All"};
    for (VPoint at : {inText, beyondBar}) {
        ASSERT_EQ(RightClick(note, at), 1u);
        EXPECT_EQ(ListedItems(menus.back()), grey);
    }
    // The chosen item reaches the view: Select All selects the text.
    answer = NoteCardWindow::kSelectAllCommand;
    ASSERT_EQ(RightClick(note, beyondBar), 1u);
    // Back to choosing nothing, so the next menus are shown without running a command.
    answer = 0;
    EXPECT_LE(Selection(note).first, 1u) << "all but the line break in front of every text";
    EXPECT_EQ(Selection(note).second, Editor(note)->TotalCharCount());
    ASSERT_TRUE(PutClipboardText("clipboard"));
    ASSERT_EQ(RightClick(note, beyondBar), 1u);
    // Now there is a selection for Cut, Copy and Clear, and clipboard text for Paste.
    EXPECT_EQ(ListedItems(menus.back()), Items({"Cut", "Copy", "Paste", "Clear", "-", "Select All"}));
    // Leaves no text behind for whatever uses the clipboard next.
    EmptyClipboard();
}

TEST_F(NotecardView, CommandItemsFollowTheEditor)
{
    NoteCardWindow* note = OpenNote();
    ASSERT_NE(note, nullptr);
    ::SetFocus(note->m_hWnd);
    TypeThroughLoop(app, note->m_hWnd, "items");
    EXPECT_EQ(UpdateOn(note, NoteCardWindow::kInsertObjectCommand).enabled, 0);
    // Typing leaves a caret and no selected range, so there is nothing to cut or copy.
    EXPECT_EQ(UpdateOn(note, NoteCardWindow::kCutCommand).enabled, 0);
    EXPECT_EQ(UpdateOn(note, NoteCardWindow::kCopyCommand).enabled, 0);
    // These are offered with a bare caret too; they do not wait for a selection.
    for (UINT id : {NoteCardWindow::kSelectAllCommand, NoteCardWindow::kOtherSizeCommand,
                    NoteCardWindow::kTextAttributesCommand, NoteCardWindow::kShowHierarchyCommand, UINT(50100),
                    UINT(50800), UINT(20002)}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(UpdateOn(note, id).enabled, 1);
    }
    // The alignment items are checked by the edited text's alignment.
    EXPECT_EQ(UpdateOn(note, TEAttrCommand::kJustifyLeft).checked, 1);
    EXPECT_EQ(UpdateOn(note, TEAttrCommand::kJustifyRight).checked, 0);

    // Select All, as the menu sends it, reaches the editor.
    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(NoteCardWindow::kSelectAllCommand, 0), 0);
    // The end alone is compared, as the start may lie before or after the leading line break.
    EXPECT_EQ(Selection(note).second, Editor(note)->TotalCharCount());
    EXPECT_EQ(UpdateOn(note, NoteCardWindow::kCutCommand).enabled, 1);
    EXPECT_EQ(UpdateOn(note, NoteCardWindow::kCopyCommand).enabled, 1);
    // Right alignment through the menu command, then its item is checked.
    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(TEAttrCommand::kJustifyRight, 0), 0);
    EXPECT_EQ(UpdateOn(note, TEAttrCommand::kJustifyRight).checked, 1);
}

TEST_F(NotecardView, TheMarginDragStopsAtItsLimitsAndTheWidthStaysWithTheNotecard)
{
    NoteCardWindow* note = OpenNote();
    ASSERT_NE(note, nullptr);
    const int16_t pageWidth = Document()->GetPageSize().h;
    ::SetFocus(note->m_hWnd);
    TypeThroughLoop(app, note->m_hWnd, "margin");
    // The cases build on each other: each drag starts where the one before stopped. Past the page
    // the margin halts one bar width short of the page edge, so the whole bar stays on the page
    // and can be gripped again for the last case.
    const struct {
        const char* name;
        int16_t to;
        int16_t margin;
    } cases[] = {
        {"inside", 200, 200},
        {"below the narrowest", 10, NoteCardWindow::kMinimumMargin},
        {"past the page", int16_t(pageWidth + 300), int16_t(pageWidth - NoteCardWindow::kMarginBarWidth)},
        {"back inside", 250, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DragMargin(note, c.to);
        Settle();
        EXPECT_EQ(note->GetTextFrame().right, c.margin);
        // The press on the bar ended the edit and the release has to start it again.
        EXPECT_TRUE(note->IsTextEditing());
        // The restarted editor must wrap at the new margin as well, not just the view's own frame.
        EXPECT_EQ(Editor(note)->FrameRect().right, c.margin);
    }
    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_CLOSE, 0, 0);
    Settle();
    Select({symbol});
    Command(OVChartWindow::kCreateNotecardCommand);
    NoteCardWindow* again = nullptr;
    for (CView* view : Document()->GetViews())
        if (auto* open = dynamic_cast<NoteCardWindow*>(view))
            again = open;
    ASSERT_NE(again, nullptr);
    // The last drag's 250 was stored with the notecard, and the newly opened view starts from it.
    EXPECT_EQ(again->GetTextFrame().right, 250);
}

TEST_F(NotecardView, TheSelectionComesBackWhenEditingStartsAgain)
{
    NoteCardWindow* note = OpenNote();
    ASSERT_NE(note, nullptr);
    ::SetFocus(note->m_hWnd);
    TypeThroughLoop(app, note->m_hWnd, "selection kept");
    Editor(note)->DoCommand(TEEditModality::kSetSelectionStartCommand, 2);
    Editor(note)->DoCommand(TEEditModality::kSetSelectionEndCommand, 6);
    const auto kept = Selection(note);
    // An empty selection, or the pair that stands for no editor, could come back equal by accident
    // and prove nothing.
    ASSERT_NE(kept.first, kept.second);
    // A press on the margin bar ends editing; its release starts it again.
    DragMargin(note, 300);
    EXPECT_TRUE(note->IsTextEditing());
    EXPECT_EQ(Selection(note), kept);
    // The focus leaves and comes back.
    ASSERT_TRUE(note->EndTextEdit(false));
    ::SetFocus(view_->m_hWnd);
    ::SetFocus(note->m_hWnd);
    ASSERT_TRUE(note->IsTextEditing());
    EXPECT_EQ(Selection(note), kept);
}

TEST_F(NotecardView, ANewNotecardStartsLeftAndTopAlignedAndAnExistingOneKeepsItsAlignment)
{
    NoteCardWindow* note = OpenNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Justification(note), OVTextAttr::kTop | OVTextAttr::kLeft);
    ::SetFocus(note->m_hWnd);
    TypeThroughLoop(app, note->m_hWnd, "centred");
    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(TEAttrCommand::kJustifyCentre, 0), 0);
    // The mask leaves the vertical part out, so this looks at the centring alone.
    ASSERT_EQ(Justification(note) & OVTextAttr::kHorizontalMask, OVTextAttr::kCenter);
    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_CLOSE, 0, 0);
    Settle();
    Select({symbol});
    Command(OVChartWindow::kCreateNotecardCommand);
    for (CView* view : Document()->GetViews())
        if (auto* again = dynamic_cast<NoteCardWindow*>(view)) {
            // Compares the whole byte: the centring has been kept, and the vertical alignment that
            // was not touched is still top.
            EXPECT_EQ(Justification(again), OVTextAttr::kTop | OVTextAttr::kCenter);
        }
}

TEST_F(NotecardView, TheCursorAndThePromptFollowThePointer)
{
    CStatusBar status;
    // The prompt goes to the main frame's status bar, so one has to exist before the pointer
    // moves.
    ASSERT_TRUE(status.Create(mainFrame));
    const UINT indicators[] = {0};
    status.SetIndicators(indicators, 1);
    NoteCardWindow* note = OpenNote();
    ASSERT_NE(note, nullptr);
    const int16_t m = note->GetTextFrame().right;
    // The places are measured from the text frame's right edge m. The edge itself still counts as
    // text, m + 3 is inside the bar and m + 30 is past it.
    const struct {
        const char* name;
        VPoint at;
        int cursor;
    } cases[] = {
        {"in the text", VPoint(30, 40), NoteCardWindow::kTextCursor},
        {"on the text frame's right edge", VPoint(30, m), NoteCardWindow::kTextCursor},
        {"on the margin bar", VPoint(30, int16_t(m + 3)), NoteCardWindow::kMarginCursor},
        {"beyond the bar", VPoint(30, int16_t(m + 30)), NoteCardWindow::kArrowCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // CursorAt answers for a document position without a mouse move; what the view really set
        // is looked at further down.
        EXPECT_EQ(note->CursorAt(c.at), c.cursor);
        // Emptied before each move, so the prompt found afterwards was written by that move and
        // not by the one before.
        status.SetPaneText(0, "");
        ::SendMessageA(note->m_hWnd, WM_MOUSEMOVE, 0, AtNote(note, c.at));
        EXPECT_EQ(status.GetPaneText(0), AfxLoadString(IDS_NOTECARD_PROMPT));
    }
    // Where no modality took the move, the view sets the cursor itself.
    ::SendMessageA(note->m_hWnd, WM_MOUSEMOVE, 0, AtNote(note, VPoint(30, int16_t(m + 3))));
    EXPECT_EQ(note->CursorShown(), NoteCardWindow::kMarginCursor);
    ::SendMessageA(note->m_hWnd, WM_MOUSEMOVE, 0, AtNote(note, VPoint(30, int16_t(m + 30))));
    EXPECT_EQ(note->CursorShown(), NoteCardWindow::kArrowCursor);
    // The window is destroyed here, before the local object that owns it goes out of scope.
    status.DestroyWindow();
}

TEST_F(NotecardView, TypingKeepsTheCaretsLineInSightCentringALineOutOfSight)
{
    NoteCardWindow* note = OpenNote();
    ASSERT_NE(note, nullptr);
    CFrameWnd* frame = note->GetParentFrame();
    ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, 400, 240, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    Settle();
    ::SetFocus(note->m_hWnd);
    std::string text;
    // Thirty numbered lines and a last one, "end", are far more than a window 240 pixels high can
    // show.
    for (int line = 0; line < 30; ++line)
        text += "line " + std::to_string(line) + "\r";
    TypeThroughLoop(app, note->m_hWnd, text + "end");
    TEEditModality* editor = Editor(note);
    ASSERT_NE(editor, nullptr);
    RECT client;
    ::GetClientRect(note->m_hWnd, &client);
    // At the end of the text: its last line is in sight.
    VRect line = editor->GetLineRect(editor->SelectionEnd());
    ASSERT_GT(line.bottom, client.bottom) << "the text must be longer than the window";
    // Line rectangles are in document coordinates. The visible part runs from scroll.y to scroll.y
    // plus the client height, so both ends of the line are held against that band.
    POINT scroll = note->GetScrollPosition();
    EXPECT_GE(line.top, scroll.y);
    EXPECT_LE(line.bottom, scroll.y + client.bottom);
    VPoint target;
    EXPECT_FALSE(note->CaretLineTarget(&target)) << "the line is in sight";

    // A line in the middle, out of sight: typing there centres it.
    note->ScrollToPoint(POINT{0, 0});
    // Half of the characters lie around the middle of the thirty lines, far enough from both ends
    // for the view to be able to centre the line.
    const uint32_t middle = editor->TotalCharCount() / 2;
    editor->DoCommand(TEEditModality::kSetSelectionStartCommand, middle);
    // Start and end at the same offset make a caret, so the typed character replaces nothing.
    editor->DoCommand(TEEditModality::kSetSelectionEndCommand, middle);
    line = editor->GetLineRect(editor->SelectionEnd());
    // The view is scrolled to the top here, so a line below the client height is truly out of
    // sight.
    ASSERT_GT(line.top, client.bottom);
    TypeThroughLoop(app, note->m_hWnd, "x");
    // Read again, since the typed character may have changed the layout.
    line = editor->GetLineRect(editor->SelectionEnd());
    scroll = note->GetScrollPosition();
    const int lineMiddle = (line.top + line.bottom) / 2;
    const int windowMiddle = scroll.y + client.bottom / 2;
    EXPECT_GT(scroll.y, 0);
    // Both middles are rounded down to whole numbers, a line from 300 to 315 giving 307, so they
    // may differ by one.
    EXPECT_LE(std::abs(lineMiddle - windowMiddle), 1) << lineMiddle << " " << windowMiddle;
}

TEST_F(NotecardView, PaintShowsTheTextFrameTheMarginBarAndTheGreyArea)
{
    NoteCardWindow* note = OpenNote();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->SetMargin(200));
    Settle();
    RECT client;
    ::GetClientRect(note->m_hWnd, &client);
    // The bar ends at 205 for a margin of 200. A window wider than 260 leaves at least 55 columns
    // of grey area to check.
    ASSERT_GT(client.right, 260);
    // The surface starts in a colour that the view does not paint with, so a spot left unpainted
    // shows up.
    DibSurface surface(client.right, client.bottom, RGB(1, 2, 3));
    note->OnDraw(surface.DC());
    // Six columns make up the bar, m to m + 5. They are read in the middle row, away from the
    // window's top and bottom edges.
    const int m = note->GetTextFrame().right;
    const int y = client.bottom / 2;
    const COLORREF white = RGB(255, 255, 255), light = RGB(192, 192, 192), mid = RGB(128, 128, 128);
    // The text frame's white, to the margin (the editor frames its edge).
    EXPECT_TRUE(surface.AllPixels(RECT{1, 1, m - 1, client.bottom}, white));
    // The bar: a black frame, a white and a grey line in its light fill.
    EXPECT_EQ(surface.Pixel(m, y), RGB(0, 0, 0));
    EXPECT_EQ(surface.Pixel(m + 1, y), white);
    EXPECT_EQ(surface.Pixel(m + 2, y), light);
    EXPECT_EQ(surface.Pixel(m + 3, y), light);
    EXPECT_EQ(surface.Pixel(m + 4, y), mid);
    EXPECT_EQ(surface.Pixel(m + 5, y), RGB(0, 0, 0));
    // The grey area beyond it, to the window's edge.
    EXPECT_TRUE(surface.AllPixels(RECT{m + 6, 0, client.right, client.bottom}, mid));
}

TEST_F(NotecardView, AskRunsTheTitleDialogWhoseCancelKeepsTheTitleAndOpensNothing)
{
    // SetUp switched the question off; this test needs it on before the first Create.
    Document()->GetDefaults()->askNotecardTitle = 1;
    Document()->GetDefaults()->notecardTitledFromSymbol = 1;
    symbol = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    Select({symbol});
    EXPECT_EQ(answerTitles(nullptr, [&] { Command(OVChartWindow::kCreateNotecardCommand); }), 1);
    EXPECT_TRUE(NoteViews().empty());
    // Cancel stops the view from opening, yet the proposed title is already stored. That is why
    // the next Create does not ask.
    EXPECT_EQ(OVNoteCardTitleDlg::ReadTitle(*Document(), Drawing()->GetNumber(), symbol), "Primitive");
    // A title stored already is not asked for again.
    EXPECT_EQ(answerTitles("Asked", [&] { Command(OVChartWindow::kCreateNotecardCommand); }), 0);
    ASSERT_EQ(NoteViews().size(), 1u);
    EXPECT_EQ(Caption(NoteViews()[0]), "doc::Notecard for: \"Primitive\"");
    ::SendMessageA(NoteViews()[0]->GetParentFrame()->m_hWnd, WM_CLOSE, 0, 0);
    Settle();

    // A second symbol has no title stored yet, so the question comes up again and the typed title
    // is used.
    const OVObjectId other = AddObject(kKindOval, VRect(200, 30, 300, 230));
    Select({other});
    EXPECT_EQ(answerTitles("Asked", [&] { Command(OVChartWindow::kCreateNotecardCommand); }), 1);
    ASSERT_EQ(NoteViews().size(), 1u);
    EXPECT_EQ(NoteViews()[0]->GetNotecardObject(), other);
    EXPECT_EQ(Caption(NoteViews()[0]), "doc::Notecard for: \"Asked\"");
}

TEST_F(NotecardView, ANewTitleRestoresAndRecaptionsTheOpenView)
{
    NoteCardWindow* note = OpenNote();
    ASSERT_NE(note, nullptr);
    HWND frame = note->GetParentFrame()->m_hWnd;
    ::ShowWindow(frame, SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(frame));
    Select({symbol});
    OVNoteCardTitleDlg dialog(view_);
    // DoModal runs inside the answering helper, because the handler that types the title and
    // presses OK is set only for that time.
    EXPECT_EQ(answerTitles("Renamed", [&] { EXPECT_EQ(dialog.DoModal(), IDOK); }), 1);
    EXPECT_FALSE(::IsIconic(frame));
    EXPECT_EQ(Caption(note), "doc::Notecard for: \"Renamed\"");
    // The frame keeps it: the framework's own titles leave it alone.
    note->GetParentFrame()->OnUpdateFrameTitle(true);
    EXPECT_EQ(Caption(note), "doc::Notecard for: \"Renamed\"");
}

TEST_F(NotecardView, FindAgainBeforeAnySearchDoesNothingAndFindOpensItsDialog)
{
    NoteCardWindow* note = OpenNote();
    ASSERT_NE(note, nullptr);
    ::SetFocus(note->m_hWnd);
    TypeThroughLoop(app, note->m_hWnd, "find me");
    ASSERT_TRUE(note->EndTextEdit(false));
    ASSERT_TRUE(note->StartEditing());
    // Remembered to show that a Find Again without a search text leaves the selection as it was.
    const auto selection = Selection(note);
    std::vector<int> dialogs;
    // Notes the template of each dialog and cancels it at once, so an unexpected one shows up in
    // the list and does not block the test.
    auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
        dialogs.push_back(templateId);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(::GetDlgItem(dialog, IDCANCEL)));
    });
    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(NoteCardWindow::kFindAgainCommand, 0), 0);
    Settle();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(NoteViews().size(), 1u);
    EXPECT_TRUE(note->IsTextEditing());
    EXPECT_EQ(Selection(note), selection);
    EXPECT_EQ(UpdateOn(note, NoteCardWindow::kFindReplaceCommand).enabled, 1);
    // Tested as not 1, so a state that was never set passes as well as one set to grey.
    EXPECT_NE(UpdateOn(note, NoteCardWindow::kFindAgainCommand).enabled, 1) << "no find text yet";

    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(NoteCardWindow::kFindReplaceCommand, 0), 0);
    Settle();
    // Taken back before the last check, as the handler refers to the local list.
    ModalSeam::SetLiveDialogHandler(previous);
    EXPECT_EQ(dialogs, std::vector<int>{1023});
}

TEST_F(NotecardView, ItsCommandsRunTheirDialogsForTheNotecard)
{
    NoteCardWindow* note = OpenNote();
    ASSERT_NE(note, nullptr);
    ::SetFocus(note->m_hWnd);
    TypeThroughLoop(app, note->m_hWnd, "dialogs");
    std::vector<int> dialogs;
    auto previousLive = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
        dialogs.push_back(templateId);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(::GetDlgItem(dialog, IDCANCEL)));
    });
    int fontDialogs = 0;
    // The font dialog is the system's own and has a separate handler. Returning FALSE is what
    // ChooseFont returns on Cancel, so no font is applied.
    auto previousFont = ModalSeam::SetFontDialogHandler([&](CHOOSEFONTA&) -> BOOL {
        ++fontDialogs;
        return FALSE;
    });
    // Each command must bring up exactly what its row names: the listed templates in order, or the
    // font dialog and no other.
    const struct {
        const char* name;
        UINT command;
        std::vector<int> dialogs;
        int fontDialogs;
    } cases[] = {
        {"Other size", NoteCardWindow::kOtherSizeCommand, {261}, 0},
        {"Show Hierarchy", NoteCardWindow::kShowHierarchyCommand, {279}, 0},
        {"Text Attributes", NoteCardWindow::kTextAttributesCommand, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are reset for each row, or the dialogs of an earlier command would be
        // counted again.
        dialogs.clear();
        fontDialogs = 0;
        ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
        Settle();
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(fontDialogs, c.fontDialogs);
        // Running and cancelling a dialog must leave the notecard in its edit.
        EXPECT_TRUE(note->IsTextEditing());
    }
    // Both handlers refer to locals of this test and are taken back, the last one set first.
    ModalSeam::SetFontDialogHandler(previousFont);
    ModalSeam::SetLiveDialogHandler(previousLive);
}

} // namespace
