// Hands the drawing renderers to the document, whose RenderDrawing then
// answers the metafile picture (CF_METAFILEPICT) and bitmap (CF_BITMAP) of a
// drawing. Installed at start-up with the symbol managers.
#pragma once

void InstallDrawingRenderers();
