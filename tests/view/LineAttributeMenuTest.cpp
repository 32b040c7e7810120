// The Lines menu's arrowheads, Curved Line, Dashed Line and pen widths and
// the palette's colour cells, sent to a real chart view: they change the
// selected line at once with undo, or the defaults the next line takes.
#include <gtest/gtest.h>

#include "ChartViewFixture.h"
#include "foundation/VCommandCenter.h"
#include "model/OVDocDefaults.h"
#include "symbols/OVObjectKind.h"

#include <array>
#include <cstring>

namespace {

class LineAttributeMenu : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
    }
    void Command(UINT id)
    {
        Drawing()->summaryStale = 1;
        ::SendMessageA(Frame()->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        // Running the pending commands here lets a test check the record or the defaults as soon
        // as Command returns.
        GetCommandCenter().RunPendingCommands();
    }
    using Stored = std::array<uint8_t, kStoredObjectRecordSize>;
    // Copies the first kStoredObjectRecordSize bytes of the record, so comparing two snapshots
    // also catches a change to a stored field that the command had no business with.
    Stored Snapshot(OVObjectId id)
    {
        Stored bytes;
        std::memcpy(bytes.data(), Drawing()->GetObject(id), bytes.size());
        return bytes;
    }
};

TEST_F(LineAttributeMenu, WithALineSelectedTheItemsChangeItAndUndoRestoresIt)
{
    const OVObjectId line = AddObject(kKindLine, VRect(10, 10, 50, 80));
    view_->SelectObject(true, line);
    const Stored before = Snapshot(line);
    // A reference to the live record, not a copy: each check in the loop reads what the command
    // has just written.
    const OVObjectRecord& r = *Drawing()->GetObject(line);
    // Each menu id is paired with a test of the field it changes. The two lineStyle tests mask a
    // single bit, 1 or 2, because both styles share that field.
    struct Case {
        UINT id;
        bool (*changed)(const OVObjectRecord&);
    } cases[] = {
        {32810, [](const OVObjectRecord& o) { return o.endLineEnd == 3; }},
        {32776, [](const OVObjectRecord& o) { return o.beginLineEnd == 3; }},
        {32061, [](const OVObjectRecord& o) { return (o.lineStyle & 1) != 0; }},
        {32062, [](const OVObjectRecord& o) { return (o.lineStyle & 2) != 0; }},
        {32837, [](const OVObjectRecord& o) { return o.penWidth == 3; }},
        {50505, [](const OVObjectRecord& o) { return o.penKind == 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Command(c.id);
        EXPECT_TRUE(c.changed(r));
        // Undoing inside the loop gives each case the same unchanged line to start from.
        ASSERT_TRUE(GetCommandCenter().Undo(view_));
        EXPECT_EQ(before, Snapshot(line));
    }
}

TEST_F(LineAttributeMenu, WithNothingSelectedTheItemsChangeTheDefaultsTheNextLineTakes)
{
    OVDocDefaults& d = *Document()->GetDefaults();
    // Cleared before the bytes are copied, so the starting style is known and the final comparison
    // expects it back.
    d.lineStyle = 0;
    std::array<uint8_t, sizeof(OVDocDefaults)> before;
    std::memcpy(before.data(), &d, before.size());
    Command(32810);
    Command(32061);
    Command(32062);
    Command(32837);
    EXPECT_EQ(3, d.endLineEnd);
    // From 0, one style command sets bit 1 and the other bit 2, which together give 3.
    EXPECT_EQ(3, d.lineStyle);
    EXPECT_EQ(3, d.penWidth);
    const OVObjectId line = Drawing()->NewObject(kKindLine);
    EXPECT_EQ(3, Drawing()->GetObject(line)->endLineEnd);
    EXPECT_EQ(3, Drawing()->GetObject(line)->lineStyle);
    EXPECT_EQ(3, Drawing()->GetObject(line)->penWidth);
    // One undo for each of the four commands; the line made in between adds no step of its own.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(0, std::memcmp(before.data(), &d, before.size()));
}

} // namespace
