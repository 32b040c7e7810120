/*
 * Fills the static hooks of the drawing and document classes with functions of the window, palette
 * and dialog code, so the model reaches them through pointers. The palette and menu adapters look
 * up their target at each call and do nothing when it is absent, so installing needs neither a
 * palette nor an open window.
 */
#include "view/ChartViewInstall.h"

#include "foundation/VCommandCenter.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "shell/OVPrintDlg.h"
#include "symbols/OVShapePaletteBar.h"
#include "view/OVChartWindow.h"

namespace {

bool HasShapePalette() { return GetCommandCenter().GetShapePalette() != nullptr; }

void SetColorWell(int well, const VColor& color, int32_t kind)
{
    if (OVShapePaletteBar* palette = GetCommandCenter().GetShapePalette())
        palette->SetColorWell(well, color, kind);
}

void UpdateMenusForShapeEdit(OVDrawingWindow* view)
{
    // The hook gets the base window type; a drawing window that is not a chart, such as a
    // notecard, is passed over.
    if (auto* chart = dynamic_cast<OVChartWindow*>(view))
        chart->UpdateMenusForShapeEdit();
}

} // namespace

void InstallChartViews()
{
    OVDrawing::SetWindowOpener(&OVChartWindow::OpenWindow);
    OVDrawing::SelectionSummaryHooks hooks;
    hooks.updateShapeEditState = &OVDrawing::UpdateShapeEditState;
    hooks.hasShapePalette = &HasShapePalette;
    hooks.setColorWell = &SetColorWell;
    hooks.updateMenusForShapeEdit = &UpdateMenusForShapeEdit;
    OVDrawing::SetSelectionSummaryHooks(hooks);
    OVDocument::SetPrintSetupHook(&OVPrintDlg::RunPrintSetup);
}
