// Each writer's file read back by the library's own reader gives the image
// that was written: exactly for the lossless formats, within a few levels for
// JPEG, and the writers refuse what their format has no form for.
#include <gtest/gtest.h>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageFiles.h"
#include "imaging/ImageResult.h"
#include "support/ImageColour.h"
#include "imaging/TiffLzw.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A picture with flat areas, an edge, a gradient and single pixels.
void Paint24(ImageBuffer& image)
{
    // Three bytes a pixel, without padding; they are filled in the order blue, green, red.
    std::vector<uint8_t> row(size_t(image.Width()) * 3);
    for (int32_t y = 0; y < image.Height(); ++y) {
        for (int32_t x = 0; x < image.Width(); ++x) {
            uint8_t* p = &row[size_t(x) * 3];
            // At a width of 37 this covers columns 0 to 11, since 37 / 3 is 12.
            if (x < image.Width() / 3) {
                p[0] = 40; p[1] = 200; p[2] = 10;          // green
            } else if (y < image.Height() / 2) {
                // At a width of 64 or less the blue value stays below 256 and rises evenly. A
                // wider picture wraps it around, which gives sharp steps.
                p[0] = uint8_t(x * 4); p[1] = uint8_t(y * 6); p[2] = 128;
            } else {
                p[0] = 250; p[1] = 250; p[2] = 250;
            }
        }
        image.PutBgrRow(y, row.data());
    }
}

void Paint8(ImageBuffer& image)
{
    // Each entry differs from the others, so a wrong index shows up as a wrong colour. RGBQUAD
    // lists blue, green, red; the red value wraps past 255 from entry 37 on.
    RGBQUAD palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    image.SetPalette(palette, 256);
    std::vector<uint8_t> row(size_t(image.Width()));
    for (int32_t y = 0; y < image.Height(); ++y) {
        // The first ten pixels share index 200 and give run-length writers a run; after them the
        // index changes by 3 at every pixel, which gives none.
        for (int32_t x = 0; x < image.Width(); ++x)
            row[size_t(x)] = x < 10 ? 200 : uint8_t((x * 3 + y * 5) % 256);
        image.PutIndexRow(y, row.data());
    }
}

// Largest difference of one channel between two images of the same size.
int LargestDifference(const ImageBuffer& a, const ImageBuffer& b)
{
    // Colours are compared, not stored bytes, so an image with a palette can be held against a
    // 24-bit one. The loops follow the size of a, so b must be at least as large.
    int largest = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x) {
            int p[3], q[3];
            PixelColour(a, x, y, p);
            PixelColour(b, x, y, q);
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(p[c] - q[c]));
        }
    return largest;
}

// Reads a file back as the program does: its information, an image of that
// size and depth, then the loader.
int ReadBack(ImageFiles::Format format, const std::string& path, ImageBuffer& image, ImageInfo* info)
{
    const int found = ImageFiles::ReadInfo(format, path.c_str(), info);
    if (found != ImageResult::kOk)
        return found;
    // Load fills an image that already has its size and depth, so the information must be read and
    // the memory allocated first. The first step that fails gives the answer.
    const int allocated = image.Allocate(info->width, info->height, info->bits);
    if (allocated != ImageResult::kOk)
        return allocated;
    return ImageFiles::Load(format, path.c_str(), image);
}

struct RoundTrip {
    const char* name;
    ImageFiles::Format format;
    int bits;        // of the image written
    // Its meaning depends on the format: 1 asks for run-length coding in BMP and TGA, while JPEG
    // takes its quality here.
    int option;
    // Differs from the written depth for the 8-bit JPEG case, which comes back as 24 bits.
    int readBits;    // of the image read back
    // The largest difference allowed in one channel; 0 demands an exact copy.
    int tolerance;
};

class CodecRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CodecRoundTrip, ReadsBackWhatWasWritten)
{
    const RoundTrip& c = GetParam();
    TempFolder folder;
    // The case name becomes the extension, as in picture.bmp8rle, so the format has to come from
    // the argument and not from the file name.
    const std::string path = folder.File(std::string("picture.") + c.name);
    // The picture below is 37 pixels wide: a 24-bit row takes 111 bytes, which a BMP pads to 112,
    // and an 8-bit row takes 37, padded to 40.
    ImageBuffer written;
    // An odd width tests row padding and the last partial block.
    ASSERT_EQ(ImageResult::kOk, written.Allocate(37, 21, c.bits));
    if (c.bits == 24)
        Paint24(written);
    else
        Paint8(written);
    ASSERT_EQ(ImageResult::kOk, ImageFiles::Save(c.format, path.c_str(), written, c.option));

    ImageBuffer read;
    ImageInfo info;
    ASSERT_EQ(ImageResult::kOk, ReadBack(c.format, path, read, &info));
    EXPECT_EQ(37, info.width);
    EXPECT_EQ(21, info.height);
    EXPECT_EQ(c.readBits, info.bits);
    EXPECT_LE(LargestDifference(written, read), c.tolerance);
}

// The last argument names each test after its case. GoogleTest accepts only letters, digits and
// underscores there, and each name must be different.
INSTANTIATE_TEST_SUITE_P(
    EveryWriter, CodecRoundTrip,
    ::testing::Values(RoundTrip{"bmp24", ImageFiles::kBmp, 24, 0, 24, 0},
                      RoundTrip{"bmp8", ImageFiles::kBmp, 8, 0, 8, 0},
                      RoundTrip{"bmp8rle", ImageFiles::kBmp, 8, 1, 8, 0},
                      RoundTrip{"tga24", ImageFiles::kTga, 24, 0, 24, 0},
                      RoundTrip{"tga24rle", ImageFiles::kTga, 24, 1, 24, 0},
                      RoundTrip{"tga8rle", ImageFiles::kTga, 8, 1, 8, 0},
                      RoundTrip{"pcx24", ImageFiles::kPcx, 24, 0, 24, 0},
                      RoundTrip{"pcx8", ImageFiles::kPcx, 8, 0, 8, 0},
                      RoundTrip{"tif24", ImageFiles::kTiff, 24, 0, 24, 0},
                      RoundTrip{"tif8", ImageFiles::kTiff, 8, 0, 8, 0},
                      RoundTrip{"jpg100", ImageFiles::kJpeg, 24, 100, 24, 6},
                      RoundTrip{"jpg8", ImageFiles::kJpeg, 8, 100, 24, 6}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST(CodecRoundTrip, JpegQualityChangesTheFileAndKeepsThePicture)
{
    TempFolder folder;
    ImageBuffer written;
    ASSERT_EQ(ImageResult::kOk, written.Allocate(64, 48, 24));
    Paint24(written);
    const std::string low = folder.File("low.jpg"), high = folder.File("high.jpg");
    ASSERT_EQ(ImageResult::kOk, ImageFiles::Save(ImageFiles::kJpeg, low.c_str(), written, 75));
    ASSERT_EQ(ImageResult::kOk, ImageFiles::Save(ImageFiles::kJpeg, high.c_str(), written, 100));
    ImageBuffer a, b;
    ImageInfo info;
    ASSERT_EQ(ImageResult::kOk, ReadBack(ImageFiles::kJpeg, low, a, &info));
    ASSERT_EQ(ImageResult::kOk, ReadBack(ImageFiles::kJpeg, high, b, &info));
    // The same bound as the quality 100 case in the table above.
    EXPECT_LE(LargestDifference(written, b), 6);
    // Quality 75 loses more at the gradient's steps, but keeps flat areas.
    EXPECT_GE(LargestDifference(written, a), LargestDifference(written, b));
    int rgb[3];
    // Column 3 lies in the green third, which ends before column 21, and its whole 8 by 8 block is
    // one colour, so even quality 75 should barely change it.
    PixelColour(a, 3, 30, rgb);
    // PixelColour gives red first, while Paint24 writes blue first, hence 10, 200, 40 for the
    // bytes 40, 200, 10.
    EXPECT_NEAR(10, rgb[0], 8);
    EXPECT_NEAR(200, rgb[1], 8);
    EXPECT_NEAR(40, rgb[2], 8);
}

TEST(CodecRoundTrip, BifHoldsTheTopLeftOfThePictureInGrey)
{
    TempFolder folder;
    const std::string path = folder.File("grey.bif");
    ImageBuffer written;
    // Wider than 640 and lower than 480 on purpose: the last 60 columns have no room in the file
    // and the rows from 100 down have no picture.
    ASSERT_EQ(ImageResult::kOk, written.Allocate(700, 100, 24));
    Paint24(written);
    ASSERT_EQ(ImageResult::kOk, ImageFiles::Save(ImageFiles::kBif, path.c_str(), written, 0));
    ImageBuffer read;
    // Allocated by hand at the fixed size of the format instead of through ReadBack.
    ASSERT_EQ(ImageResult::kOk, read.Allocate(640, 480, 8));
    ASSERT_EQ(ImageResult::kOk, ImageFiles::Load(ImageFiles::kBif, path.c_str(), read));
    int rgb[3];
    PixelColour(read, 5, 5, rgb); // green (10, 200, 40) in grey
    // The weights give 124950 / 1000, which is 124 in whole numbers; one level is allowed for
    // rounding.
    EXPECT_NEAR((10 * 299 + 200 * 587 + 40 * 114) / 1000, rgb[0], 1);
    EXPECT_EQ(rgb[0], rgb[1]);
    PixelColour(read, 5, 300, rgb); // below the picture: white
    EXPECT_EQ(255, rgb[0]);
}

TEST(CodecRoundTrip, WritersRefuseCompressionTheirFormatLacksFor24Bits)
{
    TempFolder folder;
    ImageBuffer image;
    ASSERT_EQ(ImageResult::kOk, image.Allocate(8, 8, 24));
    const std::string bmp = folder.File("x.bmp"), tif = folder.File("x.tif");
    // Option 1 is the run-length coding that the 8-bit case above saves without trouble.
    EXPECT_EQ(ImageResult::kUnsupported, ImageFiles::Save(ImageFiles::kBmp, bmp.c_str(), image, 1));
    EXPECT_EQ(ImageResult::kUnsupported, ImageFiles::Save(ImageFiles::kTiff, tif.c_str(), image, 2));
    // A refused save must not leave a file behind, not even an empty one.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(bmp.c_str()));
    // The same image and path succeed without compression, so the refusal was about the option
    // alone.
    EXPECT_EQ(ImageResult::kOk, ImageFiles::Save(ImageFiles::kBmp, bmp.c_str(), image, 0));
    EXPECT_EQ(ImageResult::kOk, ImageFiles::Save(ImageFiles::kTiff, tif.c_str(), image, 0));
}

TEST(CodecRoundTrip, EpsCarriesItsBoundingBoxAndImageOperator)
{
    TempFolder folder;
    const std::string path = folder.File("x.eps");
    ImageBuffer image;
    ASSERT_EQ(ImageResult::kOk, image.Allocate(30, 20, 24));
    // The first pixel is stored as 40, 200, 10, blue first; the file must hold it red first, as
    // 0A, C8, 28.
    Paint24(image);
    ASSERT_EQ(ImageResult::kOk, ImageFiles::Save(ImageFiles::kEps, path.c_str(), image, 0));
    // Binary mode keeps the carriage returns that the last check looks for.
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    // The first 4096 bytes are enough for the header and the first pixels; the string is then cut
    // to what was really read.
    std::string text(4096, '\0');
    text.resize(std::fread(&text[0], 1, text.size(), file));
    std::fclose(file);
    EXPECT_EQ(0u, text.find("%!PS-Adobe-3.0 EPSF-3.0"));
    EXPECT_NE(std::string::npos, text.find("%%BoundingBox: 0 0 30 20"));
    // In PostScript this means three colour components taken from a single data source.
    EXPECT_NE(std::string::npos, text.find("false 3 colorimage"));
    // The first pixel, green, as hexadecimal RGB.
    EXPECT_NE(std::string::npos, text.find("colorimage\r\n0AC828"));
}

TEST(CodecRoundTrip, PackedDibHasTheImagesHeaderTableAndRows)
{
    ImageBuffer image;
    ASSERT_EQ(ImageResult::kOk, image.Allocate(5, 3, 8));
    Paint8(image);
    // The caller owns the returned handle and frees it at the end of the test.
    HGLOBAL dib = image.ToPackedDib();
    ASSERT_NE(nullptr, dib);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib));
    EXPECT_EQ(5, header->biWidth);
    EXPECT_EQ(3, header->biHeight);
    EXPECT_EQ(8, header->biBitCount);
    // 40 bytes of header, 1024 of colour table and three rows of 8, as 5 pixels are padded to a
    // multiple of 4: 1088 in all.
    EXPECT_EQ(sizeof(BITMAPINFOHEADER) + 256 * 4 + 8 * 3, ::GlobalSize(dib));
    const auto* colours = reinterpret_cast<const RGBQUAD*>(header + 1);
    EXPECT_EQ(image.Palette()[200].rgbRed, colours[200].rgbRed);
    // The last stored row is the top one.
    const auto* bits = reinterpret_cast<const uint8_t*>(colours + 256);
    // A positive height means the rows are stored bottom up, so row 0 is the third one and its
    // pixel 3 is byte 19.
    EXPECT_EQ(image.Row(0)[3], bits[2 * 8 + 3]);
    ::GlobalUnlock(dib);
    ::GlobalFree(dib);
}

TEST(TiffLzwCode, DecodesLongRunsAcrossTableResets)
{
    std::vector<uint8_t> data(200000);
    unsigned seed = 7;
    for (size_t i = 0; i < data.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // Stretches of 300 bytes take turns: long runs of one value, which make long table
        // entries, and pseudo-random bytes, which fill the code table quickly and force it to
        // start again. The random byte is the top of the seed, whose low bits repeat sooner.
        data[i] = (i / 300) % 2 ? uint8_t(seed >> 24) : uint8_t(i / 1000);
    }
    const std::vector<uint8_t> code = TiffLzw::Encode(data.data(), data.size());
    // The decoder writes into a buffer of known size, so the length of the data must be known
    // beforehand.
    std::vector<uint8_t> out(data.size());
    ASSERT_TRUE(TiffLzw::Decode(code.data(), code.size(), out.data(), out.size()));
    EXPECT_EQ(data, out);
    // Half the code cannot fill the whole buffer, and Decode must report that instead of accepting
    // a partial result.
    EXPECT_FALSE(TiffLzw::Decode(code.data(), code.size() / 2, out.data(), out.size()));
}

} // namespace
