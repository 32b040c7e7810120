// Turning and mirroring an object: the stored rectangle follows the port's
// rotation, and the orientation bits keep every point of the shape where the
// turn puts it, mirrored or not.
#include <gtest/gtest.h>

#include "SymbolTestSupport.h"
#include "foundation/imgPort.h"

namespace {

class SymbolRotateTest : public ::testing::Test, public SymbolFixture {
protected:
    void SetUp() override { ASSERT_TRUE(prepared); }
};

// Where a point of the object's unturned shape (an offset from its top-left
// corner) lands on the drawing, as oriented drawing places it: the shape
// fills the stored rectangle turned back to its own extents when the quarter
// turns are odd, and is then turned and mirrored about the centre.
VPoint PlacedPoint(const VRect& stored, uint32_t bits, VPoint offset)
{
    const VPoint centre(int16_t((stored.top + stored.bottom) / 2), int16_t((stored.left + stored.right) / 2));
    VRect unturned = stored;
    if (bits & 1)
        imgPort::RotateFlipRect(unturned, imgPort::kQuarterTurn, centre);
    VPoint point(int16_t(unturned.top + offset.v), int16_t(unturned.left + offset.h));
    imgPort::RotateFlipPoint(point, uint16_t(bits & 7), centre);
    return point;
}

TEST_F(SymbolRotateTest, EveryShapePointGoesWhereTheTurnTakesIt)
{
    // A half-oval top, 60 wide and 40 high: its points tell every
    // orientation apart.
    const VRect start(10, 20, 50, 80);
    const VPoint pivot(100, 200);
    const VPoint shapePoints[] = {VPoint(0, 0), VPoint(0, 60), VPoint(40, 0), VPoint(7, 13)};
    for (uint32_t oldBits = 0; oldBits < 8; ++oldBits) {
        for (uint16_t flags = 1; flags <= 7; ++flags) {
            SCOPED_TRACE(testing::Message() << "bits " << oldBits << " flags " << flags);
            const OVObjectId id = Place(26, start);
            Record(id)->flags = oldBits | OVObjectRecord::kLocked;
            VRect expectedRect = start;
            imgPort::RotateFlipRect(expectedRect, flags, pivot);

            ASSERT_TRUE(Base()->Rotate(Top(), id, pivot, flags));
            EXPECT_EQ(Record(id)->bounds, expectedRect);
            const uint32_t newBits = Record(id)->flags;
            EXPECT_TRUE(newBits & OVObjectRecord::kLocked);
            EXPECT_EQ(newBits & ~uint32_t(0x0F), 0u);
            for (VPoint offset : shapePoints) {
                VPoint turned = PlacedPoint(start, oldBits, offset);
                imgPort::RotateFlipPoint(turned, flags, pivot);
                EXPECT_EQ(PlacedPoint(Record(id)->bounds, newBits, offset), turned)
                    << "point " << offset.v << "," << offset.h;
            }
        }
    }
}

TEST_F(SymbolRotateTest, OrientationBitsOfSomeTurns)
{
    struct Case {
        const char* name;
        uint32_t bits;
        std::vector<uint16_t> turns;
        uint32_t expected;
    };
    const Case cases[] = {
        {"four quarter turns come back", 0, {1, 1, 1, 1}, 0},
        {"three quarter turns", 0, {1, 1, 1}, 3},
        {"mirroring a mirrored object clears the bit", 4, {4}, 0},
        {"a quarter turn of a mirrored object", 4, {1}, 4 | 3},
        {"a half turn of a mirrored object", 4 | 1, {2}, 4 | 3},
        {"turn and mirror of a turned object", 1, {5}, 4 | 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OVObjectId id = Place(8, VRect(0, 0, 20, 20));
        Record(id)->flags = c.bits;
        for (uint16_t flags : c.turns)
            ASSERT_TRUE(Base()->Rotate(Top(), id, VPoint(10, 10), flags));
        EXPECT_EQ(Record(id)->flags, c.expected);
    }
}

// A manager whose objects refuse every new rectangle.
class RefusingManager : public SymbolManager {
public:
    bool SetRect(int32_t, OVObjectId, const VRect&, bool) override { return false; }
};

TEST(SymbolRotateRefused, BitsStayWhenTheNewRectangleIsRefused)
{
    OVDocument::SymbolManagerHooks hooks;
    hooks.make = [](OVDocument& document, SymbolManager* slots[kManagerSlotCount]) {
        if (!MakeDocumentManagers(document, slots))
            return false;
        slots[kCustomManagerSlot]->Release();
        slots[kCustomManagerSlot] = new RefusingManager;
        return slots[kCustomManagerSlot]->AttachDocument(&document);
    };
    hooks.destroy = ReleaseDocumentManager;
    OVDocument::SetSymbolManagerHooks(hooks);
    {
        OVDocument document(false);
        ASSERT_TRUE(document.PrepareDocument(true) && document.CreateFieldsDatabase());
        OVDrawing* top = document.GetDrawing(document.GetRootDrawing());
        const OVObjectId shape = top->NewObject(300);
        top->GetObject(shape)->bounds = VRect(0, 0, 20, 40);
        top->GetObject(shape)->flags = 4 | 1;
        // Asked of the base manager, the turn still goes through the shape's own.
        EXPECT_FALSE(document.GetSymbolManager(1)->Rotate(document.GetRootDrawing(), shape, VPoint(0, 0), 1));
        EXPECT_EQ(top->GetObject(shape)->flags, 4u | 1u);
        EXPECT_EQ(top->GetObject(shape)->bounds, VRect(0, 0, 20, 40));
    }
    OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks());
}

} // namespace
