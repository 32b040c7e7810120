// Align Symbols, Align Again and Align To Grid of the chart view: the first
// opens the Align Symbols dialog, the others post the aligning command at
// once, repeating the dialog's last choice or snapping the block to the grid.
#include "view/OVChartWindow.h"

#include "commands/AlignSymCmd.h"
#include "commands/OVAlignDlg.h"
#include "foundation/VCommandCenter.h"
#include "framework/AfxMessageBox.h"
#include "framework/CCmdUI.h"
#include "framework/CWinApp.h"
#include "framework/ModalSeam.h"
#include "model/OVDrawing.h"
#include "model/PostNewCommand.h"
#include "shell/OVApp.h"
#include "symbols/OVObjectKind.h"

namespace {

constexpr UINT kSelectTwoOrMoreText = 35528;

// The selected unlocked objects, counting all of them and the non-lines.
struct EditableSelection {
    int all = 0;
    int symbols = 0;
};

EditableSelection CountEditable(const OVDrawing* drawing)
{
    EditableSelection count;
    if (!drawing)
        return count;
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        ++count.all;
        if (drawing->GetObject(id)->kind != kKindConnectingLine)
            ++count.symbols;
    }
    return count;
}

} // namespace

void OVChartWindow::OnAlignSymbols()
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing)
        return;
    if (CountEditable(drawing).all < 2) {
        ModalSeam::ShowMessageBox(AfxGetMainWindowHandle(), AfxLoadString(kSelectTwoOrMoreText).c_str(), "", MB_OK);
        return;
    }
    OVAlignDlg dialog(this, drawing, this);
    dialog.DoModal();
}

void OVChartWindow::OnAlignAgain()
{
    const OVApp* app = GetOVApp();
    PostNewCommand<AlignSymCmd>(*this, GetDrawing(), app ? app->m_nAlignChoice : AlignSymCmd::kAlignLeft);
}

void OVChartWindow::OnAlignToGrid()
{
    PostNewCommand<AlignSymCmd>(*this, GetDrawing(), AlignSymCmd::kAlignToGrid);
}

void OVChartWindow::OnUpdateAlignSymbols(CCmdUI* ui)
{
    ui->Enable(GetDrawing() && !IsMasterPage() && CountEditable(GetDrawing()).symbols >= 2);
}

void OVChartWindow::OnUpdateAlignAgain(CCmdUI* ui)
{
    ui->Enable(GetDrawing() && !IsMasterPage() && CountEditable(GetDrawing()).symbols >= 2 &&
               GetCommandCenter().LastAlignment() != 0);
}

void OVChartWindow::OnUpdateAlignToGrid(CCmdUI* ui)
{
    ui->Enable(CountEditable(GetDrawing()).symbols >= 1);
}
