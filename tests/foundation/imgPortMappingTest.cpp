// The port's coordinate mapping: scaling, origin offset, quarter and half
// turns, mirroring, region recording and printer scaling.
#include <gtest/gtest.h>

#include "foundation/imgPort.h"
#include "support/DibSurface.h"

namespace {

// RECT has no operator==, so the fields are compared by hand. In the checks below, a RECT lists
// left, top, right, bottom, while a VRect lists top, left, bottom, right.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST(imgPortScaling, PenWidthsNeverDropBelowOneButCoordinatesDo)
{
    struct Case { int32_t value; int percent; int32_t width; int16_t coordinate; };
    // Both scalings cut the fraction toward zero: 3 at 150 is 4.5 and gives 4. A width that is not
    // zero is then raised to at least 1, so 5 at 10 gives 1 and even -15 at 10 gives 1, while 0
    // stays 0. A coordinate may fall to 0 or stay negative, and it is held at INT16_MAX where a
    // width goes on to 120000.
    const Case cases[] = {
        {1, 150, 1, 1}, {3, 150, 4, 4}, {5, 10, 1, 0}, {0, 100, 0, 0},
        {7, 100, 7, 7}, {20, 50, 10, 10}, {-15, 10, 1, -1}, {30000, 400, 120000, INT16_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.width, imgPort::ScaleByPercent(c.value, c.percent)) << c.value << " at " << c.percent;
        // The short overload takes an int16_t, so a value outside that range would be changed by
        // the cast before it was scaled.
        if (c.value >= INT16_MIN && c.value <= INT16_MAX) {
            EXPECT_EQ(c.coordinate, imgPort::ScaleShortByPercent(int16_t(c.value), c.percent))
                << c.value << " at " << c.percent;
        }
    }
}

TEST(imgPortMapping, ZoomAndOriginOffsetApplyToEveryCoordinate)
{
    imgPort port;
    // Mapping is plain arithmetic on the port's state, so these checks run without a device
    // context.
    port.BeginDraw(nullptr);
    port.SetZoom(150);
    EXPECT_TRUE(SameRect(RECT{15, 15, 30, 30}, port.MapRect(VRect(10, 10, 20, 20))));

    // The offset is in document units and is added before the zoom: (110 - 100) * 1.5 and (210 -
    // 200) * 1.5 both give 15. Scaling first would give 165 - 100 = 65 for the vertical value.
    port.SetOriginOffset(VPoint(-100, -200)); // a second printed page
    POINT point = port.MapPoint(VPoint(110, 210));
    EXPECT_EQ(15, point.x);
    EXPECT_EQ(15, point.y);
    EXPECT_TRUE(SameRect(RECT{30, 0, 45, 15}, port.MapRect(VRect(100, 220, 110, 230))));
    // The offset still applies under an explicit percent: left is 220 - 200 = 20, now left
    // unscaled.
    EXPECT_TRUE(SameRect(RECT{20, 0, 30, 10}, port.MapRect(VRect(100, 220, 110, 230), 100)))
        << "an explicit percent replaces the zoom";

    // Large charts at high zoom map beyond 16 bits without wrapping.
    port.SetOriginOffset(VPoint());
    port.SetZoom(400);
    point = port.MapPoint(VPoint(30000, 20000));
    EXPECT_EQ(80000, point.x);
    EXPECT_EQ(120000, point.y);
}

TEST(imgPortMapping, RotateFlipPointTurnsClockwiseThenHalfThenMirrors)
{
    struct Case { uint16_t flags; VPoint expected; };
    // Flag 1 is a quarter turn, 2 a half turn and 4 a left-right mirror, and they add up. Flags 5
    // pins the order: the point right of the centre turns to below it, where the mirror changes
    // nothing, giving (10, 0). Mirroring first would end at (-10, 0).
    const Case cases[] = {
        {0, VPoint(0, 10)}, {1, VPoint(10, 0)}, {2, VPoint(0, -10)}, {3, VPoint(-10, 0)},
        {4, VPoint(0, -10)}, {5, VPoint(10, 0)}, {6, VPoint(0, 10)},
    };
    for (const Case& c : cases) {
        VPoint point(0, 10);
        imgPort::RotateFlipPoint(point, c.flags, VPoint(0, 0));
        EXPECT_EQ(c.expected, point) << "flags " << c.flags;

        // The same point as above in x, y order, so the POINT overload must agree with the VPoint
        // one.
        POINT device = {10, 0};
        imgPort::RotateFlipPoint(device, c.flags, POINT{0, 0});
        EXPECT_EQ(c.expected.h, device.x) << "flags " << c.flags;
        EXPECT_EQ(c.expected.v, device.y) << "flags " << c.flags;
    }
}

TEST(imgPortMapping, RotateFlipRectFollowsItsCornersAndNormalises)
{
    struct Case { uint16_t flags; VPoint centre; VRect rect; VRect expected; };
    // Worked example for the quarter turn about (50, 50): the corner (40, 30) lies at (-10, -20)
    // from the centre, and a turn takes (v, h) to (h, -v), here (-20, 10), which is (30, 60). The
    // opposite corner (60, 40) lands on (40, 40), so the sorted box is (30, 40, 40, 60).
    const Case cases[] = {
        {1, VPoint(0, 0), VRect(0, 0, 10, 20), VRect(0, -10, 20, 0)},
        {2, VPoint(0, 0), VRect(0, 0, 10, 20), VRect(-10, -20, 0, 0)},
        {4, VPoint(0, 0), VRect(0, 0, 10, 20), VRect(0, -20, 10, 0)},
        {3, VPoint(0, 0), VRect(0, 0, 10, 20), VRect(-20, 0, 0, 10)},
        {1, VPoint(50, 50), VRect(40, 30, 60, 40), VRect(30, 40, 40, 60)},
        {0, VPoint(50, 50), VRect(40, 30, 60, 40), VRect(40, 30, 60, 40)},
    };
    for (const Case& c : cases) {
        // The turned rectangle is the box of the turned corners.
        VPoint a = c.rect.TopLeft(), b = c.rect.BottomRight();
        imgPort::RotateFlipPoint(a, c.flags, c.centre);
        imgPort::RotateFlipPoint(b, c.flags, c.centre);
        // Two opposite corners are enough because these turns keep the edges parallel to the axes.
        // They may swap sides, so minimum and maximum put them back in order.
        VRect corners(std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h));
        EXPECT_EQ(c.expected, corners) << "flags " << c.flags;

        VRect rect = c.rect;
        imgPort::RotateFlipRect(rect, c.flags, c.centre);
        EXPECT_EQ(c.expected, rect) << "flags " << c.flags;

        RECT device = c.rect.ToRECT();
        imgPort::RotateFlipRect(device, c.flags, c.centre.ToPOINT());
        EXPECT_EQ(c.expected, VRect::FromRECT(device)) << "flags " << c.flags;
    }

    // Four quarter turns, two half turns and two mirrors each come back.
    for (uint16_t flags : {1, 2, 4}) {
        // The centre is not the middle of the rectangle, so a shift of even one unit per turn
        // would add up and show.
        VRect rect(3, -7, 21, 40);
        for (int i = 0; i < (flags == 1 ? 4 : 2); ++i)
            imgPort::RotateFlipRect(rect, flags, VPoint(5, 9));
        EXPECT_EQ(VRect(3, -7, 21, 40), rect) << "flags " << flags;
    }
}

TEST(imgPortMapping, RotationCentreIsMappedWithTheZoomAndKeptInDocumentUnits)
{
    imgPort port;
    port.BeginDraw(nullptr);
    port.SetZoom(200);
    port.SetRotation(imgPort::kQuarterTurn, VPoint(50, 50));
    VPoint centre;
    EXPECT_EQ(imgPort::kQuarterTurn, port.GetRotation(&centre));
    EXPECT_EQ(VPoint(50, 50), centre);
    EXPECT_EQ(100, port.DeviceRotationCentre().x);
    EXPECT_EQ(100, port.DeviceRotationCentre().y);
    // (40, 30, 60, 40) at zoom 200 is (80, 60, 120, 80); turned about (100, 100).
    EXPECT_TRUE(SameRect(RECT{80, 60, 120, 80}, port.MapRect(VRect(40, 30, 60, 40))));
    // MapPoint and MapRect both scale first and turn afterwards, about the centre in device units.
    POINT point = port.MapPoint(VPoint(40, 30)); // device (60, 80) turns to (120, 60)
    EXPECT_EQ(120, point.x);
    EXPECT_EQ(60, point.y);

    port.SetRotation(0, VPoint());
    EXPECT_EQ(0, port.GetRotation());
    EXPECT_TRUE(SameRect(RECT{60, 80, 80, 120}, port.MapRect(VRect(40, 30, 60, 40))));
}

TEST(imgPortRegion, AnswersItsCodesAndHandsBackTheUnion)
{
    imgPort port;
    port.BeginDraw(nullptr);
    HRGN region = nullptr;
    EXPECT_EQ(imgPort::kRegionNotOpen, port.CloseRegion(&region));
    EXPECT_EQ(imgPort::kRegionOk, port.OpenRegion());
    EXPECT_EQ(imgPort::kRegionAlreadyOpen, port.OpenRegion());
    // Closing without shapes reports it and keeps the recording open, which is why the shapes
    // below need no second OpenRegion.
    EXPECT_EQ(imgPort::kRegionEmpty, port.CloseRegion(&region));
    EXPECT_TRUE(port.IsRecordingRegion()) << "an empty close stops nothing";
    EXPECT_EQ(nullptr, region);

    // No handle to these two regions is kept here, so the test leaves their release to the port.
    // The joined region from CloseRegion is the caller's to delete.
    port.RecordShape(::CreateRectRgn(0, 0, 10, 10));
    port.RecordShape(::CreateRectRgn(20, 0, 30, 10));
    ASSERT_EQ(imgPort::kRegionOk, port.CloseRegion(&region));
    EXPECT_FALSE(port.IsRecordingRegion());
    ASSERT_NE(nullptr, region);
    EXPECT_TRUE(::PtInRegion(region, 5, 5));
    EXPECT_TRUE(::PtInRegion(region, 25, 5));
    // The gap between the two shapes stays outside, so the result is their true union and not the
    // box around both.
    EXPECT_FALSE(::PtInRegion(region, 15, 5));
    ::DeleteObject(region);
    EXPECT_EQ(imgPort::kRegionNotOpen, port.CloseRegion(&region));

    // A new recording starts empty.
    EXPECT_EQ(imgPort::kRegionOk, port.OpenRegion());
    EXPECT_EQ(imgPort::kRegionEmpty, port.CloseRegion(&region));
}

TEST(imgPortPrinting, EqualResolutionsBecomeTheZoomOthersMapIsotropically)
{
    DibSurface surface(8, 8);
    struct Case { int dpiX, dpiY; uint16_t zoom; int mapMode; };
    // With equal resolutions the zoom is dpi * 100 / 72, cut to a whole number: 300 gives 416 and
    // 600 gives 833. Unequal ones, and a resolution of 0 even when both agree, leave the zoom at
    // 100 and scale through the map mode.
    const Case cases[] = {
        {300, 300, 416, MM_TEXT}, {600, 600, 833, MM_TEXT}, {72, 72, 100, MM_TEXT},
        {300, 600, 100, MM_ISOTROPIC}, {0, 0, 100, MM_ISOTROPIC},
    };
    for (const Case& c : cases) {
        ::SetMapMode(surface.DC(), MM_TEXT);
        imgPort port;
        port.BeginDraw(surface.DC());
        imgPort::DeviceMetrics metrics;
        metrics.dpiX = c.dpiX;
        metrics.dpiY = c.dpiY;
        metrics.pageWidthMM = 216; // a letter page
        metrics.pageWidthPixels = 2550;
        metrics.pageHeightPixels = 6600;
        port.SetUpPrinterScaling(metrics);
        EXPECT_EQ(c.zoom, port.Zoom()) << c.dpiX << " by " << c.dpiY;
        EXPECT_EQ(c.mapMode, ::GetMapMode(surface.DC())) << c.dpiX << " by " << c.dpiY;
        if (c.mapMode == MM_ISOTROPIC) {
            SIZE window;
            ::GetWindowExtEx(surface.DC(), &window);
            EXPECT_EQ(612, window.cx) << "216 mm is 612 units of 1/72 inch";
            // One document unit across the page width: 612 units fill 2550 pixels.
            POINT corner = {612, 0};
            ::LPtoDP(surface.DC(), &corner, 1);
            // An isotropic mode lets GDI shrink one viewport axis to keep units square. Exactly
            // 2550 shows that the width was not the one shrunk.
            EXPECT_EQ(2550, corner.x);
        }
        port.EndDraw();
    }
}

TEST(imgPortPrinting, BeginDrawForPrintingReadsTheContextsResolution)
{
    DibSurface surface(8, 8);
    imgPort port;
    port.BeginDraw(surface.DC(), nullptr, true, 0);
    EXPECT_TRUE(port.IsPrinting());
    EXPECT_FALSE(port.IsOnScreen());
    int dpi = ::GetDeviceCaps(surface.DC(), LOGPIXELSX);
    // Unequal resolutions would take the isotropic path, where this formula does not hold. At 96
    // dpi the zoom is 9600 / 72, cut to 133.
    if (dpi == ::GetDeviceCaps(surface.DC(), LOGPIXELSY)) {
        EXPECT_EQ(dpi * 100 / 72, port.Zoom());
    }
    port.EndDraw();

    // The same port and context begin again with the printing flag off, so the printer zoom must
    // not carry over.
    port.BeginDraw(surface.DC(), nullptr, false, 0);
    EXPECT_EQ(100, port.Zoom());
    EXPECT_TRUE(port.IsOnScreen());
    port.EndDraw();
}
