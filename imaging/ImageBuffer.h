// One image of the library: a DIB section of 1, 4, 8 or 24 bits a pixel,
// bottom-up as GDI keeps it, with its header and colour table. Rows are
// addressed from the top. The image can be selected into a memory DC and
// drawn on, and copied out as a packed DIB.
#pragma once

#include <windows.h>

#include <cstdint>

class ImageBuffer {
public:
    ImageBuffer() = default;
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // Frees any image, then makes one; ImageResult code. A new image is
    // white (24 bits) or index 0 of a grey colour table, black to white.
    int Allocate(int32_t width, int32_t height, int bits);
    void Free();

    bool Empty() const { return bitmap_ == nullptr; }
    int32_t Width() const { return header_.bmiHeader.biWidth; }
    int32_t Height() const { return header_.bmiHeader.biHeight; }
    int Bits() const { return header_.bmiHeader.biBitCount; }
    uint32_t Stride() const { return stride_; }
    HBITMAP Bitmap() const { return bitmap_; }
    const BITMAPINFOHEADER* Header() const { return bitmap_ ? &header_.bmiHeader : nullptr; }

    // Entries of the colour table: 2, 16 or 256, none at 24 bits.
    int PaletteSize() const;
    const RGBQUAD* Palette() const { return header_.colors; }
    // Replaces the first `count` entries (at most PaletteSize()).
    void SetPalette(const RGBQUAD* colors, int count);
    void SetGreyPalette();

    // Row `y` from the top; null outside the image. Call GdiFlush() first
    // when GDI has drawn on the image.
    uint8_t* Row(int32_t y);
    const uint8_t* Row(int32_t y) const;
    // Stores one row of palette indices (one byte a pixel) packed at the
    // image's depth; one of blue, green, red triples at 24 bits.
    void PutIndexRow(int32_t y, const uint8_t* indices);
    void PutBgrRow(int32_t y, const uint8_t* bgr);
    // One row of palette indices, one byte a pixel (images of 8 bits or fewer).
    void GetIndexRow(int32_t y, uint8_t* indices) const;

    // A packed DIB (header, colour table, bits) in a new movable block; null
    // without an image or memory.
    HGLOBAL ToPackedDib() const;

private:
    struct InfoWithColors {
        BITMAPINFOHEADER bmiHeader;
        RGBQUAD colors[256];
    };
    void UpdateColorTable();

    InfoWithColors header_ = {};
    HBITMAP bitmap_ = nullptr;
    uint8_t* bits_ = nullptr;
    uint32_t stride_ = 0;
};
