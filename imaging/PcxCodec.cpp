/*
 * Reads and writes PCX images held as run-length coded or plain scan lines. ReadInfo and Decode
 * both go through Measure, which checks the header and sizes before a pixel is touched. Decode
 * then pulls whole lines, all planes together, from LineBytes and rebuilds rows of indexes or of
 * blue, green and red. Write does the reverse for 8 and 24 bits, with EncodeLine compressing each
 * plane of a row, and adds the palette after the last line.
 */
#include "imaging/PcxCodec.h"

#include "imaging/ByteReader.h"
#include "imaging/FileBytes.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageLimits.h"
#include "imaging/ImageResult.h"
#include "imaging/ImageRowSource.h"

#include <vector>

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kEndPaletteSize = 769; // the 0x0C mark and 256 triples

// `bytesPerLine` is for one plane. `imageBits` is the depth of the decoded image and can exceed
// what is stored: 2-bit pixels and three 1-bit planes both become 4 bits.
struct Layout {
    int bitsPerPixel = 0, planes = 0;
    int32_t width = 0, height = 0;
    uint32_t bytesPerLine = 0;
    bool encoded = true;
    int imageBits = 0;
};

// `layout` is filled only on success.
int Measure(const uint8_t* data, size_t size, Layout* layout)
{
    ByteReader in(data, size);
    Layout l;
    const uint8_t maker = in.U8(), version = in.U8(), encoding = in.U8();
    l.bitsPerPixel = in.U8();
    const int32_t xMin = in.U16(), yMin = in.U16(), xMax = in.U16(), yMax = in.U16();
    // Skips the resolution, the 16-colour palette and a reserved byte; Decode fetches the palette
    // by its offset.
    in.Seek(65);
    l.planes = in.U8();
    l.bytesPerLine = in.U16();
    // One test after all the reads covers them together.
    if (!in.Good() || size < kHeaderSize)
        return ImageResult::kNotThisFormat;
    if (maker != 0x0A || version > 5 || version == 1 || encoding > 1)
        return ImageResult::kNotThisFormat;
    l.encoded = encoding == 1;
    const int b = l.bitsPerPixel, p = l.planes;
    if ((b == 1 || b == 2 || b == 4 || b == 8) && p == 1)
        l.imageBits = b == 8 ? 8 : (b == 1 ? 1 : 4);
    else if (b == 1 && (p == 3 || p == 4))
        l.imageBits = 4;
    else if (b == 8 && (p == 3 || p == 4))
        l.imageBits = 24;
    else
        return ImageResult::kNotThisFormat;
    // The corners are inclusive: 0 to 639 is a width of 640.
    l.width = xMax - xMin + 1;
    l.height = yMax - yMin + 1;
    if (xMax < xMin || yMax < yMin)
        return ImageResult::kDamaged;
    const int checked = ImageLimits::Check(l.width, l.height, l.imageBits);
    if (checked != ImageResult::kOk)
        return checked;
    // Each plane's line must hold the whole width, as Decode indexes it without further checks.
    // Ten 1-bit pixels need 2 bytes, and 1 byte is refused.
    if (uint64_t(l.bytesPerLine) * 8 < uint64_t(l.width) * uint64_t(b))
        return ImageResult::kDamaged;
    // Worked out in 64 bits, since 65535 bytes by 4 planes by 65536 rows overflows 32. The line
    // length is independent of the width, so it needs a limit of its own.
    const uint64_t line = uint64_t(l.bytesPerLine) * uint64_t(p);
    if (line * uint64_t(l.height) > ImageLimits::kLargestImageBytes * 2)
        return ImageResult::kTooLarge;
    // Only plain data has a known length; for encoded data a shortage shows up in LineBytes::Fill.
    if (!l.encoded && !in.Holds(kHeaderSize, line * uint64_t(l.height)))
        return ImageResult::kDamaged;
    *layout = l;
    return ImageResult::kOk;
}

// Decoded bytes of the scan lines, one after the other; runs may cross lines.
class LineBytes {
public:
    LineBytes(ByteReader& in, bool encoded) : in_(in), encoded_(encoded) {}
    // What is left of a run stays in `left_` and `value_` for the next call. Returns false when
    // the input ends before `count` bytes are out.
    bool Fill(uint8_t* out, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            if (left_ == 0) {
                uint8_t value = in_.U8();
                left_ = 1;
                // A byte with both top bits set is a count in its low six bits, and the next byte
                // is the value: 0xC5 0x07 is five sevens. Other bytes stand for themselves.
                if (encoded_ && (value & 0xC0) == 0xC0) {
                    left_ = value & 0x3F;
                    value = in_.U8();
                }
                value_ = value;
                if (!in_.Good())
                    return false;
                // A count of 0 yields nothing. Stepping back cancels the loop's increment, so the
                // same place is tried again; at index 0 the unsigned wrap is undone at once.
                if (left_ == 0) {
                    --i;
                    continue;
                }
            }
            out[i] = value_;
            --left_;
        }
        return true;
    }

private:
    ByteReader& in_;
    bool encoded_;
    int left_ = 0;
    uint8_t value_ = 0;
};

void EncodeLine(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out)
{
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        // The count has six bits, so a longer run is split at 63.
        while (i + run < count && run < 63 && bytes[i + run] == bytes[i])
            ++run;
        // A single byte with both top bits set would be read as a count, so it gets a count of
        // one: 0xC8 becomes 0xC1 0xC8, while a lone 0x07 stays one byte.
        if (run > 1 || (bytes[i] & 0xC0) == 0xC0)
            out.push_back(uint8_t(0xC0 | run));
        out.push_back(bytes[i]);
        i += run;
    }
}

} // namespace

namespace PcxCodec {

int ReadInfo(const uint8_t* data, size_t size, ImageInfo* info)
{
    Layout l;
    const int measured = Measure(data, size, &l);
    if (measured != ImageResult::kOk)
        return measured;
    info->width = l.width;
    info->height = l.height;
    info->bits = l.imageBits;
    return ImageResult::kOk;
}

int Decode(const uint8_t* data, size_t size, ImageBuffer& image)
{
    Layout l;
    const int measured = Measure(data, size, &l);
    if (measured != ImageResult::kOk)
        return measured;
    // The caller must have made the image from ReadInfo's values.
    if (image.Empty() || image.Width() != l.width || image.Height() != l.height || image.Bits() != l.imageBits)
        return ImageResult::kBadImage;
    RGBQUAD palette[256] = {};
    if (l.imageBits == 8) {
        // The palette is found from the end of the file by its mark; the size test keeps it clear
        // of the header. Without it the indexes are taken as greys.
        if (size >= kHeaderSize + kEndPaletteSize && data[size - kEndPaletteSize] == 0x0C) {
            const uint8_t* p = data + size - kEndPaletteSize + 1;
            // Stored red first, while RGBQUAD starts with blue.
            for (int i = 0; i < 256; ++i)
                palette[i] = RGBQUAD{p[i * 3 + 2], p[i * 3 + 1], p[i * 3], 0};
            image.SetPalette(palette, 256);
        } else {
            image.SetGreyPalette();
        }
    } else if (l.imageBits == 4) {
        // Sixteen triples from byte 16 of the header, which Measure has found to be there.
        for (int i = 0; i < 16; ++i)
            palette[i] = RGBQUAD{data[16 + i * 3 + 2], data[16 + i * 3 + 1], data[16 + i * 3], 0};
        image.SetPalette(palette, 16);
    } else if (l.imageBits == 1) {
        // Two colours are fixed as black and white; the header's palette is not consulted.
        palette[1] = RGBQUAD{255, 255, 255, 0};
        image.SetPalette(palette, 2);
    }
    ByteReader in(data, size);
    in.Seek(kHeaderSize);
    LineBytes lines(in, l.encoded);
    std::vector<uint8_t> line(size_t(l.bytesPerLine) * size_t(l.planes));
    // Three bytes a pixel, enough for colour rows and more than enough for indexes.
    std::vector<uint8_t> row(size_t(l.width) * 3);
    for (int32_t y = 0; y < l.height; ++y) {
        if (!lines.Fill(line.data(), line.size()))
            return ImageResult::kDamaged;
        if (l.imageBits == 24) {
            // The planes come as red, green and blue, and 2 - c puts them in reverse order. A
            // fourth plane is read with the line but not used.
            for (int32_t x = 0; x < l.width; ++x)
                for (int c = 0; c < 3; ++c)
                    row[size_t(x) * 3 + size_t(2 - c)] = line[size_t(c) * l.bytesPerLine + size_t(x)];
            image.PutBgrRow(y, row.data());
            continue;
        }
        for (int32_t x = 0; x < l.width; ++x) {
            uint8_t index = 0;
            if (l.bitsPerPixel == 8) {
                index = line[size_t(x)];
            } else if (l.planes > 1) {
                // Plane p supplies bit p of the index, and the leftmost pixel is the top bit of
                // its byte: x = 10 is in byte 1, shifted down by 5.
                for (int p = 0; p < l.planes; ++p)
                    index |= uint8_t(((line[size_t(p) * l.bytesPerLine + size_t(x >> 3)] >> (7 - (x & 7))) & 1) << p);
            } else {
                const int b = l.bitsPerPixel;
                // Pixels are packed from the top bits down. For 2 bits and x = 5, `bit` is 10, so
                // byte 1 is shifted by 4 and masked with 3.
                const int bit = x * b;
                index = uint8_t((line[size_t(bit >> 3)] >> (8 - b - (bit & 7))) & ((1 << b) - 1));
            }
            row[size_t(x)] = index;
        }
        image.PutIndexRow(y, row.data());
    }
    return ImageResult::kOk;
}

int Write(const char* path, ImageRowSource& source)
{
    const int32_t width = source.Width(), height = source.Height();
    const int bits = source.Bits();
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || (bits != 8 && bits != 24))
        return ImageResult::kBadImage;
    const int planes = bits == 24 ? 3 : 1;
    // Lines are padded to an even length: 5 pixels take 6 bytes.
    const uint32_t bytesPerLine = uint32_t(width + (width & 1));
    uint8_t head[kHeaderSize] = {};
    head[0] = 0x0A;
    head[1] = 5;
    head[2] = 1;
    head[3] = 8;
    // The header holds the last coordinates, not the size; the first ones stay 0.
    head[8] = uint8_t(width - 1);
    head[9] = uint8_t((width - 1) >> 8);
    head[10] = uint8_t(height - 1);
    head[11] = uint8_t((height - 1) >> 8);
    head[12] = 96;
    head[14] = 96;
    head[65] = uint8_t(planes);
    head[66] = uint8_t(bytesPerLine);
    head[67] = uint8_t(bytesPerLine >> 8);
    head[68] = 1;
    FileSink file;
    const int opened = file.Open(path);
    if (opened != ImageResult::kOk)
        return opened;
    bool good = file.Write(head, sizeof head);
    // The pad byte of an odd width is never written below, so it keeps this zero for every row.
    std::vector<uint8_t> line(size_t(bytesPerLine) * size_t(planes), 0);
    std::vector<uint8_t> encoded;
    for (int32_t y = 0; y < height && good; ++y) {
        const uint8_t* row = source.Row(y);
        if (!row)
            return ImageResult::kSourceFailed;
        if (planes == 1) {
            std::copy(row, row + width, line.begin());
        } else {
            // Splits blue, green, red pixels into a red, a green and a blue plane, the mirror of
            // the loop in Decode.
            for (int32_t x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    line[size_t(c) * bytesPerLine + size_t(x)] = row[size_t(x) * 3 + size_t(2 - c)];
        }
        encoded.clear();
        // Each plane's bytes are encoded by themselves.
        for (int p = 0; p < planes; ++p)
            EncodeLine(line.data() + size_t(p) * bytesPerLine, bytesPerLine, encoded);
        good = file.Write(encoded.data(), encoded.size());
    }
    // The mark and the 256 triples must be the last 769 bytes, which is where Decode looks for
    // them.
    if (good && bits == 8) {
        good = file.Byte(0x0C);
        for (int i = 0; i < 256 && good; ++i) {
            const RGBQUAD& c = source.Palette()[i];
            const uint8_t entry[3] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
            good = file.Write(entry, 3);
        }
    }
    if (!good)
        return ImageResult::kWriteFailed;
    return file.Commit();
}

} // namespace PcxCodec
