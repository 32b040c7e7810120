// Align Symbols, Align Again and Align To Grid of the chart view in the
// running program: the dialog opened from the menu command, the choice the
// program remembers, the Align Again item renamed in the main menu, the
// refusal of a selection that is too small and the items' enabling.
#include "ShellFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/FrameworkIds.h"
#include "framework/ModalSeam.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "support/MessageBoxRecorder.h"
#include "view/OVChartWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The ids are sent and looked up as bare numbers, so they must match the menu's: for an id the
// menu lacks, MenuText gives an empty string.
constexpr UINT kAlignSymbols = 32077;
constexpr UINT kAlignAgain = 32078;
constexpr UINT kAlignToGrid = 32079;

// Each test starts the whole program and closes it again, so no remembered alignment, selection or
// undo step held in memory passes from one test to the next.
class AlignSymbolsMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start());
        chart = dynamic_cast<OVChartWindow*>(GetCommandCenter().ActiveWindow());
        ASSERT_TRUE(chart);
        ASSERT_TRUE(chart->GetDrawing());
    }
    void TearDown() override
    {
        // The recorder has to outlive the closing, so that a question raised by the changed
        // document is answered with No instead of waiting for a user.
        MessageBoxRecorder boxes(IDNO);
        EXPECT_EQ(program.CloseAndRun(), 0);
    }
    void Command(UINT id)
    {
        ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        // Work that a handler leaves pending is run here, so a test can check the result as soon
        // as Command returns.
        GetCommandCenter().RunPendingCommands();
    }
    OVDrawing* Drawing() { return chart->GetDrawing(); }
    // Rectangles are given as top, left, bottom, right. Selecting adds to the selection, so
    // several calls build up a multiple selection; 0 comes back if no object was made.
    OVObjectId Add(int32_t kind, VRect bounds, bool select = true)
    {
        const OVObjectId id = Drawing()->NewObject(kind);
        if (OVObjectRecord* record = id ? Drawing()->GetObject(id) : nullptr)
            record->bounds = bounds;
        if (id && select)
            Drawing()->SelectObject(true, id);
        return id;
    }
    // Copies the bounds in the order of `ids`, which lets a test compare before and after. Every
    // id must name an existing object, as the record is used unchecked.
    std::vector<VRect> Rects(const std::vector<OVObjectId>& ids)
    {
        std::vector<VRect> rects;
        for (OVObjectId id : ids)
            rects.push_back(Drawing()->GetObject(id)->bounds);
        return rects;
    }
    // Runs the dialog of Align Symbols, pressing `picture` and OK.
    int AlignWithPicture(int picture)
    {
        int shown = 0;
        // The dialog runs inside the command, so the handler must be in place first. It holds a
        // reference to `shown` and is therefore taken out before returning; a result of 0 means
        // that no dialog opened.
        auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
            ++shown;
            EXPECT_EQ(105, templateId);
            ::SendMessageA(::GetDlgItem(dialog, picture), BM_CLICK, 0, 0);
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(::GetDlgItem(dialog, IDOK)));
        });
        Command(kAlignSymbols);
        ModalSeam::SetLiveDialogHandler(previous);
        return shown;
    }
    std::string MenuText(UINT id)
    {
        char text[64] = {};
        ::GetMenuStringA(::GetMenu(program.MainWindow()), id, text, sizeof text, MF_BYCOMMAND);
        return text;
    }
    // Whether the update handlers enable the item.
    bool Enabled(UINT id)
    {
        // A scratch popup holding an item added as enabled: if it ends up grey, the update
        // handlers did it, and the main menu stays untouched.
        HMENU popup = ::CreatePopupMenu();
        ::AppendMenuA(popup, MF_STRING, id, "item");
        program.app->m_pMainWnd->UpdateMenuItems(popup, program.app->m_pMainWnd, true);
        const bool enabled = !(::GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED);
        ::DestroyMenu(popup);
        return enabled;
    }

    ShellProgram program;
    OVChartWindow* chart = nullptr;
};

TEST_F(AlignSymbolsMenu, TheDialogAlignsAndAlignAgainRepeatsTheRememberedChoice)
{
    const std::vector<OVObjectId> ids = {Add(8, VRect(10, 10, 30, 40)), Add(8, VRect(50, 100, 70, 150)),
                                         Add(8, VRect(90, 300, 110, 320))};
    const std::vector<VRect> before = Rects(ids);
    EXPECT_FALSE(Enabled(kAlignAgain)) << "nothing aligned yet";
    ASSERT_TRUE(Enabled(kAlignSymbols));

    ASSERT_EQ(1, AlignWithPicture(1040)); // centred vertically: tops to 10 + (110 - 10 - 20) / 2
    // The remembered choice has a number of its own, not that of the picture pressed (1040 here,
    // 1027 below).
    EXPECT_EQ(1043, program.app->m_nAlignChoice);
    EXPECT_EQ((std::vector<VRect>{VRect(50, 10, 70, 40), VRect(50, 100, 70, 150), VRect(50, 300, 70, 320)}),
              Rects(ids));
    EXPECT_EQ("&Align Again\tCtrl+Shift+Y", MenuText(kAlignAgain));
    EXPECT_TRUE(Enabled(kAlignAgain));
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(before, Rects(ids));

    // Spread across with gaps of (310 - 100) / 2, and the menu says so.
    ASSERT_EQ(1, AlignWithPicture(1027));
    EXPECT_EQ(1045, program.app->m_nAlignChoice);
    // The widths 30, 50 and 20 leave 210 of the 310 free, so each gap is 105: the middle symbol
    // starts at 40 + 105 = 145 and ends at 195, and the outer two stay put.
    EXPECT_EQ((std::vector<VRect>{VRect(10, 10, 30, 40), VRect(50, 145, 70, 195), VRect(90, 300, 110, 320)}),
              Rects(ids));
    EXPECT_EQ("Distribute Again", MenuText(kAlignAgain));
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(before, Rects(ids));

    // Align Again distributes once more, without the dialog.
    Command(kAlignAgain);
    // Undo took back the move but not the remembered choice. Only the middle symbol moves, so
    // checking it is enough.
    EXPECT_EQ(VRect(50, 145, 70, 195), Rects(ids)[1]);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(before, Rects(ids));
}

TEST_F(AlignSymbolsMenu, ASelectionOfLessThanTwoIsRefusedAndLinesDoNotCount)
{
    const OVObjectId a = Add(8, VRect(10, 10, 30, 40));
    MessageBoxRecorder boxes;
    // The menu item is disabled then; the handler refuses all the same.
    chart->OnAlignSymbols();
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("Please select two or more symbols.", boxes.Last().text);
    EXPECT_EQ("", boxes.Last().caption);
    EXPECT_EQ(UINT(MB_OK), boxes.Last().style);
    EXPECT_EQ(program.MainWindow(), boxes.Last().owner);

    const OVObjectId b = Add(8, VRect(100, 100, 130, 140), false);
    Add(2, VRect(25, 35, 110, 105));
    EXPECT_FALSE(Enabled(kAlignSymbols)) << "one symbol and one line";
    EXPECT_TRUE(Enabled(kAlignToGrid));
    Command(kAlignSymbols); // Ctrl+Y: neither the dialog nor the message
    EXPECT_EQ(1u, boxes.Count());
    // With a choice to repeat, Align Again can only be disabled because of the selection.
    GetCommandCenter().SetLastAlignment(1028);
    EXPECT_FALSE(Enabled(kAlignAgain));
    Drawing()->SelectObject(true, b);
    EXPECT_TRUE(Enabled(kAlignSymbols));
    EXPECT_TRUE(Enabled(kAlignAgain));
    Drawing()->GetObject(b)->flags |= OVObjectRecord::kLocked;
    EXPECT_FALSE(Enabled(kAlignSymbols)) << "locked objects are not aligned";

    Drawing()->SelectAll(false);
    EXPECT_FALSE(Enabled(kAlignToGrid));
    Drawing()->SelectObject(true, a);
    chart->GetOVDocument()->GetDefaults()->gridWidth = 12;
    chart->GetOVDocument()->GetDefaults()->gridHeight = 12;
    Command(kAlignToGrid);
    // The top left corner goes from 10, 10 to the grid point 12, 12, and the size of 20 by 30 is
    // kept.
    EXPECT_EQ(VRect(12, 12, 32, 42), Drawing()->GetObject(a)->bounds);
}

} // namespace
