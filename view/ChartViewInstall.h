// Hands the drawings the way to open a document window on a drawing that has
// none yet. Start-up calls it once.
#pragma once

void InstallChartViews();
