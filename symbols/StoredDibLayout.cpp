/*
 * Works out where the colour table and pixel bits of a bitmap block lie, reading only its header.
 * Measure takes the fields from either header form, rejects combinations it does not accept, then
 * checks the computed offset and bit size against the block. The caller's layout is written only
 * after every check has passed.
 */
#include "symbols/StoredDibLayout.h"

#include <windows.h>


namespace {

constexpr int32_t kMaxExtent = 0x8000; // wider or taller than any picture a chart holds

// Builds the value byte by byte, so `p` needs no alignment: 28 00 00 00 in hex gives 40.
uint32_t ReadLittle(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

} // namespace

bool StoredDibLayout::Measure(const void* data, uint32_t size, StoredDibLayout* layout)
{
    if (!data || !layout || size < 4)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    StoredDibLayout d;
    d.headerSize = ReadLittle(p, 4);
    uint16_t planes = 0;
    uint32_t entrySize = 4;
    uint32_t masks = 0;
    uint32_t imageSize = 0;
    // The core header has 16-bit dimensions, no compression field and 3-byte colour entries.
    if (d.headerSize == sizeof(BITMAPCOREHEADER)) {
        if (size < d.headerSize)
            return false;
        d.width = int32_t(ReadLittle(p + 4, 2));
        d.height = int32_t(ReadLittle(p + 6, 2));
        planes = uint16_t(ReadLittle(p + 8, 2));
        d.bitCount = uint16_t(ReadLittle(p + 10, 2));
        d.compression = BI_RGB;
        entrySize = 3;
        if (d.bitCount <= 8)
            d.colorCount = 1u << d.bitCount;
    } else {
        if (d.headerSize < sizeof(BITMAPINFOHEADER) || d.headerSize > size)
            return false;
        d.width = int32_t(ReadLittle(p + 4, 4));
        d.height = int32_t(ReadLittle(p + 8, 4));
        planes = uint16_t(ReadLittle(p + 12, 2));
        d.bitCount = uint16_t(ReadLittle(p + 14, 2));
        d.compression = ReadLittle(p + 16, 4);
        imageSize = ReadLittle(p + 20, 4);
        const uint32_t used = ReadLittle(p + 32, 4);
        if (d.bitCount <= 8) {
            const uint32_t most = 1u << d.bitCount;
            if (used > most)
                return false;
            d.colorCount = used ? used : most;
        } else {
            // Above 8 bits a table is optional, but its entries still push the pixel bits back.
            d.colorCount = used;
        }
        // A 40-byte header is followed by its three colour masks; later
        // headers hold them.
        if (d.compression == BI_BITFIELDS && d.headerSize == sizeof(BITMAPINFOHEADER))
            masks = 12;
    }
    // The height limits also keep the negation in Rows() from overflowing.
    if (planes != 1 || d.width <= 0 || d.width > kMaxExtent || d.height == 0 || d.height < -kMaxExtent ||
        d.height > kMaxExtent)
        return false;
    switch (d.bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        if (d.compression != BI_RGB && !(d.compression == BI_RLE8 && d.bitCount == 8) &&
            !(d.compression == BI_RLE4 && d.bitCount == 4))
            return false;
        break;
    case 16:
    case 32:
        if (d.compression != BI_RGB && d.compression != BI_BITFIELDS)
            return false;
        break;
    default:
        return false;
    }
    const bool runLength = d.compression == BI_RLE8 || d.compression == BI_RLE4;
    if (runLength && d.height < 0)
        return false;

    // Summed in 64 bits, as a huge colour count would wrap in 32 and seem to fit.
    const uint64_t offset = uint64_t(d.headerSize) + masks + uint64_t(d.colorCount) * entrySize;
    if (offset > size)
        return false;
    uint64_t bits;
    if (runLength) {
        // Run-length data has no size that follows from the dimensions, so the header must state
        // it.
        bits = imageSize;
        if (bits == 0)
            return false;
    } else {
        // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, which take 32 bytes.
        const uint64_t stride = (uint64_t(d.width) * d.bitCount + 31) / 32 * 4;
        bits = stride * uint64_t(d.Rows());
    }
    // The subtraction cannot wrap, because the offset was checked against the size above.
    if (bits > size - offset)
        return false;
    d.bitsOffset = uint32_t(offset);
    d.bitsSize = uint32_t(bits);
    *layout = d;
    return true;
}
