#include "view/ChartViewInstall.h"

#include "model/OVDrawing.h"
#include "view/OVChartWindow.h"

void InstallChartViews() { OVDrawing::SetWindowOpener(&OVChartWindow::OpenWindow); }
