// The rows of a whole image in memory, for its writers: an image of 8 bits
// or fewer gives one palette index a pixel.
#pragma once

#include "imaging/ImageBuffer.h"
#include "imaging/ImageRowSource.h"

#include <vector>

class ImageBufferRows : public ImageRowSource {
public:
    explicit ImageBufferRows(const ImageBuffer& image);

    int32_t Width() const override { return image_.Width(); }
    int32_t Height() const override { return image_.Height(); }
    int Bits() const override { return image_.Bits() == 24 ? 24 : 8; }
    const RGBQUAD* Palette() const override { return palette_; }
    const uint8_t* Row(int32_t y) override;
    int32_t BottomUpRows(int32_t y, const uint8_t** lowest) override;

private:
    const ImageBuffer& image_;
    RGBQUAD palette_[256] = {};
    std::vector<uint8_t> row_;
};
