// Center Horizontal and Center Vertical of the chart view: each makes a
// centring command for the view and posts it.
#include "view/OVChartWindow.h"

#include "commands/CenterCmd.h"
#include "framework/CCmdUI.h"

#include <new>

namespace {

void PostCenter(OVChartWindow& view, int32_t commandId)
{
    CenterCmd* command = nullptr;
    try {
        command = new CenterCmd;
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!command->Init(&view, commandId)) {
        delete command;
        return;
    }
    view.PostCommand(command);
}

} // namespace

void OVChartWindow::OnCenterHorizontal()
{
    PostCenter(*this, CenterCmd::kCenterHorizontal);
}

void OVChartWindow::OnCenterVertical()
{
    PostCenter(*this, CenterCmd::kCenterVertical);
}

void OVChartWindow::OnUpdateCenter(CCmdUI* ui)
{
    ui->Enable(false);
    if (CenterCmd::CanCenter(GetDrawing()))
        ui->Enable(true);
}
