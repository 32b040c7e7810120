// Times the chart view's full redraw of 2000 labelled symbols and 2000
// three-segment connecting lines fitted to a 1920 x 1080 view, drawn into a
// DIB section, against the same scene drawn with plain GDI (Rectangle,
// Polyline, ExtTextOut, the same font and device sizes, no program logic);
// then a 50-pixel scroll with the repaint of its strip at 100 %. Best of
// several runs. Prints one line per figure, `name value unit`; lines that
// start with # describe the run.
#include "ChartScene.h"
#include "ChartViewBench.h"
#include "foundation/VMemoryHandle.h"
#include "foundation/imgPort.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/OVTextAttr.h"
#include "text/TEEditModality.h"
#include "view/ChartViewInstall.h"
#include "view/OVChartWindow.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace chart_scene;

constexpr int kSymbols = 2000;
constexpr int kLabelSize = 16;
constexpr int kViewWidth = 1920, kViewHeight = 1080;
constexpr int kRuns = 7;

} // namespace

// Runs in a fixed order: set up the chart, fit the view, time the redraw, time plain GDI at the
// zoom the fit gave, break the redraw down by part, and time the scroll last because it changes
// the zoom.
int main()
{
    ::OleInitialize(nullptr);
    // The hooks must be in place before the view is opened, because a document makes its managers
    // through them when it is prepared.
    InstallSymbolManagers();
    InstallChartViews();
    chart_view_bench::BenchApp app("Orvanta Chart Redraw Bench");
    OVChartWindow* view = chart_view_bench::OpenChartView(app, 2100, 1300);
    OVDocument* document = view ? view->GetDrawingDocument() : nullptr;
    OVDrawing* drawing = view ? view->GetDrawing() : nullptr;
    LineSymbolManager* lines = document ? dynamic_cast<LineSymbolManager*>(document->GetSymbolManager(2)) : nullptr;
    if (!drawing || !document->GetFieldsDatabase() || !document->GetSymbolManager(8)) {
        std::printf("# the document could not be prepared\n");
        return 1;
    }
    std::printf("# %s\n", lines ? "symbols and lines drawn by the document's own symbol managers"
                                : "lines drawn by a bench-only manager: the document has no line manager");
    if (!lines)
        return 1;

    // The scene in the drawing, and kept for the plain GDI drawing of it.
    std::vector<SceneSymbol> symbols;
    std::vector<SceneLine> sceneLines;
    BuildScene(kSymbols, symbols, sceneLines);
    OVDocDefaults* defaults = document->GetDefaults();
    // The plain GDI drawing has no grid, page breaks, rulers or titles, so they are turned off
    // here to keep the two pictures comparable.
    defaults->gridVisible = 0;
    defaults->pageBreaksShown = 0;
    defaults->rulersShown = 0;
    defaults->drawingTitlesShown = 0;
    document->ShowRulers();
    PlaceScene(*document, *drawing, kSymbols, kLabelSize, false);

    // Fitted to a 1920 x 1080 view (the view's own window: a frame is held
    // to the screen's size).
    for (int pass = 0; pass < 3; ++pass) {
        // Adds the shortfall of the client area to the outer size: an outer width of 1900 with a
        // client width of 1880 becomes 1900 + 1920 - 1880 = 1940. A resize can change how much the
        // window's borders and bars take, so the correction is repeated.
        RECT client, outer;
        ::GetClientRect(view->m_hWnd, &client);
        ::GetWindowRect(view->m_hWnd, &outer);
        ::SetWindowPos(view->m_hWnd, nullptr, 0, 0, outer.right - outer.left + kViewWidth - client.right,
                       outer.bottom - outer.top + kViewHeight - client.bottom, SWP_NOZORDER | SWP_NOMOVE);
    }
    view->OnReducedToFit();
    // Read after the fit, since the plain drawing and the probe port below both scale by this
    // value.
    const int zoom = view->GetZoom();
    RECT viewClient;
    ::GetClientRect(view->m_hWnd, &viewClient);
    std::printf("# %d x %d points fitted to %ld x %ld pixels at %d %%, labels %d pt (%d pixels)\n",
                drawing->GetSize().h, drawing->GetSize().v, viewClient.right, viewClient.bottom, zoom, kLabelSize,
                kLabelSize * zoom / 100);

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kViewWidth;
    // A negative height makes the bitmap top-down, with its first row at the top.
    info.bmiHeader.biHeight = -kViewHeight;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, so the whole bitmap can be read as one run of
    // uint32_t.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = ::SelectObject(dc, dib);

    // GDI batches its calls, so the flush inside the timed part makes the figure include the
    // drawing itself. Clearing the clip region keeps one left in the device context by a draw from
    // limiting the next run or the plain drawing.
    const double redraw = chart_view_bench::BestOf(kRuns, [&] {
        view->OnDraw(dc);
        ::SelectClipRgn(dc, nullptr);
        ::GdiFlush();
    });

    // Counts the pixels whose colour is not pure white; the mask drops the high byte, which
    // carries no colour. The grey outside the drawing counts too, in both pictures. It reads the
    // bitmap's memory directly, so GDI must have been flushed first.
    const auto inked = [&] {
        long count = 0;
        const auto* pixel = static_cast<const uint32_t*>(bits);
        for (long i = 0; i < long(kViewWidth) * kViewHeight; ++i)
            count += (pixel[i] & 0xFFFFFF) != 0xFFFFFF;
        return count;
    };
    // Taken now because the plain drawing goes into the same bitmap and replaces this picture.
    const long redrawInk = inked();

    // The same scene with plain GDI at the same device sizes.
    const auto device = [zoom](int value) { return value * zoom / 100; };
    // A negative height asks for that character height rather than a cell height, which would
    // include the internal leading.
    HFONT font = ::CreateFontA(-device(kLabelSize), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
    HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    HBRUSH grey = ::CreateSolidBrush(OVChartWindow::kOutsideGrey);
    const double plain = chart_view_bench::BestOf(kRuns, [&] {
        // The drawing white, the window around it grey.
        const LONG width = device(drawing->GetSize().h), height = device(drawing->GetSize().v);
        RECT paper = {0, 0, width, height};
        // The right strip takes the full height and the lower one stops at the paper's width, so
        // the corner is painted once.
        RECT right = {width, 0, kViewWidth, kViewHeight};
        RECT below = {0, height, width, kViewHeight};
        ::FillRect(dc, &paper, white);
        ::FillRect(dc, &right, grey);
        ::FillRect(dc, &below, grey);
        // The previous objects are put back at the end of each run, so the font is no longer
        // selected when it is deleted.
        HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = ::SelectObject(dc, white);
        HGDIOBJ oldFont = ::SelectObject(dc, font);
        ::SetBkMode(dc, TRANSPARENT);
        for (const SceneSymbol& s : symbols) {
            ::Rectangle(dc, device(s.rect.left), device(s.rect.top), device(s.rect.right), device(s.rect.bottom));
            // The inset of 5 is taken in drawing points before scaling, so it shrinks with the
            // zoom as the symbol does.
            RECT box = {device(s.rect.left + 5), device(s.rect.top + 5), device(s.rect.right - 5),
                        device(s.rect.bottom - 5)};
            ::ExtTextOutA(dc, box.left, box.top, ETO_CLIPPED, &box, s.label.c_str(), UINT(s.label.size()), nullptr);
        }
        for (const SceneLine& l : sceneLines) {
            // Four points make the three segments of a connecting line.
            POINT points[4];
            for (int i = 0; i < 4; ++i)
                points[i] = POINT{device(l.points[i].h), device(l.points[i].v)};
            ::Polyline(dc, points, 4);
        }
        ::SelectObject(dc, oldFont);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
        ::GdiFlush();
    });

    // The count made here is of the plain picture, the last one drawn. Comparing the two figures
    // shows whether both methods put a similar amount on the bitmap.
    std::printf("# pixels not white: redraw %ld, plain GDI %ld\n", redrawInk, inked());

    // Where the redraw's time goes.
    const double bounds = chart_view_bench::BestOf(kRuns, [&] {
        // Walks the objects and asks each one's manager for its bounds without drawing, which
        // gives the cost of the walk, the manager lookup and the bounds together.
        for (OVObjectId id = drawing->FirstObject(1); id; id = drawing->NextObject(id, 1)) {
            VRect b;
            document->GetSymbolManager(drawing->GetObject(id)->kind)->GetBounds(drawing->GetNumber(), id, &b);
        }
    });
    // The managers draw through a port, so one is opened on the same device context at the view's
    // zoom. It serves both timings below and is closed after them.
    imgPort probe;
    probe.BeginDraw(dc);
    probe.SetZoom(uint16_t(zoom));
    // Draws over the finished picture, which is harmless to the ink figures since both were
    // already taken. This loop and the next each visit all the listed objects and draw one kind,
    // so each figure includes a full walk.
    const double symbolsOnly = chart_view_bench::BestOf(kRuns, [&] {
        for (OVObjectId id = drawing->FirstObject(1); id; id = drawing->NextObject(id, 1))
            if (drawing->GetObject(id)->kind == 8)
                document->GetSymbolManager(8)->Draw(drawing->GetNumber(), id, &probe);
        ::GdiFlush();
    });
    const double linesOnly = chart_view_bench::BestOf(kRuns, [&] {
        for (OVObjectId id = drawing->FirstObject(1); id; id = drawing->NextObject(id, 1))
            if (drawing->GetObject(id)->kind == 2)
                document->GetSymbolManager(2)->Draw(drawing->GetNumber(), id, &probe);
        ::GdiFlush();
    });
    probe.EndDraw();
    std::printf("# of the redraw: bounds %.2f ms, the managers' symbols %.2f ms and lines %.2f ms\n", bounds,
                symbolsOnly, linesOnly);
    // A 50-pixel scroll at 100 %: the drawn pixels move, the strip repaints.
    view->OnZoomPreset(OVChartWindow::kZoom100Command);
    ::UpdateWindow(view->m_hWnd);
    // The sign flips after each run, so the view goes 50 pixels right and then 50 back rather than
    // drifting along the drawing. The zoom change was painted just before, which keeps its repaint
    // out of the first run.
    int direction = 50;
    const double scroll = chart_view_bench::BestOf(kRuns, [&] {
        const POINT at = view->GetScrollPosition();
        // The window is updated straight after the scroll so that the strip's repaint falls inside
        // the timed run instead of waiting for the message loop.
        view->ScrollToDevicePoint(POINT{at.x + direction, at.y});
        ::UpdateWindow(view->m_hWnd);
        direction = -direction;
    });

    std::printf("redraw_2000 %.2f ms\n", redraw);
    std::printf("plain_gdi_2000 %.2f ms\n", plain);
    // Above 1 the view is slower than plain GDI; a plain time of zero prints 0 instead of dividing
    // by it.
    std::printf("redraw_ratio %.2f x\n", plain > 0 ? redraw / plain : 0.0);
    std::printf("scroll_50px %.2f ms\n", scroll);

    ::DeleteObject(font);
    ::DeleteObject(grey);
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    ::DeleteObject(dib);
    chart_view_bench::CloseChartView(app);
    ::OleUninitialize();
    // The timings do not affect the exit code; 1 is returned only by the setup checks at the top.
    return 0;
}
