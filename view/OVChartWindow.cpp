#include "view/OVChartWindow.h"

#include "foundation/VCommandCenter.h"
#include "model/OVDocument.h"

IMPLEMENT_DYNCREATE(OVChartWindow, CScrollView)

OVChartWindow::OVChartWindow() = default;

OVChartWindow::~OVChartWindow() { GetCommandCenter().SetActiveWindow(this, false); }

OVDocument* OVChartWindow::GetChartDocument() const { return dynamic_cast<OVDocument*>(GetDocument()); }

void OVChartWindow::OnInitialUpdate()
{
    // The page at 100 %: one point a pixel.
    SIZE total = {612, 792};
    if (OVDocument* document = GetChartDocument()) {
        VPoint page = document->GetPageSize();
        total = SIZE{page.h, page.v};
    }
    SetScrollSizes(total);
    CScrollView::OnInitialUpdate();
}

void OVChartWindow::OnActivateView(bool activate, CView* activated, CView* deactivated)
{
    CScrollView::OnActivateView(activate, activated, deactivated);
    if (activate)
        GetCommandCenter().SetActiveWindow(this, true);
}

void OVChartWindow::OnDestroy()
{
    GetCommandCenter().SetActiveWindow(this, false);
    CScrollView::OnDestroy();
}

void OVChartWindow::OnDraw(HDC dc)
{
    SIZE total = GetTotalSize();
    RECT page = {0, 0, total.cx, total.cy};
    ::FillRect(dc, &page, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

void OVChartWindow::CommandChangedTarget()
{
    if (OVDocument* document = GetChartDocument())
        document->SetModifiedFlag(true);
}
