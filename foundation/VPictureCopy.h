// Independent copies of the picture data objects hold: a global memory
// block, a metafile picture (its metafile copied too) and a bitmap. Each
// answers null when the source is missing or the copy cannot be made whole.
#pragma once

#include <windows.h>

HGLOBAL CopyGlobalBlock(HGLOBAL source);
HGLOBAL CopyMetafilePicture(HGLOBAL source);
HBITMAP CopyBitmap(HBITMAP source);
