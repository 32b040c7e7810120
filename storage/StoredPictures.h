// The stored forms of an object's picture: a metafile picture (mapping mode,
// extents, the metafile bits), a device-dependent bitmap (the 24-byte BITMAP
// and its bits) and a counted block (Macintosh pictures and packed
// device-independent bitmaps). Each form is turned into bytes and made again
// from bytes that are checked first, so a damaged file makes no picture
// rather than a wrong one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class StoredWriter;

namespace StoredPictures {

// Bits a stored bitmap carries: bpp x ((w x h + 8) / 8), as older files
// hold them, but never fewer than the rows GetBitmapBits fills.
uint32_t BitmapBitsSize(const BITMAP& info);

// A METAFILEPICT block (HGLOBAL); false when it has no metafile.
bool WriteMetafile(HGLOBAL picture, StoredWriter& writer);
// A new METAFILEPICT block from stored bytes; null when they are damaged.
HGLOBAL ReadMetafile(const std::vector<uint8_t>& bytes);

bool WriteBitmap(HBITMAP bitmap, StoredWriter& writer);
HBITMAP ReadBitmap(const std::vector<uint8_t>& bytes);

// A movable block written as its size and bytes; false for an empty block.
bool WriteBlock(HGLOBAL block, StoredWriter& writer);
// A new movable block; null when the count does not match the bytes, or
// when `isDib` and the bitmap's headers do not fit the block.
HGLOBAL ReadBlock(const std::vector<uint8_t>& bytes, bool isDib);

} // namespace StoredPictures
