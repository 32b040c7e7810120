// The master-page item manager: the labels items show while the master page
// is edited, and where and how they are drawn, read back from a DIB section.
#include "SymbolDrawTestSupport.h"

#include "symbols/MstPgSymbolManager.h"
#include "symbols/OVObjectKind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins the GoogleTest fixture with DrawingFixture, which supplies the document, the port and the
// pixel surface. The drawing tests share one path: Item places a configured object, items->Draw
// renders it through the port, and Inked measures the result on the surface.
class MstPgManagerTest : public ::testing::Test, public DrawingFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // unprepared drawing or a wrong manager.
        ASSERT_TRUE(prepared);
        // The cast itself checks nothing; the class test on the next line confirms it before a
        // test body uses the pointer.
        items = static_cast<MstPgSymbolManager*>(document->GetSymbolManager(kKindPageNumber));
        ASSERT_TRUE(items->IsKindOf(MstPgSymbolManager::ClassName()));
    }

    // The justification places the text, while flags goes to the record's own flags field, where 1
    // asks for the quarter turn.
    OVObjectId Item(int32_t kind, VRect rect, uint16_t justification, uint32_t flags = 0)
    {
        const OVObjectId id = Place(kind, rect);
        OVObjectRecord* record = Record(id);
        record->justification = justification;
        record->flags = flags;
        // Inked counts whatever is not white, so black text is sure to be measured.
        record->textColor = VColor::FromColorRef(kBlackPixel);
        record->textBackground = 1;
        record->fontSize = 12;
        return id;
    }

    // The bounds of what is not white; empty when everything is.
    RECT Inked() const
    {
        // Starts inside out so the first inked pixel sets all four sides. A blank surface leaves
        // right at -1, below left, which callers can test for.
        RECT box = {surface.Width(), surface.Height(), -1, -1};
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (surface.Pixel(x, y) != kWhitePixel) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    // Right and bottom lie one past the last inked pixel, so right - left is the
                    // width: ink in columns 5 to 9 gives 5 and 10.
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }

    MstPgSymbolManager* items = nullptr;
};

TEST_F(MstPgManagerTest, EditedItemsShowTheirLabelsWithPlaceholders)
{
    const struct {
        int32_t kind;
        const char* text;
    } cases[] = {
        {kKindPageNumber, "Page ###"},       {kKindPageOfPages, "Page ### of ###"},
        {kKindFileName, "Filename: "},       {kKindDrawingTitle, "Title: "},
        {kKindCreatedDate, "Created: Date/Time"}, {kKindModifiedDate, "Modified: Date/Time"},
        {kKindPrintedDate, "Printed: Date/Time"},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_TRUE(items->GetFieldText(&text, c.kind));
        EXPECT_EQ(text, c.text) << c.kind;
    }
    std::string text = "kept";
    EXPECT_FALSE(items->GetFieldText(&text, kKindRectangle));
    // The text between the two placeholders comes from the document's label table, so changing
    // that slot turns "Page ### of ###" into "Page ### / ###".
    document->GetLabels().SetText(OVLabelTable::SuffixSlot(OVLabelTable::kPageOfCount), " / ");
    items->GetFieldText(&text, kKindPageOfPages);
    EXPECT_EQ(text, "Page ### / ###");
}

TEST_F(MstPgManagerTest, ItemsTakeTheDefaultSizeAndShowNoTextField)
{
    const OVDocDefaults* defaults = document->GetDefaults();
    // Relies on the item kinds being consecutive numbers from page number to printed date.
    for (int32_t kind = kKindPageNumber; kind <= kKindPrintedDate; ++kind) {
        VPoint size;
        ASSERT_TRUE(items->GetStandardSize(kind, &size));
        // VPoint takes the vertical value first, hence height before width.
        EXPECT_EQ(size, VPoint(defaults->symbolHeight, defaults->symbolWidth));
    }
    const OVObjectId id = Item(kKindPageNumber, VRect(10, 10, 30, 100), 0);
    EXPECT_FALSE(items->IsTextField(Top(), id, document->GetDataKeyField(kKeySymbolText)));
    EXPECT_FALSE(items->Draw(Top(), 999, &port));
}

TEST_F(MstPgManagerTest, TextIsPlacedByTheTextFlags)
{
    // The order is top, left, bottom, right, so the centre is (60 + 260) / 2 = 160 across and (100
    // + 160) / 2 = 130 down.
    const VRect rect(100, 60, 160, 260);
    struct Case {
        uint16_t flags;
        int h;   // expected text box side: -1 left, 0 centre, 1 right
        int v;
    };
    // The low hex digit sets the horizontal side and the high one the vertical: 0 is left or top,
    // 2 centre, 4 right or bottom. Thus 0x02 is centred at the top and 0x40 is left at the bottom.
    const Case cases[] = {{0x00, -1, -1}, {0x22, 0, 0}, {0x44, 1, 1}, {0x02, 0, -1}, {0x40, -1, 1}};
    for (const Case& c : cases) {
        const OVObjectId id = Item(kKindPageNumber, rect, c.flags); // "Page ###" ends in ink
        // Inked scans the whole surface, so ink left from an earlier case would widen the box
        // measured here.
        Restart(100);
        ASSERT_TRUE(items->Draw(Top(), id, &port));
        const RECT ink = Inked();
        // Must be fatal: the inside-out box of a blank surface would pass some of the checks
        // below, such as right <= rect.right.
        ASSERT_GT(ink.right, ink.left) << c.flags;
        EXPECT_GE(ink.left, rect.left) << c.flags;
        EXPECT_LE(ink.right, rect.right) << c.flags;
        EXPECT_GE(ink.top, rect.top) << c.flags;
        EXPECT_LE(ink.bottom, rect.bottom) << c.flags;
        const int centreH = (ink.left + ink.right) / 2, centreV = (ink.top + ink.bottom) / 2;
        if (c.h == -1)
            EXPECT_LE(ink.left, rect.left + 3) << c.flags;
        else if (c.h == 0)
            EXPECT_NEAR(centreH, 160, 3) << c.flags;
        else
            EXPECT_GE(ink.right, rect.right - 3) << c.flags;
        // The vertical tolerance is wider because glyph ink need not fill the full height of a
        // text line.
        if (c.v == -1)
            EXPECT_LE(ink.top, rect.top + 6) << c.flags;
        else if (c.v == 0)
            EXPECT_NEAR(centreV, 130, 4) << c.flags;
        else
            EXPECT_GE(ink.bottom, rect.bottom - 6) << c.flags;
        TopDrawing()->DeleteObject(id);
    }
}

TEST_F(MstPgManagerTest, ACentredTextWiderThanItsRectangleStartsLeftOfIt)
{
    // Only 20 units wide, from 150 to 170, so the created-date label cannot fit.
    const VRect rect(100, 150, 120, 170);
    const OVObjectId id = Item(kKindCreatedDate, rect, 0x22);
    Restart(100);
    ASSERT_TRUE(items->Draw(Top(), id, &port));
    const RECT ink = Inked();
    // The overflow must spread to both sides about 160; text held at the left edge or clipped to
    // the rectangle would fail.
    EXPECT_LT(ink.left, rect.left);
    EXPECT_GT(ink.right, rect.right);
    EXPECT_NEAR((ink.left + ink.right) / 2, 160, 3);
}

TEST_F(MstPgManagerTest, AQuarterTurnTurnsTheTextAboutTheCentre)
{
    const VRect rect(100, 100, 160, 300);
    const OVObjectId flat = Item(kKindPageOfPages, rect, 0x22);
    Restart(100);
    ASSERT_TRUE(items->Draw(Top(), flat, &port));
    const RECT lying = Inked();
    EXPECT_GT(lying.right - lying.left, lying.bottom - lying.top);
    TopDrawing()->DeleteObject(flat);

    // Same kind, rectangle and justification as the flat item, so any difference in the ink comes
    // from the record's flag.
    const OVObjectId turned = Item(kKindPageOfPages, rect, 0x22, 1);
    Restart(100);
    ASSERT_TRUE(items->Draw(Top(), turned, &port));
    const RECT standing = Inked();
    EXPECT_GT(standing.bottom - standing.top, standing.right - standing.left);
    // The turned text must be as tall as the flat text was wide, which shows it was rotated and
    // not wrapped or scaled.
    EXPECT_NEAR(standing.bottom - standing.top, lying.right - lying.left, 2);
    // The rectangle's centre, (100 + 300) / 2 = 200 across and 130 down, stays fixed under the
    // turn.
    EXPECT_NEAR((standing.left + standing.right) / 2, 200, 4);
    EXPECT_NEAR((standing.top + standing.bottom) / 2, 130, 4);
    // The port and the item are left as they were.
    EXPECT_EQ(port.GetRotation(), 0);
    EXPECT_EQ(Record(turned)->bounds, rect);
}

} // namespace
