/*
 * Keeps a document's own copies of its printer blocks and works out the printable page from them.
 * Measuring takes the document's blocks, or the application's when there are none, checks them,
 * opens an information context and converts its pixel figures to points. The blocks held here are
 * freed on replacement or destruction, except around a print dialog, which may free and replace
 * them itself.
 */
#include "model/OVPrinterSettings.h"

#include "framework/AppPrinterSelection.h"
#include "framework/PrintDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The caller owns the returned block. Null stands for a missing or empty source as well as for a
// failed allocation or lock.
HGLOBAL CopyGlobal(HGLOBAL source)
{
    const SIZE_T size = source ? GlobalSize(source) : 0;
    if (size == 0)
        return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size);
    if (!copy)
        return nullptr;
    const void* from = GlobalLock(source);
    void* to = GlobalLock(copy);
    // Either lock may have failed alone, so only the one that succeeded is undone before the copy
    // is freed.
    if (!from || !to) {
        if (from)
            GlobalUnlock(source);
        if (to)
            GlobalUnlock(copy);
        GlobalFree(copy);
        return nullptr;
    }
    std::memcpy(to, from, size);
    GlobalUnlock(copy);
    GlobalUnlock(source);
    return copy;
}

// Unlocks a global block when it leaves scope.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : m_block(block), m_address(block ? GlobalLock(block) : nullptr) {}
    ~GlobalLockGuard()
    {
        // A failed lock has nothing to undo, so the block is unlocked only when an address was
        // obtained.
        if (m_address)
            GlobalUnlock(m_block);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    void* Address() const { return m_address; }

private:
    HGLOBAL m_block;
    void* m_address;
};

// Deletes an information context when it leaves scope.
class InfoContext {
public:
    explicit InfoContext(HDC dc) : m_dc(dc) {}
    ~InfoContext()
    {
        if (m_dc)
            DeleteDC(m_dc);
    }
    InfoContext(const InfoContext&) = delete;
    InfoContext& operator=(const InfoContext&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

} // namespace

OVPrinterSettings::~OVPrinterSettings()
{
    FreeHandles();
}

bool OVPrinterSettings::ComputePage(int resolutionX, int resolutionY, int pixelsWide, int pixelsHigh,
                                    bool fitToPage, int printScale, OVPrinterPage& page)
{
    // The smaller resolution sets one scale for both directions, so on a 600 by 300 printer both
    // sides are divided by the scale for 300.
    const int resolution = resolutionX < resolutionY ? resolutionX : resolutionY;
    if (resolution <= 0 || pixelsWide <= 0 || pixelsHigh <= 0)
        return false;
    // Whole-number arithmetic: the same truncations as scaling by percent
    // x 0.01, without the rounding of binary fractions.
    int64_t percent = int64_t(resolution) * 100 / 72;
    // At 600 pixels per inch the percent starts as 60000 / 72 = 833. A print scale of 50 makes it
    // 416, so 4800 pixels give a page 1153 points wide instead of 576: smaller print fits more on
    // the page.
    if (!fitToPage && printScale >= 5 && printScale <= 400 && printScale != 100)
        percent = int64_t(printScale) * percent / 100;
    // The scale is kept in 32 bits: a resolution whose scale would not fit
    // is no real printer's and is refused rather than cut.
    if (percent < 1 || percent > INT32_MAX)
        return false;
    const int64_t width = int64_t(pixelsWide) * 100 / percent;
    const int64_t height = int64_t(pixelsHigh) * 100 / percent;
    // The page is a 16-bit point: a printer whose page would not fit in one
    // is refused rather than wrapped.
    if (width < 1 || height < 1 || width > 32767 || height > 32767)
        return false;
    // The page is written only after every check, so a refusal leaves the caller's values as they
    // were.
    page.width = int32_t(width);
    page.height = int32_t(height);
    page.scale = int32_t(percent);
    return true;
}

bool OVPrinterSettings::GetPrinterDefaults(PRINTDLGA& dialog)
{
    // The DEVMODE copy alone decides whose blocks are used. They are lent, not copied, so the
    // caller must not free them.
    if (m_devMode) {
        dialog.hDevMode = m_devMode;
        dialog.hDevNames = m_devNames;
        return true;
    }
    return AppPrinterSelection::Instance().GetPrinterDeviceDefaults(dialog);
}

bool OVPrinterSettings::MeasurePrinter(OVPrinterPage& page)
{
    PRINTDLGA dialog = {};
    dialog.lStructSize = sizeof(dialog);
    // The device names are required because they identify the printer; a missing DEVMODE is
    // accepted.
    if (!GetPrinterDefaults(dialog) || !dialog.hDevNames)
        return false;
    OVPrinterCaps caps;
    if (QueryPrinter(dialog.hDevNames, dialog.hDevMode, caps) != kQueried)
        return false;
    return ComputePage(caps.resolutionX, caps.resolutionY, caps.pixelsWide, caps.pixelsHigh, fitToPage != 0,
                       printScale, page);
}

OVPrinterSettings::QueryResult OVPrinterSettings::QueryPrinter(HGLOBAL devNamesBlock, HGLOBAL devModeBlock,
                                                               OVPrinterCaps& caps)
{
    // Both locks last until the function returns, since the strings and the DEVMODE are read in
    // place. The information context is declared later and so is deleted before they are released.
    GlobalLockGuard names(devNamesBlock);
    GlobalLockGuard mode(devModeBlock);
    const auto* devNames = static_cast<const DEVNAMES*>(names.Address());
    if (!devNames || (devModeBlock && !mode.Address()))
        return kBadBlocks;
    // A DEVNAMES too short for its offsets, offsets outside it, or a
    // DEVMODE whose sizes reach past its block are refused.
    const SIZE_T size = GlobalSize(devNamesBlock);
    if (size < sizeof(DEVNAMES))
        return kBadBlocks;
    if (devNames->wDriverOffset >= size || devNames->wDeviceOffset >= size || devNames->wOutputOffset >= size)
        return kBadBlocks;
    // The block's size is tested before dmSize is read, so the header fields used here lie inside
    // it. The public part plus the driver's extra bytes must then fit: 156 + 100 needs at least
    // 256.
    if (const auto* devMode = static_cast<const DEVMODEA*>(mode.Address())) {
        const SIZE_T modeSize = GlobalSize(devModeBlock);
        if (modeSize < offsetof(DEVMODEA, dmFields) || devMode->dmSize < offsetof(DEVMODEA, dmFields) ||
            SIZE_T(devMode->dmSize) + devMode->dmDriverExtra > modeSize)
            return kBadBlocks;
    }
    const char* base = reinterpret_cast<const char*>(devNames);
    // Each name must end within the block, or reading it as a string would run past the end. The
    // offset checks above leave at least one byte to search.
    if (!memchr(base + devNames->wDriverOffset, 0, size - devNames->wDriverOffset) ||
        !memchr(base + devNames->wDeviceOffset, 0, size - devNames->wDeviceOffset) ||
        !memchr(base + devNames->wOutputOffset, 0, size - devNames->wOutputOffset))
        return kBadBlocks;
    PrintDevice& device = PrintDevice::Current();
    InfoContext ic(device.CreateDC(base + devNames->wDriverOffset, base + devNames->wDeviceOffset,
                                   base + devNames->wOutputOffset, static_cast<const DEVMODEA*>(mode.Address())));
    if (!ic.Get())
        return kNoContext;
    caps.resolutionX = device.GetDeviceCaps(ic.Get(), LOGPIXELSX);
    caps.resolutionY = device.GetDeviceCaps(ic.Get(), LOGPIXELSY);
    caps.pixelsWide = device.GetDeviceCaps(ic.Get(), HORZRES);
    caps.pixelsHigh = device.GetDeviceCaps(ic.Get(), VERTRES);
    return kQueried;
}

void OVPrinterSettings::ClearPrinterCaches()
{
    // Zero marks the page as not measured.
    cachedScale = 0;
    cachedWidth = 0;
    cachedHeight = 0;
}

void OVPrinterSettings::FreeHandles()
{
    if (m_devMode)
        GlobalFree(m_devMode);
    if (m_devNames)
        GlobalFree(m_devNames);
    // Clearing both handles makes a repeated call harmless, including the one from the destructor.
    m_devMode = nullptr;
    m_devNames = nullptr;
}

bool OVPrinterSettings::SetPrinterHandles(HGLOBAL devMode, HGLOBAL devNames)
{
    // Blocks refused here leave the current pair in place, whereas a failed copy further down
    // discards it.
    if (!devMode || !devNames || GlobalSize(devMode) == 0 || GlobalSize(devNames) == 0)
        return false;
    HGLOBAL modeCopy = CopyGlobal(devMode);
    HGLOBAL namesCopy = CopyGlobal(devNames);
    if (!modeCopy || !namesCopy) {
        if (modeCopy)
            GlobalFree(modeCopy);
        if (namesCopy)
            GlobalFree(namesCopy);
        FreeHandles();
        return false;
    }
    // The old pair is freed only after copying, so passing this object's own handles works.
    FreeHandles();
    m_devMode = modeCopy;
    m_devNames = namesCopy;
    return true;
}

void OVPrinterSettings::ResetPrinterSettings()
{
    fitToPage = 0;
    printOption = 0;
    ClearPrinterCaches();
    printScale = 100;
    printOption2 = 1;

    AppPrinterSelection& app = AppPrinterSelection::Instance();
    PRINTDLGA dialog = {};
    dialog.lStructSize = sizeof(dialog);
    // Without an application printer the options are already reset, but the document's existing
    // blocks stay.
    if (!app.GetPrinterDeviceDefaults(dialog))
        return;
    // If either block is missing, the application is told to select with null handles and is asked
    // once more. The dialog's handles are cleared first so that no half-filled pair remains.
    if (!dialog.hDevMode || !dialog.hDevNames) {
        app.SelectPrinter(nullptr, nullptr);
        dialog.hDevMode = nullptr;
        dialog.hDevNames = nullptr;
        app.GetPrinterDeviceDefaults(dialog);
    }
    // Only copies are kept; the application's blocks remain its own.
    if (dialog.hDevMode && dialog.hDevNames)
        SetPrinterHandles(dialog.hDevMode, dialog.hDevNames);
}

void OVPrinterSettings::GiveHandlesTo(PRINTDLGA& dialog) const
{
    // This object still holds the same handles afterwards. Call TakeHandlesFrom once the dialog is
    // done, because the dialog may have freed them and put others in their place.
    dialog.hDevMode = m_devMode;
    dialog.hDevNames = m_devNames;
}

void OVPrinterSettings::TakeHandlesFrom(PRINTDLGA& dialog)
{
    // A dialog that replaces the blocks it was given frees the old ones
    // itself, so they are taken over as they stand.
    m_devMode = dialog.hDevMode;
    m_devNames = dialog.hDevNames;
}
