// Center Horizontal and Center Vertical of the chart view: each makes a
// centring command for the view and posts it.
#include "view/OVChartWindow.h"

#include "commands/CenterCmd.h"
#include "framework/CCmdUI.h"
#include "model/PostNewCommand.h"

void OVChartWindow::OnCenterHorizontal()
{
    PostNewCommand<CenterCmd>(*this, this, CenterCmd::kCenterHorizontal);
}

void OVChartWindow::OnCenterVertical()
{
    PostNewCommand<CenterCmd>(*this, this, CenterCmd::kCenterVertical);
}

void OVChartWindow::OnUpdateCenter(CCmdUI* ui)
{
    ui->Enable(false);
    if (CenterCmd::CanCenter(GetDrawing()))
        ui->Enable(true);
}
