// Batched repaints: the first objects of a batch still repaint one by one,
// the rest as one rectangle when the batch closes; other drawings and
// drawings without windows are not touched.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "model/OVDocDefaults.h"
#include "model/OVRedrawBatch.h"

namespace {

// Records the repaint rectangles beside what RecordingWindow already keeps. A call without a
// rectangle is stored as a default VRect, so it still counts in the checks for none or one.
class RectWindow : public RecordingWindow {
public:
    void InvalidateDocRect(const VRect* rect) override { rects.push_back(rect ? *rect : VRect()); }
    std::vector<VRect> rects;
};

class RedrawBatchTest : public ::testing::Test, public DrawingFixture {
protected:
    void SetUp() override
    {
        // The fixture prepares its document while it is constructed, and an assertion can stop the
        // test only from here on.
        ASSERT_TRUE(prepared);
        document->GetDefaults()->askDrawingTitle = 0;
    }
    // Objects in a row, object i at left 10 i and top 5 i.
    std::vector<OVObjectId> Row(OVDrawing* drawing, int count)
    {
        // The numbers are kept rather than the records, and a record is looked up right after its
        // object is made. The known steps let the tests work out the united rectangle by hand.
        std::vector<OVObjectId> ids;
        for (int i = 0; i < count; ++i) {
            ids.push_back(drawing->NewObject(1));
            drawing->GetObject(ids.back())->bounds =
                VRect(int16_t(5 * i), int16_t(10 * i), int16_t(5 * i + 20), int16_t(10 * i + 30));
        }
        return ids;
    }
};

TEST_F(RedrawBatchTest, ObjectsPastTheFirstFewRepaintAsOneRectangleWhenTheBatchCloses)
{
    OVDrawing* top = Top();
    RectWindow window;
    ASSERT_TRUE(window.AttachTo(top));
    // Eight more than are passed on, so both ways of repainting occur in the same batch.
    const int count = int(OVRedrawBatch::kPassedOn) + 8;
    const std::vector<OVObjectId> ids = Row(top, count);
    {
        // The batch lasts for this block, and leaving the block closes it. The repaint of the
        // gathered objects comes at that moment.
        OVRedrawBatch batch(top);
        for (OVObjectId id : ids)
            top->RedrawObject(id);
        // An unknown number must neither reach the window nor widen the rectangle checked below.
        top->RedrawObject(987654); // no such object: nothing to gather
        EXPECT_TRUE(window.rects.empty()) << "nothing gathered reaches the window before the batch closes";
    }
    const std::vector<OVObjectId> passed(ids.begin(), ids.begin() + OVRedrawBatch::kPassedOn);
    EXPECT_EQ(passed, window.invalidated);
    // The gathered objects are 32 to 39: tops 160 to 195 + 20, lefts 320 to 390 + 30.
    ASSERT_EQ(1u, window.rects.size());
    EXPECT_EQ(VRect(160, 320, 215, 420), window.rects[0]);

    // Closed, the drawing repaints one by one again.
    window.invalidated.clear();
    top->RedrawObject(ids.back());
    EXPECT_EQ(std::vector<OVObjectId>{ids.back()}, window.invalidated);
    // The count is still the one from the batch, so the single repaint did not arrive as a
    // rectangle as well.
    EXPECT_EQ(1u, window.rects.size());
}

// Changing the selection or the listing also leads to repaints, and these have to follow the batch
// while the change to the objects themselves takes effect at once.
TEST_F(RedrawBatchTest, SelectingAndListingPastTheFirstFewRepaintWithTheBatch)
{
    OVDrawing* top = Top();
    RectWindow window;
    ASSERT_TRUE(window.AttachTo(top));
    const int count = int(OVRedrawBatch::kPassedOn) + 8;
    const std::vector<OVObjectId> ids = Row(top, count);
    const std::vector<OVObjectId> passed(ids.begin(), ids.begin() + OVRedrawBatch::kPassedOn);
    {
        OVRedrawBatch batch(top);
        for (OVObjectId id : ids)
            ASSERT_TRUE(top->SelectObject(true, id));
        // Selecting has already marked the summary, so the mark is cleared here. Only the
        // deselection on the next line can set it again.
        top->summaryStale = 0;
        top->SelectObject(false, ids.back());
        EXPECT_TRUE(window.rects.empty());
    }
    EXPECT_EQ(passed, window.drawnNow) << "the first few have their handles drawn at once";
    for (OVObjectId id : ids)
        EXPECT_EQ(top->IsSelected(id), id != ids.back());
    EXPECT_EQ(top->summaryStale, 1) << "the selection changed";
    ASSERT_EQ(1u, window.rects.size());
    EXPECT_EQ(VRect(160, 320, 215, 420), window.rects[0]) << "the bounds of the gathered ones";

    window.rects.clear();
    {
        // A new batch counts from the start: the same first objects are passed on again, and the
        // rest make one more rectangle.
        OVRedrawBatch batch(top);
        for (OVObjectId id : ids)
            top->SetObjectListed(false, id);
    }
    std::vector<OVObjectId> unlisted;
    // The recording window notes an object taken off the list as its negative number.
    for (OVObjectId id : passed)
        unlisted.push_back(-id);
    EXPECT_EQ(unlisted, window.listedChanges);
    EXPECT_EQ(1u, window.rects.size());
    for (OVObjectId id : ids)
        EXPECT_FALSE(top->GetObject(id)->IsListed());
}

TEST_F(RedrawBatchTest, ABatchGathersOnlyForItsOwnDrawing)
{
    OVDrawing* top = Top();
    const int32_t lowerNumber = document->NewDrawing(0, 0, false);
    ASSERT_NE(0, lowerNumber);
    OVDrawing* lower = document->GetDrawing(lowerNumber);
    top = Top(); // the drawing table may have moved
    RectWindow topWindow, lowerWindow;
    ASSERT_TRUE(topWindow.AttachTo(top));
    ASSERT_TRUE(lowerWindow.AttachTo(lower));
    const int count = int(OVRedrawBatch::kPassedOn) + 4;
    // Both rows have the same count, so the two windows differ only because one drawing has a
    // batch and the other has none.
    const std::vector<OVObjectId> upper = Row(top, count), below = Row(lower, count);
    {
        OVRedrawBatch outer(top);
        // The inner batch is opened last and must not switch off the outer one, which still has to
        // gather for the upper drawing.
        OVRedrawBatch inner(nullptr); // a batch for no drawing gathers nothing
        for (int i = 0; i < count; ++i) {
            top->RedrawObject(upper[size_t(i)]);
            lower->RedrawObject(below[size_t(i)]);
        }
    }
    // The lower drawing repaints all its objects singly and in order, even past the number at
    // which a batch would start to gather.
    EXPECT_EQ(below, lowerWindow.invalidated);
    EXPECT_TRUE(lowerWindow.rects.empty());
    EXPECT_EQ(size_t(OVRedrawBatch::kPassedOn), topWindow.invalidated.size());
    EXPECT_EQ(1u, topWindow.rects.size());
}

} // namespace
