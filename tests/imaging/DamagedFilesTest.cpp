// Every reader takes bytes from outside: a file cut short at any byte, with
// random bytes changed, or with size fields set to extremes answers an error
// or a picture within the limits, never a crash or an image it cannot hold;
// dimensions whose product passes 32 bits are refused before anything is
// allocated.
#include <gtest/gtest.h>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageFiles.h"
#include "imaging/ImageLimits.h"
#include "imaging/ImageResult.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads the file in pieces of 4096 bytes until fread gives none. A file that cannot be opened
// gives an empty vector, the same answer as an empty file, so the tests check for emptiness before
// they use the bytes.
std::vector<uint8_t> FileContents(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

// A sample file of `format` written by the library.
std::vector<uint8_t> Sample(ImageFiles::Format format, int bits, int option)
{
    // The folder is needed only while this function runs, since the contents are returned in
    // memory.
    TempFolder folder;
    const std::string path = folder.File("sample");
    ImageBuffer image;
    // An empty result stands for failure here and after Save; the tests assert that it does not
    // happen.
    if (image.Allocate(19, 13, bits) != ImageResult::kOk)
        return {};
    // Long enough for 19 pixels of 24 bits; an 8-bit row uses only the first 19 bytes.
    std::vector<uint8_t> row(19 * 3);
    for (int32_t y = 0; y < 13; ++y) {
        // Neighbouring bytes differ by 11 and rows by 3, wrapping at 256, so the sample holds
        // varied values and no long runs.
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = uint8_t(i * 11 + size_t(y) * 3);
        if (bits == 24)
            image.PutBgrRow(y, row.data());
        else
            image.PutIndexRow(y, row.data());
    }
    if (ImageFiles::Save(format, path.c_str(), image, option) != ImageResult::kOk)
        return {};
    return FileContents(path);
}

// What the program does with a file: its information, then an image of that
// size loaded. The answer must be an error or a picture within the limits.
int Read(ImageFiles::Format format, const std::vector<uint8_t>& bytes)
{
    ImageInfo info;
    // Works on the bytes in memory, so hundreds of damaged versions need no files.
    const int found = ImageFiles::ReadInfo(format, bytes.data(), bytes.size(), &info);
    if (found != ImageResult::kOk)
        return found;
    // A reader that accepts a header must report a size within the limits. This fails the test by
    // itself, even where the caller ignores the answer of Read.
    EXPECT_EQ(ImageResult::kOk, ImageLimits::Check(info.width, info.height, info.bits));
    ImageBuffer image;
    const int allocated = image.Allocate(info.width, info.height, info.bits);
    if (allocated != ImageResult::kOk)
        return allocated;
    return ImageFiles::Decode(format, bytes.data(), bytes.size(), image);
}

struct Reader {
    const char* name;
    ImageFiles::Format format;
    int bits;
    // 1 asks for run-length coding, and for JPEG it is the quality.
    int option;
};

class DamagedFiles : public ::testing::TestWithParam<Reader> {};

TEST_P(DamagedFiles, CutAtEveryByteAnswersWithoutCrashing)
{
    const Reader& r = GetParam();
    const std::vector<uint8_t> bytes = Sample(r.format, r.bits, r.option);
    ASSERT_FALSE(bytes.empty());
    // The undamaged sample must be readable, or the refusals counted below would prove nothing.
    ASSERT_EQ(ImageResult::kOk, Read(r.format, bytes));
    int refused = 0;
    // Starts with an empty file and ends one byte short of the whole.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // A copy of exactly that length, not a smaller count over the full data, so that a read
        // past the cut really leaves the buffer.
        const std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        if (Read(r.format, shorter) != ImageResult::kOk)
            ++refused;
    }
    // At least every cut inside the header and the first pixels is refused.
    EXPECT_GE(refused, 18);
}

TEST_P(DamagedFiles, RandomlyChangedBytesAnswerWithoutCrashing)
{
    const Reader& r = GetParam();
    const std::vector<uint8_t> bytes = Sample(r.format, r.bits, r.option);
    ASSERT_FALSE(bytes.empty());
    // A fixed seed makes each run change the same bytes, so a failure can be repeated.
    uint32_t seed = 0x5EED;
    auto next = [&seed]() {
        // The product wraps at 32 bits by design; the shift drops the lowest bits, which are the
        // least random.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 400; ++round) {
        // Each round starts from the intact sample, so the damage does not add up.
        std::vector<uint8_t> changed = bytes;
        const int changes = 1 + int(next() % 4);
        // Mostly the header, where the sizes and offsets are.
        for (int i = 0; i < changes; ++i) {
            // About half the changes fall in the first 64 bytes, or in the whole sample if it is
            // shorter; the rest may fall anywhere.
            const size_t at = next() % 2 ? next() % std::min<size_t>(changed.size(), 64) : next() % changed.size();
            // One change in three writes 0xFF, which pushes size and offset fields towards their
            // extremes.
            changed[at] = next() % 3 == 0 ? 0xFF : uint8_t(next());
        }
        // Either answer is accepted; what counts is that the call returns and that the limits
        // check inside Read holds.
        Read(r.format, changed);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReader, DamagedFiles,
                         ::testing::Values(Reader{"bmp24", ImageFiles::kBmp, 24, 0},
                                           Reader{"bmp8rle", ImageFiles::kBmp, 8, 1},
                                           Reader{"jpeg", ImageFiles::kJpeg, 24, 90},
                                           Reader{"pcx24", ImageFiles::kPcx, 24, 0},
                                           Reader{"pcx8", ImageFiles::kPcx, 8, 0},
                                           Reader{"tga24rle", ImageFiles::kTga, 24, 1},
                                           Reader{"tga8", ImageFiles::kTga, 8, 0},
                                           Reader{"tif24", ImageFiles::kTiff, 24, 0},
                                           Reader{"tif8", ImageFiles::kTiff, 8, 0}),
                         [](const ::testing::TestParamInfo<Reader>& info) { return std::string(info.param.name); });

// Writes the lowest byte first, as BMP, TGA, PCX and the TIFF samples here need: 0x10000 in 4
// bytes becomes 00 00 01 00. The caller keeps the field inside the vector.
void PutLittle(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// The same with the highest byte first, the order JPEG uses.
void PutBig(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * (size - 1 - i)));
}

// The offset of the JPEG frame header's height field.
size_t JpegFrameHeight(const std::vector<uint8_t>& bytes)
{
    // FF C0 marks a baseline frame header. Two bytes of marker, two of length and one of sample
    // precision come before the height, hence 5.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0)
            return i + 5;
    return 0;
}

// The offset of the value of a TIFF directory entry (little-endian files).
size_t TiffEntryValue(const std::vector<uint8_t>& bytes, uint16_t tag)
{
    // Bytes 4 to 7 of a TIFF header give the offset of the first directory.
    const size_t directory = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | size_t(bytes[7]) << 24;
    const size_t count = bytes[directory] | bytes[directory + 1] << 8;
    for (size_t i = 0; i < count; ++i) {
        // The directory starts with a 2-byte count, and each entry takes 12 bytes, so entry 1
        // starts at directory + 14. Tag, type and count fill its first 8 bytes, and the value
        // comes after them.
        const size_t entry = directory + 2 + i * 12;
        if ((bytes[entry] | bytes[entry + 1] << 8) == tag)
            return entry + 8;
    }
    return 0;
}

TEST(DamagedSizeFields, DimensionsPast32BitsAreRefusedBeforeAllocating)
{
    struct Case {
        const char* name;
        ImageFiles::Format format;
        int bits;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*damage)(std::vector<uint8_t>&);
        int expected;
    };
    // The offsets follow each header. In a BMP 10 is the pixel offset, 14 the header size, 18 and
    // 22 width and height; in a TGA 12 and 14 are width and height; in a PCX 8 and 10 are the last
    // column and row, and 66 the bytes per line. 65536 by 65536 is 2^32 pixels, which a 32-bit
    // product would wrap to 0. As a signed number 0xFFFFFFF0 is -16. The TGA height of 400 claims
    // far more rows than the 13 in the file.
    const Case cases[] = {
        {"bmp huge", ImageFiles::kBmp, 24,
         [](std::vector<uint8_t>& b) { PutLittle(b, 18, 0x10000, 4); PutLittle(b, 22, 0x10000, 4); },
         ImageResult::kTooLarge},
        {"bmp 2^31", ImageFiles::kBmp, 24,
         [](std::vector<uint8_t>& b) { PutLittle(b, 18, 0x7FFFFFFF, 4); PutLittle(b, 22, 0x7FFFFFFF, 4); },
         ImageResult::kTooLarge},
        {"bmp zero width", ImageFiles::kBmp, 24, [](std::vector<uint8_t>& b) { PutLittle(b, 18, 0, 4); },
         ImageResult::kDamaged},
        {"bmp negative width", ImageFiles::kBmp, 24,
         [](std::vector<uint8_t>& b) { PutLittle(b, 18, 0xFFFFFFF0, 4); }, ImageResult::kDamaged},
        {"bmp offset past end", ImageFiles::kBmp, 24,
         [](std::vector<uint8_t>& b) { PutLittle(b, 10, 0xFFFFFF00, 4); }, ImageResult::kDamaged},
        {"bmp colours past end", ImageFiles::kBmp, 8, [](std::vector<uint8_t>& b) { PutLittle(b, 14, 900, 4); },
         ImageResult::kDamaged},
        {"tga huge", ImageFiles::kTga, 24,
         [](std::vector<uint8_t>& b) { PutLittle(b, 12, 0xFFFF, 2); PutLittle(b, 14, 0xFFFF, 2); },
         ImageResult::kTooLarge},
        {"tga cut pixels", ImageFiles::kTga, 24, [](std::vector<uint8_t>& b) { PutLittle(b, 14, 400, 2); },
         ImageResult::kDamaged},
        {"pcx huge", ImageFiles::kPcx, 24,
         [](std::vector<uint8_t>& b) { PutLittle(b, 8, 0xFFFF, 2); PutLittle(b, 10, 0xFFFF, 2); },
         ImageResult::kTooLarge},
        {"pcx line too short", ImageFiles::kPcx, 24, [](std::vector<uint8_t>& b) { PutLittle(b, 66, 2, 2); },
         ImageResult::kDamaged},
        {"jpeg huge", ImageFiles::kJpeg, 24,
         [](std::vector<uint8_t>& b) {
             // The width follows the height directly in the frame header, so it lies two bytes
             // further on.
             const size_t at = JpegFrameHeight(b);
             PutBig(b, at, 0xFFFF, 2);
             PutBig(b, at + 2, 0xFFFF, 2);
         },
         ImageResult::kTooLarge},
        {"tiff 2^31", ImageFiles::kTiff, 24,
         [](std::vector<uint8_t>& b) {
             // Tags 256 and 257 are the width and height; 279, used in the next case, is the byte
             // count of the strips.
             PutLittle(b, TiffEntryValue(b, 256), 0x7FFFFFFF, 4);
             PutLittle(b, TiffEntryValue(b, 257), 0x7FFFFFFF, 4);
         },
         ImageResult::kTooLarge},
        {"tiff strip past end", ImageFiles::kTiff, 24,
         [](std::vector<uint8_t>& b) { PutLittle(b, TiffEntryValue(b, 279), 0x7FFFFFFF, 4); },
         ImageResult::kDamaged},
        {"tiff directory past end", ImageFiles::kTiff, 24,
         [](std::vector<uint8_t>& b) { PutLittle(b, 4, 0xFFFFFFF0, 4); }, ImageResult::kDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = Sample(c.format, c.bits, 0);
        ASSERT_FALSE(bytes.empty());
        c.damage(bytes);
        ImageInfo info;
        // ReadInfo alone must find the damage, before any image exists, and tell too large from
        // damaged.
        EXPECT_EQ(c.expected, ImageFiles::ReadInfo(c.format, bytes.data(), bytes.size(), &info));
        EXPECT_NE(ImageResult::kOk, Read(c.format, bytes));
    }
}

TEST(ImageLimitsCheck, RefusesEmptyAndOversizedImages)
{
    // 15300 by 4950 at 24 bits is about 227 million bytes, large but still allowed.
    EXPECT_EQ(ImageResult::kOk, ImageLimits::Check(15300, 19800 / 4, 24));
    EXPECT_EQ(ImageResult::kDamaged, ImageLimits::Check(0, 10, 24));
    EXPECT_EQ(ImageResult::kDamaged, ImageLimits::Check(10, -1, 8));
    // A side of 65536 is refused by itself, although a single row of that width would need little
    // memory.
    EXPECT_EQ(ImageResult::kTooLarge, ImageLimits::Check(65536, 1, 8));
    // Even at one bit a pixel this comes to some 537 million bytes.
    EXPECT_EQ(ImageResult::kTooLarge, ImageLimits::Check(65535, 65535, 1));
    // 16 bits is not a depth the library handles, whatever the size.
    EXPECT_EQ(ImageResult::kUnsupported, ImageLimits::Check(10, 10, 16));
    ImageBuffer image;
    // 4.8 thousand million bytes: a 32-bit product would wrap to 505032704 and look like a size
    // that can be allocated.
    EXPECT_EQ(ImageResult::kTooLarge, image.Allocate(40000, 40000, 24));
    // A refused Allocate must leave the image without pixels.
    EXPECT_TRUE(image.Empty());
}

} // namespace
