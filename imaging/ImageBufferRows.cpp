/*
 * Hands an image's rows to a writer: 24-bit rows straight from the image's memory, shallower ones
 * unpacked into one scratch row that the next call overwrites.
 */
#include "imaging/ImageBufferRows.h"

ImageBufferRows::ImageBufferRows(const ImageBuffer& image) : image_(image)
{
    ::GdiFlush();
    for (int i = 0; i < image.PaletteSize(); ++i)
        palette_[i] = image.Palette()[i];
    if (image.Bits() <= 8)
        row_.resize(size_t(image.Width() > 0 ? image.Width() : 0));
}

const uint8_t* ImageBufferRows::Row(int32_t y)
{
    if (image_.Bits() == 24)
        return image_.Row(y);
    if (y < 0 || y >= image_.Height())
        return nullptr;
    image_.GetIndexRow(y, row_.data());
    return row_.data();
}

int32_t ImageBufferRows::BottomUpRows(int32_t y, const uint8_t** lowest)
{
    // The rows from `y` to the last, which is stored first.
    if (image_.Bits() != 24 || y < 0 || y >= image_.Height())
        return 0;
    *lowest = image_.Row(image_.Height() - 1);
    // With a height of 10 and `y` of 4, rows 4 to 9 remain, giving 6.
    return image_.Height() - y;
}
