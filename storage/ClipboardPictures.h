// Copies of the pictures that travel through the clipboard, each checked
// before it is read: a metafile picture block (METAFILEPICT and its
// metafile) and a device-dependent bitmap.
#pragma once

#include <windows.h>

namespace ClipboardPictures {

// A new block of `flags` memory with the same mapping mode and extents and a
// copy of the metafile; null for a null handle, a block too small for a
// METAFILEPICT, one that cannot be locked, or a metafile that cannot be
// copied.
HGLOBAL CopyMetafilePict(HGLOBAL source, UINT flags);
// Frees a metafile picture block and its metafile.
void FreeMetafilePict(HGLOBAL block);
// A bitmap like the screen's of the same size and pixels; null when it
// cannot be made.
HBITMAP CopyBitmap(HBITMAP source);

} // namespace ClipboardPictures
