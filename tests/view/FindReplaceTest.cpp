// Find and replace on real chart and notecard views with the program's
// application object: matching with and without case, replacing every symbol
// text and notecard in one undoable step, the caret of an edited text, the
// scopes over the drawing hierarchy, the "Replace?" answers, the notecard
// views a search uses, and the Find And Replace dialog.
#include "ChartViewFixture.h"

#include "commands/FindAndReplace.h"
#include "commands/FindCmd.h"
#include "commands/OVFindReplaceDlg.h"
#include "commands/OVReplaceAskDlg.h"
#include "foundation/VCommandCenter.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/StyledTextBytes.h"
#include "model/VDBAccess.h"
#include "shell/OVApp.h"
#include "support/MessagePump.h"
#include "symbols/OVObjectKind.h"
#include "text/OVStyledText.h"
#include "text/TEEditModality.h"
#include "view/NoteCardWindow.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Takes over the beep handler for as long as it lives and notes the type of each beep. The handler
// keeps a pointer to this object, so it must stay where it was made.
class BeepRecorder {
public:
    BeepRecorder()
    {
        previous_ = ShellSeam::SetBeepHandler([this](UINT type) { beeps.push_back(type); });
    }
    ~BeepRecorder() { ShellSeam::SetBeepHandler(previous_); }
    std::vector<UINT> beeps;

private:
    ShellSeam::BeepHandler previous_;
};

// Answers each "Replace?" with the next of its buttons; one more fails.
class ReplaceAnswers {
public:
    explicit ReplaceAnswers(std::deque<int> buttons) : buttons_(std::move(buttons))
    {
        // The assertions inside the handler leave only the handler, without pressing a button. A
        // wrong dialog or a surplus question is thus reported as a failure.
        previous_ = ModalSeam::SetLiveDialogHandler([this](HWND dialog, int templateId) {
            ASSERT_EQ(int(OVReplaceAskDlg::kTemplateId), templateId);
            // Counted before the check for remaining buttons, so a surplus question shows up in
            // the count too.
            ++asked;
            ASSERT_FALSE(buttons_.empty()) << "asked once too often";
            const int button = buttons_.front();
            // Removed before the press, so a question raised while the press is being handled
            // would take the next button.
            buttons_.pop_front();
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(::GetDlgItem(dialog, button)));
        });
    }
    ~ReplaceAnswers() { ModalSeam::SetLiveDialogHandler(previous_); }
    int asked = 0;

private:
    std::deque<int> buttons_;
    ModalSeam::LiveDialogHandler previous_;
};

class FindReplace : public ChartViewTest {
protected:
    FindReplace() : ChartViewTest(true) { recording = false; }
    void SetUp() override
    {
        ChartViewTest::SetUp();
        GetCommandCenter().Init();
        // The last texts, the options and the start drawing of a search are kept in the
        // application object, so these tests cannot run without it.
        ASSERT_NE(nullptr, GetOVApp());
        ASSERT_TRUE(NewView());
        Document()->GetDefaults()->askDrawingTitle = 0;
        Document()->GetDefaults()->askNotecardTitle = 0;
        SizeFrame(500, 400);
    }
    void TearDown() override
    {
        GetCommandCenter().Init();
        ChartViewTest::TearDown();
    }

    // A null text or note leaves that field unset, so a symbol can carry either, both or neither.
    // The symbol is 60 high, and callers pass different tops to keep several apart.
    OVObjectId AddSymbol(OVDrawing* drawing, const char* text, const char* note = nullptr, int16_t top = 40)
    {
        const OVObjectId id = drawing->NewObject(kKindRectangle);
        OVObjectRecord* record = drawing->GetObject(id);
        record->bounds = VRect(top, 40, int16_t(top + 60), 200);
        // The object is listed by hand, because it is made directly in the drawing and not through
        // a command.
        drawing->SetObjectListed(true, id);
        if (text)
            SetField(drawing, id, kKeySymbolText, text);
        if (note)
            SetField(drawing, id, kKeyNoteCard, note);
        return id;
    }
    OVObjectId AddSymbol(const char* text, const char* note = nullptr, int16_t top = 40)
    {
        return AddSymbol(Drawing(), text, note, top);
    }
    // A symbol with only a notecard.
    OVObjectId AddNote(const char* note, int16_t top = 40) { return AddSymbol(Drawing(), nullptr, note, top); }
    void SetField(OVDrawing* drawing, OVObjectId id, int key, const char* text)
    {
        // Fields hold styled text, not plain characters, so the text is converted before it is
        // stored. The field number is looked up in the document from the key.
        const std::vector<uint8_t> bytes = StyledTextBytes(text, VRect(0, 0, 60, 160));
        const int32_t field = Document()->GetDataKeyField(key);
        ASSERT_NE(0u, Document()->GetFieldsDatabase()->SetField(drawing->GetObject(id)->fieldsRecord, uint32_t(field),
                                                                 bytes.data(), uint32_t(bytes.size())));
    }
    // Reads what is stored in the database, not what an open editor shows. That difference matters
    // to the notecard tests, where an editor could still hold older text.
    std::string Text(OVObjectId id, int key = kKeySymbolText, OVDrawing* drawing = nullptr)
    {
        OVDrawing* in = drawing ? drawing : Drawing();
        VDBAccess* fields = Document()->GetFieldsDatabase();
        const uint32_t field = uint32_t(Document()->GetDataKeyField(key));
        const uint32_t record = in->GetObject(id)->fieldsRecord;
        std::vector<uint8_t> bytes(fields->GetFieldLength(record, field));
        if (bytes.empty())
            return "";
        fields->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
        // The characters are part of the styled bytes, so a buffer as long as the field is large
        // enough.
        std::vector<char> characters(bytes.size());
        const uint32_t count =
            StyledTextCharacters(bytes.data(), uint32_t(bytes.size()), characters.data(), uint32_t(characters.size()));
        std::string text(characters.data(), count);
        // One leading newline is dropped so that tests can compare the plain text. Editor offsets
        // still count it, which is why the first visible character has offset 1.
        return !text.empty() && text[0] == '\n' ? text.substr(1) : text;
    }
    // A lower-level drawing under a new symbol of `parent` carrying `text`.
    int32_t AddLower(int32_t parent, const char* text, OVObjectId* owner = nullptr)
    {
        OVDocument* document = Document();
        // The symbol that carries the text lies in the parent drawing, not in the new one. A scope
        // that leaves out the parent therefore leaves out this text too.
        const OVObjectId symbol = AddSymbol(document->GetDrawing(parent), text);
        const int32_t lower = document->NewDrawing(0, 0, false);
        OVDrawing* drawing = document->GetDrawing(lower);
        // The drawing is made without a parent, so the link is set by hand in both directions: the
        // lower drawing names its parent and symbol, and the symbol names the lower drawing.
        drawing->stored.parentDrawing = parent;
        drawing->stored.parentSymbol = symbol;
        document->GetDrawing(parent)->GetObject(symbol)->lowerDrawing = lower;
        if (owner)
            *owner = symbol;
        return lower;
    }
    // A null replacement makes it a plain find. The command is handed over to the view, so callers
    // must not delete the returned pointer; they read its results right after the run.
    FindCmd* Run(OVWindow* view, const char* find, const char* replace, bool all, bool prompt, bool caseSensitive,
                 int32_t scope, bool again = false, bool closeWindow = false)
    {
        auto* command = new FindCmd;
        EXPECT_TRUE(command->Init(view, find, replace, all, prompt, caseSensitive, closeWindow, scope, again));
        EXPECT_TRUE(view->PostCommand(command));
        // The command is only queued by the post. Settling lets it run, so its results are ready
        // on return.
        Settle();
        return command;
    }
    // The selected characters of the view's editor, as offsets.
    static std::pair<uint32_t, uint32_t> Selection(OVWindow* view)
    {
        auto* editor = dynamic_cast<TEEditModality*>(view->GetEditModality());
        // No editor gives {0, 0}, which cannot be mistaken for a match, since a match is not
        // empty.
        if (!editor)
            return {0, 0};
        return {editor->OffsetFromPosition(editor->SelectionStart()), editor->OffsetFromPosition(editor->SelectionEnd())};
    }
    size_t ViewCount() const { return Document()->GetViews().size(); }
};

// ---- Matching ---------------------------------------------------------------------------

TEST_F(FindReplace, AbFindsCapitalAbOnlyWithoutCaseSensitive)
{
    const OVObjectId symbol = AddSymbol("xAB");
    for (bool caseSensitive : {false, true}) {
        SCOPED_TRACE(caseSensitive);
        // The first pass leaves an editor open on its match. Without this the second search would
        // start from that selection and not from a view without an edit.
        view_->CancelTextEdit();
        BeepRecorder sound;
        FindCmd* command = Run(view_, "ab", nullptr, false, false, caseSensitive, FindCmd::kThisDrawing);
        EXPECT_EQ(!caseSensitive, command->Found());
        // A hit and a miss both beep once, so the sound alone does not tell them apart; Found()
        // does.
        EXPECT_EQ(1u, sound.beeps.size());
        EXPECT_EQ(!caseSensitive, view_->IsTextEditing() && view_->GetEditObject() == symbol);
        if (!caseSensitive) {
            // With the leading newline at 0 and x at 1, "AB" covers offsets 2 and 3, so the
            // selection ends at 4.
            EXPECT_EQ(std::make_pair(2u, 4u), Selection(view_)) << "the occurrence is selected in place";
        }
    }
}

TEST_F(FindReplace, AMissBeepsOnceAndKeepsTheSelection)
{
    const OVObjectId first = AddSymbol("alpha");
    const OVObjectId second = AddSymbol("beta", "gamma", 140);
    // The second symbol is selected so that a miss which moved or cleared the selection would be
    // noticed.
    Select({second});
    BeepRecorder sound;
    FindCmd* command = Run(view_, "omega", nullptr, false, false, false, FindCmd::kFromTheTop);
    EXPECT_FALSE(command->Found());
    EXPECT_EQ(std::vector<UINT>{MB_OK}, sound.beeps);
    EXPECT_TRUE(Drawing()->IsSelected(second));
    EXPECT_FALSE(Drawing()->IsSelected(first));
    EXPECT_FALSE(view_->IsTextEditing());
}

TEST_F(FindReplace, ASearchStartsAtTheCaretOfTheEditedText)
{
    const OVObjectId symbol = AddSymbol("ab ab");
    TEInPlaceEditor::Request request;
    request.object = symbol;
    request.field = Document()->GetDataKeyField(kKeySymbolText);
    request.frame = VRect(40, 40, 100, 200);
    request.withoutUndo = true;
    ASSERT_TRUE(view_->BeginTextEdit(request));
    auto* editor = dynamic_cast<TEEditModality*>(view_->GetEditModality());
    ASSERT_NE(nullptr, editor);
    // Equal start and end make a caret. Offset 3 lies just behind the first "ab" at 1 to 3, so the
    // next match is the one at 4 to 6.
    editor->DoCommand(TEEditModality::kSetSelectionStartCommand, 3);
    editor->DoCommand(TEEditModality::kSetSelectionEndCommand, 3);
    FindCmd* command = Run(view_, "ab", nullptr, false, false, false, FindCmd::kThisDrawing);
    EXPECT_TRUE(command->Found());
    EXPECT_EQ(std::make_pair(4u, 6u), Selection(view_)) << "the earlier occurrence is passed over";

    // Find Again goes on after the occurrence shown: none is left.
    BeepRecorder sound;
    // The search does not go round to the first "ab". It beeps for the miss and leaves the last
    // match selected.
    ASSERT_TRUE(FindAgain(view_));
    Settle();
    EXPECT_EQ(std::make_pair(4u, 6u), Selection(view_));
    EXPECT_EQ(1u, sound.beeps.size());
}

// ---- Replacing --------------------------------------------------------------------------

TEST_F(FindReplace, ReplaceAllChangesEveryTextAndNotecardUndoRestoresAllRedoAgain)
{
    // The texts cover two matches in one note, a symbol whose note alone matches, and mixed
    // capitals. Matching ignores case, and the replacement goes in as typed: "RED" and "Red" both
    // become "green".
    const OVObjectId one = AddSymbol("red fish", "a red note, red");
    const OVObjectId two = AddSymbol("blue", "RED", 140);
    const OVObjectId three = AddSymbol("Red red", nullptr, 240);
    const size_t views = ViewCount();
    FindCmd* command = Run(view_, "red", "green", true, false, false, FindCmd::kThisDrawing);
    EXPECT_TRUE(command->Found());
    EXPECT_EQ("green fish", Text(one));
    EXPECT_EQ("a green note, green", Text(one, kKeyNoteCard));
    EXPECT_EQ("blue", Text(two));
    EXPECT_EQ("green", Text(two, kKeyNoteCard));
    EXPECT_EQ("green green", Text(three));
    EXPECT_EQ(views, ViewCount()) << "nothing shown";
    EXPECT_TRUE(Document()->IsModified());

    // A single Undo must bring back five changed fields in three symbols, with their old capitals.
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ("red fish", Text(one));
    EXPECT_EQ("a red note, red", Text(one, kKeyNoteCard));
    EXPECT_EQ("RED", Text(two, kKeyNoteCard));
    EXPECT_EQ("Red red", Text(three));
    ASSERT_TRUE(GetCommandCenter().Redo(view_));
    EXPECT_EQ("green fish", Text(one));
    EXPECT_EQ("a green note, green", Text(one, kKeyNoteCard));
    EXPECT_EQ("green", Text(two, kKeyNoteCard));
    EXPECT_EQ("green green", Text(three));
}

TEST_F(FindReplace, NoSkipsOnlyTheOccurrenceShown)
{
    const OVObjectId symbol = AddSymbol("aaa");
    // No keeps the first "a", and the search goes on behind it. Each Yes puts in two more
    // characters than it takes out, so the next search must start behind the new text: "aaa"
    // becomes "axyzaa" and then "axyzxyz".
    ReplaceAnswers answers({OVReplaceAskDlg::kNoButton, IDYES, IDYES});
    Run(view_, "a", "xyz", true, true, false, FindCmd::kThisDrawing);
    EXPECT_EQ(3, answers.asked);
    EXPECT_EQ("axyzxyz", Text(symbol));
}

TEST_F(FindReplace, CancelInReplaceKeepsWhatWasReplacedUndoably)
{
    const OVObjectId first = AddSymbol("cat");
    const OVObjectId second = AddSymbol("cat", nullptr, 140);
    // Yes changes the first symbol. Cancel at the second question stops the run but does not take
    // back the first change.
    ReplaceAnswers answers({IDYES, IDCANCEL});
    BeepRecorder sound;
    FindCmd* command = Run(view_, "cat", "dog", true, true, false, FindCmd::kThisDrawing);
    EXPECT_EQ(2, answers.asked);
    EXPECT_TRUE(command->Cancelled());
    EXPECT_TRUE(sound.beeps.empty()) << "Cancel ends without a sound";
    EXPECT_EQ("dog", Text(first));
    EXPECT_EQ("cat", Text(second));
    // What was replaced before Cancel is still one undoable step.
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ("cat", Text(first));
}

TEST_F(FindReplace, APlainFindIsUndoableAndMarksTheDocumentModified)
{
    AddSymbol("needle");
    // Adding the symbol is setup, so the flag is cleared here; what follows must come from the
    // find alone.
    Document()->SetModifiedFlag(false);
    Run(view_, "needle", nullptr, false, false, false, FindCmd::kThisDrawing);
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_TRUE(GetCommandCenter().CanUndo(view_));
}

// ---- Scopes ---------------------------------------------------------------------------------

TEST_F(FindReplace, ThisBranchFromALowerDrawingSkipsItsParentFromTheTopCoversAll)
{
    // The drawings form a tree: the top has two lower drawings, and the first of these has one
    // more below it. Each text holds a single x, so the texts show exactly which drawings a search
    // has reached.
    const int32_t top = view_->GetDrawingNumber();
    OVObjectId owner = 0, sideOwner = 0;
    const int32_t lower = AddLower(top, "x top", &owner);
    const int32_t side = AddLower(top, "x side", &sideOwner);
    OVDrawing* lowerDrawing = Document()->GetDrawing(lower);
    const OVObjectId inLower = AddSymbol(lowerDrawing, "x lower");
    OVObjectId deepOwner = 0;
    const int32_t deep = AddLower(lower, "x deep owner", &deepOwner);
    const OVObjectId inDeep = AddSymbol(Document()->GetDrawing(deep), "x deep");
    const OVObjectId inSide = AddSymbol(Document()->GetDrawing(side), "x in side");
    HWND frame = nullptr;
    auto* lowerView = dynamic_cast<OVChartWindow*>(lowerDrawing->ShowWindow(&frame));
    ASSERT_NE(nullptr, lowerView);

    // Starting from the lower drawing, the branch takes in that drawing and the one below it. The
    // owner of the deep drawing lies in the lower one and is changed; the owner of the lower
    // drawing lies in the top and is not.
    Run(lowerView, "x", "y", true, false, false, FindCmd::kThisBranch);
    EXPECT_EQ("y lower", Text(inLower, kKeySymbolText, lowerDrawing));
    EXPECT_EQ("y deep owner", Text(deepOwner, kKeySymbolText, lowerDrawing));
    EXPECT_EQ("y deep", Text(inDeep, kKeySymbolText, Document()->GetDrawing(deep)));
    EXPECT_EQ("x top", Text(owner, kKeySymbolText, Document()->GetDrawing(top))) << "the parent is not searched";
    EXPECT_EQ("x in side", Text(inSide, kKeySymbolText, Document()->GetDrawing(side)));

    // The search starts from the same view as before but now covers the top and the side branch as
    // well.
    Run(lowerView, "x", "y", true, false, false, FindCmd::kFromTheTop);
    EXPECT_EQ("y top", Text(owner, kKeySymbolText, Document()->GetDrawing(top)));
    EXPECT_EQ("y side", Text(sideOwner, kKeySymbolText, Document()->GetDrawing(top)));
    EXPECT_EQ("y in side", Text(inSide, kKeySymbolText, Document()->GetDrawing(side)));
    // The application object keeps the top drawing as the start, although the search was made from
    // a lower view.
    EXPECT_EQ(top, GetOVApp()->m_nFindStartDrawing);
}

TEST_F(FindReplace, CloseWindowClosesTheWindowTheReplaceOpened)
{
    for (bool closeWindow : {false, true}) {
        SCOPED_TRACE(closeWindow);
        // Each pass has its own lower drawing. The first leaves "y marks" behind, so the second
        // pass has just its own x to find.
        const int32_t lower = AddLower(view_->GetDrawingNumber(), "owner");
        OVDrawing* drawing = Document()->GetDrawing(lower);
        const OVObjectId symbol = AddSymbol(drawing, "x marks");
        // The lower drawing must have no window yet; otherwise the test would not show that the
        // replace opened the one it closes.
        ASSERT_EQ(nullptr, drawing->FindWindow(true));
        // A single replace shows its match in a window, unlike a replace of all matches, so there
        // is a window to close or keep.
        Run(view_, "x", "y", false, false, false, FindCmd::kThisBranch, false, closeWindow);
        // Lets messages still waiting be handled, so that a closing window is gone before it is
        // looked up.
        PumpMessages();
        EXPECT_EQ("y marks", Text(symbol, kKeySymbolText, drawing));
        EXPECT_EQ(closeWindow, drawing->FindWindow(true) == nullptr);
        // The choice is also remembered in the application object, and both passes check it
        // because the second must change it.
        EXPECT_EQ(closeWindow ? 1 : 0, GetOVApp()->m_bFindCloseWindow);
    }
}

// ---- Notecards --------------------------------------------------------------------------------

TEST_F(FindReplace, ReplaceAllOverThreeHundredNotecardsOpensNoFrame)
{
    std::vector<OVObjectId> symbols;
    for (int i = 0; i < 300; ++i)
        symbols.push_back(AddSymbol(nullptr, "one word here", int16_t(40 + (i % 50) * 10)));
    // Counted before the replace. A view opened for even one of the 300 notecards would change the
    // number.
    const size_t views = ViewCount();
    FindCmd* command = Run(view_, "word", "term", true, false, false, FindCmd::kThisDrawing);
    // One replacement is noted for each notecard, as each holds the word once.
    EXPECT_EQ(300u, command->GetReplacements().size());
    EXPECT_EQ(views, ViewCount());
    for (OVObjectId id : symbols)
        ASSERT_EQ("one term here", Text(id, kKeyNoteCard));
}

TEST_F(FindReplace, FindAgainInANotecardViewStaysInThatView)
{
    const OVObjectId symbol = AddNote("a b a b a");
    NoteCardWindow* note = NoteCardWindow::CreateNotecardView(Document());
    ASSERT_NE(nullptr, note);
    ASSERT_TRUE(note->ShowNotecard(Document(), view_->GetDrawingNumber(), symbol));
    const size_t views = ViewCount();
    Run(note, "a", nullptr, false, false, false, FindCmd::kThisDrawing);
    EXPECT_EQ(std::make_pair(1u, 2u), Selection(note));
    // The note reads a, b, a, b, a with spaces between, so the letters a begin at offsets 1, 5 and
    // 9. Find Again must step through them in order.
    for (uint32_t expected : {5u, 9u}) {
        ASSERT_TRUE(FindAgain(note));
        Settle();
        EXPECT_EQ(expected, Selection(note).first);
    }
    EXPECT_EQ(views, ViewCount()) << "no window per match";
}

TEST_F(FindReplace, PromptedReplacesInNotecardsUseOneViewAndNoStaleTextIsWrittenBack)
{
    const OVObjectId first = AddNote("old one");
    const OVObjectId second = AddSymbol(nullptr, "old two", 140);
    const OVObjectId third = AddSymbol(nullptr, "old three", 240);
    // The third notecard is open already: its view is the one used for it.
    NoteCardWindow* open = NoteCardWindow::CreateNotecardView(Document());
    ASSERT_NE(nullptr, open);
    ASSERT_TRUE(open->ShowNotecard(Document(), view_->GetDrawingNumber(), third));
    // The third notecard's view is already counted here, so the difference later shows what the
    // search has added.
    const size_t views = ViewCount();
    {
        // Limited to this block, so the dialog handler is taken away before the remaining checks.
        ReplaceAnswers answers({IDYES, IDYES, IDYES});
        Run(view_, "old", "new", true, true, false, FindCmd::kThisDrawing);
        EXPECT_EQ(3, answers.asked);
    }
    // The first two notecards share one new view and the third uses the view already open. Three
    // more views would mean one for each match.
    EXPECT_EQ(views + 1, ViewCount()) << "one view of the search's own";
    EXPECT_EQ("new one", Text(first, kKeyNoteCard));
    EXPECT_EQ("new two", Text(second, kKeyNoteCard));
    EXPECT_EQ("new three", Text(third, kKeyNoteCard));
    // Every editor ends: none writes an old text back.
    for (CView* view : Document()->GetViews())
        if (auto* note = dynamic_cast<NoteCardWindow*>(view)) {
            // Ending an edit can store the editor's text, so an editor still holding "old" would
            // undo the replacement. The notes are read again after the loop for this reason.
            EXPECT_TRUE(note->EndTextEdit(false));
        }
    EXPECT_EQ("new one", Text(first, kKeyNoteCard));
    EXPECT_EQ("new two", Text(second, kKeyNoteCard));
    EXPECT_EQ("new three", Text(third, kKeyNoteCard));
}

TEST_F(FindReplace, AnOpenNotecardViewTakesAReplaceAllAndUndo)
{
    const OVObjectId symbol = AddNote("keep old text");
    NoteCardWindow* open = NoteCardWindow::CreateNotecardView(Document());
    ASSERT_NE(nullptr, open);
    ASSERT_TRUE(open->ShowNotecard(Document(), view_->GetDrawingNumber(), symbol));
    // The replace starts from the chart view while the notecard view is editing the same note, so
    // both the stored field and the open editor must get the new text.
    Run(view_, "old", "new", true, false, false, FindCmd::kThisDrawing);
    EXPECT_EQ("keep new text", Text(symbol, kKeyNoteCard));
    ASSERT_TRUE(open->EndTextEdit(false));
    EXPECT_EQ("keep new text", Text(symbol, kKeyNoteCard)) << "the view's editor had the new text";
    // Editing starts again so that Undo also meets a live editor. Ending that editor afterwards
    // must store the old text, not the replaced one.
    open->StartEditing();
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    ASSERT_TRUE(open->EndTextEdit(false));
    EXPECT_EQ("keep old text", Text(symbol, kKeyNoteCard));
}

TEST_F(FindReplace, ReplaceAllFromANotecardViewKeepsItEditingTheNewText)
{
    const OVObjectId symbol = AddNote("one old, two old");
    const OVObjectId other = AddNote("old again", 140);
    NoteCardWindow* note = NoteCardWindow::CreateNotecardView(Document());
    ASSERT_NE(nullptr, note);
    ASSERT_TRUE(note->ShowNotecard(Document(), view_->GetDrawingNumber(), symbol));
    // The scope is the whole drawing even when the search starts in a notecard view, so the other
    // symbol's note changes as well.
    Run(note, "old", "new", true, false, false, FindCmd::kThisDrawing);
    // The view was editing before the replace and must still be editing after it. Ending the edit
    // below shows that its editor holds the new text.
    EXPECT_TRUE(note->IsTextEditing());
    EXPECT_EQ("one new, two new", Text(symbol, kKeyNoteCard));
    EXPECT_EQ("new again", Text(other, kKeyNoteCard));
    ASSERT_TRUE(note->EndTextEdit(false));
    EXPECT_EQ("one new, two new", Text(symbol, kKeyNoteCard));
}

// ---- The dialog ---------------------------------------------------------------------------------

TEST_F(FindReplace, TheDialogShowsTheLastSearchAndFindPostsIt)
{
    const OVObjectId symbol = AddSymbol("some text");
    OVApp* program = GetOVApp();
    program->m_pszLastFind = "earlier";
    program->m_hasLastFind = true;
    program->m_pszLastReplace = "later";
    // A flag apart from the text tells whether a replacement was given, since an empty replacement
    // is a valid text.
    program->m_hasLastReplace = true;
    program->m_bFindCaseSensitive = 1;
    program->m_bFindPrompt = 1;
    program->m_nFindScope = 1;
    // The whole dialog is driven from this handler, which runs inside OpenFindAndReplace. The
    // stored values are set first because the dialog reads them when it opens.
    auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
        ASSERT_EQ(int(OVFindReplaceDlg::kTemplateId), templateId);
        char text[64] = {};
        ::GetDlgItemTextA(dialog, OVFindReplaceDlg::kFindEdit, text, sizeof text);
        EXPECT_STREQ("earlier", text);
        ::GetDlgItemTextA(dialog, OVFindReplaceDlg::kReplaceEdit, text, sizeof text);
        EXPECT_STREQ("later", text);
        EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(dialog, OVFindReplaceDlg::kReplaceCheck));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, OVFindReplaceDlg::kReplaceEdit)));
        EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(dialog, OVFindReplaceDlg::kCaseCheck));
        EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(dialog, OVFindReplaceDlg::kPromptCheck));
        EXPECT_EQ(BST_UNCHECKED, ::IsDlgButtonChecked(dialog, OVFindReplaceDlg::kReplaceAllCheck));
        // The stored scope is also the position in the list of three scopes.
        EXPECT_EQ(1, ::SendDlgItemMessageA(dialog, OVFindReplaceDlg::kScopeCombo, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(3, ::SendDlgItemMessageA(dialog, OVFindReplaceDlg::kScopeCombo, CB_GETCOUNT, 0, 0));
        // Unchecking "Replace with" greys the replace text; it is then not used.
        ::CheckDlgButton(dialog, OVFindReplaceDlg::kReplaceCheck, BST_UNCHECKED);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(OVFindReplaceDlg::kReplaceCheck, BN_CLICKED), 0);
        // CheckDlgButton changes the mark without sending a click, so the WM_COMMAND above is what
        // makes the dialog grey the field.
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, OVFindReplaceDlg::kReplaceEdit)));
        // An empty find text keeps the dialog open.
        ::SetDlgItemTextA(dialog, OVFindReplaceDlg::kFindEdit, "");
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(::IsWindow(dialog));
        ::SetDlgItemTextA(dialog, OVFindReplaceDlg::kFindEdit, "TEXT");
        ::CheckDlgButton(dialog, OVFindReplaceDlg::kCaseCheck, BST_UNCHECKED);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_TRUE(OpenFindAndReplace(view_));
    ModalSeam::SetLiveDialogHandler(previous);
    // The dialog only posts its search, so the match can be checked once this has let the command
    // run.
    Settle();
    EXPECT_EQ("TEXT", program->m_pszLastFind);
    // Unchecking the replace box clears the flag, so the search was a plain find and the symbol's
    // text stays as it was.
    EXPECT_FALSE(program->m_hasLastReplace);
    EXPECT_EQ(0, program->m_bFindCaseSensitive);
    EXPECT_TRUE(view_->IsTextEditing() && view_->GetEditObject() == symbol);
    // After the leading newline, "some " takes offsets 1 to 5, so "text" is selected from 6 to 10.
    // It matches "TEXT" because the case box was unchecked.
    EXPECT_EQ(std::make_pair(6u, 10u), Selection(view_));
    EXPECT_EQ("some text", Text(symbol));
}

TEST_F(FindReplace, FindAgainNeedsALastFindText)
{
    // Flag and text are both reset, as an earlier test may have left a search in the application
    // object.
    GetOVApp()->m_hasLastFind = false;
    GetOVApp()->m_pszLastFind.clear();
    EXPECT_FALSE(CanFindAgain(view_));
    EXPECT_FALSE(FindAgain(view_));
    // Setting the text and its flag is enough to offer Find Again; no search has to be made first.
    GetOVApp()->m_pszLastFind = "x";
    GetOVApp()->m_hasLastFind = true;
    EXPECT_TRUE(CanFindAgain(view_));
}

} // namespace
