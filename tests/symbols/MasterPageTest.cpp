// The master page: making it, its items' rectangles and command rules, their
// texts and date formats, placeholders, and its placing on every page of a
// drawing, read back from a DIB section against texts drawn where they belong.
#include "SymbolDrawTestSupport.h"
#include "model/StyledTextBytes.h"

#include "framework/Clock.h"
#include "model/OVMasterPage.h"
#include "model/OVMasterPlaceholders.h"
#include "symbols/GroupSymbolManager.h"
#include "text/OVStyledText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::time_t kMarch15At1504 = 1710515040; // Fri 15 March 2024 15:04 UTC
constexpr std::time_t kMarch5At0905 = 1709629500;  // Tue 5 March 2024 09:05 UTC
constexpr std::time_t kMarch5At0030 = 1709598600;  // Tue 5 March 2024 00:30 UTC

// The C library's local time is UTC while a test runs.
struct UtcZone {
    UtcZone()
    {
        // The order matters: _tzset takes the zone from TZ, so the variable has to be set first.
        // Without a fixed zone the expected clock times would depend on the machine.
        _putenv("TZ=UTC0");
        _tzset();
    }
};

// Gives fixed answers to the two questions the command rules put to a view, so that one test can
// set up a master page, a chart and a shape editing view side by side.
class CommandView : public BoundsRecordingWindow {
public:
    CommandView(OVDocument& document, int32_t drawing, bool master, bool shape)
        : BoundsRecordingWindow(document, drawing), master_(master), shape_(shape)
    {
    }
    bool IsShapeEditing() const override { return shape_; }
    bool IsMasterPage() const override { return master_; }

private:
    bool master_, shape_;
};

class MasterPageTest : public ::testing::Test, public DrawingFixture {
protected:
    // The surface is two letter pages side by side, each 612 wide and 792 high, at one pixel per
    // unit when drawn at 100 %.
    MasterPageTest() : DrawingFixture(1224, 792)
    {
        // Dates that stand for the present time come from this clock, so the texts of the printed
        // items can be written out in full in the tests.
        Clock::FixNow([] { return kMarch15At1504; });
        // Letter pages whatever printer the machine has.
        if (document)
            document->SetPageSize(VPoint(OVDocument::kLetterHeight, OVDocument::kLetterWidth), 100);
    }
    ~MasterPageTest() override { Clock::Reset(); }

    // The master page is made at the first call and found again at later ones, so a test may call
    // this as often as it likes and gets the same drawing.
    OVDrawing* Master() { return document->GetDrawing(document->MakeMasterPage()); }

    // An item on the master page in its default place, black text.
    OVObjectId AddItem(int32_t kind)
    {
        OVDrawing* master = Master();
        const OVObjectId id = master->NewObject(kind);
        OVObjectRecord* record = master->GetObject(id);
        // The place and the justification come from the functions under test, and the remaining
        // settings are fixed here so that DrawExpected can draw the same text with no frame or
        // shadow around it.
        DefaultMasterItemRect(*master, kind, &record->bounds);
        record->justification = DefaultMasterItemJustification(kind);
        record->textColor = VColor::FromColorRef(kBlackPixel);
        record->textBackground = 1;
        record->shadowStyle = 0;
        return id;
    }

    // Gives "(none)" when composing is refused, so that a refusal can be told from an item whose
    // text is empty. Without a drawing the top one is used.
    std::string Compose(int32_t page, int32_t count, OVObjectId item, OVDrawing* drawing = nullptr)
    {
        std::string text;
        if (!ComposeMasterItemText(page, count, drawing ? *drawing : *TopDrawing(), *Master()->GetObject(item), &text))
            return "(none)";
        return text;
    }

    // Draws `text` as an item of `item`'s attributes would at `rect`, on a
    // surface of its own, to compare with.
    void DrawExpected(DibSurface& expected, OVObjectId item, const std::vector<std::pair<std::string, VRect>>& texts)
    {
        imgPort reference;
        reference.BeginDraw(expected.DC());
        const OVObjectRecord& record = *Master()->GetObject(item);
        ::SetBkMode(expected.DC(), TRANSPARENT);
        for (const auto& [text, rect] : texts) {
            // The text is measured with the font of the item's record, as the centred position
            // depends on its width.
            const VPoint extent = reference.MeasureTextWith(text.c_str(), int(text.size()), record.fontNumber,
                                                            record.fontSize, record.textStyle, record.textColor);
            int h = rect.left;
            // Bit 2 of the justification centres the text. The page numbers have it in 0x12 and
            // the other items, with 0x11, start at the left edge. A text 40 wide in a rectangle
            // 150 wide starts 75 - 20 = 55 from its left.
            if (record.justification & 2)
                h = rect.left + rect.Width() / 2 - extent.h / 2;
            reference.DrawTextAtWith(text.c_str(), int(text.size()), VPoint(rect.top, int16_t(h)), record.fontNumber,
                                     record.fontSize, record.textStyle, record.textColor, 0);
        }
        reference.EndDraw();
    }

    // Whether both surfaces agree pixel for pixel.
    bool SameAs(const DibSurface& expected) const
    {
        // The loops run over the fixture's surface, so the other one has to be at least as large.
        // The first pixel that differs ends the comparison.
        for (int y = 0; y < surface.Height(); y += 1)
            for (int x = 0; x < surface.Width(); x += 1)
                if (surface.Pixel(x, y) != expected.Pixel(x, y))
                    return false;
        return true;
    }

    // As a member this is constructed after the bases and before the constructor's body.
    UtcZone zone;
};

TEST_F(MasterPageTest, IsMadeOnFirstUseOnceAs612By792OnAllPages)
{
    ASSERT_TRUE(prepared);
    EXPECT_EQ(document->GetMasterPageDrawing(), 0);
    const int32_t number = document->MakeMasterPage();
    ASSERT_NE(number, 0);
    OVDrawing* master = document->GetDrawing(number);
    EXPECT_EQ(master->GetTitle(), "Master Page");
    // Sizes are given as height, then width.
    EXPECT_EQ(master->GetSize(), VPoint(792, 612));
    EXPECT_NE(master->stored.flags & OVDrawingStoredPart::kOnAllPages, 0);
    EXPECT_EQ(document->MakeMasterPage(), number);
    EXPECT_EQ(document->GetMasterPageDrawing(), number);
    // The master page is one more drawing of the document, so making it must not change which
    // drawing is the root.
    EXPECT_EQ(document->GetRootDrawing(), Top());
}

TEST_F(MasterPageTest, DefaultItemRectanglesAndJustifications)
{
    ASSERT_TRUE(prepared);
    struct Case {
        int32_t kind;
        VRect rect;
        uint16_t justification;
    };
    // The page numbers end 15 above the bottom: 792 - 15 = 777, and they are 20 high. Across, (612
    // - 150) / 2 = 231 is the left edge. The other items are stacked at the top left in steps of
    // 20, with kind 17 first and kind 16 second, so the order on the page is not that of the
    // kinds.
    const Case cases[] = {
        {14, VRect(757, 231, 777, 381), 0x12}, {15, VRect(757, 231, 777, 381), 0x12},
        {16, VRect(55, 15, 75, 150), 0x11},    {17, VRect(35, 15, 55, 150), 0x11},
        {18, VRect(75, 15, 95, 150), 0x11},    {19, VRect(95, 15, 115, 150), 0x11},
        {20, VRect(115, 15, 135, 150), 0x11},
    };
    for (const Case& c : cases) {
        VRect rect;
        EXPECT_TRUE(DefaultMasterItemRect(*Master(), c.kind, &rect)) << c.kind;
        EXPECT_EQ(rect, c.rect) << c.kind;
        EXPECT_EQ(DefaultMasterItemJustification(c.kind), c.justification) << c.kind;
    }
    VRect untouched(1, 2, 3, 4);
    // Kind 8 is not an item of the master page, so there is no default place and the caller's
    // rectangle has to stay as it was.
    EXPECT_FALSE(DefaultMasterItemRect(*Master(), 8, &untouched));
    EXPECT_EQ(untouched, VRect(1, 2, 3, 4));
    // The page numbers sit centred at the bottom of a master page of any size.
    Master()->SetSize(VPoint(400, 301));
    VRect rect;
    DefaultMasterItemRect(*Master(), 14, &rect);
    // 400 - 15 = 385 is the bottom, and (301 - 150) / 2 is 75 with the half dropped.
    EXPECT_EQ(rect, VRect(365, 75, 385, 225));
}

TEST_F(MasterPageTest, CommandRulesFollowTheViewAndTheItemsPresent)
{
    ASSERT_TRUE(prepared);
    OVDrawing* master = Master();
    CommandView onMaster(*document, master->GetNumber(), true, false);
    CommandView onChart(*document, Top(), false, false);
    CommandView onShape(*document, Top(), false, true);
    // Both values are passed to call after call, so a result can be left from an earlier one. They
    // start opposite to what the rules are expected to give where that is possible.
    bool enabled = false, checked = true;

    EXPECT_TRUE(UpdateMasterPageCommand(kCmdMasterPageLayout, &onChart, TopDrawing(), enabled, checked));
    EXPECT_TRUE(enabled);
    UpdateMasterPageCommand(kCmdMasterPageLayout, &onMaster, master, enabled, checked);
    EXPECT_FALSE(enabled);
    UpdateMasterPageCommand(kCmdMasterPageLayout, &onShape, TopDrawing(), enabled, checked);
    EXPECT_FALSE(enabled);

    UpdateMasterPageCommand(kCmdMasterPageNumber, &onMaster, master, enabled, checked);
    EXPECT_TRUE(enabled);
    // The item can be put on the page but is not there yet: enabled tells what the view allows,
    // checked tells what the page holds.
    EXPECT_FALSE(checked);
    const OVObjectId item = AddItem(14);
    UpdateMasterPageCommand(kCmdMasterPageNumber, &onMaster, master, enabled, checked);
    EXPECT_TRUE(checked);
    // The check mark belongs to one kind of item, so a page number on the page must not mark the
    // command of the printed date.
    UpdateMasterPageCommand(kCmdMasterPrinted, &onMaster, master, enabled, checked);
    EXPECT_FALSE(checked);
    UpdateMasterPageCommand(kCmdMasterPageNumber, &onChart, TopDrawing(), enabled, checked);
    EXPECT_FALSE(enabled);
    // A deleted item kept for undo is not there.
    master->SetObjectListed(false, item);
    UpdateMasterPageCommand(kCmdMasterPageNumber, &onMaster, master, enabled, checked);
    EXPECT_FALSE(checked);

    UpdateMasterPageCommand(kCmdMasterOnAllPages, &onMaster, master, enabled, checked);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(checked);
    // The mark for all pages follows the flag stored with the drawing and not any object on it.
    master->stored.flags &= uint16_t(~OVDrawingStoredPart::kOnAllPages);
    UpdateMasterPageCommand(kCmdMasterOnAllPages, &onMaster, master, enabled, checked);
    EXPECT_FALSE(checked);
    UpdateMasterPageCommand(kCmdMasterOptions, &onChart, TopDrawing(), enabled, checked);
    EXPECT_FALSE(enabled);
    // A command outside this group returns false, which lets the caller go on to other handlers.
    EXPECT_FALSE(UpdateMasterPageCommand(57607, &onMaster, master, enabled, checked));
}

TEST_F(MasterPageTest, FindObjectOfKindTakesTheFirstPassingTheFilter)
{
    ASSERT_TRUE(prepared);
    const OVObjectId hidden = AddItem(16);
    const OVObjectId first = AddItem(16);
    const OVObjectId second = AddItem(16);
    // The first of the three stays in the drawing but is no longer listed, so the two filters that
    // differ on this give different answers for the same kind.
    Master()->SetObjectListed(false, hidden);
    EXPECT_EQ(Master()->FindObjectOfKind(16, kFilterAllListed), first);
    EXPECT_EQ(Master()->FindObjectOfKind(16, kFilterEvery), hidden);
    // The selected object is the last of the three, so the search has to pass over both earlier
    // ones to find it.
    Master()->SelectObject(true, second);
    EXPECT_EQ(Master()->FindObjectOfKind(16, kFilterSelection), second);
    EXPECT_EQ(Master()->FindObjectOfKind(17, kFilterAllListed), 0);
}

TEST_F(MasterPageTest, DateAndTimeFormats)
{
    struct Case {
        int32_t format;
        std::time_t time;
        const char* text;
    };
    // Formats 7 to 12 are formats 0 to 5 followed by two spaces and the time of format 6. Hours
    // run from 12 to 11: 00:30 is 12:30 AM, and taking 3 hours and 4 minutes from 15:04 gives
    // noon, 12:00 PM.
    const Case cases[] = {
        {0, kMarch15At1504, "03/15/24"},
        {1, kMarch15At1504, "15/03/24"},
        {2, kMarch15At1504, "Mar 15, 2024"},
        {3, kMarch15At1504, "15 Mar, 2024"},
        {4, kMarch15At1504, "Fri, Mar 15, 2024"},
        {5, kMarch15At1504, "Fri, 15 Mar, 2024"},
        {6, kMarch15At1504, "03:04 PM"},
        {7, kMarch15At1504, "03/15/24  03:04 PM"},
        {8, kMarch15At1504, "15/03/24  03:04 PM"},
        {9, kMarch15At1504, "Mar 15, 2024  03:04 PM"},
        {10, kMarch15At1504, "15 Mar, 2024  03:04 PM"},
        {11, kMarch15At1504, "Fri, Mar 15, 2024  03:04 PM"},
        {12, kMarch15At1504, "Fri, 15 Mar, 2024  03:04 PM"},
        // The day keeps the space of the C library's text.
        {0, kMarch5At0905, "03/ 5/24"},
        {1, kMarch5At0905, " 5/03/24"},
        {6, kMarch5At0905, "09:05 AM"},
        {6, kMarch5At0030, "12:30 AM"},
        {6, kMarch15At1504 - 3 * 3600 - 4 * 60, "12:00 PM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMasterDateTime(c.format, c.time), c.text) << c.format << " at " << c.time;
    // A format number below the table gives an empty text instead of reading outside it.
    EXPECT_EQ(FormatMasterDateTime(-1, kMarch15At1504), "");
}

TEST_F(MasterPageTest, ItemTextsFromLabelsStylesAndTheDocument)
{
    ASSERT_TRUE(prepared);
    OVDocDefaults* defaults = document->GetDefaults();
    document->SetTitle("Plan.ov2");
    // Created, saved and current time are three different moments, so an item that reads the wrong
    // one gives a wrong text.
    document->GetHeader().created = uint32_t(kMarch5At0905);
    document->GetHeader().saved = uint32_t(kMarch5At0030);
    defaults->createdDateFormat = 0;
    defaults->modifiedDateFormat = 6;
    defaults->printedDateFormat = 2;
    TopDrawing()->SetTitle("Overview");

    const OVObjectId page = AddItem(14), ofPages = AddItem(15), file = AddItem(16), title = AddItem(17);
    const OVObjectId created = AddItem(18), modified = AddItem(19), printed = AddItem(20);
    EXPECT_EQ(Compose(2, 5, page), "Page 2");
    EXPECT_EQ(Compose(2, 5, ofPages), "Page 2 of 5");
    // With this style the plain page number also names the count, and so gives the same text as
    // kind 15.
    defaults->pageNumberStyle = 1;
    EXPECT_EQ(Compose(2, 5, page), "Page 2 of 5");
    EXPECT_EQ(Compose(2, 5, file), "Filename: Plan.ov2");
    EXPECT_EQ(Compose(2, 5, title), "Title: Overview");
    EXPECT_EQ(Compose(2, 5, created), "Created: 03/ 5/24");
    EXPECT_EQ(Compose(2, 5, modified), "Modified: 12:30 AM");
    EXPECT_EQ(Compose(2, 5, printed), "Printed: Mar 15, 2024");
    document->GetLabels().SetText(OVLabelTable::SuffixSlot(OVLabelTable::kFileName), " (file)");
    // The full path is set here, yet the item goes on showing the bare name until the style below
    // asks for the path.
    document->SetPathName("C:\\Work\\Charts\\Plan.ov2", false);
    EXPECT_EQ(Compose(1, 1, file), "Filename: Plan.ov2 (file)");
    defaults->fileNameStyle = 1;
    EXPECT_EQ(Compose(1, 1, file), "Filename: C:\\Work\\Charts\\Plan.ov2 (file)");
}

TEST_F(MasterPageTest, LongPathsAndTitleChainsComposeWhole)
{
    ASSERT_TRUE(prepared);
    OVDocDefaults* defaults = document->GetDefaults();
    defaults->fileNameStyle = 1;
    defaults->drawingTitleStyle = 1;
    const std::string folder(200, 'f');
    document->SetPathName("C:\\" + folder + "\\Plan.ov2", false);
    // The label adds 31 characters to a path of 3 + 200 + 9, so the whole text is 243 characters
    // long and has to come out uncut.
    const std::string longLabel(31, 'L');
    document->GetLabels().SetText(OVLabelTable::PrefixSlot(OVLabelTable::kFileName), longLabel.c_str());
    const OVObjectId file = AddItem(16);
    EXPECT_EQ(Compose(1, 1, file), longLabel + "C:\\" + folder + "\\Plan.ov2");

    // Three levels of 200-character titles.
    const std::string top(200, 'T'), middle(200, 'M'), lower(200, 'B');
    TopDrawing()->SetTitle(top.c_str());
    const OVObjectId symbol = Place(8, VRect(0, 0, 10, 10));
    // Each new drawing hangs on an object of the one above it, which gives a chain of three: top,
    // second, third.
    const int32_t second = document->NewDrawing(Top(), symbol, false);
    document->GetDrawing(second)->SetTitle(middle.c_str());
    const OVObjectId inner = document->GetDrawing(second)->NewObject(8);
    const int32_t third = document->NewDrawing(second, inner, false);
    document->GetDrawing(third)->SetTitle(lower.c_str());
    const OVObjectId title = AddItem(17);
    // The chain is followed upwards from the drawing being placed but written from the top down,
    // with backslashes between the titles: 3 * 200 + 2 characters after the label.
    EXPECT_EQ(Compose(1, 1, title, document->GetDrawing(third)), "Title: " + top + "\\" + middle + "\\" + lower);
    // A parent that is gone draws no title.
    document->GetDrawing(second)->stored.parentDrawing = 999;
    // One missing link makes the whole text fail: the titles below it are not shown as if they
    // were the full chain.
    EXPECT_EQ(Compose(1, 1, title, document->GetDrawing(third)), "(none)");
    // A damaged chain that runs in a circle ends where it meets itself.
    document->GetDrawing(second)->stored.parentDrawing = third;
    // The parents now run third, second, third. Each title is taken once and the walk stops on
    // meeting the third again; without that stop it would not end.
    EXPECT_EQ(Compose(1, 1, title, document->GetDrawing(third)), "Title: " + middle + "\\" + lower);
}

TEST_F(MasterPageTest, AnchorsToTheNearestEdgesOrTheCentre)
{
    struct Case {
        VRect object;
        uint32_t flags;
    };
    const VRect reference(0, 0, 792, 612);
    // Comparing the rows, 1 stands for the top, 2 for the left, 4 for the bottom and 8 for the
    // right, while 0x30 is set in all of them. No edge bit in a direction means centred that way:
    // 0x34 holds the bottom and is centred across.
    const Case cases[] = {
        {VRect(10, 10, 30, 100), 0x33},     // top left
        {VRect(380, 290, 410, 320), 0x30},  // centred both ways
        {VRect(750, 500, 780, 600), 0x3C},  // bottom right
        {VRect(757, 231, 777, 381), 0x34},  // bottom, centred across
        {VRect(380, 10, 410, 40), 0x32},    // left, centred down
    };
    for (const Case& c : cases) {
        OVObjectRecord record = {};
        record.bounds = c.object;
        // All sixteen low bits are set beforehand and the result must match exactly, so an earlier
        // anchor has to be replaced and not merely added to.
        record.elementFlags = 0xFFFF;
        ChooseMasterItemAnchor(reference, record);
        EXPECT_EQ(record.elementFlags, c.flags) << c.object.top << "," << c.object.left;
    }
}

TEST_F(MasterPageTest, PlaceholdersAreFoundBackwardsInTableOrder)
{
    ASSERT_TRUE(prepared);
    // The text has two placeholders that count and two that do not: one in the wrong letter case
    // and one without its closing bracket.
    const std::vector<uint8_t> block = StyledTextBytes("A<Page No.>/<End No.> <page no.><Doc Name", VRect(0, 0, 40, 300));
    ASSERT_FALSE(block.empty());
    // A start of -1 begins the search at the end of the text. Each call then goes on before the
    // start it found last, so the caller keeps passing the same variables until the answer is
    // false.
    int32_t start = -1, end = 0, index = -1;
    ASSERT_TRUE(GetMasterPlaceholder(block.data(), uint32_t(block.size()), &start, &end, &index));
    // "A" is character 0, "<Page No.>" takes 1 to 10, the slash is 11 and "<End No.>" takes 12 to
    // 20. The end is the position after the closing bracket, hence 21. Working backwards lets a
    // caller replace a found piece without moving those still to come.
    EXPECT_EQ(start, 12);
    EXPECT_EQ(end, 21);
    EXPECT_EQ(index, kPlaceholderEndNumber);
    ASSERT_TRUE(GetMasterPlaceholder(block.data(), uint32_t(block.size()), &start, &end, &index));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 11);
    EXPECT_EQ(index, kPlaceholderPageNumber);
    EXPECT_FALSE(GetMasterPlaceholder(block.data(), uint32_t(block.size()), &start, &end, &index));

    // A text length beyond the block holds nothing.
    std::vector<uint8_t> damaged = block;
    const int32_t huge = 0x7FFFFFF0;
    // The length of the text stands at byte 8 of the block.
    std::memcpy(damaged.data() + 8, &huge, sizeof huge);
    // The start is set back so that the refusal comes from the damaged length and not from a
    // search that had already run out.
    start = -1;
    EXPECT_FALSE(GetMasterPlaceholder(damaged.data(), uint32_t(damaged.size()), &start, &end, &index));
    // Ten bytes end in the middle of the length, so it cannot be read.
    EXPECT_FALSE(GetMasterPlaceholder(block.data(), 10, &start, &end, &index));
}

TEST_F(MasterPageTest, PlaceholderTextsComeFromThePlacementContext)
{
    ASSERT_TRUE(prepared);
    document->SetPlacementContext(3, 2, Top());
    EXPECT_EQ(MasterPlaceholderText(*document, kPlaceholderPageNumber), "3");
    // The end number is not allowed to fall below the page: on page 3 of a count of 2 it is 3, and
    // with a count of 4 it is 4.
    EXPECT_EQ(MasterPlaceholderText(*document, kPlaceholderEndNumber), "3");
    document->SetPlacementContext(3, 4, Top());
    EXPECT_EQ(MasterPlaceholderText(*document, kPlaceholderEndNumber), "4");
    TopDrawing()->SetTitle("Overview");
    EXPECT_EQ(MasterPlaceholderText(*document, kPlaceholderDrawingTitle), "Overview");
    document->GetDefaults()->printedDateFormat = 6;
    EXPECT_EQ(MasterPlaceholderText(*document, kPlaceholderPrinted), "03:04 PM");
    document->SetPlacementContext(3, 4, 999);
    EXPECT_EQ(MasterPlaceholderText(*document, kPlaceholderDrawingTitle), "");
    // Without its drawing the context gives no text at all, not even for the date, which does not
    // depend on the drawing.
    EXPECT_EQ(MasterPlaceholderText(*document, kPlaceholderPrinted), "");
    document->ClearPlacementContext();
    EXPECT_FALSE(document->IsPlacingMasterPage());
}

// ---- Placing on pages --------------------------------------------------------

TEST_F(MasterPageTest, PageNumbersOnEveryPageOfADrawingTwoPagesWide)
{
    ASSERT_TRUE(prepared);
    // 1224 is twice the page width of 612, so the drawing covers two pages side by side.
    TopDrawing()->SetSize(VPoint(792, 1224));
    const OVObjectId item = AddItem(14);
    const VRect rect = Master()->GetObject(item)->bounds;
    // The same item on the second page stands one page width further to the right.
    const VRect right(rect.top, int16_t(rect.left + 612), rect.bottom, int16_t(rect.right + 612));

    for (int style = 0; style <= 1; ++style) {
        document->GetDefaults()->pageNumberStyle = style;
        Restart(100);
        ASSERT_TRUE(OVDrawing::PlaceMasterItems(TopDrawing(), &port, nullptr, nullptr, 0));
        // Guards the comparison below: if neither surface had anything drawn on it, the two would
        // agree and the test would prove nothing.
        EXPECT_LT(surface.CountPixels(kWhitePixel), surface.Width() * surface.Height());
        DibSurface expected(1224, 792);
        if (style == 0)
            DrawExpected(expected, item, {{"Page 1", rect}, {"Page 2", right}});
        else
            DrawExpected(expected, item, {{"Page 1 of 2", rect}, {"Page 2 of 2", right}});
        EXPECT_TRUE(SameAs(expected)) << "style " << style;
    }
    // The placement context holds only while the items are drawn; if it stayed set, later drawing
    // of the document would still count as placing.
    EXPECT_FALSE(document->IsPlacingMasterPage());
}

TEST_F(MasterPageTest, WithOnAllPagesClearOtherItemsAreDrawnOnceOverTheDrawing)
{
    ASSERT_TRUE(prepared);
    TopDrawing()->SetSize(VPoint(792, 1224));
    document->SetTitle("Plan.ov2");
    const OVObjectId file = AddItem(16);
    const OVObjectId page = AddItem(14);
    Master()->stored.flags &= uint16_t(~OVDrawingStoredPart::kOnAllPages);
    Restart(100);
    ASSERT_TRUE(OVDrawing::PlaceMasterItems(TopDrawing(), &port, nullptr, nullptr, 0));
    // Drawing the page numbers on each page must not leave the flag switched on for the master
    // page.
    EXPECT_EQ(Master()->stored.flags & OVDrawingStoredPart::kOnAllPages, 0);

    // The file name keeps its distance to the drawing's top left; the page
    // numbers stay at the foot of each page.
    const VRect fileRect = Master()->GetObject(file)->bounds;
    const VRect pageRect = Master()->GetObject(page)->bounds;
    DibSurface expected(1224, 792);
    // Both calls draw onto the same surface, one for each item, since each takes its text
    // attributes from its own record.
    DrawExpected(expected, file, {{"Filename: Plan.ov2", fileRect}});
    DrawExpected(expected, page,
                 {{"Page 1", pageRect},
                  {"Page 2", VRect(pageRect.top, int16_t(pageRect.left + 612), pageRect.bottom,
                                   int16_t(pageRect.right + 612))}});
    EXPECT_TRUE(SameAs(expected));
}

TEST_F(MasterPageTest, AnchoredObjectsKeepTheirDistancesOnTilesOfAnotherSize)
{
    ASSERT_TRUE(prepared);
    OVDrawing* master = Master();
    const OVObjectId corner = master->NewObject(8);
    const OVObjectId centre = master->NewObject(8);
    for (OVObjectId id : {corner, centre}) {
        OVObjectRecord* record = master->GetObject(id);
        // Without a pen or a shadow the box fills its rectangle and nothing else, so pixels close
        // to its edges can be checked.
        record->penKind = kPortNone;
        record->fillKind = kPortColor;
        record->fillColor = VColor::FromColorRef(kRedPixel);
        record->shadowStyle = 0;
    }
    master->GetObject(corner)->bounds = VRect(752, 552, 782, 602);  // 10 from the bottom and right
    master->GetObject(centre)->bounds = VRect(386, 296, 406, 316);  // 20 x 20 in the middle
    // The drawing is 400 high and 600 wide and the page passed below is 200 by 300, so there are
    // two rows of two tiles.
    TopDrawing()->SetSize(VPoint(400, 600));
    const VPoint page(200, 300);
    Restart(100);
    ASSERT_TRUE(OVDrawing::PlaceMasterItems(TopDrawing(), &port, nullptr, &page, 0));
    // Four tiles of 300 x 200: on each, the corner box ends 10 from the
    // tile's bottom right and the centre box stays 20 x 20 in the middle.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const int top = row * 200, left = column * 300;
            // The corner box is 30 high and 50 wide, so on a tile it covers v 160 to 190 and h 240
            // to 290, and the centre box covers 90 to 110 and 140 to 160. The red points lie just
            // inside and the white ones just outside: a box scaled with the tile, or anchored to
            // the wrong edge, would miss them.
            EXPECT_EQ(At(top + 175, left + 265), kRedPixel) << row << column;
            EXPECT_EQ(At(top + 188, left + 288), kRedPixel);
            EXPECT_EQ(At(top + 192, left + 292), kWhitePixel);
            EXPECT_EQ(At(top + 155, left + 265), kWhitePixel);
            EXPECT_EQ(At(top + 175, left + 235), kWhitePixel);
            EXPECT_EQ(At(top + 100, left + 150), kRedPixel);
            EXPECT_EQ(At(top + 88, left + 138), kWhitePixel);
            EXPECT_EQ(At(top + 112, left + 162), kWhitePixel);
        }
    }
}

TEST_F(MasterPageTest, PlaceholdersReadThePageOfTheCount)
{
    ASSERT_TRUE(prepared);
    OVDrawing* master = Master();
    const VRect frame(100, 100, 140, 300);
    const OVObjectId text = master->NewObject(1);
    OVObjectRecord* record = master->GetObject(text);
    record->bounds = frame;
    record->shadowStyle = 0;
    record->penKind = kPortNone;
    record->fillKind = kPortNone;
    const int32_t textField = document->GetDataKeyField(kKeySymbolText);
    // The stored text keeps its placeholders; they are to be replaced while drawing, so the
    // comparison is made with a block that holds "3/4" from the start.
    const std::vector<uint8_t> block = StyledTextBytes("<Page No.>/<End No.>", VRect(0, 0, 40, 200), &port);
    Fields()->SetField(record->fieldsRecord, uint32_t(textField), block.data(), uint32_t(block.size()));

    TopDrawing()->SetSize(VPoint(792, 612));
    Restart(100);
    const VRect clip(0, 0, 792, 612);
    // The tile is drawn directly as page 3 of 4, numbers that the drawing's own size of one page
    // would not give.
    OVDrawing::DrawMasterItemsOnTile(&port, master, TopDrawing(), VRect(0, 0, 792, 612), clip, false, 3, 4);

    DibSurface expected(1224, 792);
    imgPort reference;
    reference.BeginDraw(expected.DC());
    const std::vector<uint8_t> plain = StyledTextBytes("3/4", VRect(0, 0, 40, 200), &reference);
    DrawStoredStyledText(&reference, frame, plain.data(), uint32_t(plain.size()));
    reference.EndDraw();
    // A RECT is left, top, right, bottom, while the frame above is top, left, bottom, right, so
    // the same area is written in another order.
    const RECT area = {100, 100, 300, 140};
    EXPECT_GT(surface.CountPixels(area, kWhitePixel), 0);
    // Fewer white pixels than the 200 by 40 of the frame means that something was drawn in it, so
    // the comparison below is not between two empty surfaces.
    EXPECT_LT(surface.CountPixels(area, kWhitePixel), 200 * 40);
    EXPECT_TRUE(SameAs(expected));
}

TEST_F(MasterPageTest, PlacingLeavesTheMasterPageAsItWas)
{
    ASSERT_TRUE(prepared);
    // 1584 by 1224 is two pages down and two across, so the items are moved to several tiles
    // before the state is compared.
    TopDrawing()->SetSize(VPoint(1584, 1224));
    AddItem(14);
    AddItem(17);
    OVDrawing* master = Master();
    const OVObjectId box = master->NewObject(8);
    master->GetObject(box)->bounds = VRect(700, 500, 780, 600);
    // The flags start at 0, so an anchor chosen for the placing and left in the record would
    // change the bytes.
    master->GetObject(box)->elementFlags = 0;
    const OVObjectId member = master->NewObject(8);
    master->GetObject(member)->bounds = VRect(10, 10, 20, 20);
    master->GetObject(member)->elementFlags = 0;
    // Collects the stored bytes of the objects, unlisted ones included, and the low byte of the
    // drawing's flags, so that a change to a rectangle, a flag or another stored value shows
    // without naming the fields.
    auto snapshot = [&] {
        std::vector<uint8_t> bytes;
        for (OVObjectId id = master->FirstObject(kFilterEvery); id != 0; id = master->NextObject(id, kFilterEvery)) {
            const auto* record = reinterpret_cast<const uint8_t*>(master->GetObject(id));
            bytes.insert(bytes.end(), record, record + kStoredObjectRecordSize);
        }
        bytes.push_back(uint8_t(master->stored.flags));
        return bytes;
    };
    // The two passes cover both ways of placing. The one with the flag set has to come first, as
    // it relies on the flag a new master page starts with.
    for (bool onAllPages : {true, false}) {
        if (!onAllPages)
            master->stored.flags &= uint16_t(~OVDrawingStoredPart::kOnAllPages);
        // The state is noted after the flag was cleared, as that change belongs to the test and
        // not to the placing.
        const std::vector<uint8_t> before = snapshot();
        Restart(50);
        ASSERT_TRUE(OVDrawing::PlaceMasterItems(TopDrawing(), &port, nullptr, nullptr, 0));
        EXPECT_EQ(snapshot(), before) << onAllPages;
    }
}

TEST_F(MasterPageTest, PagesOfSizeZeroCountOneTile)
{
    ASSERT_TRUE(prepared);
    AddItem(14);
    const OVObjectId box = Master()->NewObject(8);
    Master()->GetObject(box)->bounds = VRect(10, 10, 50, 50);
    // With the flag clear the box is placed over the drawing as a whole, which here has no extent,
    // while the page number still goes page by page.
    Master()->stored.flags &= uint16_t(~OVDrawingStoredPart::kOnAllPages);
    TopDrawing()->SetSize(VPoint(0, 0));
    // Dividing the drawing by a page of size 0 would be a division by zero, so such a page has to
    // be handled before the tiles are counted. The first call passes that size, and the second
    // leaves it to the document.
    const VPoint zero(0, 0);
    Restart(100);
    EXPECT_TRUE(OVDrawing::PlaceMasterItems(TopDrawing(), &port, nullptr, &zero, 0));
    EXPECT_TRUE(OVDrawing::PlaceMasterItems(TopDrawing(), &port, nullptr, nullptr, 0));
    EXPECT_FALSE(OVDrawing::PlaceMasterItems(nullptr, &port, nullptr, nullptr, 0));
    EXPECT_FALSE(OVDrawing::PlaceMasterItems(TopDrawing(), nullptr, nullptr, nullptr, 0));
}

TEST_F(MasterPageTest, WithoutAMasterPageNothingIsDrawn)
{
    ASSERT_TRUE(prepared);
    Restart(100);
    // Master() is not used in this test, because calling it would make the page. Having nothing to
    // place counts as success.
    EXPECT_TRUE(OVDrawing::PlaceMasterItems(TopDrawing(), &port, nullptr, nullptr, 0));
    EXPECT_EQ(surface.CountPixels(kWhitePixel), surface.Width() * surface.Height());
}

TEST_F(MasterPageTest, GroupMembersAreDrawnByTheirGroupOnly)
{
    ASSERT_TRUE(prepared);
    OVDrawing* master = Master();
    const int32_t number = master->GetNumber();
    auto box = [&](VRect rect) {
        const OVObjectId id = master->NewObject(8);
        OVObjectRecord* record = master->GetObject(id);
        record->bounds = rect;
        record->penKind = kPortNone;
        record->fillKind = kPortColor;
        record->fillColor = VColor::FromColorRef(kRedPixel);
        record->shadowStyle = 0;
        return id;
    };
    // A group in the middle of the master page with a box at its top left.
    const OVObjectId member = box(VRect(300, 200, 320, 220));
    const OVObjectId corner = box(VRect(480, 380, 500, 400));
    const OVObjectId group = master->NewObject(22);
    master->GetObject(group)->shadowStyle = 0;
    auto* groups = static_cast<GroupSymbolManager*>(document->GetSymbolManager(22));
    // The group stores its members with their rectangles, and each member names its group in its
    // own record. Both directions have to be set: the group draws from its list, and the group id
    // keeps a member from being drawn by itself as well.
    ASSERT_TRUE(groups->SetMembers(number, group, {{member, master->GetObject(member)->bounds},
                                                  {corner, master->GetObject(corner)->bounds}}));
    master->GetObject(member)->groupId = group;
    master->GetObject(corner)->groupId = group;

    TopDrawing()->SetSize(VPoint(200, 300));
    const VPoint page(200, 300);
    Restart(100);
    ASSERT_TRUE(OVDrawing::PlaceMasterItems(TopDrawing(), &port, nullptr, &page, 0));
    // The group keeps its 200 x 200 and is kept inside the 300 x 200 page,
    // centred across: its members keep their places in it.
    EXPECT_EQ(At(10, 60), kRedPixel);
    EXPECT_EQ(At(190, 240), kRedPixel);
    // Anchored by itself the member would stand near the page's centre.
    EXPECT_EQ(At(78, 103), kWhitePixel);
    EXPECT_EQ(master->GetObject(member)->bounds, VRect(300, 200, 320, 220));
    // The members were moved for the drawing only: neither a new place nor an anchor may be left
    // in their records.
    EXPECT_EQ(master->GetObject(member)->elementFlags, 0u);
}

TEST_F(MasterPageTest, AnItemWiderThanItsRectangleWidensAsItSays)
{
    ASSERT_TRUE(prepared);
    document->SetTitle("A rather long file name.ov2");
    const OVObjectId item = AddItem(16);
    OVObjectRecord* record = Master()->GetObject(item);
    const VRect rect(100, 300, 120, 320);
    record->bounds = rect;
    record->justification = 0x11;
    std::string text;
    ASSERT_TRUE(ComposeMasterItemText(1, 1, *TopDrawing(), *record, &text));
    const int width = port.MeasureTextWith(text.c_str(), int(text.size()), record->fontNumber, record->fontSize,
                                           record->textStyle, record->textColor).h;
    // The text must be much wider than the rectangle's 20, or the starting points below would lie
    // too close together to tell the cases apart.
    ASSERT_GT(width, 100);
    struct Case {
        uint32_t widening;
        int left; // where the text starts
    };
    // The value tells which part of the rectangle stays put while it grows: with 2 the left edge
    // at 300, with 8 the right edge at 320, with 0x10000 the middle at 310. The values 0 and 4
    // leave the text starting at the left edge.
    const Case cases[] = {{2, 300}, {8, 320 - width}, {0x10000, 310 - width / 2}, {0, 300}, {4, 300}};
    for (const Case& c : cases) {
        record->textWidening = c.widening;
        Restart(100);
        ASSERT_TRUE(DrawMasterItem(1, 1, *TopDrawing(), *record, &port));
        EXPECT_EQ(record->bounds, rect) << "the widening holds for the drawing only";
        DibSurface expected(1224, 792);
        // The starting point is already worked out in the row. The justification 0x11 has no
        // centring bit, so DrawExpected takes the left edge as it is and does not shift the text
        // again.
        DrawExpected(expected, item, {{text, VRect(rect.top, int16_t(c.left), rect.bottom, int16_t(c.left + width))}});
        EXPECT_TRUE(SameAs(expected)) << c.widening;
    }
}

} // namespace
