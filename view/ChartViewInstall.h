// Hands the drawings the way to open a document window on a drawing that has
// none yet, and the selection summary its ways to the shape editor's state,
// the palette's colour wells and the shape editor's menus. Start-up calls it
// once.
#pragma once

void InstallChartViews();
