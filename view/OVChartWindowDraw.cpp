// The chart view's paint pass. The background steps work in device pixels
// (the scrolled area, 32-bit) with plain GDI, since a large drawing at a high
// zoom is far wider than the 16-bit document rectangles of the port; the
// title, objects and handles go through the port in document coordinates.
#include "view/OVChartWindow.h"

#include "foundation/VDCSelection.h"
#include "foundation/VGdiObject.h"
#include "foundation/VMemoryDC.h"
#include "foundation/VPatternBrushTable.h"
#include "foundation/VSolidFill.h"
#include "foundation/imgPort.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/SymbolManager.h"

#include <algorithm>

namespace {

constexpr int kGridMarkSize = 5;
constexpr int16_t kTitleInset = 15;
constexpr int32_t kTitleFont = 1;
constexpr int32_t kTitleSize = 16;
constexpr int32_t kFillSolid = 3;
constexpr int32_t kFillFirstPattern = 4;

bool Meets(const VRect& a, const VRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

LONG Scale32(long long value, int zoom) { return LONG(value * zoom / 100); }

// The area to draw in document coordinates: the given one, else the window.
VRect AreaOrWindow(const OVWindow& view, const VRect* rect)
{
    if (rect)
        return *rect;
    RECT client = {};
    ::GetClientRect(view.m_hWnd, &client);
    return view.ConvertRect(VRect(int16_t(client.top), int16_t(client.left), int16_t(client.bottom),
                                  int16_t(client.right)),
                            VModalityHost::kClient, VModalityHost::kDocument);
}

void FillBackground(HDC dc, const RECT& area, const OVDrawing& drawing)
{
    const int32_t kind = drawing.stored.backgroundFill;
    const COLORREF colour = drawing.stored.background.ToColorRef();
    if (kind == kFillSolid) {
        FillSolidRect(dc, area, colour);
        return;
    }
    HBRUSH pattern = kind >= kFillFirstPattern ? GetPatternBrush(kind) : nullptr;
    if (!pattern) {
        // No fill or white: nothing shows through a window, so white.
        FillSolidRect(dc, area, RGB(255, 255, 255));
        return;
    }
    const COLORREF oldText = ::SetTextColor(dc, colour);
    const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
    ::FillRect(dc, &area, pattern);
    ::SetBkColor(dc, oldBack);
    ::SetTextColor(dc, oldText);
}

// Grid marks lie at least this many pixels apart: of a finer grid only
// every second, third ... point is marked (closer marks merge into grey).
constexpr LONG kMinMarkSpacing = 8;

// The smallest multiple of a grid step, in pixels, that is far enough apart.
LONG MarkSpacing(LONG step)
{
    return step >= kMinMarkSpacing ? step : (kMinMarkSpacing + step - 1) / step * step;
}

// A 5 x 5 mark, filled with `face` and a "+" of `mark` through its middle,
// centred on every point (x0 + j * dx, y0 + i * dy) of the area, as if each
// were copied on its own: a row of marks is one strip, ANDed in through a
// mask that is black under the marks and white between them, then ORed in
// from a picture that is black between them, so the pixels between marks
// stay as they were. Marks are never closer than kMinMarkSpacing.
void DrawGridMarks(HDC dc, const RECT& area, LONG dx, LONG dy, COLORREF face, COLORREF mark)
{
    const LONG y0 = ((area.top - dy / 2) / dy) * dy;
    const LONG x0 = ((area.left - dx / 2) / dx) * dx;
    const LONG columns = (area.right - x0) / dx + 1;
    const LONG width = (columns - 1) * dx + kGridMarkSize;
    VMemoryDC maskDC(dc), picture(dc);
    if (!maskDC || !picture || width <= 0)
        return;
    VGdiObject<HBITMAP> maskBits(::CreateCompatibleBitmap(dc, int(width), kGridMarkSize));
    VGdiObject<HBITMAP> pictureBits(::CreateCompatibleBitmap(dc, int(width), kGridMarkSize));
    if (!maskBits || !pictureBits)
        return;
    VDCSelection selectMask(maskDC.Get(), maskBits.Get());
    VDCSelection selectPicture(picture.Get(), pictureBits.Get());
    const RECT all = {0, 0, width, kGridMarkSize};
    FillSolidRect(maskDC.Get(), all, RGB(255, 255, 255));
    FillSolidRect(picture.Get(), all, RGB(0, 0, 0));
    // The first mark, then copies of what is there, doubling each time.
    const RECT square = {0, 0, kGridMarkSize, kGridMarkSize};
    FillSolidRect(maskDC.Get(), square, RGB(0, 0, 0));
    FillSolidRect(picture.Get(), square, face);
    FillSolidRect(picture.Get(), RECT{0, 2, kGridMarkSize, 3}, mark);
    FillSolidRect(picture.Get(), RECT{2, 0, 3, kGridMarkSize}, mark);
    for (LONG done = 1; done < columns; done *= 2) {
        const LONG copies = std::min(done, columns - done);
        const int at = int(done * dx), span = int((copies - 1) * dx + kGridMarkSize);
        ::BitBlt(maskDC.Get(), at, 0, span, kGridMarkSize, maskDC.Get(), 0, 0, SRCCOPY);
        ::BitBlt(picture.Get(), at, 0, span, kGridMarkSize, picture.Get(), 0, 0, SRCCOPY);
    }
    for (LONG y = y0; y <= area.bottom; y += dy) {
        ::BitBlt(dc, int(x0 - 2), int(y - 2), int(width), kGridMarkSize, maskDC.Get(), 0, 0, SRCAND);
        ::BitBlt(dc, int(x0 - 2), int(y - 2), int(width), kGridMarkSize, picture.Get(), 0, 0, SRCPAINT);
    }
}

void DrawDeviceLine(HDC dc, int x0, int y0, int x1, int y1)
{
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

} // namespace

void OVChartWindow::OnDraw(HDC dc)
{
    imgPort port;
    port.BeginDraw(dc, nullptr, false);
    port.SetZoom(uint16_t(std::clamp(zoom_, 1, 0xFFFF)));

    // Only what the paint asks for: after a scroll, the uncovered strip.
    RECT box = {};
    VRect update;
    if (::GetClipBox(dc, &box) > NULLREGION) {
        const VPoint topLeft = DeviceToDocument(POINT{box.left, box.top});
        const VPoint bottomRight = DeviceToDocument(POINT{box.right, box.bottom});
        update = VRect(topLeft, bottomRight);
    } else {
        update = AreaOrWindow(*this, nullptr);
    }
    update.bottom = int16_t(std::min(update.bottom + 1, 32767));
    update.right = int16_t(std::min(update.right + 1, 32767));

    DrawModalitiesBehind(&port, update);
    DrawBackground(&port, &update);
    if (!IsShapeEditing() && !IsMasterPage())
        OVDrawing::PlaceMasterItems(GetDrawing(), &port, &update, nullptr, 0);
    DrawObjects(&port, &update);
    DrawSelection(&port, &update);
    DrawModalities(&port, update);
    port.EndDraw();
}

bool OVChartWindow::DrawBackground(imgPort* port, const VRect* rect)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!port || !drawing || !defaults)
        return false;
    HDC dc = port->GetDrawDC();
    if (!dc)
        return false;
    const int zoom = port->Zoom();
    const VPoint size = drawing->GetSize();
    const LONG width = Scale32(size.h, zoom);
    const LONG height = Scale32(size.v, zoom);
    const VRect area = AreaOrWindow(*this, rect);
    RECT update = {Scale32(area.left, zoom), Scale32(area.top, zoom), Scale32(area.right, zoom),
                   Scale32(area.bottom, zoom)};

    // 1. Mid grey outside the drawing, kept out of everything drawn later.
    if (width < update.right) {
        RECT strip = {std::max(width, update.left), update.top, update.right, update.bottom};
        FillSolidRect(dc, strip, kOutsideGrey);
        ::ExcludeClipRect(dc, strip.left, strip.top, strip.right, strip.bottom);
    }
    if (height < update.bottom) {
        RECT strip = {update.left, std::max(height, update.top), update.right, update.bottom};
        FillSolidRect(dc, strip, kOutsideGrey);
        ::ExcludeClipRect(dc, strip.left, strip.top, strip.right, strip.bottom);
    }
    update.right = std::min(update.right, width);
    update.bottom = std::min(update.bottom, height);
    if (update.right <= update.left || update.bottom <= update.top)
        return true;

    // 2. The drawing's background.
    RECT background = update;
    ::InflateRect(&background, 2, 2);
    FillBackground(dc, background, *drawing);

    // 3. Page breaks.
    if (defaults->pageBreaksShown) {
        const VPoint page = document->GetPageSize();
        const LONG pageWidth = Scale32(page.h, zoom);
        const LONG pageHeight = Scale32(page.v, zoom);
        if (pageWidth > 0 && pageHeight > 0) {
            VGdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, kOutsideGrey));
            VDCSelection selectPen(dc, pen.Get());
            const LONG rows = (height - 1) / pageHeight + 1;
            const LONG columns = (width - 1) / pageWidth + 1;
            for (LONG i = 1; i < rows; ++i) {
                const LONG y = i * pageHeight;
                if (y < update.top)
                    continue;
                if (y > update.bottom)
                    break;
                DrawDeviceLine(dc, std::max<LONG>(update.left, 0), y, std::min(width, update.right), y);
            }
            for (LONG j = 1; j < columns; ++j) {
                const LONG x = j * pageWidth;
                if (x < update.left)
                    continue;
                if (x > update.right)
                    break;
                DrawDeviceLine(dc, x, std::max<LONG>(update.top, 0), x, std::min(height, update.bottom));
            }
        }
    }

    // 4. Grid marks. A step that maps to nothing (a tiny grid at a low zoom,
    // or 0 from a file) draws no marks.
    const LONG gridHeight = Scale32(defaults->gridHeight, zoom);
    const LONG gridWidth = Scale32(defaults->gridWidth, zoom);
    if (defaults->gridVisible && zoom >= kGridZoom && gridHeight > 0 && gridWidth > 0) {
        const bool coloured = drawing->stored.backgroundFill >= kFillSolid;
        const COLORREF face = coloured ? drawing->stored.background.ToColorRef() : RGB(255, 255, 255);
        const COLORREF mark = coloured && face == kGridGrey ? RGB(255, 255, 255) : kGridGrey;
        DrawGridMarks(dc, update, MarkSpacing(gridWidth), MarkSpacing(gridHeight), face, mark);
    }
    return true;
}

bool OVChartWindow::DrawObjects(imgPort* port, const VRect* rect, const std::vector<OVObjectId>* candidates)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!port || !drawing)
        return false;
    const VRect area = AreaOrWindow(*this, rect);
    const OVDocDefaults* defaults = document->GetDefaults();
    if (!defaults)
        return false;
    titleRect_ = VRect(0, 0, 36, 72);

    if (defaults->drawingTitlesShown) {
        const std::string title = drawing->GetTitle();
        if (!title.empty()) {
            VPortTextStyle style;
            style.font = kTitleFont;
            style.size = kTitleSize;
            style.color = VColor::kBlack;
            HDC dc = port->GetDrawDC();
            const int oldMode = dc ? ::SetBkMode(dc, TRANSPARENT) : 0;
            port->DrawTextAt(title.c_str(), -1, VPoint(kTitleInset, kTitleInset), style);
            const VPoint extent = port->MeasureTextIn(title.c_str(), -1, style);
            if (dc)
                ::SetBkMode(dc, oldMode);
            titleRect_ = VRect(kTitleInset, kTitleInset, int16_t(kTitleInset + extent.v),
                               int16_t(kTitleInset + extent.h));
        }
    }

    // Bottom to top; a group draws its members itself. The candidates were
    // chosen for meeting the area: their bounds need no second look.
    auto drawObject = [&](OVObjectId id, bool meetsArea) {
        OVObjectRecord* record = drawing->GetObject(id);
        SymbolManager* manager = record ? document->GetSymbolManager(record->kind) : nullptr;
        if (!manager)
            return; // a kind nobody draws yet
        VRect bounds;
        if (record->groupId == 0 &&
            (meetsArea || (manager->GetBounds(drawingNumber_, id, &bounds) && Meets(bounds, area))))
            manager->Draw(drawingNumber_, id, port);
        AfterDrawObject(port, record);
    };
    if (candidates) {
        for (OVObjectId id : *candidates)
            if (drawing->PassesFilter(id, kFilterListed))
                drawObject(id, true);
        return true;
    }
    for (OVObjectId id = drawing->FirstObject(kFilterListed); id != 0; id = drawing->NextObject(id, kFilterListed))
        drawObject(id, false);
    return true;
}

bool OVChartWindow::DrawSelection(imgPort* port, const VRect* rect)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!port || !drawing)
        return false;
    if (!drawSelection_)
        return true;
    const VRect area = AreaOrWindow(*this, rect);
    for (OVObjectId id = drawing->FirstObject(kFilterSelection); id != 0;
         id = drawing->NextObject(id, kFilterSelection)) {
        OVObjectRecord* record = drawing->GetObject(id);
        if (!record || record->groupId != 0 || !Meets(record->bounds, area))
            continue;
        if (SymbolManager* manager = document->GetSymbolManager(record->kind))
            manager->DrawHandles(drawingNumber_, id, port);
    }
    return true;
}
