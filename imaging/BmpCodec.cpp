/*
 * Reads BMP files of 1 to 32 bits a pixel, RLE included, and writes 8-bit and 24-bit ones. Measure
 * parses and checks the headers into a Layout, which both ReadInfo and Decode start from, so the
 * two agree on size and depth. Decode then fills an image the caller made to those measures. Write
 * builds the whole header in memory, and either collects RLE rows or places plain rows at their
 * offsets, since the file stores the bottom row first; the file is committed as the last step.
 */
#include "imaging/BmpCodec.h"

#include "imaging/ByteReader.h"
#include "imaging/FileBytes.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageLimits.h"
#include "imaging/ImageResult.h"
#include "imaging/ImageRowSource.h"

#include <vector>

namespace {

constexpr uint32_t kFileHeaderSize = 14;

// What Measure found in the headers. Decode uses its offsets and counts without checking them
// again, so a new field needs its check in Measure.
struct Layout {
    int32_t width = 0;
    int32_t rows = 0;
    // Set by a negative height in the header; the usual order is bottom row first.
    bool topDown = false;
    uint16_t bits = 0;
    uint32_t compression = 0;
    // Red, green and blue, in that order.
    uint32_t masks[3] = {0, 0, 0};
    uint32_t colors = 0;       // colour table entries
    uint32_t colorOffset = 0;  // from the start of the file
    // Three bytes in files with the 12-byte header, four with the longer ones.
    uint32_t entrySize = 4;
    uint32_t bitsOffset = 0;
};

// Fills the layout only when every check has passed; on failure the caller's copy is untouched.
// Data that ends before the header size is reported as another format, later shortfalls as damage.
int Measure(const uint8_t* data, size_t size, Layout* layout)
{
    ByteReader in(data, size);
    if (in.U8() != 'B' || in.U8() != 'M')
        return ImageResult::kNotThisFormat;
    in.Seek(10);
    const uint32_t bitsOffset = in.U32();
    const uint32_t headerSize = in.U32();
    if (!in.Good())
        return ImageResult::kNotThisFormat;
    Layout l;
    // The old short header has 16-bit sizes and neither compression nor a colour count, so those
    // stay 0 and a full colour table is assumed below.
    if (headerSize == 12) {
        l.width = in.U16();
        const int16_t height = int16_t(in.U16());
        in.U16();
        l.bits = in.U16();
        l.rows = height;
        l.entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        l.width = in.S32();
        const int32_t height = in.S32();
        in.U16();
        l.bits = in.U16();
        l.compression = in.U32();
        // Passes over the image size and the two resolutions, which are not used.
        in.Skip(12);
        l.colors = in.U32();
        in.U32();
        // This value has no positive counterpart, so it must be refused before the sign is turned.
        if (height == INT32_MIN)
            return ImageResult::kDamaged;
        l.topDown = height < 0;
        l.rows = height < 0 ? -height : height;
        if (l.compression == 3) {
            // The masks follow a 40-byte header, and are part of a longer one.
            in.Seek(kFileHeaderSize + 40);
            for (uint32_t& mask : l.masks)
                mask = in.U32();
        }
    } else {
        return ImageResult::kDamaged;
    }
    if (!in.Good())
        return ImageResult::kDamaged;
    switch (l.bits) {
    case 1: case 4: case 8:
        // Compression 1 is RLE for 8 bits and 2 is RLE for 4 bits; neither is accepted at another
        // depth.
        if (l.compression != 0 && !(l.compression == 1 && l.bits == 8) && !(l.compression == 2 && l.bits == 4))
            return ImageResult::kUnsupported;
        // Zero stands for a full table, and larger counts are cut to it: 16 entries at 4 bits, 256
        // at 8. Decode's palette array depends on this limit.
        if (l.colors == 0 || l.colors > (1u << l.bits))
            l.colors = 1u << l.bits;
        break;
    case 16: case 24: case 32:
        // Compression 3 means channel masks, accepted for 16 and 32 bits.
        if (l.compression != 0 && !(l.compression == 3 && l.bits != 24))
            return ImageResult::kUnsupported;
        if (l.compression == 0) {
            // Without masks in the file, 16-bit pixels hold five bits a channel with the top bit
            // unused.
            if (l.bits == 16) {
                l.masks[0] = 0x7C00; l.masks[1] = 0x03E0; l.masks[2] = 0x001F;
            } else {
                l.masks[0] = 0xFF0000; l.masks[1] = 0xFF00; l.masks[2] = 0xFF;
            }
        }
        l.colors = 0;
        break;
    default:
        return ImageResult::kUnsupported;
    }
    if (l.topDown && (l.compression == 1 || l.compression == 2))
        return ImageResult::kDamaged;
    // Checked at the depth of the decoded image, where 16 and 32 bits become 24, and before the
    // size arithmetic below.
    const int checked = ImageLimits::Check(l.width, l.rows, l.bits <= 8 ? l.bits : 24);
    if (checked != ImageResult::kOk)
        return checked;
    // Masks after a 40-byte header push the table back by 12 bytes: 14 + 40 + 12 = 66.
    l.colorOffset = kFileHeaderSize + headerSize + (l.compression == 3 && headerSize == 40 ? 12 : 0);
    if (!in.Holds(l.colorOffset, uint64_t(l.colors) * l.entrySize))
        return ImageResult::kDamaged;
    // A gap between table and pixels is allowed, an overlap is not.
    if (bitsOffset < l.colorOffset || bitsOffset > size)
        return ImageResult::kDamaged;
    l.bitsOffset = bitsOffset;
    // Plain rows have a known size, so the whole area is checked once and Decode can read it by
    // pointer. RLE data has no such size and is checked as it is read.
    if (l.compression == 0 || l.compression == 3) {
        const uint64_t need = ImageLimits::RowBytes(l.width, l.bits) * uint64_t(l.rows);
        if (!in.Holds(bitsOffset, need))
            return ImageResult::kDamaged;
    }
    *layout = l;
    return ImageResult::kOk;
}

// The mask's value scaled to 0-255.
uint8_t MaskedChannel(uint32_t value, uint32_t mask)
{
    // Without a set bit the loop below would never end.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    // The shifted mask is also the field's largest value. With mask 0x7C00 the shift is 10 and the
    // largest value 31, so a field of 16 becomes 16 * 255 / 31 = 131.
    const uint32_t field = (value >> shift) & mask;
    // Widened because a field of a wide mask times 255 can exceed 32 bits.
    return uint8_t(uint64_t(field) * 255 / mask);
}

// RLE8 or RLE4 runs into one index a pixel, row 0 at the bottom as stored.
int DecodeRle(const Layout& l, ByteReader& in, std::vector<uint8_t>& pixels)
{
    const bool four = l.compression == 2;
    int64_t x = 0, y = 0;
    // Pixels beyond the row or the image are dropped, but x still advances, so a run that is too
    // long writes nothing outside the buffer.
    auto put = [&](uint8_t index) {
        if (x < l.width && y < l.rows)
            pixels[size_t(y) * size_t(l.width) + size_t(x)] = index;
        ++x;
    };
    // Filling the last row ends the loop even if the end mark is absent.
    while (y < l.rows) {
        const uint8_t count = in.U8(), value = in.U8();
        if (!in.Good())
            return ImageResult::kDamaged;
        if (count > 0) {
            // In RLE4 the byte holds two indices used in turn, high half first: count 5 with 0x12
            // gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i)
                put(four ? uint8_t((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            // End of the bitmap; pixels not reached keep the 0 they were given by Decode.
            break;
        } else if (value == 2) {
            // A jump right and up; the pixels passed over are left as they are.
            x += in.U8();
            y += in.U8();
        } else {
            // Here value counts literal pixels, from 3 to 255. Five RLE4 pixels take 3 bytes, and
            // an odd byte count is followed by one filler byte.
            const uint32_t bytes = four ? (value + 1u) / 2 : value;
            const uint8_t* run = in.Take(bytes);
            if (!run)
                return ImageResult::kDamaged;
            for (int i = 0; i < value; ++i)
                put(four ? uint8_t((i & 1) ? run[i / 2] & 0x0F : run[i / 2] >> 4) : run[i]);
            if (bytes & 1)
                in.U8();
        }
        // Catches data that ended within a jump or at the filler byte.
        if (!in.Good())
            return ImageResult::kDamaged;
    }
    return ImageResult::kOk;
}

// Runs of one RLE8 row, ended by the end-of-line mark.
void EncodeRle8Row(const uint8_t* row, int32_t width, std::vector<uint8_t>& out)
{
    // The row 5 5 5 5 1 2 3 3 3 becomes the pairs 4 5, 1 1, 1 2, 3 3 and the closing 0 0.
    int32_t x = 0;
    while (x < width) {
        int32_t run = 1;
        while (x + run < width && run < 255 && row[x + run] == row[x])
            ++run;
        // Runs of one or two are written as runs only when fewer than three pixels remain. Past
        // this point no run of three starts at x, so the literal below has at least one byte and
        // the loop moves on.
        if (run >= 3 || width - x < 3) {
            out.push_back(uint8_t(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        // Literal bytes up to the next run of three.
        int32_t literal = 0;
        while (x + literal < width && literal < 255) {
            if (x + literal + 2 < width && row[x + literal] == row[x + literal + 1] &&
                row[x + literal] == row[x + literal + 2])
                break;
            ++literal;
        }
        // After a zero byte the values 0, 1 and 2 are marks, so one or two literals must be
        // written as runs of one.
        if (literal < 3) {
            for (int32_t i = 0; i < literal; ++i) {
                out.push_back(1);
                out.push_back(row[x + i]);
            }
        } else {
            out.push_back(0);
            out.push_back(uint8_t(literal));
            out.insert(out.end(), row + x, row + x + literal);
            // Literal stretches are padded to an even length, as DecodeRle expects.
            if (literal & 1)
                out.push_back(0);
        }
        x += literal;
    }
    out.push_back(0);
    out.push_back(0);
}

// Low byte first, as BMP stores numbers. The buffer must already reach past the last byte written,
// here and in PutU32.
void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

} // namespace

namespace BmpCodec {

// Leaves info untouched on failure. Depths of 16 and 32 are reported as 24, the depth Decode asks
// of the image.
int ReadInfo(const uint8_t* data, size_t size, ImageInfo* info)
{
    Layout l;
    const int measured = Measure(data, size, &l);
    if (measured != ImageResult::kOk)
        return measured;
    info->width = l.width;
    info->height = l.rows;
    info->bits = l.bits <= 8 ? l.bits : 24;
    return ImageResult::kOk;
}

int Decode(const uint8_t* data, size_t size, ImageBuffer& image)
{
    Layout l;
    const int measured = Measure(data, size, &l);
    if (measured != ImageResult::kOk)
        return measured;
    const int bits = l.bits <= 8 ? l.bits : 24;
    // The image has to be made beforehand with the measures ReadInfo gives; nothing is resized
    // here.
    if (image.Empty() || image.Width() != l.width || image.Height() != l.rows || image.Bits() != bits)
        return ImageResult::kBadImage;
    ByteReader in(data, size);
    if (l.colors) {
        RGBQUAD palette[256] = {};
        in.Seek(l.colorOffset);
        for (uint32_t i = 0; i < l.colors; ++i) {
            palette[i].rgbBlue = in.U8();
            palette[i].rgbGreen = in.U8();
            palette[i].rgbRed = in.U8();
            // The fourth byte of a long entry is read past and not used.
            if (l.entrySize == 4)
                in.U8();
        }
        image.SetPalette(palette, int(l.colors));
    }
    const uint32_t stride = uint32_t(ImageLimits::RowBytes(l.width, l.bits));
    // Room for three bytes a pixel, which serves both unpacked indices and converted colours.
    std::vector<uint8_t> row(size_t(l.width) * 3);
    if (l.compression == 1 || l.compression == 2) {
        std::vector<uint8_t> pixels;
        try {
            pixels.assign(size_t(l.width) * size_t(l.rows), 0);
        } catch (...) {
            return ImageResult::kNoMemory;
        }
        in.Seek(l.bitsOffset);
        const int decoded = DecodeRle(l, in, pixels);
        if (decoded != ImageResult::kOk)
            return decoded;
        // DecodeRle's row 0 is the bottom one, so of three rows it goes to image row 2.
        for (int32_t y = 0; y < l.rows; ++y)
            image.PutIndexRow(l.rows - 1 - y, pixels.data() + size_t(y) * size_t(l.width));
        return ImageResult::kOk;
    }
    for (int32_t stored = 0; stored < l.rows; ++stored) {
        // The stride follows the file's depth, not the image's: 32-bit rows take four bytes a
        // pixel here though the image holds three.
        const uint8_t* src = data + l.bitsOffset + size_t(stored) * stride;
        const int32_t y = l.topDown ? stored : l.rows - 1 - stored;
        if (l.bits == 8) {
            image.PutIndexRow(y, src);
        } else if (l.bits < 8) {
            // The leftmost pixel sits in the highest bits. At 4 bits x = 1 is the low half of byte
            // 0; at 1 bit x = 10 is in byte 1, shifted down by 5.
            for (int32_t x = 0; x < l.width; ++x)
                row[size_t(x)] = l.bits == 4 ? uint8_t((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F)
                                             : uint8_t((src[x >> 3] >> (7 - (x & 7))) & 1);
            image.PutIndexRow(y, row.data());
        } else if (l.bits == 24) {
            image.PutBgrRow(y, src);
        } else {
            for (int32_t x = 0; x < l.width; ++x) {
                const uint32_t value = l.bits == 16 ? uint32_t(src[x * 2] | src[x * 2 + 1] << 8)
                                                    : uint32_t(src[x * 4]) | uint32_t(src[x * 4 + 1]) << 8 |
                                                          uint32_t(src[x * 4 + 2]) << 16 |
                                                          uint32_t(src[x * 4 + 3]) << 24;
                // Masks run red to blue but the row is blue first, hence the reversed indices.
                row[size_t(x) * 3] = MaskedChannel(value, l.masks[2]);
                row[size_t(x) * 3 + 1] = MaskedChannel(value, l.masks[1]);
                row[size_t(x) * 3 + 2] = MaskedChannel(value, l.masks[0]);
            }
            image.PutBgrRow(y, row.data());
        }
    }
    return ImageResult::kOk;
}

// Refuses bad sizes, depths and totals before it opens the file. From then on a failed source row
// or write returns without reaching Commit.
int Write(const char* path, ImageRowSource& source, bool compress)
{
    const int32_t width = source.Width(), height = source.Height();
    const int bits = source.Bits();
    if (width <= 0 || height <= 0 || (bits != 8 && bits != 24))
        return ImageResult::kBadImage;
    if (compress && bits == 24)
        return ImageResult::kUnsupported; // RLE has no 24-bit form
    const uint32_t colors = bits == 8 ? 256 : 0;
    // Comes to 54 for 24 bits and to 1078 for 8 bits, whose 256 colours take 1024 bytes.
    const uint32_t bitsOffset = kFileHeaderSize + 40 + colors * 4;
    const uint64_t stride = ImageLimits::RowBytes(width, bits);
    if (stride * uint64_t(height) > ImageLimits::kLargestImageBytes)
        return ImageResult::kTooLarge;

    // Zero-filled, so fields not set below, such as the reserved ones, are 0.
    std::vector<uint8_t> head(bitsOffset, 0);
    head[0] = 'B';
    head[1] = 'M';
    PutU32(head, 10, bitsOffset);
    PutU32(head, 14, 40);
    PutU32(head, 18, uint32_t(width));
    // Positive, which declares the rows as stored from the bottom.
    PutU32(head, 22, uint32_t(height));
    PutU16(head, 26, 1);
    PutU16(head, 28, uint16_t(bits));
    PutU32(head, 30, compress ? 1 : 0);
    // Pixels per metre, across and down; 3780 is about 96 to the inch.
    PutU32(head, 38, 3780);
    PutU32(head, 42, 3780);
    PutU32(head, 46, colors);
    for (uint32_t i = 0; i < colors; ++i) {
        const RGBQUAD& c = source.Palette()[i];
        head[54 + i * 4] = c.rgbBlue;
        head[55 + i * 4] = c.rgbGreen;
        head[56 + i * 4] = c.rgbRed;
    }

    FileSink file;
    const int opened = file.Open(path);
    if (opened != ImageResult::kOk)
        return opened;
    if (compress) {
        // Rows are stored from the bottom: the runs are collected first.
        std::vector<std::vector<uint8_t>> rows{size_t(height)};
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = source.Row(y);
            if (!row)
                return ImageResult::kSourceFailed;
            EncodeRle8Row(row, width, rows[size_t(y)]);
        }
        // Begins with the two bytes of the end mark. The head is written only once this sum is
        // known, because it carries the file and data sizes.
        uint64_t total = 2;
        for (const auto& row : rows)
            total += row.size();
        PutU32(head, 2, uint32_t(bitsOffset + total));
        PutU32(head, 34, uint32_t(total));
        bool good = file.Write(head.data(), head.size());
        for (int32_t y = height - 1; y >= 0 && good; --y)
            good = file.Write(rows[size_t(y)].data(), rows[size_t(y)].size());
        // Marks the end of the bitmap, after the bottom-up rows.
        const uint8_t end[2] = {0, 1};
        if (!good || !file.Write(end, 2))
            return ImageResult::kWriteFailed;
        return file.Commit();
    }
    const uint64_t imageBytes = stride * uint64_t(height);
    PutU32(head, 2, uint32_t(bitsOffset + imageBytes));
    PutU32(head, 34, uint32_t(imageBytes));
    if (!file.Write(head.data(), head.size()))
        return ImageResult::kWriteFailed;
    // The rows come from the top and are stored from the bottom: each goes
    // to its place in the file, rows a source holds as the file does in one
    // piece.
    std::vector<uint8_t> padded(size_t(stride), 0);
    const size_t bytes = size_t(width) * size_t(bits / 8);
    // The step is made in the body, by a whole block or by one row.
    for (int32_t y = 0; y < height;) {
        const uint8_t* lowest = nullptr;
        const int32_t held = bits == 24 ? source.BottomUpRows(y, &lowest) : 0;
        // An empty block, or one reaching past the picture's end, is passed over for the single
        // row below.
        if (held > 0 && lowest && held <= height - y) {
            // A block is placed by its lowest row. With height 10, y 0 and 4 rows held it starts
            // at stored row 6 and ends at row 9, the top of the picture.
            const uint64_t at = bitsOffset + uint64_t(height - y - held) * stride;
            if (!file.WriteLentAt(at, lowest, size_t(stride * uint64_t(held))))
                return ImageResult::kWriteFailed;
            y += held;
            continue;
        }
        const uint8_t* row = source.Row(y);
        if (!row)
            return ImageResult::kSourceFailed;
        std::copy(row, row + bytes, padded.begin());
        // Row 0 goes to the last place in the file and the bottom row right after the head.
        const uint64_t at = bitsOffset + uint64_t(height - 1 - y) * stride;
        if (!file.WriteAt(at, padded.data(), padded.size()))
            return ImageResult::kWriteFailed;
        ++y;
    }
    return file.Commit();
}

} // namespace BmpCodec
