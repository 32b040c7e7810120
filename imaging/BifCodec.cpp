/*
 * Reads and writes raw grey pictures of one fixed size. Decode copies the bytes as indices into an
 * image the caller has already made; Write pulls rows from a source, turns each pixel grey, and
 * crops or fills to the fixed size.
 */
#include "imaging/BifCodec.h"

#include "imaging/FileBytes.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageResult.h"
#include "imaging/ImageRowSource.h"

#include <vector>

namespace BifCodec {

int Decode(const uint8_t* data, size_t size, ImageBuffer& image)
{
    if (image.Empty() || image.Width() != kWidth || image.Height() != kHeight || image.Bits() != 8)
        return ImageResult::kBadImage;
    // Longer data is accepted and its tail ignored.
    if (size < size_t(kWidth) * size_t(kHeight))
        return ImageResult::kDamaged;
    image.SetGreyPalette();
    for (int32_t y = 0; y < kHeight; ++y)
        image.PutIndexRow(y, data + size_t(y) * size_t(kWidth));
    return ImageResult::kOk;
}

int Write(const char* path, ImageRowSource& source)
{
    const int32_t width = source.Width(), height = source.Height();
    if (width <= 0 || height <= 0)
        return ImageResult::kBadImage;
    FileSink file;
    const int opened = file.Open(path);
    if (opened != ImageResult::kOk)
        return opened;
    // Starts white and is overwritten only up to the source's width, so columns beyond a narrower
    // picture stay white.
    std::vector<uint8_t> grey(size_t(kWidth), 255);
    bool good = true;
    for (int32_t y = 0; y < kHeight && good; ++y) {
        if (y < height) {
            const uint8_t* row = source.Row(y);
            if (!row)
                return ImageResult::kSourceFailed;
            for (int32_t x = 0; x < kWidth && x < width; ++x) {
                uint8_t bgr[3];
                SourcePixel(source, row, x, bgr);
                // The weights add up to 1000 and 500 rounds to nearest: pure red gives 76745 /
                // 1000, so 76.
                grey[size_t(x)] = uint8_t((bgr[2] * 299 + bgr[1] * 587 + bgr[0] * 114 + 500) / 1000);
            }
        } else {
            std::fill(grey.begin(), grey.end(), uint8_t(255));
        }
        good = file.Write(grey.data(), grey.size());
    }
    if (!good)
        return ImageResult::kWriteFailed;
    return file.Commit();
}

} // namespace BifCodec
