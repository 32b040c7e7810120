// The chart view hands in-place text editing to the text engine's edit state.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "model/OVDataKey.h"
#include "model/VDBAccess.h"
#include "text/OVStyledText.h"
#include "text/TEEditModality.h"

#include <string>

namespace {

class ChartTextEdit : public ChartViewTest {
protected:
    ChartTextEdit() { recording = false; }
    void SetUp() override
    {
        // The undo lists, as the application makes them at start.
        GetCommandCenter().Init();
        ChartViewTest::SetUp();
    }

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

    for (char c : std::string("chart"))
        ::SendMessageA(view_->m_hWnd, WM_CHAR, WPARAM(c), 1);
    ::SendMessageA(view_->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(view_->IsTextEditing());
    EXPECT_EQ(StoredText(id), "chart");

    GetCommandCenter().RunPendingCommands();
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(StoredText(id), "");
    ASSERT_TRUE(GetCommandCenter().Redo(view_));
    EXPECT_EQ(StoredText(id), "chart");
}

} // namespace
