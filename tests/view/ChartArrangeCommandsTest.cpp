// Edit > Select and Symbols > Alignment > Center through the chart view's
// menu commands.
#include <gtest/gtest.h>

#include "ChartViewFixture.h"

#include "commands/CenterCmd.h"
#include "commands/SelectCmd.h"
#include "foundation/VCommandCenter.h"
#include "framework/CCmdUI.h"
#include "model/OVObjectFilter.h"
#include "view/OVCommandMakers.h"

#include <vector>

namespace {

// Commands go to an open view by id and are judged by what they leave in the drawing: Selected()
// for the selecting commands, an object's bounds for the moves. Rectangles are given as top, left,
// bottom, right, so VRect(10, 10, 50, 90) is 40 high and 80 wide.
class ChartArrangeCommands : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        OVCommandMakers::Reset();
        Document()->GetDefaults()->autoChart = 0;
        Document()->GetDefaults()->starBurst = 0;
    }
    std::vector<OVObjectId> Selected()
    {
        std::vector<OVObjectId> ids;
        // Id 0 ends the walk. The ids come in the drawing's own order, so a comparison checks
        // order as well as membership.
        for (OVObjectId id = Drawing()->FirstObject(kFilterSelection); id; id = Drawing()->NextObject(id, kFilterSelection))
            ids.push_back(id);
        return ids;
    }
};

TEST_F(ChartArrangeCommands, SelectAllSymbolsAndConnectingLinesSelectWhatTheyName)
{
    const OVObjectId text = AddObject(1, VRect(10, 10, 30, 90));
    const OVObjectId a = AddObject(8, VRect(50, 10, 90, 90));
    const OVObjectId b = AddObject(10, VRect(50, 200, 90, 290));
    const OVObjectId line = AddObject(2, VRect(60, 90, 70, 200));
    Command(SelectCmd::kSelectSymbols);
    EXPECT_EQ((std::vector<OVObjectId>{a, b}), Selected());
    // Starts the line command from an empty selection; otherwise the two symbols could still be in
    // the next result.
    Drawing()->SelectAll(false);
    Command(SelectCmd::kSelectLines);
    EXPECT_EQ((std::vector<OVObjectId>{line}), Selected());
    Command(SelectCmd::kSelectAll);
    EXPECT_EQ((std::vector<OVObjectId>{text, a, b, line}), Selected());
    // None of the three selecting commands leaves an entry in the undo list.
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
}

TEST_F(ChartArrangeCommands, CenterMovesTheSelectionToTheMiddleAndUndoMovesItBack)
{
    const VPoint size = Drawing()->GetSize();
    const OVObjectId a = AddObject(8, VRect(10, 10, 50, 90));
    EXPECT_FALSE(Enabled(CenterCmd::kCenterHorizontal));
    view_->SelectObject(true, a);
    ASSERT_TRUE(Enabled(CenterCmd::kCenterHorizontal));
    ASSERT_TRUE(Enabled(CenterCmd::kCenterVertical));
    Command(CenterCmd::kCenterHorizontal);
    Command(CenterCmd::kCenterVertical);
    const VRect moved = Drawing()->GetObject(a)->bounds;
    // The object's middle is at (10 + 90) / 2 = 50 across and (10 + 50) / 2 = 30 down. If the
    // drawing were 720 wide, left would become 10 + 360 - 50 = 320.
    EXPECT_EQ(int16_t(10 + size.h / 2 - 50), moved.left);
    EXPECT_EQ(int16_t(10 + size.v / 2 - 30), moved.top);
    // Centring across and centring down are separate commands, so it takes two undos to get back
    // to the start.
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(VRect(10, 10, 50, 90), Drawing()->GetObject(a)->bounds);

    Drawing()->GetObject(a)->flags |= OVObjectRecord::kLocked;
    EXPECT_FALSE(Enabled(CenterCmd::kCenterVertical)) << "locked objects are not centred";
}

} // namespace
