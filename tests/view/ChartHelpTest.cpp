// F1 in the chart view: the key press as the system queues it (the key, then
// its help request) through the application's loop; the topic follows the
// drawing shown, or with Ctrl the palette tool and text editing.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/KeyState.h"
#include "framework/ShellSeam.h"
#include "model/OVDataKey.h"
#include "shell/HelpTopics.h"
#include "support/LoopInput.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the system posts after the F1 key press; the default window
// procedure turns it into WM_HELP.
constexpr UINT kKeyF1Message = 0x004D;

using HelpCall = std::pair<UINT, std::string>; // WinHelp command and keyword

// Builds the pair that the handler in SetUp records for a topic. GetHelpTopic gives the command
// and fills in the keyword, which is kept for HELP_KEY alone; the handler empties it for other
// commands in the same way, so the two pairs compare equal.
HelpCall CallFor(int topic)
{
    std::string keyword;
    const UINT command = GetHelpTopic(topic, keyword);
    return {command, command == HELP_KEY ? keyword : std::string()};
}

// PressF1 queues the key, the handler installed in SetUp notes the resulting help call in `calls`,
// and a test compares that list with CallFor. No help window opens.
class ChartHelp : public ChartViewTest {
protected:
    ChartHelp() { recording = false; }
    void SetUp() override
    {
        GetCommandCenter().Init();
        ChartViewTest::SetUp();
        std::ofstream(folder.File("Orvanta.hlp")) << "help";
        SetHelpModulePath(folder.File("orvanta.exe"));
        // `data` is read as a string only for HELP_KEY, because with other commands it may be a
        // plain number and reading through it would fail. A null `data` gives an empty keyword.
        // TRUE tells the caller that help was opened.
        previousHelp = ShellSeam::SetWinHelpHandler([this](HWND, const char*, UINT command, ULONG_PTR data) {
            calls.emplace_back(command, command == HELP_KEY && data ? reinterpret_cast<const char*>(data) : "");
            return TRUE;
        });
        ASSERT_TRUE(NewView());
        Command(OVChartWindow::kZoom75Command);
    }
    void TearDown() override
    {
        // The handler holds `this`, so it has to be taken out before the fixture is destroyed.
        ShellSeam::SetWinHelpHandler(previousHelp);
        SetHelpModulePath("");
        KeyState::Reset();
        GetCommandCenter().Init();
        ChartViewTest::TearDown();
    }

    // F1 pressed in the view, with or without Ctrl.
    void PressF1(bool control)
    {
        // A posted WM_KEYDOWN says nothing about Ctrl, so the key state is fixed instead. It has
        // to last until the loop and the pending commands have run, and is reset only then.
        KeyState::Fix([control](int key) { return control && (key == VK_CONTROL || key == VK_LCONTROL); });
        ::PostMessageA(view_->m_hWnd, WM_KEYDOWN, VK_F1, 1);
        ::PostMessageA(view_->m_hWnd, kKeyF1Message, 0, 0);
        ::PostMessageA(view_->m_hWnd, WM_KEYUP, VK_F1, LPARAM(0xC0000001u));
        PumpThroughLoop(app);
        GetCommandCenter().RunPendingCommands();
        KeyState::Reset();
    }

    std::vector<HelpCall> calls;
    ShellSeam::WinHelpHandler previousHelp;
};

TEST_F(ChartHelp, F1OpensTheDrawingsTopicAndWithCtrlTheToolsTopic)
{
    // Without Ctrl the tool makes no difference and the topic is 6. With Ctrl the text, line and
    // polygon tools have topics of their own, while a symbol tool and the arrow share 11.
    const struct {
        const char* name;
        int32_t tool;
        bool control;
        int topic;
    } cases[] = {
        {"the drawing", kKindRectangle, false, 6},
        {"the drawing, whatever the tool", kKindConnectingLine, false, 6},
        {"Ctrl, the text tool", kKindText, true, 13},
        {"Ctrl, the connecting-line tool", kKindConnectingLine, true, 10},
        {"Ctrl, the polygon tool", kKindPolygon, true, 12},
        {"Ctrl, a symbol tool", kKindRectangle, true, 11},
        {"Ctrl, the arrow", 0, true, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        Document()->GetDefaults()->paletteTool = c.tool;
        PressF1(c.control);
        // Comparing the whole list also proves that one press makes one help call and not two.
        EXPECT_EQ(calls, std::vector<HelpCall>{CallFor(c.topic)});
    }
}

TEST_F(ChartHelp, WhileTextIsEditedCtrlF1OpensTextEditingWhateverTheTool)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    const int32_t field = Document()->GetDataKeyField(kKeySymbolText);
    VRect rect;
    ASSERT_TRUE(Drawing()->GetObjectManager(id)->GetTextRect(Drawing()->GetNumber(), id, field, &rect));
    ASSERT_TRUE(view_->BeginTextEdit(id, field, rect, 0, 0, 0));
    ASSERT_TRUE(view_->IsTextEditing());
    // With this tool Ctrl+F1 would give topic 11 outside text editing, so 13 shows that the open
    // edit comes before the tool.
    Document()->GetDefaults()->paletteTool = kKindRectangle;
    PressF1(true);
    EXPECT_EQ(calls, std::vector<HelpCall>{CallFor(13)});
    calls.clear();
    PressF1(false);
    EXPECT_EQ(calls, std::vector<HelpCall>{CallFor(6)});
    EXPECT_TRUE(view_->IsTextEditing()) << "F1 is no key for the text";
    view_->CancelTextEdit();
}

TEST_F(ChartHelp, TheMasterPageAndAShapesDesignHaveTopicsOfTheirOwn)
{
    const int32_t master = Document()->MakeMasterPage();
    ASSERT_NE(master, 0);
    ASSERT_TRUE(view_->SetDrawing(Document(), master));
    PressF1(false);
    EXPECT_EQ(calls, std::vector<HelpCall>{CallFor(8)});

    calls.clear();
    const int32_t shape = Document()->GetShapeArray()->NewShape();
    ASSERT_NE(shape, 0);
    // A shape's id is its drawing number plus kShapeIdBase, and the view is given the number
    // without the base.
    ASSERT_TRUE(view_->SetDrawing(Document(), shape - OVShapeArray::kShapeIdBase));
    ASSERT_TRUE(view_->IsShapeEditing());
    PressF1(false);
    EXPECT_EQ(calls, std::vector<HelpCall>{CallFor(7)});
}

} // namespace
