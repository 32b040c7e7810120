// A document's printer settings: print scale and options, its own copies of
// the printer's DEVMODE and DEVNAMES blocks, and the printable page measured
// from the printer, cached until the settings change.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <cstdint>

// The printable page of a printer, in points, and the scale (percent of
// printer pixels per point) that maps it.
struct OVPrinterPage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t scale = 0;
};

// What a printer's information context says of its page.
struct OVPrinterCaps {
    int resolutionX = 0;
    int resolutionY = 0;
    int pixelsWide = 0;
    int pixelsHigh = 0;
};

class OVPrinterSettings {
public:
    // Asks the printer the blocks name (through the print device) for its
    // resolution and printable area. The blocks may come from a file and
    // are checked before the system reads them. kBadBlocks when they do not
    // pass, kNoContext when no information context can be made.
    enum QueryResult { kBadBlocks, kNoContext, kQueried };
    static QueryResult QueryPrinter(HGLOBAL devNames, HGLOBAL devMode, OVPrinterCaps& caps);

    OVPrinterSettings() = default;
    ~OVPrinterSettings();
    OVPrinterSettings(const OVPrinterSettings&) = delete;
    OVPrinterSettings& operator=(const OVPrinterSettings&) = delete;

    // The page of a printer with the given resolution (pixels per inch) and
    // printable area (pixels). A print scale of 5 to 400 other than 100
    // applies unless the page is fitted. False for impossible values.
    static bool ComputePage(int resolutionX, int resolutionY, int pixelsWide, int pixelsHigh,
                            bool fitToPage, int printScale, OVPrinterPage& page);

    // The document's own blocks when it has a DEVMODE copy, else the
    // application's printer; the blocks stay their owner's. False without
    // a printer.
    bool GetPrinterDefaults(PRINTDLGA& dialog);
    // Measures the printer through an information context; false when there
    // are no defaults or no context can be made.
    bool MeasurePrinter(OVPrinterPage& page);

    // Options back to their initial values, caches cleared, and copies of
    // the application's printer blocks taken when it has both.
    void ResetPrinterSettings();
    void ClearPrinterCaches();
    // Takes copies of both blocks; when either copy fails neither is kept.
    // False when a block is missing or cannot be copied.
    bool SetPrinterHandles(HGLOBAL devMode, HGLOBAL devNames);
    // Hands the blocks over to a dialog and takes back the ones it holds.
    void GiveHandlesTo(PRINTDLGA& dialog) const;
    void TakeHandlesFrom(PRINTDLGA& dialog);
    void FreeHandles();

    int16_t printScale = 100;   // percent; 5 to 400 other than 100 takes effect
    uint8_t fitToPage = 0;      // the print scale is ignored when set
    uint8_t printOption = 0;    // kept for the print dialog
    int16_t printOption2 = 1;   // kept for the print dialog
    int32_t cachedScale = 0;    // 0 = not measured
    int32_t cachedWidth = 0;
    int32_t cachedHeight = 0;

    HGLOBAL DevMode() const { return m_devMode; }
    HGLOBAL DevNames() const { return m_devNames; }

private:
    HGLOBAL m_devMode = nullptr;
    HGLOBAL m_devNames = nullptr;
};
