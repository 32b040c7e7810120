// The running program's undo history as the user reaches it: menu commands,
// Ctrl+D and Ctrl+Z through the frames' accelerators, and what each Undo
// gives back.
#include "ShellFixture.h"

#include "foundation/VCommandCenter.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "support/LoopInput.h"
#include "support/MessageBoxRecorder.h"
#include "symbols/OVObjectKind.h"
#include "view/OVChartWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kBringToFront = 32073, kSendToBack = 32074, kLock = 32129;

// Each test gets a freshly started program with its chart window. The helpers run the pending
// commands before they return, so a test can check the drawing straight after a call.
class UndoHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start());
        // The cast gives null if the active window is not a chart window, which the next line
        // catches.
        chart = dynamic_cast<OVChartWindow*>(GetCommandCenter().ActiveWindow());
        ASSERT_TRUE(chart && chart->GetDrawing());
        OVDocDefaults* defaults = chart->GetOVDocument()->GetDefaults();
        defaults->autoChart = 0;
        defaults->starBurst = 0;
    }
    void TearDown() override
    {
        // Must exist before the program closes, so that a question about the changed document is
        // answered with No.
        MessageBoxRecorder boxes(IDNO);
        EXPECT_EQ(program.CloseAndRun(), 0);
    }
    OVDrawing* Drawing() { return chart->GetDrawing(); }
    // Works on the drawing directly and not through a command, so it leaves no undo step. Returns
    // 0 if no object could be made.
    OVObjectId Add(VRect bounds)
    {
        const OVObjectId id = Drawing()->NewObject(kKindRectangle);
        if (OVObjectRecord* record = id ? Drawing()->GetObject(id) : nullptr)
            record->bounds = bounds;
        return id;
    }
    // Clears the selection first, so that just the given objects are selected.
    void Select(std::initializer_list<OVObjectId> ids)
    {
        Drawing()->SelectAll(false);
        for (OVObjectId id : ids)
            Drawing()->SelectObject(true, id);
    }
    void Command(UINT id)
    {
        ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        GetCommandCenter().RunPendingCommands();
    }
    // Goes through the program's loop, because accelerators are translated there and a message
    // sent to the window would miss them. For letters the virtual key code is the capital, hence
    // 'D' and not 'd'.
    void CtrlKey(char key)
    {
        PressKeyThroughLoop(*program.app, chart->m_hWnd, UINT(key), kLoopControl);
        GetCommandCenter().RunPendingCommands();
    }
    // The listed objects, bottom first.
    std::vector<OVObjectId> Listed()
    {
        std::vector<OVObjectId> ids;
        // An id of 0 ends the walk.
        for (OVObjectId id = Drawing()->FirstObject(kFilterAllListed); id; id = Drawing()->NextObject(id, kFilterAllListed))
            ids.push_back(id);
        return ids;
    }

    ShellProgram program;
    OVChartWindow* chart = nullptr;
};

TEST_F(UndoHistory, UndoPassesAStackingCommandAfterADuplicationAndReachesTheOlderSteps)
{
    for (UINT order : {kBringToFront, kSendToBack}) {
        SCOPED_TRACE(order);
        Drawing()->SelectAll(false);
        // Listed returns a copy, so deleting does not disturb the walk. The second round starts
        // from an empty drawing this way.
        for (OVObjectId id : Listed())
            Drawing()->DeleteObject(id);
        const OVObjectId a = Add(VRect(10, 10, 50, 90)), b = Add(VRect(10, 200, 50, 290)),
                         c = Add(VRect(100, 10, 140, 90));
        Select({c});
        Command(kLock); // an older step
        ASSERT_TRUE(Drawing()->GetObject(c)->IsLocked());
        // The object is chosen so that the order really changes. From a, b, c, bringing a to the
        // front gives b, c, a, and sending b to the back gives b, a, c.
        Select({order == kBringToFront ? a : b});
        Command(order);
        const std::vector<OVObjectId> restacked = Listed();
        ASSERT_NE(restacked, (std::vector<OVObjectId>{a, b, c}));
        CtrlKey('D');
        ASSERT_EQ(Listed().size(), 4u) << "duplicated through Ctrl+D";

        // The history now holds lock, restack and duplicate, and the three Ctrl+Z take them back
        // from the newest to the oldest.
        CtrlKey('Z');
        EXPECT_EQ(Listed(), restacked) << "the copy is gone";
        CtrlKey('Z');
        EXPECT_EQ(Listed(), (std::vector<OVObjectId>{a, b, c})) << "the former order is back";
        ASSERT_TRUE(GetCommandCenter().CanUndo(chart));
        CtrlKey('Z');
        EXPECT_FALSE(Drawing()->GetObject(c)->IsLocked()) << "the older step is within reach";
        // Nothing is left after three steps, so adding and selecting objects recorded none.
        EXPECT_FALSE(GetCommandCenter().CanUndo(chart));

        // Ctrl+R brings all three back in order.
        for (int i = 0; i < 3; ++i) {
            PressKeyThroughLoop(*program.app, chart->m_hWnd, 'R', kLoopControl);
            GetCommandCenter().RunPendingCommands();
        }
        EXPECT_TRUE(Drawing()->GetObject(c)->IsLocked());
        const std::vector<OVObjectId> redone = Listed();
        ASSERT_EQ(redone.size(), 4u);
        // The copy lies on top as the fourth entry. Its id is not compared, just the three below
        // it.
        EXPECT_EQ(std::vector<OVObjectId>(redone.begin(), redone.begin() + 3), restacked);
        // The redone steps are on the undo list again. Both lists are emptied so that the next
        // round's count of three steps holds and no step refers to objects deleted there.
        GetCommandCenter().FlushCommands(GetCommandCenter().UndoList(), chart);
        GetCommandCenter().FlushCommands(GetCommandCenter().RedoList(), chart);
    }
}

} // namespace
