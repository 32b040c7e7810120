/*
 * Checks how a drawing sums up the attributes of its selected objects: a mask with a bit for each
 * attribute they agree on, and a record with the common values. The tests put objects into a
 * drawing with Add, change their fields directly and call Rebuild, which marks the summary stale
 * and has it worked out again. What the summary tells the palette and the shape editor goes
 * through hooks into one shared Seen object. SetUp clears that object and installs the hooks, and
 * TearDown takes them out again, so no test sees the calls of another.
 */
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"

#include <cstring>
#include <vector>

namespace {

using Summary = OVSelectionSummary;

// One call to the colour well hook, kept in the order of arrival so that a test can check it by
// position.
struct WellCall {
    int well;
    VColor color;
    int32_t kind;
};

// What the summary told the shape palette and the shape editor.
struct Seen {
    // The hooks capture nothing, so they need one object they can reach from anywhere. It outlives
    // the single test and has to be cleared in SetUp.
    static Seen& Get()
    {
        static Seen seen;
        return seen;
    }
    // This one is an input: a test sets it to choose what the hook answers when asked whether
    // there is a palette. The other members are results.
    bool palette = false;
    std::vector<WellCall> wells;
    int editStates = 0, menus = 0;
};

class SelectionSummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.prepared);
        Seen::Get() = Seen();
        OVDrawing::SelectionSummaryHooks hooks;
        hooks.updateShapeEditState = [](OVDrawing&, bool) { ++Seen::Get().editStates; };
        hooks.hasShapePalette = [] { return Seen::Get().palette; };
        hooks.setColorWell = [](int well, const VColor& color, int32_t kind) {
            Seen::Get().wells.push_back({well, color, kind});
        };
        hooks.updateMenusForShapeEdit = [](OVDrawingWindow*) { ++Seen::Get().menus; };
        OVDrawing::SetSelectionSummaryHooks(hooks);
    }
    // Empty hooks replace those of the test, so a summary made later no longer writes into Seen.
    void TearDown() override { OVDrawing::SetSelectionSummaryHooks(OVDrawing::SelectionSummaryHooks()); }

    OVObjectRecord* Add(int32_t kind, bool selected = true)
    {
        const OVObjectId id = Top()->NewObject(kind);
        OVObjectRecord* record = Top()->GetObject(id);
        // The flag is set in the record itself, without SelectObject, so the summary is not told
        // of it. Rebuild has to mark it stale for that reason.
        record->selected = selected ? 1 : 0;
        return record;
    }
    OVDrawing* Top() { return fixture.Top(); }
    uint32_t Rebuild(OVDrawingWindow* view = nullptr)
    {
        // Without this mark an earlier summary could be taken as still valid. The check after the
        // call makes sure the mark is cleared once the work is done.
        Top()->summaryStale = 1;
        Top()->GetSelectionAttributes(view);
        EXPECT_EQ(0, Top()->summaryStale);
        return Top()->summary.agreementMask;
    }

    DrawingFixture fixture;
};

// An unselected object and a locked one both count as nothing selected. The summary then takes its
// values from the document's defaults, and every attribute counts as agreed.
TEST_F(SelectionSummaryTest, AnEmptySelectionGivesTheDefaults)
{
    OVDocDefaults* defaults = fixture.document->GetDefaults();
    defaults->shadowColor = VColor(0, 1, 2, 3);
    defaults->shadowStyle = 4;
    defaults->penWidth = 7;
    defaults->textSize = 17;
    defaults->closedOutline = 1;
    Add(8, false);          // not selected
    Add(8)->flags |= OVObjectRecord::kLocked; // not editable

    EXPECT_EQ(uint32_t(Summary::kAllAttributes), Rebuild());
    const OVObjectRecord sum = Top()->SummaryAttributes();
    EXPECT_EQ(VColor(0, 1, 2, 3), sum.shadowColor);
    EXPECT_EQ(4, sum.shadowStyle);
    EXPECT_EQ(7, sum.penWidth);
    // The default text size fills the font size of the summary, under a different field name.
    EXPECT_EQ(17, sum.fontSize);
    EXPECT_EQ(defaults->fillColor, sum.fillColor);
    EXPECT_EQ(1, Top()->summary.closedOutline);
}

// An object is compared only in the groups its kind has. The line's fill kind of 9 is ignored, so
// the rectangle's 5 stands as agreed, while the pen widths 1 and 2 clear their bit.
TEST_F(SelectionSummaryTest, ALineAndARectangleWithOnePenKeepThePenColour)
{
    OVObjectRecord* line = Add(6);
    line->penColor = VColor(0, 10, 20, 30);
    line->penWidth = 1;
    line->fillKind = 9; // a line has no fill group
    OVObjectRecord* rect = Add(8);
    rect->penColor = VColor(0, 10, 20, 30);
    rect->penWidth = 2;
    rect->fillKind = 5;

    const uint32_t mask = Rebuild();
    EXPECT_TRUE(mask & Summary::kPenColor);
    EXPECT_FALSE(mask & Summary::kPenWidth);
    EXPECT_TRUE(mask & Summary::kFillKind);
    EXPECT_EQ(5, Top()->SummaryAttributes().fillKind) << "the fill comes from the rectangle alone";
}

TEST_F(SelectionSummaryTest, EachAttributeDisagreesOnItsOwnBit)
{
    struct Case {
        const char* name;
        void (*change)(OVObjectRecord&);
        uint32_t bit;
    } cases[] = {
        {"shadow colour", [](OVObjectRecord& r) { r.shadowColor.blue ^= 1; }, Summary::kShadowColor},
        {"shadow style", [](OVObjectRecord& r) { r.shadowStyle ^= 1; }, Summary::kShadowStyle},
        {"fill colour kind", [](OVObjectRecord& r) { r.fillColor.kind ^= 1; }, Summary::kFillColor},
        {"fill kind", [](OVObjectRecord& r) { r.fillKind ^= 1; }, Summary::kFillKind},
        {"pen colour", [](OVObjectRecord& r) { r.penColor.red ^= 1; }, Summary::kPenColor},
        {"pen kind", [](OVObjectRecord& r) { r.penKind ^= 1; }, Summary::kPenKind},
        {"line style", [](OVObjectRecord& r) { r.lineStyle ^= 1; }, Summary::kLineStyle},
        {"begin", [](OVObjectRecord& r) { r.beginLineEnd ^= 1; }, Summary::kBeginLineEnd},
        {"inside", [](OVObjectRecord& r) { r.insideLineEnd ^= 1; }, Summary::kInsideLineEnd},
        {"end", [](OVObjectRecord& r) { r.endLineEnd ^= 1; }, Summary::kEndLineEnd},
        {"line setting", [](OVObjectRecord& r) { r.lineSetting ^= 1; }, Summary::kLineSetting},
        {"font", [](OVObjectRecord& r) { r.fontNumber ^= 1; }, Summary::kFontNumber},
        {"size", [](OVObjectRecord& r) { r.fontSize ^= 1; }, Summary::kFontSize},
        {"bold", [](OVObjectRecord& r) { r.textStyle ^= 1; }, Summary::kBold},
        {"italic", [](OVObjectRecord& r) { r.textStyle ^= 2; }, Summary::kItalic},
        {"underline", [](OVObjectRecord& r) { r.textStyle ^= 4; }, Summary::kUnderline},
        {"horizontal", [](OVObjectRecord& r) { r.justification ^= 0x2; }, Summary::kHorizontalJustification},
        {"vertical", [](OVObjectRecord& r) { r.justification ^= 0x20; }, Summary::kVerticalJustification},
        {"text colour", [](OVObjectRecord& r) { r.textColor.green ^= 1; }, Summary::kTextColor},
        {"text background", [](OVObjectRecord& r) { r.textBackground ^= 1; }, Summary::kTextBackground},
        {"closed outline", [](OVObjectRecord& r) { r.closedOutline ^= 1; }, Summary::kClosedOutline},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps the selection at exactly two objects. In a shared
        // one the changes of earlier cases would clear further bits.
        DrawingFixture own;
        ASSERT_TRUE(own.prepared);
        OVDrawing* top = own.Top();
        OVObjectRecord* a = top->GetObject(top->NewObject(7)); // a polygon has every group
        OVObjectRecord* b = top->GetObject(top->NewObject(7));
        a->selected = b->selected = 1;
        c.change(*b);
        top->GetSelectionAttributes(nullptr);
        // The whole mask is compared, so a change that also clears a neighbouring bit fails as
        // well.
        EXPECT_EQ(uint32_t(Summary::kAllAttributes & ~c.bit), top->summary.agreementMask) << c.name;
    }
}

// If one of these kinds were counted, its pen colour of 99 would disagree with the rectangle's 1
// and clear a bit. The rectangle comes last and must still supply the values.
TEST_F(SelectionSummaryTest, KindsWithoutAttributesAddNothing)
{
    for (int32_t kind : {0, 11, 22}) {
        OVObjectRecord* nothing = Add(kind);
        nothing->penColor = VColor(0, 99, 99, 99);
        nothing->fontSize = 99;
    }
    OVObjectRecord* rect = Add(8);
    rect->penColor = VColor(0, 1, 1, 1);
    EXPECT_EQ(uint32_t(Summary::kAllAttributes), Rebuild());
    EXPECT_EQ(VColor(0, 1, 1, 1), Top()->SummaryAttributes().penColor);
}

// With a single object nothing can disagree, so the bits that are missing here were taken away by
// the object's own mask.
TEST_F(SelectionSummaryTest, AnAttributeMaskNarrowsTheTextBits)
{
    OVObjectRecord* text = Add(1);
    text->attributeMask = Summary::kFontSize | Summary::kBold;
    EXPECT_EQ(uint32_t(Summary::kUnmaskedTextBits | Summary::kFontSize | Summary::kBold), Rebuild());
}

TEST_F(SelectionSummaryTest, TheWalkStopsWhenNothingAgrees)
{
    OVObjectRecord* a = Add(7);
    a->attributeMask = 0x100;
    OVObjectRecord* b = Add(7);
    // Fills the whole attribute part with one value that differs from the first object's. The
    // fields set afterwards get values of their own, so that their separate bits disagree too.
    std::memset(reinterpret_cast<uint8_t*>(b) + kObjectAttributesOffset, 0x55, kObjectAttributesSize);
    b->closedOutline = 0x55;
    b->justification = 0x5A;
    b->textStyle = 7;
    // Everything now disagrees; a third object would narrow nothing further
    // but must not be looked at: its text would be taken as a first text.
    OVObjectRecord* c = Add(1);
    c->fontSize = 1234;
    EXPECT_EQ(0u, Rebuild());
    EXPECT_NE(1234, Top()->SummaryAttributes().fontSize);
}

// The two rectangles agree on pen, text and shadow but not on fill, so one well must show none and
// the other three a real colour.
TEST_F(SelectionSummaryTest, ThePaletteWellsShowNoneForWhatDisagrees)
{
    Seen::Get().palette = true;
    OVObjectRecord* a = Add(8);
    OVObjectRecord* b = Add(8);
    a->fillKind = 3;
    a->fillColor = VColor(0, 5, 5, 5);
    b->fillKind = 4;
    a->penKind = b->penKind = 3;
    a->penColor = b->penColor = VColor(0, 7, 7, 7);
    a->textColor = b->textColor = VColor(0, 8, 8, 8);
    a->shadowStyle = b->shadowStyle = 2;
    a->shadowColor = b->shadowColor = VColor(0, 9, 9, 9);

    RecordingWindow view;
    view.shapeEditing = true;
    Rebuild(&view);
    const std::vector<WellCall>& wells = Seen::Get().wells;
    ASSERT_EQ(4u, wells.size());
    // The wells are told in the order fill, pen, text, shadow. The fill kinds 3 and 4 disagree,
    // which gives kind -1 and a colour whose own kind is 1.
    EXPECT_EQ(1, wells[0].well);
    EXPECT_EQ(-1, wells[0].kind);
    EXPECT_EQ(1, wells[0].color.kind);
    EXPECT_EQ(3, wells[1].kind);
    EXPECT_EQ(VColor(0, 7, 7, 7), wells[1].color);
    EXPECT_EQ(VColor(0, 8, 8, 8), wells[2].color);
    // The text well gets 0 as its kind, whereas the shadow well gets the shadow style, here 2.
    EXPECT_EQ(0, wells[2].kind);
    EXPECT_EQ(2, wells[3].kind);
    EXPECT_EQ(1, Seen::Get().editStates);
    EXPECT_EQ(1, Seen::Get().menus);

    // With no palette the wells are left alone, and with no view the menu count stays at the one
    // call from before.
    Seen::Get().palette = false;
    Seen::Get().wells.clear();
    Rebuild(nullptr);
    EXPECT_TRUE(Seen::Get().wells.empty());
    EXPECT_EQ(1, Seen::Get().menus) << "no view, no menus";
}

} // namespace
