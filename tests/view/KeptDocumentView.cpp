/*
 * Opens documents through the program's template, keeps the chart window found in view_, and
 * paints drawings and custom shapes into memory bitmaps. Painting goes through view_, so a
 * document must have opened with a chart window first. The font manager is created after the base
 * fixture is set up and destroyed after it is torn down.
 */
#include "KeptDocumentView.h"

#include "foundation/imgPort.h"
#include "support/KeptDocuments.h"
#include "symbols/OVShapeArray.h"
#include "text/FontManager.h"

#include <algorithm>

void KeptDocumentView::SetUp()
{
    ChartViewTest::SetUp();
    // The program's fonts, so that texts measure as they do on screen.
    ASSERT_TRUE(CreateFontManager(::GetModuleHandleA(nullptr), folder.File("fonts.ini").c_str()));
}

void KeptDocumentView::TearDown()
{
    ChartViewTest::TearDown();
    DestroyFontManager();
}

OVDocument* KeptDocumentView::OpenFile(const std::string& path)
{
    auto* document = dynamic_cast<OVDocument*>(docTemplate->OpenDocumentFile(path.c_str()));
    // Clearing view_ first means a failed open leaves it null instead of pointing at the window of
    // an earlier document.
    view_ = nullptr;
    for (CView* view : document ? document->GetViews() : std::vector<CView*>())
        if (auto* chart = dynamic_cast<OVChartWindow*>(view))
            view_ = chart;
    return document;
}

OVDocument* KeptDocumentView::OpenKept(const char* name)
{
    const std::string path = CopyKeptDocument(folder, name);
    return path.empty() ? nullptr : OpenFile(path);
}

void KeptDocumentView::PaintDrawing(OVDocument& document, int32_t number, std::vector<COLORREF>* pixels)
{
    view_->SetDrawing(&document, number);
    view_->SetViewMode(OVDrawingWindow::kZoomOther);
    view_->SetZoom(125);
    view_->SetScrollSizeForZoom();
    const VPoint size = document.GetDrawing(number)->GetSize();
    // A side of 800 units gives 800 * 125 / 100 + 1 = 1001 pixels; one of 2000 would give 2501 and
    // is cut to 1400, so what lies beyond is neither painted nor compared.
    DibSurface surface(std::min(1400, size.h * 125 / 100 + 1), std::min(1400, size.v * 125 / 100 + 1));
    Paint(surface);
    if (!pixels)
        return;
    pixels->clear();
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            pixels->push_back(surface.Pixel(x, y));
}

void KeptDocumentView::DrawEverything(OVDocument& document)
{
    // A shape's design shows in a chart view only in the shape editor, which
    // makes a backup of it: the shapes are drawn as the palette draws them.
    for (int32_t number = document.FirstDrawing(); number != 0; number = document.NextDrawing(number))
        if (!document.GetDrawing(number)->IsShapeDesign())
            PaintDrawing(document, number);
    OVShapeArray* shapes = document.GetShapeArray();
    ASSERT_TRUE(shapes);
    DibSurface palette(64, 64);
    imgPort port;
    port.BeginDraw(palette.DC());
    // Positions count from 1, so the last one equals GetCount().
    for (uint32_t position = 1; position <= shapes->GetCount(); ++position)
        shapes->DrawShapeIcon(&port, shapes->GetShapeAt(position), VRect(8, 8, 36, 38));
    port.EndDraw();
}
