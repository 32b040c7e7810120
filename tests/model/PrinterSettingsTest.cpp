// The printable page measured from a printer's resolution and area, the
// printer blocks a document keeps, and the page a document takes from them.
#include <gtest/gtest.h>

#include "framework/ModalSeam.h"
#include "model/OVDocument.h"
#include "model/OVPrinterSettings.h"

#include <cderr.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

namespace {

// Each row gives a resolution, a printable area in dots and a print scale, then the page expected
// from them. Where a page is refused the last three numbers are zeros that nothing compares.
TEST(PrinterPage, FromResolutionAreaAndScale)
{
    struct Case {
        int resX, resY, wide, high;
        bool fit;
        int scale;
        bool ok;
        int width, height, percent;
    };
    // The percentage comes first, cut to a whole number, and the page is then measured with it. At
    // 600 dots and 100 %, 600 * 100 / 72 gives 833, and 4800 * 100 / 833 gives 576 wide. At 50 %
    // the percentage is 416 rather than 416.67, so the width is 1153 and not 1152. A change to the
    // rounding or to the order of the two divisions shows in these rows. Scales 5 and 50 are used
    // as given, while 2, 4 and 401 count as 100.
    const Case cases[] = {
        {600, 600, 4800, 6600, false, 100, true, 576, 792, 833},
        {600, 600, 4800, 6600, false, 50, true, 1153, 1586, 416},
        {600, 600, 4800, 6600, true, 50, true, 576, 792, 833},    // fitted: scale ignored
        {600, 600, 4800, 6600, false, 401, true, 576, 792, 833},  // out of range: ignored
        {600, 600, 4800, 6600, false, 4, true, 576, 792, 833},
        {300, 600, 2400, 3300, false, 100, true, 576, 793, 416},  // the smaller resolution
        {72, 72, 612, 792, false, 100, true, 612, 792, 100},
        {72, 72, 612, 792, false, 5, true, 12240, 15840, 5},
        {0, 600, 4800, 6600, false, 100, false, 0, 0, 0},         // impossible values
        {600, 600, 0, 6600, false, 100, false, 0, 0, 0},
        {1, 1, 4800, 6600, false, 100, false, 0, 0, 0},           // page beyond 16 bits
        {72, 72, 612, 792, false, 2, true, 612, 792, 100},
        // The scale is 32 bits: the largest resolution whose scale fits, and
        // the first one past it, refused rather than cut.
        {1546188226, 1546188226, INT_MAX, INT_MAX, false, 100, true, 100, 100, INT_MAX},
        {1546188227, 1546188227, INT_MAX, INT_MAX, false, 100, false, 0, 0, 0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, false, 100, false, 0, 0, 0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, false, 50, true, 144, 144, 1491308088},
    };
    for (const Case& c : cases) {
        OVPrinterPage page;
        EXPECT_EQ(OVPrinterSettings::ComputePage(c.resX, c.resY, c.wide, c.high, c.fit, c.scale, page), c.ok)
            << c.resX << "x" << c.resY << " " << c.wide << "x" << c.high << " scale " << c.scale;
        if (c.ok) {
            EXPECT_EQ(page.width, c.width);
            EXPECT_EQ(page.height, c.height);
            EXPECT_EQ(page.scale, c.percent);
        }
    }
}

// The caller owns the block and frees it. The size counts the terminating zero, so the text can be
// read back as a string, and a moveable block has an address only between GlobalLock and
// GlobalUnlock.
HGLOBAL Block(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    return block;
}

// The settings must hold handles of their own, since a caller frees its blocks after passing them
// in, as the end of this test does.
TEST(PrinterSettings, KeepsCopiesOfBothBlocksOrNeither)
{
    OVPrinterSettings settings;
    HGLOBAL mode = Block("mode");
    HGLOBAL names = Block("names");
    ASSERT_TRUE(settings.SetPrinterHandles(mode, names));
    ASSERT_NE(settings.DevMode(), nullptr);
    EXPECT_NE(settings.DevMode(), mode);
    EXPECT_NE(settings.DevNames(), names);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(settings.DevNames())), "names");
    GlobalUnlock(settings.DevNames());
    // Block allocates without GMEM_DDESHARE, so the flag found here can only have been set while
    // the copy was made.
    EXPECT_EQ(GlobalFlags(settings.DevMode()) & GMEM_DDESHARE, UINT(GMEM_DDESHARE));

    // The document's own copies are what a dialog starts from.
    PRINTDLGA dialog = {};
    EXPECT_TRUE(settings.GetPrinterDefaults(dialog));
    EXPECT_EQ(dialog.hDevMode, settings.DevMode());

    // One handle without the other is refused, whichever of the two is missing.
    EXPECT_FALSE(settings.SetPrinterHandles(mode, nullptr));
    EXPECT_FALSE(settings.SetPrinterHandles(nullptr, names));
    GlobalFree(mode);
    GlobalFree(names);
}

// A DEVNAMES block naming the display (or another driver of at most seven
// characters), with room to spare after the names.
HGLOBAL DisplayNames(size_t size = 64, WORD driverOffset = sizeof(DEVNAMES), const char* driver = "DISPLAY")
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* bytes = static_cast<char*>(GlobalLock(block));
    // A block shorter than the header is left all zeros, because writing the offsets would run
    // past its end. The six-byte case depends on this.
    if (size >= sizeof(DEVNAMES)) {
        auto* names = reinterpret_cast<DEVNAMES*>(bytes);
        names->wDriverOffset = driverOffset;
        // The header takes 8 bytes, so the driver name starts at 8, the device name at 16, and the
        // output name at 15, on the zero that ends "DISPLAY". A shorter driver name also leaves a
        // zero there.
        names->wDeviceOffset = sizeof(DEVNAMES) + 8;
        names->wOutputOffset = sizeof(DEVNAMES) + 7; // the empty end of "DISPLAY"
        // The names go in only where both fit. In a block of 12 bytes the header is filled but the
        // device offset of 16 already lies past the end.
        if (size >= sizeof(DEVNAMES) + 16) {
            // At most seven characters are copied, so the eighth byte of each name stays zero and
            // ends it.
            const size_t length = std::min<size_t>(std::strlen(driver), 7); // the block is zero-filled
            std::memcpy(bytes + sizeof(DEVNAMES), driver, length);
            std::memcpy(bytes + sizeof(DEVNAMES) + 8, driver, length);
        }
    }
    GlobalUnlock(block);
    return block;
}

// Makes a zeroed device mode whose two size fields can disagree with the real size of the block.
// The caller frees it.
HGLOBAL Mode(size_t size, WORD dmSize, WORD driverExtra)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(block));
    // Both size fields lie just before dmFields, so they are written only if the block reaches
    // that far. The 16-byte case has no room for them and stays zero.
    if (size >= offsetof(DEVMODEA, dmFields)) {
        mode->dmSize = dmSize;
        mode->dmDriverExtra = driverExtra;
    }
    GlobalUnlock(block);
    return block;
}

// Each damaged row spoils one of the two blocks and leaves the other sound, so a refusal can be
// traced to that block alone.
TEST(PrinterSettings, DamagedPrinterBlocksAreRefusedBeforeTheSystemReadsThem)
{
    const WORD full = sizeof(DEVMODEA);
    struct Case {
        const char* name;
        HGLOBAL names;
        HGLOBAL mode;
        bool measured;
    };
    const Case cases[] = {
        {"sound blocks", DisplayNames(), Mode(full, full, 0), true},
        {"names shorter than their header", DisplayNames(6), Mode(full, full, 0), false},
        {"a name outside the block", DisplayNames(64, 200), Mode(full, full, 0), false},
        {"a name without its end", DisplayNames(sizeof(DEVNAMES) + 4), Mode(full, full, 0), false},
        {"mode shorter than its sizes", DisplayNames(), Mode(16, 0, 0), false},
        {"mode size below its header", DisplayNames(), Mode(full, 20, 0), false},
        {"mode size past the block", DisplayNames(), Mode(full, 4000, 0), false},
        {"driver part past the block", DisplayNames(), Mode(full, full, 4000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OVPrinterSettings settings;
        // Damaged blocks are still accepted and copied here. The refusal comes later, when
        // MeasurePrinter is about to use them.
        ASSERT_TRUE(settings.SetPrinterHandles(c.mode, c.names));
        OVPrinterPage page;
        EXPECT_EQ(settings.MeasurePrinter(page), c.measured);
        if (c.measured) {
            EXPECT_GT(page.width, 0);
            EXPECT_GT(page.scale, 0);
        }
        // The table made these blocks and the settings hold copies, so they can be freed while the
        // settings still exist.
        GlobalFree(c.names);
        GlobalFree(c.mode);
    }
}

// The handler stands in for the system's print dialog. It fails with an error code, and the reset
// must still bring the fields back to their defaults.
TEST(PrinterSettings, ResetWithoutAPrinterKeepsDefaultsQuietly)
{
    // The system answers that there is no default printer.
    int asked = 0;
    auto previous = ModalSeam::SetPrintDialogHandler([&](PRINTDLGA& dialog) {
        ++asked;
        // The reset may ask for the default printer but must not show a dialog, which is what
        // PD_RETURNDEFAULT asks of the system.
        EXPECT_TRUE(dialog.Flags & PD_RETURNDEFAULT);
        ModalSeam::SetLastPrintDialogError(PDERR_NODEFAULTPRN);
        return FALSE;
    });
    OVPrinterSettings settings;
    // These start away from the values expected after the reset, so a field the reset forgets will
    // show.
    settings.printScale = 50;
    settings.fitToPage = 1;
    settings.printOption = 3;
    settings.printOption2 = 7;
    settings.cachedWidth = 10;
    settings.ResetPrinterSettings();
    EXPECT_GE(asked, 1);
    EXPECT_EQ(settings.printScale, 100);
    EXPECT_EQ(settings.fitToPage, 0);
    EXPECT_EQ(settings.printOption, 0);
    EXPECT_EQ(settings.printOption2, 1);
    EXPECT_EQ(settings.cachedWidth, 0);
    // With no printer found there are no blocks to keep, and measuring has to fail rather than
    // answer a page.
    EXPECT_EQ(settings.DevMode(), nullptr);
    OVPrinterPage page;
    EXPECT_FALSE(settings.MeasurePrinter(page));
    // The handler refers to the local counter, so it has to be replaced before the test returns.
    ModalSeam::SetPrintDialogHandler(previous);
}

// Runs the same steps with a driver that can be opened and with one that can't. The first must
// give the measured page, the second the Letter page with reset settings.
TEST(PrinterPage, DocumentMeasuresItsPrinterOnceAndFallsBackToLetter)
{
    auto previous = ModalSeam::SetPrintDialogHandler([](PRINTDLGA&) {
        ModalSeam::SetLastPrintDialogError(PDERR_NODEFAULTPRN); // no printer of the application's
        return FALSE;
    });
    // What the display measures as a printer at half scale.
    HDC display = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    OVPrinterPage expected;
    // The expected page comes from the display of the machine running the test, so no fixed
    // numbers are written for it.
    ASSERT_TRUE(OVPrinterSettings::ComputePage(GetDeviceCaps(display, LOGPIXELSX), GetDeviceCaps(display, LOGPIXELSY),
                                               GetDeviceCaps(display, HORZRES), GetDeviceCaps(display, VERTRES), false,
                                               50, expected));
    DeleteDC(display);

    const WORD full = sizeof(DEVMODEA);
    for (const char* driver : {"DISPLAY", "NOSUCH"}) {
        SCOPED_TRACE(driver);
        const bool reachable = std::strcmp(driver, "DISPLAY") == 0;
        OVDocument document(false);
        ASSERT_TRUE(document.PrepareDocument(true));
        HGLOBAL names = DisplayNames(64, sizeof(DEVNAMES), driver), mode = Mode(full, full, 0);
        ASSERT_TRUE(document.SetPrinterHandles(mode, names));
        // The document has copied both blocks, so these can go before anything is measured.
        GlobalFree(names);
        GlobalFree(mode);
        // Half scale is set before the first measurement. It shapes the page of the reachable
        // driver, and for the other one it makes the reset back to 100 visible.
        document.GetPrinterSettings().printScale = 50;

        VPoint size;
        document.GetPrinterPageSize(size);
        if (reachable) {
            // A VPoint takes the vertical value first, so the height comes before the width.
            // Letter is therefore (792, 612).
            EXPECT_EQ(size, VPoint(int16_t(expected.height), int16_t(expected.width)));
            EXPECT_EQ(document.GetPrinterScale(), expected.scale);
            // Cached: a changed scale takes effect only once the caches are cleared.
            document.GetPrinterSettings().printScale = 100;
            VPoint again;
            document.GetPrinterPageSize(again);
            EXPECT_EQ(again, size);
            document.ClearPrinterCaches();
            // The scale was set to 100 above, so a fresh measurement must differ from the one
            // expected at 50.
            EXPECT_NE(document.GetPrinterScale(), expected.scale);
        } else {
            // Unreachable: Letter at 100 %, the settings reset once, the page refreshed.
            EXPECT_EQ(size, VPoint(792, 612));
            EXPECT_EQ(document.GetPrinterSettings().printScale, 100);
            EXPECT_EQ(document.GetPrinterScale(), 100);
            EXPECT_EQ(document.GetPageSize(), VPoint(792, 612));
            EXPECT_EQ(document.GetPageScale(), 100);
        }
    }
    ModalSeam::SetPrintDialogHandler(previous);
}

} // namespace
