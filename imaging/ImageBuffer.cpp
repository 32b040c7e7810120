/*
 * Holds a picture in a GDI DIB section with its rows stored bottom-up, and moves rows in and out
 * by their number from the top. header_ keeps a copy of the bitmap's header and colour table;
 * palette changes go into the copy first and then, through UpdateColorTable, into the bitmap.
 * Allocate must succeed before rows can be reached: without pixels Row returns null and the row
 * methods do nothing.
 */
#include "imaging/ImageBuffer.h"

#include "imaging/ImageLimits.h"
#include "imaging/ImageResult.h"

#include <cstring>

ImageBuffer::~ImageBuffer()
{
    Free();
}

int ImageBuffer::Allocate(int32_t width, int32_t height, int bits)
{
    // The old picture goes first, so a failed Allocate leaves the buffer empty; the members are
    // set only once the new bitmap exists.
    Free();
    const int checked = ImageLimits::Check(width, height, bits);
    if (checked != ImageResult::kOk)
        return checked;
    InfoWithColors header = {};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    // A positive height makes the rows bottom-up, which Row relies on.
    header.bmiHeader.biHeight = height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = WORD(bits);
    header.bmiHeader.biCompression = BI_RGB;
    const uint32_t stride = uint32_t(ImageLimits::RowBytes(width, bits));
    header.bmiHeader.biSizeImage = stride * uint32_t(height);
    const int colors = bits <= 8 ? 1 << bits : 0;
    header.bmiHeader.biClrUsed = DWORD(colors);
    for (int i = 0; i < colors; ++i) {
        // Spreads the greys evenly from black to white: with 4 bits, index 5 gives 5 * 255 / 15 =
        // 85; with 1 bit the two entries are 0 and 255.
        const BYTE grey = BYTE(i * 255 / (colors - 1));
        header.colors[i] = RGBQUAD{grey, grey, grey, 0};
    }
    void* bits_memory = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                        &bits_memory, nullptr, 0);
    if (!bitmap || !bits_memory) {
        if (bitmap)
            ::DeleteObject(bitmap);
        return ImageResult::kNoMemory;
    }
    header_ = header;
    bitmap_ = bitmap;
    bits_ = static_cast<uint8_t*>(bits_memory);
    stride_ = stride;
    // A 24-bit picture starts out white.
    if (bits == 24)
        std::memset(bits_, 0xFF, size_t(stride) * size_t(height));
    return ImageResult::kOk;
}

void ImageBuffer::Free()
{
    if (bitmap_)
        ::DeleteObject(bitmap_);
    bitmap_ = nullptr;
    bits_ = nullptr;
    stride_ = 0;
    header_ = InfoWithColors{};
}

int ImageBuffer::PaletteSize() const
{
    // Zero for deeper pictures and when nothing is allocated, which turns SetPalette into a no-op
    // and skips the division in SetGreyPalette.
    return bitmap_ && Bits() <= 8 ? 1 << Bits() : 0;
}

void ImageBuffer::SetPalette(const RGBQUAD* colors, int count)
{
    const int size = PaletteSize();
    // Extra colours are dropped, and with fewer than the table holds the remaining entries keep
    // their values.
    if (count > size)
        count = size;
    if (count <= 0 || !colors)
        return;
    for (int i = 0; i < count; ++i)
        header_.colors[i] = RGBQUAD{colors[i].rgbBlue, colors[i].rgbGreen, colors[i].rgbRed, 0};
    UpdateColorTable();
}

void ImageBuffer::SetGreyPalette()
{
    const int size = PaletteSize();
    for (int i = 0; i < size; ++i) {
        const BYTE grey = BYTE(i * 255 / (size - 1));
        header_.colors[i] = RGBQUAD{grey, grey, grey, 0};
    }
    UpdateColorTable();
}

void ImageBuffer::UpdateColorTable()
{
    // GDI sets the colour table of a DIB section through a device context it is selected into, so
    // a temporary one is made; the old object is put back before the context is deleted.
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    if (HGDIOBJ old = ::SelectObject(dc, bitmap_)) {
        ::SetDIBColorTable(dc, 0, UINT(PaletteSize()), header_.colors);
        ::SelectObject(dc, old);
    }
    ::DeleteDC(dc);
}

uint8_t* ImageBuffer::Row(int32_t y)
{
    if (!bits_ || y < 0 || y >= Height())
        return nullptr;
    // In a picture 100 rows high, row 0 lies 99 strides into the memory and row 99 at its start.
    return bits_ + size_t(Height() - 1 - y) * stride_;
}

const uint8_t* ImageBuffer::Row(int32_t y) const
{
    return const_cast<ImageBuffer*>(this)->Row(y);
}

// Takes one byte a pixel and packs it to the picture's depth. Higher bits that do not fit are
// dropped: the low four bits count at 4 bits a pixel, the lowest one at 1 bit.
void ImageBuffer::PutIndexRow(int32_t y, const uint8_t* indices)
{
    uint8_t* row = Row(y);
    if (!row || Bits() > 8)
        return;
    const int32_t width = Width();
    switch (Bits()) {
    case 8:
        std::memcpy(row, indices, size_t(width));
        break;
    case 4:
        // The pixels are ORed in, so old ones must be cleared first. The left pixel takes the high
        // half: indices 3 and 10 make the byte 0x3A.
        std::memset(row, 0, stride_);
        for (int32_t x = 0; x < width; ++x)
            row[x >> 1] |= uint8_t((indices[x] & 0x0F) << ((x & 1) ? 0 : 4));
        break;
    case 1:
        // The leftmost pixel is the top bit: pixel 10 goes to byte 1 with the mask 0x80 >> 2 =
        // 0x20.
        std::memset(row, 0, stride_);
        for (int32_t x = 0; x < width; ++x)
            if (indices[x] & 1)
                row[x >> 3] |= uint8_t(0x80 >> (x & 7));
        break;
    }
}

void ImageBuffer::PutBgrRow(int32_t y, const uint8_t* bgr)
{
    uint8_t* row = Row(y);
    // Copies three bytes a pixel and leaves the padding at the row's end alone; at other depths
    // nothing happens.
    if (row && Bits() == 24)
        std::memcpy(row, bgr, size_t(Width()) * 3);
}

// The reverse of PutIndexRow: the byte 0x3A gives indices 3 and 10. When there is no such row or
// the picture is deeper than 8 bits, `indices` is left untouched, so callers cannot count on it
// being filled.
void ImageBuffer::GetIndexRow(int32_t y, uint8_t* indices) const
{
    const uint8_t* row = Row(y);
    if (!row || Bits() > 8)
        return;
    const int32_t width = Width();
    switch (Bits()) {
    case 8:
        std::memcpy(indices, row, size_t(width));
        break;
    case 4:
        for (int32_t x = 0; x < width; ++x)
            indices[x] = uint8_t((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
        break;
    case 1:
        for (int32_t x = 0; x < width; ++x)
            indices[x] = uint8_t((row[x >> 3] >> (7 - (x & 7))) & 1);
        break;
    }
}

// Copies header, colour table and pixels into one movable global block, which the caller then
// owns; null when there is no picture or no memory. GdiFlush comes first so that drawing GDI has
// batched reaches the pixels before they are copied.
HGLOBAL ImageBuffer::ToPackedDib() const
{
    if (!bitmap_)
        return nullptr;
    ::GdiFlush();
    const size_t table = size_t(PaletteSize()) * sizeof(RGBQUAD);
    const size_t pixels = size_t(stride_) * size_t(Height());
    // An 8-bit picture of 50 rows with a stride of 100 takes 40 + 1024 + 5000 = 6064 bytes.
    const size_t total = sizeof(BITMAPINFOHEADER) + table + pixels;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, total);
    auto* data = block ? static_cast<uint8_t*>(::GlobalLock(block)) : nullptr;
    if (!data) {
        if (block)
            ::GlobalFree(block);
        return nullptr;
    }
    std::memcpy(data, &header_.bmiHeader, sizeof(BITMAPINFOHEADER));
    std::memcpy(data + sizeof(BITMAPINFOHEADER), header_.colors, table);
    std::memcpy(data + sizeof(BITMAPINFOHEADER) + table, bits_, pixels);
    ::GlobalUnlock(block);
    return block;
}
