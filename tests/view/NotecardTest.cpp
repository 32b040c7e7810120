// Notecards through the chart view's Symbols menu: the notecard view that
// Create Notecard opens, its title, its text and its undo, and Delete
// Notecard.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/VDBAccess.h"
#include "support/LoopInput.h"
#include "support/MessageBoxRecorder.h"
#include "support/MessagePump.h"
#include "symbols/OVObjectKind.h"
#include "text/OVStyledText.h"
#include "view/NoteCardWindow.h"

#include <string>
#include <vector>

namespace {

// Runs the chart view's notecard commands and reads the results back out of the document's fields
// database, so a test compares what is stored as well as what a view shows. A test adds a symbol,
// selects it and sends Create Notecard; the helpers then find the view that opened, its caption,
// and the stored text and title. Typed text is looked up after the edit has ended or the frame has
// closed.
class Notecards : public ChartViewTest {
protected:
    Notecards() { recording = false; }
    void SetUp() override
    {
        GetCommandCenter().Init();
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        // With the asking switched off, Create Notecard goes straight to the view; no title dialog
        // stands between the command and the checks.
        Document()->GetDefaults()->askNotecardTitle = 0;
        // The captions compared below start with this title, as in "doc::Notecard for: ...".
        Document()->SetTitle("doc");
    }

    // Goes from the symbol to its record and from the data key to the document's field number,
    // then asks for the length first to size the buffer. A field of length zero gives an empty
    // string without a read.
    std::string Stored(OVObjectId id, int key)
    {
        VDBAccess* fields = Document()->GetFieldsDatabase();
        const uint32_t record = Drawing()->GetObject(id)->fieldsRecord;
        const uint32_t field = uint32_t(Document()->GetDataKeyField(key));
        std::vector<uint8_t> bytes(fields->GetFieldLength(record, field));
        if (bytes.empty())
            return "";
        fields->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
        // Built from the byte range, so zero bytes inside styled text are kept and do not cut the
        // string short.
        return std::string(bytes.begin(), bytes.end());
    }
    // Reduces the stored styled text to its plain characters, with room for 511 of them. One line
    // break in front is dropped: "\nfirst note" reads as "first note", and a text that is nothing
    // but that break reads as empty.
    std::string NoteText(OVObjectId id)
    {
        const std::string bytes = Stored(id, kKeyNoteCard);
        char text[512] = {};
        const uint32_t count = StyledTextCharacters(bytes.data(), uint32_t(bytes.size()), text, sizeof text - 1);
        std::string characters(text, count);
        return !characters.empty() && characters[0] == '\n' ? characters.substr(1) : characters;
    }
    // Going through c_str() ends the title at its first zero byte, so a stored terminator does not
    // spoil a comparison.
    std::string Title(OVObjectId id) { return Stored(id, kKeyNoteCardTitle).c_str(); }

    // The list is built anew at each call. After a view has opened or closed, ask again, since
    // pointers from an earlier list may be dead.
    std::vector<NoteCardWindow*> NoteViews() const
    {
        std::vector<NoteCardWindow*> views;
        for (CView* view : Document()->GetViews())
            if (auto* note = dynamic_cast<NoteCardWindow*>(view))
                views.push_back(note);
        return views;
    }
    std::string Caption(CWnd* view) const
    {
        // The caption belongs to the frame around the view, not to the view's own window.
        char text[256] = "";
        ::GetWindowTextA(view->GetParentFrame()->m_hWnd, text, sizeof text);
        return text;
    }
    // Ctrl+T on the chart view, as the loop delivers it.
    void CreateByKey()
    {
        ::SetFocus(view_->m_hWnd);
        PressKeyThroughLoop(app, view_->m_hWnd, 'T', kLoopControl);
        Settle();
    }
    // Stores a text of the symbol by typing it in place.
    void TypeSymbolText(OVObjectId id, const std::string& text)
    {
        const int32_t field = Document()->GetDataKeyField(kKeySymbolText);
        VRect rect;
        // A failed ASSERT leaves this helper alone; the calling test runs on.
        ASSERT_TRUE(Drawing()->GetObjectManager(id)->GetTextRect(Drawing()->GetNumber(), id, field, &rect));
        OVDrawingWindow* window = view_;
        ASSERT_TRUE(window->BeginTextEdit(id, field, rect, 1, 0, 0));
        // A '\r' in the text arrives as the Enter character and starts a new line. The cast to an
        // unsigned byte keeps characters above 127 from being sign-extended into a wrong WPARAM.
        for (char c : text)
            ::SendMessageA(view_->m_hWnd, WM_CHAR, WPARAM(uint8_t(c)), 1);
        // Editing has to end here, because the title is taken from the symbol's text when Create
        // Notecard runs afterwards.
        view_->EndTextEdit(false);
    }
};

TEST_F(Notecards, CreateOpensAnEditedNotecardViewWhoseTextIsStoredWithUndo)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    Select({id});
    EXPECT_EQ(Update(OVChartWindow::kCreateNotecardCommand).text, "&Create Notecard");
    EXPECT_FALSE(Enabled(OVChartWindow::kDeleteNotecardCommand));
    // Adding the symbol has changed the document already. Clearing the flag makes the later check
    // speak for Create Notecard alone.
    Document()->SetModifiedFlag(false);

    CreateByKey();
    ASSERT_EQ(NoteViews().size(), 1u);
    NoteCardWindow* note = NoteViews()[0];
    EXPECT_EQ(note->GetNotecardObject(), id);
    EXPECT_EQ(view_->GetNotecardObject(), 0);
    EXPECT_TRUE(Document()->IsModified());
    // The symbol has no text, so its title falls back to "Primitive".
    EXPECT_EQ(Caption(note), "doc::Notecard for: \"Primitive\"");
    EXPECT_TRUE(note->IsTextEditing());
    EXPECT_EQ(note->GetEditField(), Document()->GetDataKeyField(kKeyNoteCard));

    ::SetFocus(note->m_hWnd);
    TypeThroughLoop(app, note->m_hWnd, "first note");
    ASSERT_TRUE(note->EndTextEdit(false));
    EXPECT_EQ(NoteText(id), "first note");
    // The same menu item changes its wording once a text is stored, and Delete becomes available
    // with it.
    EXPECT_EQ(Update(OVChartWindow::kCreateNotecardCommand).text, "&Open Notecard");
    EXPECT_TRUE(Enabled(OVChartWindow::kDeleteNotecardCommand));

    GetCommandCenter().RunPendingCommands();
    // The typing counts as one step: a single Undo empties the notecard and a single Redo brings
    // back all ten characters.
    ASSERT_TRUE(GetCommandCenter().Undo(note));
    EXPECT_EQ(NoteText(id), "");
    ASSERT_TRUE(GetCommandCenter().Redo(note));
    EXPECT_EQ(NoteText(id), "first note");
}

TEST_F(Notecards, ANotecardKeepsItsTextAndWidthThroughSaveAndReopen)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    Select({id});
    Command(OVChartWindow::kCreateNotecardCommand);
    ASSERT_EQ(NoteViews().size(), 1u);
    NoteCardWindow* note = NoteViews()[0];
    ::SetFocus(note->m_hWnd);
    TypeThroughLoop(app, note->m_hWnd, "kept text");
    // The width is set while the text is still being edited; both have to survive the close that
    // follows.
    ASSERT_TRUE(note->SetMargin(300));
    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_CLOSE, 0, 0);
    Settle();
    EXPECT_TRUE(NoteViews().empty());
    // EndTextEdit was not called in this test, so it is the closing of the frame that has stored
    // the typed text.
    EXPECT_EQ(NoteText(id), "kept text");

    const std::string path = folder.File("notes.ov2");
    ASSERT_TRUE(Document()->DoSave(path.c_str()));
    {
        // A question asked while the document closes is answered No, so the test does not wait on
        // a box. The recorder lasts until the end of this block.
        MessageBoxRecorder answers(IDNO);
        app.CloseAllDocuments(false);
    }
    // The old view went with its document. Clearing the pointer means the check after the loop
    // passes only if the reopened document has a chart view.
    view_ = nullptr;
    auto* document = dynamic_cast<OVDocument*>(docTemplate->OpenDocumentFile(path.c_str()));
    ASSERT_NE(document, nullptr);
    for (CView* view : document->GetViews())
        if (auto* chart = dynamic_cast<OVChartWindow*>(view))
            view_ = chart;
    ASSERT_NE(view_, nullptr);
    // The id from before the save still finds the symbol, so ids have to stay the same through the
    // file.
    EXPECT_EQ(NoteText(id), "kept text");
    Select({id});
    EXPECT_EQ(Update(OVChartWindow::kCreateNotecardCommand).text, "&Open Notecard");
    Command(OVChartWindow::kCreateNotecardCommand);
    ASSERT_EQ(NoteViews().size(), 1u);
    EXPECT_EQ(NoteViews()[0]->GetTextFrame().right, 300);
    EXPECT_TRUE(NoteViews()[0]->IsTextEditing());
}

TEST_F(Notecards, CreateAgainRaisesTheOpenViewEvenMinimised)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    Select({id});
    Command(OVChartWindow::kCreateNotecardCommand);
    ASSERT_EQ(NoteViews().size(), 1u);
    // The handle is kept across the second command, so the last check concerns this very window
    // and not a replacement for it.
    HWND frame = NoteViews()[0]->GetParentFrame()->m_hWnd;
    ::ShowWindow(frame, SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(frame));
    Command(OVChartWindow::kCreateNotecardCommand);
    EXPECT_EQ(NoteViews().size(), 1u);
    EXPECT_FALSE(::IsIconic(frame));
}

TEST_F(Notecards, TheTitleComesFromTheSymbolOrTheDrawing)
{
    struct Case {
        const char* name;
        bool fromSymbol;
        const char* text; // typed into the symbol, null for none
        std::string title;
    };
    // A line end becomes a space, and a text of 40 digits is cut to its first 32. In the last row
    // the symbol has a text too, which must not get into the title.
    const Case cases[] = {
        {"two lines", true, "ab\rcd", "ab cd"},
        {"no text", true, nullptr, "Primitive"},
        {"long text", true, "0123456789012345678901234567890123456789", "01234567890123456789012345678901"},
        {"drawing title", false, "ignored", Drawing()->GetTitle()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document()->GetDefaults()->notecardTitledFromSymbol = c.fromSymbol ? 1 : 0;
        // A new symbol for each case, since a title stored by an earlier case would be kept.
        const OVObjectId id = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
        if (c.text)
            TypeSymbolText(id, c.text);
        Select({id});
        Command(OVChartWindow::kCreateNotecardCommand);
        EXPECT_EQ(Title(id), c.title);
        EXPECT_LE(Title(id).size(), 32u);
        // The loop runs over its own copy of the list, so views that leave the document as their
        // frames close do not disturb it.
        for (NoteCardWindow* note : NoteViews())
            ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_CLOSE, 0, 0);
        Settle();
    }
}

TEST_F(Notecards, CreateAndDeleteAreOfferedForOneSymbolOnly)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    const OVObjectId b = AddObject(kKindOval, VRect(200, 30, 300, 230));
    Select({a, b});
    EXPECT_FALSE(Enabled(OVChartWindow::kCreateNotecardCommand));
    EXPECT_FALSE(Enabled(OVChartWindow::kDeleteNotecardCommand));
    Select({});
    EXPECT_FALSE(Enabled(OVChartWindow::kCreateNotecardCommand));
    Select({a});
    EXPECT_TRUE(Enabled(OVChartWindow::kCreateNotecardCommand));
    // One symbol is enough for Create, but Delete also needs a notecard to be there.
    EXPECT_FALSE(Enabled(OVChartWindow::kDeleteNotecardCommand));
}

TEST_F(Notecards, DeleteAsksAndEmptiesTheNotecardForGoodEvenWithItsViewOpen)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    Select({id});
    Command(OVChartWindow::kCreateNotecardCommand);
    ASSERT_EQ(NoteViews().size(), 1u);
    NoteCardWindow* note = NoteViews()[0];
    ::SetFocus(note->m_hWnd);
    TypeThroughLoop(app, note->m_hWnd, "to go");
    ASSERT_TRUE(note->EndTextEdit(false));
    // Editing again when the view gets the focus back.
    ::SetFocus(view_->m_hWnd);
    ::SetFocus(note->m_hWnd);
    ASSERT_TRUE(note->IsTextEditing());
    ASSERT_EQ(NoteText(id), "to go");
    // Deleting the notecard clears its text and leaves its title, so the title is remembered for
    // comparison.
    const std::string title = Title(id);

    {
        MessageBoxRecorder answers(IDNO);
        Command(OVChartWindow::kDeleteNotecardCommand);
        // Must hold before Last() is used, which needs a recorded box.
        ASSERT_EQ(answers.Count(), 1u);
        EXPECT_EQ(answers.Last().caption, "Delete Notecard");
        EXPECT_EQ(answers.Last().text, "This action is not undoable.  Do you really want to delete this Notecard?");
        // The mask picks out the Yes/No buttons and the question icon (4 and 0x20, together 0x24);
        // other style bits may be set freely.
        EXPECT_EQ(answers.Last().style & (MB_YESNO | MB_ICONQUESTION), UINT(MB_YESNO | MB_ICONQUESTION));
    }
    EXPECT_EQ(NoteText(id), "to go");
    {
        MessageBoxRecorder answers(IDYES);
        Command(OVChartWindow::kDeleteNotecardCommand);
    }
    // Looks at the raw field and not at NoteText, which would also call a lone line break empty.
    EXPECT_EQ(Stored(id, kKeyNoteCard), "");
    EXPECT_EQ(Title(id), title);
    EXPECT_FALSE(Enabled(OVChartWindow::kDeleteNotecardCommand));
    EXPECT_EQ(Update(OVChartWindow::kCreateNotecardCommand).text, "&Create Notecard");

    // The open view starts on the empty text and never writes the old one back.
    ASSERT_EQ(NoteViews().size(), 1u);
    EXPECT_TRUE(note->IsTextEditing());
    // No offset into the deleted text is left over for the next edit to start from.
    EXPECT_EQ(note->SavedSelectionStart(), -1);
    ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_CLOSE, 0, 0);
    Settle();
    EXPECT_TRUE(NoteViews().empty());
    // Checked after the close, because closing ends the running edit and is the moment at which
    // old text could be stored again.
    EXPECT_EQ(NoteText(id), "");
}

TEST_F(Notecards, DeletingTheSymbolClosesItsNotecardViewAndUndoBringsTheSymbolBack)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    Select({id});
    Command(OVChartWindow::kCreateNotecardCommand);
    ASSERT_EQ(NoteViews().size(), 1u);
    ::SetFocus(view_->m_hWnd);
    Select({id});
    PressKeyThroughLoop(app, view_->m_hWnd, VK_DELETE);
    Settle();
    PumpMessages();
    // The record can still be read after the deletion and is merely unlisted, so the same id
    // serves for the check after Undo.
    EXPECT_FALSE(Record(id)->IsListed());
    EXPECT_TRUE(NoteViews().empty());
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_TRUE(Record(id)->IsListed());
}

TEST_F(Notecards, CreateAndDeleteAreOfferedNeitherInAShapesDesignNorOnTheMasterPage)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    Select({id});
    Command(OVChartWindow::kCreateNotecardCommand);
    // Closing the view stores "kept". Without a text Delete would be grey anyway and the checks
    // below would show nothing.
    for (NoteCardWindow* note : NoteViews()) {
        ::SetFocus(note->m_hWnd);
        TypeThroughLoop(app, note->m_hWnd, "kept");
        ::SendMessageA(note->GetParentFrame()->m_hWnd, WM_CLOSE, 0, 0);
    }
    Settle();
    Select({id});
    ASSERT_TRUE(Enabled(OVChartWindow::kCreateNotecardCommand));
    ASSERT_TRUE(Enabled(OVChartWindow::kDeleteNotecardCommand));
    Drawing()->stored.flags |= OVDrawingStoredPart::kShapeDesign;
    EXPECT_FALSE(Enabled(OVChartWindow::kCreateNotecardCommand));
    EXPECT_FALSE(Enabled(OVChartWindow::kDeleteNotecardCommand));
    // Takes back just this one bit, so the master page is then tested by itself.
    Drawing()->stored.flags &= ~OVDrawingStoredPart::kShapeDesign;
    Document()->SetMasterPageDrawing(view_->GetDrawingNumber());
    EXPECT_FALSE(Enabled(OVChartWindow::kCreateNotecardCommand));
    EXPECT_FALSE(Enabled(OVChartWindow::kDeleteNotecardCommand));
    // With 0 no drawing is the master page, and Create is offered again.
    Document()->SetMasterPageDrawing(0);
    EXPECT_TRUE(Enabled(OVChartWindow::kCreateNotecardCommand));
}

TEST_F(Notecards, ADoubleClickOnTheBadgeRaisesTheOpenViewEvenMinimised)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(60, 60, 160, 260));
    Select({id});
    Command(OVChartWindow::kCreateNotecardCommand);
    ASSERT_EQ(NoteViews().size(), 1u);
    NoteCardWindow* note = NoteViews()[0];
    ::SetFocus(note->m_hWnd);
    TypeThroughLoop(app, note->m_hWnd, "badge");
    ASSERT_TRUE(note->EndTextEdit(false));
    HWND frame = note->GetParentFrame()->m_hWnd;
    ::ShowWindow(frame, SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(frame));

    // The notecard badge, wherever the symbol's manager puts it.
    SymbolManager* manager = Drawing()->GetObjectManager(id);
    ASSERT_NE(manager, nullptr);
    // A negative v means not found yet. VPoint takes the vertical coordinate first.
    VPoint badge(-1, -1);
    // Searches the symbol's rectangle and 30 units around it: v from 30 to 189 for 60 to 160, h
    // from 30 to 289 for 60 to 260. The first hit ends both loops.
    for (int16_t v = 30; v < 190 && badge.v < 0; ++v)
        for (int16_t h = 30; h < 290 && badge.v < 0; ++h)
            if (manager->HitTestBadge(Drawing()->GetNumber(), id, VPoint(v, h), view_->GetZoom()) ==
                SymbolManager::kBadgeNotecard)
                badge = VPoint(v, h);
    ASSERT_GE(badge.v, 0) << "no notecard badge";
    Drawing()->SelectAll(false);
    // A double click reaches a window as press, release, double-click message, release; the second
    // press does not come as another WM_LBUTTONDOWN.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, badge);
    Send(WM_LBUTTONUP, 0, badge);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, badge);
    Send(WM_LBUTTONUP, 0, badge);
    Settle();
    EXPECT_EQ(NoteViews().size(), 1u);
    EXPECT_FALSE(::IsIconic(frame));
}

} // namespace
