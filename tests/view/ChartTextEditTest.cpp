// The chart view hands in-place text editing to the text engine's edit state.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "support/LoopInput.h"
#include "symbols/OVObjectKind.h"
#include "model/OVDataKey.h"
#include "model/VDBAccess.h"
#include "text/OVStyledText.h"
#include "text/TEEditModality.h"

#include <string>
#include <vector>

namespace {

// Works with the real symbol managers, which supply the text rectangles. The recording flag has to
// be off before SetUp runs.
class ChartTextEdit : public ChartViewTest {
protected:
    ChartTextEdit() { recording = false; }
    void SetUp() override
    {
        // The undo lists, as the application makes them at start.
        GetCommandCenter().Init();
        ChartViewTest::SetUp();
    }

    // Reads what the document has stored, not what the editor shows. The field's raw bytes are
    // reduced to their characters, at most 255, and the opening paragraph mark is dropped, so a
    // stored "\nchart" comes back as "chart". An empty field gives an empty string.
    std::string StoredText(OVObjectId id)
    {
        VDBAccess* fields = Document()->GetFieldsDatabase();
        const uint32_t record = Drawing()->GetObject(id)->fieldsRecord;
        const uint32_t field = uint32_t(Document()->GetDataKeyField(kKeySymbolText));
        std::vector<uint8_t> bytes(fields->GetFieldLength(record, field));
        if (bytes.empty())
            return "";
        fields->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
        char text[256] = {};
        const uint32_t count = StyledTextCharacters(bytes.data(), uint32_t(bytes.size()), text, sizeof text - 1);
        std::string characters(text, count);
        return !characters.empty() && characters[0] == '\n' ? characters.substr(1) : characters;
    }
};

TEST_F(ChartTextEdit, TypedTextIsStoredAndUndoneThroughTheView)
{
    ASSERT_TRUE(NewView());
    const OVObjectId id = AddObject(8, VRect(20, 30, 120, 230));
    ASSERT_NE(id, 0);
    const int32_t field = Document()->GetDataKeyField(kKeySymbolText);
    VRect rect;
    ASSERT_TRUE(Drawing()->GetObjectManager(id)->GetTextRect(Drawing()->GetNumber(), id, field, &rect));

    OVDrawingWindow* window = view_;
    ASSERT_TRUE(window->BeginTextEdit(id, field, rect, 0, 0, 0));
    GetCommandCenter().RunPendingCommands();
    EXPECT_TRUE(view_->IsTextEditing());
    EXPECT_EQ(view_->GetEditObject(), id);
    EXPECT_EQ(view_->GetEditField(), field);
    ASSERT_NE(view_->GetEditModality(), nullptr);

    // Sent straight to the window procedure, past the message loop, so no accelerator can take the
    // Escape that follows.
    for (char c : std::string("chart"))
        ::SendMessageA(view_->m_hWnd, WM_CHAR, WPARAM(c), 1);
    ::SendMessageA(view_->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(view_->IsTextEditing());
    // Checked before the pending commands run: ending the edit has already stored the text.
    EXPECT_EQ(StoredText(id), "chart");

    GetCommandCenter().RunPendingCommands();
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(StoredText(id), "");
    ASSERT_TRUE(GetCommandCenter().Redo(view_));
    EXPECT_EQ(StoredText(id), "chart");
}

// The text is typed once and its stored bytes are kept. Each round puts them back, opens the
// editor to learn where a character stands, cancels, clicks at that place and types an X. Where
// the X lands in the stored text shows where the click put the caret.
TEST_F(ChartTextEdit, AClickWithTheTextToolPutsTheCaretAtTheClickAtAnyZoomAndScroll)
{
    ASSERT_TRUE(NewView());
    // A client area of fixed size, large enough to keep the clicked character in view in all the
    // cases.
    SizeFrame(900, 700);
    Drawing()->SetSize(VPoint(3000, 3000));
    const OVObjectId id = AddObject(kKindRectangle, VRect(400, 600, 500, 800));
    const int32_t field = Document()->GetDataKeyField(kKeySymbolText);
    VRect rect;
    ASSERT_TRUE(Drawing()->GetObjectManager(id)->GetTextRect(Drawing()->GetNumber(), id, field, &rect));
    ASSERT_TRUE(view_->BeginTextEdit(id, field, rect, 0, 0, 0));
    TypeThroughLoop(app, view_->m_hWnd, "hello world");
    ASSERT_TRUE(view_->EndTextEdit(true));
    ASSERT_EQ(StoredText(id), "hello world");
    VDBAccess* fields = Document()->GetFieldsDatabase();
    const uint32_t record = Drawing()->GetObject(id)->fieldsRecord;
    // The whole field as stored, not just its characters, so that writing it back restores the
    // same content.
    std::vector<uint8_t> typed(fields->GetFieldLength(record, uint32_t(field)));
    fields->GetField(record, uint32_t(field), typed.data(), uint32_t(typed.size()));
    GetCommandCenter().RunPendingCommands();
    // With the text tool chosen, the click further down is what starts editing; the test doesn't
    // call BeginTextEdit for it.
    Document()->GetDefaults()->paletteTool = kKindText;

    const struct {
        int zoom;
        VPoint scroll; // the drawing point shown at the top left
    } cases[] = {{200, VPoint(350, 550)}, {50, VPoint(0, 0)}, {100, VPoint(300, 500)}, {50, VPoint(200, 300)},
                 {100, VPoint(0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + "% scrolled to " + std::to_string(c.scroll.v) + "," +
                     std::to_string(c.scroll.h));
        // Undoes the X of the round before; otherwise the rounds would build on each other and the
        // expected text would differ.
        fields->SetField(record, uint32_t(field), typed.data(), uint32_t(typed.size()));
        view_->SetViewMode(OVDrawingWindow::kZoomOther);
        view_->SetZoom(c.zoom);
        view_->SetScrollSizeForZoom();
        // Turns drawing units into pixels at the current zoom, horizontal first: the point (350,
        // 550) at 200 % becomes x 1100, y 700.
        view_->ScrollToPoint(POINT{c.scroll.h * c.zoom / 100, c.scroll.v * c.zoom / 100});

        // Where the editor shows the seventh character (the space before
        // "world" is the sixth; the text opens with its paragraph mark).
        ASSERT_TRUE(view_->BeginTextEdit(id, field, rect, 0, 0, 0));
        auto* editor = static_cast<TEEditModality*>(view_->GetEditModality());
        ASSERT_NE(editor, nullptr);
        ::UpdateWindow(view_->m_hWnd); // laid out and shown
        // The port is borrowed just for measuring and handed back before the editor is cancelled.
        imgPort* port = editor->BorrowPort();
        // Offset 0 is the paragraph mark, "hello" takes 1 to 5 and the space 6, so offset 7 is the
        // "w".
        const VRect box = editor->GetCharRect(port, editor->PositionFromOffset(7));
        editor->ReturnPort();
        // Half the height of the character and one unit in from its left edge, so the nearest
        // caret place is the one before the "w".
        const VPoint point(int16_t((box.top + box.bottom) / 2 + editor->VerticalOffset()), int16_t(box.left + 1));
        // The editor was opened only for measuring. It has to be gone before the click, so that
        // the click itself opens a new one.
        view_->CancelTextEdit();
        GetCommandCenter().RunPendingCommands();
        RECT client;
        ::GetClientRect(view_->m_hWnd, &client);
        const VPoint inClient = view_->ConvertPoint(point, VModalityHost::kDocument, VModalityHost::kClient);
        // A point outside the client area would make the click meaningless, so the case stops here
        // rather than fail later with a puzzling text.
        ASSERT_TRUE(inClient.h > 0 && inClient.v > 0 && inClient.h < client.right && inClient.v < client.bottom)
            << "the character is in view";

        ::PostMessageA(view_->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(point));
        ::PostMessageA(view_->m_hWnd, WM_LBUTTONUP, 0, At(point));
        // Both button messages were posted before the loop runs, so code that waits for the
        // button-up while handling the button-down finds it in the queue.
        PumpThroughLoop(app);
        GetCommandCenter().RunPendingCommands();
        ASSERT_TRUE(view_->IsTextEditing());
        TypeThroughLoop(app, view_->m_hWnd, "X");
        ASSERT_TRUE(view_->EndTextEdit(true));
        EXPECT_EQ(StoredText(id), "hello Xworld");
        GetCommandCenter().RunPendingCommands();
    }
}

// Escape is the document accelerator's command by the time the view gets it:
// editing still ends as the key ends it, keeping the text, and Undo then takes
// the text back.
TEST_F(ChartTextEdit, EscapeThroughTheFrameEndsEditingKeepingTheText)
{
    ASSERT_TRUE(NewView());
    Drawing()->SetSize(VPoint(2000, 2000));
    // Zoomed and scrolled, so that ending the edit is also tried away from the plain 100 % view at
    // the origin.
    view_->SetZoom(200);
    view_->SetScrollSizeForZoom();
    view_->ScrollToDevicePoint(POINT{300, 200});
    const OVObjectId id = AddObject(8, VRect(120, 180, 220, 380));
    const int32_t field = Document()->GetDataKeyField(kKeySymbolText);
    VRect rect;
    ASSERT_TRUE(Drawing()->GetObjectManager(id)->GetTextRect(Drawing()->GetNumber(), id, field, &rect));
    OVDrawingWindow* window = view_;
    ASSERT_TRUE(window->BeginTextEdit(id, field, rect, 0, 0, 0));
    GetCommandCenter().RunPendingCommands();
    ASSERT_TRUE(view_->IsTextEditing());
    TypeThroughLoop(app, view_->m_hWnd, "chart");
    // Goes through the application's message loop, where accelerators are translated, unlike the
    // WM_KEYDOWN sent directly in the first test.
    PressKeyThroughLoop(app, view_->m_hWnd, VK_ESCAPE);
    EXPECT_FALSE(view_->IsTextEditing());
    EXPECT_EQ(nullptr, view_->GetEditModality());
    EXPECT_EQ(StoredText(id), "chart");
    GetCommandCenter().RunPendingCommands();
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(StoredText(id), "");
}

} // namespace
