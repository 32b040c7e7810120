/*
 * Reads and writes TGA images: mapped, grey and direct colour, plain or in run-length packets.
 * Measure turns the header into a Layout with checked sizes and offsets, and ReadInfo and Decode
 * both start from it. Decode loads the colour map, then takes stored pixels one at a time from
 * PixelStream and places them by the direction flags. Write stores rows from the top, as they come
 * or packed by EncodeRow.
 */
#include "imaging/TgaCodec.h"

#include "imaging/ByteReader.h"
#include "imaging/FileBytes.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageLimits.h"
#include "imaging/ImageResult.h"
#include "imaging/ImageRowSource.h"

#include <vector>

namespace {

constexpr size_t kHeaderSize = 18;

// The two offsets count from the start of the file; the pixels follow the header, the
// identification bytes and the colour map.
struct Layout {
    uint8_t type = 0;
    int32_t width = 0, height = 0;
    int depth = 0;               // bits a stored pixel
    bool topDown = false, rightToLeft = false;
    int mapFirst = 0, mapLength = 0, mapBits = 0;
    size_t mapOffset = 0, pixelOffset = 0;
};

bool IsMapped(uint8_t type) { return type == 1 || type == 9; }
bool IsGrey(uint8_t type) { return type == 3 || type == 11; }
// Packed types are the plain ones plus 8, so 2 becomes 10. The comparison relies on Measure having
// refused unknown types.
bool IsRle(uint8_t type) { return type >= 9; }

int Measure(const uint8_t* data, size_t size, Layout* layout)
{
    ByteReader in(data, size);
    Layout l;
    const uint8_t idLength = in.U8();
    const uint8_t mapType = in.U8();
    l.type = in.U8();
    l.mapFirst = in.U16();
    l.mapLength = in.U16();
    l.mapBits = in.U8();
    // The picture's origin is read only to move past it.
    in.U16();
    in.U16();
    l.width = in.U16();
    l.height = in.U16();
    l.depth = in.U8();
    const uint8_t descriptor = in.U8();
    if (!in.Good())
        return ImageResult::kNotThisFormat;
    const bool knownType = l.type == 1 || l.type == 2 || l.type == 3 || l.type == 9 || l.type == 10 || l.type == 11;
    // The header has no signature, so the format is recognised by its fields making sense
    // together. The top two descriptor bits, for interleaved rows, must be 0.
    if (!knownType || mapType > 1 || (IsMapped(l.type) && mapType != 1) || (descriptor & 0xC0) != 0)
        return ImageResult::kNotThisFormat;
    // The bound of 256 on the last entry keeps Decode's writes inside its palette.
    if (IsMapped(l.type)) {
        if (l.depth != 8 || (l.mapBits != 15 && l.mapBits != 16 && l.mapBits != 24 && l.mapBits != 32) ||
            l.mapFirst + l.mapLength > 256 || l.mapLength == 0)
            return ImageResult::kNotThisFormat;
    } else if (IsGrey(l.type)) {
        if (l.depth != 8)
            return ImageResult::kUnsupported;
    } else if (l.depth != 15 && l.depth != 16 && l.depth != 24 && l.depth != 32) {
        return ImageResult::kNotThisFormat;
    }
    // A direct-colour or grey file may carry a map too; it is not used, but its entry size is
    // needed to skip it.
    if (mapType == 1 && !IsMapped(l.type) && l.mapBits != 15 && l.mapBits != 16 && l.mapBits != 24 && l.mapBits != 32)
        return ImageResult::kNotThisFormat;
    l.topDown = (descriptor & 0x20) != 0;
    l.rightToLeft = (descriptor & 0x10) != 0;
    const int checked = ImageLimits::Check(l.width, l.height, IsMapped(l.type) || IsGrey(l.type) ? 8 : 24);
    if (checked != ImageResult::kOk)
        return checked;
    // Entries take whole bytes, so a 15-bit one takes 2. The map is checked here, and Decode reads
    // it without testing again.
    l.mapOffset = kHeaderSize + idLength;
    const uint64_t mapBytes = mapType ? uint64_t(l.mapLength) * uint64_t((l.mapBits + 7) / 8) : 0;
    if (!in.Holds(l.mapOffset, mapBytes))
        return ImageResult::kDamaged;
    l.pixelOffset = size_t(l.mapOffset + mapBytes);
    const uint64_t pixelBytes = uint64_t(l.width) * uint64_t(l.height) * uint64_t((l.depth + 7) / 8);
    // The length of packed pixels is not known beforehand, so running out of them is noticed only
    // during decoding.
    if (!IsRle(l.type) && !in.Holds(l.pixelOffset, pixelBytes))
        return ImageResult::kDamaged;
    *layout = l;
    return ImageResult::kOk;
}

// Stored pixels one by one, through run-length packets when there are any.
class PixelStream {
public:
    PixelStream(ByteReader& in, int bytes, bool rle) : in_(in), bytes_(bytes), rle_(rle) {}
    // Gives a pointer to one stored pixel in the input, which the caller must use without
    // changing; Decode treats null as damaged data. The packet state outlives a row, so packets
    // may cross from one row to the next.
    const uint8_t* Next()
    {
        if (!rle_)
            return in_.Take(uint64_t(bytes_));
        if (left_ == 0) {
            const uint8_t head = in_.U8();
            // The low seven bits hold the count less one, and the top bit marks a repeat: 0x83 is
            // one pixel used four times, 0x03 is four separate pixels.
            left_ = (head & 0x7F) + 1;
            repeat_ = (head & 0x80) != 0;
            // A repeated pixel is stored once, so it is taken with the packet's head and handed
            // out again from `pixel_`.
            if (repeat_)
                pixel_ = in_.Take(uint64_t(bytes_));
            if (!in_.Good())
                return nullptr;
        }
        --left_;
        return repeat_ ? pixel_ : in_.Take(uint64_t(bytes_));
    }

private:
    ByteReader& in_;
    int bytes_;
    bool rle_;
    int left_ = 0;
    bool repeat_ = false;
    const uint8_t* pixel_ = nullptr;
};

void ColourFromBytes(const uint8_t* p, int bits, uint8_t* bgr)
{
    if (bits == 15 || bits == 16) {
        // Low byte first, five bits each for blue, green and red from the bottom; the top bit is
        // ignored. Scaling by 255 / 31 takes 31 to 255 and 16 to 131.
        const unsigned v = unsigned(p[0] | p[1] << 8);
        bgr[0] = uint8_t((v & 0x1F) * 255 / 31);
        bgr[1] = uint8_t(((v >> 5) & 0x1F) * 255 / 31);
        bgr[2] = uint8_t(((v >> 10) & 0x1F) * 255 / 31);
        return;
    }
    // The fourth byte of a 32-bit pixel is dropped.
    bgr[0] = p[0];
    bgr[1] = p[1];
    bgr[2] = p[2];
}

// One row's packets: runs of equal pixels and literal stretches.
void EncodeRow(const uint8_t* row, int32_t width, int bytes, std::vector<uint8_t>& out)
{
    auto same = [&](int32_t a, int32_t b) {
        for (int i = 0; i < bytes; ++i)
            if (row[a * bytes + i] != row[b * bytes + i])
                return false;
        return true;
    };
    int32_t x = 0;
    while (x < width) {
        int32_t run = 1;
        // Seven bits for the count less one allow 128 pixels in a packet.
        while (x + run < width && run < 128 && same(x, x + run))
            ++run;
        if (run >= 2) {
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), row + x * bytes, row + (x + 1) * bytes);
            x += run;
            continue;
        }
        int32_t literal = 1;
        // A literal stretch stops before a pixel that equals its successor, leaving it to start a
        // run. A B C C C becomes 0x01 A B and then 0x82 C. The last pixel of a row has no
        // successor and joins the stretch.
        while (x + literal < width && literal < 128 && !(x + literal + 1 < width && same(x + literal, x + literal + 1)))
            ++literal;
        out.push_back(uint8_t(literal - 1));
        out.insert(out.end(), row + x * bytes, row + (x + literal) * bytes);
        x += literal;
    }
}

} // namespace

namespace TgaCodec {

int ReadInfo(const uint8_t* data, size_t size, ImageInfo* info)
{
    Layout l;
    const int measured = Measure(data, size, &l);
    if (measured != ImageResult::kOk)
        return measured;
    info->width = l.width;
    info->height = l.height;
    info->bits = IsMapped(l.type) || IsGrey(l.type) ? 8 : 24;
    return ImageResult::kOk;
}

int Decode(const uint8_t* data, size_t size, ImageBuffer& image)
{
    Layout l;
    const int measured = Measure(data, size, &l);
    if (measured != ImageResult::kOk)
        return measured;
    const bool indexed = IsMapped(l.type) || IsGrey(l.type);
    // The image has to match ReadInfo's size and depth; grey counts as indexed.
    if (image.Empty() || image.Width() != l.width || image.Height() != l.height || image.Bits() != (indexed ? 8 : 24))
        return ImageResult::kBadImage;
    ByteReader in(data, size);
    if (IsMapped(l.type)) {
        RGBQUAD palette[256] = {};
        in.Seek(l.mapOffset);
        const int entry = (l.mapBits + 7) / 8;
        for (int i = 0; i < l.mapLength; ++i) {
            uint8_t bgr[3];
            ColourFromBytes(in.Take(uint64_t(entry)), l.mapBits, bgr);
            // The map may start above index 0; entries outside it stay black.
            palette[l.mapFirst + i] = RGBQUAD{bgr[0], bgr[1], bgr[2], 0};
        }
        image.SetPalette(palette, 256);
    } else if (IsGrey(l.type)) {
        image.SetGreyPalette();
    }
    // Also skips a map that was not loaded.
    in.Seek(l.pixelOffset);
    const int bytes = (l.depth + 7) / 8;
    PixelStream pixels(in, bytes, IsRle(l.type));
    std::vector<uint8_t> row(size_t(l.width) * (indexed ? 1 : 3));
    for (int32_t stored = 0; stored < l.height; ++stored) {
        for (int32_t i = 0; i < l.width; ++i) {
            const uint8_t* p = pixels.Next();
            if (!p)
                return ImageResult::kDamaged;
            // Columns are mirrored when stored from the right: of 10 pixels, the first goes to x =
            // 9.
            const int32_t x = l.rightToLeft ? l.width - 1 - i : i;
            if (indexed)
                row[size_t(x)] = p[0];
            else
                ColourFromBytes(p, l.depth, &row[size_t(x) * 3]);
        }
        // Rows are stored from the bottom unless the header says otherwise, so the first one goes
        // to height - 1.
        const int32_t y = l.topDown ? stored : l.height - 1 - stored;
        if (indexed)
            image.PutIndexRow(y, row.data());
        else
            image.PutBgrRow(y, row.data());
    }
    return ImageResult::kOk;
}

int Write(const char* path, ImageRowSource& source, bool compress)
{
    const int32_t width = source.Width(), height = source.Height();
    const int bits = source.Bits();
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || (bits != 8 && bits != 24))
        return ImageResult::kBadImage;
    const bool mapped = bits == 8;
    uint8_t head[kHeaderSize] = {};
    head[1] = mapped ? 1 : 0;
    // Type 1 is mapped and 2 is direct colour; packing adds 8, giving 9 or 10.
    head[2] = uint8_t((mapped ? 1 : 2) + (compress ? 8 : 0));
    if (mapped) {
        // The count is stored low byte first, so 0 and 1 make 256.
        head[5] = 0;      // 256 entries
        head[6] = 1;
        head[7] = 24;
    }
    head[12] = uint8_t(width);
    head[13] = uint8_t(width >> 8);
    head[14] = uint8_t(height);
    head[15] = uint8_t(height >> 8);
    head[16] = uint8_t(bits);
    head[17] = 0x20; // rows from the top
    FileSink file;
    const int opened = file.Open(path);
    if (opened != ImageResult::kOk)
        return opened;
    bool good = file.Write(head, sizeof head);
    // The map follows the header at once, as the identification length is left at 0.
    if (mapped)
        for (int i = 0; i < 256 && good; ++i) {
            const RGBQUAD& c = source.Palette()[i];
            const uint8_t entry[3] = {c.rgbBlue, c.rgbGreen, c.rgbRed};
            good = file.Write(entry, 3);
        }
    const int bytes = bits / 8;
    std::vector<uint8_t> packets;
    for (int32_t y = 0; y < height && good; ++y) {
        const uint8_t* row = source.Row(y);
        if (!row)
            return ImageResult::kSourceFailed;
        if (!compress) {
            // The source's rows already have the file's byte order, so they go out unchanged.
            good = file.Write(row, size_t(width) * size_t(bytes));
            continue;
        }
        packets.clear();
        // Packing row by row means that no packet crosses a row's end.
        EncodeRow(row, width, bytes, packets);
        good = file.Write(packets.data(), packets.size());
    }
    if (!good)
        return ImageResult::kWriteFailed;
    return file.Commit();
}

} // namespace TgaCodec
