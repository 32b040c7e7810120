/*
 * Works out printer pages in steps that feed each other: PrinterZoom gives the zoom,
 * PrintablePageSize turns it into a page in drawing points, GetDrawingUsedBounds finds the used
 * area, ComputePageGrid makes columns and rows from both, and TileRect cuts out one page.
 * NextInWalk separately finds the next drawing, going down through FindNextLowerLevel and back up
 * through the stored parents. Nothing is kept between calls except the profile setting. Points are
 * built with v, the vertical value, first.
 */
#include "view/OVPrintLayout.h"

#include "framework/CWinApp.h"
#include "framework/PrintDevice.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVObjectFilter.h"

#include <algorithm>

namespace {

constexpr char kSection[] = "OVAppInfo";
constexpr char kIgnoreKey[] = "IgnoreDevResolution";
// Passed as the default to tell a missing key from a stored 0; a stored -32768 would also count as
// missing.
constexpr int kMissing = -32768;

int16_t Clamp16(int64_t value) { return int16_t(std::clamp<int64_t>(value, -32768, 32767)); }

int DeviceResolution(HDC printer)
{
    PrintDevice& device = PrintDevice::Current();
    const int x = device.GetDeviceCaps(printer, LOGPIXELSX);
    const int y = device.GetDeviceCaps(printer, LOGPIXELSY);
    return std::min(x, y);
}

} // namespace

bool OVPrintLayout::IgnoreDevResolution()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    const int value = int(app->GetProfileInt(kSection, kIgnoreKey, kMissing));
    if (value == kMissing) {
        app->WriteProfileInt(kSection, kIgnoreKey, 0);
        return false;
    }
    return value != 0;
}

// Whole-number arithmetic throughout: the truncations of scaling by
// x / 72 and percent x 0.01, without the rounding of binary fractions
// (72 dpi is zoom 100, not 99).
int32_t OVPrintLayout::PrinterZoom(HDC printer, int scalePercent)
{
    const int resolution = IgnoreDevResolution() ? 72 : DeviceResolution(printer);
    // 600 dpi gives 60000 / 72 = 833; a scale of 50 percent then gives 50 x 833 / 100 = 416. A
    // scale outside 5 to 400 is ignored and not clamped.
    const int64_t base = int64_t(resolution) * 100 / 72;
    if (scalePercent >= 5 && scalePercent <= 400 && scalePercent != 100)
        return int32_t(int64_t(scalePercent) * base / 100);
    return int32_t(base);
}

VPoint OVPrintLayout::PrintablePageSize(HDC printer, int32_t zoom)
{
    PrintDevice& device = PrintDevice::Current();
    int64_t width = int16_t(device.GetDeviceCaps(printer, HORZRES));
    int64_t height = int16_t(device.GetDeviceCaps(printer, VERTRES));
    if (IgnoreDevResolution()) {
        const int resolution = DeviceResolution(printer);
        if (resolution > 0) {
            // Brings device units to 72 per inch, to match the zoom PrinterZoom gives under the
            // same setting: 2400 units at 300 dpi become 576, which zoom 100 keeps. Without the
            // setting, 2400 at zoom 416 gives 576 as well.
            width = width * 72 / resolution;
            height = height * 72 / resolution;
        }
    }
    if (zoom <= 0)
        return VPoint(0, 0);
    return VPoint(Clamp16(height * 100 / zoom), Clamp16(width * 100 / zoom));
}

bool OVPrintLayout::GetDrawingUsedBounds(OVDrawing* drawing, VRect& bounds)
{
    // Starts inside out, so the first object replaces top and left, and a drawing without objects
    // fails the final test.
    bounds = VRect(32767, 32767, 0, 0);
    if (!drawing)
        return false;
    for (OVObjectId id = drawing->FirstObject(kFilterAllListed); id != 0;
         id = drawing->NextObject(id, kFilterAllListed)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record || record->listed == 0 || record->groupId != 0)
            continue;
        bounds.top = std::min(bounds.top, record->bounds.top);
        bounds.left = std::min(bounds.left, record->bounds.left);
        bounds.bottom = std::max(bounds.bottom, record->bounds.bottom);
        bounds.right = std::max(bounds.right, record->bounds.right);
    }
    return bounds.left < bounds.right && bounds.top < bounds.bottom;
}

int32_t OVPrintLayout::ComputePageGrid(VPoint& pageSize, int32_t& zoom, const VRect& bounds, bool fit,
                                       int32_t& columns, int32_t& rows)
{
    columns = 1;
    rows = 1;
    if (fit) {
        // Adds the left and top offsets a second time, as an equal margin on the far side. With
        // page 350 wide and 1000 high and bounds 50 to 650 across, 50 to 850 down, the sums are
        // 700 and 900 and the factor is 0.5: zoom 416 becomes 208 and the page 700 by 2000.
        const int32_t across = int32_t(bounds.left) + bounds.right;
        const int32_t down = int32_t(bounds.top) + bounds.bottom;
        if ((pageSize.h < bounds.right || pageSize.v < bounds.bottom) && across > 0 && down > 0) {
            const float factor = std::min(float(pageSize.v) / float(down), float(pageSize.h) / float(across));
            zoom = int32_t(float(zoom) * factor);
            pageSize.h = Clamp16(int64_t(float(pageSize.h) / factor));
            pageSize.v = Clamp16(int64_t(float(pageSize.v) / factor));
        }
    } else if (pageSize.h > 0 && pageSize.v > 0) {
        // Rounds up, counting from the origin and not from bounds.left: a right edge of 1200 on
        // pages 576 wide needs 3 columns, one of 1152 needs 2.
        columns = bounds.right / pageSize.h + (bounds.right % pageSize.h != 0 ? 1 : 0);
        rows = bounds.bottom / pageSize.v + (bounds.bottom % pageSize.v != 0 ? 1 : 0);
    }
    // An edge at 0 leaves columns or rows at 0; the count treats that as 1, and TileRect does the
    // same for columns.
    return std::max(rows, int32_t(1)) * std::max(columns, int32_t(1));
}

VRect OVPrintLayout::TileRect(int32_t page, int32_t columns, VPoint pageSize, int16_t shift)
{
    if (columns < 1)
        columns = 1;
    // Page 5 of 3 columns is column 1, row 1. With a page 576 wide and 800 high and shift 10, its
    // rectangle starts at top 790, left 566 and ends at 1590, 1142.
    const int32_t column = (page - 1) % columns;
    const int32_t row = (page - 1) / columns;
    // At a small scale a long drawing's tiles pass 16 bits: the rectangle
    // is held at the limit rather than wrapped, so its objects still print.
    const int64_t top = int64_t(row) * pageSize.v - shift;
    const int64_t left = int64_t(column) * pageSize.h - shift;
    return VRect(Clamp16(top), Clamp16(left), Clamp16(top + pageSize.v), Clamp16(left + pageSize.h));
}

int32_t OVPrintLayout::FindNextLowerLevel(OVDrawing* drawing, OVObjectId after)
{
    if (!drawing)
        return 0;
    OVObjectId id = after ? drawing->NextObject(after, kFilterAllListed) : drawing->FirstObject(kFilterAllListed);
    for (; id != 0; id = drawing->NextObject(id, kFilterAllListed)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (record && record->lowerDrawing != 0)
            return record->lowerDrawing;
    }
    return 0;
}

int32_t OVPrintLayout::NextInWalk(OVDocument* document, int32_t start, int32_t current)
{
    if (!document)
        return 0;
    OVDrawing* drawing = document->GetDrawing(current);
    int32_t next = FindNextLowerLevel(drawing, 0);
    // A drawing may name itself or an owner as a lower level: the walk goes
    // no deeper than the document has drawings.
    int guard = 0;
    // Climbs while nothing lies below, resuming in each owner after the symbol that led down. If
    // drawing 1 has symbols for 2 and 3, the walk from 1 gives 2, then climbs to 1 and gives 3,
    // then climbs again, finds nothing and stops at the start.
    while (next == 0 && drawing && drawing->GetNumber() != start && ++guard < 100000) {
        const int32_t parent = drawing->stored.parentDrawing;
        const OVObjectId symbol = drawing->stored.parentSymbol;
        OVDrawing* owner = parent ? document->GetDrawing(parent) : nullptr;
        if (!owner)
            return 0;
        next = FindNextLowerLevel(owner, symbol);
        drawing = owner;
    }
    // A lower level that names the start again ends the walk, which would otherwise begin anew.
    return next == start ? 0 : next;
}
