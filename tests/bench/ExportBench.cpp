// Times the export of a chart as picture files and as text: n rectangles of
// 60 x 30 points with a one-line 16-point label (numbered), 60 columns at a
// pitch of 80 x 45 points, and n three-segment connecting lines, at 100 %
// with the default options; against the chart view's full paint of the same
// area at 100 % into a DIB section of the picture's size, the two taking
// turns. Best of several runs. Prints one line per figure, `name value unit`;
// lines that start with # describe the run.
#include "ChartScene.h"
#include "ChartViewBench.h"
#include "foundation/VMemoryHandle.h"
#include "foundation/imgPort.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVValue.h"
#include "model/VDBAccess.h"
#include "storage/OVExportOptions.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/OVTextAttr.h"
#include "text/TEEditModality.h"
#include "view/ChartViewInstall.h"
#include "view/OVChartWindow.h"

#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace chart_scene;

constexpr int kLabelSize = 16;
constexpr int kRuns = 3;
constexpr int kRounds = 4;

// Replaces the drawing's objects with the chart of `count` symbols.
bool BuildChart(OVDocument& document, OVDrawing& drawing, int count)
{
    while (OVObjectId id = drawing.FirstObject(kFilterEvery))
        drawing.DeleteObject(id);
    return PlaceScene(document, drawing, count, kLabelSize, true);
}

std::string TempPath(const char* name)
{
    char folder[MAX_PATH];
    ::GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

double ExportTime(OVDrawing& drawing, const char* name, OVExportOptions* options, int runs = kRuns)
{
    const std::string path = TempPath(name);
    bool ok = true;
    const double ms = chart_view_bench::BestOf(runs, [&] {
        OVExportOptions given;
        ok = drawing.ExportGraphicFile(path.c_str(), 0, &given) && ok;
        if (options)
            *options = given;
    });
    if (!ok)
        std::printf("# the export to %s failed\n", name);
    ::DeleteFileA(path.c_str());
    return ms;
}

} // namespace

int main()
{
    ::OleInitialize(nullptr);
    InstallSymbolManagers();
    InstallChartViews();
    chart_view_bench::BenchApp app("Orvanta Export Bench");
    OVChartWindow* view = chart_view_bench::OpenChartView(app, 1200, 900);
    OVDocument* document = view ? view->GetDrawingDocument() : nullptr;
    OVDrawing* drawing = view ? view->GetDrawing() : nullptr;
    if (!drawing || !document->GetFieldsDatabase()) {
        std::printf("# the document could not be prepared\n");
        return 1;
    }
    OVDocDefaults* defaults = document->GetDefaults();
    defaults->gridVisible = 0;
    defaults->pageBreaksShown = 0;

    if (!BuildChart(*document, *drawing, 2000))
        return 1;
    std::printf("export_bmp_2000 %.1f ms\n", ExportTime(*drawing, "export-bench-2000.bmp", nullptr));

    if (!BuildChart(*document, *drawing, 8000))
        return 1;
    OVExportOptions exported;
    double bmp = ExportTime(*drawing, "export-bench-8000.bmp", &exported, 1);
    const int width = exported.area.Width(), height = exported.area.Height();

    // The chart view's paint of the same area at 100 % into a DIB section of
    // the picture's size. The export and the paint take turns, so that both
    // figures come of the same state of the machine (its speed drifts by a
    // third over seconds).
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = dib ? ::SelectObject(dc, dib) : nullptr;
    view->OnZoomPreset(OVChartWindow::kZoom100Command);
    double redraw = dib ? 1e30 : 0.0;
    for (int round = 0; round < kRounds; ++round) {
        bmp = std::min(bmp, ExportTime(*drawing, "export-bench-8000.bmp", nullptr, 1));
        if (dib)
            redraw = std::min(redraw, chart_view_bench::BestOf(1, [&] {
                                  view->OnDraw(dc);
                                  ::SelectClipRgn(dc, nullptr);
                                  ::GdiFlush();
                              }));
    }
    std::printf("export_bmp_8000 %.1f ms\n", bmp);
    std::printf("export_jpg_8000 %.1f ms\n", ExportTime(*drawing, "export-bench-8000.jpg", nullptr));
    if (!dib)
        std::printf("# no DIB section of %d x %d pixels for the redraw\n", width, height);
    std::printf("redraw_100_8000 %.1f ms\n", redraw);
    std::printf("export_pixels_8000 %lld pixels\n", static_cast<long long>(width) * height);
    if (oldBitmap)
        ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    if (dib)
        ::DeleteObject(dib);

    // File > Export > Text with the save dialog answered.
    const std::string text = TempPath("export-bench-8000.txt");
    ModalSeam::SetFileDialogHandler([&text](bool, OPENFILENAMEA& dialog) -> BOOL {
        std::strncpy(dialog.lpstrFile, text.c_str(), dialog.nMaxFile - 1);
        dialog.lpstrFile[dialog.nMaxFile - 1] = '\0';
        const char* name = std::strrchr(dialog.lpstrFile, '\\');
        dialog.nFileOffset = WORD(name ? name - dialog.lpstrFile + 1 : 0);
        const char* dot = std::strrchr(dialog.lpstrFile, '.');
        dialog.nFileExtension = WORD(dot ? dot - dialog.lpstrFile + 1 : 0);
        return TRUE;
    });
    const double textMs = chart_view_bench::BestOf(kRuns, [&] { view->OnExportText(); });
    WIN32_FILE_ATTRIBUTE_DATA attributes = {};
    ::GetFileAttributesExA(text.c_str(), GetFileExInfoStandard, &attributes);
    std::printf("# text export of %lu bytes\n", attributes.nFileSizeLow);
    std::printf("export_text_8000 %.1f ms\n", textMs);
    ::DeleteFileA(text.c_str());
    chart_view_bench::CloseChartView(app);
    return 0;
}
