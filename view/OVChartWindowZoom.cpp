// The chart view's zoom: the stored percent with the ruler rule, the steps of
// Increase View and Decrease View, the presets, Reduced To Fit, and the two
// grid switches. None of them is undoable or marks the document modified.
#include "view/OVChartWindow.h"

#include "framework/CCmdUI.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "view/OVRulerBar.h"
#include "view/OVRulerHost.h"

#include <algorithm>

namespace {

// The command finds the row, so the order of the presets is free.
struct Preset {
    UINT command;
    int mode;
    int zoom;
};
constexpr Preset kPresets[] = {
    {OVChartWindow::kZoom100Command, OVDrawingWindow::kZoom100, 100},
    {OVChartWindow::kZoom75Command, OVDrawingWindow::kZoom75, 75},
    {OVChartWindow::kZoom200Command, OVDrawingWindow::kZoom200, 200},
    {OVChartWindow::kZoom50Command, OVDrawingWindow::kZoom50, 50},
};

// The zoom steps with the view mode each one sets.
struct Step {
    int zoom;
    int mode;
};
// Must stay in ascending order: NextZoomUp takes the first larger step from the front,
// NextZoomDown the first smaller one from the back. 400 has no view mode of its own and sets
// kZoomOther.
constexpr Step kSteps[] = {{50, OVDrawingWindow::kZoom50},
                           {75, OVDrawingWindow::kZoom75},
                           {100, OVDrawingWindow::kZoom100},
                           {200, OVDrawingWindow::kZoom200},
                           {400, OVDrawingWindow::kZoomOther}};

// The fraction is cut off toward zero: 150 at 75 percent is 112.5 and gives 112.
int Scaled(int value, int zoom) { return int(value * zoom * 0.01); }

} // namespace

// Stores the percent and brings the rulers into line with it. Callers set viewMode_ first, because
// the fit mode takes the rulers away at any percent. Scrolling is left to AfterZoomChange.
void OVChartWindow::SetZoom(int percent)
{
    // Stored before the checks below, so the zoom changes even when the rulers are left alone, as
    // while the document is active in place.
    zoom_ = std::max(percent, 1);
    OVDocument* document = GetOVDocument();
    CFrameWnd* frame = GetParentFrame();
    OVRulerHost* host = RulerHost();
    if (!document || !document->GetDefaults() || document->IsInPlaceActive() || !frame || !host)
        return;
    const bool rulersOn = document->GetDefaults()->rulersShown != 0;
    if (zoom_ >= kGridZoom && viewMode_ != kZoomFitDrawing) {
        if (!rulersOn)
            return;
        if (host->HasRulers()) {
            for (OVRulerBar* ruler : {host->GetVerticalRuler(), host->GetHorizontalRuler()})
                ::InvalidateRect(ruler->m_hWnd, nullptr, TRUE);
            return;
        }
        // While a shape is edited or on a master page no rulers are made, even with the switch on.
        if (!IsShapeEditing() && !IsMasterPage())
            OVRulerBar::CreatePair(this, host, frame);
        return;
    }
    // Below kGridZoom or in the fit mode the rulers go, but rulersShown keeps its value, so a
    // later SetZoom can bring them back.
    if (host->GetVerticalRuler() || host->GetHorizontalRuler())
        OVRulerBar::RemovePair(host);
}

void OVChartWindow::SetScrollSizeForZoom()
{
    if (OVDrawing* drawing = GetDrawing())
        SetTotalPixels(ScrollSizeFor(drawing->GetSize(), zoom_));
}

// Scrolls to put p in the middle of the window. With p.h 300, zoom 200 and a width of 800, h is
// 600 and the left edge goes to 600 - 400 = 200.
void OVChartWindow::CenterOn(VPoint p, int zoom)
{
    if (!m_hWnd)
        return;
    const int h = Scaled(p.h, zoom);
    const int v = Scaled(p.v, zoom);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The window's size at the new zoom, as the document sees it.
    const VRect area = ConvertRect(VRect(int16_t(client.top), int16_t(client.left), int16_t(client.bottom),
                                         int16_t(client.right)),
                                   kClient, kDocument);
    const int width = Scaled(area.right, zoom) - Scaled(area.left, zoom);
    const int height = Scaled(area.bottom, zoom) - Scaled(area.top, zoom);
    // A point near the top or left of the drawing gives negative coordinates here.
    ScrollToDevicePoint(POINT{LONG(h - width / 2), LONG(v - height / 2)});
}

// 60 gives 75 and 100 gives 200. From 400 up no step is larger: the zoom comes back unchanged and
// *mode is not written.
int OVChartWindow::NextZoomUp(int zoom, int* mode)
{
    for (const Step& step : kSteps)
        if (zoom < step.zoom) {
            if (mode)
                *mode = step.mode;
            return step.zoom;
        }
    return zoom;
}

int OVChartWindow::NextZoomDown(int zoom, int* mode)
{
    // Starts at the last step but one, so stepping down never lands on 400: 400 gives 200, 150
    // gives 100, and 50 or less comes back unchanged.
    for (int i = int(std::size(kSteps)) - 2; i >= 0; --i)
        if (zoom > kSteps[i].zoom) {
            if (mode)
                *mode = kSteps[i].mode;
            return kSteps[i].zoom;
        }
    return zoom;
}

// Needs the new percent in zoom_ already. The scroll size is set before centring, so that the
// target point meets the new extent and not the old one. Without redrawNow the caller sees to the
// repaint, as the step commands do.
void OVChartWindow::AfterZoomChange(VPoint keep, bool redrawNow)
{
    SetScrollSizeForZoom();
    CenterOn(keep, zoom_);
    if (redrawNow) {
        RedrawNow();
        InvalidateRulers();
    }
}

void OVChartWindow::RedrawNow()
{
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void OVChartWindow::OnIncreaseView()
{
    if (!GetDrawing() || zoom_ >= kMaximumZoom)
        return;
    int mode = viewMode_;
    const int zoom = NextZoomUp(zoom_, &mode);
    // Set before SetZoom, which reads it: with the fit mode still in place, the rulers would stay
    // away.
    viewMode_ = mode;
    SetZoom(zoom);
    InvalidateDocRect(nullptr);
    AfterZoomChange(lastPress_, false);
}

void OVChartWindow::OnDecreaseView()
{
    if (!GetDrawing() || zoom_ <= kMinimumStepZoom)
        return;
    int mode = viewMode_;
    const int zoom = NextZoomDown(zoom_, &mode);
    viewMode_ = mode;
    SetZoom(zoom);
    InvalidateDocRect(nullptr);
    AfterZoomChange(lastPress_, false);
}

void OVChartWindow::OnUpdateIncreaseView(CCmdUI* ui) { ui->Enable(GetDrawing() && zoom_ < kMaximumZoom); }
void OVChartWindow::OnUpdateDecreaseView(CCmdUI* ui) { ui->Enable(GetDrawing() && zoom_ > kMinimumStepZoom); }

void OVChartWindow::OnZoomPreset(UINT id)
{
    const Preset* preset = nullptr;
    for (const Preset& p : kPresets)
        if (p.command == id)
            preset = &p;
    if (!preset || !GetDrawing())
        return;
    // The point to keep: the last press, else the window's top left corner.
    VPoint keep = lastPress_;
    // Worked out before SetZoom, while the scroll position and the zoom still belong together.
    if (!pressSeen_) {
        const POINT scroll = GetScrollPosition();
        keep = DeviceToDocument(scroll);
    }
    // Compares modes, not percents: if Reduced To Fit arrived at 100, the 100 percent preset still
    // takes effect. Choosing the mode already in force does nothing, not even recentring.
    if (viewMode_ == preset->mode)
        return;
    viewMode_ = preset->mode;
    SetZoom(preset->zoom);
    AfterZoomChange(keep, true);
}

// The smaller of the two ratios wins. A 1600 by 1000 drawing at 100 percent in an 800 by 600
// client area overflows both ways; with 16 pixel scroll bars the room is 816 by 616, which gives
// 51 and 61, so the zoom becomes 51.
void OVChartWindow::OnReducedToFit()
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing || !m_hWnd)
        return;
    const VPoint size = drawing->GetSize();
    if (size.h <= 0 || size.v <= 0)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int z0 = zoom_;
    // Room a scroll bar takes now and will not take once the drawing fits.
    int width = client.right;
    int height = client.bottom;
    if (size.v * z0 / 100 > client.bottom)
        width += ::GetSystemMetrics(SM_CXVSCROLL);
    if (size.h * z0 / 100 > client.right)
        height += ::GetSystemMetrics(SM_CYHSCROLL);
    viewMode_ = kZoomFitDrawing;
    SetZoom(int(double(width) / size.h * 100));
    const int byHeight = int(double(height) / size.v * 100);
    // Written directly, without SetZoom: in the fit mode the rulers are gone whatever the percent.
    if (byHeight < zoom_)
        zoom_ = byHeight;
    // A drawing that needs less than kMinimumFitZoom stays at that limit and does not fit whole.
    zoom_ = std::clamp<int32_t>(zoom_, kMinimumFitZoom, kMaximumFitZoom);
    AfterZoomChange(VPoint(0, 0), true);
}

void OVChartWindow::OnVisibleGrid()
{
    OVDocument* document = GetOVDocument();
    if (!document || !document->GetDefaults())
        return;
    OVDocDefaults* defaults = document->GetDefaults();
    defaults->gridVisible = defaults->gridVisible ? 0 : 1;
    InvalidateDocRect(nullptr); // this window only; others at their next repaint
}

// The flag lives in the document's defaults, so it holds for all windows of the document.
void OVChartWindow::OnSnapToGrid()
{
    OVDocument* document = GetOVDocument();
    if (!document || !document->GetDefaults())
        return;
    OVDocDefaults* defaults = document->GetDefaults();
    defaults->snapToGrid = defaults->snapToGrid ? 0 : 1;
}

// Without a document or its defaults the item is left as it came.
void OVChartWindow::OnUpdateVisibleGrid(CCmdUI* ui)
{
    OVDocument* document = GetOVDocument();
    if (!document || !document->GetDefaults())
        return;
    ui->Enable(true);
    ui->SetCheck(document->GetDefaults()->gridVisible ? 1 : 0);
}

void OVChartWindow::OnUpdateSnapToGrid(CCmdUI* ui)
{
    OVDocument* document = GetOVDocument();
    if (!document || !document->GetDefaults())
        return;
    ui->Enable(true);
    ui->SetCheck(document->GetDefaults()->snapToGrid ? 1 : 0);
}
