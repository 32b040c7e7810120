// The chart view draws objects through the document's own symbol managers.
#include "ChartViewFixture.h"

namespace {

// The flag is cleared in the constructor because the fixture's SetUp reads it when it chooses
// between recording and real managers.
class ChartRealManagers : public ChartViewTest {
protected:
    ChartRealManagers() { recording = false; }
};

TEST_F(ChartRealManagers, APlainSymbolAppearsInItsFillColour)
{
    ASSERT_TRUE(NewView());
    OVDocDefaults* defaults = Document()->GetDefaults();
    defaults->gridVisible = 0;
    defaults->pageBreaksShown = 0;
    const OVObjectId id = AddObject(8, VRect(20, 30, 80, 130));
    ASSERT_NE(id, 0);
    OVObjectRecord* record = Drawing()->GetObject(id);
    record->fillColor = VColor::FromColorRef(RGB(0, 0, 255));
    record->fillKind = 3;
    ASSERT_TRUE(Document()->GetSymbolManager(8));
    DibSurface surface(200, 200);
    Paint(surface);
    // The centre of the object: VRect takes top, left, bottom, right, so it spans x 30 to 130 and
    // y 20 to 80.
    EXPECT_EQ(surface.Pixel(80, 50), RGB(0, 0, 255));
    EXPECT_EQ(surface.Pixel(150, 150), RGB(255, 255, 255));
}

} // namespace
