// A file written through the writers' sink holds what the same writes give
// in memory, whether they stay in its buffer, go to its writer thread or land
// before the end; a file written over is cut to its new length, and one not
// committed is gone. A BMP writer takes rows its source holds as the file
// does in one piece and gives the file it writes row by row.
#include <gtest/gtest.h>

#include "imaging/FileBytes.h"
#include "imaging/ImageFiles.h"
#include "imaging/ImageResult.h"
#include "imaging/ImageRowSource.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The i / 251 term breaks the 256-byte period that i * 7 alone would have, so a block landing a
// multiple of 256 bytes off is still noticed: with seed 1, byte 0 is 1 and byte 256 is 2.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7 + i / 251);
    return bytes;
}

// A failed read is recorded but does not stop the test; the caller then compares whatever bytes
// came back.
std::vector<uint8_t> FileOf(const std::string& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ImageResult::kOk, FileBytes::ReadAll(path.c_str(), &bytes));
    return bytes;
}

// One write: at the end (offset -1) or at an offset.
struct Step {
    int64_t offset;
    size_t size;
};

// The model the sink is held to. A write that ends past the end grows the memory with zeros, so a
// gap left before a far offset counts as zeros until a later write fills it; a write inside never
// shortens it.
void Apply(std::vector<uint8_t>& memory, uint64_t at, const std::vector<uint8_t>& bytes)
{
    if (memory.size() < at + bytes.size())
        memory.resize(size_t(at + bytes.size()), 0);
    std::copy(bytes.begin(), bytes.end(), memory.begin() + ptrdiff_t(at));
}

TEST(FileSink, HoldsWhatTheSameWritesGiveInMemory)
{
    constexpr size_t kMegabyte = size_t(1) << 20;
    // Each list is played in order into the sink and the model. In the BMP case the write at 54 +
    // 3 * 700000 comes right after the 54-byte header and leaves a gap of 2100000 bytes, which the
    // next three writes close from the back.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"small, patched in the buffer", {{-1, 54}, {-1, 3000}, {2, 4}, {-1, 10}}},
        {"rows from the end back, as a BMP", {{-1, 54}, {54 + 3 * 700000, 700000}, {54 + 2 * 700000, 700000},
                                              {54 + 700000, 700000}, {54, 700000}}},
        {"a large block, then a patch of bytes written",
         {{-1, 100}, {-1, 3 * kMegabyte + 17}, {-1, 5000}, {40, 8}, {kMegabyte + 3, 2 * kMegabyte}}},
        {"many small writes past the buffer, then the header", {{-1, 20000}, {-1, 20000}, {-1, 3 * kMegabyte},
                                                                 {-1, 999}, {0, 16}}},
        {"more than may wait at once", {{-1, 10}, {-1, 40 * kMegabyte}, {5, 5}}},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File("sink.bin");
        std::vector<uint8_t> memory;
        {
            FileSink sink;
            ASSERT_EQ(ImageResult::kOk, sink.Open(path.c_str()));
            uint8_t seed = 1;
            for (const Step& step : c.steps) {
                // A new seed for each step makes a patch differ from the bytes it covers, so a
                // patch that is lost or applied in the wrong order shows.
                const std::vector<uint8_t> bytes = Pattern(step.size, seed++);
                // The position has to be taken before the write, because appending moves it.
                const uint64_t at = step.offset < 0 ? sink.Position() : uint64_t(step.offset);
                Apply(memory, at, bytes);
                if (step.offset < 0)
                    ASSERT_TRUE(sink.Write(bytes.data(), bytes.size()));
                else
                    ASSERT_TRUE(sink.WriteAt(at, bytes.data(), bytes.size()));
                // Position is the length so far, not the end of the last write: in the first case
                // it is 3054 after two appends, stays 3054 after the patch at 2, and is 3064 at
                // the end.
                ASSERT_EQ(memory.size(), sink.Position());
            }
            ASSERT_EQ(ImageResult::kOk, sink.Commit());
        }
        const std::vector<uint8_t> file = FileOf(path);
        ASSERT_EQ(memory.size(), file.size());
        // Comparing to a bool keeps the bytes out of the failure message.
        EXPECT_TRUE(file == memory);
    }
}

TEST(FileSink, AFileWrittenOverIsCutToItsNewLength)
{
    TempFolder folder;
    const std::string path = folder.File("over.bin");
    for (size_t size : {size_t(300), size_t(3) << 20}) {
        SCOPED_TRACE(size);
        {
            // The inner block closes the stream before the sink opens the same path. The old file
            // is 5000000 bytes longer and filled with 0xAA, so a tail left behind changes the
            // length.
            std::ofstream old(path, std::ios::binary | std::ios::trunc);
            const std::vector<uint8_t> longer(size + 5000000, 0xAA);
            old.write(reinterpret_cast<const char*>(longer.data()), std::streamsize(longer.size()));
        }
        const std::vector<uint8_t> bytes = Pattern(size, 9);
        FileSink sink;
        ASSERT_EQ(ImageResult::kOk, sink.Open(path.c_str()));
        ASSERT_TRUE(sink.Write(bytes.data(), bytes.size()));
        ASSERT_EQ(ImageResult::kOk, sink.Commit());
        // The sink is still alive here, so Commit alone must have made the file complete and
        // readable.
        EXPECT_TRUE(FileOf(path) == bytes);
    }
}

TEST(FileSink, AFileNotCommittedIsGone)
{
    TempFolder folder;
    for (size_t size : {size_t(300), size_t(5) << 20}) {
        SCOPED_TRACE(size);
        const std::string path = folder.File("left.bin");
        {
            // Leaving this block destroys the sink with its bytes written but no Commit.
            FileSink sink;
            ASSERT_EQ(ImageResult::kOk, sink.Open(path.c_str()));
            const std::vector<uint8_t> bytes = Pattern(size, 3);
            ASSERT_TRUE(sink.Write(bytes.data(), bytes.size()));
        }
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(path.c_str()));
    }
}

// 24-bit rows; with `block` rows it also holds them bottom-up in pieces of
// that many, as a picture drawn in bands does.
class BandedRows : public ImageRowSource {
public:
    BandedRows(int32_t width, int32_t height, int32_t block) : width_(width), height_(height), block_(block)
    {
        // Rows are padded to a multiple of four bytes: 1001 pixels take 3003 bytes and a stride of
        // 3004. The padding stays zero.
        stride_ = (size_t(width) * 3 + 3) / 4 * 4;
        bits_.assign(stride_ * size_t(height), 0);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width * 3; ++x)
                RowAt(y)[x] = uint8_t(x * 5 + y * 11 + (x * y) / 7);
    }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    int Bits() const override { return 24; }
    const RGBQUAD* Palette() const override { return nullptr; }
    const uint8_t* Row(int32_t y) override { return RowAt(y); }
    // Gives the rows from y to the end of its block and returns how many; 0 means none are held
    // and the caller has to use Row. With blocks of 333 in 700 rows, y = 333 gives 333 rows and y
    // = 666 gives the last 34.
    int32_t BottomUpRows(int32_t y, const uint8_t** lowest) override
    {
        if (block_ == 0)
            return 0;
        // Each block is its own bottom-up piece: its last row lowest.
        const int32_t end = std::min(height_, (y / block_ + 1) * block_);
        std::vector<uint8_t>& piece = pieces_.emplace_back(stride_ * size_t(end - y));
        // Row r goes to slot end - 1 - r: for rows 64 to 127, row 127 lies at offset 0 and row 64
        // at 63 strides.
        for (int32_t r = y; r < end; ++r)
            std::memcpy(piece.data() + size_t(end - 1 - r) * stride_, RowAt(r), stride_);
        *lowest = piece.data();
        return end - y;
    }

private:
    uint8_t* RowAt(int32_t y) { return bits_.data() + size_t(y) * stride_; }

    int32_t width_, height_, block_;
    size_t stride_ = 0;
    std::vector<uint8_t> bits_;
    // Keeps each piece handed out alive as long as the source. Growing the outer vector moves the
    // inner ones without moving their bytes, so earlier pointers stay good.
    std::vector<std::vector<uint8_t>> pieces_;
};

TEST(FileSink, ABmpOfRowsHeldInPiecesEqualsOneWrittenRowByRow)
{
    TempFolder folder;
    // Wide enough that the file passes the sink's buffer many times.
    BandedRows rows(1001, 700, 0);
    const std::string byRow = folder.File("rows.bmp");
    ASSERT_EQ(ImageResult::kOk, ImageFiles::Save(ImageFiles::kBmp, byRow.c_str(), rows, 0));
    const std::vector<uint8_t> expected = FileOf(byRow);
    // Guards the size of the picture: 700 rows of 3004 bytes are 2102800, just over the 2097152
    // asked for, so a smaller picture would fail here.
    ASSERT_GT(expected.size(), size_t(2) << 20);
    // One row per piece, pieces with a short last one (64 leaves 60 rows, 333 leaves 34), and the
    // whole picture in one.
    for (int32_t block : {1, 64, 333, 700}) {
        SCOPED_TRACE(block);
        BandedRows pieces(1001, 700, block);
        const std::string path = folder.File("pieces.bmp");
        ASSERT_EQ(ImageResult::kOk, ImageFiles::Save(ImageFiles::kBmp, path.c_str(), pieces, 0));
        EXPECT_TRUE(FileOf(path) == expected);
    }
}

} // namespace
