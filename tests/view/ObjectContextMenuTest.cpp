// The chart view's object context menu on a right click: its items and
// their states by selection, and the chosen item reaching the view.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/ModalSeam.h"
#include "model/OVDocDefaults.h"
#include "support/MessagePump.h"
#include "symbols/OVObjectKind.h"
#include "view/NoteCardWindow.h"

#include <ole2.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class ObjectContextMenu : public ChartViewTest {
protected:
    void SetUp() override
    {
        ::OleInitialize(nullptr);
        GetCommandCenter().Init();
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        previous_ = ModalSeam::SetPopupMenuHandler([this](const PopupMenuRequest& request) {
            shown.push_back(request);
            return answer;
        });
        EmptyClipboard();
    }
    void TearDown() override
    {
        ModalSeam::SetPopupMenuHandler(previous_);
        ChartViewTest::TearDown();
        ::OleUninitialize();
    }
    static void EmptyClipboard()
    {
        ::OleSetClipboard(nullptr);
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
    static void PutText(const char* text)
    {
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
        std::memcpy(::GlobalLock(block), text, std::strlen(text) + 1);
        ::GlobalUnlock(block);
        ::SetClipboardData(CF_TEXT, block);
        ::CloseClipboard();
    }
    // A right click at a document point: the one menu it showed.
    PopupMenuRequest RightClick(VPoint at)
    {
        shown.clear();
        Send(WM_RBUTTONDOWN, MK_RBUTTON, at);
        Send(WM_RBUTTONUP, 0, at);
        Settle();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? PopupMenuRequest() : shown.back();
    }
    // The items as "text" with "(grey)" for disabled ones, "-" for separators.
    static std::vector<std::string> Listed(const PopupMenuRequest& menu)
    {
        std::vector<std::string> items;
        for (size_t i = 0; i < menu.items.size(); ++i) {
            const UINT state = i < menu.states.size() ? menu.states[i] : 0;
            if (state & MF_SEPARATOR) {
                items.push_back("-");
                continue;
            }
            std::string text = menu.items[i].second;
            if (state & MF_GRAYED)
                text += " (grey)";
            items.push_back(text);
        }
        return items;
    }
    static UINT IdOf(const PopupMenuRequest& menu, const std::string& text)
    {
        for (const auto& item : menu.items)
            if (item.second == text)
                return item.first;
        return 0;
    }

    std::vector<PopupMenuRequest> shown;
    UINT answer = 0;
    ModalSeam::PopupMenuHandler previous_;
};

using Items = std::vector<std::string>;

TEST_F(ObjectContextMenu, EmptySpaceGivesTheEditAndRotateItemsGreyAndPasteByTheClipboard)
{
    const Items grey = {"Cut (grey)", "Copy (grey)", "Paste (grey)", "Clear (grey)", "Duplicate (grey)", "-",
                        "Rotate (grey)", "Flip Horizontal (grey)", "Flip Vertical (grey)"};
    EXPECT_EQ(Listed(RightClick(VPoint(300, 300))), grey);
    PutText("only text");
    Items withText = grey;
    withText[2] = "Paste";
    EXPECT_EQ(Listed(RightClick(VPoint(300, 300))), withText);
}

TEST_F(ObjectContextMenu, TheSelectionDecidesTheItems)
{
    const OVObjectId box = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    const OVObjectId line1 = AddObject(kKindConnectingLine, VRect(300, 30, 310, 230));
    const OVObjectId line2 = AddObject(kKindConnectingLine, VRect(400, 30, 410, 230));
    const OVObjectId free = AddObject(kKindLine, VRect(500, 30, 510, 230));
    const Items edit = {"Cut", "Copy", "Paste (grey)", "Clear", "Duplicate", "-", "Rotate", "Flip Horizontal",
                        "Flip Vertical"};
    auto with = [&](Items tail) {
        Items all = edit;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    struct Case {
        const char* name;
        std::vector<OVObjectId> selection;
        Items items;
    };
    const Case cases[] = {
        {"one rectangle", {box},
         with({"-", "Choose Symbol on Palette", "Change Shape", "-", "Create Notecard", "Create Lower Level",
               "Create Off Page Link"})},
        {"two lines", {line1, line2}, with({"Swap Arrows", "-", "Copy Line Path (grey)", "Apply Line Path (grey)"})},
        {"a line with a free line", {line1, free}, with({"Swap Arrows"})},
        {"a line with a rectangle", {line1, box}, edit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing()->SelectAll(false);
        for (OVObjectId id : c.selection)
            Drawing()->SelectObject(true, id);
        shown.clear();
        ASSERT_TRUE(view_->ShowObjectContextMenu(VPoint(10, 10)));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(Listed(shown.back()), c.items);
    }
    Drawing()->SelectAll(false);
    EXPECT_TRUE(SelectionIsAllLines(Drawing(), false));
    Drawing()->SelectObject(true, line1);
    Drawing()->SelectObject(true, free);
    EXPECT_FALSE(SelectionIsAllLines(Drawing(), false));
    EXPECT_TRUE(SelectionIsAllLines(Drawing(), true));
    EXPECT_FALSE(SelectionIsAllLines(nullptr, true));
}

TEST_F(ObjectContextMenu, TheChosenItemReachesTheView)
{
    Document()->GetDefaults()->askNotecardTitle = 0;
    const OVObjectId box = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    answer = OVChartWindow::kCreateNotecardCommand;
    const PopupMenuRequest menu = RightClick(VPoint(60, 100));
    EXPECT_EQ(IdOf(menu, "Create Notecard"), OVChartWindow::kCreateNotecardCommand);
    int notes = 0;
    for (CView* view : Document()->GetViews())
        if (auto* note = dynamic_cast<NoteCardWindow*>(view))
            notes += note->GetNotecardObject() == box ? 1 : 0;
    EXPECT_EQ(notes, 1);
}

} // namespace
