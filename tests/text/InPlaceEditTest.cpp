/*
 * Follows in-place edits from opening to closing and checks what they leave in the field store,
 * the object's record and the undo list. A typical test places an object, opens the editor with
 * Begin, types through window messages, ends the edit and reads the field back. Styled text is
 * compared by its characters, number fields mostly by their raw 12-byte values. Answers to the
 * resize question must be queued before the edit ends, because it is asked inside that call. A
 * deletion posted by the ending happens only when RunCommands is called, so tests that depend on
 * it run the commands before looking.
 */
#include "InPlaceEditSupport.h"

#include "foundation/VCommandCenter.h"
#include "model/OVFieldType.h"
#include "model/OVFormulaEngine.h"
#include "model/OVValue.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "text/OpenEditingCommand.h"
#include "text/TENumberEditModality.h"
#include "text/TETextAttrCommands.h"

namespace {

// Rectangles are given as top, left, bottom, right, so this one is 30 high and 120 wide.
constexpr VRect kProcessRect(50, 50, 80, 170); // room for one line of 12-point text
constexpr int16_t kResizeMargin = TEInPlaceEditor::kResizeMargin;

// Gives the 12 bytes a number field stores, so that a field can be seeded with a value and later
// compared byte for byte. The kind is set before the text is parsed into the value.
std::vector<uint8_t> ValueBytes(int kind, const char* text)
{
    OVValue value;
    value.SetKind(kind);
    value.Parse(text);
    std::vector<uint8_t> bytes(12);
    std::memcpy(bytes.data(), &value, 12);
    return bytes;
}

std::string Formatted(const std::vector<uint8_t>& bytes)
{
    // A value too short to decode is reported by its size, "<0 bytes>" for an empty field, instead
    // of being read past its end.
    if (bytes.size() < 12)
        return "<" + std::to_string(bytes.size()) + " bytes>";
    char text[OVValue::kFormatSize] = {};
    OVValue::FromBytes(bytes.data()).Format(text, sizeof text);
    return text;
}

} // namespace

// ---- Fitting the symbol to its text --------------------------------------------

struct ResizeCase {
    const char* name;
    // What the message box recorder returns if the resize question comes.
    int answer;
    bool locked;
};

class ResizeQuestion : public InPlaceEditing, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeQuestion, FourLinesInAOneLineSymbolAskOnceOnEscape)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const ResizeCase& c = GetParam();
    const OVObjectId process = Place(kKindRectangle, kProcessRect);
    // The lock rules out resizing, not editing: the editor must still open on a locked symbol and
    // store its text.
    if (c.locked)
        symbols.Record(process)->flags |= OVObjectRecord::kLocked;
    ASSERT_TRUE(Begin(process, TextField()));
    const int16_t before = E().FrameRect().Height();
    Type("one\ntwo\nthree\nfour");
    // Kept in a variable because the editor is gone after Escape, and the expected symbol height
    // is worked out from it.
    const int16_t grown = E().FrameRect().Height();
    EXPECT_GT(grown, before) << "the edit frame grows with the lines typed";
    // The symbol keeps its bounds during the edit, so its text rectangle is still the old one.
    // Being taller than it is what makes the text a misfit.
    EXPECT_GT(grown, TextRect(process, TextField()).Height());

    // Escape is sent synchronously and the question is asked before Key returns, so the answer has
    // to be waiting.
    boxes.QueueAnswer(c.answer);
    Key(VK_ESCAPE);
    EXPECT_FALSE(view->edit.IsEditing());
    // Escape closes the editor but keeps what was typed; it does not discard the edit.
    EXPECT_EQ(Characters(Value(process, TextField())), "one\ntwo\nthree\nfour");
    const VRect after = symbols.Record(process)->bounds;
    if (c.locked) {
        EXPECT_EQ(boxes.Count(), 0u) << "a locked symbol is not asked about";
        EXPECT_EQ(after, kProcessRect);
        return;
    }
    // A failed count stops the test here, since Last() needs a recorded box.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Text is too long to fit in the symbol.  Do you want to resize the symbol?");
    EXPECT_EQ(boxes.Last().caption, "Resize Symbol");
    // The masks keep the icon and the button set and drop the other style bits, such as the
    // default button.
    EXPECT_EQ(boxes.Last().style & (MB_ICONMASK | MB_TYPEMASK), UINT(MB_ICONQUESTION | MB_YESNO));
    EXPECT_FALSE(symbols.Record(process)->IsSelected()) << "the symbol is selected only while asking";
    // Only the bottom edge moves. A frame grown to 64, for instance, would put it at 50 + 64 plus
    // the margin; after No the symbol keeps its bounds.
    if (c.answer == IDYES)
        EXPECT_EQ(after, VRect(kProcessRect.top, kProcessRect.left, int16_t(kProcessRect.top + grown + kResizeMargin),
                               kProcessRect.right));
    else
        EXPECT_EQ(after, kProcessRect);
}

// The locked case queues Yes although no question may come, so a box shown by mistake would also
// resize the symbol and fail the bounds check.
INSTANTIATE_TEST_SUITE_P(Answers, ResizeQuestion,
                         ::testing::Values(ResizeCase{"Yes", IDYES, false}, ResizeCase{"No", IDNO, false},
                                           ResizeCase{"Locked", IDYES, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InPlaceEditing, ACustomShapeIsLengthenedForItsTextElement)
{
    ASSERT_TRUE(fonts.Ready() && view);
    OVShapeArray* shapes = symbols.document->GetShapeArray();
    // The built-in shapes have to be added before one can be fetched by index; the id found that
    // way then serves as the object's kind.
    ASSERT_TRUE(shapes && shapes->AddBuiltInShapes(OVShapeArray::kStandardShapes));
    const int32_t process = shapes->GetShapeAt(1);
    const VRect start(50, 50, 90, 200);
    const OVObjectId shape = Place(process, start);
    ASSERT_NE(shape, 0);
    ASSERT_TRUE(Begin(shape, TextField()));
    Type("one\ntwo\nthree\nfour\nfive");
    const int16_t grown = E().FrameRect().Height();
    ASSERT_GT(grown, TextRect(shape, TextField()).Height());

    VRect expected = start;
    // The text element need not fill the shape, so the expected bounds come from the shape's own
    // sizing rule, asked for an element as high as the grown frame. The rectangle goes in as the
    // starting bounds and comes out resized.
    ASSERT_TRUE(shapes->SizeSymbolForElement(process, TextField(), VRect(0, 0, grown, 100), &expected));
    boxes.QueueAnswer(IDYES);
    // False is expected although the answer is Yes and the symbol does grow: the text did not fit
    // when the edit ended. Tests whose text fits expect true from the same call.
    EXPECT_FALSE(view->edit.EndTextEdit(true));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(symbols.Record(shape)->bounds, expected);
    EXPECT_GE(TextRect(shape, TextField()).Height(), grown) << "the text element now holds the text";
    EXPECT_FALSE(symbols.Record(shape)->IsSelected());
}

TEST_F(InPlaceEditing, TextThatFitsEndsWithoutAQuestion)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 170));
    ASSERT_TRUE(Begin(process, TextField()));
    Type("short");
    EXPECT_TRUE(view->edit.EndTextEdit(true));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(symbols.Record(process)->bounds, VRect(50, 50, 150, 170));
}

TEST_F(InPlaceEditing, ATextObjectFitsItsTextWithoutAQuestionEvenLocked)
{
    ASSERT_TRUE(fonts.Ready() && view);
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        const OVObjectId text = Place(kKindText, VRect(40, 30, 60, 230));
        if (locked)
            symbols.Record(text)->flags |= OVObjectRecord::kLocked;
        ASSERT_TRUE(Begin(text, TextField()));
        Type("first\nsecond\nthird");
        EXPECT_TRUE(view->edit.EndTextEdit(true));
        EXPECT_EQ(boxes.Count(), 0u);

        // The expected size is measured from the stored block itself, so the check does not depend
        // on font metrics written into the test.
        const std::vector<uint8_t> stored = Value(text, TextField());
        VRect bounds;
        ASSERT_TRUE(GetStyledTextBounds(stored.data(), uint32_t(stored.size()), &bounds));
        const VRect placed = symbols.Record(text)->bounds;
        // Points are given vertical first: 40 is the object's top and 30 its left. The corner
        // stays put while both height and width follow the text, so the object may also become
        // narrower than its original 200.
        EXPECT_EQ(placed.TopLeft(), VPoint(40, 30));
        EXPECT_EQ(placed.Height(), bounds.Height());
        EXPECT_EQ(placed.Width(), bounds.Width());
        EXPECT_GT(placed.Height(), 20) << "three lines are taller than the one the object had";
    }
}

TEST_F(InPlaceEditing, TheCaretLandsAtTheClick)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    SetValue(process, TextField(), Block("hello world"));

    // Where the seventh character lies once the text is shown.
    ASSERT_TRUE(Begin(process, TextField(), false));
    imgPort* port = E().BorrowPort();
    // Offset 1 lies just after the opening mark, before 'h', so offset 7 lies before the 'w' of
    // "world". The rectangle has to be measured in an open editor, with a port that is handed back
    // afterwards.
    const VRect box = E().GetCharRect(port, E().PositionFromOffset(7));
    E().ReturnPort();
    // Halfway down the character and one unit inside its left edge, so the nearest caret position
    // is the one before it. The vertical offset is added to turn the editor's text coordinates
    // into the window's.
    const VPoint point(int16_t((box.top + box.bottom) / 2 + E().VerticalOffset()), int16_t(box.left + 1));
    // The first editor only served for measuring; it is closed so that the click opens a fresh one
    // over the same text.
    view->edit.CancelTextEdit();

    // Begin() passes no click, so the request is filled in by hand.
    TEInPlaceEditor::Request request;
    request.object = process;
    request.field = int32_t(TextField());
    request.frame = TextRect(process, TextField());
    request.hasClick = true;
    request.click = point;
    ASSERT_TRUE(view->edit.BeginTextEdit(request));
    ::SendMessageA(view->WindowHandle(), WM_LBUTTONUP, 0, MAKELPARAM(point.h, point.v));
    // Equal start and end mean a plain caret; a selection left by the click would separate them.
    EXPECT_EQ(E().OffsetFromPosition(E().SelectionStart()), 7u);
    EXPECT_EQ(E().OffsetFromPosition(E().SelectionEnd()), 7u);
}

TEST_F(InPlaceEditing, EditingAnotherObjectEndsTheFirstEdit)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const OVObjectId first = Place(kKindRectangle, VRect(50, 50, 150, 170));
    const OVObjectId second = Place(kKindRectangle, VRect(50, 200, 150, 320));
    ASSERT_TRUE(Begin(first, TextField()));
    Type("kept");
    // Nothing ends the first edit explicitly. Opening the second has to write "kept" to the first
    // object before the edit state takes on the new one.
    ASSERT_TRUE(Begin(second, TextField()));
    EXPECT_EQ(view->edit.EditObject(), second);
    EXPECT_EQ(Characters(Value(first, TextField())), "kept");
}

TEST_F(InPlaceEditing, TheTextsAttributesBecomeTheObjects)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 170));
    ASSERT_TRUE(Begin(process, TextField()));
    Type("bold");
    // Bold has to cover the whole text: the object's record gets the style, and the mask bit is
    // checked as the sign that it is uniform.
    SelectAll();
    Command(TEAttrCommand::kBoldOn);
    EXPECT_TRUE(view->edit.EndTextEdit(false));
    const OVObjectRecord& record = *symbols.Record(process);
    EXPECT_EQ(record.textStyle & OVTextAttr::kBold, int32_t(OVTextAttr::kBold));
    EXPECT_NE(record.attributeMask & kTextAttrBold, 0u) << "bold is uniform over the text";
}

// ---- Undo and Redo ---------------------------------------------------------------

struct UndoCase {
    const char* name;
    const char* before;
    // Stored text is expected to equal this exactly after the edit and again after Redo.
    const char* typed; // replaces the whole text; "" empties it
};

class EditUndo : public InPlaceEditing, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(EditUndo, UndoRestoresTheOldTextAndRedoTheNew)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const UndoCase& c = GetParam();
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    // With no earlier text the field is left without a value, so Undo has to return to an empty
    // field and not to a stored block that merely has no characters.
    if (*c.before)
        SetValue(process, TextField(), Block(c.before));
    ASSERT_TRUE(Begin(process, TextField()));
    SelectAll();
    // Deleting comes before typing because an empty replacement sends no characters at all; the
    // deletion is then the whole edit.
    Key(VK_DELETE);
    Type(c.typed);
    ASSERT_TRUE(view->edit.EndTextEdit(false));
    EXPECT_EQ(Characters(Value(process, TextField())), c.typed);

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Characters(Value(process, TextField())), c.before);
    ASSERT_TRUE(Redo());
    EXPECT_EQ(Characters(Value(process, TextField())), c.typed);
    // A second Undo shows that Redo kept the old text for another round instead of using it up.
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Characters(Value(process, TextField())), c.before);
}

INSTANTIATE_TEST_SUITE_P(Texts, EditUndo,
                         ::testing::Values(UndoCase{"Replaced", "old text", "new text"},
                                           UndoCase{"Emptied", "old text", ""},
                                           UndoCase{"FirstText", "", "brand new"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InPlaceEditing, UndoWhileEditingAbandonsTheEditAndRestoresTheText)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    SetValue(process, TextField(), Block("before"));
    ASSERT_TRUE(Begin(process, TextField()));
    // Opened without a click, the editor puts the caret behind the stored text, so typing appends
    // and gives "before and after".
    Type(" and after");
    // The command centre's Undo ends the open editor before it swaps the value.
    ASSERT_TRUE(Undo());
    EXPECT_FALSE(view->edit.IsEditing());
    EXPECT_EQ(Characters(Value(process, TextField())), "before");
    // The typed text was never ended by the test, yet Redo brings it back, so Undo must have saved
    // it while closing the editor.
    ASSERT_TRUE(Redo());
    EXPECT_EQ(Characters(Value(process, TextField())), "before and after");
}

TEST_F(InPlaceEditing, UndoKeyInTheEditorWritesNothingBack)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    SetValue(process, TextField(), Block("before"));
    ASSERT_TRUE(Begin(process, TextField()));
    Type(" typed");
    // This is the editor's own undo command, not the command centre's: it closes the editor and
    // leaves the stored text as it was before opening.
    Command(TEEditModality::kUndoCommand);
    EXPECT_FALSE(view->edit.IsEditing());
    EXPECT_EQ(Characters(Value(process, TextField())), "before");
}

TEST_F(InPlaceEditing, TheSavedValueOfAnEmptyFieldIsEmpty)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    SetValue(process, TextField(), Block("something long enough to matter"));
    // The command is run directly, without the command centre, so that the same object can be
    // executed twice and its saved value inspected after each run.
    OpenEditingCommand command;
    ASSERT_TRUE(command.Init(view.get(), process, int32_t(TextField())));
    ASSERT_TRUE(command.Do(view.get()));
    EXPECT_FALSE(command.SavedValue().empty());
    SetValue(process, TextField(), {});
    // The second run finds a field of length zero. It has to clear the bytes saved by the first
    // run, or an undo would put back text the field no longer had.
    ASSERT_TRUE(command.Do(view.get()));
    EXPECT_TRUE(command.SavedValue().empty()) << "nothing of the earlier value stays";
}

// ---- An emptied text object ------------------------------------------------------

TEST_F(InPlaceEditing, AnEmptiedTextObjectIsDeletedUndoably)
{
    ASSERT_TRUE(fonts.Ready() && view);
    OVDrawing& drawing = *symbols.TopDrawing();
    const OVObjectId other = Place(kKindRectangle, VRect(200, 50, 250, 150));
    // Another object is selected beforehand. The deletion works on the selection, so the ending
    // has to replace that selection or this object would go too.
    drawing.SelectObject(true, other);
    const OVObjectId text = Place(kKindText, VRect(40, 30, 60, 230));
    SetValue(text, TextField(), Block("gone soon"));
    ASSERT_TRUE(Begin(text, TextField()));
    SelectAll();
    Key(VK_DELETE);
    EXPECT_TRUE(view->edit.EndTextEdit(true));
    // Ending the edit only posts the deletion; it is carried out here.
    RunCommands();
    EXPECT_FALSE(symbols.Record(text)->IsListed()) << "the deletion took the text object";
    EXPECT_TRUE(symbols.Record(other)->IsListed()) << "only the text object was selected";

    // The id stays taken while the deletion can be undone.
    EXPECT_NE(Place(kKindRectangle, VRect(300, 50, 350, 150)), text);

    // There are two entries to undo, newest first: the deletion, then the text edit. The first
    // Undo therefore brings the object back still empty, and the second restores its text. Redo
    // repeats them in the opposite order.
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(symbols.Record(text)->IsListed());
    EXPECT_TRUE(Value(text, TextField()).empty());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Characters(Value(text, TextField())), "gone soon");
    ASSERT_TRUE(Redo());
    EXPECT_TRUE(Value(text, TextField()).empty());
    ASSERT_TRUE(Redo());
    EXPECT_FALSE(symbols.Record(text)->IsListed());
}

TEST_F(InPlaceEditing, AGroupedOrNonEmptyTextObjectStays)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const OVObjectId grouped = Place(kKindText, VRect(40, 30, 60, 230));
    // The group id alone marks the object as grouped; no group with that number is set up. Its
    // text stays empty, so without the id it would qualify for deletion.
    symbols.Record(grouped)->groupId = 99;
    ASSERT_TRUE(Begin(grouped, TextField()));
    EXPECT_TRUE(view->edit.EndTextEdit(true));
    const OVObjectId kept = Place(kKindText, VRect(80, 30, 100, 230));
    ASSERT_TRUE(Begin(kept, TextField()));
    Type("x");
    EXPECT_TRUE(view->edit.EndTextEdit(true));
    // Run before the checks so that a deletion posted by mistake would take effect and be noticed.
    RunCommands();
    EXPECT_TRUE(symbols.Record(grouped)->IsListed());
    EXPECT_TRUE(symbols.Record(kept)->IsListed());
}

// ---- Number fields ---------------------------------------------------------------

TEST_F(InPlaceEditing, ValueKindsOfFieldTypes)
{
    // 128 is the answer for types with no value kind to edit. Two of them, formula and binary, are
    // also tried below, where the editor refuses to open. Text gives the same kind as a plain
    // number.
    const struct {
        uint16_t type;
        uint16_t kind;
    } cases[] = {
        {kFieldText, OVValue::kDecimal},     {kFieldNumber, OVValue::kDecimal},
        {kFieldDate, OVValue::kDate},        {kFieldTime, OVValue::kTime},
        {kFieldDateTime, OVValue::kDateTime}, {kFieldDuration, OVValue::kDuration},
        {kFieldCurrency, OVValue::kCurrency}, {kFieldPercent, OVValue::kPercent},
        {kFieldFormula, 128},                {kFieldNone, 128},
        {kFieldBinary, 128},                 {4, 128},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TENumberEditModality::ValueKindForFieldType(c.type), c.kind) << "type " << c.type;
}

TEST_F(InPlaceEditing, ACurrencyShowsItsAmountAndPassesTabAndReturnOn)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const uint32_t price = NewField("Price", kFieldCurrency);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    const std::vector<uint8_t> stored = ValueBytes(OVValue::kCurrency, "1234.5");
    SetValue(process, price, stored);
    ASSERT_TRUE(Begin(process, price));
    ASSERT_TRUE(E().IsKindOf(TENumberEditModality::ClassName()));
    EXPECT_EQ(Text(), Formatted(stored));
    // The comparison above would pass if both sides formatted the amount wrongly, so the digits
    // are checked too: 1234.5 must show two decimals. Searching allows for a currency sign around
    // them.
    EXPECT_NE(Text().find("1234.50"), std::string::npos) << Text();

    // In a styled text a carriage return starts a new paragraph; here none of the three characters
    // may enter the value.
    for (char c : {'\t', '\r', '\n'}) {
        SCOPED_TRACE(int(c));
        Char(c);
        EXPECT_EQ(Text(), Formatted(stored));
    }
}

TEST_F(InPlaceEditing, ANumberEditIsWrittenBackAsItsValue)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const uint32_t amount = NewField("Amount", kFieldNumber);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    ASSERT_TRUE(Begin(process, amount));
    Type("42.25");
    EXPECT_TRUE(view->edit.EndTextEdit(true));
    // Equal bytes mean that the typed text was parsed and stored as a decimal value, not kept as
    // characters.
    EXPECT_EQ(Value(process, amount), ValueBytes(OVValue::kDecimal, "42.25"));
    EXPECT_EQ(boxes.Count(), 0u) << "only the symbol text is fitted";
}

TEST_F(InPlaceEditing, AClearedDateStoresAnEmptyValue)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const uint32_t day = NewField("Day", kFieldDate);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    SetValue(process, day, ValueBytes(OVValue::kDate, "3/14/1999"));
    ASSERT_TRUE(Begin(process, day));
    EXPECT_FALSE(Text().empty());
    SelectAll();
    Key(VK_DELETE);
    EXPECT_TRUE(view->edit.EndTextEdit(true));
    // Clearing leaves a field of length zero, not a 12-byte value standing for no date; Undo has
    // to bring all 12 bytes back.
    EXPECT_TRUE(Value(process, day).empty());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Value(process, day), ValueBytes(OVValue::kDate, "3/14/1999"));
}

TEST_F(InPlaceEditing, AnUnparsableTextKeepsTheOldValue)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const uint32_t amount = NewField("Amount", kFieldNumber);
    // A text object is used because an ending can delete that kind: its symbol text is empty here,
    // so a deletion posted after the rejected write would show.
    const OVObjectId text = Place(kKindText, VRect(40, 30, 60, 230));
    const std::vector<uint8_t> stored = ValueBytes(OVValue::kDecimal, "5");
    SetValue(text, amount, stored);
    ASSERT_TRUE(Begin(text, amount));
    SelectAll();
    Type("not a number");
    // Text that does not parse still ends the edit with true; only the write is dropped.
    EXPECT_TRUE(view->edit.EndTextEdit(true));
    EXPECT_FALSE(view->edit.IsEditing()) << "the editing ends all the same";
    EXPECT_EQ(Value(text, amount), stored);
    RunCommands();
    EXPECT_TRUE(symbols.Record(text)->IsListed()) << "a failed write removes nothing";
}

TEST_F(InPlaceEditing, TypingPastTheEdgeWidensTheFrameToTheRight)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const uint32_t amount = NewField("Amount", kFieldNumber);
    // The object is just 40 wide, so twenty digits run well past its right edge.
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 80, 90));
    ASSERT_TRUE(Begin(process, amount));
    const VRect before = E().FrameRect();
    Type("12345678901234567890");
    const VRect after = E().FrameRect();
    EXPECT_GT(after.right, before.right);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // The slack of 20 allows for a frame that adjusts to the line height, but not for digits
    // wrapped onto many lines.
    EXPECT_LE(after.Height(), before.Height() + 20) << "one line, not twenty";
}

TEST_F(InPlaceEditing, PastedLineFeedsStayOutOfANumber)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const uint32_t amount = NewField("Amount", kFieldNumber);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 80, 90));
    ASSERT_TRUE(Begin(process, amount));
    // Opening with the view's window makes it the owner once the clipboard is emptied; without an
    // owner, setting data fails.
    ASSERT_TRUE(::OpenClipboard(view->WindowHandle()));
    ::EmptyClipboard();
    // Carriage return, line feed and tab are all dropped while the digits stay, which leaves
    // "12345". The array's closing zero byte is copied too, since CF_TEXT must be terminated.
    const char plain[] = "12\r\n34\t5";
    // The clipboard needs movable memory and owns the block once it is set, so the test does not
    // free it.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof plain);
    std::memcpy(::GlobalLock(block), plain, sizeof plain);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
    Command(TEEditModality::kPasteCommand);
    EXPECT_EQ(Text(), "12345");
    EXPECT_TRUE(view->edit.EndTextEdit(true));
    EXPECT_EQ(Value(process, amount), ValueBytes(OVValue::kDecimal, "12345"));
}

TEST_F(InPlaceEditing, APastedStyledTextBringsItsCharactersToANumber)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const uint32_t amount = NewField("Amount", kFieldNumber);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    ASSERT_TRUE(Begin(process, amount));
    const std::vector<uint8_t> block = Block("7\n8");
    // The editor's own clipboard format is a 4-byte length followed by the styled block: a block
    // of 60 bytes makes 64, the first four holding 60.
    std::vector<uint8_t> data(4 + block.size());
    const uint32_t count = uint32_t(block.size());
    std::memcpy(data.data(), &count, 4);
    std::memcpy(data.data() + 4, block.data(), block.size());
    ASSERT_TRUE(::OpenClipboard(view->WindowHandle()));
    ::EmptyClipboard();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, data.size());
    std::memcpy(::GlobalLock(memory), data.data(), data.size());
    ::GlobalUnlock(memory);
    ::SetClipboardData(TEEditModality::ClipboardFormat(), memory);
    ::CloseClipboard();
    Command(TEEditModality::kPasteCommand);
    // Both the opening mark and the one between 7 and 8 are left out, so only the digits arrive.
    EXPECT_EQ(Text(), "78");
}

TEST_F(InPlaceEditing, AStyledPasteIntoANumberReplacesTheSelection)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const uint32_t amount = NewField("Amount", kFieldNumber);
    const OVObjectId source = Place(kKindRectangle, VRect(200, 50, 300, 250));
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    const struct {
        uint32_t start, end; // the selection, as offsets after the opening mark
        // Offset 1 is before the first digit of "123" and 4 is after the last. Offsets 2 to 3 thus
        // select the 2, and pasting "456" over it gives "14563"; equal offsets paste at a caret
        // without replacing anything.
        const char* shown;
    } cases[] = {{1, 4, "456"}, {2, 3, "14563"}, {4, 4, "123456"}, {1, 1, "456123"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // "456" copied from a symbol's text: the clipboard holds it styled.
        SetValue(source, TextField(), Block("456"));
        ASSERT_TRUE(Begin(source, TextField()));
        SelectAll();
        Command(TEEditModality::kCopyCommand);
        // Copying is done, so the source editor is dropped without ending its edit before the
        // number field is opened.
        view->edit.CancelTextEdit();

        SetValue(process, amount, ValueBytes(OVValue::kDecimal, "123"));
        ASSERT_TRUE(Begin(process, amount));
        ASSERT_EQ(Text(), "123");
        E().DoCommand(TEEditModality::kSetSelectionStartCommand, c.start);
        E().DoCommand(TEEditModality::kSetSelectionEndCommand, c.end);
        Command(TEEditModality::kPasteCommand);
        EXPECT_EQ(Text(), c.shown);
        // Three characters were pasted: starting at 2 the caret ends at 5, between the 6 and the 3
        // of "14563".
        EXPECT_EQ(E().OffsetFromPosition(E().SelectionStart()), c.start + 3) << "the caret follows the paste";
        EXPECT_TRUE(view->edit.EndTextEdit(true));
        EXPECT_EQ(Value(process, amount), ValueBytes(OVValue::kDecimal, c.shown));
        // Pending commands are cleared so that none carries over into the next case.
        RunCommands();
    }
}

TEST_F(InPlaceEditing, AShortStoredValueOpensEmpty)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const uint32_t amount = NewField("Amount", kFieldNumber);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    // Five bytes are too few for a 12-byte value. The editor still opens, but shows nothing
    // instead of decoding part of a value.
    SetValue(process, amount, {0x00, 0x20, 0x12, 0x34, 0x56});
    ASSERT_TRUE(Begin(process, amount));
    EXPECT_EQ(Text(), "");
}

TEST_F(InPlaceEditing, FieldsWithoutATextForm)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const uint32_t binary = NewField("Data", kFieldBinary);
    const uint32_t formula = NewField("F", kFieldFormula);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    for (uint32_t field : {binary, formula}) {
        // A refused opening leaves no trace: no object or field is remembered and, although undo
        // was asked for, no command is recorded.
        EXPECT_FALSE(Begin(process, field));
        EXPECT_FALSE(view->edit.IsEditing());
        EXPECT_EQ(view->edit.EditObject(), 0);
        EXPECT_EQ(view->edit.EditField(), 0);
    }
    EXPECT_FALSE(GetCommandCenter().CanUndo(view.get())) << "nothing was recorded";
}

TEST_F(InPlaceEditing, AFormulaOverAnEditedNumberShowsTheNewResult)
{
    ASSERT_TRUE(fonts.Ready() && view);
    VDBAccess& fields = *symbols.Fields();
    const uint32_t amount = NewField("Amount", kFieldNumber);
    const uint32_t doubled = NewField("Doubled", kFieldFormula);
    std::string coded;
    uint8_t reference[6];
    // The coded formula names its field by a six-byte reference instead of "{Amount}"; with "*2"
    // behind it the code is 8 bytes long. The readable form is passed separately.
    OVFormulaEngine::PutReference(reference, amount);
    coded.append(reinterpret_cast<const char*>(reference), 6);
    coded += "*2";
    VDBAccess::FormulaError error = {};
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    SetValue(process, amount, ValueBytes(OVValue::kDecimal, "3"));
    // The amount is already stored, so setting the formula has to calculate it at once: 3 * 2 = 6.
    ASSERT_TRUE(fields.SetFormula(doubled, "{Amount}*2", reinterpret_cast<const uint8_t*>(coded.data()),
                                  uint32_t(coded.size()), &error));
    EXPECT_EQ(Formatted(Value(process, doubled)), Formatted(ValueBytes(OVValue::kDecimal, "6")));

    ASSERT_TRUE(Begin(process, amount));
    SelectAll();
    Type("21");
    EXPECT_TRUE(view->edit.EndTextEdit(true));

    // Writing the edited 21 recalculates the formula to 42. Undo puts 3 back through the store as
    // well, so the result must return to 6.
    EXPECT_EQ(Formatted(Value(process, doubled)), Formatted(ValueBytes(OVValue::kDecimal, "42")));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Formatted(Value(process, doubled)), Formatted(ValueBytes(OVValue::kDecimal, "6")));
}

// ---- Restyling a stored text -----------------------------------------------------

TEST_F(InPlaceEditing, RestylingRewritesTheStoredText)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    SetValue(process, TextField(), Block("plain words"));
    // The list runs in order and ends at the pair of zeros. The selection starts at 1, after the
    // opening mark, and -1 extends it to the end of the text; it has to be set before bold is
    // applied.
    const OVRestyleCommand commands[] = {
        {TEEditModality::kSetSelectionStartCommand, 1},
        {TEEditModality::kSetSelectionEndCommand, -1},
        {TEAttrCommand::kBoldOn, 0},
        {0, 0},
    };
    ASSERT_TRUE(view->edit.RestyleObjectText(process, int32_t(TextField()), commands, nullptr));
    const std::vector<uint8_t> stored = Value(process, TextField());
    EXPECT_EQ(Characters(stored), "plain words");

    // The characters do not show their style, so the block is read into a separate editor and each
    // run's style word is checked. A single plain run means that the selection missed part of the
    // text.
    UnshownText reader;
    ASSERT_TRUE(ReadBlock(reader.Editor(), stored));
    for (uint16_t run = reader.Editor().Runs().First(); run; run = reader.Editor().Runs().Next(run))
        EXPECT_NE(reader.Editor().Style(reader.Editor().Run(run)->style)->styleWord & OVTextAttr::kBold, 0)
            << "run " << run;
    EXPECT_EQ(view->PortsOutstanding(), 0) << "the borrowed port went back";
}

TEST_F(InPlaceEditing, FailedRestylingLeavesTheValue)
{
    ASSERT_TRUE(fonts.Ready() && view);
    const OVObjectId process = Place(kKindRectangle, VRect(50, 50, 150, 250));
    const OVRestyleCommand commands[] = {{TEAttrCommand::kBoldOn, 0}, {0, 0}};
    // These bytes are not a readable block. Restyling has to fail before writing, so that the
    // value comes back unchanged.
    const std::vector<uint8_t> damaged = {'n', 'o', 't', ' ', 'a', ' ', 'b', 'l', 'o', 'c', 'k'};
    SetValue(process, TextField(), damaged);
    EXPECT_FALSE(view->edit.RestyleObjectText(process, int32_t(TextField()), commands, nullptr));
    EXPECT_EQ(Value(process, TextField()), damaged);
    // A field without a value and an object id that does not exist both have to fail as well.
    const OVObjectId empty = Place(kKindRectangle, VRect(50, 300, 150, 390));
    EXPECT_FALSE(view->edit.RestyleObjectText(empty, int32_t(TextField()), commands, nullptr));
    EXPECT_FALSE(view->edit.RestyleObjectText(999, int32_t(TextField()), commands, nullptr));
}

TEST_F(InPlaceEditing, ANumberThatCannotFitStopsGrowing)
{
    ASSERT_TRUE(fonts.Ready() && view);
    // A line feed that got into a number (a damaged store) never fits one line:
    // the frame grows once and the drawing pass ends.
    const OVTextAttr attr = Attr();
    // Opened directly on the view, not through its edit state, so that the test can insert a run
    // itself and has to release the editor at the end.
    auto* editor = new TENumberEditModality;
    ASSERT_TRUE(editor->Open(view.get(), &attr, VRect(20, 20, 40, 80), 36, OVValue::kDecimal,
                             TEEditModality::kInPlaceMode));
    const uint16_t mark = editor->Runs().First();
    // Inserting a run goes past the filtering of typed and pasted characters, the only way here to
    // get line feeds into a number. The 8 counts six digits and two line feeds.
    ASSERT_NE(editor->InsertRun(MakePosition(mark, 1), "12\n34\n56", 8, editor->Run(mark)->style), 0);
    // The paragraph has to be marked, or the drawing pass would not lay out the inserted run.
    editor->MarkForLayout(mark);
    const VRect before = editor->FrameRect();
    editor->Update(nullptr, nullptr, true);
    const VRect after = editor->FrameRect();
    EXPECT_GT(after.right, before.right);
    // The upper bound shows that the frame did not keep widening in search of a fit that line
    // breaks make impossible.
    EXPECT_LT(after.right - before.right, 100) << "widened " << after.right - before.right;
    editor->Release();
}
