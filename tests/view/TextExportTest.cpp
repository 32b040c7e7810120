// File > Export > Text, Notecards and Hierarchy: the bytes written for the
// documents of the usual cases, the walk into lower levels, the cases that
// write nothing, and a failed write that keeps the old file.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVValue.h"
#include "model/VDBAccess.h"
#include "storage/OVCntrItem.h"
#include "support/FileDialogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/OleTestServer.h"
#include "symbols/OVObjectKind.h"
#include "text/OVStyledText.h"

#include <fstream>
#include <sstream>

namespace {

// {8E3C0B51-2A7D-4C19-B6E4-51F0A9D3C205}
const CLSID kTextExportClass = {0x8e3c0b51, 0x2a7d, 0x4c19, {0xb6, 0xe4, 0x51, 0xf0, 0xa9, 0xd3, 0xc2, 0x05}};

// Builds small charts and exports them through the real menu commands. Objects come in by two
// routes: AddObject for the view's drawing, AddTo for any drawing, with lower levels included.
class TextExport : public ChartViewTest {
protected:
    // Set in the constructor because that runs before SetUp, so the base class's SetUp already
    // finds it off.
    TextExport() { recording = false; }

    void SetUp() override
    {
        GetCommandCenter().Init();
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        OVDocDefaults* defaults = Document()->GetDefaults();
        defaults->askDrawingTitle = 0;
        defaults->paletteTool = kKindSelectionTool;
        // New symbols get no number of their own. A number in the expected bytes is therefore one
        // that a test gave with Number.
        defaults->numberNewSymbols = 0;
        // This title is the first column of each top-level record, so a fixed one keeps the
        // expected bytes the same.
        Drawing()->SetTitle("Main");
    }

    // Types `text` into the object's symbol text (or notecard) in place.
    void TypeText(OVDrawing* drawing, OVObjectId id, const std::string& text, OVDataKey key = kKeySymbolText)
    {
        const int32_t field = Document()->GetDataKeyField(key);
        VRect rect;
        // The rectangle is that of the symbol text whatever `key` says; only the field being
        // edited follows `key`.
        ASSERT_TRUE(drawing->GetObjectManager(id)->GetTextRect(drawing->GetNumber(), id,
                                                               Document()->GetDataKeyField(kKeySymbolText), &rect));
        OVDrawingWindow* window = view_;
        ASSERT_TRUE(window->BeginTextEdit(id, field, rect, 1, 0, 0));
        // Each byte goes through uint8_t, so one above 0x7F is not sign-extended: 0x80 arrives as
        // 128. A \r in the text is typed like any other character and starts a new line.
        for (char c : text)
            ::SendMessageA(view_->m_hWnd, WM_CHAR, WPARAM(uint8_t(c)), 1);
        view_->EndTextEdit(false);
        // Lets the queued work of the edit finish, so that callers can read the stored text as
        // soon as this returns.
        GetCommandCenter().RunPendingCommands();
    }
    void Number(OVDrawing* drawing, OVObjectId id, int32_t value, bool hidden = false)
    {
        OVValue number = OVValue::FromInt(value);
        number.SetHidden(hidden);
        const uint32_t field = uint32_t(Document()->GetDataKeyField(kKeySymbolNumber));
        // The whole OVValue is stored as the field's bytes, so the hidden flag travels with the
        // number.
        ASSERT_TRUE(Document()->GetFieldsDatabase()->SetField(drawing->GetObject(id)->fieldsRecord, field, &number,
                                                              sizeof number));
    }
    // A lower-level drawing of `symbol`, titled.
    OVDrawing* LowerLevel(OVDrawing* drawing, OVObjectId symbol, const char* title)
    {
        // Gives null if there is no such drawing, which is why callers assert the result before
        // using it.
        const int32_t number = Document()->NewDrawing(drawing->GetNumber(), symbol, false);
        OVDrawing* lower = Document()->GetDrawing(number);
        if (!lower)
            return nullptr;
        lower->SetTitle(title);
        // Ties the symbol to its new drawing. The drawing was told its parent above; this is the
        // way down.
        drawing->GetObject(symbol)->lowerDrawing = number;
        return lower;
    }
    // The stored text of a symbol of the view's drawing, typed there, given
    // to an object of another drawing; the typed symbol goes again.
    void GiveText(OVDrawing* drawing, OVObjectId id, const std::string& text)
    {
        // Typing goes through the view, so the text is made on a helper symbol in the view's
        // drawing and its stored bytes are copied across unchanged.
        const OVObjectId typed = AddObject(kKindRectangle, VRect(300, 300, 340, 400));
        TypeText(Drawing(), typed, text);
        VDBAccess* fields = Document()->GetFieldsDatabase();
        const uint32_t field = uint32_t(Document()->GetDataKeyField(kKeySymbolText));
        const uint32_t from = Drawing()->GetObject(typed)->fieldsRecord;
        // The field's length sizes the buffer, and a length of 0 means that the typing stored
        // nothing.
        std::vector<uint8_t> bytes(fields->GetFieldLength(from, field));
        ASSERT_FALSE(bytes.empty());
        fields->GetField(from, field, bytes.data(), uint32_t(bytes.size()));
        ASSERT_TRUE(fields->SetField(drawing->GetObject(id)->fieldsRecord, field, bytes.data(), uint32_t(bytes.size())));
        // Left in place, the helper would add a record of its own to the top drawing's export.
        Drawing()->DeleteObject(typed);
    }
    // Works on the drawing itself and not through the view, so it also reaches levels the view is
    // not showing. The bounds are set by hand.
    OVObjectId AddTo(OVDrawing* drawing, int32_t kind, VRect bounds)
    {
        const OVObjectId id = drawing->NewObject(kind);
        drawing->GetObject(id)->bounds = bounds;
        return id;
    }
    // Runs the command with the save dialog answered by `path`; the file's bytes.
    std::string Export(UINT command, const std::string& path)
    {
        FileDialogRecorder dialogs;
        // Queued before the command, because the dialog asks for its answer while Command is
        // running.
        dialogs.QueuePath(path);
        Command(command);
        // 0 means the command ended before asking for a file. lastTitle then keeps its earlier
        // value.
        dialogsShown = dialogs.Requests().size();
        if (dialogsShown)
            lastTitle = dialogs.Requests()[0].title;
        // Read as binary so that \n and \r\n stay distinct. A file that does not exist also gives
        // an empty string, so tests that expect no file check for it separately.
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    size_t dialogsShown = 0;
    std::string lastTitle;
};

TEST_F(TextExport, SymbolsGiveTheirNumberAndTextAndOthersAWordForTheirKind)
{
    const OVObjectId start = AddObject(kKindRectangle, VRect(20, 20, 60, 120));
    Number(Drawing(), start, 1);
    TypeText(Drawing(), start, "Start");
    AddObject(kKindRectangle, VRect(100, 20, 140, 120));
    std::string bytes = Export(OVChartWindow::kExportTextCommand, folder.File("text.txt"));
    EXPECT_EQ("Export Text", lastTitle);
    // The columns are title, number and text. The second symbol has neither number nor text: its
    // number column is empty, hence two tabs in a row, and the word for its kind takes the place
    // of the text.
    EXPECT_EQ("Main\t1\tStart\r\nMain\t\tPrimitive\r\n", bytes);
}

TEST_F(TextExport, AnEmbeddedItemGivesItsShortTypeNameInTheAnsiCodePageCutTo32Characters)
{
    // Declared first so that it outlives the item, which needs its server until it is deleted.
    OleTestServer server{kTextExportClass, "Orvanta Text Export Test Object"};
    // The euro sign is 0x80 in the ANSI code page; its low byte is 0xAC.
    server.shortUserType = L"Chart \x20AC Item with a name longer than thirty-two";
    auto* item = new OVCntrItem(view_->GetDrawingNumber(), Document());
    const OVObjectId id = item->GetObjectId();
    ASSERT_NE(0, id);
    ASSERT_TRUE(item->CreateNewItem(kTextExportClass));
    item->ClearPendingSize();
    Record(id)->bounds = VRect(20, 20, 60, 120);
    const std::string bytes = Export(OVChartWindow::kExportTextCommand, folder.File("item.txt"));
    // "Chart ", the euro sign, a space, "Item with a name longer " make 6 + 1 + 1 + 24 = 32
    // characters, so the cut falls after a space and the space is kept.
    EXPECT_EQ("Main\t\tChart \x80 Item with a name longer \r\n", bytes);
    // The item goes before its server.
    Drawing()->DeleteObject(id);
}

// Checks texts of two lines at the top level and one level down, where the indent of the second
// line differs.
TEST_F(TextExport, ContinuationLinesStandUnderTheTextColumn)
{
    const OVObjectId top = AddObject(kKindRectangle, VRect(20, 20, 60, 120));
    TypeText(Drawing(), top, "One\rTwo");
    OVDrawing* lower = LowerLevel(Drawing(), top, "A");
    ASSERT_NE(nullptr, lower);
    const OVObjectId inner = AddTo(lower, kKindOval, VRect(20, 20, 60, 120));
    GiveText(lower, inner, "Up\rDown");
    std::string bytes = Export(OVChartWindow::kExportTextCommand, folder.File("lines.txt"));
    // A break inside a text is written as \n alone; \r\n ends a record. At the top the second line
    // starts with two tabs, past the title and number columns. One level down, five spaces stand
    // before those two tabs.
    EXPECT_EQ("Main\t\tOne\n\t\tTwo\r\n"
              "\tA\t\tUp\n     \t\tDown\r\n",
              bytes);
}

// Seven objects on three levels give six records, the line being left out. They are made out of
// output order, so the walk alone accounts for the sequence.
TEST_F(TextExport, ALowerLevelsRecordsFollowItsSymbolOneTabDeeper)
{
    const OVObjectId first = AddObject(kKindRectangle, VRect(20, 20, 60, 120));
    Number(Drawing(), first, 1);
    const OVObjectId second = AddObject(kKindOval, VRect(100, 20, 140, 120));
    Number(Drawing(), second, 2);
    // Lines take no record.
    AddObject(kKindLine, VRect(200, 20, 201, 120));
    OVDrawing* lower = LowerLevel(Drawing(), first, "Sub");
    ASSERT_NE(nullptr, lower);
    const OVObjectId inner = AddTo(lower, kKindRectangle, VRect(20, 20, 60, 120));
    Number(lower, inner, 7);
    OVDrawing* deeper = LowerLevel(lower, inner, "Deep");
    ASSERT_NE(nullptr, deeper);
    AddTo(deeper, kKindMetafile, VRect(20, 20, 60, 120));
    AddTo(lower, kKindDib, VRect(100, 20, 160, 120));
    // A hidden number is left out.
    Number(lower, AddTo(lower, kKindRectangle, VRect(200, 20, 260, 120)), 9, true);
    std::string bytes = Export(OVChartWindow::kExportTextCommand, folder.File("levels.txt"));
    // The walk goes down before it goes on: symbol 1 is followed by all of "Sub", and symbol 7 in
    // it by "Deep", before the bitmap gets its turn. Symbol 2 of the top drawing comes last
    // although it was added second.
    EXPECT_EQ("Main\t1\tPrimitive\r\n"
              "\tSub\t7\tPrimitive\r\n"
              "\t\tDeep\t\tMetafile\r\n"
              "\tSub\t\tBitmap\r\n"
              "\tSub\t\tPrimitive\r\n"
              "Main\t2\tPrimitive\r\n",
              bytes);
}

TEST_F(TextExport, TheHierarchyListsEveryDrawingIndentedByItsLevel)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(20, 20, 60, 120));
    const OVObjectId b = AddObject(kKindRectangle, VRect(100, 20, 140, 120));
    OVDrawing* drawingA = LowerLevel(Drawing(), a, "A");
    ASSERT_NE(nullptr, drawingA);
    ASSERT_NE(nullptr, LowerLevel(Drawing(), b, "B"));
    const OVObjectId c = AddTo(drawingA, kKindRectangle, VRect(20, 20, 60, 120));
    ASSERT_NE(nullptr, LowerLevel(drawingA, c, "C"));
    std::string bytes = Export(OVChartWindow::kExportHierarchyCommand, folder.File("tree.txt"));
    EXPECT_EQ("Export Hierarchy", lastTitle);
    // One tab per level, and a branch is finished before the next begins: C, below A, stands ahead
    // of B.
    EXPECT_EQ("Main\r\n\tA\r\n\t\tC\r\n\tB\r\n", bytes);
    EXPECT_TRUE(Enabled(OVChartWindow::kExportHierarchyCommand));
    EXPECT_TRUE(Enabled(OVChartWindow::kExportTextCommand));
    // This document has no notecards, yet the command is enabled. Whether there are any is found
    // out only when it runs.
    EXPECT_TRUE(Enabled(OVChartWindow::kExportNotecardsCommand));
}

TEST_F(TextExport, NotecardsGiveTheSymbolsThatHaveOne)
{
    // Has no notecard and must leave no line, not even one with the word for its kind.
    const OVObjectId plain = AddObject(kKindRectangle, VRect(20, 20, 60, 120));
    const OVObjectId noted = AddObject(kKindRectangle, VRect(100, 20, 140, 120));
    Number(Drawing(), noted, 3);
    // A stored text block, made by typing, becomes the notecard.
    TypeText(Drawing(), noted, "Note");
    VDBAccess* fields = Document()->GetFieldsDatabase();
    const uint32_t text = uint32_t(Document()->GetDataKeyField(kKeySymbolText));
    const uint32_t note = uint32_t(Document()->GetDataKeyField(kKeyNoteCard));
    const uint32_t record = Drawing()->GetObject(noted)->fieldsRecord;
    // The same record holds both fields. The block is read from the text field and stored again
    // under the notecard field, so its format is one the program made itself.
    std::vector<uint8_t> bytes(fields->GetFieldLength(record, text));
    ASSERT_FALSE(bytes.empty());
    fields->GetField(record, text, bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(fields->SetField(record, note, bytes.data(), uint32_t(bytes.size())));
    (void)plain;
    std::string written = Export(OVChartWindow::kExportNotecardsCommand, folder.File("notes.txt"));
    EXPECT_EQ("Export Notecards", lastTitle);
    EXPECT_EQ("Main\t3\tNote\r\n", written);
}

TEST_F(TextExport, NoNotecardsShowTheMessageAndWriteNothing)
{
    AddObject(kKindRectangle, VRect(20, 20, 60, 120));
    // Takes the message box in place of the screen, so the test does not wait for a user.
    MessageBoxRecorder boxes;
    const std::string path = folder.File("none.txt");
    Export(OVChartWindow::kExportNotecardsCommand, path);
    // The search for notecards comes before the question for a file, so the user is not asked for
    // a name in vain.
    EXPECT_EQ(0u, dialogsShown);
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("There are no notecards in this document.", boxes.Last().text);
    EXPECT_EQ("Export Notecards", boxes.Last().caption);
    EXPECT_EQ(UINT(MB_OK), boxes.Last().style);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(path.c_str()));
}

TEST_F(TextExport, AnEmptyTopDrawingExportsNothingAndShowsNoDialog)
{
    // Without a symbol in the top drawing the hierarchy is not written either, though the drawing
    // has a title that could be listed.
    for (UINT command : {OVChartWindow::kExportTextCommand, OVChartWindow::kExportHierarchyCommand}) {
        const std::string path = folder.File("empty.txt");
        EXPECT_EQ("", Export(command, path));
        EXPECT_EQ(0u, dialogsShown);
        // The empty string above would also fit an empty file; this shows that none was made.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(path.c_str()));
    }
}

TEST_F(TextExport, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    AddObject(kKindRectangle, VRect(20, 20, 60, 120));
    const std::string path = folder.File("kept.txt");
    {
        // The inner block closes the stream, so the handle opened next, which shares nothing,
        // meets no other open handle of the test.
        std::ofstream old(path, std::ios::binary);
        old << "old text";
    }
    // Another program holds the file open without sharing it: it cannot be
    // replaced.
    HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    MessageBoxRecorder boxes;
    // The bytes it returns are ignored, as the file cannot be read while the handle is held. It is
    // read again after the handle is closed.
    Export(OVChartWindow::kExportTextCommand, path);
    ::CloseHandle(held);
    std::ifstream file(path, std::ios::binary);
    std::ostringstream kept;
    kept << file.rdbuf();
    EXPECT_EQ("old text", kept.str());
    // One message, and the old contents in full: the failure is reported once, and the target was
    // not cut short before the new text was ready.
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("The text could not be written to the file.\nMake sure target drive is not full or write protected.",
              boxes.Last().text);
    EXPECT_EQ("Export Text", boxes.Last().caption);
    // No temporary file is left beside it.
    WIN32_FIND_DATAA found;
    // Finding nothing is the good case here, and FindFirstFileA reports it with
    // INVALID_HANDLE_VALUE.
    HANDLE search = ::FindFirstFileA(folder.File("*.tmp").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, search);
    if (search != INVALID_HANDLE_VALUE)
        ::FindClose(search);
}

} // namespace
